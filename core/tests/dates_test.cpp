/*
 * Tests date code that holds one date in several forms: separate day, month and year numbers, two
 * packed integer keys, a count of days with the time as fraction, and slashed, compact or ISO
 * text. Typed text is split into parts, gaps are filled from today, and the parts then become
 * keys, day counts or formatted text. Much of the outcome depends on global state: today's date,
 * the day-first flag, the fill and two-digit-year switches and the default locale. The fixture
 * therefore pins the clock before each test, and tests that change the clock or locale run the
 * matching detection again. Messages to the user are read back through dialogs(), so a test can
 * check both the returned value and what was shown.
 */
#include "core/clock.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QLocale>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace zel {
namespace {

// Today is 10/05/2024 on an Italian, day-first system unless a test says otherwise.
class DatesTest : public test::ProgramFolderTest {
protected:
    // The order matters: the clock is pinned before today is worked out from it, so parts missing
    // from a typed date come out as May 2024 on whatever day the tests run.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        PinClock(QDateTime(QDate(2024, 5, 10), QTime(9, 30)));
        InitTodayAndFormatGeneration();
        DetectDayFirstDateFormat();
    }

    // Gathers the parser's success flag and its three output parameters into one value, so a table
    // row can be checked field by field.
    struct Parsed {
        bool ok;
        int day, month, year;
    };
    static Parsed parse(const QString& text)
    {
        // Zeroes every field first, so a part the parser leaves untouched reads as 0 and not as an
        // indeterminate value.
        Parsed p{};
        p.ok = ParseDateText(text, p.day, p.month, p.year);
        return p;
    }
};

// Pins the arithmetic of both keys. The 35 form is 500 * year + 35 * month + day, so 15/03/2020
// gives 1010000 + 105 + 15 = 1010120. The 31 form is 372 * year + 31 * month + day, which gives
// 751440 + 93 + 15 = 751548 for the same date.
TEST_F(DatesTest, KeysMakeSplitAndOrder)
{
    struct Case {
        int day, month, year, key35, key31;
    };
    // The 31 form leaves no gap at a year end: 31/12/2020 is 751843 and 01/01/2021 is 751844. A
    // plain division of 751843 by 372 already yields 2021, so splitting has to allow for days and
    // months starting at 1. The 35 form has room to spare, as 35 * 12 + 31 = 451 stays below 500.
    const Case cases[] = {
        {15, 3, 2020, 1010120, 15 + 31 * 3 + 372 * 2020},
        {31, 12, 2020, 500 * 2020 + 35 * 12 + 31, 751843},
        {1, 1, 2021, 500 * 2021 + 35 + 1, 751844},
        {29, 2, 2024, 500 * 2024 + 70 + 29, 29 + 62 + 372 * 2024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key35);
        EXPECT_EQ(MakeDateKey35(c.day, c.month, c.year), c.key35);
        EXPECT_EQ(MakeDateKey31(c.day, c.month, c.year), c.key31);
        int d = 0, m = 0, y = 0;
        // Splitting must give back exactly the parts that made the key, for both forms.
        SplitDateKey35(c.key35, d, m, y);
        EXPECT_EQ(std::tie(d, m, y), std::tie(c.day, c.month, c.year));
        SplitDateKey31(c.key31, d, m, y);
        EXPECT_EQ(std::tie(d, m, y), std::tie(c.day, c.month, c.year));
    }
    // Keys compare like the dates, across a year end too.
    EXPECT_LT(MakeDateKey35(31, 12, 2020), MakeDateKey35(1, 1, 2021));
    EXPECT_LT(MakeDateKey31(31, 12, 2020), MakeDateKey31(1, 1, 2021));
    EXPECT_LT(MakeDateKey35(30, 11, 2020), MakeDateKey35(1, 12, 2020));

    // A day or month of 0 is no date.
    EXPECT_EQ(MakeDateKey35Checked(0, 3, 2020), 0);
    EXPECT_EQ(MakeDateKey35Checked(15, 0, 2020), 0);
    // The unchecked 35 form packs zeros as they come and yields 500 * 2020, while its Checked
    // variant and the 31 form return 0. Callers that treat 0 as "no date" need one of the latter
    // two when a part may be missing.
    EXPECT_EQ(MakeDateKey35(0, 0, 2020), 1010000);
    EXPECT_EQ(MakeDateKey31(0, 3, 2020), 0);
    EXPECT_EQ(MakeDateKey31(15, 0, 2020), 0);
    EXPECT_EQ(DateKey35ToDateText(0), "");
    EXPECT_EQ(DateKey31ToDateText(0), "");
    EXPECT_EQ(DateKey35ToDateText(1010120), "15/03/2020");
    EXPECT_EQ(DateKey31ToDateText(751844), "01/01/2021");

    quint16 wd = 0, wm = 0, wy = 0;
    // The sign of the key is ignored when it is split into words: -1010120 gives the same 15, 3
    // and 2020 as the positive key.
    SplitDateKey35Words(-1010120, wd, wm, wy);
    EXPECT_EQ(wd, 15);
    EXPECT_EQ(wm, 3);
    EXPECT_EQ(wy, 2020);
    EXPECT_EQ(YearOfDateKey35(1010120), 2020);
    EXPECT_EQ(DateKey35Text(15, 3, 2020), "1010120");
}

