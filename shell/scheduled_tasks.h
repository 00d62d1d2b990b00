#pragma once

// The duplicate-station check of the main window.

namespace zel {

// Sets ExitRequested when another running station uses this station's code.
void CheckWorkstationIdentity();

}  // namespace zel
