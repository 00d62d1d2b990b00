#include "edocs/einvoice_forms.h"

#include "edocs/issued_einvoice_form.h"
#include "edocs/received_einvoice_form.h"

namespace zel {

void CreateEInvoiceSendingForm()
{
    IssuedEInvoiceFormInstance();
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
