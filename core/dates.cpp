/*
 * Converts dates between typed or stored text, day, month and year numbers, floating-point day
 * counts from 30 December 1899 and two packed integer keys, and does calendar arithmetic on them.
 * Typed text goes through ParseDateText, which only reads three numbers; whether the day exists is
 * a separate check, made by DateExists or TryEncodeDate. The shared settings hold today's date,
 * the field order and the year width, so InitTodayAndFormatGeneration and DetectDayFirstDateFormat
 * have to run before parsing and formatting can follow the current day and the system's order. In
 * keys, zero stands for no date.
 */
#include "core/dates.h"

#include "core/clock.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace zel {

namespace {

// One object holds the settings that the references below give out by name. They are bound to its
// fields, so the object itself has to stay in place.
DateSettings dateSettings;

}  // namespace

int& TodayDay = dateSettings.TodayDay;
int& TodayMonth = dateSettings.TodayMonth;
int& TodayYear = dateSettings.TodayYear;
int& FatturaPAFormatGeneration = dateSettings.FatturaPAFormatGeneration;
bool& DayFirstDateFormat = dateSettings.DayFirstDateFormat;
bool& TwoDigitYears = dateSettings.TwoDigitYears;
bool& FillMissingDateParts = dateSettings.FillMissingDateParts;

