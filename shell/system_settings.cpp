#include "shell/system_settings.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

bool ReservedCommandsEnabled = false;

namespace {
StateResetRegistration resetState([] {
    ReservedCommandsEnabled = false;
});
}  // namespace

void ShowSystemSettings(bool /*stationView*/, bool /*reducedView*/)
{
    // pending: the system settings dialog.
    ShowNotYetAvailable();
}

}  // namespace zel
