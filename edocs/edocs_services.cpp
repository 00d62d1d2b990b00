#include "edocs/edocs_services.h"

#include "core/startup_forms.h"
#include "edocs/einvoice_forms.h"

namespace zel {

void InstallEDocumentServices()
{
    RegisterStartupForm(120, QStringLiteral("TFormConXml"), CreateEInvoiceSendingForm);
    RegisterStartupForm(130, QStringLiteral("TFormAcqXml"), CreateEInvoicePurchaseForm);
    RegisterStartupForm(140, QStringLiteral("TFormDocXml"), CreateEInvoiceDocumentForm);
}

}  // namespace zel
