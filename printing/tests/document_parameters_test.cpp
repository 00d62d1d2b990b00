/*
 * Checks how the parameters of a document kind become a text file with one value per line, and how
 * they come back. A test picks a kind and a series through globals, fills the shared
 * DocumentParameters, and drives the line conversion, the file read and write, the load that
 * creates an absent file, or the preset writer. Results are checked in the globals and in the
 * lines on disk. Since that state is global, the fixture sets folder, user, year and kind before
 * each test, and tests that edit the shared record reset it first.
 */
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "printing/document_kind_presets.h"
#include "documents/document_parameters.h"
#include "documents/layout_extra_data.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <functional>

namespace zel {
namespace {

// Gives each test the same start: the archive folder Dati/, user 3, year 2024, kind 1 and series
// index 0. The user number shows up in the name of the companion file, as in SysFatA_3.dat.
class DocumentParametersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ArchiveRootFolder = base() + "Dati/";
        CurrentUserNumber = 3;
        // The default of ElectronicFlagInit depends on the year, so a fixed one keeps the results
        // the same whenever the tests run.
        TodayYear = 2024;
        useKind(1, 0);
    }
    // Kind and series together choose the parameter file: kind 2 with series index 1 leads to
    // SysDdtB.dat, and index 0 gives the letter A. Defaults depend on both too, so call this
    // before ResetDocumentParameters.
    static void useKind(int kind, int series)
    {
        CurrentDocumentKind = kind;
        SetCurrentSeriesIndex(series);
    }
    QStringList fileLines(const QString& relative) const
    {
        // split returns at least one element, so takeLast has something to take even when the text
        // is empty. After a final CR LF that element is an empty string; with it removed, size()
        // is the number of lines.
        QStringList lines = QString::fromLatin1(readFile(relative)).split("\r\n");
        EXPECT_EQ(lines.takeLast(), "") << "every line ends with CR LF";
        return lines;
    }
    // Writes only the first count lines, so that a test can make a file shorter than the full set.
    // The index is unchecked: count must not exceed lines.size().
    void writeLines(const QString& relative, const std::vector<QString>& lines, int count) const
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += lines[std::size_t(i)].toLatin1() + "\r\n";
        writeFile(relative, bytes);
    }
    // A layout with these extra-data captions in the layout folder.
    static void writeLayout(const QString& name, const QStringList& captions)
    {
        // The layout model is global. This reset keeps earlier captions out of the new file, and
        // the one at the end makes a later load take its captions from disk instead of from
        // memory.
        ResetLayoutModel();
        for (int i = 0; i < captions.size(); ++i)
            LayoutModel.ExtraDataCaptions[std::size_t(i)] = captions[i];
        // A failed ASSERT leaves only this function: the calling test goes on, and the second
        // reset is skipped.
        ASSERT_TRUE(WriteLayoutFile(LayoutFilePath(name, "Pdp")));
        ResetLayoutModel();
    }
    // Counts the dialogs instead of looking for one, so a test can tell a single report for the
    // whole file from one report per bad line.
    int numericErrorsShown() const
    {
        int n = 0;
        for (const auto& shown : dialogs().shown())
            n += shown.request.text.contains("Dati numerici errati") ? 1 : 0;
        return n;
    }
};

