/*
 * Stores the settings in one struct and exposes each field through a reference, so a reset that
 * assigns a fresh struct shows through every name.
 */
#include "core/system_settings.h"

#include "core/global_state.h"

namespace zel {

namespace {

CoreSystemSettings coreSystemSettings;

}  // namespace

int& WindowOpeningMode = coreSystemSettings.WindowOpeningMode;
bool& ThirdDimensionOn = coreSystemSettings.ThirdDimensionOn;
int& GridPrintFontSize = coreSystemSettings.GridPrintFontSize;
bool& CustomWindowColour = coreSystemSettings.CustomWindowColour;

namespace {

const StateResetRegistration resetSystemSettings([] {
    coreSystemSettings = CoreSystemSettings();
});

}  // namespace

}  // namespace zel
