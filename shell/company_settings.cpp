#include "shell/company_settings.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct CompanySettingsState {
    bool ActivityConfigurationApplied = false;
};

CompanySettingsState companySettingsState;

}  // namespace

bool& ActivityConfigurationApplied = companySettingsState.ActivityConfigurationApplied;

namespace {

// The program keeps the flag to its end; tests start each from a fresh program.
StateResetRegistration resetActivityFlag([] { companySettingsState = CompanySettingsState(); });

}  // namespace

}  // namespace zel
