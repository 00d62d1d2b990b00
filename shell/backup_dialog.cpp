#include "shell/backup_dialog.h"

namespace zel {

void ShowBackupFolders()
{
    // pending: the backup dialog comes with its own issue.
}

}  // namespace zel
