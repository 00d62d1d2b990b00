/*
 * Holds the process's single table of warehouse callbacks and runs the closures that a stock
 * posting plan collects. The table is filled with defaults that do no work, and the state reset
 * puts them back. Callers receive the table by reference, so a hook assigned through it is seen by
 * every later call. A plan runs its writes in the order they were added, and its releases in
 * reverse when it is destroyed.
 */
#include "core/warehouse_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

#include <utility>

namespace zel {

namespace {

WarehouseServiceHooks DefaultWarehouseServices()
{
    WarehouseServiceHooks hooks;
    SetHookDefault(hooks.PostDocumentRowsToStock, "WarehouseServices()", "PostDocumentRowsToStock",
                   [](const StockPostingRequest&) { return false; });
    SetHookDefault(hooks.PresetDocumentStockLedgerRewrite, "WarehouseServices()", "PresetDocumentStockLedgerRewrite",
                   [](int, int, const QString&) {});
    SetHookDefault(hooks.RewriteStockLedger, "WarehouseServices()", "RewriteStockLedger",
                   [](bool, bool, const QString&, PostingTransaction*) { return false; });
    SetHookDefault(hooks.RewriteStockLedgerBoth, "WarehouseServices()", "RewriteStockLedgerBoth",
                   [](bool, bool, const QString&, PostingTransaction*) {});
    SetHookBaseDefault(hooks.StockLedgerFileDamage, "WarehouseServices()", "StockLedgerFileDamage",
                       [](int, bool) { return QString(); });
    // The default is -1, the count for a file that cannot be read: 0 would tell the caller that
    // the document has no movements.
    SetHookDefault(hooks.CountDocumentStockMovements, "WarehouseServices()", "CountDocumentStockMovements",
                   [](int, bool, int, const QString&, const QString&, int, int) { return -1; });
    SetHookDefault(hooks.ShowStockLedgerSearch, "WarehouseServices()", "ShowStockLedgerSearch",
                   [](const QString&, const QString&, int) {});
    SetHookBaseDefault(hooks.CollectRowWarehouseNumbers, "WarehouseServices()", "CollectRowWarehouseNumbers", [] {});
    SetHookDefault(hooks.ShowWarehouseMovementDialog, "WarehouseServices()", "ShowWarehouseMovementDialog",
                   [](int, int, int, bool, const QString&, int, int) { return false; });
    SetHookBaseDefault(hooks.StockPostingFiles, "WarehouseServices()", "StockPostingFiles",
                       [](int) { return QStringList(); });
    return hooks;
}

WarehouseServiceHooks& warehouseServices()
{
    // Built on the first call, so other static initialisers may ask for the table in whatever
    // order they run.
    static WarehouseServiceHooks hooks = DefaultWarehouseServices();
    return hooks;
}

const HookTableRegistration registerWarehouseServices("WarehouseServices()", WarehouseServices);
StateResetRegistration resetWarehouseHooks([] { RestoreDefaultWarehouseServices(); });

}  // namespace

WarehouseServiceHooks& WarehouseServices()
{
    return warehouseServices();
}

StockPostingPlan::~StockPostingPlan()
{
    // Runs whether or not Write() was called. The shared state_ still exists here, since members
    // are destroyed after this body. A release must not throw: an exception leaving a destructor
    // ends the program.
    for (auto end = ends_.rbegin(); end != ends_.rend(); ++end)
        (*end)();
}

// The list is emptied before the first write runs, so pending() turns false at once and a second
// call returns true with nothing to do. Of three writes whose second fails, the third is discarded
// unrun.
bool StockPostingPlan::Write()
{
    // A posting not written stops the ones after it: their records stay for the next posting.
    for (const std::function<bool()>& write : std::exchange(writes_, {}))
        if (!write())
            return false;
    return true;
}

void RestoreDefaultWarehouseServices()
{
    // Assigned into the existing table, so references already handed out stay valid.
    warehouseServices() = DefaultWarehouseServices();
}

}  // namespace zel
