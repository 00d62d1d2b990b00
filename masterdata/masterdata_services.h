#pragma once

namespace zel {

// The master data's services that core and archive call (archive/masterdata_hooks.h), and its forms
// that live for the whole run.
void InstallMasterDataServices();

}  // namespace zel