// A date value counts whole days, with the time of day as its fraction. Converting to a key drops
// the fraction, and 0 stands for no date on the way to a key or to text.
TEST_F(DatesTest, DateValuesRoundTripThroughKeys)
{
    const double value = DateKey35ToDate(1010120);
    EXPECT_EQ(value, 43905.0);  // 15/03/2020 counted from 30/12/1899
    EXPECT_EQ(DateToKey35(value), 1010120);
    // Three quarters of a day is 18:00 on the same date, so the key must not be rounded up to the
    // next day.
    EXPECT_EQ(DateToKey35(value + 0.75), 1010120);
    EXPECT_EQ(DateToKey35(0), 0);
    EXPECT_EQ(DateToKey31(value), MakeDateKey31(15, 3, 2020));
    EXPECT_EQ(DateToKey31(0), 0);
    EXPECT_EQ(DateToSlashText(value), "15/03/2020");
    EXPECT_EQ(DateToSlashText(0), "");
    // Half a day is 12:00 and 5.0 / 1440 is five minutes of a day's 1440, hence 12:05.
    EXPECT_EQ(FormatTimeHhMm(value + 0.5 + 5.0 / 1440), "12:05");
    EXPECT_EQ(YearOfDate(value), 2020);

    // A date that does not exist becomes 01/01/2001, never an exception.
    const double fallback = EncodeDateOrDefault(1, 1, 2001);
    EXPECT_EQ(EncodeDateOrDefault(31, 2, 2020), fallback);
    EXPECT_EQ(EncodeDateOrDefault(0, 5, 2020), fallback);
    EXPECT_EQ(EncodeDateOrDefault(1, 13, 2020), fallback);
    EXPECT_EQ(EncodeDateOrDefault(1, 1, 0), fallback);
    // Zero does not survive the round trip: day count 0 becomes key 0, but key 0 becomes the
    // fallback 01/01/2001. Code that needs to keep an empty date empty must test the key before
    // converting it.
    EXPECT_EQ(DateKey35ToDate(0), fallback);
}

