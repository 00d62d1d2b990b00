#pragma once

#include "core/command_registry.h"

namespace zel {

// The master data's menu items whose window belongs to the document flow: "Incassi" of the
// customers and "Pagamenti" of the suppliers.
void RegisterDocumentFlowMasterDataCommands(CommandRegistry& r);

}  // namespace zel
