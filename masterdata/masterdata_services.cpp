#include "masterdata/masterdata_services.h"

#include "archive/masterdata_hooks.h"
#include "masterdata/category_tables.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/masterdata_commands.h"

namespace zel {

void InstallMasterDataServices()
{
    InstallCategoryHooks();
    MasterDataServices().ShowCategoryEditor = ShowCategoryEditor;
    MasterDataServices().SortStringGridDialog = SortStringGridDialog;
}

}  // namespace zel
