// The small routines on the current document: the e-invoice progressive and the register of names,
// the question order, marked and delivered rows, the output flags, the instalment texts, the FILCONAD
// file name, warnings and the previous document of a party.

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/shared_names.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"
#include "documents/filconad_settings.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <tuple>

namespace zel {
namespace {

// Fixture for routines that take their input from the program's current document, which is held in
// globals: header, key, detail rows, kind, year and series index. SetUp brings these to a known
// start, 2024, kind 1 and series index 0, and each test then overwrites just the parts its case
// needs. Files go under the fixture's own program folder, so the register and saved documents can
// be read back from disk. The helpers append rows, list the codes left after a deletion and fetch
// the raw register bytes.
class DocumentTextsTest : public test::ProgramFolderTest {
protected:
    // The base set-up runs first because the folder made here and ArchiveRootFolder are both built
    // with path(). The root keeps its closing slash, and the e-invoice register is then expected
    // directly under it as Dati/Archivi/NumDocPA.Arc.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
    }
    // Undoes SetUp in reverse: the rows and the archive descriptor are released while the base
    // fixture is still up, and only then is the base torn down.
    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // InitDetailRow comes before the assignments so that fields not named here hold their initial
    // values. The sixth extra column is ColAgg[5], counted from zero, and the delivered quantity
    // travels in Ncolli. The local row is moved into the list, so later changes must go through
    // the returned pointer.
    static ARTC* addRow(const QString& code, const QString& description, const QString& unit, const QString& sixth,
                        double quantity = 1, double delivered = 0)
    {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = code;
        row.REC.DSCR = description;
        row.REC.UM3 = unit;
        row.REC.ColAgg[5] = sixth;
        row.REC.QTA1 = quantity;
        row.REC.Ncolli = delivered;
        return AppendDetailRow(std::move(row));
    }

    // Walks the chain from the head, so the order is that of the document. A row without a code
    // still gives an empty entry: joined with commas, ",,,Q" means three rows without a code
    // followed by Q.
    static QStringList codes()
    {
        QStringList list;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            list << r->REC.CODART;
        return list;
    }