namespace {

StateResetRegistration resetDates([] {
    // Assigning fresh defaults over the same object keeps the references above valid.
    dateSettings = DateSettings();
});

const QDate& DateValueOrigin()
{
    // Day 0 of the date values: 1 January 1900 is 2, and days before this origin are negative.
    static const QDate origin(1899, 12, 30);
    return origin;
}

const char* const kMonthShort[] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                   "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
const char* const kMonthFull[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                  "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
// Monday comes first, so the index is WeekdayNumber minus 1.
const char* const kWeekdayShort[] = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
const char* const kWeekdayFull[] = {"Lunedi",  "Martedi", "Mercoledi", "Giovedi",
                                    "Venerdi", "Sabato",  "Domenica"};

bool DateExists(int day, int month, int year)
{
    // The month range is tested before DaysInMonth, which answers with February's length for any
    // number it does not know. The year is not limited here.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

bool ContainsDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Takes the text up to the next '/' (or all of it) and leaves the rest after the '/'.
QString TakeDateField(QString& rest)
{
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        QString field = rest;
        rest.clear();
        return field;
    }
    QString field = rest.left(slash);
    rest = rest.mid(slash + 1);
    return field;
}

}  // namespace

// --- Date values ---------------------------------------------------------------------------------

bool TryEncodeDate(int day, int month, int year, double& value)
{
    if (year < 1 || year > 9999 || !DateExists(day, month, year))
        return false;
    const QDate date(year, month, day);
    // DateExists takes 29/02/1500 as real under the old leap rule, but QDate uses Gregorian years
    // throughout and refuses it.
    if (!date.isValid())
        return false;
    value = static_cast<double>(DateValueOrigin().daysTo(date));
    return true;
}

QDate DateValueToQDate(double value)
{
    // The cast to qint64 is undefined for NaN, infinity and numbers too large for it, so these
    // give a null date before reaching it.
    if (!std::isfinite(value) || std::fabs(value) > 4.0e6)
        return {};
    // Truncation drops the time towards zero, which suits the way DateTimeToValue writes times
    // before the origin: -1.25 is day -1 at 06:00.
    return DateValueOrigin().addDays(static_cast<qint64>(std::trunc(value)));
}

void DecodeDate(double value, int& day, int& month, int& year)
{
    const QDate date = DateValueToQDate(value);
    if (!date.isValid()) {
        day = month = year = 0;
        return;
    }
    day = date.day();
    month = date.month();
    year = date.year();
}

double QDateToDateValue(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return static_cast<double>(DateValueOrigin().daysTo(date));
}

double DateTimeToValue(const QDateTime& dateTime)
{
    const double days = QDateToDateValue(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the origin the fraction still counts forward from the day's start.
    return days >= 0 ? days + fraction : days - fraction;
}

// --- Keys ----------------------------------------------------------------------------------------

int MakeDateKey35(int day, int month, int year)
{
    // The largest day and month make 31 + 35 * 12 = 451, under 500, so the parts do not overlap
    // and keys of real dates sort in date order. 15/03/2024 gives 15 + 105 + 1012000 = 1012120.
    return day + 35 * month + 500 * year;
}

int MakeDateKey35Checked(int day, int month, int year)
{
    if (day == 0 || month == 0)
        return 0;
    return MakeDateKey35(day, month, year);
}

void SplitDateKey35(int key, int& day, int& month, int& year)
{
    // Undoes the packing: 1012120 / 500 is 2024 with 120 left, and 120 / 35 is month 3 with day 15
    // left.
    year = key / 500;
    month = (key % 500) / 35;
    day = (key % 500) % 35;
}

void SplitDateKey35Words(int key, quint16& day, quint16& month, quint16& year)
{
    int d = 0, m = 0, y = 0;
    // The sign is dropped. INT_MIN has no absolute value as an int, so INT_MAX is used in its
    // place.
    SplitDateKey35(key == INT_MIN ? INT_MAX : std::abs(key), d, m, y);
    day = static_cast<quint16>(d);
    month = static_cast<quint16>(m);
    year = static_cast<quint16>(y);
}

int YearOfDateKey35(int key)
{
    return key / 500;
}

QString DateKey35Text(int day, int month, int year)
{
    return QString::number(MakeDateKey35(day, month, year));
}

QString DateKey35ToDateText(int key)
{
    if (key <= 0)
        return {};
    int d = 0, m = 0, y = 0;
    SplitDateKey35(key, d, m, y);
    return FormatDateText(d, m, y);
}

double DateKey35ToDate(int key)
{
    int d = 0, m = 0, y = 0;
    SplitDateKey35(key, d, m, y);
    // A key that names no real date, 0 included, comes out as 1 January 2001.
    return EncodeDateOrDefault(d, m, y);
}

int DateToKey35(double value)
{
    // Value 0 means no date, so 30/12/1899 itself gets no key.
    if (IsZero(value))
        return 0;
    int d = 0, m = 0, y = 0;
    DecodeDate(value, d, m, y);
    return MakeDateKey35(d, m, y);
}

int DateTextToKey35(const QString& text)
{
    if (IsBlank(text))
        return 0;
    int d = 0, m = 0, y = 0;
    // A part out of range ("5/99999999/2020") makes no date and must not overflow the key.
    if (!ParseDateText(text, d, m, y) || !DateExists(d, m, y))
        return 0;
    return MakeDateKey35(d, m, y);
}

int MakeDateKey31(int day, int month, int year)
{
    if (day == 0 || month == 0)
        return 0;
    // The weights leave no gap between years: 31/12 adds 403 to 372 * year, and 1 January of the
    // next year comes to 404. Keys compare in date order, but their difference is not a count of
    // days, as each month takes 31 places.
    return day + 31 * month + 372 * year;
}

void SplitDateKey31(int key, int& day, int& month, int& year)
{
    // 31 * 12 is 372, so one year's keys run from 32 to 403 above 372 * year.
    year = (key - 32) / 372;
    // For 31/12/2024 the key is 753331; (753331 - 32) / 372 is 2024, where a plain division would
    // give 2025. That leaves r = 403, month 402 / 31 = 12 and day 31.
    const int r = key - 372 * year;
    month = (r - 1) / 31;
    day = r - 31 * month;
}

int DateToKey31(double value)
{
    if (IsZero(value))
        return 0;
    int d = 0, m = 0, y = 0;
    DecodeDate(value, d, m, y);
    return MakeDateKey31(d, m, y);
}

QString DateKey31ToDateText(int key)
{
    if (key <= 0)
        return {};
    int d = 0, m = 0, y = 0;
    SplitDateKey31(key, d, m, y);
    return FormatDateText(d, m, y);
}

// --- Date texts ----------------------------------------------------------------------------------

QString ReplaceMonthNameWithNumber(const QString& text)
{
    // A date typed or stored in digits, the common case, has no name to look for.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
        return text;
    // Built once, at the first text that has a letter in it.
    static const std::array<QString, 12> names = [] {
        std::array<QString, 12> upper;
        for (int m = 1; m <= 12; ++m)
            upper[size_t(m - 1)] = UpperCaseText(QString::fromLatin1(kMonthFull[m - 1]));
        return upper;
    }();
    const QString upper = UpperCaseText(text);
    for (int m = 1; m <= 12; ++m) {
        const QString& name = names[size_t(m - 1)];
        const int at = upper.indexOf(name);
        if (at >= 0) {
            // The position belongs to the upper-case text, so the replacement is made in that one
            // and not in the typed one. The rest of the text comes back in capitals too.
            QString result = upper;
            result.replace(at, name.size(), FormatTwoDigitsPositive(m));
            return result;
        }
    }
    return text;
}

QString InsertSlashesInCompactDate(const QString& text)
{
    if (text.isEmpty())
        return text;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return text;
    }
    const QString slash(QLatin1Char('/'));
    // The length decides the split, and the last field takes what is left: "5624" becomes 5/6/24,
    // "15624" 15/6/24, "150624" 15/06/24 and "15062024" 15/06/2024. Other lengths stay whole, so
    // "15" is a first field alone.
    switch (text.size()) {
    case 3:
    case 4:
        return text.left(1) + slash + text.mid(1, 1) + slash + text.mid(2);
    case 5:
        return text.left(2) + slash + text.mid(2, 1) + slash + text.mid(3);
    case 6:
    case 8:
        return text.left(2) + slash + text.mid(2, 2) + slash + text.mid(4);
    default:
        return text;
    }
}

int ExpandTwoDigitYear(int year)
{
    // 30 becomes 2030 and 31 becomes 1931. Years from 100 to 2899 pass unchanged, and larger ones
    // are held at 2899.
    if (year >= 0 && year <= 30)
        return year + 2000;
    if (year >= 31 && year <= 99)
        return year + 1900;
    if (year >= 2900)
        return 2899;
    return year;
}

bool ParseDateText(const QString& text, int& day, int& month, int& year)
{
    const QString trimmed = TrimControlChars(text);
    const QString named = ReplaceMonthNameWithNumber(trimmed);
    // Without a digit every part would be blank and take today's: "abc" is no date.
    if (!named.isEmpty() && !ContainsDigit(named)) {
        day = month = year = 0;
        return false;
    }
    QString s = InsertSlashesInCompactDate(named);
    // Any other character separates fields, so "15-6-24" and "15.6.24" both read as "15/6/24". A
    // minus sign therefore cannot make a part negative.
    for (QChar& c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            c = QLatin1Char('/');
    }

    bool error = false;
    const int todayParts[3] = {TodayDay, TodayMonth, TodayYear};
    int parts[3] = {0, 0, 0};
    QString rest = s;
    for (int i = 0; i < 3; ++i) {
        QString field;
        // The first two fields end at a slash; the third takes the rest, cut to 99 characters.
        if (i < 2) {
            field = TakeDateField(rest);
        } else {
            field = rest.left(99);
        }
        // A blank field takes the matching part of today when FillMissingDateParts is on: in
        // day-first order "15" is the 15th of the current month. Otherwise it is 0.
        if (!IsBlank(field))
            parts[i] = ParseIntegerFlag(field, error);
        else
            parts[i] = FillMissingDateParts ? todayParts[i] : 0;
    }

    day = parts[0];
    month = parts[1];
    year = parts[2];
    // Year-first text such as "2024/06/15" fills the parts in the opposite order. For empty text
    // the parts already stand in day, month, year order, so swapping them would put the year in
    // the day.
    if (!DayFirstDateFormat && !named.isEmpty())
        std::swap(day, year);
    year = ExpandTwoDigitYear(year);
    // True means only that the fields were read: 31/02/2026 passes, so callers that need a real
    // day check it with DateExists. The parts are set on failure as well.
    return !error;
}

QString FormatYearForDates(int year)
{
    return FormatTwoDigitsPositive(TwoDigitYears ? year % 100 : year);
}

QString FormatDateText(int day, int month, int year)
{
    if (!DateExists(day, month, year))
        return {};
    if (DayFirstDateFormat) {
        return FormatTwoDigitsPositive(day) + QLatin1Char('/') + FormatTwoDigitsPositive(month)
               + QLatin1Char('/') + FormatYearForDates(year);
    }
    // The system format starts from a date value, which exists only for years 1 to 9999.
    // DateToSystemText also gives nothing for values up to 1, that is up to 31/12/1899.
    double value = 0;
    if (!TryEncodeDate(day, month, year, value))
        return {};
    return DateToSystemText(value);
}

QString SkipToDateStart(const QString& text)
{
    // Drops leading words such as a weekday: "Lun 15/06/2024" goes on from the space before 15.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/')
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return text.mid(i);
    }
    return {};
}

