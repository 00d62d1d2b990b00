#include "core/printing_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

PrintingServiceHooks DefaultPrintingServices()
{
    PrintingServiceHooks hooks;
    hooks.ShowDocumentDispatchDialog = [](int, int, int) {};
    hooks.ShowDocumentParameters = [](int) { return false; };
    hooks.ShowPhotoCatalogue = [](RecArchivio*, bool) { return false; };
    hooks.ShowLabelPrinter = [](RecArchivio*, int, int, int, int, int, int) {};
    return hooks;
}

PrintingServiceHooks& printingServices()
{
    static PrintingServiceHooks hooks = DefaultPrintingServices();
    return hooks;
}

StateResetRegistration resetPrintingHooks([] { RestoreDefaultPrintingServices(); });

}  // namespace

PrintingServiceHooks& PrintingServices()
{
    return printingServices();
}

void RestoreDefaultPrintingServices()
{
    printingServices() = DefaultPrintingServices();
}

}  // namespace zel
