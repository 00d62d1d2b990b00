/*
 * Keeps the active warehouse as a 0-based index with an on flag, and converts both to and from one
 * settings code. An index that is off is stored with 1000 added, so code 1003 means index 3, off.
 */
#include "documents/active_warehouse.h"

#include "archive/archive_model.h"
#include "archive/grid_fillers.h"
#include "core/global_state.h"

#include <algorithm>

namespace zel {

namespace {
ActiveWarehouseState activeWarehouse;
StateResetRegistration resetActiveWarehouse([] { activeWarehouse = ActiveWarehouseState(); });

int warehouseCount()
{
    const RecArchivio* archive = ArticlesArchive.get();
    return archive ? std::max(0, static_cast<int>(archive->DAT.NumMagazzini)) : 0;
}
}  // namespace

ActiveWarehouseState& ActiveWarehouse = activeWarehouse;

void SetActiveWarehouseCode(int code)
{
    ActiveWarehouse.on = code >= 0 && code < 1000;
    int index = code < 1000 ? code : code - 1000;
    // Without warehouses the upper bound is still 0, which keeps the range valid for clamp.
    ActiveWarehouse.index = std::clamp(index, 0, std::max(0, warehouseCount() - 1));
}

int GetActiveWarehouseCode()
{
    return ActiveWarehouse.on ? ActiveWarehouse.index : ActiveWarehouse.index + 1000;
}

QString GetActiveWarehouseCaption()
{
    if (!ActiveWarehouse.on)
        return "--> Nessun Magazzino Attivo <--";
    QString name;
    // Warehouse names are looked up by 1-based number.
    GetWarehouseName(ActiveWarehouse.index + 1, 2, name);
    return "Attivo: " + name;
}

int GetActiveWarehouseNumber()
{
    return ActiveWarehouse.index + 1;
}

}  // namespace zel
