#include "core/warehouse_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

WarehouseServiceHooks DefaultWarehouseServices()
{
    WarehouseServiceHooks hooks;
    hooks.PostDocumentRowsToStock = [](ARTC*, const QString&, const QString&, int, int, int, int, int, int, int,
                                       const QString&, const QString&, const QString&, const QString&, bool, bool,
                                       bool, bool, bool, bool) { return false; };
    hooks.PresetDocumentStockLedgerRewrite = [](int, int, const QString&) {};
    hooks.RewriteStockLedger = [](bool, bool, const QString&) { return false; };
    hooks.RewriteStockLedgerBoth = [](bool, bool, const QString&) {};
    hooks.ShowStockLedgerSearch = [](const QString&, const QString&, int) {};
    hooks.CollectRowWarehouseNumbers = [] {};
    hooks.ShowWarehouseMovementDialog = [](int, int, int, bool, const QString&, int, int) { return false; };
    return hooks;
}

WarehouseServiceHooks& warehouseServices()
{
    static WarehouseServiceHooks hooks = DefaultWarehouseServices();
    return hooks;
}

QString stockPostingRecordPath;

StateResetRegistration resetWarehouseHooks([] {
    RestoreDefaultWarehouseServices();
    stockPostingRecordPath.clear();
});

}  // namespace

QString& StockPostingRecordPath = stockPostingRecordPath;
PostingTransaction* StockPostingTransaction = nullptr;

WarehouseServiceHooks& WarehouseServices()
{
    return warehouseServices();
}

void RestoreDefaultWarehouseServices()
{
    warehouseServices() = DefaultWarehouseServices();
}

}  // namespace zel
