/*
 * Pins down small shared helpers: check characters and lot codes, Italian articles, file names per
 * company and station, percentages, posting messages, folder checks, display values and column
 * order. Many of them read their settings from global variables, so a test assigns a global and
 * then calls, and an assignment stays in force for the lines below it. Moving lines within a test
 * can therefore change what they check. The fixture pins the clock to 5 February 2026, from which
 * date texts and lot codes follow. Questions and messages go to a recording dialogs object that
 * answers from a queue and lists what was shown.
 */
#include "core/clock.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/file_io.h"
#include "core/accounting_hooks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/column_order.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <vector>

namespace zel {
namespace {

class SharedNamesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // The pin comes before the call that sets up today's values, which would otherwise take
        // the machine's date.
        PinClock(QDateTime(QDate(2026, 2, 5), QTime(10, 0)));
        InitTodayAndFormatGeneration();
    }
};

TEST_F(SharedNamesTest, CheckCharacters)
{
    // A at an odd place counts 1 and the digit 1 at an even place counts 1, which makes 2.
    // Lower-case letters and punctuation are not accepted here and give an asterisk.
    EXPECT_EQ(ComputeCodeCheckCharacter("A1"), "2");
    EXPECT_EQ(ComputeCodeCheckCharacter("a1"), "*");
    EXPECT_EQ(ComputeCodeCheckCharacter(""), "*");
    EXPECT_EQ(ComputeCodeCheckCharacter("A-1"), "*");
    // Z at an odd place is 23, B at an even one 1, the digit 9 at an odd one counts like J (21).
    EXPECT_EQ(ComputeCodeCheckCharacter("ZB9"), "5");
    // The character is computed from the text without blanks and in capitals, AB12, but is
    // appended to the text as it was typed. A text made of separators alone comes back unchanged.
    EXPECT_EQ(AppendCodeCheckCharacter("ab 12"), "ab 12" + ComputeCodeCheckCharacter("AB12"));
    EXPECT_EQ(AppendCodeCheckCharacter(" -/ "), " -/ ");
}

TEST_F(SharedNamesTest, CountryCodes)
{
    // A blank code silently becomes IT, whereas one of the wrong length, such as ITA, is replaced
    // by IT and reported in a message.
    EXPECT_EQ(DefaultCountryCode(" "), "IT");
    EXPECT_EQ(DefaultCountryCode("FR"), "FR");
    EXPECT_EQ(CheckCountryCode(""), "IT");
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(CheckCountryCode("ITA"), "IT");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("deve essere di due caratteri (es IT)"));
}

TEST_F(SharedNamesTest, LotCodes)
{
    struct Case {
        int format;
        const char* code;
    };
    // 5 February is day 36 of the year, written with three digits. Format 4 puts it before the
    // two-digit year, 036 and 26, and format 10 after it. Formats 6 and 15 differ just in the
    // order of month and day, 260205 against 260502.
    const Case cases[] = {{0, "050226"},   {1, "05022026"}, {2, "0226"},     {3, "022026"},  {4, "03626"},
                          {5, "0362026"},  {6, "260205"},   {7, "20260205"}, {8, "2602"},    {9, "202602"},
                          {10, "26036"},   {11, "2026036"}, {12, ""},        {13, "036"},    {14, "20260502"},
                          {15, "260502"},  {16, ""}};
    for (const Case& c : cases) {
        LotCodeFormat = c.format;
        // The prefix P leaves no mark on these codes, because LotPrefixOn is switched on further
        // down.
        EXPECT_EQ(BuildLotCodeFromDate("P"), c.code) << c.format;
    }

    LotCodeFormat = 4;
    LotPrefixOn = true;
    // With the prefix on, the separator setting chooses what stands between prefix and date:
    // nothing, a blank, a hyphen or a slash for 0 to 3.
    const std::pair<int, const char*> separators[] = {{0, "L03626"}, {1, "L 03626"}, {2, "L-03626"}, {3, "L/03626"}};
    for (const auto& [separator, code] : separators) {
        LotPrefixSeparator = separator;
        EXPECT_EQ(BuildLotCodeFromDate("L"), code);
    }
    EXPECT_EQ(BuildLotCodeFromDate(""), "03626");

    // The document's date while the batch dialog is open, then the shift.
    LotPrefixOn = false;
    // 2024 is a leap year, so 31 December is day 366 and the code reads 366 and 24.
    LotReferenceDate = EncodeDateOrDefault(31, 12, 2024);
    EXPECT_EQ(BuildLotCodeFromDate(""), "36624");
    LotDateShiftOn = true;
    // The shift is applied to the date before it is formatted, so day and year roll over together:
    // 1 January 2025 gives 001 and 25.
    LotDateShiftDays = 1;
    EXPECT_EQ(BuildLotCodeFromDate(""), "00125");
}