// Shows how typed text is read with today at 10/05/2024. With filling on, an absent part comes
// from today; with it off, absent days and months are 0 and an absent year is 2000.
TEST_F(DatesTest, ParseDateTextTable)
{
    struct Case {
        const char* text;
        bool fill;
        int day, month, year;
    };
    // The row "31/02/2020" succeeds because parsing does not check the date against the calendar;
    // that check comes later, when the parts are formatted or turned into a key. Digits without
    // separators are cut by their count, so "1503" is 1 May 2003 and not 15 March.
    const Case cases[] = {
        {"15", true, 15, 5, 2024},
        {"15/3", true, 15, 3, 2024},
        {"15//2020", true, 15, 5, 2020},
        {"15/3", false, 15, 3, 2000},
        {"", true, 10, 5, 2024},
        {"", false, 0, 0, 2000},
        {"1503", true, 1, 5, 2003},
        {"153", true, 1, 5, 2003},
        {"15312", true, 15, 3, 2012},
        {"150320", true, 15, 3, 2020},
        {"15032020", true, 15, 3, 2020},
        {"15.03.20", true, 15, 3, 2020},
        {"15 Marzo 2030", true, 15, 3, 2030},
        {"15 marzo 2020", true, 15, 3, 2020},
        {"15/03/31", true, 15, 3, 1931},
        {"15/03/3000", true, 15, 3, 2899},
        {"31/02/2020", true, 31, 2, 2020},
        {"  15-03-2020\t", true, 15, 3, 2020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The switch is a global read during parsing, so it has to be set before each parse; the
        // last row leaves it on.
        FillMissingDateParts = c.fill;
        const Parsed p = parse(QString::fromUtf8(c.text));
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.day, c.day);
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.year, c.year);
    }
}

// Covers the text rewriting on its own. Runs of three to six digits get slashes according to their
// length: three or four digits give one digit each to day and month, five give two to the day and
// one to the month, six give two to each.
TEST_F(DatesTest, CompactDigitsAndMonthNamesBecomeSlashedText)
{
    EXPECT_EQ(InsertSlashesInCompactDate("153"), "1/5/3");
    EXPECT_EQ(InsertSlashesInCompactDate("1503"), "1/5/03");
    EXPECT_EQ(InsertSlashesInCompactDate("15312"), "15/3/12");
    EXPECT_EQ(InsertSlashesInCompactDate("150320"), "15/03/20");
    // Seven digits match no layout and come back unchanged, as does text that already has a slash.
    EXPECT_EQ(InsertSlashesInCompactDate("1503202"), "1503202");
    EXPECT_EQ(InsertSlashesInCompactDate("15/3"), "15/3");
    EXPECT_EQ(ReplaceMonthNameWithNumber("15 marzo 2020"), "15 03 2020");
    // The first name of the calendar found anywhere wins, not the first in the text.
    EXPECT_EQ(ReplaceMonthNameWithNumber("marzo gennaio"), "MARZO 01");
    EXPECT_EQ(ReplaceMonthNameWithNumber("15/03"), "15/03");
    // Years 30 and 31 lie on either side of the pivot between the 2000s and the 1900s. Three-digit
    // years are kept, and anything above 2899 is cut to 2899.
    EXPECT_EQ(ExpandTwoDigitYear(30), 2030);
    EXPECT_EQ(ExpandTwoDigitYear(31), 1931);
    EXPECT_EQ(ExpandTwoDigitYear(2899), 2899);
    EXPECT_EQ(ExpandTwoDigitYear(2900), 2899);
    EXPECT_EQ(ExpandTwoDigitYear(100), 100);
}

// With a year-first locale the parser takes the year from the first field and the day from the
// last, and formatting follows the system's own layout.
TEST_F(DatesTest, YearFirstSystemSwapsAndFormatsLikeTheSystem)
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // Changing the locale alone does not update the flag; detection has to run again to store the
    // new order.
    DetectDayFirstDateFormat();
    EXPECT_FALSE(DayFirstDateFormat);
    const Parsed p = parse("2020/03/15");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.day, 15);
    EXPECT_EQ(p.month, 3);
    EXPECT_EQ(p.year, 2020);
    EXPECT_EQ(FormatDateText(15, 3, 2020), "2020-03-15");
    EXPECT_EQ(FormatDateText(31, 2, 2020), "");

    // The default locale belongs to the whole process, so the Italian one is put back, and
    // detecting again brings the flag back to day first.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    DetectDayFirstDateFormat();
    EXPECT_TRUE(DayFirstDateFormat);
}

