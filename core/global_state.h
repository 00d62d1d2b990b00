#pragma once

#include <functional>

namespace zel {

// The program keeps much of its state in globals. Each group of globals registers a routine that
// brings it back to its start values, so a test (or a new workspace) starts from a known state.
using StateReset = std::function<void()>;

void RegisterStateReset(StateReset reset);
void ResetRegisteredState();

// Registers at static initialisation: `static StateResetRegistration reg([] { ... });`
struct StateResetRegistration {
    explicit StateResetRegistration(StateReset reset);
};

}  // namespace zel
