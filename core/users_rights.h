#pragma once

// Users, rights and the user file.

#include <QString>

namespace zel {

// The last user who logged in; kept in the personalisation file (cleared after loading when the
// remember-last-user switch is off).
extern QString LoggedUserName;

}  // namespace zel
