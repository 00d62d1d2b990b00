#pragma once

// The date calculator's own calendar routines on day, month, year triples. They follow the
// shared calendar rules, with the calculator's own month and year arithmetic.

#include <QString>

namespace zel {

enum DateCalculatorUnit { DateUnitDays = 0, DateUnitWeeks = 1, DateUnitMonths = 2, DateUnitYears = 3 };

bool IsLeapYearCalendar(int year);
int DaysInMonthOfYear(int month, int year);
// 0 = Sunday; 10 for October 1582.
int FirstWeekdayOfMonth(int month, int year);
void StepCalendarDayForward(int& day, int& month, int& year);
// As the shared step back, except that 1 January of year 0 keeps year 0.
void StepCalendarDayBackward(int& day, int& month, int& year);
void AddDaysToDateTriple(int& day, int& month, int& year, int n);
void AddMonthsToDateTriple(int& day, int& month, int& year, double months);
void AddYearsToDateTriple(int& day, int& month, int& year, double years);
double MonthsBetweenDates(int d1, int m1, int y1, int d2, int m2, int y2);
double YearsBetweenDates(int d1, int m1, int y1, int d2, int m2, int y2);
int CountDaysStepwise(int d1, int m1, int y1, int d2, int m2, int y2);
int DaysInYearRange(int fromYear, int toYear);
// Signed: negative when the second date is the earlier.
int DaysBetweenDates(int d1, int m1, int y1, int d2, int m2, int y2);
// The date text plus the amount in the unit; empty after "Data errata" or
// "N° di giorni/mesi errato".
QString AddPeriodToDateText(const QString& dateText, const QString& amountText, int unit);

}  // namespace zel
