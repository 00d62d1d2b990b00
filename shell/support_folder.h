#pragma once

// The support data folder.

namespace zel {

void ShowSupportDataFolder();

}  // namespace zel
