#pragma once

namespace zel {

// The accounting's windows that the master data reaches (masterdata/masterdata_calls.h): the
// collection and payment type table, the search groups and the record editor's "Estratto Conto"
// and "Modifica Scadenze".
void InstallAccountingMasterDataCalls();

}  // namespace zel
