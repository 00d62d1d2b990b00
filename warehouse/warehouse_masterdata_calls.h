#pragma once

namespace zel {

// The warehouse's files that the master data writes (masterdata/masterdata_calls.h): the movement
// of an article whose current quantity was changed in its record.
void InstallWarehouseMasterDataCalls();

}  // namespace zel