    // Returns the whole file, so a test can compare two snapshots to prove that a call wrote
    // nothing.
    QByteArray registerBytes() const { return readFile("Dati/Archivi/NumDocPA.Arc"); }
};

// The five characters are base 36 digits with the units first. For "1WSPA": 1 + 32*36 + 28*36^2 +
// 25*36^3 + 10*36^4 = 18000001, which is 18 million for 2024 (the year less 2006) plus document
// number 1.
TEST_F(DocumentTextsTest, EInvoiceProgressiveDigitsLeastSignificantFirst)
{
    struct Case {
        int year, series, numDoc, numFatt, offset;
        const char* expected;
    };
    // Decoded the same way, "V6LRA" is 18083335, so the series shifts the number within the year's
    // million. "J9757" is 12000007: 2018 gives 12 and the 7 comes from NUM_FATT, not the 99 in
    // NumDoc.
    for (const Case& c : std::vector<Case>{{2024, 0, 1, 0, 0, "1WSPA"},
                                           {2024, 1, 5, 0, 0, "V6LRA"},
                                           {2024, 0, 1, 0, 1, "1WSPA"},  // offset 1 counts as 0
                                           {2018, 0, 99, 7, 0, "J9757"},  // before 2019 the printed number
                                           // offset 2: y = 2058, r = 52, v = 52000001
                                           {2024, 0, 1, 0, 2, "HGJYU"}}) {
        CurrentDocumentYear = c.year;
        SetCurrentSeriesIndex(c.series);
        CurrentDocumentHeader.REC.NumDoc = c.numDoc;
        CurrentDocumentHeader.REC.NUM_FATT = c.numFatt;
        EXPECT_EQ(BuildEInvoiceProgressive(c.offset), QString::fromLatin1(c.expected)) << c.year << " " << c.offset;
    }
}

// A text of blanks counts as no text and gives the plain progressive. Any other text is doubled
// while too short: "ABC" goes 3, 6, 12 and stops, while "ABCD" still doubles at 8 and ends at 16.
TEST_F(DocumentTextsTest, ProgressiveFromTextDoublesShortTextsBeforeTheCheckCharacters)
{
    CurrentDocumentHeader.REC.NumDoc = 1;
    const QString plain = BuildEInvoiceProgressive(0);
    EXPECT_EQ(BuildEInvoiceProgressiveFromText(QStringLiteral("   ")), plain);
    // "ABC" becomes "ABCABCABCABC" (12), "ABCD" becomes 16 characters.
    const QString twelve = QStringLiteral("ABCABCABCABC");
    // One check character each covers positions 0 to 2, 3 to 6, and everything from 7 on. These
    // three stand before the five characters of the plain progressive, which is why the total
    // length is 8.
    EXPECT_EQ(BuildEInvoiceProgressiveFromText(QStringLiteral("ABC")),
              ComputeCodeCheckCharacter(twelve.mid(0, 3)) + ComputeCodeCheckCharacter(twelve.mid(3, 4))
                  + ComputeCodeCheckCharacter(twelve.mid(7)) + plain);
    const QString sixteen = QStringLiteral("ABCDABCDABCDABCD");
    EXPECT_EQ(BuildEInvoiceProgressiveFromText(QStringLiteral("ABCD")),
              ComputeCodeCheckCharacter(sixteen.mid(0, 3)) + ComputeCodeCheckCharacter(sixteen.mid(3, 4))
                  + ComputeCodeCheckCharacter(sixteen.mid(7)) + plain);
    EXPECT_EQ(BuildEInvoiceProgressiveFromText(QStringLiteral("ABC")).size(), 8);
}

// Follows one register file through its life, so the steps depend on each other: the first record
// written is the one later matched, refused and finally overwritten. Records are 60 bytes, which
// makes the file size a direct count of them.
TEST_F(DocumentTextsTest, EInvoiceNameRegisterAppendsAsksAndOverwrites)
{
    // The blanks and lower case are deliberate: the name is trimmed and put in capitals before it
    // is stored, otherwise the later call with the clean spelling would not match it.
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral(" it01234567890_1wspa "), 2024, 1, 0));
    QByteArray bytes = registerBytes();
    ASSERT_EQ(bytes.size(), 60);
    // The year is stored low byte first: 2024 is 232 + 7*256. The document number starts at byte
    // 2, the series index is at byte 6, and byte 7 holds the length of the name.
    EXPECT_EQ(quint8(bytes[0]) | (quint8(bytes[1]) << 8), 2024);
    EXPECT_EQ(quint8(bytes[2]), 1);
    EXPECT_EQ(quint8(bytes[6]), 0);
    EXPECT_EQ(quint8(bytes[7]), 19);
    // The name field is 24 bytes wide and filled up with zeros: 19 characters leave 5. The
    // remaining 28 bytes of the record are zero too.
    EXPECT_EQ(bytes.mid(8, 24), QByteArray("IT01234567890_1WSPA") + QByteArray(5, '\0'));
    EXPECT_EQ(bytes.mid(32), QByteArray(28, '\0'));

    // The same name of the same document: nothing written, no question.
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT01234567890_1WSPA"), 2024, 1, 0));
    EXPECT_EQ(registerBytes(), bytes);
    EXPECT_TRUE(dialogs().shown().empty());

    // Another name is appended.
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT01234567890_V6LRA"), 2024, 5, 1));
    EXPECT_EQ(registerBytes().size(), 120);

    // The first name for another document: No refuses and keeps the record.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(CheckEInvoiceFileName(QStringLiteral("IT01234567890_1WSPA"), 2024, 7, 2));
    // The question names the document that already owns the file name, number 1 of series index 0
    // shown as "1/A", not document 7 that is asking for it.
    EXPECT_TRUE(dialogs().last().request.text.contains(
        QStringLiteral("Nome file duplicato: IT01234567890_1WSPA (anno 2024 N. doc. 1/A). Confermi comunque la "
                       "creazione del documento in Xml.")));
    EXPECT_EQ(registerBytes().left(60), bytes);

    // Yes overwrites that record in place.
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT01234567890_1WSPA"), 2024, 7, 2));
    bytes = registerBytes();
    // The size stays at two records, so the confirmed name replaced its old owner instead of
    // adding a third entry. The name now belongs to document 7 of series index 2.
    ASSERT_EQ(bytes.size(), 120);
    EXPECT_EQ(quint8(bytes[2]), 7);
    EXPECT_EQ(quint8(bytes[6]), 2);

    // An empty name passes without touching the register.
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("  "), 2024, 9, 0));
    EXPECT_EQ(registerBytes().size(), 120);
}