// Each case changes one field of a fresh record, checks the one line that holds it, then reads all
// lines into a second record and writes them again. Comparing the two sets of lines also shows
// that no other line was disturbed.
TEST_F(DocumentParametersTest, EachLineKindHasItsEncoding)
{
    // The line number counts from 1, as in the file, while the vector counts from 0; hence the
    // index line - 1 below.
    struct Case {
        int line;
        std::function<void(DocumentParameterRecord&)> set;
        QString text;
    };
    const std::vector<Case> cases = {
        {1, [](auto& r) { r.DocumentTitle = " Nota di Credito \t"; }, "Nota di Credito"},
        {2, [](auto& r) { r.StampDutyAmount = 1234.5; }, "1.234,5"},
        {3, [](auto& r) { r.SundryExpensesAmount = 22; }, "22"},
        {4, [](auto& r) { r.TransportAmount = 0.125; }, "0,125"},
        {5, [](auto& r) { r.SundryExpensesVatRate = 0; }, ""},
        {6, [](auto& r) { r.ExtraDataQuestion[0] = "Vettore"; }, "Vettore"},
        {7, [](auto& r) { r.ExtraDataDefaultAnswer[0] = "[Agente]"; }, "[Agente]"},
        {8, [](auto& r) { r.ExtraDataPartyField[0] = 7; }, "7"},
        {104, [](auto& r) { r.ExtraDataPartyField[32] = -2; }, "-2"},
        {106, [](auto& r) { r.AlphanumericNumbering = true; }, "1"},
        {107, [](auto& r) { r.ProposeNumberOnInsert = false; }, ""},
        {109, [](auto& r) { r.DetailDiscountSource = 0; }, ""},
        {112, [](auto& r) { r.PrintModuleName[0] = "Fattura Def"; }, "Fattura Def"},
        {156, [](auto& r) { r.PrintModuleName[1] = "M2"; }, "M2"},
        {111, [](auto& r) { r.PrintModuleName[2] = "M3"; }, "M3"},
        {117, [](auto& r) { r.PrintModuleName[3] = "M4"; }, "M4"},
        {119, [](auto& r) { r.PrintModuleName[4] = "M5"; }, "M5"},
        {121, [](auto& r) { r.PrintModuleName[5] = "M6"; }, "M6"},
        {114, [](auto&) {}, "0"},
        {123, [](auto&) {}, ""},
        {124, [](auto& r) { r.ReservedFlag = true; }, "1"},
        {146, [](auto& r) { r.ContributionRate = -8.5; }, "-8,5"},
        {172, [](auto& r) { r.ExtraDataWarnIfEmpty[0] = true; }, "1"},
        {205, [](auto& r) { r.TransferredEditLock = 2; }, "2"},
        {211, [](auto& r) { r.CheckNumberingGaps = true; }, ""},
        {211, [](auto& r) { r.CheckNumberingGaps = false; }, "1"},
        {212, [](auto& r) { r.NumberSuffix = " /PA"; }, " /PA"},
        {217, [](auto& r) { r.WithholdingOnNegativeVatCodes = true; }, ""},
        {221, [](auto& r) { r.EdiFileSuffix = " x-1"; }, " x-1"},
        {235, [](auto& r) { r.ExtraColumnName[0] = "Lotto"; }, "Lotto"},
        {246, [](auto& r) { r.ExtraColumnFormatCode[5] = 12; }, "12"},
        {262, [](auto& r) { r.EInvoiceDefault[0] = "TD01"; }, "TD01"},
        {459, [](auto& r) { r.EInvoiceWarnIfEmpty[98] = true; }, "1"},
        {463, [](auto& r) { r.EInvoiceColumnOtherType[1] = 4; }, "4"},
        {468, [](auto& r) { r.EInvoiceOtherTypeText[1] = "Lotto"; }, "Lotto"},
        {470, [](auto& r) { r.EInvoiceNoteRowsMode = 3; }, "3"},
    };
    // Mode 0 groups thousands with a point, so 1234.5 is written as 1.234,5. The expected texts of
    // the table hold for this mode only.
    ThousandsSeparatorMode = 0;
    for (const Case& c : cases) {
        DocumentParameterRecord record;
        c.set(record);
        const std::vector<QString> lines = DocumentParameterFileLines(record);
        ASSERT_EQ(lines.size(), std::size_t(kDocumentParameterLines));
        EXPECT_EQ(lines[std::size_t(c.line - 1)], c.text) << "line " << c.line;

        // Read back under every thousands separator, the line gives the value again.
        for (int mode : {0, 1, 2}) {
            // The lines were written in mode 0, so 1.234,5 must give 1234.5 even while another
            // separator is set. The mode goes back to 0 before the lines are made again, or they
            // would differ by the separator alone.
            ThousandsSeparatorMode = mode;
            DocumentParameterRecord back;
            EXPECT_FALSE(ReadDocumentParameterLines(lines, back));
            ThousandsSeparatorMode = 0;
            std::vector<QString> again = DocumentParameterFileLines(back);
            // The title is read as the line holds it, already trimmed.
            EXPECT_EQ(again, lines) << "line " << c.line << " mode " << mode;
        }
    }
    ThousandsSeparatorMode = 1;
    DocumentParameterRecord record;
    record.StampDutyAmount = 1234.5;
    EXPECT_EQ(DocumentParameterFileLines(record)[1], "1 234,5");
}

