#pragma once

// A posting record that names a file outside the data folder (a name PathFromRecord refused: a
// path leaving the folder, a link out of it, a whole path of an earlier version that maps nowhere)
// is never completed elsewhere, nor left to stop every next posting: it is put aside once under
// SetAsideRecordPath, and the user is told which record it was and what to do.

#include "accounting/journal_posting.h"
#include "accounting/recorded_posting.h"

#include <QString>

#include <vector>

namespace zel {

// The name a record put aside takes: beside it, its name + ".Rifiutata".
QString SetAsideRecordPath(const QString& recordPath);
// Puts the record aside when namedFile is not empty (the file it names outside the folder), logs it
// and tells the user (with a message, or through the failed accounts while a posting holds its
// locks), naming the record and, when `held` says it, the sale or document it held. True when it was
// put aside.
bool SetAsideRecordOfAnotherFolder(const QString& recordPath, const QString& namedFile,
                                   const QString& held = QString());
// What a record held, as far as it can be read: its first registration's description and date, or
// the first row it placed; "" when it holds neither.
QString PostingHeldByRecord(const DocumentPostingRecord& record);
QString PostingHeldByPlacements(const std::vector<JournalPlacement>& placements);
// The first file the placements, or a record's journal lines, name outside the folder, or "".
QString FileOfAnotherFolder(const std::vector<JournalPlacement>& placements);
QString FileOfAnotherFolder(const DocumentPostingRecord& record);

}  // namespace zel