// The folder Dati/Manca does not exist, so the register cannot be created there. The check still
// answers true and shows no dialog: a missing register must not stop the invoice.
TEST_F(DocumentTextsTest, EInvoiceNameRegisterThatCannotBeMadePassesSilently)
{
    ArchiveRootFolder = path("Dati/Manca/");
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT0_AAAAA"), 2024, 1, 0));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(fileExists("Dati/Manca/NumDocPA.Arc"));
}

TEST_F(DocumentTextsTest, EInvoiceNameRegisterHeldElsewhereIsLeftAsItIs)
{
    ASSERT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT0_AAAAA"), 2024, 1, 0));
    const QByteArray before = registerBytes();
    SharedFile holder;
    ASSERT_TRUE(holder.OpenReadWrite(path("Dati/Archivi/NumDocPA.Arc")));
    TakeIOResult();
    // IT0_AAAAA already belongs to document 1 and would normally raise the duplicate question.
    // While another handle holds the register, both this name and a new one pass without a
    // question and without being recorded.
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT0_AAAAA"), 2024, 2, 0));
    EXPECT_TRUE(CheckEInvoiceFileName(QStringLiteral("IT0_BBBBB"), 2024, 3, 0));
    holder.Close();
    TakeIOResult();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(registerBytes(), before);
}

// Question texts sit in arrays counted from zero, while question numbers and positions count from
// 1. Entries 1 and 4 are therefore questions 2 and 5, packed into positions 1 and 2 in rising
// order.
TEST_F(DocumentTextsTest, QuestionOrderWithTwoQuestions)
{
    CurrentDocumentHeader.REC.DOMANDE3[1] = QStringLiteral("Agente");
    CurrentDocumentHeader.REC.DOMANDE3[4] = QStringLiteral("Vettore");
    BuildQuestionOrder(false);
    EXPECT_EQ(QuestionOrder.count, 2);
    EXPECT_EQ(GetQuestionAtPosition(1), 2);
    EXPECT_EQ(GetQuestionAtPosition(2), 5);
    // 33 is the answer for "none": a position past the last used one, a position outside the range
    // such as 0 or 34, or a question without a text.
    EXPECT_EQ(GetQuestionAtPosition(3), 33);
    EXPECT_EQ(GetQuestionPosition(5), 2);
    EXPECT_EQ(GetQuestionPosition(1), 33);
    EXPECT_EQ(GetQuestionAtPosition(0), 33);
    EXPECT_EQ(GetQuestionAtPosition(34), 33);

    // With true the questions come from DocumentParameters instead of the header. The two header
    // questions are still filled in, so a count of 1 proves that they are ignored.
    DocumentParameters.ExtraDataQuestion.fill(QString());
    DocumentParameters.ExtraDataQuestion[32] = QStringLiteral("Ultima");
    BuildQuestionOrder(true);
    EXPECT_EQ(QuestionOrder.count, 1);
    // Here 33 is a real question, the one at index 32. Since the same value also means "none", a
    // caller has to look at QuestionOrder.count to tell the two apart.
    EXPECT_EQ(GetQuestionAtPosition(1), 33);
    EXPECT_EQ(GetQuestionPosition(33), 1);
}

