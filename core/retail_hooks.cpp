#include "core/retail_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

RetailServiceHooks DefaultRetailServices()
{
    RetailServiceHooks hooks;
    hooks.ShowBomTree = [](RecArchivio*, ELEM*) {};
    hooks.EditDocumentRowBom = [](RecArchivio*, ELEM*, int&) { return false; };
    hooks.OpenCounterSaleForm = [](bool, bool, int) {};
    hooks.OpenArticlePriceTable = [](const QString&) {};
    hooks.OpenProductionRunForm = [](RecArchivio*, int, int, const QString&) {};
    hooks.ChoosePriceListToApply = [](bool&, int&, bool, bool) { return false; };
    hooks.OpenPersonalPriceListForm = [](RecArchivio*, ELEM*, bool) { return false; };
    hooks.ChooseCounterOperator = [](int) { return false; };
    hooks.OpenCounterParametersForm = [](int) {};
    return hooks;
}

RetailServiceHooks& retailServices()
{
    static RetailServiceHooks hooks = DefaultRetailServices();
    return hooks;
}

StateResetRegistration resetRetailHooks([] { RestoreDefaultRetailServices(); });

}  // namespace

RetailServiceHooks& RetailServices()
{
    return retailServices();
}

void RestoreDefaultRetailServices()
{
    retailServices() = DefaultRetailServices();
}

}  // namespace zel
