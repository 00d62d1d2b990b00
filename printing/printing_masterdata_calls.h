#pragma once

#include "core/command_registry.h"

namespace zel {

// The printing's windows that the master data reaches (masterdata/masterdata_calls.h): the photo
// catalogue of the search window and the record editor's "Etichette".
void InstallPrintingMasterDataCalls();
// The master archives' menu items that print: "Stampa", "Etichette", "Moduli" of each archive and
// "Sottoscorta" of the articles.
void RegisterPrintingMasterDataCommands(CommandRegistry& r);

}  // namespace zel
