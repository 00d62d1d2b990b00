#include "accounting/journal_numbers.h"

#include "core/accounting_hooks.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_file.h"
#include "core/slot_file.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <algorithm>

namespace zel {

namespace {

constexpr int kDefaultNumber = 1000;
// The file is held only for a read and a two-line write, so it frees up quickly; the attempts cover
// a few seconds of a slow network.
constexpr int kLockAttempts = 20;

const QString kLoadTag = QStringLiteral("LoadNumProgrPNota");
const QString kSaveTag = QStringLiteral("SaveNumProgrPNota");

// Takes the lock of the counters, retrying while another station holds it. On failure, busy tells
// whether the file was still held by another station after every attempt.
bool LockCounters(SharedFile& lock, const QString& path, bool* busy = nullptr)
{
    if (busy)
        *busy = false;
    for (int i = 1; i <= kLockAttempts; ++i) {
        const bool locked = lock.LockOnly(path);
        const int code = TakeIOResult();
        if (locked)
            return true;
        if (code != kIoSharingViolation || i == kLockAttempts) {
            TraceDebugEvent(kLoadTag, code);
            if (busy)
                *busy = code == kIoSharingViolation;
            return false;
        }
        WaitSeconds(i * 0.05);
    }
    return false;
}

// Reads the two counters over the defaults. A line that is no number is traced and leaves its
// counter (and the ones after it) as they are.
void ReadCounters()
{
    NextJournalProgressive = kDefaultNumber;
    NextStatementProgressive = kDefaultNumber;
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(GetNumProgrPNotaPath()));
    if (!CheckReadIOResult(kLoadTag) || !opened)
        return;
    bool ok = false;
    const int journal = file.ReadLine().trimmed().toInt(&ok);
    if (!ok) {
        TraceDebugEvent(kLoadTag, 106);
    } else {
        NextJournalProgressive = journal;
        const QString second = file.ReadLine().trimmed();
        const int statement = second.isEmpty() ? 0 : second.toInt(&ok);
        if (!ok)
            TraceDebugEvent(kLoadTag, 106);
        else
            NextStatementProgressive = statement == 0 ? NextJournalProgressive : statement;
    }
    file.Close();
    TakeIOResult();
}

QByteArray CounterBytes()
{
    return QByteArray::number(NextJournalProgressive) + "\r\n" + QByteArray::number(NextStatementProgressive) + "\r\n";
}

// Under the lock held by the caller, or alone for a single station.
void WriteCounters(SharedFile* lock)
{
    const QString path = GetNumProgrPNotaPath();
    const bool written = lock ? lock->Replace(path, CounterBytes()) : ReplaceFileContents(path, CounterBytes());
    if (!written)
        CheckWriteIOResult(kSaveTag);
    TakeIOResult();
}

}  // namespace

QString GetNumProgrPNotaPath()
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("NumPrgPN.dat"));
}

void LoadNumProgrPNota(bool force)
{
    if (!force && !MultiUserMode)
        return;
    ReadCounters();
}

void SaveNumProgrPNota(bool force)
{
    if (!force && !MultiUserMode)
        return;
    if (!MultiUserMode) {
        WriteCounters(nullptr);
        return;
    }
    SharedFile lock(SharedFile::LockOn::Companion);
    if (LockCounters(lock, GetNumProgrPNotaPath()))
        WriteCounters(&lock);
    else
        TraceDebugEvent(kSaveTag, kIoSharingViolation);
    lock.Close();
    TakeIOResult();
}

int TakeNextProgressiveNumber(bool journal)
{
    return TakeNextProgressiveNumbers(journal, 1);
}

int TakeNextProgressiveNumbers(bool journal, int count)
{
    int& counter = journal ? NextJournalProgressive : NextStatementProgressive;
    count = std::max(count, 1);
    if (!MultiUserMode) {
        const int number = counter;
        counter += count;
        return number;
    }
    SharedFile lock(SharedFile::LockOn::Companion);
    // A number taken without the lock could be handed out twice: the user waits or goes without one.
    for (;;) {
        bool busy = false;
        if (LockCounters(lock, GetNumProgrPNotaPath(), &busy))
            break;
        if (!busy || !AskYesNo(QStringLiteral("Archivio occupato, riprovare")))
            return 0;
    }
    ReadCounters();
    const int number = counter;
    counter += count;
    WriteCounters(&lock);
    lock.Close();
    TakeIOResult();
    return number;
}

QString FillProgressiveNumberIfBlank(const QString& text, bool journal)
{
    if (IsNotBlank(text))
        return text;
    const int number = TakeNextProgressiveNumber(journal);
    return number > 0 ? FormatNumber(0, true, number) : QString();
}

}  // namespace zel
