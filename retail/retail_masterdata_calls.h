#pragma once

namespace zel {

// The retail windows that the record editor opens (masterdata/masterdata_calls.h): "Tabella
// Prezzi" and "Listini per Categoria".
void InstallRetailMasterDataCalls();

}  // namespace zel
