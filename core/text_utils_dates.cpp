// The date helpers of the text vocabulary; they rest on the date routines.
#include "core/text_utils.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"

namespace zel {

QString FatturaPAGenerationText()
{
    return QString::number(FatturaPAFormatGeneration);
}

bool IsHolidayDate(int day, int month, int year)
{
    // Day 7 of WeekdayNumber counts as a holiday in every month, before the fixed list is looked
    // at.
    if (WeekdayNumber(day, month, year) == 7)
        return true;
    static const QString kHolidays = QStringLiteral("01/01 06/01 25/04 01/05 02/06 15/08 01/11 08/12 25/12 26/12");
    const QString dayMonth = FormatTwoDigitsPositive(day) + QLatin1Char('/') + FormatTwoDigitsPositive(month);
    // The entries are day/month pairs parted by blanks, so with two digits on each side of the
    // slash a match can only be a whole entry: day 6, month 1 gives "06/01", which is found, while
    // "16/01" is not.
    return kHolidays.contains(dayMonth);
}

void WarnDateBefore1980(double value)
{
    double first1980 = 0;
    TryEncodeDate(1, 1, 1980, first1980);
    if (value < first1980)
        ShowInfo(QStringLiteral("Attenzione! Data non corretta, precedente al 1980"));
}

QString FormatDateStamp(int day, int month, int year)
{
    // The stamp starts with the key less its first two characters, then a blank and the hyphenated
    // date.
    return QString::number(MakeDateKey35(day, month, year)).mid(2) + QLatin1Char(' ') + FormatTwoDigitsPositive(day)
           + QLatin1Char('-') + FormatTwoDigitsPositive(month) + QLatin1Char('-') + FormatYearForDates(year);
}

QString FormatTodayStamp()
{
    return FormatDateStamp(TodayDay, TodayMonth, TodayYear);
}

QString DateTextToKey35Text(const QString& text)
{
    if (IsBlank(text))
        return {};
    int d = 0, m = 0, y = 0;
    // A text that parses but that FormatDateText renders empty gets no key either.
    if (!ParseDateText(text, d, m, y) || FormatDateText(d, m, y).isEmpty())
        return {};
    return QString::number(MakeDateKey35(d, m, y));
}

QString Key35TextToDateText(const QString& keyText)
{
    return DateKey35ToDateText(ParseIntegerOrZero(keyText));
}

}  // namespace zel