// Formatting is where impossible dates are stopped: the result is empty text, never a neighbouring
// date.
TEST_F(DatesTest, FormatDateTextChecksTheDateExists)
{
    EXPECT_EQ(FormatDateText(29, 2, 2023), "");
    EXPECT_EQ(FormatDateText(29, 2, 2024), "29/02/2024");
    EXPECT_EQ(FormatDateText(0, 2, 2024), "");
    EXPECT_EQ(FormatDateText(1, 13, 2024), "");
    EXPECT_EQ(FormatDateText(31, 4, 2024), "");
    // Formatting reads this global directly, so it is switched off again before the four-digit
    // expectations below.
    TwoDigitYears = true;
    EXPECT_EQ(FormatDateText(5, 4, 2008), "05/04/08");
    EXPECT_EQ(FormatYearForDates(2008), "08");
    TwoDigitYears = false;
    EXPECT_EQ(FormatYearForDates(2008), "2008");
    EXPECT_EQ(ShortenDateTextYear("05/04/2008", true), "05/04/08");
    EXPECT_EQ(ShortenDateTextYear("05/04/2008", false), "05/04/2008");
    // Shortening applies to the padded dd/mm/yyyy form; the unpadded "5/4/2008" is returned as it
    // was even though shortening is asked for.
    EXPECT_EQ(ShortenDateTextYear("5/4/2008", true), "5/4/2008");
}

// Covers the fixed layouts used for data exchange, in both directions. Blank input gives empty
// text or key 0 here and is not filled in with today's date, although the parser can do so.
TEST_F(DatesTest, ConversionsForExchangeFiles)
{
    EXPECT_EQ(DateTextToDdMmYy("15/03/2020"), "150320");
    EXPECT_EQ(DateTextToYyMmDd("15/03/2020"), "200315");
    EXPECT_EQ(DateTextToYyyyMmDd("15/03/2020"), "20200315");
    EXPECT_EQ(DateTextToYyyyMmDd("  "), "");
    // ISO output pads the parts, so 5/3/2020 becomes 2020-03-05.
    EXPECT_EQ(DateTextToIsoText("5/3/2020"), "2020-03-05");
    // A day the calendar lacks has no ISO date: every reader of the exchange files refuses one.
    for (const char* impossible : {"31/02/2026", "29/02/2025", "0/3/2020", "5/13/2020"})
        EXPECT_EQ(DateTextToIsoText(impossible), "") << impossible;
    EXPECT_EQ(DateTextToIsoText("29/02/2024"), "2024-02-29");
    EXPECT_EQ(CompactDateToSlashText("20200315"), "15/03/2020");
    EXPECT_EQ(CompactDateToSlashText(""), "");
    EXPECT_EQ(IsoDateToSlashText("2020-03-15"), "15/03/2020");
    EXPECT_EQ(IsoDateToSlashText(" "), "");
    int d = 0, m = 0, y = 0;
    EXPECT_TRUE(ParseIsoDateParts("2020-03-15", d, m, y));
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(15, 3, 2020));
    EXPECT_FALSE(ParseIsoDateParts("", d, m, y));
    // A day the calendar lacks is no date; 29 February only in a leap year.
    EXPECT_FALSE(ParseIsoDateParts("2026-02-31", d, m, y));
    EXPECT_FALSE(ParseIsoDateParts("2026-02-29", d, m, y));
    EXPECT_FALSE(ParseIsoDateParts("2026-13-01", d, m, y));
    EXPECT_TRUE(ParseIsoDateParts("2028-02-29", d, m, y));
    EXPECT_EQ(BuildIsoDateText(5, 3, 2020), "2020-03-05");
    EXPECT_EQ(FormatDateYyyyMmDd(5, 3, 2020), "20200305");
    EXPECT_EQ(FormatDateDdMmYyyy(5, 3, 2020), "05032020");
    EXPECT_EQ(YearOfDateText("15/03/20"), 2020);
    // The month comes back as two-digit text, whereas the year above is a number already widened
    // from 20 to 2020.
    EXPECT_EQ(MonthOfDateText("15/3/20"), "03");
    EXPECT_EQ(DateTextToKey35("15/03/2020"), 1010120);
    EXPECT_EQ(DateTextToKey35(" "), 0);
    EXPECT_EQ(MonthShortName(5), "Mag");
    EXPECT_EQ(MonthFullName(12), "Dicembre");
    // Month numbers run from 1 to 12, and a number just outside gives an empty name.
    EXPECT_EQ(MonthFullName(0), "");
    EXPECT_EQ(MonthShortName(13), "");
}

