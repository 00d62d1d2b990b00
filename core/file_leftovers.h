#pragma once

// The temporary files of whole-file saves (core/file_io.h) that a killed program left behind.

#include <QString>

namespace zel {

// Removes from the folder the temporary files that killed saves left behind ("<name>.~<pid>-<n>.tmp"),
// and only those: a save going on, on this station or another, holds a lock on its temporary file
// until it renames it. The count removed.
int RemoveLeftoverReplacements(const QString& folder);

}  // namespace zel
