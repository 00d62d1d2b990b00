#include "edocs/einvoice_forms.h"

#include "edocs/received_einvoice_form.h"

namespace zel {

void CreateEInvoiceSendingForm()
{
    // pending: TFormConXml is built with the electronic documents.
}

void CreateEInvoicePurchaseForm()
{
    ReceivedEInvoiceFormInstance();
}

void CreateEInvoiceDocumentForm()
{
    // pending: TFormDocXml is built with the electronic documents.
}

}  // namespace zel
