#include "core/clock.h"

#include "core/global_state.h"

#include <QLocale>
#include <QRegularExpression>

namespace zel {

namespace {

bool g_pinned = false;
QDateTime g_pinnedMoment;

StateResetRegistration g_clockReset([] {
    g_pinned = false;
    g_pinnedMoment = QDateTime();
});

}  // namespace

QDateTime CurrentDateTime()
{
    return g_pinned ? g_pinnedMoment : QDateTime::currentDateTime();
}

QDate CurrentDate()
{
    return CurrentDateTime().date();
}

void PinClock(const QDateTime& moment)
{
    g_pinned = true;
    g_pinnedMoment = moment;
}

void AdvancePinnedClock(qint64 milliseconds)
{
    if (!g_pinned)
        PinClock(QDateTime::currentDateTime());
    g_pinnedMoment = g_pinnedMoment.addMSecs(milliseconds);
}

void UnpinClock()
{
    g_pinned = false;
}

QString SystemShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Qt's short formats often carry a two-digit year; Windows' short date has four digits, and
    // the lists written with it are read back across centuries.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString SystemLongTimeFormat()
{
    // Qt's long time format ends with the time zone ("HH:mm:ss t"); Windows' has none.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    format.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    return format.trimmed();
}

QString FormatSystemDate(const QDate& date)
{
    return QLocale().toString(date, SystemShortDateFormat());
}

QString FormatSystemTime(const QTime& time)
{
    return QLocale().toString(time, SystemLongTimeFormat());
}

QString FormatSystemDateTime(const QDateTime& moment)
{
    return FormatSystemDate(moment.date()) + QLatin1Char(' ') + FormatSystemTime(moment.time());
}

}  // namespace zel
