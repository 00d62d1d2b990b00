#pragma once

// The commands of the warehouse and of the goods loading.

#include "core/command_registry.h"

namespace zel {

enum class WarehouseCommand : std::uint16_t {
    StockLedger, ManualInventory, AutomaticInventory, Rotation, LoadFromInventory, MoveBetweenWarehouses, Search,
    Charts, UnderStock, QuantityView, QuantityRecalculation, QuantityRewrite, QuantityClear,
    QuantityMovementsDelete, ProductionCosts, ListPrices, SalesAverage, MinimumStock, InitialQuantity,
    PersonalPriceLists, InventoryData, InventoryCarryOver, Realign, LedgerRewrite, LedgerDelete, MonthlySummary,
    GoodsLoading,
    GoodsLoadingBySlot,  // tag: the operator slot 1..30
    ChooseLoadingOperator,
};
ZEL_COMMAND_ENUM(WarehouseCommand, Warehouse);

void RegisterWarehouseCommands(CommandRegistry& r);

// "Riallinea Magazzino".
void RealignWarehouseCommand();

}  // namespace zel
