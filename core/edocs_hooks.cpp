/*
 * Keeps the single table of e-invoice services, whose defaults do nothing or answer false until
 * real functions are installed.
 */
#include "core/edocs_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

namespace {

EDocumentServiceHooks DefaultEDocumentServices()
{
    EDocumentServiceHooks hooks;
    SetHookDefault(hooks.EditCurrentDocumentEInvoiceData, "EDocumentServices()", "EditCurrentDocumentEInvoiceData",
                   [](int&) {});
    SetHookDefault(hooks.SendSavedDocumentEInvoice, "EDocumentServices()", "SendSavedDocumentEInvoice", [] {});
    SetHookBaseDefault(hooks.IsCurrentDocumentEInvoiceFiled, "EDocumentServices()", "IsCurrentDocumentEInvoiceFiled",
                       [] { return false; });
    return hooks;
}

EDocumentServiceHooks& eDocumentServices()
{
    // Built at the first call, so the table is ready even for a caller that runs during static
    // initialisation.
    static EDocumentServiceHooks hooks = DefaultEDocumentServices();
    return hooks;
}

const HookTableRegistration registerEDocumentServices("EDocumentServices()", EDocumentServices);
StateResetRegistration resetEDocumentHooks([] { RestoreDefaultEDocumentServices(); });

}  // namespace

EDocumentServiceHooks& EDocumentServices()
{
    return eDocumentServices();
}

void RestoreDefaultEDocumentServices()
{
    // Assigns into the same object: references taken earlier stay valid, but the functions
    // installed in it are replaced.
    eDocumentServices() = DefaultEDocumentServices();
}

}  // namespace zel
