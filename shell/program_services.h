#pragma once

namespace zel {

// The shell's own services that core and archive call (core/shell_hooks.h).
void InstallShellServices();

// Every subsystem's Install...Services(), called once by the program's start. A subsystem that
// comes with services of its own adds its call here.
void InstallProgramServices();

}  // namespace zel
