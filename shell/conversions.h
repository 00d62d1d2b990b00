#pragma once

// Conversions of older data: run once at the first activation of the main window, or from the menu.

namespace zel {

// True when the conversion ran to its end.
bool ConvertOldBillOfMaterials();
// The conversion of the data of the previous version (mode 0 from the menu).
void ConvertPreviousVersionData(int mode);

}  // namespace zel
