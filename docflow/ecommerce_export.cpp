#include "docflow/ecommerce_export.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct EcommerceSettings {
    bool EcommerceAutoExport = false;
    bool EcommerceAtStart = false;
    bool EcommerceAtExit = false;
    bool EcommerceAskConfirmation = false;
    bool EcommerceInBatch = false;
    bool EcommerceAtHours = false;
    bool EcommerceRepeat = false;
    std::array<int, kEcommerceTimeCount> EcommerceHours{13, 0, 0, 0};
    std::array<int, kEcommerceTimeCount> EcommerceMinutes{30, 0, 0, 0};
    int EcommerceRepeatHours = 0;
    int EcommerceRepeatMinutes = 0;
};

EcommerceSettings ecommerceSettings;

}  // namespace

bool& EcommerceAutoExport = ecommerceSettings.EcommerceAutoExport;
bool& EcommerceAtStart = ecommerceSettings.EcommerceAtStart;
bool& EcommerceAtExit = ecommerceSettings.EcommerceAtExit;
bool& EcommerceAskConfirmation = ecommerceSettings.EcommerceAskConfirmation;
bool& EcommerceInBatch = ecommerceSettings.EcommerceInBatch;
bool& EcommerceAtHours = ecommerceSettings.EcommerceAtHours;
bool& EcommerceRepeat = ecommerceSettings.EcommerceRepeat;
std::array<int, kEcommerceTimeCount>& EcommerceHours = ecommerceSettings.EcommerceHours;
std::array<int, kEcommerceTimeCount>& EcommerceMinutes = ecommerceSettings.EcommerceMinutes;
int& EcommerceRepeatHours = ecommerceSettings.EcommerceRepeatHours;
int& EcommerceRepeatMinutes = ecommerceSettings.EcommerceRepeatMinutes;

namespace {
StateResetRegistration resetEcommerceSettings([] {
    ecommerceSettings = EcommerceSettings();
});
}  // namespace

bool RunEcommerceExport(bool /*warn*/, bool /*ask*/)
{
    // pending: the scheduled e-commerce export and its settings file are not built yet; nothing is exported.
    return false;
}

}  // namespace zel
