// The FILCONAD invoice summary file: one 249-character line per listed invoice, its fields, the
// file of the day in grid order, and the failures to create or to write it.

#include "docflow/filconad_summary.h"

#include "core/shared_names.h"
#include "docflow/tests/qstring_print.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "documents/filconad_settings.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>

namespace zel {
namespace {

// One bucket of 34 characters with nothing in it: 13 digits of taxable amount, 3 of rate, 5 blanks
// and 13 digits of tax. Five buckets follow the first 79 characters of a line, and 79 + 5 * 34
// gives the 249 of the whole.
const QString kEmptyBucket = QStringLiteral("0000000000000") + QStringLiteral("000") + QStringLiteral("     ")
                             + QStringLiteral("0000000000000");

// Builds on stored documents and a collected summary for the file tests; the tests of a single
// line skip both and go through lineOf(), which needs only the global header.
class FilconadSummaryTest : public test::SummaryDocumentsTest {
protected:
    void SetUp() override
    {
        test::SummaryDocumentsTest::SetUp();
        // The closing slash matters, because the file name is appended directly to this folder.
        EdiExportFolder = path("Edi/");
        // The folder has to exist, since the export reports an error for a missing one instead of
        // creating it.
        ASSERT_TRUE(QDir().mkpath(EdiExportFolder));
        FilconadSettings.SupplierCode = QStringLiteral("FORN1");
        // Keeps the supplier code fixed; the test of replaced codes turns this on for itself.
        FilconadSettings.PerDocumentCodes = false;
    }

    // Amounts grow with n, so invoices can be told apart: n = 1 gives 100 at 22 %, total 122, and
    // n = 3 gives 300 and 366.
    static void invoice(Rec_TestFatt2v& h, int n)
    {
        h.ALQ_IVA = {22, 0, 0, 0};
        h.TOTALI_IMP = {100.0 * n, 0, 0, 0};
        h.TOT_FATTURA = 122.0 * n;
        h.NomeDoc = QStringLiteral("Fattura");
        h.RISPOSTE3[5] = QStringLiteral("PV01");
    }

