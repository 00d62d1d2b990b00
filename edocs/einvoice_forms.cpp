#include "edocs/einvoice_forms.h"

namespace zel {

void CreateEInvoiceSendingForm()
{
    // pending: TFormConXml is built with the electronic documents.
}

void CreateEInvoicePurchaseForm()
{
    // pending: TFormAcqXml is built with the electronic documents.
}

void CreateEInvoiceDocumentForm()
{
    // pending: TFormDocXml is built with the electronic documents.
}

}  // namespace zel