QString NormaliseDateTextOrWarn(const QString& text, bool* failed)
{
    // On failure the text comes back as typed. The flag is only ever set to true, so the caller
    // has to clear it beforehand; the pointer may be null.
    int d = 0, m = 0, y = 0;
    const QString dateText = SkipToDateStart(text);
    // Letters alone skip to nothing, which would read as today.
    const bool noDate = !IsBlank(text) && !ContainsDigit(dateText);
    // A date that does not exist is as wrong as one that cannot be read: emptying it would lose
    // what was typed without a word.
    if (noDate || !ParseDateText(dateText, d, m, y) || !DateExists(d, m, y)) {
        ShowErrorAround(QStringLiteral("Data \""), text, QStringLiteral("\" errata"));
        if (failed != nullptr)
            *failed = true;
        return text;
    }
    return FormatDateText(d, m, y);
}

QString NormaliseDateText(const QString& text, bool* failed)
{
    // Text that trims to nothing is answered here without a message, since further on it could be
    // read as today's date.
    const QString trimmed = TrimControlChars(text);
    if (trimmed.isEmpty())
        return trimmed;
    return NormaliseDateTextOrWarn(trimmed, failed);
}

double ParseDateOrWarn(const QString& text)
{
    int d = 0, m = 0, y = 0;
    // Only text that cannot be read warns and gives 0. A date that reads but does not exist takes
    // the fallback of EncodeDateOrDefault, without a message.
    if (!ParseDateText(text, d, m, y)) {
        ShowErrorAround(QStringLiteral("Data \""), text, QStringLiteral("\" errata"));
        return 0;
    }
    return EncodeDateOrDefault(d, m, y);
}