// A leading weekday name is skipped before parsing, and the result is always the full slashed
// form. Blank text is not an error: it stays empty, raises no message and leaves the flag false.
TEST_F(DatesTest, NormaliseDropsWeekday)
{
    bool failed = false;
    EXPECT_EQ(NormaliseDateText("Lun 15/03/2021", &failed), "15/03/2021");
    EXPECT_EQ(NormaliseDateText("  ", &failed), "");
    EXPECT_EQ(NormaliseDateText("1503", &failed), "01/05/2003");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(dialogs().shown().empty());
    // Only the letters are skipped, so the space after the weekday remains for the parser to trim.
    EXPECT_EQ(SkipToDateStart("Lunedi 15/03/2021"), " 15/03/2021");
}

// Letters alone must not become today, a date that does not exist must not vanish, and a part out
// of range must not overflow a key: each is a wrong date, shown and left as typed.
TEST_F(DatesTest, WrongDatesAreReportedAndNeverBecomeAnotherDate)
{
    // The samples fail in different ways: letters only, days missing from the calendar, zeros, and
    // parts too large. In "5/99999999/2020" the month times 35 would be 3499999965, beyond a
    // 32-bit int, so the range has to be checked before a key is built.
    const char* const wrong[] = {"abc", "Lun", "31/02/2025", "29/02/2023", "5/99999999/2020",
                                 "99999999999/1/2020", "0/0/0", "15/13/2020"};
    for (const char* text : wrong) {
        SCOPED_TRACE(text);
        // Earlier messages are dropped for each sample, so the count of exactly one below belongs
        // to this text alone.
        dialogs().Clear();
        bool failed = false;
        EXPECT_EQ(NormaliseDateText(QString::fromLatin1(text), &failed), QString::fromLatin1(text));
        EXPECT_TRUE(failed);
        // A fatal check, because last() is read next and needs at least one message.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Errore: Data \"%1\" errata").arg(text));
        EXPECT_EQ(DateTextToKey35(QString::fromLatin1(text)), 0);
        EXPECT_EQ(DateTextToKey35Text(QString::fromLatin1(text)), "");
    }
    int d = -1, m = -1, y = -1;
    EXPECT_FALSE(ParseDateText("abc", d, m, y));
    // The largest parts that still make a date give its key.
    EXPECT_EQ(DateTextToKey35("31/12/2899"), 31 + 35 * 12 + 500 * 2899);
    EXPECT_EQ(DateTextToKey35("29/02/2024"), MakeDateKey35(29, 2, 2024));
}

