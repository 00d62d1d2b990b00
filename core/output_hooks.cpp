/*
 * Holds the one table of output service hooks, filled with defaults that do nothing or answer
 * false until real services are installed. Callers reach it through OutputServices(), and the two
 * registrations below hand it to the hook registry and the state reset.
 */
#include "core/output_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

namespace {

OutputServiceHooks DefaultOutputServices()
{
    OutputServiceHooks hooks;
    // What the base alone (the viewer) needs; the output services install the print dialogs and the
    // e-mail composer.
    SetHookDefault(hooks.ShowGridPrintDialog, "OutputServices()", "ShowGridPrintDialog", [](GridPrintRequest&) {});
    SetHookDefault(hooks.ShowTextPrintParameters, "OutputServices()", "ShowTextPrintParameters",
                   [](QTableWidget*, int, int, bool, QString&) { return false; });
    SetHookDefault(hooks.ComposeEmailWithBody, "OutputServices()", "ComposeEmailWithBody",
                   [](const QString&, const QString&) { return false; });
    return hooks;
}

OutputServiceHooks& outputServices()
{
    // Built on first use, so initialisers in other source files can call in before this file's own
    // have run.
    static OutputServiceHooks hooks = DefaultOutputServices();
    return hooks;
}

const HookTableRegistration registerOutputServices("OutputServices()", OutputServices);
StateResetRegistration resetOutputHooks([] { RestoreDefaultOutputServices(); });

}  // namespace

OutputServiceHooks& OutputServices()
{
    return outputServices();
}

void RestoreDefaultOutputServices()
{
    // Assigns into the same object: references to the table stay valid, but every installed hook
    // is replaced.
    outputServices() = DefaultOutputServices();
}

}  // namespace zel