double EncodeDateOrDefault(int day, int month, int year)
{
    double value = 0;
    if (TryEncodeDate(day, month, year, value))
        return value;
    // This fixed date always encodes, so the function has a usable value to return whatever it was
    // given.
    TryEncodeDate(1, 1, 2001, value);
    return value;
}

QString DateToSystemText(double value)
{
    // The negated test also catches NaN, along with 0 and negative values.
    if (!(value > 1))
        return {};
    const QDate date = DateValueToQDate(value);
    if (!date.isValid())
        return {};
    return FormatSystemDate(date);
}

QString DateToSlashText(double value)
{
    if (IsZero(value))
        return {};
    int d = 0, m = 0, y = 0;
    DecodeDate(value, d, m, y);
    return FormatTwoDigitsPositive(d) + QLatin1Char('/') + FormatTwoDigitsPositive(m) + QLatin1Char('/')
           + FormatTwoDigitsPositive(y);
}

QString FormatTimeHhMm(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("00:00");
    double whole = 0;
    const double fraction = std::fabs(std::modf(value, &whole));
    // Rounding to the millisecond absorbs the small errors of binary fractions, which could
    // otherwise show a time one minute early.
    qint64 ms = std::llround(fraction * 86400000.0);
    // A fraction just under 1 can round up to a whole day; the cap shows 23:59 and not 24:00.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    const int minutes = static_cast<int>(ms / 60000);
    return FormatTwoDigitsPositive(minutes / 60) + QLatin1Char(':') + FormatTwoDigitsPositive(minutes % 60);
}

QString ShortenDateTextYear(const QString& text, bool shorten)
{
    // "15/06/2024" keeps "15/06/" and the last two digits, "24". Only the length is tested, so the
    // text has to be in that layout already.
    if (shorten && text.size() == 10)
        return text.left(6) + text.mid(8, 2);
    return text;
}

QString DateTextToDdMmYy(const QString& text)
{
    int d = 0, m = 0, y = 0;
    ParseDateText(text, d, m, y);
    return FormatTwoDigitsPositive(d) + FormatTwoDigitsPositive(m) + FormatTwoDigitsMod100(y);
}

QString DateTextToYyMmDd(const QString& text)
{
    int d = 0, m = 0, y = 0;
    ParseDateText(text, d, m, y);
    return FormatTwoDigitsMod100(y) + FormatTwoDigitsPositive(m) + FormatTwoDigitsPositive(d);
}

