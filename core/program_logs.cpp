/*
 * Collects log entries in one memory buffer per area and appends them to text files in batches. An
 * event goes through AppendSessionLogLine into its buffer, which reaches the disk when it grows
 * past the threshold or when FlushAllSessionLogs runs. Until then entries exist only in memory, so
 * a flush has to come before anything that discards them. The trimming routines work on the files
 * alone and never look at the buffers.
 */
#include "core/program_logs.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/information_pages.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/random_source.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace zel {

namespace {

std::array<QString, kLogAreaCount> g_buffers;

// The reset drops entries that were not flushed; it does not write them.
StateResetRegistration g_logsReset([] {
    for (QString& buffer : g_buffers)
        buffer.clear();
});

const std::array<const char*, kLogAreaCount - 1> kAreaNames = {"Anag", "Vend", "EstC", "PnMg",
                                                              "PnCn", "Scad", "RtzM", "QtAt"};

constexpr double kErrorListMegabytes = 1;
constexpr double kAreaLogMegabytes = 3;
constexpr double kAccessLogMegabytes = 12;

QString& BufferOf(int area)
{
    // Area n lives at index n - 1; area 9 and every number out of range end up at index 8, so the
    // index is always valid.
    if (area < 1 || area > kLogAreaCount - 1)
        area = kLogAreaMain;
    return g_buffers[area - 1];
}

void FlushIfLong(int area, QString& buffer)
{
    // A buffer of exactly 3000 characters stays in memory, one of 3001 is written.
    if (buffer.size() > kSessionLogFlushThreshold)
        FlushSessionLogBuffer(area, buffer);
}

// The number of lines of a text file, none of them decoded nor kept; false when it cannot be read.
bool CountLines(const QString& path, qsizetype& count)
{
    TextFile file;
    const bool opened = file.OpenRead(path);
    TakeIOResult();
    if (!opened)
        return false;
    count = 0;
    try {
        for (; !file.AtEnd(); ++count)
            file.ReadRawLine();
    } catch (const IoError&) {
        return false;
    }
    file.Close();
    TakeIOResult();
    return true;
}

}  // namespace

// The name is worked out at each call, so buffered entries go to the archive folder and the year
// in force at the flush: a main log entry made on 31 December and flushed on 1 January lands in
// the new year's file.
QString GetSessionLogFileName(int area)
{
    QString areaName;
    if (area >= 1 && area < kLogAreaMain)
        areaName = QString::fromLatin1(kAreaNames[area - 1]);
    else if (area == kLogAreaMain)
        areaName = QStringLiteral("OpzS") + QString::number(CurrentDate().year()).rightJustified(4, u'0');
    return BuildFilePath(ArchiveRootFolder,
                         KeepFileNameChars(ProgramNameAndVersion()) + QLatin1Char('_') + areaName +
                             QStringLiteral(".dat"));
}

QString GetSessionLogBuffer(int area)
{
    return BufferOf(area);
}

void SetSessionLogBuffer(int area, const QString& text)
{
    BufferOf(area) = text;
}

QString GetStationDisplayName()
{
    if (IsAccessControlInForce() && CurrentUserNumber > 0)
        return LoggedUserName;
    if (MultiUserMode && IsNotBlank(StationName))
        return StationName;
    return QStringLiteral("P.") + QString::number(StationNumber);
}

void AppendSessionLogLine(QString& buffer, const QString& text)
{
    const QString actor = GetStationDisplayName();
    QString entry = FormatSystemDateTime(CurrentDateTime()) + QStringLiteral(" -> ");
    // Only a blank logged user name can leave the actor out; the other two sources always give
    // some text.
    if (IsNotBlank(actor))
        entry += QStringLiteral(" - [") + actor + QStringLiteral("] ");
    buffer += AppendPipeField(entry + text);
}

void FlushSessionLogBuffer(int area, QString& buffer)
{
    if (buffer.isEmpty())
        return;
    TextFile file;
    const bool opened = file.OpenAppendOrCreate(GetSessionLogFileName(area));
    TakeIOResult();
    if (!opened)
        return;
    // Entries end with "|", so "a|b|" splits into "a", "b" and an empty string; dropping the last
    // avoids a blank line in the file.
    QStringList lines = buffer.split(QLatin1Char('|'));
    if (lines.last().isEmpty())
        lines.removeLast();
    try {
        for (const QString& line : lines)
            file.WriteLine(line);
    } catch (const IoError&) {
        return;  // kept for the next flush
    }
    // The buffer is emptied only after a successful close, since a write may fail as late as that.
    const bool written = file.Close();
    TakeIOResult();
    if (written)
        buffer.clear();
}