    // The current header of the invoice made by the function.
    static QString lineOf(const std::function<void(Rec_TestFatt2v&)>& change, QString supplier = QStringLiteral("FORN1"))
    {
        // Drops what an earlier call changed in the global header.
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 1;
        h.NUM_FATT = 1;
        h.DGG = 10;
        h.DMM = 1;
        h.DAA = 2024;
        invoice(h, 1);
        // Applied last, so that a case can override any of the values set above.
        change(h);
        // The writer may replace the code it is given; here that reaches only this function's own
        // copy.
        return WriteFilconadInvoiceLine(supplier);
    }
};

// Amounts are written in hundredths and rates in tenths, without a decimal mark: 122.00 becomes
// 0000000012200, 22 % becomes 220 and the tax of 22.00 becomes 0000000002200. The four other
// buckets are empty but still take their full width.
TEST_F(FilconadSummaryTest, OneRateOf22OnAHundredGivesTheWholeLineByteForByte)
{
    const QString line = lineOf([](Rec_TestFatt2v&) {});
    const QString expected = QStringLiteral("            FORN1") + QStringLiteral("             PV01") + "FA"
                             + "0000001" + QString(15, u' ') + "20240110" + "0000000012200"
                             + "0000000010000" + "220" + "     " + "0000000002200" + kEmptyBucket + kEmptyBucket
                             + kEmptyBucket + kEmptyBucket;
    EXPECT_EQ(line.size(), kFilconadSummaryLineLength);
    EXPECT_EQ(line, expected);
}

TEST_F(FilconadSummaryTest, FieldsByCase)
{
    struct Case {
        const char* what;
        std::function<void(Rec_TestFatt2v&)> change;
        // Counted from 0 in the line: document type at 34, number at 36, alphanumeric number at
        // 43, first bucket at 79.
        int offset;
        int width;
        QString expected;
    };
    // The second bucket starts at 79 + 34 = 113. There 1234.50 gives 0000000123450, 10 % gives 100
    // and the tax of 123.45 gives 0000000012345. Answer 6 loses its outer blanks before it is cut
    // to 17, so the cut text starts with its first digit.
    const std::vector<Case> cases = {
        {"credit note", [](Rec_TestFatt2v& h) { h.NotaCreditoOk = true; }, 34, 2, "NC"},
        {"debit note wins", [](Rec_TestFatt2v& h) { h.NotaCreditoOk = true; h.NomeDoc = "Nota di debito"; }, 34, 2, "ND"},
        {"invoice number", [](Rec_TestFatt2v& h) { h.NUM_FATT = 123; }, 36, 7, "0000123"},
        {"no alphanumeric numbering", [](Rec_TestFatt2v& h) { h.ALFN_FATT2 = "123/X"; }, 43, 15, QString(15, u' ')},
        {"4 % in tenths", [](Rec_TestFatt2v& h) { h.ALQ_IVA[0] = 4; }, 92, 3, "040"},
        {"second bucket", [](Rec_TestFatt2v& h) { h.ALQ_IVA[1] = 10; h.TOTALI_IMP[1] = 1234.5; }, 113, 34,
         "0000000123450100     0000000012345"},
        {"answer 6 cut to 17", [](Rec_TestFatt2v& h) { h.RISPOSTE3[5] = " 123456789012345678901 "; }, 17, 17,
         "12345678901234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineOf(c.change).mid(c.offset, c.width), c.expected) << c.what;

    // Switched on only after the loop, because one of its cases expects the 15 blanks written
    // while this numbering is off.
    DocumentParameters.AlphanumericNumbering = true;
    EXPECT_EQ(lineOf([](Rec_TestFatt2v& h) { h.ALFN_FATT2 = " 123/X "; }).mid(43, 15), "123/X          ");
    EXPECT_EQ(lineOf([](Rec_TestFatt2v&) {}, QStringLiteral("ABCDEFGHIJKLMNOPQRST")).left(17), "ABCDEFGHIJKLMNOPQ");
}

// The supplier code is passed by reference and carried from invoice to invoice. The part of the
// answer before "|" replaces it, aligned right: 10 blanks and the 7 characters of "CATENA9" make
// 17.
TEST_F(FilconadSummaryTest, AReplacedSupplierCodeStaysForTheFollowingInvoices)
{
    FilconadSettings.PerDocumentCodes = true;
    QString supplier = QStringLiteral("FORN1");
    ClearDocumentHeader();
    CurrentDocumentHeader.REC.RISPOSTE3[27] = QStringLiteral("CATENA9|X");
    EXPECT_EQ(WriteFilconadInvoiceLine(supplier).left(17), QString(10, u' ') + "CATENA9");
    EXPECT_EQ(supplier, "CATENA9");
    // With no answer the writer keeps the last code, CATENA9, and does not return to FORN1.
    CurrentDocumentHeader.REC.RISPOSTE3[27].clear();
    EXPECT_EQ(WriteFilconadInvoiceLine(supplier).left(17).trimmed(), "CATENA9");
}

TEST_F(FilconadSummaryTest, TheFileOfTheDayListsTheInvoicesInGridOrder)
{
    store(1, 2024, 0, 3, [](Rec_TestFatt2v& h, int n) { invoice(h, n); });
    DocumentSummary s;
    collect(s, 1, 1, 2024);
    // Sorted backwards, and the second row hidden: its row left the grid.
    for (int c = 1; c < s.Grid.Columns; ++c)
        std::swap(s.Grid.at(1, c), s.Grid.at(3, c));
    // After the swap the rows are invoices 3, 2, 1; removing the middle one leaves 3 and 1, in
    // that order.
    s.Grid.removeRow(2);
    const QString path = GetFilconadSummaryFileName();
    EXPECT_EQ(path, EdiExportFolder + "FILCONAD-" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt");
    // An existing file of the same day must be replaced, not added to: the count of lines below
    // would show leftovers.
    writeFile(path.mid(base().size()), "old file of the day\r\n");

    // Queued beforehand, because the question is asked and answered inside the export.
    dialogs().QueueAnswer(kAnswerYes);
    ASSERT_TRUE(ExportSummaryToFilconad(s));
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[0].request.text, "Confermi esportazione Riepilogo su Filconad \"" + path + "\"");
    EXPECT_EQ(dialogs().last().request.text, "Fine scrittura su file");
    const QByteArray bytes = readFile(path.mid(base().size()));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest after the last CR LF
    EXPECT_TRUE(lines[2].isEmpty());
    for (const QByteArray& line : {lines[0], lines[1]}) {
        // Splitting at the line feed leaves the carriage return on each line, hence one character
        // more than the line length.
        EXPECT_EQ(line.size(), kFilconadSummaryLineLength + 1);
        EXPECT_TRUE(line.endsWith('\r'));
    }
    EXPECT_EQ(lines[0].mid(36, 7), "0000003");
    EXPECT_EQ(lines[1].mid(36, 7), "0000001");
}

TEST_F(FilconadSummaryTest, DecliningWritesNothingAndAFolderThatCannotTakeTheFileIsReported)
{
    store(1, 2024, 0, 1, [](Rec_TestFatt2v& h, int n) { invoice(h, n); });
    DocumentSummary s;
    collect(s, 1, 1, 2024);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ExportSummaryToFilconad(s));
    EXPECT_FALSE(QFile::exists(GetFilconadSummaryFileName()));

    // Forgets the declined question, so that the count of two below covers only the second export:
    // its question and its error.
    dialogs().Clear();
    // A folder that was not created, so the file cannot be opened there.
    EdiExportFolder = path("Manca/");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(ExportSummaryToFilconad(s));
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Scrittura su " + GetFilconadSummaryFileName());
}

TEST_F(FilconadSummaryTest, AFailedWriteIsReportedAndTheDaysEarlierFileStays)
{
    // Each line takes 249 characters and CR LF, so 40 of them need 10040 bytes, well over the
    // limit of 4000 set below.
    store(1, 2024, 0, 40, [](Rec_TestFatt2v& h, int n) { invoice(h, n); });
    DocumentSummary s;
    collect(s, 1, 1, 2024);
    const QString relative = GetFilconadSummaryFileName().mid(base().size());
    writeFile(relative, "earlier\r\n");
    dialogs().QueueAnswer(kAnswerYes);
    // A disk that takes no more than a few thousand bytes of any file: the 40 lines need ten.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the export can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // afterwards.
    tiny.rlim_cur = 4000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is kept and checked later, once the limit is lifted, so that the test's own
    // output is not written under it.
    const bool written = ExportSummaryToFilconad(s);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(dialogs().last().request.text.startsWith("Errore: Scrittura su ")) << dialogs().last().request.text.toStdString();
    EXPECT_FALSE(dialogs().texts().contains("Fine scrittura su file"));
    // The earlier text must be untouched, neither emptied nor partly overwritten by the failed
    // write.
    EXPECT_EQ(readFile(relative), "earlier\r\n");
}

// An invoice number wider than the line's 7 digits would be read as another invoice: the file is
// given up, naming each such invoice, and the day's earlier file stays.
TEST_F(FilconadSummaryTest, AnInvoiceNumberOfMoreThanSevenDigitsGivesUpTheFileNamingIt)
{
    // The two sides of the limit: the largest number of 7 digits and the smallest of 8.
    EXPECT_TRUE(FitsFilconadInvoiceNumber(9999999));
    EXPECT_FALSE(FitsFilconadInvoiceNumber(10000000));
    // Invoice 1 keeps a number that fits, while 2 and 3 get 12345678 and 12345679. The good one
    // must not be written alone: the file is given up as a whole, and the message names both of
    // the others with their dates.
    store(1, 2024, 0, 3, [](Rec_TestFatt2v& h, int n) {
        invoice(h, n);
        if (n >= 2)
            h.NUM_FATT = 12345676 + n;
    });
    DocumentSummary s;
    collect(s, 1, 1, 2024);
    const QString relative = GetFilconadSummaryFileName().mid(base().size());
    writeFile(relative, "earlier\r\n");
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(ExportSummaryToFilconad(s));
    EXPECT_EQ(dialogs().last().request.text, "Errore: File Filconad non scritto: il numero ha più di 7 cifre nelle "
                                             "fatture 12345678 del 10/01/2024, 12345679 del 10/01/2024");
    EXPECT_FALSE(dialogs().texts().contains("Fine scrittura su file"));
    EXPECT_EQ(readFile(relative), "earlier\r\n");
    // Nothing but the earlier file may be in the folder, so a partial or temporary file left
    // behind would fail here.
    EXPECT_EQ(QDir(EdiExportFolder).entryList(QDir::Files), QStringList({relative.section(u'/', -1)}));
}

}  // namespace
}  // namespace zel
