/*
 * Keeps one table of callbacks through which other subsystems reach the retail windows.
 * RetailServices() returns a reference to it, so a caller can replace a hook as well as call one.
 * The defaults are inert: windows do nothing and choices come back false. A reset action
 * registered here puts those defaults back.
 */
#include "core/retail_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

namespace {

RetailServiceHooks DefaultRetailServices()
{
    RetailServiceHooks hooks;
    SetHookDefault(hooks.ShowBomTree, "RetailServices()", "ShowBomTree", [](RecArchivio*, ELEM*) {});
    SetHookDefault(hooks.EditDocumentRowBom, "RetailServices()", "EditDocumentRowBom",
                   [](RecArchivio*, ELEM*, int&) { return false; });
    SetHookDefault(hooks.OpenCounterSaleForm, "RetailServices()", "OpenCounterSaleForm", [](bool, bool, int) {});
    SetHookDefault(hooks.OpenArticlePriceTable, "RetailServices()", "OpenArticlePriceTable", [](const QString&) {});
    SetHookDefault(hooks.OpenProductionRunForm, "RetailServices()", "OpenProductionRunForm",
                   [](RecArchivio*, int, int, const QString&) {});
    SetHookDefault(hooks.ChoosePriceListToApply, "RetailServices()", "ChoosePriceListToApply",
                   [](bool&, int&, bool, bool) { return false; });
    SetHookDefault(hooks.OpenPersonalPriceListForm, "RetailServices()", "OpenPersonalPriceListForm",
                   [](RecArchivio*, ELEM*, bool) { return false; });
    SetHookDefault(hooks.ChooseCounterOperator, "RetailServices()", "ChooseCounterOperator", [](int) { return false; });
    SetHookDefault(hooks.OpenCounterParametersForm, "RetailServices()", "OpenCounterParametersForm", [](int) {});
    return hooks;
}

RetailServiceHooks& retailServices()
{
    // Built on the first call, so code that runs during static initialisation in another file
    // already finds a filled table.
    static RetailServiceHooks hooks = DefaultRetailServices();
    return hooks;
}

const HookTableRegistration registerRetailServices("RetailServices()", RetailServices);
StateResetRegistration resetRetailHooks([] { RestoreDefaultRetailServices(); });

}  // namespace

RetailServiceHooks& RetailServices()
{
    return retailServices();
}

void RestoreDefaultRetailServices()
{
    // Assigned into the existing table, so references handed out earlier stay valid and see the
    // defaults.
    retailServices() = DefaultRetailServices();
}

}  // namespace zel
