#pragma once

// The services of the shell that core and archive call. Like every hook header: each service is a
// std::function with a default that does the least its callers need; the owning subsystem installs
// the real routine in its Install...Services() at start-up, and the state reset brings the defaults
// back.

#include <functional>

namespace zel {

struct ShellServiceHooks {
    // The system settings dialog "Dati di Sistema": network pages only, the full tree, or (neither)
    // the fiscal printer page. Needs the user's right 17. Default: nothing.
    std::function<void(bool networkOnly, bool fullTree)> ShowSystemSettings;
};

ShellServiceHooks& ShellServices();
void RestoreDefaultShellServices();

}  // namespace zel
