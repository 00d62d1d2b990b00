#include "edocs/einvoice_stylesheets.h"

namespace zel {

int InstallEInvoiceStylesheets()
{
    // pending: nothing is laid down yet.
    return 0;
}

}  // namespace zel