// The two marks act in opposite situations. "--PD" removes a row on transfer, here for kinds 2 and
// 4 but not for kind 1; "//" in the unit removes it when the call is not for a transfer. The sixth
// column is compared without outer blanks and without regard to case, as " --pd " shows.
TEST_F(DocumentTextsTest, MarkedRowsLookAtTheSixthColumnAndUnitOnly)
{
    struct Case {
        int kind;
        bool forTransfer;
        const char* kept;
    };
    // Rows: "--PD" in the sixth column, "//" in the unit, "//" at the start of the description,
    // "/-" for every kind, an ordinary row.
    for (const Case& c : std::vector<Case>{{2, true, "U,D,N"},
                                           {4, true, "U,D,N"},
                                           {2, false, "T,D,N"},
                                           {1, true, "T,U,D,N"},
                                           {1, false, "T,D,N"}}) {
        CurrentDocumentKind = c.kind;
        FreeDetailRows();
        addRow("T", "Trasferire no", "", " --pd ");
        addRow("U", "Stampare no", "//", "");
        addRow("D", "// descrizione", "", "");
        addRow("B", "Mai", "/-", "");
        addRow("N", "Normale", "PZ", "");
        DeleteMarkedRows(c.forTransfer, false);
        EXPECT_EQ(codes().join(u','), QString::fromLatin1(c.kept)) << c.kind << c.forTransfer;
    }
    // The rows left by the last case hold nothing more to delete under the same settings, so the
    // result is false: it tells whether any row was removed.
    EXPECT_FALSE(DeleteMarkedRows(false, false));
}

// A row counts as fully delivered when Ncolli has reached QTA1, and it goes only when both
// arguments are true. Either one alone leaves all three rows in place.
TEST_F(DocumentTextsTest, FullyDeliveredRowsGoOnlyInTransferWithTheCheck)
{
    CurrentDocumentKind = 3;
    addRow("A", "Tutta evasa", "", "", 5, 5);
    addRow("B", "Parziale", "", "", 5, 2);
    addRow("C", "Nulla", "", "", 5, 0);
    EXPECT_FALSE(DeleteMarkedRows(true, false));
    EXPECT_FALSE(DeleteMarkedRows(false, true));
    // With true the delivered part is taken off: (5-5) + (5-2) + (5-0) = 8. Removing row A cannot
    // change this sum, because it adds 0.
    EXPECT_DOUBLE_EQ(SumRowQuantities(true), 8);
    EXPECT_TRUE(DeleteMarkedRows(true, true));
    EXPECT_EQ(codes().join(u','), QStringLiteral("B,C"));
    // Writes the remainder into the rows themselves, B becoming 3 and C 5. The plain sum then
    // gives the same 8, and negating turns the head row B into -3.
    SubtractDeliveredFromDetail();
    EXPECT_DOUBLE_EQ(SumRowQuantities(false), 8);
    NegateDetailQuantities();
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->REC.QTA1, -3);
}

// Mode 1 removes the row that has a code but no quantity and leaves rows without a code alone.
// Modes 2 and 3 keep that row and remove two of the three rows without a code.
TEST_F(DocumentTextsTest, EmptyRowsByModeWithTheReport)
{
    struct Case {
        int mode;
        const char* kept;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{{1, ",,,Q", "Eliminata una sola riga dal dettaglio"},
                                           {2, "Z,,Q", "Eliminate 2 righe dal dettaglio"},
                                           {3, "Z,,Q", "Eliminate 2 righe dal dettaglio"}}) {
        FreeDetailRows();
        // The recorded dialogs are emptied for each mode, so the text compared below is the report
        // of this call alone. The wording differs for one row, several rows and none.
        dialogs().Clear();
        addRow("Z", "Codice senza quantità", "", "", 0);
        addRow("", "", "", "", 0);
        addRow("", "Solo testo", "", "", 0);
        addRow("", "", "", "", 2);
        addRow("Q", "Con quantità", "", "", 2);
        DeleteEmptyRows(c.mode, true);
        EXPECT_EQ(codes().join(u','), QString::fromLatin1(c.kept)) << c.mode;
        EXPECT_EQ(dialogs().texts().join(u'|'), QString::fromUtf8(c.message)) << c.mode;
    }
    dialogs().Clear();
    FreeDetailRows();
    addRow("Q", "Con quantità", "", "", 2);
    EXPECT_FALSE(DeleteEmptyRows(1, true));
    EXPECT_EQ(dialogs().texts().join(u'|'), QStringLiteral("Nessuna riga del dettaglio è stata cancellata"));
}