TEST_F(SharedNamesTest, ArticlesAndKindNames)
{
    // The article follows the opening letters: Z and ps take lo, a vowel takes the elided l'. DdT
    // takes il, although DFornitore, also a D before a consonant, takes lo.
    EXPECT_EQ(GetLoArticle("Zona"), "lo Zona");
    EXPECT_EQ(GetLoArticle("Articolo"), "l'Articolo");
    EXPECT_EQ(GetLoArticle("Merce"), "il Merce");
    EXPECT_EQ(GetLoArticle("Fattura"), "la Fattura");
    EXPECT_EQ(GetLoArticle("psicologo"), "lo psicologo");
    EXPECT_EQ(GetLoArticle("DdT"), "il DdT");
    EXPECT_EQ(GetLoArticle("DFornitore"), "lo DFornitore");
    EXPECT_EQ(GetLoArticle(""), "il ");
    // The plural and the combined forms follow the same choice: gli, dei and negli against le and
    // nelle.
    EXPECT_EQ(GetGliArticle("Ordini"), "gli Ordini");
    EXPECT_EQ(GetGliArticle("Fatture"), "le Fatture");
    EXPECT_EQ(GetDegliArticle("Clienti"), "dei Clienti");
    EXPECT_EQ(GetInOrdersText(), "negli Ordini");
    EXPECT_EQ(GetInDeliveryNotesText(), "nei DdT");
    EXPECT_EQ(GetInInvoicesText(), "nelle Fatture");

    EXPECT_EQ(GetQuoteNameSingular(), "Preventivo");
    // A module title replaces the built-in name in singular and plural alike, and the article is
    // still put in front of it. A title of blanks counts as not set, so the quotes keep
    // Preventivi.
    InvoicesModuleTitle = "Ricevute";
    QuotesModuleTitle = "  ";
    EXPECT_EQ(GetInvoiceNameSingular(), "Ricevute");
    EXPECT_EQ(GetInvoiceNamePlural(), "Ricevute");
    EXPECT_EQ(GetQuoteNamePlural(), "Preventivi");
    EXPECT_EQ(GetInInvoicesText(), "nelle Ricevute");
}