void LogMainSessionEvent(const QString& text, int code)
{
    // An empty text leaves no trace here, while LogSessionEvent still adds its entry to the area
    // log.
    if (text.isEmpty())
        return;
    QString& buffer = BufferOf(kLogAreaMain);
    // The code is padded to three digits: 7 gives "<007> " before the text.
    AppendSessionLogLine(buffer, QLatin1Char('<') + QString::number(code).rightJustified(3, u'0') +
                                     QStringLiteral("> ") + text);
    FlushIfLong(kLogAreaMain, buffer);
}

void LogSessionEvent(int area, const QString& text, int code)
{
    // BufferOf would redirect a wrong area by itself, but GetSessionLogFileName would not: without
    // this step the main buffer could be flushed to a file without an area name.
    if (area < 1 || area > kLogAreaCount - 1)
        area = kLogAreaMain;
    QString& buffer = BufferOf(area);
    AppendSessionLogLine(buffer, text);
    FlushIfLong(area, buffer);
    if (code > 0)
        LogMainSessionEvent(text, code);
}

void LogSessionEventNamed(int area, const QString& historyName, const QString& text, int code)
{
    Q_UNUSED(historyName);
    LogSessionEvent(area, text, code);
}

void FlushAllSessionLogs()
{
    for (int area = 1; area <= kLogAreaCount; ++area)
        FlushSessionLogBuffer(area, BufferOf(area));
}

bool TrimLogFilesOccasionally()
{
    const int draw = RandomInteger(0, 299);
    // Draws 0 to 9 go on, about one start in thirty. In MultiUserMode only the server trims, so
    // stations do not rewrite the shared files.
    if (draw > 9 || (MultiUserMode && !IsServerStation))
        return false;
    TrimTextFileKeepNewestHalf(GetErrorListFileName(), kErrorListMegabytes);
    // The main log is left out: its name changes with the year, so each file stops growing by
    // itself.
    for (int area = 1; area < kLogAreaMain; ++area)
        TrimAreaSessionLog(area);
    TrimTextFileKeepNewestHalf(GetAccessLogFileName(), kAccessLogMegabytes);
    return true;
}

void TrimAreaSessionLog(int area)
{
    TrimTextFileKeepNewestHalf(GetSessionLogFileName(area), kAreaLogMegabytes);
}

void TrimTextFileKeepNewestHalf(const QString& path, double megabytes)
{
    const qint64 limit = std::llround(megabytes * 1000000.0);
    if (GetFileSizeByName(path) <= limit || !FileExists(path))
        return;
    // Counted, not kept: a log over its limit is megabytes of lines.
    qsizetype lines = 0;
    // Counting comes before the rename, so a file that cannot be read through is left in place
    // untouched.
    if (!CountLines(path, lines))
        return;
    const QString backup = ChangeExtension(path, QStringLiteral("BAK"));
    // A file that cannot be renamed is left whole; the copy back would read an older ".BAK".
    if (!RenameFileReplacing(path, backup))
        return;
    // Copied back from the ".BAK", line by line: what is copied is exactly what the rename kept.
    TextFile kept;
    const bool opened = kept.OpenRead(backup);
    TakeIOResult();
    if (!opened)
        return;
    TextFile target;
    const bool created = target.OpenRewrite(path);
    TakeIOResult();
    if (!created)
        return;
    const qsizetype first = lines / 2;
    try {
        // The older half is passed over as it stands, never decoded.
        for (qsizetype skipped = 0; skipped < first && !kept.AtEnd(); ++skipped)
            kept.ReadRawLine();
        while (!kept.AtEnd())
            target.WriteLine(kept.ReadLine());
    } catch (const IoError&) {
        target.Abandon();
        return;  // the whole content stays in the ".BAK"
    }
    target.Close();
    TakeIOResult();
}

}  // namespace zel
