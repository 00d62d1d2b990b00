#include "core/system_settings.h"

#include "core/global_state.h"

namespace zel {

int WindowOpeningMode = 0;
bool ThirdDimensionOn = false;
int GridPrintFontSize = 9;
bool CustomWindowColour = false;

namespace {

const StateResetRegistration resetSystemSettings([] {
    WindowOpeningMode = 0;
    ThirdDimensionOn = false;
    GridPrintFontSize = 9;
    CustomWindowColour = false;
});

}  // namespace

}  // namespace zel
