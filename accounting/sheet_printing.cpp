#include "accounting/sheet_printing.h"

namespace zel {

void PrintSheet(TFormpScheda& /*form*/)
{
    // pending: the sheet print comes with the sheet and receipt printing.
}

void PrintSheetReceipt(TFormpScheda& /*form*/)
{
    // pending: the receipt print comes with the sheet and receipt printing.
}

}  // namespace zel
