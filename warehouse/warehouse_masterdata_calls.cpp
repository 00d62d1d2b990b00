/*
 * Stores the warehouse's append function in the master data's services object, for later calls.
 */
#include "warehouse/warehouse_masterdata_calls.h"

#include "masterdata/masterdata_calls.h"
#include "warehouse/stock_ledger_files.h"

namespace zel {

void InstallWarehouseMasterDataCalls()
{
    MasterDataOwnerServices().AppendQuantityChangeMovement = AppendQuantityChangeMovement;
}

}  // namespace zel
