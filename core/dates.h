#pragma once

// Dates as the program keeps them: integer keys in files and lists, day/month/year texts in forms,
// and the platform's date values (days from 30 December 1899, time as the fraction) only where the
// platform needs one. "Today" is the day the program last set, not the clock's day.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace zel {

// --- Globals ---------------------------------------------------------------------------------------

// The start values, which the state reset and the parameter tables take too.
struct DateSettings {
    int TodayDay = 0;
    int TodayMonth = 0;
    int TodayYear = 0;
    int FatturaPAFormatGeneration = 1;
    bool DayFirstDateFormat = true;
    bool TwoDigitYears = false;
    bool FillMissingDateParts = true;
};

// Today's date as last set by InitTodayAndFormatGeneration; partial dates are completed with it.
extern int& TodayDay;
extern int& TodayMonth;
extern int& TodayYear;
// Electronic-invoice format generation chosen by today's date: 0, 1 or 2.
extern int& FatturaPAFormatGeneration;
// The system's short date format does not begin with the year.
extern bool& DayFirstDateFormat;
// Date texts are written with two-digit years (a system setting).
extern bool& TwoDigitYears;
// Blank parts of a typed date take today's part; searches and record editors switch it off briefly.
extern bool& FillMissingDateParts;

// --- Date values (platform) ------------------------------------------------------------------------

// The date value of a calendar date; false when the date does not exist or lies outside 1..9999.
bool TryEncodeDate(int day, int month, int year, double& value);
// The date part of a date value (the fraction is the time of day and is ignored).
void DecodeDate(double value, int& day, int& month, int& year);
QDate DateValueToQDate(double value);
double QDateToDateValue(const QDate& date);
// Date and time of day as one value.
double DateTimeToValue(const QDateTime& dateTime);

// --- Keys ------------------------------------------------------------------------------------------

int MakeDateKey35(int day, int month, int year);
int MakeDateKey35Checked(int day, int month, int year);
void SplitDateKey35(int key, int& day, int& month, int& year);
void SplitDateKey35Words(int key, quint16& day, quint16& month, quint16& year);
int YearOfDateKey35(int key);
QString DateKey35Text(int day, int month, int year);
QString DateKey35ToDateText(int key);
double DateKey35ToDate(int key);
int DateToKey35(double value);
// 0 when the text is blank, cannot be read or names no existing date (a part out of range included).
int DateTextToKey35(const QString& text);
int MakeDateKey31(int day, int month, int year);
void SplitDateKey31(int key, int& day, int& month, int& year);
int DateToKey31(double value);
QString DateKey31ToDateText(int key);

// --- Date texts ------------------------------------------------------------------------------------

// The lenient reader behind every date field. It does not check that the date exists, and an empty
// text gives today: callers that must keep an empty date empty test for blank first. A text with no
// digit at all ("abc") cannot be read: it is no empty date.
bool ParseDateText(const QString& text, int& day, int& month, int& year);
// Empty when the date does not exist.
QString FormatDateText(int day, int month, int year);
// The date written back in the program's form. A text that cannot be read, holds no date ("abc")
// or names a date that does not exist ("31/02/2025") shows the error "Data "..." errata" and comes
// back unchanged, with *failed set when given. A blank text stays empty in NormaliseDateText and
// gives today in NormaliseDateTextOrWarn.
QString NormaliseDateText(const QString& text, bool* failed = nullptr);
QString NormaliseDateTextOrWarn(const QString& text, bool* failed = nullptr);
// Drops a leading weekday ("Lun 15/03/2021"): everything before the first blank, '-', '.', '/' or digit.
QString SkipToDateStart(const QString& text);
double ParseDateOrWarn(const QString& text);
// 01/01/2001 for a date that does not exist.
double EncodeDateOrDefault(int day, int month, int year);
QString DateToSystemText(double value);
QString DateToSlashText(double value);
QString FormatTimeHhMm(double value);
QString ShortenDateTextYear(const QString& text, bool shorten);
QString DateTextToDdMmYy(const QString& text);
QString DateTextToYyMmDd(const QString& text);
QString DateTextToYyyyMmDd(const QString& text);
QString DateTextToIsoText(const QString& text);
QString CompactDateToSlashText(const QString& text);
QString IsoDateToSlashText(const QString& text);
// A file's "yyyy-mm-dd" into its parts, its year as written; false when blank, unreadable or no day.
bool ParseIsoDateParts(const QString& text, int& day, int& month, int& year);
QString BuildIsoDateText(int day, int month, int year);
QString FormatDateYyyyMmDd(int day, int month, int year);
QString FormatDateDdMmYyyy(int day, int month, int year);
int YearOfDateText(const QString& text);
QString MonthOfDateText(const QString& text);
int YearOfDate(double value);
int ExtractYearOfDate(double value);
void SplitDateToParts(double value, int& year, int& month, int& day);
QString MonthShortName(int month);
QString MonthFullName(int month);
QString ReplaceMonthNameWithNumber(const QString& text);
QString InsertSlashesInCompactDate(const QString& text);
int ExpandTwoDigitYear(int year);
QString FormatYearForDates(int year);

// --- Calendar and day arithmetic -------------------------------------------------------------------

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);
// 0 = Sunday .. 6 = Saturday; Julian before 1600; every day of October 1582 gives 10.
int DayOfWeekIndex(int day, int month, int year);
// 1 = Monday .. 6 = Saturday, 7 for Sunday and anything else.
int WeekdayNumber(int day, int month, int year);
QString WeekdayShortName(int day, int month, int year);
QString WeekdayFullName(int day, int month, int year);
QString WeekdayShortNameOfText(const QString& text);
QString WeekdayFullNameOfText(const QString& text);
void StepDateForward(int& day, int& month, int& year);
void StepDateBackward(int& day, int& month, int& year);
void AddDaysToDate(int& day, int& month, int& year, int n);
void AddDaysToDateWords(quint16& day, quint16& month, quint16& year, int n);
void TodayPlusDays(int n, int& day, int& month, int& year);
int CountDaysBetween(int day1, int month1, int year1, int day2, int month2, int year2);
int CountDaysBetweenKeys(int key1, int key2);
int CountDaysUpToLimit(int key, int limitKey, int n);
void NextMonth(int& month, int& year);
int PreviousMonthNumber(int month);

// Sets today from the clock and the electronic-invoice generation from today. Run at each
// workspace open and again by the forms that start new work, so a program left running past
// midnight moves to the new day.
void InitTodayAndFormatGeneration();
// Looks at the system's short date format once at start.
void DetectDayFirstDateFormat();

}  // namespace zel
