#include "masterdata/masterdata_services.h"

#include "archive/masterdata_hooks.h"
#include "masterdata/masterdata_commands.h"

namespace zel {

void InstallMasterDataServices()
{
    MasterDataServices().ShowCategoryEditor = ShowCategoryEditor;
}

}  // namespace zel