QString DateTextToYyyyMmDd(const QString& text)
{
    int d = 0, m = 0, y = 0;
    // Blank text is turned away first, because ParseDateText accepts it and may fill it in from
    // today.
    if (IsBlank(text) || !ParseDateText(text, d, m, y))
        return {};
    return FormatDateYyyyMmDd(d, m, y);
}

QString DateTextToIsoText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    // "31/02/2026" reads, but names no day: an ISO date of it would be refused by every reader.
    if (!ParseDateText(text, d, m, y) || !DateExists(d, m, y) || y < 1 || y > 9999)
        return {};
    return BuildIsoDateText(d, m, y);
}

QString CompactDateToSlashText(const QString& text)
{
    if (IsBlank(text))
        return {};
    // Cuts by position, from "20240615" to "15/06/2024", without checking the content.
    return text.mid(6, 2) + QLatin1Char('/') + text.mid(4, 2) + QLatin1Char('/') + text.mid(0, 4);
}

QString IsoDateToSlashText(const QString& text)
{
    if (IsBlank(text))
        return {};
    // Uses the first ten characters, so a time after "2024-06-15" is ignored.
    return text.mid(8, 2) + QLatin1Char('/') + text.mid(5, 2) + QLatin1Char('/') + text.mid(0, 4);
}

bool ParseIsoDateParts(const QString& text, int& day, int& month, int& year)
{
    // A file's date: its year as written, never through the two-digit rule of typed dates (0050 is
    // no 1950), a time zone allowed after it as the schema's dates have it, no time.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:Z|[+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // From here on the parts are set even if the calendar check below fails; without a match they
    // are left untouched.
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
    // A day the calendar lacks (2026-02-31) is no date.
    return QDate(year, month, day).isValid();
}

QString BuildIsoDateText(int day, int month, int year)
{
    return FormatTwoDigitsPositive(year) + QLatin1Char('-') + FormatTwoDigitsPositive(month) + QLatin1Char('-')
           + FormatTwoDigitsPositive(day);
}

QString FormatDateYyyyMmDd(int day, int month, int year)
{
    return FormatTwoDigitsPositive(year) + FormatTwoDigitsPositive(month) + FormatTwoDigitsPositive(day);
}

QString FormatDateDdMmYyyy(int day, int month, int year)
{
    return FormatTwoDigitsPositive(day) + FormatTwoDigitsPositive(month) + FormatTwoDigitsPositive(year);
}

int YearOfDateText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDateText(text, d, m, y))
        return 0;
    return y;
}

QString MonthOfDateText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDateText(text, d, m, y))
        return {};
    return FormatTwoDigitsPositive(m);
}

int YearOfDate(double value)
{
    int d = 0, m = 0, y = 0;
    DecodeDate(value, d, m, y);
    return y;
}

int ExtractYearOfDate(double value)
{
    return YearOfDate(value);
}

void SplitDateToParts(double value, int& year, int& month, int& day)
{
    // The parameters here run year, month, day, the reverse of DecodeDate, so the order of the
    // arguments matters: all three are plain ints and the compiler would not notice a mix-up.
    DecodeDate(value, day, month, year);
}

QString MonthShortName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(kMonthShort[month - 1]);
}

QString MonthFullName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(kMonthFull[month - 1]);
}

// --- Calendar and day arithmetic -----------------------------------------------------------------

bool IsLeapYear(int year)
{
    // Before 1582 each fourth year is a leap year, so 1500 has a 29 February and 1700 has none.
    if (year < 1582)
        return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        return IsLeapYear(year) ? 29 : 28;
    }
}

