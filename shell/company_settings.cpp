#include "shell/company_settings.h"

#include "core/global_state.h"

namespace zel {

bool ActivityConfigurationApplied = false;

namespace {

// The program keeps the flag to its end; tests start each from a fresh program.
StateResetRegistration resetActivityFlag([] { ActivityConfigurationApplied = false; });

}  // namespace

}  // namespace zel
