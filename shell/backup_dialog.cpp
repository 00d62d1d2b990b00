#include "shell/backup_dialog.h"

#include "core/message_dialogs.h"

namespace zel {

void ShowBackupFolders()
{
    // pending: the backup dialog comes with its own issue.
    ShowNotYetAvailable();
}

}  // namespace zel
