#pragma once

namespace zel {

// Writes the journal's standard chart of a new installation (accounts, movement codes and the posting settings that point at them) where they are missing; an existing file is never overwritten. Returns how many
// files were written.
int InstallStandardChart();

}  // namespace zel