// Outputs 1 to 4 each set one bit, of value 1, 2, 4 and 8, on top of those already there. Bits
// above the low four are dropped: 17 is 16 + 1, so output 3 gives 1 + 4 = 5. Output 9 sets no bit,
// and 255 is simply cut to 15.
TEST_F(DocumentTextsTest, OutputFlagsKeepOnlyTheFourBits)
{
    struct Case {
        int before, output, after;
    };
    for (const Case& c : std::vector<Case>{{17, 3, 5}, {0, 1, 1}, {1, 2, 3}, {3, 4, 11}, {8, 4, 8}, {255, 9, 15}}) {
        CurrentDocumentHeader.REC.StampatoDoc3 = std::uint8_t(c.before);
        bool changed = false;
        MarkDocumentOutput(c.output, changed);
        EXPECT_EQ(CurrentDocumentHeader.REC.StampatoDoc3, c.after) << c.before << " " << c.output;
        // The flag is raised even when the value stays the same, as with 8 and output 4.
        EXPECT_TRUE(changed);
    }
}

// The stored list starts with the number of instalments, followed by date and amount pairs, each
// closed by a bar. Amounts are padded with blanks to eight characters, and the summaries keep that
// padding.
TEST_F(DocumentTextsTest, InstalmentTexts)
{
    const QString list = QStringLiteral("2|30/06/2024|  100,00|31/07/2024|  200,00|");
    EXPECT_EQ(FormatInstalmentsSummary(list, 100), QStringLiteral("30/06/2024 -   100,00; 31/07/2024 -   200,00; "));
    // With dashes the text is 46 characters, too long for 44, so the dash is given up first: each
    // instalment shrinks from 23 to 21 characters and the 42 now fit.
    EXPECT_EQ(FormatInstalmentsSummary(list, 44), QStringLiteral("30/06/2024   100,00; 31/07/2024   200,00; "));
    EXPECT_EQ(FormatInstalmentsSummary(list, 20), QStringLiteral("30/06/2024   100,00; 31/07/2024   200, ..."));
    EXPECT_EQ(FormatInstalmentDates(list, 100), QStringLiteral("30/06/2024 - 31/07/2024"));
    EXPECT_EQ(FormatInstalmentDates(list, 10), QStringLiteral("30/06/2024 - 31/07/ ..."));
    // This form drops the leading count, the padding of the amounts and the closing bar, leaving
    // bare date and amount pairs.
    EXPECT_EQ(FormatInstalmentsPipe(list), QStringLiteral("30/06/2024|100,00|31/07/2024|200,00"));
    CurrentDocumentHeader.REC.sScadDoc = list;
    EXPECT_EQ(FormatHeaderInstalmentDates(100), QStringLiteral("30/06/2024 - 31/07/2024"));
    EXPECT_EQ(FormatInstalmentsPipe(QString()), QString());
}

// Without a suffix the name carries the record type and the document number; PerDocumentCodes
// leaves only the number, SingleFile only the type. A suffix replaces both, follows a blank
// instead of a dash, and loses its slash, which could not stand in a file name. Without
// TxtExtension the name ends in a bare dot.
TEST_F(DocumentTextsTest, FilconadFileName)
{
    EdiExportFolder = path("Scambio/");
    struct Case {
        bool perDocument, single, txt;
        const char* suffix;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{false, false, false, "", "FILCONAD-3-12."},
                                           {true, false, true, "", "FILCONAD-12.txt"},
                                           {false, true, false, "", "FILCONAD-3."},
                                           {true, true, true, "Gdo/1", "FILCONAD Gdo1.txt"}}) {
        FilconadSettings.PerDocumentCodes = c.perDocument;
        FilconadSettings.SingleFile = c.single;
        FilconadSettings.TxtExtension = c.txt;
        FilconadSettings.RecordType = 3;
        DocumentParameters.EdiFileSuffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(BuildFilconadFileName(QStringLiteral("12")), path("Scambio/") + QString::fromLatin1(c.expected));
    }
}

