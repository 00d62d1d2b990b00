#include "core/users_rights.h"

#include "core/global_state.h"

namespace zel {

// pending: the user file, rights and the access log; only the logged user's name exists so far.
QString LoggedUserName;

namespace {

const StateResetRegistration resetUsersRights([] { LoggedUserName.clear(); });

}  // namespace

}  // namespace zel
