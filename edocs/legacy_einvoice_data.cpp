#include "edocs/legacy_einvoice_data.h"

namespace zel {

bool LoadLegacyEInvoiceDataFile(const QString& /*path*/, QString& packedText)
{
    // pending: the legacy data layout is read with the e-invoice data form; until then no file is
    // taken and the invoices are converted without e-invoice data.
    packedText.clear();
    return false;
}

}  // namespace zel
