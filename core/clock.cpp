#include "core/clock.h"

#include "core/global_state.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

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

namespace {

QString shortDateFormatOf(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Qt's short formats often carry a two-digit year; Windows' short date has four digits, and
    // the lists written with it are read back across centuries.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString longTimeFormatOf(const QLocale& locale)
{
    // Qt's long time format ends with the time zone ("HH:mm:ss t"); Windows' has none.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    format.remove(QRegularExpression(QStringLiteral("^\\s*t+\\s*")));
    return format.trimmed();
}

// Every stamp of the logs asks for both formats: they are worked out once for the default locale
// and again only when another one is set.
struct SystemFormats {
    QLocale locale;
    QString shortDate;
    QString longTime;
};

const SystemFormats& systemFormats()
{
    thread_local std::optional<SystemFormats> formats;
    const QLocale current;
    if (!formats || formats->locale != current)
        formats = SystemFormats{current, shortDateFormatOf(current), longTimeFormatOf(current)};
    return *formats;
}

}  // namespace

QString SystemShortDateFormat()
{
    return systemFormats().shortDate;
}

QString SystemLongTimeFormat()
{
    return systemFormats().longTime;
}

QString FormatSystemDate(const QDate& date)
{
    const SystemFormats& formats = systemFormats();
    return formats.locale.toString(date, formats.shortDate);
}

QString FormatSystemTime(const QTime& time)
{
    const SystemFormats& formats = systemFormats();
    return formats.locale.toString(time, formats.longTime);
}

QString FormatSystemDateTime(const QDateTime& moment)
{
    return FormatSystemDate(moment.date()) + QLatin1Char(' ') + FormatSystemTime(moment.time());
}

}  // namespace zel
