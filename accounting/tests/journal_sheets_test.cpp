/*
 * Exercises the routines that read, write, sort and total journal sheets, using files in the
 * fixture's folder. Rows travel through the global JournalSheetRows: a test fills it and saves, or
 * writes bytes and loads them, then compares the file or the rows. Monthly totals go the same way
 * through two global arrays indexed by month. Since loads and saves share these globals, the order
 * of calls inside a test matters: a row or total left by one step is seen by the next.
 */
#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/system_parameters.h"
#include "core/posting_file_guard.h"
#include "core/program_folders.h"
#include "core/shared_names.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace zel {
namespace {

// The expected file names depend on the account and month set here: M0300001.24 is month 03,
// account 00001, year 24.
class JournalSheetsTest : public test::JournalFolderTest {
protected:
    // The routines themselves are tested here, outside any posting.
    const PostingFileWritesOutsideTransaction routinesUnderTest{"the sheets' own routines under test"};

    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        ActiveAccountNumber = "01";
        SetActiveAccountType(u'C');
        ActiveJournalMonth = 3;
        ActiveJournalYear = 2024;
    }

    // Leaves day, month and year unset, so a test that reads them is checking what a load or a
    // sort filled in.
    static RecJournalRow row(int key, double amount, const QString& annotation, const QString& code, int progressive)
    {
        RecJournalRow r;
        r.dateKey = key;
        r.amount = amount;
        r.annotation = annotation;
        r.code = code;
        r.progressive = progressive;
        return r;
    }

    QString sheet() const { return GetJournalSheetPath(3, 2024); }
};

// 15 and 7 March 2024, as the engine writes them.
const QByteArray kSheetFixture = "1012120\r\n"
                                 " 1.25000000000000E+0001\r\n"
                                 "Vendita al banco\r\n"
                                 "E0001|1000\r\n"
                                 "1012112\r\n"
                                 "-3.00000000000000E+0000\r\n"
                                 "Storno caff\xe8\r\n"
                                 "U0002|1001\r\n";

// The form is a sign column (blank for zero or more), one digit, fourteen decimals and a signed
// four-digit exponent: 1234567.89 becomes " 1.23456789000000E+0006".
TEST_F(JournalSheetsTest, AmountsInTheTwentyThreeCharacterForm)
{
    const std::pair<double, const char*> cases[] = {
        {12.5, " 1.25000000000000E+0001"},     {-3, "-3.00000000000000E+0000"},
        {0, " 0.00000000000000E+0000"},        {1234567.89, " 1.23456789000000E+0006"},
        {1e-7, " 1.00000000000000E-0007"},     {-0.015, "-1.50000000000000E-0002"},
    };
    for (const auto& [value, text] : cases) {
        const QString written = FormatJournalAmount(value);
        EXPECT_EQ(written, text);
        EXPECT_EQ(written.size(), 23);
        // Exact comparison works because these values have at most fifteen significant digits, so
        // the written text parses back to the same double.
        EXPECT_EQ(ParseJournalAmount(written.toLatin1()), value) << text;
    }
    // Readers take any decimal number with "."; anything else is 0.
    const std::pair<const char*, double> read[] = {
        {"12.5", 12.5}, {"  -3 ", -3}, {"+4.25", 4.25}, {"1E3", 1000}, {"7", 7},      {"", 0},
        {"1,5", 0},     {"abc", 0},    {"nan", 0},      {"inf", 0},    {"1.5x", 0},  {"\t2.5\t", 2.5},
    };
    // The whole text must be a number: "1.5x" gives 0, not 1.5, and so do "nan" and "inf", which
    // common parsers accept.
    for (const auto& [text, value] : read)
        EXPECT_EQ(ParseJournalAmount(QByteArray(text)), value) << text;
}

