#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace zel {

// The program's "now". Everything that stamps, times or compares moments asks here, so that tests
// can pin the clock (error repeat suppression, trace stamps, the wait window's elapsed time).
QDateTime CurrentDateTime();
QDate CurrentDate();

// Tests only: freeze "now" at a moment, move it on, or let it run again.
void PinClock(const QDateTime& moment);
void AdvancePinnedClock(qint64 milliseconds);
void UnpinClock();

// The system's short date and long time formats, as Windows shows them: the year always with four
// digits and the time without a zone ("dd/MM/yyyy" and "HH:mm:ss" with Italian settings). They come
// from the default QLocale, which is the system's unless a test sets another.
QString SystemShortDateFormat();
QString SystemLongTimeFormat();
QString FormatSystemDate(const QDate& date);
QString FormatSystemTime(const QTime& time);
// Short date, a blank, long time: the stamp of the error list and the trace files.
QString FormatSystemDateTime(const QDateTime& moment);

}  // namespace zel
