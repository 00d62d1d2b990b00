#pragma once

namespace zel {

// The master data's services that core and archive call (archive/masterdata_hooks.h).
void InstallMasterDataServices();

}  // namespace zel
