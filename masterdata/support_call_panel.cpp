#include "masterdata/support_call_panel.h"

#include "core/global_state.h"

namespace zel {

int SupportCallMinutes = 0;

namespace {
const StateResetRegistration resetSupportCallPanel([] { SupportCallMinutes = 0; });
}  // namespace

// pending: the hot-line controls, the call start time and the register of support calls.
void PrepareSupportCallPanel() {}

// pending: the stopwatch label and the call minutes.
void SupportCallTimerTick() {}

}  // namespace zel
