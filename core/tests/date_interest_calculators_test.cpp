/*
 * Checks the date arithmetic without any form: adding periods to date texts, counting days, months
 * and years between dates, and stepping through the calendar. The expected values fix how month
 * ends, fractions, reversed dates and out-of-range input are treated.
 */
#include "core/date_interest_calculators.h"

#include "core/dates.h"
#include "testsupport/program_folder_fixture.h"

#include <climits>

namespace zel {
namespace {

using DateCalculatorTest = test::ProgramFolderTest;

TEST_F(DateCalculatorTest, AddsPeriodsToDateTexts)
{
    struct Case {
        const char* date;
        const char* amount;
        int unit;
        const char* expected;
    };
    // A day past the end of the month runs over into the next: 31/01 plus a month is 31 February,
    // two days past the 29th in 2024, hence 02/03, and three past the 28th in 2023, hence 03/03. A
    // year from 29/02 stops at 28/02 instead. Half a month counts as 16 days: 10/02 plus 16 is
    // 26/02, and 10/03/2024 minus 16 is 23/02.
    const Case cases[] = {
        {"31/01/2024", "1", DateUnitMonths, "02/03/2024"},
        {"31/01/2023", "1", DateUnitMonths, "03/03/2023"},
        {"10/01/2023", "1,5", DateUnitMonths, "26/02/2023"},
        {"29/02/2024", "1", DateUnitYears, "28/02/2025"},
        {"29/02/2024", "2", DateUnitWeeks, "14/03/2024"},
        {"29/02/2024", "-1", DateUnitDays, "28/02/2024"},
        {"15/11/2023", "3", DateUnitMonths, "15/02/2024"},
        {"15/03/2024", "-3", DateUnitMonths, "15/12/2023"},
        {"10/03/2024", "-0,5", DateUnitMonths, "23/02/2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddPeriodToDateText(QString::fromUtf8(c.date), QString::fromUtf8(c.amount), c.unit),
                  QString::fromUtf8(c.expected))
            << c.date << " + " << c.amount << " unit " << c.unit;
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(DateCalculatorTest, UnreadableInputGivesItsMessageAndAnEmptyResult)
{
    EXPECT_TRUE(AddPeriodToDateText(QStringLiteral("xx/yy"), QStringLiteral("1"), DateUnitDays).isEmpty());
    EXPECT_TRUE(AddPeriodToDateText(QStringLiteral("01/01/2024"), QStringLiteral("abc"), DateUnitDays).isEmpty());
    // Each bad input leaves one message, in the order of the calls.
    const QStringList texts = dialogs().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Data errata")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("N° di giorni/mesi errato")));
}

TEST_F(DateCalculatorTest, DifferencesBetweenDates)
{
    // 31 days of January and 29 of February 2024 make 60; swapping the dates changes only the
    // sign.
    EXPECT_EQ(DaysBetweenDates(1, 1, 2024, 1, 3, 2024), 60);
    EXPECT_EQ(DaysBetweenDates(1, 3, 2024, 1, 1, 2024), -60);
    // One day to reach 1 January 2021, then two years of 365 days: 731.
    EXPECT_EQ(DaysBetweenDates(31, 12, 2020, 1, 1, 2023), 731);
    EXPECT_EQ(DaysBetweenDates(30, 12, 2020, 2, 1, 2023), 733);
    EXPECT_EQ(DaysBetweenDates(2, 1, 2023, 30, 12, 2020), -733);
    EXPECT_EQ(DaysBetweenDates(5, 5, 2024, 5, 5, 2024), 0);
    // Across the two-year boundary both ways of counting agree.
    EXPECT_EQ(DaysBetweenDates(1, 1, 2020, 1, 1, 2022), 731);
    EXPECT_EQ(DaysBetweenDates(1, 1, 2020, 31, 12, 2021), 730);
    EXPECT_DOUBLE_EQ(MonthsBetweenDates(1, 1, 2024, 1, 3, 2024), 2.0);
    EXPECT_NEAR(YearsBetweenDates(1, 1, 2024, 1, 3, 2024), 2.0 / 12, 1e-12);
    // Both end years count: three of 365 days and the leap year 2024. A reversed range gives 0.
    EXPECT_EQ(DaysInYearRange(2021, 2024), 365 * 3 + 366);
    EXPECT_EQ(DaysInYearRange(2024, 2023), 0);
    // The stepwise count only goes forward, so reversed dates give 0 here and not -60.
    EXPECT_EQ(CountDaysStepwise(1, 3, 2024, 1, 1, 2024), 0);
}

TEST_F(DateCalculatorTest, CalendarStepsAndYearZero)
{
    int d = 1, m = 1, y = 0;
    // Stepping back from 1 January of year 0 must not lead to a negative year.
    StepCalendarDayBackward(d, m, y);
    EXPECT_EQ(y, 0);
    d = 1, m = 3, y = 2024;
    StepCalendarDayBackward(d, m, y);
    EXPECT_EQ(FormatDateText(d, m, y), QStringLiteral("29/02/2024"));
    // INT_MIN has no positive counterpart in an int; the date is expected to stay as it was.
    AddDaysToDateTriple(d, m, y, INT_MIN);
    EXPECT_EQ(FormatDateText(d, m, y), QStringLiteral("29/02/2024"));
    EXPECT_EQ(FirstWeekdayOfMonth(3, 2024), 5);  // 1 March 2024 was a Friday
    // 10 is no weekday: October 1582, when the calendar jumped from the 4th to the 15th, gets a
    // value of its own.
    EXPECT_EQ(FirstWeekdayOfMonth(10, 1582), 10);
}

}  // namespace
}  // namespace zel
