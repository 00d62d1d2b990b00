/*
 * Tests the routines beneath the due-date windows: expanding a payment-terms code into dates,
 * reading and writing the books and their list, posting a document's instalments and removing
 * them. Most of them work on program-wide state, where CurrentDueDateBookNumber names the file and
 * DueDateList holds its rows. A test therefore sets the number before it loads or saves, and loads
 * again to see what a posting wrote to disk. Expected files are spelled out line by line, so a
 * change in the stored layout shows up here at once.
 */
#include "accounting/accounting_services.h"
#include "accounting/due_date_books.h"
#include "accounting/due_date_posting.h"
#include "accounting/payment_terms.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/accounting_hooks.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/posting_file_guard.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/message_dialogs.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "testsupport/crash_states.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

namespace zel {
namespace {

// The permission to write outside a posting is a member and not a local of SetUp, so it lasts for
// the whole test body.
class DueDatesTest : public test::ProgramFolderTest {
protected:
    // The routines themselves are tested here, outside any posting.
    const PostingFileWritesOutsideTransaction routinesUnderTest{"the due-date books' own routines under test"};

    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // The year matters to the loading tests: a yearly due date of 10/5/2020 is brought to
        // 10/5/2024.
        TodayDay = 12;
        TodayMonth = 6;
        TodayYear = 2024;
        DescriptionCaseConversion = 1;
        // With its rule on, December moves due dates from the 23rd on to 10 January. August moves
        // those from the 10th to the 31st to day 10 of the month that lies AugustRuleTargetMonth
        // months ahead, so 1 means September.
        DecemberRuleFromDay = 23;
        DecemberRuleTargetDay = 10;
        AugustRuleFromDay = 10;
        AugustRuleToDay = 31;
        AugustRuleTargetDay = 10;
        AugustRuleTargetMonth = 1;
    }

    // Returns just the text of the dates; the number of instalments and their amount are checked
    // in a test of their own.
    static QString dates(int day, int month, int year, int code, double total = 0, bool showLast = false)
    {
        int count = 0;
        QString amount, text;
        ComputeInstalmentDates(day, month, year, code, total, count, amount, showLast, text);
        return text;
    }