TEST_F(JournalSheetsTest, SheetIsWrittenAsTheFixtureAndReadBack)
{
    // The save trims the blanks and the tab around the second annotation, so the file can equal
    // the fixture. The 15th stays before the 7th: saving and loading keep the order of the rows,
    // and sorting is a separate call.
    JournalSheetRows = {row(1012120, 12.5, "Vendita al banco", "E0001", 1000),
                        row(1012112, -3, "  Storno caffè\t ", "U0002", 1001)};
    ASSERT_TRUE(SaveJournalSheet(sheet()));
    EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), kSheetFixture);

    JournalSheetRows.clear();
    // Asserted, because the lines below index rows 0 and 1.
    ASSERT_EQ(LoadJournalSheet(sheet(), true), 2);
    const RecJournalRow& first = JournalSheetRows[0];
    EXPECT_EQ(first.dateKey, 1012120);
    EXPECT_EQ(first.day, 15);
    EXPECT_EQ(first.month, 3);
    EXPECT_EQ(first.year, 2024);
    EXPECT_EQ(first.amount, 12.5);
    EXPECT_EQ(first.annotation, "Vendita al banco");
    EXPECT_EQ(first.code, "E0001");
    EXPECT_EQ(first.progressive, 1000);
    EXPECT_EQ(JournalSheetRows[1].annotation, "Storno caffè");
    EXPECT_EQ(JournalSheetRows[1].amount, -3);

    // Loading without clearing appends; saving again gives the same bytes twice.
    EXPECT_EQ(LoadJournalSheet(sheet(), false), 2);
    EXPECT_EQ(JournalSheetRows.size(), 4u);
    ASSERT_TRUE(SaveJournalSheet(sheet()));
    // Repeated registrations are written as they stand; the save does not merge equal rows.
    EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), kSheetFixture + kSheetFixture);
}

TEST_F(JournalSheetsTest, OlderSheetsAndOddLines)
{
    // A bare day in March 2024, a lone LF, a code with no number, a "|" and blanks inside the code,
    // and blank lines after the last registration.
    writeFile("Dati/Archivi/M0300001.24", "7\r\n1.5\r\ncaff\xe8\r\nE0001|\n"
                                           "31\r\n2\r\nx\r\n  e1 |12|x\r\n"
                                           "1012120\r\n3\r\n\r\nE0001234|abc\r\n"
                                           "\r\n  \r\n\r\n");
    // In March 2024 a bare day d becomes 1012105 + d, so 7 gives 1012112 and 31 gives 1012136. The
    // code ends at the first "|", which leaves "12|x" as the number's text.
    ASSERT_EQ(LoadJournalSheet(sheet(), true), 3);
    EXPECT_EQ(JournalSheetRows[0].dateKey, 1012112);
    EXPECT_EQ(JournalSheetRows[0].progressive, 0);
    EXPECT_EQ(JournalSheetRows[0].code, "E0001");
    EXPECT_EQ(JournalSheetRows[1].dateKey, 1012136);
    EXPECT_EQ(JournalSheetRows[1].code, "e1");
    EXPECT_EQ(JournalSheetRows[1].progressive, 0);  // "12|x" is no number
    EXPECT_EQ(JournalSheetRows[2].code, "E0001");   // cut to five characters
    EXPECT_EQ(JournalSheetRows[2].progressive, 0);

    // The annotation goes through the text-case setting.
    DescriptionCaseConversion = 0;
    // The setting acts while the sheet is read, so the rows must be loaded again to show it.
    LoadJournalSheet(sheet(), true);
    EXPECT_EQ(JournalSheetRows[0].annotation, "CAFFÈ");

    // A file that cannot be opened is an empty sheet.
    EXPECT_EQ(LoadJournalSheet(path("Dati/Archivi/M0400001.24"), true), 0);
    // The three rows loaded before are gone too: the clearing happens even when the file cannot be
    // opened.
    EXPECT_TRUE(JournalSheetRows.empty());
}

