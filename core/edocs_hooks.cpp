#include "core/edocs_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

EDocumentServiceHooks DefaultEDocumentServices()
{
    EDocumentServiceHooks hooks;
    hooks.EditCurrentDocumentEInvoiceData = [](int&) {};
    hooks.SendSavedDocumentEInvoice = [] {};
    hooks.IsCurrentDocumentEInvoiceFiled = [] { return false; };
    return hooks;
}

EDocumentServiceHooks& eDocumentServices()
{
    static EDocumentServiceHooks hooks = DefaultEDocumentServices();
    return hooks;
}

StateResetRegistration resetEDocumentHooks([] { RestoreDefaultEDocumentServices(); });

}  // namespace

EDocumentServiceHooks& EDocumentServices()
{
    return eDocumentServices();
}

void RestoreDefaultEDocumentServices()
{
    eDocumentServices() = DefaultEDocumentServices();
}

}  // namespace zel
