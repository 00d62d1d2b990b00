#include "shell/new_archive.h"

#include "core/message_dialogs.h"

namespace zel {

bool ShowNewArchiveDialog()
{
    // pending: the new-archive dialog.
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