int DayOfWeekIndex(int day, int month, int year)
{
    // The days dropped by the calendar reform: the table below has no answer for them.
    if (year == 1582 && month == 10)
        return 10;
    // Adds up shares for year, century, month and day modulo 7, with 0 for Sunday. For 15/06/2024
    // the year gives (24 + 6) % 7 = 2, the century 1, the day 1 and the month 4; (5 + 4 + 3 + 1) %
    // 7 = 6, a Saturday.
    const int yy = year % 100;
    const int c = year / 100;
    int w = (yy + yy / 4) % 7;
    // The shift repeats every seven centuries under the old leap rule (0, 7, 14) and every four
    // under the Gregorian one (17, 21, 25).
    switch (c) {
    case 0: case 7: case 14: case 17: case 21: case 25:
        w += 6;
        break;
    case 1: case 8: case 15:
        w += 5;
        break;
    case 2: case 9: case 18: case 22: case 26:
        w += 4;
        break;
    case 3: case 10:
        w += 3;
        break;
    case 4: case 11: case 19: case 23: case 27:
        w += 2;
        break;
    case 6: case 13:
        break;
    default:
        if (c <= 28)
            w += 1;
        break;
    }
    // The year's share already counts its leap day, which January and February have not reached
    // yet.
    if ((month == 1 || month == 2) && IsLeapYear(year))
        w -= 1;
    int d = day % 7;
    // Each shift is the number of days before the month in a common year, modulo 7: June has 151
    // before it, so 4. January (0) and October (273) need none.
    switch (month) {
    case 2: case 3: case 11:
        d += 3;
        break;
    case 4: case 7:
        d += 6;
        break;
    case 5:
        d += 1;
        break;
    case 6:
        d += 4;
        break;
    case 8:
        d += 2;
        break;
    case 9: case 12:
        d += 5;
        break;
    default:
        break;
    }
    // After the leap correction w can be -1, but the added 5 keeps the sum positive, so the
    // remainder is never negative.
    return ((d % 7) + 4 + (w % 7) + 1) % 7;
}

int WeekdayNumber(int day, int month, int year)
{
    const int index = DayOfWeekIndex(day, month, year);
    // Sunday, index 0, becomes 7. So does the index 10 of October 1582, which keeps lookups in the
    // weekday tables within bounds.
    if (index >= 1 && index <= 6)
        return index;
    return 7;
}

QString WeekdayShortName(int day, int month, int year)
{
    return QString::fromLatin1(kWeekdayShort[WeekdayNumber(day, month, year) - 1]);
}

QString WeekdayFullName(int day, int month, int year)
{
    return QString::fromLatin1(kWeekdayFull[WeekdayNumber(day, month, year) - 1]);
}

QString WeekdayShortNameOfText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDateText(text, d, m, y))
        return {};
    return WeekdayShortName(d, m, y);
}

QString WeekdayFullNameOfText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDateText(text, d, m, y))
        return {};
    return WeekdayFullName(d, m, y);
}

void StepDateForward(int& day, int& month, int& year)
{
    ++day;
    const int last = DaysInMonth(month, year);
    // The carry takes off the length of the month being left, so that length has to be read before
    // the month changes. From 31/12 the day is 32 - 31 = 1 and the month wraps into the next year.
    if (day > last) {
        day -= last;
        ++month;
        if (month > 12) {
            month -= 12;
            ++year;
        }
    }
}

void StepDateBackward(int& day, int& month, int& year)
{
    if (day > 1) {
        --day;
        return;
    }
    if (month <= 1) {
        month = 12;
        --year;
        if (year <= 0)
            year = 99;
    } else {
        --month;
    }
    // Read after month and year have moved: 01/03/2024 goes back to day 29, the length of February
    // 2024.
    day = DaysInMonth(month, year);
}

void AddDaysToDate(int& day, int& month, int& year, int n)
{
    // For INT_MIN, -n would overflow, so the date is left unchanged.
    if (n == INT_MIN)
        return;
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            StepDateForward(day, month, year);
    } else {
        for (int i = 0; i < -n; ++i)
            StepDateBackward(day, month, year);
    }
}

void AddDaysToDateWords(quint16& day, quint16& month, quint16& year, int n)
{
    int d = day, m = month, y = year;
    AddDaysToDate(d, m, y, n);
    day = static_cast<quint16>(d);
    month = static_cast<quint16>(m);
    year = static_cast<quint16>(y);
}

void TodayPlusDays(int n, int& day, int& month, int& year)
{
    // Starts from the stored day, not from the clock, so InitTodayAndFormatGeneration has to have
    // run.
    day = TodayDay;
    month = TodayMonth;
    year = TodayYear;
    AddDaysToDate(day, month, year, n);
}