TEST_F(SharedNamesTest, CompanySuffixesAndNames)
{
    EXPECT_EQ(GetCompanyFileSuffix(true), "");
    // The index counts from zero and the suffix from one, so index 2 gives _03.
    CurrentCompanyIndex = 2;
    EXPECT_EQ(GetCompanyFileSuffix(true), "_03");
    EXPECT_EQ(GetCompanyFileSuffix(false), "");
    EXPECT_EQ(GetCompanyFolderSuffix(), "_03");
    // This setting governs folder names alone; the suffix of the settings file below stays.
    CompanyNumberInBackupFolders = false;
    EXPECT_EQ(GetCompanyFolderSuffix(), "");
    EXPECT_EQ(GetCompanySettingsFileSuffix(), "_03");
    EXPECT_EQ(GetCompanyScopedSysFile("RisFatDatiEmail", "dat"), JoinSysFolder("RisFatDatiEmail_03.dat"));
    // With one personalisation for all companies the suffix drops out of the file name. The
    // extension may be passed with or without its dot, as the two calls show.
    SamePersonalisationForAllCompanies = true;
    EXPECT_EQ(GetCompanyScopedSysFile("X", ".txt"), JoinSysFolder("X.txt"));

    StationCount = 5;
    // Station numbers outside the installation are pulled to its nearest end: of five stations, 9
    // becomes 5 and 0 becomes 1.
    const std::pair<int, const char*> stations[] = {{3, "_03"}, {9, "_05"}, {0, "_01"}};
    for (const auto& [station, suffix] : stations) {
        StationNumber = station;
        EXPECT_EQ(GetStationFileSuffix(), suffix) << station;
    }

    CompanyNumberInBackupFolders = true;
    // A leading dot marks a folder below the folder of other files, and the company suffix is
    // added to it; an absolute path is returned untouched.
    EXPECT_EQ(ResolveCompanyRelativePath(".Backup"), JoinOtherFilesFolder("Backup_03"));
    EXPECT_EQ(ResolveCompanyRelativePath("/srv/backup"), "/srv/backup");
    EXPECT_EQ(GetCompanyCaption(), "");
    CurrentCompanyName = "Rossi Srl";
    EXPECT_EQ(GetCompanyCaption(), "Azienda: Rossi Srl");

    // Page numbers are padded to two digits, 3 becoming 03.
    EXPECT_EQ(GetFormHelpPageFile("Articoli", 3), JoinProgramFolder("Help/Articoli03.rtf"));
    EXPECT_EQ(GetFormHelpPageFile("Articoli", 12), JoinProgramFolder("Help/Articoli12.rtf"));
    // Number 2 puts SysDet into the file name, while 9 gives the name without that part.
    EXPECT_EQ(GetSearchMemoFileName(2), JoinProgramFolder("Help_p/Memo_Cerca_SysDet_Z_SyS.txt"));
    EXPECT_EQ(GetSearchMemoFileName(9), JoinProgramFolder("Help_p/Memo_Cerca_Z_SyS.txt"));
    EXPECT_EQ(GetOutsideViewerProgramPath(), JoinProgramFolder("Help/Dorvale.exe"));
    EXPECT_EQ(GetNoteTempFileName("1"), JoinTempFolder("Note1StGraf.tmp"));
    EXPECT_EQ(GetChartTempFileName(), JoinTempFolder("DGrafico.Tmp"));
    EXPECT_EQ(GetFatturaPaSpecPdfName(), "Formato_FatturaPA2.pdf");
    FatturaPAFormatGeneration = 0;
    EXPECT_EQ(GetFatturaPaSpecPdfName(), "Formato_FatturaPA.pdf");
}

TEST_F(SharedNamesTest, WorkingFoldersResolveAgainstTheDataFolder)
{
    EXPECT_EQ(GetArchiveRootFolder(), DataFolder);
    EXPECT_EQ(GetExchangeFolder(), DataFolder);
    // A leading dot makes a folder relative to the data folder.
    ArchiveRootFolder = ".Archivi";
    ExchangeFolder = ".Scambio";
    EXPECT_EQ(GetPhoneFilterFileName(), BuildFilePath(".Archivi", "_PassTelFil.dat"));
    EXPECT_EQ(GetExportFolder(), GetArchiveRootFolder());
    // The flag moves exports from the archive folder to the exchange folder.
    DocumentCopyToExchangeFolder = true;
    EXPECT_EQ(GetExportFolder(), GetExchangeFolder());
    EXPECT_EQ(GetExchangeFileName1(), GetExchangeFolder());
    // The EDI folder takes over for GetExchangeFileName1 but not for GetExchangeFolderFile, which
    // stays with the exchange folder.
    EdiExportFolder = ".Edi";
    EXPECT_EQ(GetExchangeFileName1(), ResolveDataRelativePath(".Edi"));
    EXPECT_EQ(GetExchangeFolderFile("a.txt"), BuildFilePath(GetExchangeFolder(), "a.txt"));
}

TEST_F(SharedNamesTest, PrintableImages)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path("foto.Jpeg"), "JPEG"));
    ASSERT_TRUE(picture.save(path("logo.PNG"), "PNG"));
    const QString bitmap = JoinTempFolder("Tmp.bmp");
    // JPEG and PNG pictures are converted into one bitmap with a fixed name in the temporary
    // folder, so a later call replaces the result of an earlier one. The spellings Jpeg and PNG
    // show that the case of the extension does not matter.
    EXPECT_EQ(GetPrintableImageFile(path("foto.Jpeg")), bitmap);
    EXPECT_EQ(QImage(bitmap).size(), QSize(4, 3));
    // Without this the bitmap left by the JPEG would let the check after the PNG pass on its own.
    QFile::remove(bitmap);
    EXPECT_EQ(GetPrintableImageFile(path("logo.PNG")), bitmap);
    EXPECT_TRUE(QFileInfo::exists(bitmap));
    // This bitmap does not exist on disk; its extension is enough for the path to be returned
    // unchanged.
    EXPECT_EQ(GetPrintableImageFile(path("logo.bmp")), path("logo.bmp"));
    // A picture that cannot be read is handed on as it is.
    writeFile("rotta.jpg", "not a picture");
    EXPECT_EQ(GetPrintableImageFile(path("rotta.jpg")), path("rotta.jpg"));
}

