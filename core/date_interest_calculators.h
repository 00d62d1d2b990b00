#pragma once

// The date calculator "Calcola date" and the interest calculator "Calcolo degli interessi", with
// the date calculator's own calendar routines on day, month, year triples. The routines follow the
// shared calendar rules, with the calculator's own month and year arithmetic.

#include <QString>

namespace zel {

// The start values, which the state reset and the parameter tables take too.
struct DateCalculatorSettings {
    int DateCalculatorUnit = 2;
    int DateCalculatorQuickAmount = 5;
    QString DateCalcStartText;
    QString DateCalcTodayText;
    QString DateCalcLastDrawnText;
    bool DateCalcReturned = false;
    bool DateCalcRefreshGuard = false;
    bool DateCalcEndDateLeftLast = false;
};

// Personalisation settings: the unit item (2 "Mesi"), the quick-amount item (5, the item "6"),
// the interest rate in percent and compound interest.
extern int& DateCalculatorUnit;
extern int& DateCalculatorQuickAmount;
// The start values, which the state reset and the parameter tables take too.
struct InterestCalculatorSettings {
    double InterestRateSetting = 5.0;
    bool InterestCompoundSetting = true;
    double InterestLastStartDate = -1;
    double InterestLastEndDate = -1;
    bool InterestReturned = false;
    QString InterestReturnedText;
};

extern double& InterestRateSetting;
extern bool& InterestCompoundSetting;

// The date calculator's state while it is open.
extern QString& DateCalcStartText;      // kept for "Oggi"
extern QString& DateCalcTodayText;
extern QString& DateCalcLastDrawnText;  // the start date last drawn in the calendar
extern bool& DateCalcReturned;
extern bool& DateCalcRefreshGuard;      // no redraw while the month and year selectors are set
extern bool& DateCalcEndDateLeftLast;   // the end date was the last field left in difference mode

// The interest calculator's dates last used (date values, -1 until the first opening; kept for
// the run only), its returned flag and text.
extern double& InterestLastStartDate;
extern double& InterestLastEndDate;
extern bool& InterestReturned;
extern QString& InterestReturnedText;

// Without either flag a plain tool returning the text passed in. Pick-date: the chosen date, or
// the empty text after "Cancella data". Return-result: the result after "Calcola e riporta".
// "&Chiudi" always returns the text passed in.
QString ShowDateCalculator(const QString& dateText, bool returnResult, bool pickDate);
// After "Riporta" the amount plus interest, with returned set; otherwise the amount text.
QString ShowInterestCalculator(bool& returned, const QString& amountText);

enum DatePeriodUnit { DateUnitDays = 0, DateUnitWeeks = 1, DateUnitMonths = 2, DateUnitYears = 3 };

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
