/*
 * Holds the one shared set of FILCONAD settings and puts its initial values back on a state reset.
 */
#include "printing/filconad_settings.h"

#include "core/global_state.h"

namespace zel {

namespace {

FilconadSettingSet filconadSettings;

const StateResetRegistration resetFilconadSettings([] { filconadSettings = FilconadSettingSet(); });

}  // namespace

FilconadSettingSet& FilconadSettings = filconadSettings;

}  // namespace zel
