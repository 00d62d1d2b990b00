#pragma once

// Building the target documents of a transfer or duplication from the chosen candidates, pass by
// pass: one target per source, or one per party with grouping, each with the reference lines that
// name its sources; the sources are marked as transferred.

#include "documents/article_lookup.h"

#include <QString>

#include <vector>

namespace zel {

class DetailRowList;
struct TransferRun;

// Runs the passes over the selected candidates of the run, updating its generated numbers and
// lists. False when the user refused to overwrite a document in use: the run then ends at once.
bool BuildTransferTargets(TransferRun& run);

// The record of a transfer pass under way ("TrasfDocNN.PsC" in the archive folder, NN the station):
// the sources and their marks, written before the target is saved; the marks follow the target.
QString TransferRecordPath();

// A pass a kill cut short: with its target saved (found by the number recorded, or by the mark its key
// carries wherever another station's save pushed it) the committed quantities are moved and the
// sources marked, each once; without it they stay free.
// Says which; false (with a message) when a source could not be marked, the record kept.
bool CompleteInterruptedTransfer();

// Saves the current document as a target that marks no source (a whole copy): under a pass's record
// when it moves committed quantities, which then follow the save once. The target's key carries a
// mark of its own. False when it was not saved; the current number is the one it took.
bool SaveTransferTargetRecorded(bool isNew, int committedRole, std::vector<CommittedQuantityChange> committed);

// Cuts the text into comment rows of at most 60 characters (after the last blank within them, or
// at 60 without one) appended to the list; with all off one piece only, the rest staying in text.
void AppendCommentRows(QString& text, bool all, DetailRowList& list);

}  // namespace zel