// The tax number warning depends on the document year: 2008 stays silent and 2009 warns. The texts
// are compared by their ending, so whatever introduces the message is left open.
TEST_F(DocumentTextsTest, WarningsAndModes)
{
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Rossi");
    CurrentDocumentYear = 2008;
    WarnCustomerWithoutTaxId(true);
    EXPECT_TRUE(dialogs().shown().empty());
    CurrentDocumentYear = 2009;
    WarnCustomerWithoutTaxId(true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Cliente (Rossi) senza Partita IVA e/o Codice Fiscale")));

    dialogs().Clear();
    DocumentParameters.StockCheckWarning = true;
    WarnArticleNotInArchive(QStringLiteral("A1"), QStringLiteral("Vite"));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("L\u2019articolo (A1 Vite ) non è in anagrafica")));

    // With DeliveredQuantityOn set, kind 7 has fixed format codes for quantity and packages,
    // whereas kind 2 follows the general QuantityFormatCode.
    DeliveredQuantityOn = true;
    CurrentDocumentKind = 7;
    EXPECT_EQ(GetQuantityDecimalsForKind(), 1);
    EXPECT_EQ(GetPackagesDecimalsForKind(), 17);
    CurrentDocumentKind = 2;
    EXPECT_EQ(GetQuantityDecimalsForKind(), QuantityFormatCode);

    // A value of 0 in DuplicateCheckKeys lets the document kind choose the mode; a set value, here
    // 5, wins for every kind in the list.
    for (auto [kind, mode] : {std::pair{3, 3}, {4, 4}, {5, 1}, {6, 1}, {1, 2}, {2, 2}}) {
        CurrentDocumentKind = kind;
        DocumentParameters.DuplicateCheckKeys = 0;
        EXPECT_EQ(GetDuplicateCheckMode(), mode) << kind;
        DocumentParameters.DuplicateCheckKeys = 5;
        EXPECT_EQ(GetDuplicateCheckMode(), 5);
    }
}

// Each caption text holds up to five parts divided by bars, in the order transport, sundry
// expenses, stamp duty, withholding, contribution. Kind 1 reads the first text and kind 5 the
// second. An empty or absent part falls back to its default: "Porto||Bollo" supplies only the
// first and third.
TEST_F(DocumentTextsTest, ExpenseCaptionsFromTheSideListWithDefaults)
{
    HeaderExpenseCaptions[0] = QStringLiteral("Porto||Bollo");
    HeaderExpenseCaptions[1] = QStringLiteral("Nolo|Imballi|||Cassa");
    SaveSharedPersonalisationFile();
    // Emptied after saving, so the captions found below can only have come from the file.
    HeaderExpenseCaptions = {};
    DocumentParameters.ContributionKind = 2;
    CurrentDocumentKind = 1;
    // The shared personalisation file is read again first.
    SetHeaderExpenseCaptions();
    // A reference, not a copy, so the second comparison sees the values set for kind 5.
    const auto& c = DocumentExpenseCaptions;
    EXPECT_EQ(QStringList({c.Transport, c.SundryExpenses, c.StampDuty, c.Withholding, c.Contribution}),
              QStringList({"Porto", "Spese Varie", "Bollo", "Ritenuta d'Acc.", "Enasarco"}));
    CurrentDocumentKind = 5;
    SetHeaderExpenseCaptions();
    EXPECT_EQ(QStringList({c.Transport, c.SundryExpenses, c.StampDuty, c.Withholding, c.Contribution}),
              QStringList({"Nolo", "Imballi", "Spese bolli", "Ritenuta d'Acc.", "Cassa"}));
}