TEST_F(DocumentParametersTest, FilesRoundTripWithTheirCompanion)
{
    useKind(2, 1);
    ResetDocumentParameters();
    DocumentParameterRecord& r = DocumentParameters;
    r.DocumentTitle = "DdT di Reso";
    r.StampDutyAmount = 1234.5;
    r.ExtraDataQuestion[32] = "Vettore";
    // Names in modules 2 and 3 keep the later read from searching the folder for layouts, which
    // would change the record that is compared.
    r.PrintModuleName = {"DdT Def", "Ddt2", "Ddt3", "", "", "Ddt6"};
    r.NumberSuffix = " /PA";
    r.CheckNumberingGaps = true;
    r.WithholdingOnNegativeVatCodes = false;
    r.ContributionRate = -8.5;
    r.EInvoiceDefault[50] = "IT";
    r.EInvoiceNoteRowsMode = 2;
    // These values belong to the user and go into the companion file, written by the same call as
    // the main file.
    UserDocumentParameters.HeaderFirstOnEdit = true;
    UserDocumentParameters.SummaryDocumentRange = 40;
    UserDocumentParameters.HeaderFirstOnInsert = true;
    const std::vector<QString> written = DocumentParameterFileLines(r);
    const QString path = GetDocumentParamsFileName(2);
    EXPECT_EQ(path, base() + "Dati/SysDdtB.dat");
    ASSERT_TRUE(WriteDocumentParameterFile(path));

    const QStringList lines = fileLines("Dati/SysDdtB.dat");
    EXPECT_EQ(lines.size(), kDocumentParameterLines);
    // Both header flags are true, yet only one 1 appears: one of them is stored as an empty line
    // when true. The range 40 is on the fourth line.
    EXPECT_EQ(fileLines("Dati/SysDdtB_3.dat"), QStringList({"1", "", "", "40", "", ""}));

    // Brings back the defaults, so that the values checked below can come only from the files.
    ResetDocumentParameters();
    EXPECT_TRUE(ReadDocumentParameterFile(path));
    // Comparing lines covers the whole record at once. The single values after it catch a mistake
    // that writing and reading would share and so cancel out.
    EXPECT_EQ(DocumentParameterFileLines(DocumentParameters), written);
    EXPECT_EQ(DocumentParameters.NumberSuffix, " /PA");
    EXPECT_EQ(DocumentParameters.StampDutyAmount, 1234.5);
    EXPECT_TRUE(UserDocumentParameters.HeaderFirstOnEdit);
    EXPECT_EQ(UserDocumentParameters.SummaryDocumentRange, 40);
    EXPECT_TRUE(UserDocumentParameters.HeaderFirstOnInsert);
    EXPECT_EQ(LastDocumentParameterFile, path);
    EXPECT_EQ(numericErrorsShown(), 0);
}

