#pragma once

// The user-facing side of access control: the login dialog "Controllo", the login loop at start,
// after a pause and at a company switch, the re-confirmation of a protected module, the
// administrator-only entry and the administration window "Controlli accessi al programma".

#include <QString>

namespace zel {

// The login dialog: name in/out (the preset name in, the typed name out), password out; both come
// back trimmed and upper-cased. True when confirmed with OK.
bool ShowLoginDialog(QString& name, QString& password);
// True when a user is logged, or when no login is needed. False after five failures or a cancel:
// the caller ends the program.
bool LoginAtStartOrPause(bool pause);
bool ReconfirmProtectedAccess();
// Asks the administrator's password; the logged user and the administrator flag stay as they were.
bool RequireAdministrator();
void ShowAccessControlSettings();

}  // namespace zel
