#pragma once

// The archive lock slot of the current kind, year and series, held during one read or one save.

namespace zel {

// Base by kind + 2 x series index + year mod 2 (orders and quotes share a base).
int GetDocumentArchiveLockSlot();
// 0 when obtained (always in single-user mode), non-zero when busy or given up.
int LockDocumentArchiveForRead();
int LockDocumentArchiveForWrite();
// Releases the slot without marking the other stations.
void UnlockDocumentArchive();
void UnlockDocumentArchiveIf(bool locked);

}  // namespace zel
