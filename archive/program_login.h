#pragma once

// The login loop at start, after a pause and at a company switch, which arms the hiding of the
// purchase-cost fields of the articles' archive, and the administration window "Controlli accessi
// al programma", which keeps the shared copy of the access control switch in zeuMulti.dat. The
// login dialog and the checks are core's (core/login.h, core/users_rights.h).

namespace zel {

// True when a user is logged, or when no login is needed. False after five failures or a cancel:
// the caller ends the program.
bool LoginAtStartOrPause(bool pause);
void ShowAccessControlSettings();

}  // namespace zel