TEST_F(SharedNamesTest, Percentages)
{
    // Negative values become 0 and values below 100 stay, 99.9 included. From 100 up whole
    // hundreds come off: 150 leaves 50, and 199.6 loses 200 and leaves -0.4.
    const std::pair<double, double> cases[] = {{-5, 0}, {0, 0}, {100, 0}, {22, 22}, {150, 50}, {199.6, -0.4}, {99.9, 99.9}};
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR(ClampPercentBelow100(x), expected, 1e-9) << x;
    // 122 is first reduced to 22, giving 1.22, while the unclamped form adds the full 122 percent
    // to 1.
    EXPECT_DOUBLE_EQ(PercentToFactor(122), 1.22);
    EXPECT_DOUBLE_EQ(PercentToFactorUnclamped(122), 2.22);
    EXPECT_DOUBLE_EQ(ParsePercentToFactor("22"), 1.22);
    // With the flag set, the 22 percent contained in the amount is taken out, 122 / 1.22 = 100;
    // otherwise the amount passes through.
    EXPECT_DOUBLE_EQ(ApplyPercentIfFlag(true, 122, 22), 100);
    EXPECT_DOUBLE_EQ(ApplyPercentIfFlag(false, 122, 22), 122);
    EXPECT_DOUBLE_EQ(ConvertLireToEuro(ConvertEuroToLire(1)), 1);
    // 1936.27 lire to the euro is the official fixed rate.
    EXPECT_DOUBLE_EQ(ConvertEuroToLire(1), 1936.27);
}

TEST_F(SharedNamesTest, JournalPostingTexts)
{
    // This is the next number to be given out, so the last one posted is 1004 and a posting that
    // began at 1002 covers 1002 to 1004.
    NextJournalProgressive = 1005;
    EXPECT_EQ(FormatPostedJournalRange(1002), " {PN=1002-1004}");
    EXPECT_EQ(FormatPostedJournalLast(), " {PN=1004}");
    // Messages are still switched off here, so the call returns false and shows nothing.
    EXPECT_FALSE(ReportPostedJournalEntries(1002));
    ShowJournalProgressive = true;
    // First and last number are the same, which selects the singular text.
    EXPECT_TRUE(ReportPostedJournalEntries(1004));
    EXPECT_TRUE(ReportPostedJournalEntries(1002));
    // A start equal to the next number means that nothing was posted, so there is no message. The
    // list below holds two texts and thereby confirms it.
    EXPECT_FALSE(ReportPostedJournalEntries(1005));
    EXPECT_EQ(dialogs().texts(), QStringList({"Registrazione di Prima Nota effettuata 1004",
                                              "Registrazioni di Prima Nota effettuate dal 1002 al 1004"}));
}

TEST_F(SharedNamesTest, QuestionsAndWarnings)
{
    // True means that the sort is to be given up. Below 1500 rows the result is false without a
    // question; from 1500 on, no gives true and yes gives false.
    EXPECT_FALSE(ConfirmLongSort(1499));
    EXPECT_TRUE(dialogs().shown().empty());
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_TRUE(ConfirmLongSort(1500));
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(ConfirmLongSort(5000));
    EXPECT_EQ(dialogs().last().request.text, "L'ordinamento può richiedere alcuni minuti. Continuo ?");

    // With the module on this shows nothing, so the count stays at the two sort questions.
    WarnProductionModuleOff();
    EXPECT_EQ(dialogs().shown().size(), 2u);
    ProductionModuleOn = false;
    WarnProductionModuleOff();
    ASSERT_EQ(dialogs().shown().size(), 3u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("Gestione della Produzione non attiva"));
    // With the production module off just the outer blanks go; with it on, the text is cut at the
    // plus sign and trimmed again.
    EXPECT_EQ(StripProductionVariantSuffix(" ART1+V2 "), "ART1+V2");
    ProductionModuleOn = true;
    EXPECT_EQ(StripProductionVariantSuffix(" ART1 +V2"), "ART1");
}

