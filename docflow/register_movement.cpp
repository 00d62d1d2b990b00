#include "docflow/register_movement.h"

#include "core/global_state.h"

namespace zel {

// pending: document flow keeps this in the settings of its form; until then the buttons show.
namespace {

struct RegisterMovementSettings {
    bool RegisterMovementButtonShown = true;
};

RegisterMovementSettings registerMovementSettings;

}  // namespace

bool& RegisterMovementButtonShown = registerMovementSettings.RegisterMovementButtonShown;

namespace {
StateResetRegistration resetRegisterMovement([] { registerMovementSettings = RegisterMovementSettings(); });
}  // namespace

}  // namespace zel
