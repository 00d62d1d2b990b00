#include "shell/support_folder.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowSupportDataFolder()
{
    // pending: the support data folder.
    ShowNotYetAvailable();
}

}  // namespace zel