TEST_F(DocumentParametersTest, DefaultsFollowTheKind)
{
    // One row gives a kind, a series, a year and the defaults expected from them. The two flags
    // each stand for a group of parameters that go on and off together.
    struct Case {
        int kind;
        int series;
        int year;
        QString module1;
        QString suffix;
        bool invoice;       // statement, due dates, journal, automatic PDF
        bool stock;         // stock, numbering gaps, edit lock
        int electronic;
    };
    // Kinds 1 and 2 take a suffix from the series: index 0 gives none, 1 gives /B, 2 gives /C;
    // kind 3 has none even with index 1. The electronic flag is 3 for kinds 1 and 5 in 2019 and
    // 2024, but 0 for kind 1 in 2018.
    for (const Case& c : {Case{1, 0, 2024, "Fattura Def", "", true, true, 3},
                          Case{1, 2, 2018, "Fattura Def", "/C", true, true, 0},
                          Case{2, 1, 2024, "DdT Def", "/B", false, true, 0},
                          Case{3, 1, 2024, "Ordine Def", "", false, false, 0},
                          Case{4, 0, 2024, "Preventivo Def", "", false, false, 0},
                          Case{5, 0, 2019, "Fattura Acq Def", "", true, true, 3},
                          Case{6, 0, 2024, "DdT Def", "", false, true, 0},
                          Case{7, 0, 2024, "Ordine Def", "", false, false, 0}}) {
        useKind(c.kind, c.series);
        TodayYear = c.year;
        ResetDocumentParameters();
        const DocumentParameterRecord& r = DocumentParameters;
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(r.DocumentTitle, GetDocumentSubtypeName(-1));
        EXPECT_EQ(r.PrintModuleName[0], c.module1);
        // The defaults put a dash in modules 2 to 6. It is a placeholder: loading replaces it with
        // the names found in the folder, or with an empty name.
        for (int m = 1; m < kPrintModuleCount; ++m)
            EXPECT_EQ(r.PrintModuleName[std::size_t(m)], "-");
        EXPECT_EQ(r.NumberSuffix, c.suffix);
        // When invoice is true all three flags must be set; when it is false, one unset flag is
        // enough for the check to pass.
        EXPECT_EQ(r.PostStatementOnPrint && r.PostDueDatesOnPrint && r.PostJournalOnPrint, c.invoice);
        EXPECT_EQ(r.AutoPdfMode, c.invoice ? 1 : 0);
        EXPECT_EQ(r.PostStockOnPrint && r.CheckNumberingGaps, c.stock);
        EXPECT_EQ(r.TransferredEditLock, c.stock ? 1 : 0);
        EXPECT_EQ(r.ElectronicFlagInit, c.electronic);
        EXPECT_TRUE(r.AlphanumericNumbering && r.WithholdingEnabled && r.ExtendedFirstAnswers);
        EXPECT_EQ(r.DefaultQuantity, 1);
        EXPECT_EQ(r.ContributionVatRate, 22);
        EXPECT_EQ(r.LotPrefix, "Lotto");
        EXPECT_TRUE(UserDocumentParameters.HeaderFirstOnInsert);
    }
}

TEST_F(DocumentParametersTest, AFreshFolderGetsItsFileWithTheModulesFound)
{
    // The blank third caption keeps its place, so Codice Sub-Agente lands in row index 3 and not
    // 2.
    writeLayout("Fattura Def", {"Pagamento", "Note", "", "Codice Sub-Agente"});
    writeFile("Dati/FATTURA2.pdp", "x");
    writeFile("Dati/fattura3.Pdp", "x");
    writeFile("Dati/DdT1.Pdp", "x");
    // The listing order of the folder decides; module 2 takes the second entry.
    QStringList listed;
    // Repeats the unsorted listing because its order is up to the file system and cannot be
    // written into the test. Case is ignored in name and extension, and DdT1 drops out by its
    // first letter.
    for (const QString& entry : QDir(base() + "Dati").entryList(QDir::Files, QDir::Unsorted))
        if (entry.startsWith('F', Qt::CaseInsensitive) && entry.endsWith(".pdp", Qt::CaseInsensitive))
            listed << entry.left(entry.lastIndexOf('.'));
    ASSERT_EQ(listed.size(), 3);

    LoadCurrentDocumentParameters();
    const DocumentParameterRecord& r = DocumentParameters;
    // Module 1 keeps its default name and the first entry of the listing is passed over, whichever
    // it is. If the folder lists FATTURA2, Fattura Def, fattura3, then modules 2 and 3 come from
    // Fattura Def and fattura3, and FATTURA2 appears nowhere.
    EXPECT_EQ(r.PrintModuleName[0], "Fattura Def");
    EXPECT_EQ(r.PrintModuleName[1], CapitaliseFirstLetter(listed[1]));
    EXPECT_EQ(r.PrintModuleName[2], CapitaliseFirstLetter(listed[2]));
    for (int m = 3; m < kPrintModuleCount; ++m)
        EXPECT_EQ(r.PrintModuleName[std::size_t(m)], "") << "an exhausted listing leaves an empty name";
    // The questions come from the captions of module 1's layout. Some captions also bring a
    // default answer in brackets; Note has none, so its answer stays empty.
    EXPECT_EQ(r.ExtraDataQuestion[0], "Pagamento");
    EXPECT_EQ(r.ExtraDataDefaultAnswer[0], "[Condizioni di Pagamento]");
    EXPECT_EQ(r.ExtraDataQuestion[1], "Note");
    EXPECT_EQ(r.ExtraDataDefaultAnswer[1], "");
    EXPECT_EQ(r.ExtraDataDefaultAnswer[3], "[Sub-Agente]");

    const QStringList lines = fileLines("Dati/SysFatA.dat");
    ASSERT_EQ(lines.size(), kDocumentParameterLines);
    EXPECT_EQ(lines[111], "Fattura Def");
    EXPECT_EQ(lines[5], "Pagamento");
    EXPECT_EQ(fileLines("Dati/SysFatA_3.dat").size(), kUserDocumentParameterLines);

    // The next load finds names in modules 2 and 3 and leaves the file alone.
    writeFile("Dati/Fattura4.pdp", "x");
    LoadCurrentDocumentParameters();
    EXPECT_EQ(DocumentParameters.PrintModuleName[3], "");
}

