#include "shell/archive_parameters.h"

#include "core/message_dialogs.h"

namespace zel {

bool ShowArchiveParameters(RecArchivio* /*archive*/)
{
    // pending: the archive parameters dialog.
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
