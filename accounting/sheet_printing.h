#pragma once

// Printing from the sheet editor: the whole sheet (as a table or as text, with its totals) and a
// receipt of the current registration.

namespace zel {

class TFormpScheda;

void PrintSheet(TFormpScheda& form);
void PrintSheetReceipt(TFormpScheda& form);

}  // namespace zel
