#pragma once

namespace zel {

// Writes the document and label layouts of a new installation where they are missing; an existing file is never overwritten. Returns how many
// files were written.
int InstallDefaultLayouts();

}  // namespace zel