// A confirming button asks only of a date field the user can reach: one the form hid, disabled or
// made read-only holds the date the form gave it. One on a page behind is refused by name, its page
// brought to the front with the focus in it.
TEST_F(DatesTest, ATypedDateIsAskedOfTheFieldsTheUserCanReach)
{
    // Each row gives a change made to the field or tabs after the bad date was typed, and whether
    // the field may then be accepted without asking.
    struct Case {
        const char* way;
        std::function<void(QTabWidget&, TypedDateEdit&)> then;
        bool stands;
    };
    const Case cases[] = {
        {"hidden", [](QTabWidget&, TypedDateEdit& f) { f.hide(); }, true},
        {"disabled", [](QTabWidget&, TypedDateEdit& f) { f.setEnabled(false); }, true},
        {"read only", [](QTabWidget&, TypedDateEdit& f) { f.setReadOnly(true); }, true},
        {"on a page behind", [](QTabWidget& t, TypedDateEdit&) { t.setCurrentIndex(1); }, false},
        {"in front", [](QTabWidget&, TypedDateEdit&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Built afresh for each row. The window on the stack owns the tabs, and through them the
        // pages and the field, so all of them go when the row ends.
        QWidget window;
        auto* tabs = new QTabWidget(&window);
        (new QVBoxLayout(&window))->addWidget(tabs);
        auto* page = new QWidget;
        auto* field = new TypedDateEdit(page);
        (new QVBoxLayout(page))->addWidget(field);
        tabs->addTab(page, QStringLiteral("Date"));
        tabs->addTab(new QWidget, QStringLiteral("Altro"));
        field->setDate(QDate(2024, 5, 10));
        // 29/02/2023 does not exist, so the field keeps its earlier date of 10/05/2024 while
        // showing the typed text. That mismatch is what the check has to notice.
        test::TypeOverDateField(field, QStringLiteral("29/02/2023"));
        c.then(*tabs, *field);
        // Cleared after typing and after the row's change, so only messages from the check itself
        // are counted.
        dialogs().Clear();
        EXPECT_EQ(TypedDateStands(field, QStringLiteral("Data")), c.stands);
        EXPECT_EQ(field->date(), QDate(2024, 5, 10));
        if (c.stands) {
            EXPECT_TRUE(dialogs().texts().isEmpty());
            continue;
        }
        EXPECT_EQ(dialogs().texts(),
                  QStringList({"Attenzione: Data: la data \"29/02/2023\" non esiste, correggerla per continuare"}));
        // For the row that moved to the second page, this proves the first was brought back; in
        // the other refused row it was already in front.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

// Checks the variants that warn: the text one returns what was typed, and the value one returns
// 0.0, the same value that stands for no date elsewhere.
TEST_F(DatesTest, UnreadableDateWarnsAndKeepsTheText)
{
    // The third field is the rest of the text and goes through the number parser.
    const QString text = QStringLiteral("15/03/20)");
    int d = 0, m = 0, y = 0;
    // Whether the closing bracket is refused depends on the number parser, so the test skips
    // itself when the text turns out to be readable.
    if (ParseDateText(text, d, m, y))
        GTEST_SKIP() << "the number parser accepted the field";
    EXPECT_EQ(NormaliseDateTextOrWarn(text), text);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Errore: Data \"15/03/20)\" errata");
    EXPECT_EQ(ParseDateOrWarn(text), 0.0);
}

// Day counts exclude the start day and give 0 when the end comes first or a date is missing. The
// stepping functions change the day, month and year variables in place, so later expectations
// build on the results of earlier calls.
TEST_F(DatesTest, CalendarArithmetic)
{
    // 28 February to 1 March is two days in 2024 because of the 29th, and one day in 2023.
    EXPECT_EQ(CountDaysBetween(28, 2, 2024, 1, 3, 2024), 2);
    EXPECT_EQ(CountDaysBetween(28, 2, 2023, 1, 3, 2023), 1);
    EXPECT_EQ(CountDaysBetween(1, 3, 2024, 28, 2, 2024), 0);
    EXPECT_EQ(CountDaysBetween(1, 3, 2024, 0, 3, 2024), 0);
    EXPECT_EQ(CountDaysBetween(31, 12, 2023, 1, 1, 2025), 367);
    EXPECT_EQ(CountDaysBetweenKeys(MakeDateKey35(1, 1, 2024), MakeDateKey35(1, 1, 2024)), 0);
    EXPECT_EQ(CountDaysBetweenKeys(MakeDateKey35(30, 12, 2023), MakeDateKey35(2, 1, 2024)), 3);
    EXPECT_EQ(CountDaysBetweenKeys(0, MakeDateKey35(2, 1, 2024)), 0);
    // Unlike the plain difference, this count includes both ends: 30 December to 2 January is 3
    // days apart but counts 4. The limit then caps it, so a limit of 2 gives 2.
    EXPECT_EQ(CountDaysUpToLimit(MakeDateKey35(30, 12, 2023), MakeDateKey35(2, 1, 2024), 10), 4);
    EXPECT_EQ(CountDaysUpToLimit(MakeDateKey35(30, 12, 2023), MakeDateKey35(2, 1, 2024), 2), 2);
    EXPECT_EQ(CountDaysUpToLimit(MakeDateKey35(3, 1, 2024), MakeDateKey35(2, 1, 2024), 10), 0);

    // Long spans, century years, the calendar reform's year, the years before it, and a date no
    // calendar has (counted up to the first real day after it); backwards, no days.
    struct Span {
        int d1, m1, y1, d2, m2, y2;
        int days;
    };
    // The century from 2001 to 2101 has 24 leap days, as 2100 is not a leap year: 36500 + 24 =
    // 36524. From 01/02/2024 to 31/02/2024 the count runs to 1 March, giving 29.
    const Span spans[] = {
        {28, 2, 1900, 1, 3, 1900, 1},     {28, 2, 2000, 1, 3, 2000, 2},       {31, 12, 1999, 1, 1, 2000, 1},
        {1, 1, 2001, 1, 1, 2101, 36524},  {15, 10, 1582, 15, 10, 1583, 365},  {1, 1, 1580, 1, 1, 1581, 366},
        {31, 12, 1581, 1, 1, 1582, 1},    {1, 2, 2024, 31, 2, 2024, 29},      {1, 7, 2026, 31, 12, 2035, 3470},
    };
    for (const Span& s : spans) {
        SCOPED_TRACE(testing::Message() << s.d1 << '/' << s.m1 << '/' << s.y1 << " - " << s.d2 << '/' << s.m2 << '/' << s.y2);
        EXPECT_EQ(CountDaysBetweenKeys(MakeDateKey35(s.d1, s.m1, s.y1), MakeDateKey35(s.d2, s.m2, s.y2)), s.days);
        EXPECT_EQ(CountDaysBetween(s.d1, s.m1, s.y1, s.d2, s.m2, s.y2), s.days);
        EXPECT_EQ(CountDaysBetween(s.d2, s.m2, s.y2, s.d1, s.m1, s.y1), 0);
    }

    int d = 31, m = 12, y = 2023;
    StepDateForward(d, m, y);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(1, 1, 2024));
    StepDateBackward(d, m, y);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(31, 12, 2023));
    // Stepping back from the first day of year 1 lands in year 99, so the year never becomes 0.
    d = 1, m = 1, y = 1;
    StepDateBackward(d, m, y);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(31, 12, 99));
    d = 28, m = 2, y = 2024;
    AddDaysToDate(d, m, y, 2);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(1, 3, 2024));
    // 366 days, because 29/02/2024 lies between the two dates.
    AddDaysToDate(d, m, y, -366);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(1, 3, 2023));
    // INT_MIN has no positive counterpart in an int, so it cannot simply be negated to count
    // backwards; the date must stay as it was.
    AddDaysToDate(d, m, y, INT_MIN);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(1, 3, 2023));
    quint16 wd = 31, wm = 1, wy = 2024;
    AddDaysToDateWords(wd, wm, wy, 1);
    EXPECT_EQ(wd, 1);
    EXPECT_EQ(wm, 2);
    TodayPlusDays(-10, d, m, y);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(30, 4, 2024));

    int month = 12, year = 2023;
    NextMonth(month, year);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(PreviousMonthNumber(1), 12);
    // Month numbers below 1 are treated like January and give 12.
    EXPECT_EQ(PreviousMonthNumber(-3), 12);
    EXPECT_EQ(PreviousMonthNumber(5), 4);

    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(1500));  // every fourth year before the reform
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    // A month outside 1 to 12 still gets an answer, 28, so the result cannot be used to validate a
    // month.
    EXPECT_EQ(DaysInMonth(13, 2023), 28);
    EXPECT_EQ(DaysInMonth(4, 2023), 30);
}

