#pragma once

// Building the target documents of a transfer or duplication from the chosen candidates, pass by
// pass: one target per source, or one per party with grouping.

namespace zel {

struct TransferRun;

// Runs the passes over the selected candidates of the run, updating its generated numbers and
// lists. False when the user refused to overwrite a document in use: the run then ends at once.
bool BuildTransferTargets(TransferRun& run);

}  // namespace zel
