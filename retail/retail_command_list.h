#pragma once

// The commands of the retail counter, the counter parameters and production.

#include "core/command_registry.h"

namespace zel {

enum class RetailCommand : std::uint16_t {
    CounterSale,
    CounterSaleBySlot,  // tag: the operator slot 1..30
    ChooseCounterSaleOperator, Unload, PersonalPriceList, CustomersWithPriceList, BomInsert, BomEdit, Production,
    BomPrint, ProductionSheets, CounterParameters, LoadingParameters, InventoryLoadingParameters, MoveParameters,
    UnloadParameters,
};
ZEL_COMMAND_ENUM(RetailCommand, Retail);

void RegisterRetailCommands(CommandRegistry& r);

}  // namespace zel