TEST_F(DocumentParametersTest, ModuleListingCases)
{
    // No layout of the kind: modules 2..6 become empty, and the file is still created.
    LoadCurrentDocumentParameters();
    for (int m = 1; m < kPrintModuleCount; ++m)
        EXPECT_EQ(DocumentParameters.PrintModuleName[std::size_t(m)], "");
    EXPECT_TRUE(fileExists("Dati/SysFatA.dat"));

    // One file: module 2 keeps it; invoices take module 6 from the fixed layout.
    useKind(5, 1);
    writeFile("Dati/FAT058rit.PDP", "x");
    LoadCurrentDocumentParameters();
    // Module 2 gets the name from the listing, passed through the capitalising step: Fat058rit.
    // Module 6 gets the fixed name with its own capitals, so the same layout appears in two
    // spellings.
    EXPECT_EQ(DocumentParameters.PrintModuleName[1], "Fat058rit");
    EXPECT_EQ(DocumentParameters.PrintModuleName[5], "FAT058rit");
    EXPECT_TRUE(fileExists("Dati/SysFatFoB.dat"));

    // Quotes take module 2 from the fixed layout; a set module whose layout is missing is unset first.
    useKind(4, 0);
    writeFile("Dati/PRE023 ritenuta.pdp", "x");
    ResetDocumentParameters();
    // No file in the folder has this name, so the listing must clear it before it fills the
    // modules.
    DocumentParameters.PrintModuleName[3] = "Sparito";
    EXPECT_TRUE(ListPrintModuleFiles(true));
    EXPECT_EQ(DocumentParameters.PrintModuleName[1], "PRE023 ritenuta");
    EXPECT_EQ(DocumentParameters.PrintModuleName[3], "");
    // Kind 9 is not a known kind and falls back to the letter of the quotes, in line with the file
    // name and defaults checked next.
    EXPECT_EQ(PrintModuleKindLetter(9), 'P');

    // An unknown kind names the quotes' file of the series and takes the quotes' defaults.
    useKind(9, 0);
    LoadCurrentDocumentParameters();
    EXPECT_EQ(LastDocumentParameterFile, base() + "Dati/SysPreA.dat");
    EXPECT_EQ(DocumentParameters.PrintModuleName[0], "Preventivo Def");
    EXPECT_EQ(fileLines("Dati/SysPreA.dat").size(), kDocumentParameterLines);
}

TEST_F(DocumentParametersTest, ShorterOrCutFilesReadEmptyValues)
{
    for (const int kind : {2, 4}) {
        useKind(kind, 1);
        ResetDocumentParameters();
        DocumentParameters.PrintModuleName = {"M1", "M2", "M3", "", "", ""};
        DocumentParameters.DuplicateCheck = true;
        const std::vector<QString> lines = DocumentParameterFileLines(DocumentParameters);
        const QString name = QStringLiteral("Dati/") + GetDocumentParameterStem(kind) + "B.dat";
        writeLines(name, lines, 200);
        ReadDocumentParameterFile(GetDocumentParamsFileName(kind));
        const DocumentParameterRecord& r = DocumentParameters;
        EXPECT_EQ(r.PrintModuleName[1], "M2");
        // Lines 201..470 are empty lines, not the defaults.
        EXPECT_EQ(r.TransferredEditLock, kind == 2 ? 1 : 0) << kind;
        EXPECT_TRUE(r.CheckNumberingGaps);
        EXPECT_TRUE(r.WithholdingOnNegativeVatCodes);
        EXPECT_EQ(r.NumberSuffix, "");
        EXPECT_FALSE(r.Module6ForWithholding);
        // The flag was true in memory before the read, so false shows that an absent line
        // overwrites the old value instead of leaving it.
        EXPECT_FALSE(r.DuplicateCheck);
        EXPECT_EQ(fileLines(name).size(), 200) << "a file with its modules is not rewritten";
    }

    // Cut in the middle of a line: what is there is read, the rest is empty.
    useKind(1, 0);
    ResetDocumentParameters();
    DocumentParameters.PrintModuleName = {"M1", "M2", "M3", "", "", ""};
    DocumentParameters.TransportVatRate = 22;
    QByteArray bytes;
    for (const QString& line : DocumentParameterFileLines(DocumentParameters))
        bytes += line.toLatin1() + "\r\n";
    // Finds the line that holds 22 and keeps three bytes from there: CR, LF and the first 2. The
    // file then ends in the middle of the number, without a line end.
    const qsizetype cut = bytes.indexOf("\r\n22\r\n") + 3;
    // Without a match indexOf gives -1 and cut would be 2, so this stops the test before a
    // meaningless file is written.
    ASSERT_GT(cut, 3);
    writeFile("Dati/SysFatA.dat", bytes.left(cut));
    ReadDocumentParameterFile(GetDocumentParamsFileName(1));
    EXPECT_EQ(numericErrorsShown(), 0);
    EXPECT_EQ(DocumentParameters.TransportVatRate, 2);
    EXPECT_TRUE(DocumentParameters.ProposeNumberOnInsert == false);
}