TEST_F(JournalSheetsTest, DamagedSheetsLoadWhatCanBeRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int rows;
        int lastKey;
        double lastAmount;
    };
    const QByteArray overlong(100000, 'A');
    // The first case takes 32 bytes off the end: 12 of the code line, 14 of the annotation line
    // and 6 of the amount line. What stays, "-3.00000000000000E+", is no number, so the row keeps
    // its date and its amount reads 0.
    const Case cases[] = {
        {"cut inside the amount", kSheetFixture.left(kSheetFixture.size() - 32), 2, 1012112, 0},
        {"cut after the date", kSheetFixture + "1012121", 3, 1012121, 0},
        {"letters for numbers", "ieri\r\ndieci\r\nnota\r\nE0001|1\r\n", 1, 0, 0},
        {"overlong lines", overlong + "\r\n" + overlong + "\r\n" + overlong + "\r\n" + overlong + "\r\n", 1, 0, 0},
        {"nothing but blanks", "\r\n \r\n\t\r\n", 0, 0, 0},
        {"zero bytes", QByteArray(64, '\0'), 0, 0, 0},
    };
    for (const Case& c : cases) {
        writeFile("Dati/Archivi/M0300001.24", c.bytes);
        ASSERT_EQ(LoadJournalSheet(sheet(), true), c.rows) << c.name;
        // Calling back() on an empty vector is undefined, so cases without rows stop here.
        if (c.rows == 0)
            continue;
        EXPECT_EQ(JournalSheetRows.back().dateKey, c.lastKey) << c.name;
        EXPECT_EQ(JournalSheetRows.back().amount, c.lastAmount) << c.name;
        EXPECT_LE(JournalSheetRows.back().annotation.size(), 250) << c.name;
        EXPECT_LE(JournalSheetRows.back().code.size(), 5) << c.name;
    }
    // The row cut short after its date has neither code nor annotation: the next save drops it.
    writeFile("Dati/Archivi/M0300001.24", kSheetFixture + "1012121");
    LoadJournalSheet(sheet(), true);
    ASSERT_TRUE(SaveJournalSheet(sheet()));
    EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), kSheetFixture);
}

TEST_F(JournalSheetsTest, BlankRowsAreDroppedAndAnEmptiedSheetIsDeleted)
{
    // The middle row has an amount and a number, but blank annotation and code are enough to drop
    // it.
    JournalSheetRows = {row(1012120, 12.5, "Vendita al banco", "E0001", 1000), row(1012121, 9, " ", "", 1002),
                        row(1012112, -3, "Storno caffè", "U0002", 1001)};
    ASSERT_TRUE(SaveJournalSheet(sheet()));
    EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), kSheetFixture);

    // With its one row blank there is nothing to write, so the file is removed rather than left
    // empty.
    JournalSheetRows = {row(1012121, 9, "", " ", 1002)};
    ASSERT_TRUE(SaveJournalSheet(sheet()));
    EXPECT_FALSE(QFile::exists(path("Dati/Archivi/M0300001.24")));
    // Nothing to delete is no failure either.
    EXPECT_TRUE(SaveJournalSheet(sheet()));

    // A sheet that cannot be written says so, and the old one stays.
    writeFile("Dati/Archivi/M0300001.24", kSheetFixture);
    JournalSheetRows = {row(1012120, 1, "Nuova", "E0001", 5)};
    EXPECT_FALSE(SaveJournalSheet(path("Dati/Manca/M0300001.24")));
    EXPECT_EQ(readFile("Dati/Archivi/M0300001.24"), kSheetFixture);
}

TEST_F(JournalSheetsTest, RowsSortByDateThenNumberKeepingEqualRowsInOrder)
{
    JournalSheetRows = {row(1012120, 1, "a", "E0001", 7), row(1012112, 2, "b", "E0001", 9),
                        row(1012120, 3, "c", "E0001", 5), row(1012112, 4, "d", "E0001", 9),
                        row(1011000, 5, "e", "E0001", 99)};
    // Row e has the highest number, 99, but the oldest date, so it comes first. Rows b and d agree
    // in date and number and keep their order; c (5) then goes before a (7).
    SortJournalSheetRows();
    QString order;
    for (const RecJournalRow& r : JournalSheetRows)
        order += r.annotation;
    EXPECT_EQ(order, "ebdca");
    // The helper row() does not set these fields, so they were derived from the key 1012112 during
    // the sort.
    EXPECT_EQ(JournalSheetRows[1].day, 7);
    EXPECT_EQ(JournalSheetRows[1].month, 3);
}

