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

namespace {
StateResetRegistration resetEcommerceSettings([] {
    ecommerceSettings = EcommerceSettings();
});
}  // namespace

bool RunEcommerceExport(bool /*warn*/, bool /*ask*/)
{
    // pending: the export and its settings file are built with document flow; nothing is exported.
    return false;
}

}  // namespace zel
