#include "shell/backup_dialog.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowBackupFolders()
{
    // pending: the backup dialog.
    ShowNotYetAvailable();
}

}  // namespace zel