namespace {

// Days from 1 January 1582 to a real date of the years the calendar steps as today's (Gregorian leap
// years, no days dropped); -1 for any other day, month or year.
int DayNumberFrom1582(int day, int month, int year)
{
    // Before 1582 IsLeapYear follows another rule and the formula below would not match the
    // stepping, so those years are left to the callers' walk.
    if (year < 1582 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return -1;
    static constexpr int kBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const auto leapYearsUpTo = [](int y) { return y / 4 - y / 100 + y / 400; };
    // For 01/03/1584: 730 days for two years, no leap day in them, 59 days before March and 1 for
    // that year's own leap day, in all 790.
    return 365 * (year - 1582) + leapYearsUpTo(year - 1) - leapYearsUpTo(1581) + kBeforeMonth[month - 1]
           + (month > 2 && IsLeapYear(year) ? 1 : 0) + day - 1;
}

}  // namespace

int CountDaysBetween(int day1, int month1, int year1, int day2, int month2, int year2)
{
    if (day2 == 0 || month2 == 0)
        return 0;
    // Two real dates: the difference of their day numbers, as the walk below counts it.
    const int from = DayNumberFrom1582(day1, month1, year1);
    const int to = DayNumberFrom1582(day2, month2, year2);
    // 28/02/2024 to 01/03/2024 gives 2; a second date on or before the first gives 0.
    if (from >= 0 && to >= 0)
        return std::max(to - from, 0);
    const int target = MakeDateKey35Checked(day2, month2, year2);
    int count = 0;
    // Reached when either date lies before 1582 or does not exist. The step carries such a day
    // into the next month: 31/02/2023 goes on to 04/03/2023.
    while (MakeDateKey35Checked(day1, month1, year1) < target) {
        StepDateForward(day1, month1, year1);
        ++count;
    }
    return count;
}

int CountDaysBetweenKeys(int key1, int key2)
{
    // An unset key, or a first key that is not the smaller, counts 0, so the difference below
    // needs no lower limit.
    if (key1 == 0 || key2 == 0 || key1 >= key2)
        return 0;
    int d = 0, m = 0, y = 0;
    // Two real dates: the difference of their day numbers, as the walk below counts it.
    {
        int d2 = 0, m2 = 0, y2 = 0;
        SplitDateKey35(key1, d, m, y);
        SplitDateKey35(key2, d2, m2, y2);
        const int from = DayNumberFrom1582(d, m, y);
        const int to = DayNumberFrom1582(d2, m2, y2);
        if (from >= 0 && to >= 0)
            return to - from;
    }
    SplitDateKey35(key1, d, m, y);
    int count = 0;
    while (MakeDateKey35Checked(d, m, y) < key2) {
        StepDateForward(d, m, y);
        ++count;
    }
    return count;
}

int CountDaysUpToLimit(int key, int limitKey, int n)
{
    int d = 0, m = 0, y = 0;
    SplitDateKey35(key, d, m, y);
    int count = 0;
    // The limit day counts too, and n caps the result: from 30 June with a limit of 2 July the
    // count is 3, or 2 if n is 2. A start after the limit gives 0.
    while (count < n && MakeDateKey35Checked(d, m, y) <= limitKey) {
        ++count;
        StepDateForward(d, m, y);
    }
    return count;
}

void NextMonth(int& month, int& year)
{
    ++month;
    if (month > 12) {
        month = 1;
        ++year;
    }
}

int PreviousMonthNumber(int month)
{
    // Only the month number wraps; a caller that keeps a year has to move it back itself.
    if (month <= 1)
        return 12;
    return month - 1;
}

// --- Today and the system format -----------------------------------------------------------------

void InitTodayAndFormatGeneration()
{
    // Today is read once and kept until the next call or a state reset, so a run that passes
    // midnight goes on with the stored day.
    const QDate today = CurrentDateTime().date();
    TodayYear = today.year();
    TodayMonth = today.month();
    TodayDay = today.day();
    const int key = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
    // The latest threshold is tested first: from 01/01/2017 the generation is 2, from 01/02/2015
    // it is 1, and before that 0.
    if (key >= MakeDateKey35(1, 1, 2017))
        FatturaPAFormatGeneration = 2;
    else if (key >= MakeDateKey35(1, 2, 2015))
        FatturaPAFormatGeneration = 1;
    else
        FatturaPAFormatGeneration = 0;
}

void DetectDayFirstDateFormat()
{
    // In 11 June 2022 only the year begins with 2, so a leading 2 means year first. Any other
    // start counts as day first, month-first formats included.
    const QString text = FormatSystemDate(QDate(2022, 6, 11));
    DayFirstDateFormat = !text.startsWith(QLatin1Char('2'));
}

}  // namespace zel