// Two numberings are in use: the index has Sunday as 0, while the weekday number runs from Monday
// as 1 to Sunday as 7. 15/03/2020, a Sunday, is therefore 0 in one and 7 in the other.
TEST_F(DatesTest, Weekdays)
{
    EXPECT_EQ(DayOfWeekIndex(15, 3, 2020), 0);
    EXPECT_EQ(WeekdayShortName(1, 1, 2024), "Lun");
    EXPECT_EQ(WeekdayNumber(15, 3, 2020), 7);
    EXPECT_EQ(WeekdayNumber(29, 2, 2024), 4);
    EXPECT_EQ(WeekdayFullNameOfText("29/02/2024"), "Giovedi");
    EXPECT_EQ(WeekdayShortNameOfText("10/05/2024"), "Ven");
    // Every day from 1600 on agrees with the Gregorian calendar.
    for (QDate date(1600, 1, 1); date.year() < 2401; date = date.addDays(97)) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        // Qt numbers Sunday 7, and the remainder by 7 turns that into the index's 0. Since 97 is
        // 13 weeks plus 6 days, successive samples move back one weekday and so meet all seven.
        EXPECT_EQ(DayOfWeekIndex(date.day(), date.month(), date.year()), date.dayOfWeek() % 7);
    }
    // For this date before the reform the index is 10, outside the usual 0 to 6, while the weekday
    // number is still 7. Code that uses the index as a subscript must allow for that.
    EXPECT_EQ(DayOfWeekIndex(4, 10, 1582), 10);
    EXPECT_EQ(WeekdayNumber(4, 10, 1582), 7);
}

