#include "masterdata/support_call_panel.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct SupportCallPanelState {
    int SupportCallMinutes = 0;
};

SupportCallPanelState supportCallPanelState;

}  // namespace

int& SupportCallMinutes = supportCallPanelState.SupportCallMinutes;

namespace {
const StateResetRegistration resetSupportCallPanel([] { supportCallPanelState = SupportCallPanelState(); });
}  // namespace

// pending: the hot-line controls, the call start time and the register of support calls.
void PrepareSupportCallPanel() {}

// pending: the stopwatch label and the call minutes.
void SupportCallTimerTick() {}

}  // namespace zel
