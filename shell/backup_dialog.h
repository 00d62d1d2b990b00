#pragma once

// The manual backup dialog.

namespace zel {

void ShowBackupFolders();

}  // namespace zel
