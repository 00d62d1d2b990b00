#include "core/output_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

OutputServiceHooks DefaultOutputServices()
{
    OutputServiceHooks hooks;
    // What the base alone (the viewer) needs; the output services install the print dialogs and the
    // e-mail composer.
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
