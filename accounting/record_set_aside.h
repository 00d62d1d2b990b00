#pragma once

// A posting record that names a file outside the data folder (a name PathFromRecord refused: a
// path leaving the folder, a link out of it, a whole path of an earlier version that maps nowhere)
// is never completed elsewhere, nor left to stop every next posting: it is put aside once under
// SetAsideRecordPath, and the user is told which record it was and what to do.

#include "accounting/journal_posting.h"
#include "accounting/recorded_posting.h"

#include <QString>
#include <QStringList>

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
// Puts aside a record that cannot be completed as it reads (damaged, or refused for a reason that
// no retry clears) with the station's records of the same posting beside it (the same name with
// another posting record's extension), logs it and tells the user (as above): the record, `reason`
// ("è danneggiata (troncato)"), `named` (what the record names, DescribeRecordedPosting), the files
// kept aside and what to do. Only its own posting is left to the user; the next posting goes on.
// False when the record could not be moved (it stays, and keeps its posting waiting); when `unmoved`
// is given, the user is then not told here: the text is left in it for the posting that stops.
bool SetAsideDamagedRecord(const QString& recordPath, const QString& reason, const QString& named,
                           QString* unmoved = nullptr);
// Tells the user that the posting `what` ("la vendita", "il carico") is not made while a damaged
// record of its own, which could not be put aside, stays (ReadPostingUnderWay: Blocked), naming the
// record, the files kept beside it and what to do. Told at every try; named among the failed
// accounts while a posting holds its locks.
void ReportPostingBlockedByRecord(const QString& what, const PostingUnderWay& underWay);
// The record of a document's posting to resume, at recordPath: empty when there is none (or a name
// without bytes). A damaged one is put aside with the records beside it and the user told
// (SetAsideDamagedRecord): false then, the record empty, and the posting it was is left to the user:
// never run again from the boxes ticked now, as if nothing had been posted.
bool ReadDocumentPostingToResume(const QString& recordPath, DocumentPostingRecord& record);
// What a record names for the user: the document, the journal lines and the sheets; "" for none.
QString DescribeRecordedPosting(const DocumentPostingRecord& record);
QString DescribeRecordedFiles(const QStringList& files);
// The first file the placements, or a record's journal lines, name outside the folder, or "".
QString FileOfAnotherFolder(const std::vector<JournalPlacement>& placements);
QString FileOfAnotherFolder(const DocumentPostingRecord& record);

}  // namespace zel
