#pragma once

// The user-facing side of access control: the login dialog "Controllo", the re-confirmation of a
// protected module and the administrator-only entry. The login loop at start, after a pause and at
// a company switch and the administration window are the archive's (archive/program_login.h).

#include <QString>

namespace zel {

// The login dialog: name in/out (the preset name in, the typed name out), password out; both come
// back trimmed and upper-cased. True when confirmed with OK.
bool ShowLoginDialog(QString& name, QString& password);
bool ReconfirmProtectedAccess();
// Asks the administrator's password; the logged user and the administrator flag stay as they were.
bool RequireAdministrator();

}  // namespace zel
