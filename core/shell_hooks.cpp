#include "core/shell_hooks.h"

#include "core/global_state.h"
#include "core/shared_names.h"

namespace zel {

namespace {

ShellServiceHooks DefaultShellServices()
{
    ShellServiceHooks hooks;
    // The shell installs the dialog at start; a program without it opens nothing.
    hooks.ShowSystemSettings = [](bool, bool) {};
    hooks.LoadCompanyParameters = [] { CurrentCompanyName.clear(); };
    hooks.LoadCompanyData = [] {};
    hooks.ShowCompanySettings = [](bool, bool, bool) {};
    hooks.LayDownInstallationData = [] {};
    hooks.EnabledTransferMask = [] { return QString(); };
    hooks.ShowTextImport = [](RecArchivio*, int) {};
    hooks.ShowArticleImport = [](RecArchivio*, int) {};
    hooks.ShowFieldActivation = [](RecArchivio*, int) {};
    hooks.ShowArchiveParameters = [](RecArchivio*) { return false; };
    hooks.ApplyUserRightsToMenus = [](TForm1&) { return false; };
    return hooks;
}

ShellServiceHooks& shellServices()
{
    static ShellServiceHooks hooks = DefaultShellServices();
    return hooks;
}

StateResetRegistration resetShellHooks([] { RestoreDefaultShellServices(); });

}  // namespace

ShellServiceHooks& ShellServices()
{
    return shellServices();
}

void RestoreDefaultShellServices()
{
    shellServices() = DefaultShellServices();
}

}  // namespace zel
