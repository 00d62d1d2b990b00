#include "docflow/transfer_targets.h"

#include "core/message_dialogs.h"
#include "docflow/document_transfer.h"

namespace zel {

bool BuildTransferTargets(TransferRun& run)
{
    // pending: the targets built from grouped sources come with the transfer form; until then a run
    // that is not a whole copy generates nothing.
    (void)run;
    ShowNotYetAvailable();
    return true;
}

}  // namespace zel
