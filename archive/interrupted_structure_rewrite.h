#pragma once

// A structure rewrite (masterdata/archive_structure.cpp) keeps copies of the archive's record file
// and structure file aside, as <archive>.SsR and <archive>.SsK, from before it replaces either until
// the archive has loaded in its new layout; it holds the archive's slot for the whole of that time.
// A rewrite killed in between leaves both copies, and possibly a new record file beside the old
// structure or the other way round. Before the archive is loaded, the opening compares the files
// with the copies under the archive's slot and settles the archive on one whole layout:
// - both files still equal to their copies: the rewrite had changed nothing;
// - both files changed and whole together: the new layout was in place, the rewrite is complete;
// - otherwise (one file changed, or the two not whole together) the copies are put back.
// The copies are removed only once what stays is on disk. When the slot cannot be had (another
// station holds the archive) or nothing whole is found, nothing is touched and the user is told
// which archive needs attention.

#include <QString>

namespace zel {

struct RecArchivio;

// The copy of the record file ("SsR") or of the structure file ("SsK") kept aside during a rewrite.
QString StructureRewriteRecordAsidePath(const QString& archiveName);
QString StructureRewriteStructureAsidePath(const QString& archiveName);

enum class InterruptedRewriteOutcome {
    None,          // no interrupted rewrite (both copies are not there)
    NotBegun,      // the files were unchanged: the copies removed
    Completed,     // the new layout was whole in place: the copies removed
    Restored,      // the copies put back in place of the record and structure files
    LeftInUse,     // the archive's slot could not be had: nothing touched
    LeftDamaged,   // neither the files nor the copies are whole together: nothing touched
};

// Settles an interrupted rewrite of the archive, telling the user by the archive's name what was
// done; call it before the archive is loaded.
InterruptedRewriteOutcome SettleInterruptedStructureRewrite(RecArchivio* archive);

}  // namespace zel