TEST_F(SharedNamesTest, FolderChecks)
{
    // A blank name is refused, missing parent folders are created along the way, and a plain file
    // in the middle of the path makes the call fail.
    EXPECT_FALSE(EnsureFolderExists(" "));
    EXPECT_TRUE(EnsureFolderExists(path("a/b")));
    EXPECT_TRUE(QFileInfo(path("a/b")).isDir());
    writeFile("file", "x");
    EXPECT_FALSE(EnsureFolderExists(path("file/sub")));

    EXPECT_TRUE(CheckWorkingFolder(""));
    EXPECT_TRUE(CheckWorkingFolder(path("a")));
    QDir().mkpath(ResolveDataRelativePath(".Archivi"));
    EXPECT_TRUE(CheckWorkingFolder(".Archivi"));
    EXPECT_TRUE(dialogs().shown().empty());

    // The data folder's own working folders are made where missing, with no question, as the
    // settings of a new installation name them.
    ArchiveRootFolder = ".Archivi\\";
    JournalFolder = ".Archivi\\";
    DocPdfFolder = ".Archivi\\DocPdf";
    ExchangeFolder = ".Archivi\\Pdf";
    XmlFolder = ".Archivi\\Xml";
    // The settings use backslashes, so the nested folders appear just if the separators are
    // translated for this system first.
    EXPECT_TRUE(CheckWorkingFoldersExist());
    EXPECT_TRUE(dialogs().shown().empty());
    for (const char* made : {"DocPdf", "Pdf", "Xml"})
        EXPECT_TRUE(QFileInfo(ResolveDataRelativePath(".Archivi/") + made).isDir()) << made;

    // A folder set elsewhere is asked about, shown with this system's separators; so is one of the
    // data folder that cannot be made.
    {
        // A plain file occupies the name, so no folder can be created below it and the question
        // has to be asked even inside the data folder.
        QFile taken(ResolveDataRelativePath(".Occupato"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    const QString elsewhere = QString(path("Altrove\\Pdf")).replace('/', '\\');
    struct Case {
        QString folder, shown;
    } const cases[] = {
        {elsewhere, NativePath(elsewhere)},
        {".Occupato\\Xml", NativePath(".Occupato/Xml")},
        // A ".." out of the data folder names a folder elsewhere: asked about, never made.
        {".Archivi\\..\\..\\Fuori", NativePath(".Archivi/../../Fuori")},
        {".\\..\\Fuori2", NativePath("./../Fuori2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Removes the previous case's dialogs, so last() can only be this case's question.
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerNo);
        EXPECT_FALSE(CheckWorkingFolder(c.folder));
        EXPECT_EQ(dialogs().last().request.text, "Cartella di lavoro non trovata [" + c.shown + "] Continuo");
        // The name is tried on its own and resolved against the data folder, since a folder made
        // by mistake could have landed in either place.
        EXPECT_FALSE(QFileInfo(NativePath(c.folder)).isDir());
        EXPECT_FALSE(QFileInfo(ResolveDataRelativePath(c.folder)).exists());
    }

    dialogs().Clear();
    JournalFolder = elsewhere;
    DocPdfFolder = elsewhere + "2";
    // Yes to the first missing folder moves on to the second, whose no makes the whole check fail.
    // Two dialogs and an empty queue show that each was asked once.
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(CheckWorkingFoldersExist());
    EXPECT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().pendingAnswers(), 0u);
}

TEST_F(SharedNamesTest, MatchingFiles)
{
    writeFile("Dati/b.txt", "1");
    writeFile("Dati/a.txt", "22");
    // b.txt was written first, yet a.txt is returned. The result is the bare file name without its
    // folder, and the second argument comes back when nothing matches.
    EXPECT_EQ(FindFirstMatchingFileName(path("Dati/*.txt"), "none"), "a.txt");
    EXPECT_EQ(FindFirstMatchingFileName(path("Dati/*.csv"), "none"), "none");
    const QDateTime stamp(QDate(2021, 7, 1), QTime(12, 0));
    QFile file(path("Dati/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Qt changes a file's time through an open handle, so this has to come before close.
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    // A file time is a day number with the time of day as its fraction, so noon adds 0.5. A file
    // that does not exist gives 0.
    EXPECT_DOUBLE_EQ(GetFileDateTime(path("Dati/a.txt")), EncodeDateOrDefault(1, 7, 2021) + 0.5);
    EXPECT_EQ(GetFileDateTime(path("Dati/none.txt")), 0.0);
}

TEST_F(SharedNamesTest, DisplayHelpers)
{
    EXPECT_EQ(GetWorkDateText(), "05/02/2026");
    // Five days before 5 February is 31 January, so the subtraction crosses a month end.
    EXPECT_EQ(GetWorkDatePlusDaysText(-5), "31/01/2026");
    EXPECT_EQ(GetPrintDatePrefix(), "[05/02/2026] ");
    PrintTodaysDate = false;
    EXPECT_EQ(GetPrintDatePrefix(), "");

    // A column takes its share of 500, 75 and then 100, and costs one unit more when the rest is
    // worked out. Two units are held back from the start, which leaves 500 - 2 - 76 - 101 = 321.
    BeginGridColumnWidths(500);
    EXPECT_EQ(TakeGridColumnWidth(0.15), 75);
    EXPECT_EQ(TakeGridColumnWidth(0.2), 100);
    EXPECT_EQ(GetRemainingGridColumnWidth(), 500 - 2 - 76 - 101);
    EXPECT_EQ(ScaleWidthByFontSize(80), 80);
    // An increase of 2 widens 80 to 100, a quarter more.
    TableFontIncrease = 2;
    EXPECT_EQ(ScaleWidthByFontSize(80), 100);
    EXPECT_GT(GetMaxReportWidth(), 0);
    EXPECT_LE(GetMaxReportWidth(), 1024);

    EXPECT_EQ(ColorForSignedValueText(""), 0);
    // Colours hold red in the lowest byte, then green, then blue. So 255 is full red, and 32768,
    // which is 128 * 256, is a half-strength green.
    EXPECT_EQ(ColorForSignedValueText("-3,5"), 255);
    EXPECT_EQ(ColorForSignedValueText("3,5"), 32768);
    EXPECT_EQ(MakeRgbColor(1, 2, 3), 1 + 512 + 196608);
    // The first call gives entry 1 and the 22 calls of the loop go on to entry 23, so the next one
    // starts over at entry 0. That fits a table of 24 colours.
    EXPECT_EQ(NextChartSeriesColor(), MakeRgbColor(0, 255, 0));
    for (int i = 0; i < 22; ++i)
        NextChartSeriesColor();
    EXPECT_EQ(NextChartSeriesColor(), MakeRgbColor(255, 0, 0));  // wrapped to entry 0

    EXPECT_TRUE(IsMaskFlagSet("", 5));
    // The mask is read by position from zero: S at position 1 counts as set, N at 0 does not, and
    // a position past the end does not either.
    EXPECT_TRUE(IsMaskFlagSet("NS", 1));
    EXPECT_FALSE(IsMaskFlagSet("NS", 0));
    EXPECT_FALSE(IsMaskFlagSet("NS", 2));
    // Filter 0 lets false through, 1 matches true, 2 matches false, and 3 turns true away.
    EXPECT_TRUE(MatchesTriStateFilter(0, false));
    EXPECT_TRUE(MatchesTriStateFilter(1, true));
    EXPECT_TRUE(MatchesTriStateFilter(2, false));
    EXPECT_FALSE(MatchesTriStateFilter(3, true));
    EXPECT_EQ(IntToTextBlankZero(0), "");
    EXPECT_EQ(IntToTextBlankZero(-7), "-7");
    EXPECT_EQ(PickTextByFlag(false, "a", "b"), "b");
    EXPECT_EQ(GetQuantityMovementCauseName(3), "3 Vend-DdT");
    // A cause number without a name still yields the number and a blank.
    EXPECT_EQ(GetQuantityMovementCauseName(12), "12 ");

    DescriptionCaseConversion = 0;
    EXPECT_EQ(FormatBySelectedCase("vite m3"), "VITE M3");
    DescriptionCaseConversion = 1;
    EXPECT_EQ(FormatBySelectedCase("vite m3"), "vite m3");

    bool error = false;
    // The decimal sign is a comma even when an exponent follows. An E with no number behind it
    // sets the error flag.
    EXPECT_DOUBLE_EQ(ParseFloatAllowExponent("1,2345678901E-5", error), 1.2345678901e-5);
    EXPECT_FALSE(error);
    EXPECT_DOUBLE_EQ(ParseFloatAllowExponent("12,5", error), 12.5);
    EXPECT_FALSE(error);
    ParseFloatAllowExponent("1,2345678901Ex", error);
    EXPECT_TRUE(error);
}

// An order text that leaves a letter out never puts two columns at one place: the left-out column
// goes after the others.
TEST_F(SharedNamesTest, AColumnLeftOutOfTheOrderGoesAfterTheOthers)
{
    struct Case {
        const char* order;
        int count, limit;
        bool use;
        // Entry i is the place of column i + 1, and letter A stands for column 1. BACDE puts B
        // first, so column 2 gets place 1 and column 1 gets place 2.
        std::vector<int> positions;
    };
    // In ZBAC the letters B, A and C keep places 2, 3 and 4, and column D, which is not named,
    // receives the free place 1.
    const Case cases[] = {
        {"BACDE", 5, 5, true, {2, 1, 3, 4, 5}},
        {"BACE", 5, 5, true, {2, 1, 3, 5, 4}},      // D left out: E keeps 4, D goes after
        {"BCDE", 5, 5, true, {5, 1, 2, 3, 4}},      // A left out: after the others
        {"EDCB", 5, 5, true, {5, 4, 3, 2, 1}},      // the order's places first, A in the one left
        {"BACDE", 5, 3, true, {2, 1, 3, 4, 5}},     // places beyond the limit: the defaults
        {"ZBAC", 4, 4, true, {3, 2, 4, 1}},         // a letter of no column takes no place
        {"", 3, 3, true, {1, 2, 3}},
        {"CBA", 3, 3, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<int> positions = ColumnPositionsFromOrderString(c.count, c.limit, c.use, c.order);
        EXPECT_EQ(positions, c.positions) << c.order;
        // Sorting a copy brings equal places side by side, where adjacent_find can see them.
        std::vector<int> sorted = positions;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.order;
    }
}

TEST_F(SharedNamesTest, ColumnOrderAndDefaultViewOrder)
{
    // The arguments are the default place, the column, the highest place allowed, and whether to
    // use the order. Column 2 is B, second in CBA. Column 1 stands at place 3, beyond a limit of
    // 2, and column 4 is not named at all, so both fall back to 7.
    EXPECT_EQ(ColumnPositionFromOrderString(7, 2, 20, true, "CBA"), 2);
    EXPECT_EQ(ColumnPositionFromOrderString(7, 1, 2, true, "CBA"), 7);  // beyond the limit
    EXPECT_EQ(ColumnPositionFromOrderString(7, 4, 20, true, "CBA"), 7);
    EXPECT_EQ(ColumnPositionFromOrderString(7, 2, 20, false, "CBA"), 7);
    DetailColumnOrder = "BA";
    EXPECT_EQ(GetDocumentColumnPosition(5, 1, 20), 5);
    // Until this flag is on, the stored order is ignored and the default place 5 is returned; then
    // A is found second in BA.
    DetailColumnOrderOn = true;
    EXPECT_EQ(GetDocumentColumnPosition(5, 1, 20), 2);
    EXPECT_EQ(ColumnPositionFromOrderStringByFlag(5, 2, 20, "AB"), 2);

    EXPECT_EQ(BuildDefaultViewOrder(0), "1|2|3|4|");
    EXPECT_EQ(BuildDefaultViewOrder(2), "1|0|2|3|");
    EXPECT_EQ(BuildDefaultViewOrder(5), "0|1|0|0|");
    // With no order stored yet, format 3 is turned into its field order and the format is set to
    // 1. Once an order is stored neither value changes, so the 4 assigned below stays 4.
    DetailImportFormat = 3;
    ApplyDefaultViewOrder();
    EXPECT_EQ(DetailImportFieldOrder, "1|0|2|0|");
    EXPECT_EQ(DetailImportFormat, 1);
    DetailImportFormat = 4;
    ApplyDefaultViewOrder();  // an order already stored stays
    EXPECT_EQ(DetailImportFieldOrder, "1|0|2|0|");
    EXPECT_EQ(DetailImportFormat, 4);
}

}  // namespace
}  // namespace zel
