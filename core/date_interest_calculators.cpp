/*
 * Moves dates and measures the gaps between them on separate day, month and year numbers. A typed
 * date and amount are parsed, one of three add routines changes the numbers in place, and the
 * result is formatted back to text. Differences in days order the two dates by MakeDateKey31 and
 * step through the calendar day by day, with a shortcut for whole years. The basic calendar rules
 * come from core/dates; the rounding and the fraction of a 31-day month are applied here.
 */
#include "core/date_interest_calculators.h"

#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"

#include <climits>
#include <cmath>

namespace zel {

namespace {
// Nearest integer, ties to even.
int roundHalfEven(double x)
{
    // Half-way values go to the even neighbour: 2.5 gives 2 * round(1.25) = 2 and 3.5 gives 2 *
    // round(1.75) = 4.
    const double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return static_cast<int>(2.0 * std::round(x / 2.0));
    return static_cast<int>(r);
}
}  // namespace

bool IsLeapYearCalendar(int year)
{
    return IsLeapYear(year);
}

int DaysInMonthOfYear(int month, int year)
{
    return DaysInMonth(month, year);
}

int FirstWeekdayOfMonth(int month, int year)
{
    return DayOfWeekIndex(1, month, year);
}

void StepCalendarDayForward(int& day, int& month, int& year)
{
    StepDateForward(day, month, year);
}

void StepCalendarDayBackward(int& day, int& month, int& year)
{
    // The shared step back would turn the year to 99 here, so this case is answered first.
    if (day == 1 && month == 1 && year == 0) {
        day = 31;
        month = 12;
        return;
    }
    StepDateBackward(day, month, year);
}

void AddDaysToDateTriple(int& day, int& month, int& year, int n)
{
    // INT_MIN has no positive counterpart, so -n below would overflow; the date stays as it is.
    if (n == INT_MIN)
        return;
    for (int i = 0; i < n; ++i)
        StepCalendarDayForward(day, month, year);
    for (int i = 0; i < -n; ++i)
        StepCalendarDayBackward(day, month, year);
}

void AddMonthsToDateTriple(int& day, int& month, int& year, double months)
{
    if (months >= 0) {
        const int whole = static_cast<int>(std::trunc(months));
        month += whole;
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
        // The fraction is a share of 31 days: 10/01/2023 plus 1.5 months is 10 February plus 16
        // days (15.5 rounded to even), 26/02/2023.
        day += roundHalfEven((months - whole) * 31);
        const int length = DaysInMonthOfYear(month, year);
        if (day > length) {
            day -= length;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        return;
    }
    // A negative amount is the mirror of the forward rule: whole months back, then the fraction
    // of 31 days back, borrowing once from the previous month. A day the shorter month lacks
    // carries forward as it does going forward.
    const double back = -months;
    const int whole = static_cast<int>(std::trunc(back));
    // Counting months from January of year 0 makes the step back across years a plain subtraction;
    // it stops at that January.
    int index = year * 12 + (month - 1) - whole;
    if (index < 0)
        index = 0;
    year = index / 12;
    month = index % 12 + 1;
    day -= roundHalfEven((back - whole) * 31);
    if (day < 1) {
        if (--month < 1) {
            month = 12;
            year = year > 0 ? year - 1 : 0;
        }
        // Half a month before 10/03/2023: 10 - 16 = -6, plus February's 28 days gives 22/02/2023.
        day += DaysInMonthOfYear(month, year);
    }
    const int length = DaysInMonthOfYear(month, year);
    if (day > length) {
        day -= length;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

void AddYearsToDateTriple(int& day, int& month, int& year, double years)
{
    // 29/02 becomes 28/02 first, so the date exists in each target year.
    if (day == 29 && month == 2)
        day = 28;
    year += roundHalfEven(years);
}

double MonthsBetweenDates(int d1, int m1, int y1, int d2, int m2, int y2)
{
    return (y2 - y1) * 12.0 + (m2 - m1) + (d2 - d1) / 31.0;
}

double YearsBetweenDates(int d1, int m1, int y1, int d2, int m2, int y2)
{
    return (y2 - y1) + (m2 - m1) / 12.0 + (d2 - d1) / 365.0;
}

int CountDaysStepwise(int d1, int m1, int y1, int d2, int m2, int y2)
{
    const int target = MakeDateKey31(d2, m2, y2);
    if (target == 0 || target <= MakeDateKey31(d1, m1, y1))
        return 0;
    int count = 0;
    while (MakeDateKey31(d1, m1, y1) < target) {
        StepCalendarDayForward(d1, m1, y1);
        ++count;
    }
    return count;
}

int DaysInYearRange(int fromYear, int toYear)
{
    int days = 0;
    for (int y = fromYear; y <= toYear; ++y)
        days += IsLeapYearCalendar(y) ? 366 : 365;
    return days;
}

int DaysBetweenDates(int d1, int m1, int y1, int d2, int m2, int y2)
{
    bool negate = false;
    if (MakeDateKey31(d2, m2, y2) < MakeDateKey31(d1, m1, y1)) {
        std::swap(d1, d2);
        std::swap(m1, m2);
        std::swap(y1, y2);
        negate = true;
    }
    int days;
    // From two years apart there is at least one full year between. 15/12/2020 to 10/01/2023: 16
    // days to 31 December, 1 to New Year, 730 for 2021 and 2022, then 9, in all 756.
    if (y2 - y1 < 2)
        days = CountDaysStepwise(d1, m1, y1, d2, m2, y2);
    else
        days = CountDaysStepwise(d1, m1, y1, 31, 12, y1) + 1 + DaysInYearRange(y1 + 1, y2 - 1)
               + CountDaysStepwise(1, 1, y2, d2, m2, y2);
    return negate ? -days : days;
}

QString AddPeriodToDateText(const QString& dateText, const QString& amountText, int unit)
{
    int day = 0, month = 0, year = 0;
    if (!ParseDateText(dateText, day, month, year)) {
        ShowError(QStringLiteral("Data errata"));
        return QString();
    }
    double amount = 0;
    if (!ParseNumber(amountText, amount, 10)) {
        ShowError(QStringLiteral("N° di giorni/mesi errato"));
        return QString();
    }
    switch (unit) {
    case DateUnitWeeks:
        // Rounded after the conversion to days: 1.5 weeks are 10.5 days, which gives 10.
        AddDaysToDateTriple(day, month, year, roundHalfEven(amount * 7));
        break;
    case DateUnitMonths:
        AddMonthsToDateTriple(day, month, year, amount);
        break;
    case DateUnitYears:
        AddYearsToDateTriple(day, month, year, amount);
        break;
    default:
        AddDaysToDateTriple(day, month, year, roundHalfEven(amount));
        break;
    }
    return FormatDateText(day, month, year);
}

}  // namespace zel
