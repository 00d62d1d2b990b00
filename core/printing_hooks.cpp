/*
 * Keeps one table of printing hooks, filled with defaults that do nothing or answer false, and
 * hands out a reference through which a hook is called or replaced. The same builder fills the
 * table at first use and on a reset.
 */
#include "core/printing_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

namespace {

PrintingServiceHooks DefaultPrintingServices()
{
    PrintingServiceHooks hooks;
    SetHookDefault(hooks.ShowDocumentDispatchDialog, "PrintingServices()", "ShowDocumentDispatchDialog",
                   [](int, int, int) {});
    SetHookDefault(hooks.ShowDocumentParameters, "PrintingServices()", "ShowDocumentParameters",
                   [](int) { return false; });
    SetHookDefault(hooks.ShowPhotoCatalogue, "PrintingServices()", "ShowPhotoCatalogue",
                   [](RecArchivio*, bool) { return false; });
    SetHookDefault(hooks.ShowLabelPrinter, "PrintingServices()", "ShowLabelPrinter",
                   [](RecArchivio*, int, int, int, int, int, int) {});
    return hooks;
}

PrintingServiceHooks& printingServices()
{
    // Built at the first call, so static initialisers of other source files can already use it.
    static PrintingServiceHooks hooks = DefaultPrintingServices();
    return hooks;
}

const HookTableRegistration registerPrintingServices("PrintingServices()", PrintingServices);
StateResetRegistration resetPrintingHooks([] { RestoreDefaultPrintingServices(); });

}  // namespace

PrintingServiceHooks& PrintingServices()
{
    return printingServices();
}

void RestoreDefaultPrintingServices()
{
    // Assigns into the same object: references handed out earlier stay valid.
    printingServices() = DefaultPrintingServices();
}

}  // namespace zel