TEST_F(DocumentParametersTest, BadNumbersAreReportedOnceNamingTheFile)
{
    ResetDocumentParameters();
    DocumentParameters.PrintModuleName = {"M1", "M2", "M3", "", "", ""};
    std::vector<QString> lines = DocumentParameterFileLines(DocumentParameters);
    lines[0] = "Fattura Accompagnatoria";
    lines[1] = "abc";
    lines[7] = "x";
    lines[105] = "sì";
    lines[4] = "4,5";
    writeLines("Dati/SysFatA.dat", lines, kDocumentParameterLines);
    const QString path = GetDocumentParamsFileName(1);
    ReadDocumentParameterFile(path);
    // Several lines are bad, but the user sees one message for the file. The bad amount becomes 0
    // and the bad flag false.
    ASSERT_EQ(numericErrorsShown(), 1);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati -> " + path));
    EXPECT_EQ(DocumentParameters.DocumentTitle, "Fattura Accompagnatoria");
    EXPECT_EQ(DocumentParameters.StampDutyAmount, 0);
    EXPECT_EQ(DocumentParameters.SundryExpensesVatRate, 4.5);
    EXPECT_FALSE(DocumentParameters.AlphanumericNumbering);
}

TEST_F(DocumentParametersTest, FailuresKeepWhatIsThere)
{
    // A parameter file that exists but cannot be read keeps the defaults and is not overwritten.
    ASSERT_TRUE(QDir().mkpath(path("Dati/SysFatA.dat")));
    // A folder with the file's name exists but cannot be opened as a file. The read returns false,
    // shows no dialog and leaves the defaults in the record.
    EXPECT_FALSE(ReadDocumentParameterFile(GetDocumentParamsFileName(1)));
    EXPECT_EQ(DocumentParameters.PrintModuleName[0], "Fattura Def");
    EXPECT_TRUE(QFileInfo(path("Dati/SysFatA.dat")).isDir());
    EXPECT_TRUE(dialogs().shown().empty());

    // A folder that cannot take the file: nothing is reported as written.
    ArchiveRootFolder = base() + "Manca/";
    EXPECT_FALSE(WriteDocumentParameterFile(GetDocumentParamsFileName(1)));
    EXPECT_FALSE(fileExists("Manca/SysFatA.dat"));
}

