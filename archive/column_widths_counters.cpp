#include "archive/column_widths_counters.h"

#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/windows1252.h"

#include <algorithm>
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

// Takes the counter's lock (its companion lock file: the counter itself is replaced whole at every
// take), retrying while another station holds it; the last outcome is left for the caller's check.
bool LockCounter(SharedFile& lock, const QString& path, bool& busy)
{
    busy = false;
    for (int i = 1; i <= kCounterOpenAttempts; ++i) {
        const bool locked = lock.LockOnly(path);
        const int code = TakeIOResult();
        busy = !locked && code == kIoSharingViolation;
        if (busy && i < kCounterOpenAttempts) {
            WaitSeconds(i * 0.05);
            continue;
        }
        SetIOResult(code);
        return locked;
    }
    return false;
}

// A counter holds one number with its line end: an empty file, one cut inside its line or one
// filled with zeros is damaged.
bool IsCounterWhole(const QByteArray& bytes)
{
    return !bytes.isEmpty() && bytes.endsWith('\n') && !bytes.contains('\0');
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
    SharedFile lock(SharedFile::LockOn::Companion);
    bool busy = false;
    const bool locked = LockCounter(lock, path, busy);
    if (!CheckReadIOResult(QStringLiteral("LoadNumProgMulti")) || !locked) {
        // Without the lock no number is given: one taken or written blind could be another
        // station's, or set the counter back.
        number = 0;
        return;
    }
    QString warning;
    if (!FileExists(path)) {
        number = 1;
    } else {
        BinaryFile in;
        const bool opened = in.OpenRead(FindExistingPath(path));
        if (!CheckReadIOResult(QStringLiteral("LoadNumProgMulti")) || !opened) {
            // An unreadable counter is left as it is: the next take tries again.
            number = 1;
            return;
        }
        const QByteArray bytes = in.Read(in.Size());
        in.Close();
        TakeIOResult();
        if (!IsCounterWhole(bytes)) {
            number = 1;
            warning = QStringLiteral("Contatore danneggiato: ") + FindExistingPath(path)
                      + QStringLiteral(". Il numero riparte da 1");
        } else {
            QByteArray line = bytes.left(bytes.indexOf('\n'));
            if (line.endsWith('\r'))
                line.chop(1);
            const QString text = DecodeWindows1252(line).trimmed();
            // Only a number of the counter's range is taken: anything else would be handed out as
            // 0, below 1 or wrapped past the largest int.
            bool ok = false;
            const qint64 value = text.toLongLong(&ok);
            if (ok && value >= 1 && value <= kLargestCounterNumber) {
                number = int(value);
            } else if (ok && value > kLargestCounterNumber) {
                // Past its last number the counter gives none: starting again would give numbers
                // already given. It stays as it is until it is set by hand.
                lock.Close();
                TakeIOResult();
                number = 0;
                ShowError(QStringLiteral("Il contatore ") + CounterFileName(name)
                          + QStringLiteral(" ha esaurito i numeri (l'ultimo è ") + QString::number(kLargestCounterNumber)
                          + QStringLiteral("): nessun numero assegnato"));
                return;
            } else {
                number = 1;
                warning = QStringLiteral("Il contatore ") + CounterFileName(name) + QStringLiteral(" (\"") + text
                          + QStringLiteral("\") non è valido: è stato corretto in 1.");
            }
        }
    }
    if (!lock.Replace(path, CounterLine(qint64(number) + 1)))
        throw IoError(QStringLiteral("close"), path, TakeIOResult());
    lock.Close();
    TakeIOResult();
    // Told once the counter is free again, so that no other station waits on the message.
    if (!warning.isEmpty())
        ShowWarning(warning);
}

void SaveNumProgMulti(int number, const QString& name)
{
    const QString path = GetProgressiveCounterPath(name);
    SharedFile lock(SharedFile::LockOn::Companion);
    bool busy = false;
    const bool locked = LockCounter(lock, path, busy);
    if (!CheckWriteIOResult(QStringLiteral("SaveNumProgMulti")) || !locked)
        return;
    // A number outside the range would be corrected at the next take anyway.
    if (!lock.Replace(path, CounterLine(std::clamp<qint64>(number, 1, kLargestCounterNumber))))
        throw IoError(QStringLiteral("close"), path, TakeIOResult());
    lock.Close();
    TakeIOResult();
}

}  // namespace zel
