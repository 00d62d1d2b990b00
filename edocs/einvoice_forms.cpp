/*
 * Creates each form by calling its instance function and dropping the result; callers here get no
 * handle to the form.
 */
#include "edocs/einvoice_forms.h"

#include "edocs/einvoice_creator_form.h"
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
    EInvoiceCreatorFormInstance();
}

}  // namespace zel