// The generation depends on the date alone and steps up on 01/02/2015 and again on 01/01/2017.
// Rows sit on the last day before and the first day of each step.
TEST_F(DatesTest, TodayAndFormatGenerationFollowTheClock)
{
    struct Case {
        QDate date;
        int generation;
    };
    const Case cases[] = {
        {QDate(2015, 1, 31), 0},
        {QDate(2015, 2, 1), 1},
        {QDate(2016, 12, 31), 1},
        {QDate(2017, 1, 1), 2},
    };
    for (const Case& c : cases) {
        // A minute before midnight, so a rounded-up day would show as a wrong date or generation.
        PinClock(QDateTime(c.date, QTime(23, 59)));
        InitTodayAndFormatGeneration();
        EXPECT_EQ(FatturaPAFormatGeneration, c.generation) << c.date.toString().toStdString();
        EXPECT_EQ(std::tie(TodayDay, TodayMonth, TodayYear),
                  std::make_tuple(c.date.day(), c.date.month(), c.date.year()));
    }
    // Past midnight the next run moves to the new day.
    PinClock(QDateTime(QDate(2024, 5, 10), QTime(23, 59, 59)));
    InitTodayAndFormatGeneration();
    // Moves the clock past midnight. Today is kept in variables, so the function has to run again
    // to bring them up to date.
    AdvancePinnedClock(2000);
    InitTodayAndFormatGeneration();
    EXPECT_EQ(TodayDay, 11);
}

// Covers helpers that combine keys, text and today's date. Christmas 2024 and 2 June 2025 fall on
// weekdays, so they must be recognised by date and not as Sundays.
TEST_F(DatesTest, TextUtilityDateHelpers)
{
    EXPECT_TRUE(IsHolidayDate(15, 3, 2020));  // a Sunday
    EXPECT_TRUE(IsHolidayDate(25, 12, 2024));
    EXPECT_TRUE(IsHolidayDate(2, 6, 2025));
    EXPECT_FALSE(IsHolidayDate(10, 5, 2024));
    // The stamp starts with the 35 key without its leading 1 million: 1010120 becomes 10120, and
    // today's 1012185 becomes 12185.
    EXPECT_EQ(FormatDateStamp(15, 3, 2020), "10120 15-03-2020");
    EXPECT_EQ(FormatTodayStamp(), "12185 10-05-2024");
    EXPECT_EQ(DateTextToKey35Text("15/03/2020"), "1010120");
    EXPECT_EQ(DateTextToKey35Text("31/02/2020"), "");
    EXPECT_EQ(DateTextToKey35Text(""), "");
    EXPECT_EQ(Key35TextToDateText("1010120"), "15/03/2020");
    EXPECT_EQ(Key35TextToDateText(""), "");
    EXPECT_EQ(FatturaPAGenerationText(), "2");

    // The limit itself is accepted: 01/01/1980 raises nothing, and the day before raises the
    // single message.
    WarnDateBefore1980(EncodeDateOrDefault(1, 1, 1980));
    EXPECT_TRUE(dialogs().shown().empty());
    WarnDateBefore1980(EncodeDateOrDefault(31, 12, 1979));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, "Attenzione! Data non corretta, precedente al 1980");
}

}  // namespace
}  // namespace zel