// The two parties alternate, so a search that merely took the number before would land on the
// wrong party's document.
TEST_F(DocumentTextsTest, PreviousDocumentOfThePartyAndItsRows)
{
    TodayDay = 10;
    TodayMonth = 5;
    TodayYear = 2024;
    // The party goes into both the header and the key, which are separate records. The ASSERT
    // inside leaves only the lambda, so a failed save is reported but the test goes on with the
    // next document.
    const auto save = [](int number, int party, const QString& code) {
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC.NOMECLIFATT = party;
        CurrentDocumentKey.NOMECLIFATT = party;
        addRow(code, "Riga", "", "");
        ASSERT_TRUE(SaveCurrentDocument(true));
    };
    save(1, 10, "P1");
    save(2, 20, "Q2");
    save(3, 10, "P3");
    save(4, 20, "Q4");
    // The search looks strictly below the given number: from 3, party 10 gets 1 and not 3 itself.
    // The starting number need not exist, as 99 shows, and 0 means that there is no earlier
    // document.
    EXPECT_EQ(FindPreviousDocumentOfParty(10, 5), 3);
    EXPECT_EQ(FindPreviousDocumentOfParty(10, 3), 1);
    EXPECT_EQ(FindPreviousDocumentOfParty(20, 2), 0);
    EXPECT_EQ(FindPreviousDocumentOfParty(10, 99), 3);

    // A new document 5 of party 20 takes the rows of document 4 and keeps its own header.
    CurrentDocumentNumber = 5;
    ClearDocumentHeader();
    ClearDocumentKey();
    FreeDetailRows();
    CurrentDocumentHeader.REC.NOMECLIFATT = 20;
    CurrentDocumentHeader.REC.DestFattNom1 = QStringLiteral("Nuovo");
    EXPECT_TRUE(LoadPreviousDocumentRows());
    EXPECT_EQ(codes().join(u','), QStringLiteral("Q4"));
    EXPECT_EQ(CurrentDocumentNumber, 5);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Nuovo"));
    EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, 20);
}

TEST_F(DocumentTextsTest, PartyAnswersAndEmail)
{
    // Replaces the bare descriptor from SetUp with one that has real fields. iNcEmail then names
    // field 2 as the e-mail, and Verdi is left without e-mail and agent to reach the fallbacks.
    CustomersArchive = test::MakeTestArchive({{"Ragione Sociale", 20}, {"Email", 30}, {"Agente", 10}}, AClienti7,
                                             QStringLiteral("CLIENTI"));
    CustomersArchive->NUMARCH = 1;
    CustomersArchive->DAT.iNcEmail = 2;
    ELEM* rossi = test::AppendTestElement(
        *CustomersArchive, 5, test::MakeTestRecord(*CustomersArchive, {{1, "Rossi"}, {2, "info@rossi.it"}, {3, "AG1"}}));
    ELEM* verdi = test::AppendTestElement(*CustomersArchive, 6, test::MakeTestRecord(*CustomersArchive, {{1, "Verdi"}}));

    // Answers whose default holds "[": the linked field, else the default with the element's values.
    DocumentParameters.ExtraDataDefaultAnswer.fill(QString());
    DocumentParameters.ExtraDataPartyField.fill(0);
    // Answer 1 is linked to field 3. For Rossi the field gives "AG1" alone; for Verdi it is empty,
    // so the default is used with the placeholder replaced by nothing, leaving "Agente " with its
    // blank.
    DocumentParameters.ExtraDataDefaultAnswer[0] = QStringLiteral("Agente [Agente]");
    DocumentParameters.ExtraDataPartyField[0] = 3;
    DocumentParameters.ExtraDataDefaultAnswer[1] = QStringLiteral("Sig. [Ragione Sociale]");
    // This default has no "[", so the party does not touch the answer and the "tenuto" already in
    // the header stays.
    DocumentParameters.ExtraDataDefaultAnswer[2] = QStringLiteral("Fisso");
    CurrentDocumentHeader.REC.RISPOSTE3[2] = QStringLiteral("tenuto");
    EXPECT_FALSE(FillAnswersFromParty(CustomersArchive.get()));  // no current element
    CustomersArchive->PElemtr = verdi;
    EXPECT_TRUE(FillAnswersFromParty(CustomersArchive.get()));
    EXPECT_EQ(CurrentDocumentHeader.REC.RISPOSTE3[0], QStringLiteral("Agente "));
    EXPECT_EQ(CurrentDocumentHeader.REC.RISPOSTE3[1], QStringLiteral("Sig. Verdi"));
    EXPECT_EQ(CurrentDocumentHeader.REC.RISPOSTE3[2], QStringLiteral("tenuto"));
    // A second fill replaces the answer left by Verdi, so changing party refreshes the linked
    // answers.
    CustomersArchive->PElemtr = rossi;
    FillAnswersFromParty(CustomersArchive.get());
    EXPECT_EQ(CurrentDocumentHeader.REC.RISPOSTE3[0], QStringLiteral("AG1"));

    // The e-mail of a stored document's party; the goods destination when it holds an address.
    TodayYear = 2024;
    for (auto [number, party, destination] :
         {std::tuple{1, 5, "Magazzino"}, {2, 6, "ordini@verdi.it"}, {3, 6, "Magazzino"}}) {
        CurrentDocumentNumber = number;
        ClearDocumentHeader();
        ClearDocumentKey();
        FreeDetailRows();
        CurrentDocumentHeader.REC.NOMECLIFATT = party;
        CurrentDocumentKey.NOMECLIFATT = party;
        CurrentDocumentHeader.REC.DestMercNom = QString::fromLatin1(destination);
        ASSERT_TRUE(SaveCurrentDocument(true));
    }
    // Filled by the call with the archive the party belongs to. Document number 0 gives an empty
    // address.
    RecArchivio* archive = nullptr;
    EXPECT_EQ(GetDocumentPartyEmail(archive, 0, 2024, 0), QString());
    EXPECT_EQ(GetDocumentPartyEmail(archive, 1, 2024, 0), QStringLiteral("info@rossi.it"));
    EXPECT_EQ(archive, CustomersArchive.get());
    EXPECT_EQ(GetDocumentPartyEmail(archive, 2, 2024, 0), QStringLiteral("ordini@verdi.it"));
    // Neither source helps here: "Magazzino" is not an address and Verdi has no e-mail.
    EXPECT_EQ(GetDocumentPartyEmail(archive, 3, 2024, 0), QString());
    EXPECT_EQ(CurrentDocumentNumber, 3);  // the context stays on that document
}

