#pragma once

// Conversions of older data that the first activation of the main window runs once.

namespace zel {

void ConvertOldBillOfMaterials();

}  // namespace zel
