/*
 * Settles an archive whose structure rewrite was cut short, by comparing its record and structure
 * files byte for byte with the copies kept aside. With the archive's slot held, it keeps the
 * present files or puts the copies back, then removes the copies. The user is told the outcome
 * after the slot is released. It must run before the archive is loaded, since it may replace both
 * files.
 */
#include "archive/interrupted_structure_rewrite.h"

#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/record_status.h"
#include "archive/structure_file.h"
#include "core/file_io.h"
#include "core/held_slots.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"

#include <QFile>

#include <optional>

namespace zel {

namespace {

QString AsidePath(const QString& archiveName, const char* suffix)
{
    return BuildFilePath(ArchiveRootFolder, FileNameInsideFolder(archiveName + QLatin1String(suffix)));
}

// An empty optional means the file could not be opened. An empty byte array is a file of no bytes,
// which for a record file is a valid archive without records.
std::optional<QByteArray> ReadBytes(const QString& path)
{
    QFile file(FindExistingPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The record class a whole structure file gives its records; -1 when the file is not whole.
int RecordClassOfStructure(const QString& path)
{
    if (!CheckStructureFile(path).isEmpty())
        return -1;
    const std::optional<QByteArray> bytes = ReadBytes(path);
    if (!bytes)
        return -1;
    const QList<QByteArray> lines = bytes->split('\n');
    bool ok = false;
    // The class stands on the fourth line, so at least four lines are needed; trimming drops the
    // CR left by splitting at LF. Text that is no number, or an unknown class, gives -1.
    const int recordClass = lines.size() > 3 ? lines[3].trimmed().toInt(&ok) : -1;
    return ok && IsKnownRecordClass(recordClass) ? recordClass : -1;
}

// Whether a record file and a structure file make one whole archive: every record of the size the
// structure's class gives, each marked live or deleted.
bool WholeTogether(const QString& structurePath, const QString& recordPath)
{
    const int recordClass = RecordClassOfStructure(structurePath);
    const int size = recordClass < 0 ? 0 : RecordSizeOfClass(recordClass);
    const std::optional<QByteArray> records = ReadBytes(recordPath);
    // The length must be a whole number of records: with records of 100 bytes, 250 bytes are
    // refused and 300 pass. A file of no bytes passes too, and the loop below then has nothing to
    // check.
    if (size <= 0 || !records || records->size() % size != 0)
        return false;
    for (qsizetype at = 0; at < records->size(); at += size) {
        // The status is the byte at offset 4 of each record, so 100-byte records are checked at 4,
        // 104, 204 and so on. Records cut with the wrong size tend to show other values there,
        // which reveals a structure that does not belong to the file.
        const char status = records->at(at + 4);
        if (status != kLiveRecordStatus && status != kDeletedRecordStatus)
            return false;
    }
    return true;
}

// If the record copy cannot be removed, the structure copy is not tried, so both remain and the
// next opening can settle the archive again. The folder is flushed to make the removals last, and
// false is returned if either step fails.
bool RemoveAsideCopies(const QString& recordAside, const QString& structureAside)
{
    // The structure copy last: a copy of the record file alone is never taken for a rewrite under way.
    const bool removed = RemoveFile(recordAside) && RemoveFile(structureAside);
    const bool flushed = FlushFilesToDisk({}, {FolderOfPath(recordAside)});
    TakeIOResult();
    return removed && flushed;
}

}  // namespace

QString StructureRewriteRecordAsidePath(const QString& archiveName)
{
    return AsidePath(archiveName, ".SsR");
}

QString StructureRewriteStructureAsidePath(const QString& archiveName)
{
    return AsidePath(archiveName, ".SsK");
}

InterruptedRewriteOutcome SettleInterruptedStructureRewrite(RecArchivio* archive)
{
    if (!archive || archive->NOME_ARCH7.trimmed().isEmpty())
        return InterruptedRewriteOutcome::None;
    const QString name = archive->NOME_ARCH7;
    const QString recordAside = FindExistingPath(StructureRewriteRecordAsidePath(name));
    const QString structureAside = FindExistingPath(StructureRewriteStructureAsidePath(name));
    // Both copies are needed to recognise a rewrite, so one left alone is ignored and the archive
    // opens as usual.
    if (!FileExists(recordAside) || !FileExists(structureAside))
        return InterruptedRewriteOutcome::None;

    const QString copies = QStringLiteral(" (copie in ") + recordAside + QStringLiteral(", ") + structureAside
                           + u')';
    // This stays the outcome when the slot below cannot be taken, and then no file is compared or
    // changed.
    InterruptedRewriteOutcome outcome = InterruptedRewriteOutcome::LeftInUse;
    {
        // A rewrite under way on another station holds the slot until its copies are gone.
        HeldMultiUserSlots held;
        if (held.TryTake({GetArchiveLockClass(archive)})) {
            const QString recordPath = FindExistingPath(ArchiveRecordFilePath(name));
            const QString structurePath = FindExistingPath(StructureFilePath(name));
            const std::optional<QByteArray> record = ReadBytes(recordPath);
            const std::optional<QByteArray> structure = ReadBytes(structurePath);
            // The file must have been read before it is compared, because two empty optionals are
            // equal and two unreadable files would otherwise count as unchanged.
            const bool recordKept = record && record == ReadBytes(recordAside);
            const bool structureKept = structure && structure == ReadBytes(structureAside);
            // Unchanged files are tested first, then two changed files that fit together; every
            // mixed state goes to the copies. If a restore stops after the record file, the next
            // opening finds the record equal to its copy and the structure not, and so restores
            // both again.
            if (recordKept && structureKept) {
                outcome = InterruptedRewriteOutcome::NotBegun;
            } else if (!recordKept && !structureKept && WholeTogether(structurePath, recordPath)) {
                outcome = InterruptedRewriteOutcome::Completed;
            } else if (WholeTogether(structureAside, recordAside)) {
                // The record file first, as the rewrite replaced it: a kill in between is settled
                // again at the next opening, the copies still there.
                const bool restored = CopyFileReplacing(recordAside, ArchiveRecordFilePath(name))
                                      && CopyFileReplacing(structureAside, StructureFilePath(name));
                TakeIOResult();
                // A failed restore counts as damaged, which keeps the copies: the removal below is
                // skipped for that outcome.
                outcome = restored ? InterruptedRewriteOutcome::Restored : InterruptedRewriteOutcome::LeftDamaged;
            } else {
                outcome = InterruptedRewriteOutcome::LeftDamaged;
            }
            // Copies that cannot be removed turn even a settled outcome into LeftDamaged, so the
            // user gets the message that names their paths.
            if (outcome != InterruptedRewriteOutcome::LeftDamaged && !RemoveAsideCopies(recordAside, structureAside))
                outcome = InterruptedRewriteOutcome::LeftDamaged;
        }
    }
    // Told once the slot is let go.
    switch (outcome) {
    case InterruptedRewriteOutcome::NotBegun:
        ShowWarningWithDetail(QStringLiteral("Modifica della struttura interrotta prima di cambiare i file; "
                                             "l'archivio resta invariato: "),
                              name);
        break;
    case InterruptedRewriteOutcome::Completed:
        ShowWarningWithDetail(QStringLiteral("Modifica della struttura interrotta a file già salvati; "
                                             "l'archivio resta nella nuova struttura: "),
                              name);
        break;
    case InterruptedRewriteOutcome::Restored:
        ShowWarningWithDetail(QStringLiteral("Modifica della struttura interrotta; ripristinati i file "
                                             "precedenti dell'archivio (struttura non modificata): "),
                              name);
        break;
    case InterruptedRewriteOutcome::LeftInUse:
        ShowErrorWithDetail(QStringLiteral("Modifica della struttura interrotta; l'archivio è in uso da "
                                           "un'altra postazione e richiede attenzione: "),
                            name + copies);
        break;
    case InterruptedRewriteOutcome::LeftDamaged:
        ShowErrorWithDetail(QStringLiteral("Modifica della struttura interrotta; file non integri, l'archivio "
                                           "richiede attenzione: "),
                            name + copies);
        break;
    // The early returns above are the sole source of None, so this case just completes the switch.
    case InterruptedRewriteOutcome::None:
        break;
    }
    return outcome;
}

}  // namespace zel
