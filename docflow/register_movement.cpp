#include "docflow/register_movement.h"

#include "core/global_state.h"

namespace zel {

// pending: document flow keeps this in the settings of its form; until then the buttons show.
bool RegisterMovementButtonShown = true;

namespace {
StateResetRegistration resetRegisterMovement([] { RegisterMovementButtonShown = true; });
}  // namespace

}  // namespace zel
