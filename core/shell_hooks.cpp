/*
 * Holds the one table of shell callbacks that the rest of the program reaches by reference through
 * ShellServices(). The table starts with defaults that do little or nothing, and the shell then
 * puts its own functions in their place. A state reset assigns a fresh set of defaults, so
 * callbacks installed before it are lost and must be installed again.
 */
#include "core/shell_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"
#include "core/shared_names.h"

namespace zel {

namespace {

ShellServiceHooks DefaultShellServices()
{
    ShellServiceHooks hooks;
    // The shell installs the dialog at start; a program without it opens nothing.
    SetHookDefault(hooks.ShowSystemSettings, "ShellServices()", "ShowSystemSettings", [](bool, bool) {});
    // Unlike its neighbours, this default changes shared state: each call leaves the company name
    // blank.
    SetHookBaseDefault(hooks.LoadCompanyParameters, "ShellServices()", "LoadCompanyParameters",
                       [] { CurrentCompanyName.clear(); });
    SetHookBaseDefault(hooks.LoadCompanyData, "ShellServices()", "LoadCompanyData", [] {});
    SetHookDefault(hooks.ShowCompanySettings, "ShellServices()", "ShowCompanySettings", [](bool, bool, bool) {});
    SetHookBaseDefault(hooks.LayDownInstallationData, "ShellServices()", "LayDownInstallationData", [] {});
    SetHookBaseDefault(hooks.EnabledTransferMask, "ShellServices()", "EnabledTransferMask", [] { return QString(); });
    SetHookDefault(hooks.ShowTextImport, "ShellServices()", "ShowTextImport", [](RecArchivio*, int) {});
    SetHookDefault(hooks.ShowArticleImport, "ShellServices()", "ShowArticleImport", [](RecArchivio*, int) {});
    SetHookDefault(hooks.ShowFieldActivation, "ShellServices()", "ShowFieldActivation", [](RecArchivio*, int) {});
    SetHookDefault(hooks.ShowArchiveParameters, "ShellServices()", "ShowArchiveParameters",
                   [](RecArchivio*) { return false; });
    SetHookDefault(hooks.ApplyUserRightsToMenus, "ShellServices()", "ApplyUserRightsToMenus",
                   [](TForm1&) { return false; });
    return hooks;
}

ShellServiceHooks& shellServices()
{
    // Built on the first call, so start-up code in another source file can use the table whatever
    // the initialisation order.
    static ShellServiceHooks hooks = DefaultShellServices();
    return hooks;
}

const HookTableRegistration registerShellServices("ShellServices()", ShellServices);
StateResetRegistration resetShellHooks([] { RestoreDefaultShellServices(); });

}  // namespace

ShellServiceHooks& ShellServices()
{
    return shellServices();
}

void RestoreDefaultShellServices()
{
    // Assigns into the existing object, so references already handed out stay valid and see the
    // defaults.
    shellServices() = DefaultShellServices();
}

}  // namespace zel