TEST_F(DocumentParametersTest, LayoutCaptionsBecomeTheQuestions)
{
    writeLayout("Bolla", {"Data trasporto", "", "Banca d'appoggio"});
    ResetDocumentParameters();
    // Row index 1 meets a blank caption and must lose all its values. Row index 2 already has the
    // answer that its caption leads to, so only its party field can still change.
    DocumentParameters.ExtraDataQuestion[1] = "Vecchia";
    DocumentParameters.ExtraDataDefaultAnswer[1] = "x";
    DocumentParameters.ExtraDataPartyField[1] = 5;
    DocumentParameters.ExtraDataDefaultAnswer[2] = "[Banca d'Appoggio]";
    DocumentParameters.ExtraDataPartyField[2] = 9;

    // With false as last argument the captions become questions, but no answers are derived from
    // them: Data trasporto gets none, and row 2 keeps its party field 9.
    EXPECT_FALSE(LoadLayoutExtraDataCaptions("Bolla", "Pdp", false));
    EXPECT_EQ(DocumentParameters.ExtraDataQuestion[0], "Data trasporto");
    EXPECT_EQ(DocumentParameters.ExtraDataDefaultAnswer[0], "");
    EXPECT_EQ(DocumentParameters.ExtraDataDefaultAnswer[1], "") << "a blank caption clears the row";
    EXPECT_EQ(DocumentParameters.ExtraDataPartyField[1], 0);
    EXPECT_EQ(DocumentParameters.ExtraDataPartyField[2], 9);

    // With true the answers are derived as well, and the result tells whether anything changed.
    // Row 2 now loses its party field, and a repeat of the call finds nothing to do.
    EXPECT_TRUE(LoadLayoutExtraDataCaptions("Bolla", "Pdp", true));
    EXPECT_EQ(DocumentParameters.ExtraDataDefaultAnswer[0], "[Data Oggi]");
    EXPECT_EQ(DocumentParameters.ExtraDataPartyField[2], 0);
    EXPECT_FALSE(LoadLayoutExtraDataCaptions("Bolla", "Pdp", true)) << "nothing changed the second time";

    // Locked questions stay; a layout without captions shows the questions.
    DocumentParameters.ExtraDataQuestion[0] = "Mia";
    DocumentParameters.LockExtraData = true;
    EXPECT_FALSE(LoadLayoutExtraDataCaptions("Bolla", "Pdp", true));
    EXPECT_EQ(DocumentParameters.ExtraDataQuestion[0], "Mia");
    EXPECT_FALSE(LoadLayoutExtraDataCaptions("Manca", "Pdp", true));
    // ExtraDataCaption counts from 1, so 1 is question index 0. Number 34 is past the 33 rows and
    // gives a dash.
    EXPECT_EQ(ExtraDataCaption(1), "Mia");
    EXPECT_EQ(ExtraDataCaption(34), "-");
    EXPECT_FALSE(LoadLayoutExtraDataCaptions(" ", "Pdp", true));
}

TEST_F(DocumentParametersTest, AKindPresetIsWrittenIntoItsFile)
{
    // The current kind and series differ from those of the preset, so the test can see that
    // applying it puts the current context back.
    useKind(2, 3);
    RecDocContext before;
    SaveDocumentContext(before);
    DocumentKindPreset quote;
    quote.firstLayoutName = "Ritenuta_Acc";
    quote.selectFirstLayout = true;
    quote.batchManagement = false;
    quote.warnStockBelowZero = false;
    quote.additionalDataCaptions = {"Note", "\"", "\""};
    quote.withholdingTax = true;
    quote.contributionVatPercent = 10;
    quote.kindName = "Fattura Proforma";
    EXPECT_TRUE(ApplyDocumentKindPreset(4, 0, quote));

    RecDocContext after;
    SaveDocumentContext(after);
    EXPECT_EQ(after.Kind, before.Kind);
    EXPECT_EQ(after.SeriesIndex, before.SeriesIndex);
    const QStringList lines = fileLines("Dati/SysPreA.dat");
    ASSERT_EQ(lines.size(), kDocumentParameterLines);
    EXPECT_EQ(lines[0], "Fattura Proforma");
    EXPECT_EQ(lines[5], "Note");
    EXPECT_EQ(lines[8], "\"");
    EXPECT_EQ(lines[11], "\"");
    EXPECT_EQ(lines[111], "Ritenuta_Acc");
    EXPECT_EQ(lines[133], "1");
    EXPECT_EQ(lines[143], "1");
    EXPECT_EQ(lines[146], "10");

    // A second preset on the same file keeps what the first one set.
    DocumentKindPreset batches;
    // Only one member is set here. Members left alone must not touch the file, so the title from
    // the first preset stays.
    batches.batchManagement = true;
    EXPECT_TRUE(ApplyDocumentKindPreset(4, 0, batches));
    const QStringList again = fileLines("Dati/SysPreA.dat");
    EXPECT_EQ(again[169], "1");
    EXPECT_EQ(again[0], "Fattura Proforma");
}

}  // namespace
}  // namespace zel
