/*
 * Collects reset routines and runs them in the order they were registered.
 */
#include "core/global_state.h"

#include <vector>

namespace zel {

namespace {
std::vector<StateReset>& Resets()
{
    // Built on first use, so registrations made during static initialisation find it ready
    // whichever file is initialised first.
    static std::vector<StateReset> resets;
    return resets;
}
}  // namespace

void RegisterStateReset(StateReset reset)
{
    Resets().push_back(std::move(reset));
}

void ResetRegisteredState()
{
    for (const auto& reset : Resets())
        reset();
}

StateResetRegistration::StateResetRegistration(StateReset reset)
{
    RegisterStateReset(std::move(reset));
}

}  // namespace zel
