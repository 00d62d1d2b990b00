#pragma once

// Data copy, export and restore.

namespace zel {

void ExportArchivesCommand();
// True when the archives were restored (the program then closes).
bool RestoreArchivesCommand();

}  // namespace zel
