#include "docflow/ecommerce_export.h"

#include "core/global_state.h"

namespace zel {

bool EcommerceAutoExport = false;
bool EcommerceAtStart = false;
bool EcommerceAtExit = false;
bool EcommerceAskConfirmation = false;
bool EcommerceInBatch = false;
bool EcommerceAtHours = false;
bool EcommerceRepeat = false;

namespace {
StateResetRegistration resetEcommerceSettings([] {
    EcommerceAutoExport = false;
    EcommerceAtStart = false;
    EcommerceAtExit = false;
    EcommerceAskConfirmation = false;
    EcommerceInBatch = false;
    EcommerceAtHours = false;
    EcommerceRepeat = false;
});
}  // namespace

bool RunEcommerceExport(bool /*warn*/, bool /*ask*/)
{
    // pending: the export and its settings file are built with document flow; nothing is exported.
    return false;
}

}  // namespace zel
