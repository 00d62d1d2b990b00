#include "core/output_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

OutputServiceHooks DefaultOutputServices()
{
    OutputServiceHooks hooks;
    // pending: the text print parameters and the e-mail composer install these with the output
    // services.
    hooks.ShowGridPrintDialog = [](GridPrintRequest&) {};
    hooks.ShowTextPrintParameters = [](QTableWidget*, int, int, bool, QString&) { return false; };
    hooks.ComposeEmailWithBody = [](const QString&, const QString&) { return false; };
    return hooks;
}

OutputServiceHooks& outputServices()
{
    static OutputServiceHooks hooks = DefaultOutputServices();
    return hooks;
}

StateResetRegistration resetOutputHooks([] { RestoreDefaultOutputServices(); });

}  // namespace

OutputServiceHooks& OutputServices()
{
    return outputServices();
}

void RestoreDefaultOutputServices()
{
    outputServices() = DefaultOutputServices();
}

}  // namespace zel
