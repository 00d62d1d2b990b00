#include "archive/column_widths_counters.h"

#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/windows1252.h"

#include <cmath>
#include <cstdlib>

namespace zel {

std::array<std::int32_t, kSearchColumnWidthCount> SearchColumnWidths{};
double SearchGridExtraValue = 0;

namespace {

const StateResetRegistration resetColumnWidths([] { ClearColumnWidths(); });

// A counter is held only for a read and a one-line write, so a busy file frees up quickly; the
// attempts cover a few seconds of a slow network.
constexpr int kCounterOpenAttempts = 20;

QString ColumnWidthFilePath(int n)
{
    return BuildFilePath(SysFolder, GetColumnWidthFileName(n));
}

QString CounterFileName(const QString& name)
{
    return ReplaceExtension(name, QStringLiteral("dat"));
}

// Opens (creating when missing, emptied when asked) the counter with its lock, retrying while
// another station holds it; the last outcome is left for the caller's check.
bool OpenCounter(SharedFile& file, const QString& path, bool empty, bool& busy)
{
    busy = false;
    for (int i = 1; i <= kCounterOpenAttempts; ++i) {
        const bool opened = empty ? file.Rewrite(path) : file.OpenOrCreate(path);
        const int code = TakeIOResult();
        busy = !opened && code == kIoSharingViolation;
        if (busy && i < kCounterOpenAttempts) {
            WaitSeconds(i * 0.05);
            continue;
        }
        SetIOResult(code);
        return opened;
    }
    return false;
}

QByteArray CounterLine(qint64 number)
{
    return QByteArray::number(number) + "\r\n";
}

}  // namespace

QString GetColumnWidthFileName(int n)
{
    return QStringLiteral("LarCol") + FormatIntegerBlankZero(n) + QStringLiteral(".DAT");
}

void ClearColumnWidths()
{
    SearchColumnWidths.fill(0);
    SearchGridExtraValue = 0;
}

bool LoadLarghColSG(int n)
{
    ClearColumnWidths();
    const QString path = ColumnWidthFilePath(n);
    TextFile file;
    const bool opened = file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("LoadLarghColSG")) || !opened)
        return false;
    bool numericError = false;
    for (std::int32_t& width : SearchColumnWidths)
        width = ParseIntegerFlag(file.ReadLine(), numericError);
    // Written in scientific notation, which only the expression path of the parser reads; the
    // figure is a whole number anyway.
    SearchGridExtraValue = ParseIntegerFlag(file.ReadLine(), numericError);
    file.Close();
    TakeIOResult();
    ReportNumericError(numericError, path);
    return true;
}

void SaveLarghColSG(int n)
{
    TextFile file;
    const bool opened = file.OpenRewrite(ColumnWidthFilePath(n));
    if (!CheckWriteIOResult(QStringLiteral("SaveLarghColSG")) || !opened)
        return;
    for (const std::int32_t width : SearchColumnWidths)
        file.WriteLine(QString::number(width));
    file.WriteLine(FormatRealDefaultNotation(SearchGridExtraValue));
    if (!file.Close())
        throw IoError(QStringLiteral("close"), file.path(), TakeIOResult());
}

QString FormatRealDefaultNotation(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // "d.dddddddddddddde+XX" from the C library, then the exponent widened to four digits.
    const QString c = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = c.indexOf(QLatin1Char('e'));
    const QString mantissa = c.left(e);
    const QChar sign = c.at(e + 1);
    const int exponent = c.mid(e + 2).toInt();
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa + QLatin1Char('E') + sign
        + QStringLiteral("%1").arg(exponent, 4, 10, QLatin1Char('0'));
}

QString GetProgressiveCounterPath(const QString& name)
{
    return BuildFilePath(DocumentsFolder, CounterFileName(name));
}

void LoadNumProgMulti(int& number, const QString& name)
{
    const QString path = GetProgressiveCounterPath(name);
    SharedFile file;
    bool busy = false;
    const bool opened = OpenCounter(file, path, false, busy);
    if (!CheckReadIOResult(QStringLiteral("LoadNumProgMulti")) || !opened) {
        number = 1;
        // A counter still held after every attempt keeps its value: rewriting it here would set it
        // back to 2.
        if (!busy)
            SaveNumProgMulti(number + 1, name);
        return;
    }
    BinaryFile& data = file.file();
    const QByteArray bytes = data.Read(data.Size());
    bool numericError = false;
    if (bytes.isEmpty()) {
        // Just created, here or by another station a moment ago: the counter starts.
        number = 1;
    } else {
        qsizetype end = bytes.indexOf('\n');
        QByteArray line = end < 0 ? bytes : bytes.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        number = ParseIntegerFlag(DecodeWindows1252(line), numericError);
    }
    data.Seek(0);
    data.Truncate();
    data.Write(CounterLine(qint64(number) + 1));
    if (!file.Close())
        throw IoError(QStringLiteral("close"), path, TakeIOResult());
    ReportNumericError(numericError, CounterFileName(name));
}

void SaveNumProgMulti(int number, const QString& name)
{
    const QString path = GetProgressiveCounterPath(name);
    SharedFile file;
    bool busy = false;
    const bool opened = OpenCounter(file, path, true, busy);
    if (!CheckWriteIOResult(QStringLiteral("SaveNumProgMulti")) || !opened)
        return;
    file.file().Write(CounterLine(number));
    if (!file.Close())
        throw IoError(QStringLiteral("close"), path, TakeIOResult());
}

}  // namespace zel