TEST_F(JournalSheetsTest, MonthlyTotalsFile)
{
    // Missing: 24 zeros.
    MonthlyIncomeTotals[4] = 8;
    // The 8 left in April must go: a missing file resets the totals instead of leaving them as
    // they were.
    LoadMonthlyTotals("01", 2024);
    EXPECT_EQ(SumMonthlyIncome(12), 0);
    EXPECT_EQ(SumMonthlyExpense(12), 0);

    MonthlyIncomeTotals[1] = 100;
    MonthlyIncomeTotals[3] = 12.5;
    MonthlyExpenseTotals[2] = 40;
    MonthlyExpenseTotals[12] = 1e-7;
    ASSERT_TRUE(SaveMonthlyTotals("01", 2024));
    // Twelve income lines, January to December, come before twelve expense lines. The income half
    // is 3 + 9 lines; the expense half is 2 + 9 + 1, with 40 in February and 1e-7 in December.
    QByteArray fixture;
    for (const char* line : {" 1.00000000000000E+0002", " 0.00000000000000E+0000", " 1.25000000000000E+0001"})
        fixture += QByteArray(line) + "\r\n";
    for (int i = 0; i < 9; ++i)
        fixture += " 0.00000000000000E+0000\r\n";
    fixture += " 0.00000000000000E+0000\r\n 4.00000000000000E+0001\r\n";
    for (int i = 0; i < 9; ++i)
        fixture += " 0.00000000000000E+0000\r\n";
    fixture += " 1.00000000000000E-0007\r\n";
    EXPECT_EQ(readFile("Dati/Archivi/SLD00001.24"), fixture);

    MonthlyIncomeTotals.fill(0);
    LoadMonthlyTotals("01", 2024);
    // Sums run from January through the given month: 100 + 0 + 12.5 = 112.5 for March. A month of
    // 0 or less sums nothing.
    EXPECT_EQ(SumMonthlyIncome(1), 100);
    EXPECT_EQ(SumMonthlyIncome(2), 100);
    EXPECT_EQ(SumMonthlyIncome(3), 112.5);
    EXPECT_EQ(SumMonthlyIncome(0), 0);
    EXPECT_EQ(SumMonthlyIncome(-4), 0);
    EXPECT_EQ(SumMonthlyExpense(11), 40);
    EXPECT_EQ(SumMonthlyExpense(12), 40 + 1e-7);

    // A file cut short keeps what it has; the rest reads 0.
    writeFile("Dati/Archivi/SLD00001.24", " 5.0E+0000\r\nzero\r\n7");
    LoadMonthlyTotals("01", 2024);
    // The second line is no number and reads 0; the third counts although it has no line end.
    EXPECT_EQ(MonthlyIncomeTotals[1], 5);
    EXPECT_EQ(MonthlyIncomeTotals[2], 0);
    EXPECT_EQ(MonthlyIncomeTotals[3], 7);
    EXPECT_EQ(SumMonthlyExpense(12), 0);

    // A totals file that cannot be written.
    JournalFolder = path("Dati/Manca/");
    dialogs().Clear();
    EXPECT_FALSE(SaveMonthlyTotals("01", 2024));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains("Nel salvataggio saldi"));
}

TEST_F(JournalSheetsTest, BracketsAndContainedTexts)
{
    // Only the outer blanks are trimmed, so the two around the removed brackets both stay. A "["
    // with no "]" after it leaves the text unchanged.
    EXPECT_EQ(StripBracketedText(" Fatt. 12 [150,00] del mese "), "Fatt. 12  del mese");
    EXPECT_EQ(StripBracketedText("a ] b [c"), "a ] b [c");
    // Bracketed amounts take the decimal comma, unlike sheet files, where "1,5" reads as 0.
    EXPECT_EQ(ReadBracketedAmount("Fatt. 12 [ 1234,50 ]"), 1234.5);
    EXPECT_EQ(ReadBracketedAmount("Fatt. 12 [abc]"), 0);
    EXPECT_EQ(ReadBracketedAmount("Fatt. 12"), 0);

    EXPECT_TRUE(ContainsUpperText("Fattura 12/A (Imp)", " 12/a (imp) "));
    EXPECT_FALSE(ContainsUpperText("Fattura 12/A (Imp)", "(Tot)"));
    // An empty search text never matches.
    EXPECT_FALSE(ContainsUpperText("Fattura", ""));
    EXPECT_FALSE(ContainsUpperText("", "  "));
}

}  // namespace
}  // namespace zel
