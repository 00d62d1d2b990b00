#pragma once

// Building the target documents of a transfer or duplication from the chosen candidates, pass by
// pass: one target per source, or one per party with grouping, each with the reference lines that
// name its sources; the sources are marked as transferred.

#include <QString>

namespace zel {

class DetailRowList;
struct TransferRun;

// Runs the passes over the selected candidates of the run, updating its generated numbers and
// lists. False when the user refused to overwrite a document in use: the run then ends at once.
bool BuildTransferTargets(TransferRun& run);

// Cuts the text into comment rows of at most 60 characters (after the last blank within them, or
// at 60 without one) appended to the list; with all off one piece only, the rest staying in text.
void AppendCommentRows(QString& text, bool all, DetailRowList& list);

}  // namespace zel