    QByteArray book(const QString& digits) const { return readFile("Dati/Archivi/GSCA" + digits + ".DAT"); }
    void writeBook(const QString& digits, const QByteArray& bytes) const
    {
        writeFile("Dati/Archivi/GSCA" + digits + ".DAT", bytes);
    }
    // The number comes first because LoadDueDateBook takes no argument and reads the file of the
    // current book.
    static void load(const QString& digits)
    {
        CurrentDueDateBookNumber = digits;
        LoadDueDateBook();
    }
};

// Every line gets its own CR LF, the last one included, as the books are stored.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

TEST_F(DueDatesTest, CodesExpandIntoTheWorkedInstalmentDates)
{
    struct Case {
        int day, month, year, code;
        const char* dates;
    };
    // A code reads by its digits. 2102 from 31/01: 02 is two instalments, 1 in the hundreds the
    // end of the month, 2 in the thousands a step of two months, giving 31/03 and 31/05. With 3 in
    // the thousands the step is two and a half months. A minus sign makes the starting date the
    // first instalment. In 500002 the 5 adds five days at each step, counted from the date before:
    // 10/01, 15/02, 20/03.
    const Case cases[] = {
        {15, 1, 2024, 0, "15/01/2024"},
        {15, 1, 2024, 3, "15/02/2024 15/03/2024 15/04/2024"},
        {15, 1, 2024, -3, "15/01/2024 15/02/2024 15/03/2024"},
        {15, 1, 2024, 100, "31/01/2024"},
        {3, 1, 2024, 200, "15/01/2024"},
        {15, 1, 2024, 101, "29/02/2024"},
        {15, 1, 2024, 1000101, "10/03/2024"},
        {15, 1, 2024, 10101, "31/03/2024"},
        {31, 1, 2024, 2102, "31/03/2024 31/05/2024"},
        {20, 1, 2024, 1202, "15/03/2024 15/04/2024"},
        {10, 1, 2024, 500002, "15/02/2024 20/03/2024"},
        {30, 11, 2024, 3103, "28/02/2025 30/04/2025 31/07/2025"},
        // The odd half-month is measured on January, the month reached after the carry.
        {20, 12, 2024, 1001, "04/02/2025"},
        // No period at all with N = 0, whatever the skipped periods.
        {15, 1, 2024, 10100, "31/01/2024"},
        // Past 2030 the century stays.
        {15, 11, 2030, 3, "15/12/2030 15/01/2031 15/02/2031"},
        {15, 1, 2031, 3, "15/02/2031 15/03/2031 15/04/2031"},
        // 400 is valid and gives nothing; an invalid code neither.
        {15, 1, 2024, 400, ""},
        {15, 1, 2024, 300, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dates(c.day, c.month, c.year, c.code), c.dates) << c.code << " from " << c.day << "/" << c.month;
}

TEST_F(DueDatesTest, AmountsGiveTheRemainderToTheLastInstalment)
{
    int count = 0;
    QString amount, text;
    // 1000 in three parts gives 333,33, and the last takes what is left, 1000 - 2 x 333,33 =
    // 333,34. It is written in brackets before its own date, and only when the flag after the
    // amount is true.
    ComputeInstalmentDates(15, 1, 2024, 3, 1000, count, amount, true, text);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(amount, "333,33");
    EXPECT_EQ(text, "15/02/2024 15/03/2024 (333,34) 15/04/2024");
    ComputeInstalmentDates(15, 1, 2024, 3, 1000, count, amount, false, text);
    EXPECT_EQ(text, "15/02/2024 15/03/2024 15/04/2024");
    // An even split shows no last amount.
    ComputeInstalmentDates(15, 1, 2024, 2, 1000, count, amount, true, text);
    EXPECT_EQ(amount, "500,00");
    EXPECT_EQ(text, "15/02/2024 15/03/2024");

    QString description;
    DescribePaymentTermsCode(15, 1, 2024, 3, 240, 1000, description);
    EXPECT_EQ(description, "Euro 333,33 - 15/02/2024 15/03/2024 (333,34) 15/04/2024");
    // With a total of 0 there is nothing to split, so the amounts disappear and the dates remain.
    DescribePaymentTermsCode(15, 1, 2024, 3, 240, 0, description);
    EXPECT_EQ(description, "15/02/2024 15/03/2024 15/04/2024");
    // An overlong text is cut to the length, ending in " ...".
    DescribePaymentTermsCode(15, 1, 2024, 3, 10, 0, description);
    // Six characters of text and the four of " ..." make 10: the mark counts within the length
    // asked for.
    EXPECT_EQ(description, "15/02/ ...");
    // The description still holds the text of the call before, so an invalid code must empty it
    // and not leave it as it was.
    DescribePaymentTermsCode(15, 1, 2024, 300, 240, 0, description);
    EXPECT_TRUE(description.isEmpty());

    // The hook of the payment-terms builder takes the code as text.
    InstallAccountingServices();
    AccountingServices().DescribePaymentTermsCode(15, 1, 2024, description, 0, 240, "3");
    EXPECT_EQ(description, "15/02/2024 15/03/2024 15/04/2024");
    // A code that is not a number gives no text, and here too the earlier description has to be
    // cleared.
    AccountingServices().DescribePaymentTermsCode(15, 1, 2024, description, 0, 240, "RB30");
    EXPECT_TRUE(description.isEmpty());
}

TEST_F(DueDatesTest, ValidityCountsAboveNotAtLeast)
{
    // The values sit on both sides of the limits: 299 and 300, 400 and 401, 10000 and 11000,
    // 1599200 and 1599201, the last also with a minus sign. The lowest int is there because its
    // absolute value does not fit an int, so simply turning the sign round would overflow.
    const std::pair<int, bool> cases[] = {
        {300, false},    {1000, false}, {11000, false}, {1599201, false}, {-1599201, false}, {299, true},
        {400, true},     {2000, true},  {10000, true},  {1599200, true},  {-3, true},         {401, false},
        {1000101, true}, {0, true},     {std::numeric_limits<int>::min(), false},
    };
    for (const auto& [code, valid] : cases)
        EXPECT_EQ(IsValidPaymentTermsCode(code), valid) << code;
}

TEST_F(DueDatesTest, ExcludedMonthsAndActualDays)
{
    DecemberDueDateRuleOn = true;
    AugustDueDateRuleOn = true;
    // Both ends of a period belong to it: 23 and 31 December move, 22 stays; 10 and 31 August
    // move, 9 August and 1 September stay. December also takes the due date into the next year.
    const std::tuple<int, int, const char*> cases[] = {
        {23, 12, "10/01/2025"}, {31, 12, "10/01/2025"}, {22, 12, "22/12/2024"}, {9, 8, "09/08/2024"},
        {10, 8, "10/09/2024"},  {31, 8, "10/09/2024"},  {1, 9, "01/09/2024"},
    };
    for (const auto& [day, month, expected] : cases)
        EXPECT_EQ(dates(day, month, 2024, 0), expected) << day << "/" << month;
    AugustRuleTargetMonth = 0;
    AugustRuleTargetDay = 5;
    // With 0 months ahead the target is in August itself, so a due date of the 20th goes back to
    // the 5th.
    EXPECT_EQ(dates(20, 8, 2024, 0), "05/08/2024");

    DecemberDueDateRuleOn = false;
    AugustDueDateRuleOn = false;
    DueDateHalfMonthIsFifteenDays = true;
    // Two half-months now count as 30 days and not as a calendar month: 15/01 + 30 is 14/02, and
    // 30 more is 15/03, as February 2024 has 29 days.
    EXPECT_EQ(dates(15, 1, 2024, 2), "14/02/2024 15/03/2024");
    // One and a half months are 45 days: 11 to the end of December, 31 of January and 3 of
    // February. With calendar months the same code gave 04/02/2025.
    EXPECT_EQ(dates(20, 12, 2024, 1001), "03/02/2025");
}

TEST_F(DueDatesTest, OlderBooksAreReadAndSavedInTheCurrentLayout)
{
    // The 333 layout has seven lines for each due date, without payment date and note. The two are
    // stored in the wrong order on purpose, so that the sorting shows.
    writeBook("0002", Lines({"333", "5", "3", "2024", "150", "Affitto", "MENS", "P", "1", "3", "2024", "-20.5",
                             "Bolletta", "", " "}));
    load("0002");
    ASSERT_EQ(DueDateList.size(), 2u);
    EXPECT_EQ(DueDateList[0].Annotz, "Bolletta");
    EXPECT_EQ(DueDateList[0].IMPORTO, -20.5);
    EXPECT_EQ(DueDateList[1].Pagato, 'P');
    EXPECT_EQ(DueDateList[1].DataPag, 0);
    // Rd is the key of the due date itself, worked out while loading because the file does not
    // hold it.
    EXPECT_EQ(DueDateList[1].Rd, MakeDateKey31(5, 3, 2024));
    ASSERT_TRUE(SaveDueDateBook());
    // Saving writes nine lines for each due date, in date order. The amount is in exponent form,
    // with a space where a negative one has its minus sign.
    EXPECT_EQ(book("0002"), Lines({"311", "1", "3", "2024", "-2.05000000000000E+0001", "Bolletta", "", " ", "0", "",
                                   "5", "3", "2024", " 1.50000000000000E+0002", "Affitto", "MENS", "P", "0", ""}));

    // The oldest layout: five characters of type, then from the marker on the ten-line variant.
    writeBook("0003", Lines({"1", "2", "2024", "10", "Primo", "E.12 e il resto", "P",                         //
                             "2", "2", "2024", "20", "Secondo", "#<+>#", "SALDO", " ", "riga due", "riga tre",  //
                             "3", "2", "2024", "30", "Terzo", "#<+>#", "ACC.", "P", "a", "b"}));
    // There is no heading line here. The first due date has seven lines, and its type is cut to
    // five characters and trimmed: "E.12 e il resto" gives "E.12". From the first marker on there
    // are ten lines, with the marker before the type and two more lines of description after the
    // paid flag, joined with spaces.
    load("0003");
    ASSERT_EQ(DueDateList.size(), 3u);
    EXPECT_EQ(DueDateList[0].TIPOSC, "E.12");
    EXPECT_EQ(DueDateList[0].Pagato, 'P');
    EXPECT_EQ(DueDateList[1].Annotz, "Secondo riga due riga tre");
    EXPECT_EQ(DueDateList[1].TIPOSC, "SALDO");
    EXPECT_EQ(DueDateList[1].Pagato, ' ');
    EXPECT_EQ(DueDateList[2].Annotz, "Terzo a b");
    EXPECT_EQ(DueDateList[2].IMPORTO, 30);
    ASSERT_TRUE(SaveDueDateBook());
    EXPECT_TRUE(book("0003").startsWith(Lines({"311", "1", "2", "2024", " 1.00000000000000E+0001", "Primo", "E.12",
                                               "P", "0", ""})));

    // Cut short and not numbers: what can be read, 0 for the rest.
    writeBook("0004", Lines({"311", "x", "2", "2024", "abc", "Rotto"}));
    load("0004");
    // A due date cut off after its description is kept, with an empty type, and its unreadable day
    // also leaves the date key at 0.
    ASSERT_EQ(DueDateList.size(), 1u);
    EXPECT_EQ(DueDateList[0].SG, 0);
    EXPECT_EQ(DueDateList[0].IMPORTO, 0);
    EXPECT_EQ(DueDateList[0].Rd, 0);
    EXPECT_TRUE(DueDateList[0].TIPOSC.isEmpty());

    // The place of a due date recorded and not written yet (a power cut kept a later one): zero
    // bytes, read as nothing.
    const QByteArray second = Lines({"2", "2", "2024", "20", "Dopo", "", " ", "0", ""});
    const QByteArray first = Lines({"311", "1", "2", "2024", "10", "Prima", "", " ", "0", ""});
    // The gap is exactly as long as one stored due date and has no line ends in it, so reading
    // must find its place again at the start of "Dopo".
    writeBook("0005", first + QByteArray(second.size(), '\0') + second);
    load("0005");
    ASSERT_EQ(DueDateList.size(), 2u);
    EXPECT_EQ(DueDateList[0].Annotz, "Prima");
    EXPECT_EQ(DueDateList[1].Annotz, "Dopo");
    EXPECT_EQ(DueDateList[1].IMPORTO, 20);

    load("0009");  // missing
    // A missing file is an empty book and not an error, hence no message either.
    EXPECT_TRUE(DueDateList.empty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DueDatesTest, LoadingSortsMovesYearlyDueDatesAndTakesTheCase)
{
    writeBook("0001", Lines({"311",                                                                  //
                             "10", "5", "2020", "1", "canone", "ANNUALE", "P", "0", "",                  //
                             "10", "5", "2020", "1", "altro canone", "Annuale", "P", "0", "",            //
                             "10", "5", "2024", "1", "zeta", "", " ", "0", "",                           //
                             "10", "5", "2024", "1", "beta", "", " ", "0", "",                           //
                             "10", "5", "2024", "1", "Beta", "", " ", "0", ""}));
    // 0 turns the descriptions into capitals while loading; the 1 set by SetUp leaves them as
    // stored.
    DescriptionCaseConversion = 0;
    load("0001");
    ASSERT_EQ(DueDateList.size(), 5u);
    // "Annuale" is not the yearly type: it stays in 2020 and paid.
    EXPECT_EQ(DueDateList[0].Annotz, "ALTRO CANONE");
    EXPECT_EQ(DueDateList[0].SA, 2020);
    EXPECT_EQ(DueDateList[0].Pagato, 'P');
    // Same date: by the description's key, equal keys in file order.
    QStringList order;
    for (const RecGSCA& r : DueDateList)
        order << r.Annotz + "/" + QString::number(r.SA) + r.Pagato;
    // "canone" had the exact type ANNUALE: it is now in 2024 and no longer paid. It stands between
    // BETA and ZETA, so the year is moved before the sorting; sorted by its old date it would come
    // near the top.
    EXPECT_EQ(order, QStringList({"ALTRO CANONE/2020P", "BETA/2024 ", "BETA/2024 ", "CANONE/2024 ", "ZETA/2024 "}));
}

TEST_F(DueDatesTest, SavingDropsBlankDescriptionsAndAnEmptyBookDeletesTheFile)
{
    CurrentDueDateBookNumber = "0005";
    RecGSCA blank;
    blank.SG = 1;
    blank.SM = 1;
    blank.SA = 2024;
    blank.Annotz = "  ";
    DueDateList = {blank};
    // The list has a row, though not one worth writing, so the file stays with its heading line
    // alone. Only a list without rows deletes it.
    ASSERT_TRUE(SaveDueDateBook());
    EXPECT_EQ(book("0005"), "311\r\n");
    DueDateList.clear();
    ASSERT_TRUE(SaveDueDateBook());
    EXPECT_FALSE(fileExists("Dati/Archivi/GSCA0005.DAT"));

    // A book that cannot be written says so.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/GSCA0006.DAT/x")));
    CurrentDueDateBookNumber = "0006";
    // With a real description there is a row to write, so the failure comes from the folder that
    // stands in place of the file.
    blank.Annotz = "Note";
    DueDateList = {blank};
    EXPECT_FALSE(SaveDueDateBook());
}

TEST_F(DueDatesTest, BookListsOfEveryLayout)
{
    // Writes the bytes as the list of books, loads them and gives one text per book with its six
    // fields, so the three layouts can be compared in the same form.
    const auto codes = [this](const QByteArray& bytes) {
        writeFile("Dati/Archivi/GSCACODS.DAT", bytes);
        LoadDueDateBookCodes();
        QStringList list;
        for (const CodS& b : DueDateBookList)
            list << QString("%1 %2 %3 %4 %5 %6").arg(b.Codice).arg(b.Descr).arg(b.AvvisoOk).arg(b.ggPrima).arg(b.ggDopo).arg(b.Utente);
        return list;
    };
    // 312 has six lines for each book, with the reminder flag as 1 or empty.
    EXPECT_EQ(codes(Lines({"312", "1", "Clienti", "1", "10", "5", "2", "7", "Fornitori", "", "0", "0", "0"})),
              QStringList({"1 Clienti 1 10 5 2", "7 Fornitori 0 0 0 0"}));
    // 333 has five lines: Utente is missing and becomes 0, and a reminder stored as 3 is read as
    // 1.
    EXPECT_EQ(codes(Lines({"333", "1", "Clienti", "3", "10", "5", "2", "Banca", "0", "1", "1"})),
              QStringList({"1 Clienti 1 10 5 0", "2 Banca 0 1 1 0"}));
    // Without a heading line there are only number and name. Book 5, with its blank name, is
    // loaded all the same and left out when the list is saved.
    EXPECT_EQ(codes(Lines({"1", "Clienti", "4", "Varie", "5", " "})),
              QStringList({"1 Clienti 0 0 0 0", "4 Varie 0 0 0 0", "5   0 0 0 0"}));
    EXPECT_EQ(GetDueDateBookName(4), "Varie");
    EXPECT_TRUE(GetDueDateBookName(3).isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());
    // Saved in the 312 layout without the book of blank description.
    ASSERT_TRUE(SaveDueDateBookCodes());
    EXPECT_EQ(readFile("Dati/Archivi/GSCACODS.DAT"),
              Lines({"312", "1", "Clienti", "", "0", "0", "0", "4", "Varie", "", "0", "0", "0"}));

    // Bad numbers count as 0 and are reported once.
    EXPECT_EQ(codes(Lines({"312", "1", "Clienti", "x", "y", "5", "2"})), QStringList({"1 Clienti 0 0 5 2"}));
    // x and y are both unreadable, but there is one message for the whole file, and the 5 and 2
    // after them keep their places.
    EXPECT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts().at(0).contains("Dati numerici errati"));
}

TEST_F(DueDatesTest, RewritingAllBooksMakesTheYearlyMovesPermanent)
{
    writeFile("Dati/Archivi/GSCACODS.DAT", Lines({"1", "Clienti", "12", "Canoni"}));
    writeBook("0012", Lines({"333", "10", "5", "2020", "100", "canone", "ANNUALE", "P"}));
    RewriteAllDueDateBooks();
    // The year is now 2024 and the paid mark is gone. The file also passes from the 333 layout to
    // 311.
    EXPECT_EQ(book("0012"), Lines({"311", "10", "5", "2024", " 1.00000000000000E+0002", "canone", "ANNUALE", " ",
                                   "0", ""}));
    // Book 1 is in the list but has no file, and rewriting must not create one.
    EXPECT_FALSE(fileExists("Dati/Archivi/GSCA0001.DAT"));
    // The last book handled stays the current one, so code that goes on working with another book
    // has to choose it again.
    EXPECT_EQ(CurrentDueDateBookNumber, "0012");
    EXPECT_EQ(CurrentDueDateBookName, "Canoni");
}

TEST_F(DueDatesTest, DocumentInstalmentsArePostedAndReadBack)
{
    // The second date cannot be read: 1/3 and 3/3 are posted.
    ASSERT_TRUE(PostDocumentDueDates("3|15/02/2024|333,33|xx|333,33|15/04/2024|333,34|", "  Rossi Mario ", "125", "",
                                     " nota ", 1, 15, 1, 2024, true, false, 7, 0));
    // The remaining instalments keep their numbers, 1/3 and 3/3, and are not counted again. These
    // are a customer's due dates, so they go into book 1 although 7 was passed as the book. Name
    // and note are trimmed, and the type is "E." with the document number.
    EXPECT_EQ(book("0001"), Lines({"311",                                                                         //
                                   "15", "2", "2024", " 3.33330000000000E+0002", "1/3 F 125 del 15/01/2024 Rossi Mario",
                                   "E.125", " ", "0", "nota",                                                     //
                                   "15", "4", "2024", " 3.33340000000000E+0002", "3/3 F 125 del 15/01/2024 Rossi Mario",
                                   "E.125", " ", "0", "nota"}));
    load("0001");
    ASSERT_EQ(DueDateList.size(), 2u);
    EXPECT_EQ(DueDateList[1].IMPORTO, 333.34);
    EXPECT_EQ(DueDateList[1].TIPOSC, "E.125");

    // A supplier's credit note into its book, the name first, paid, with a payment date.
    DueDateNameFirst = true;
    // The sign of -1 turns the 50 into -50. For a supplier the book passed is used, here 3, and
    // the type starts with "R.".
    ASSERT_TRUE(PostDocumentDueDates("1|30/06/2024|50|", "Verdi", "8", " (NC)", "", -1, 1, 6, 2024, false, true, 3,
                                     MakeDateKey35(30, 6, 2024)));
    EXPECT_EQ(book("0003"), Lines({"311", "30", "6", "2024", "-5.00000000000000E+0001", "Verdi - 1/1 F 8 del 01/06/2024 (NC)",
                                   "R.8", "P", QByteArray::number(MakeDateKey35(30, 6, 2024)).constData(), ""}));

    // RiBa data in the customers' book: ACC. and SALDO; appended after what is there.
    RiBaDataInCustomerDueDates = true;
    ASSERT_TRUE(PostDocumentDueDates("2|15/07/2024|1|15/08/2024|1|", "Bianchi", "9", "", "", 1, 1, 6, 2024, true,
                                     false, 1, 0));
    load("0001");
    QStringList types;
    for (const RecGSCA& r : DueDateList)
        types << r.TIPOSC;
    // The last instalment is SALDO and the one before it ACC. in place of the document number,
    // while the due dates posted earlier keep their type.
    EXPECT_EQ(types, QStringList({"E.125", "E.125", "ACC.", "SALDO"}));

    // Nothing to post is done; a book out of range is clamped.
    EXPECT_TRUE(PostDocumentDueDates("0|", "X", "1", "", "", 1, 1, 1, 2024, false, false, 5, 0));
    // No instalments means no file: a book is not created just to stay empty.
    EXPECT_FALSE(fileExists("Dati/Archivi/GSCA0005.DAT"));
    EXPECT_TRUE(AppendDueDate(12000, 1, 2, 2024, " Canone ", "ANNUALE", 10, false, 0));
    // 12000 is above the highest number, so the due date lands in book 9999.
    EXPECT_EQ(book("9999"), Lines({"311", "1", "2", "2024", " 1.00000000000000E+0001", "Canone", "ANNUALE", " ", "0", ""}));
    EXPECT_TRUE(AppendDocumentInstalment("Neri", "4", "", "", 25, 1, 3, 2024, 31, 3, 24, false, false, 9999, 2, 2, 0));
    load("9999");
    ASSERT_EQ(DueDateList.size(), 2u);
    // The name still comes first because DueDateNameFirst was switched on earlier in this test.
    EXPECT_EQ(DueDateList[1].Annotz, "Neri - 2/2 F 4 del 01/03/2024");
    // The year was passed as 24 and is completed to 2024.
    EXPECT_EQ(DueDateList[1].SA, 2024);
}

TEST_F(DueDatesTest, ABookThatCannotBeWrittenOrIsHeldGetsNothing)
{
    // A folder in place of the book.
    ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi/GSCA0002.DAT/x")));
    EXPECT_FALSE(PostDocumentDueDates("1|15/02/2024|10|", "Rossi", "1", "", "", 1, 15, 1, 2024, false, false, 2, 0));
    EXPECT_FALSE(AppendDueDate(2, 1, 1, 2024, "x", "", 1, false, 0));

    MultiUserMode = true;
    StationCount = 5;
    writeFile("Dati/Archivi/InfoMuCf.dat", {});
    // Station 3 takes the lock first; then the program takes on the identity of station 1 and
    // finds the book held by somebody else.
    StationNumber = 3;
    StationName = "CASSA";
    ASSERT_TRUE(TakeNamedLock(path("Dati/Archivi/GSCA0001.DAT")));
    StationNumber = 1;
    StationName = "SERVER";
    // The question about the held book comes up inside the posting, so its answer is queued
    // beforehand. After "No" the posting gives up and must not leave a file behind.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(PostDocumentDueDates("1|15/02/2024|10|", "Rossi", "1", "", "", 1, 15, 1, 2024, true, false, 1, 0));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Scadenze"));
    EXPECT_FALSE(fileExists("Dati/Archivi/GSCA0001.DAT"));
    // The removal waits for the same lock.
    writeBook("0001", Lines({"311", "15", "2", "2024", "10", "1/1 F 1 del 15/01/2024 Rossi", "E.1", " ", "0", ""}));
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(RemoveDocumentDueDates("Rossi", "1", 15, 1, 2024, 1));
    EXPECT_TRUE(book("0001").contains("Rossi"));
}

TEST_F(DueDatesTest, DocumentDueDatesAreRemovedPaidOrNotIgnoringCase)
{
    // The first two belong to the document, one paid and one written in another case. The others
    // differ in one thing each: the name, and a number that merely starts with 125.
    writeBook("0001", Lines({"311",                                                                                 //
                             "15", "2", "2024", "10", "1/2 F 125 del 15/01/2024 Rossi Mario", "E.125", "P", "0", "",  //
                             "15", "3", "2024", "10", "2/2 f 125 DEL 15/01/2024 ROSSI MARIO", "E.125", " ", "0", "",  //
                             "15", "3", "2024", "10", "1/1 F 125 del 15/01/2024 Verdi", "E.125", " ", "0", "",        //
                             "15", "3", "2024", "10", "1/1 F 1250 del 15/01/2024 Rossi Mario", "E.1250", " ", "0", ""}));
    // A blank name removes nothing, otherwise the document number alone would decide.
    EXPECT_FALSE(RemoveDocumentDueDates("  ", "125", 15, 1, 2024, 1));
    EXPECT_TRUE(RemoveDocumentDueDates("rossi mario", "125", 15, 1, 2024, 1));
    // The removal leaves the list in memory empty, so a book has to be loaded again before its
    // rows are used.
    EXPECT_TRUE(DueDateList.empty());
    load("0001");
    QStringList left;
    for (const RecGSCA& r : DueDateList)
        left << r.Annotz;
    EXPECT_EQ(left, QStringList({"1/1 F 1250 del 15/01/2024 Rossi Mario", "1/1 F 125 del 15/01/2024 Verdi"}));
    // False also when nothing matches, as both due dates of the document are already gone.
    EXPECT_FALSE(RemoveDocumentDueDates("Rossi Mario", "125", 15, 1, 2024, 1));
}

// A posting's undo that takes the last due dates out of a book removes the book within the posting,
// whose flush takes the removal along: the book is gone in the state everything reached the disk.
TEST_F(DueDatesTest, ABookEmptiedByAPostingGoesWithThePosting)
{
    writeBook("0001", Lines({"311", "15", "2", "2024", "10", "1/1 F 7 del 15/01/2024 Rossi", "E.7", " ", "0", ""}));
    const QString record = path("Dati/Archivi/Undo.rec");
    // The folder is read before the log starts, because the states after a power cut are built
    // from these files and the operations logged after them.
    const test::FolderFiles before = test::ReadFolderFiles(path("Dati/Archivi"));
    test::FileOperationLog log;
    {
        PostingTransaction transaction;
        ASSERT_TRUE(transaction.WriteRecord(record, "undo"));
        // The transaction is handed over so that deleting the emptied book belongs to the posting
        // and is not done on its own.
        EXPECT_TRUE(RemoveDocumentDueDates("Rossi", "7", 15, 1, 2024, 1, &transaction));
        // The record goes only after the flush: until the changes are on disk it has to be there.
        transaction.RemoveAfterFlush(record);
        ASSERT_TRUE(transaction.Finish());
    }
    // Stopped here, so that nothing done by the checks below enters the log.
    log.Stop();
    EXPECT_FALSE(fileExists("Dati/Archivi/GSCA0001.DAT"));
    // The same seed builds the states and picks those to check, and it is printed with them so
    // that a run can be repeated.
    const quint64 seed = test::CrashSeed();
    const test::CrashStates crash = test::BuildCrashStates(path("Dati/Archivi"), before, log.operations(), seed);
    const std::vector<std::size_t> checked = test::CrashStatesToCheck(crash, seed, 40);
    test::PrintCrashStates("a book emptied by a posting", crash, checked, seed);
    EXPECT_FALSE(crash.states.back().contains("GSCA0001.DAT"));
}

}  // namespace
}  // namespace zel
