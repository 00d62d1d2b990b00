/*
 * Serialises reads and saves of a document archive between stations; in single-user mode nothing
 * is locked. The slot is derived afresh on locking and on unlocking, so kind, series and year must
 * stay the same in between.
 */
#include "documents/document_locks.h"

#include "core/document_hooks.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "documents/document_kinds.h"

namespace zel {

int GetDocumentArchiveLockSlot()
{
    const int kind = CurrentDocumentKind;
    if (!((kind >= 1 && kind <= 7) || kind == 30))
        ReportUnknownDocumentKind(130);
    return DocumentSeriesSlot(kind, GetCurrentSeriesIndex(), CurrentDocumentYear);
}

int LockDocumentArchiveForRead()
{
    return MultiUserMode ? LockMultiUserSlot(GetDocumentArchiveLockSlot(), true) : 0;
}

int LockDocumentArchiveForWrite()
{
    return MultiUserMode ? LockMultiUserSlot(GetDocumentArchiveLockSlot(), false) : 0;
}

void UnlockDocumentArchive()
{
    if (MultiUserMode)
        UnlockMultiUserSlot(GetDocumentArchiveLockSlot(), false, false);
}

void UnlockDocumentArchiveIf(bool locked)
{
    // Takes what the caller remembers of obtaining the lock.
    if (locked)
        UnlockDocumentArchive();
}

}  // namespace zel