// The column letters differ between the two lists: "Costo" is N in the detail but M in the retail
// one. An unknown letter gives an empty caption.
TEST_F(DocumentTextsTest, CaptionsAndMaps)
{
    EXPECT_EQ(GetDetailColumnCaption(u'C'), QStringLiteral("Quantità"));
    EXPECT_EQ(GetDetailColumnCaption(u'I'), QStringLiteral("N.Colli"));
    EXPECT_EQ(GetDetailColumnCaption(u'N'), QStringLiteral("Costo"));
    EXPECT_EQ(GetDetailColumnCaption(u'Z'), QString());
    EXPECT_EQ(GetRetailColumnCaption(u'M'), QStringLiteral("Costo"));
    EXPECT_EQ(GetRetailColumnCaption(u'N'), QString());
    // The field numbers do not run in step with the columns: 1 and 3 map to themselves, then 4
    // jumps to 15 and 10 to 26.
    for (auto [n, q] : {std::pair{1, 1}, {3, 3}, {4, 15}, {9, 20}, {10, 26}})
        EXPECT_EQ(MapFilconadFieldIndex(n), q) << n;
    for (auto [n, q] : {std::pair{1, 20}, {2, 21}, {3, 25}, {4, 26}})
        EXPECT_EQ(MapFilconadHeaderIndex(n), q) << n;
    EXPECT_EQ(MapEdiOrderFieldIndex(1), 20);
    EXPECT_EQ(MapEdiOrderFieldIndex(3), 23);
    EXPECT_EQ(GetDueDateRegisterNumber(true), 1);
    // A supplier book of 0 means not set and falls back to register 2; any other choice, such as
    // 7, is used as it is.
    DocumentParameters.SupplierDueDateBook = 0;
    EXPECT_EQ(GetDueDateRegisterNumber(false), 2);
    DocumentParameters.SupplierDueDateBook = 7;
    EXPECT_EQ(GetDueDateRegisterNumber(false), 7);
    // The ending comes from the current document as SetUp left it: kind 1 gives FT and series
    // index 0 gives A.
    EXPECT_EQ(BuildDocumentFolderName(QStringLiteral("Pdf")), QStringLiteral("Pdf_FT_A"));
}

}  // namespace
}  // namespace zel
