#pragma once

namespace zel {

// The retail windows that the record editor opens (masterdata/masterdata_calls.h): the quantity
// price table ("Visualizza Griglia") and "Listini per Categorie".
void InstallRetailMasterDataCalls();

}  // namespace zel
