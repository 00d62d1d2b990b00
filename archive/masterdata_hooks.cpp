/*
 * Keeps the table of category names and the replaceable functions through which lower libraries
 * call the master data. Each function starts with a default that finds or does nothing, so callers
 * need not check whether the master data is installed. A state reset empties the names and puts
 * the defaults back.
 */
#include "archive/masterdata_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

// The extra slot lets entry numbers 1 to 250 serve directly as indexes.
std::array<std::array<QString, kCategoryNameCount + 1>, kCategoryKindCount> CategoryNames;

namespace {

void ClearCategoryNames()
{
    for (auto& kind : CategoryNames)
        for (QString& name : kind)
            name.clear();
}

MasterDataServiceHooks DefaultMasterDataServices()
{
    // Every member must get a default here, because calling an empty std::function throws. A new
    // hook needs its line below.
    MasterDataServiceHooks hooks;
    // Without the master data (the viewer, the base's tests) no kind has names or captions.
    SetHookBaseDefault(hooks.LoadCategoryTables, "MasterDataServices()", "LoadCategoryTables",
                       [](bool) { ClearCategoryNames(); });
    SetHookBaseDefault(hooks.GetCategoryKindOfField, "MasterDataServices()", "GetCategoryKindOfField",
                       [](const RecArchivio*, int, bool) { return -1; });
    // The output is cleared, not left alone: GetWarehouseName takes an empty text as the sign to
    // try the field name.
    SetHookBaseDefault(hooks.FormatCategoryEntry, "MasterDataServices()", "FormatCategoryEntry",
                       [](int, int, int, QString& out) { out.clear(); });
    SetHookBaseDefault(hooks.GetCategoryKindCaption, "MasterDataServices()", "GetCategoryKindCaption",
                       [](int, QString& out) { out.clear(); });
    // Without the master data the table window's category button does nothing.
    SetHookDefault(hooks.ShowCategoryEditor, "MasterDataServices()", "ShowCategoryEditor", [](int) {});
    // Until the master data installs its sort dialog the grid stays in its order.
    SetHookDefault(hooks.SortStringGridDialog, "MasterDataServices()", "SortStringGridDialog",
                   [](QTableWidget*, const GridSortRequest&) {});
    SetHookDefault(hooks.ShowTableRowPicker, "MasterDataServices()", "ShowTableRowPicker",
                   [](QTableWidget*, bool&, const QString&, const QString&, int, int) { return false; });
    SetHookDefault(hooks.SearchArchiveElements, "MasterDataServices()", "SearchArchiveElements",
                   [](RecArchivio*, const QString&, bool, bool, bool, bool, bool, bool) { return false; });
    SetHookDefault(hooks.OpenRecordEditorForInsert, "MasterDataServices()", "OpenRecordEditorForInsert",
                   [](RecArchivio*, bool, bool, ELEM*, bool, bool) {});
    SetHookBaseDefault(hooks.ClearRecordPresets, "MasterDataServices()", "ClearRecordPresets", [] {});
    return hooks;
}

const HookTableRegistration registerMasterDataServices("MasterDataServices()", MasterDataServices);
StateResetRegistration resetMasterDataHooks([] {
    // Installed functions are dropped along with the names, so after a reset the master data must
    // install its own again.
    ClearCategoryNames();
    RestoreDefaultMasterDataServices();
});

}  // namespace

MasterDataServiceHooks& MasterDataServices()
{
    // Built on the first call, so static initialisers in other files can already use it. Callers
    // get the live table, and assigning to a member changes it for the whole program.
    static MasterDataServiceHooks hooks = DefaultMasterDataServices();
    return hooks;
}

void RestoreDefaultMasterDataServices()
{
    MasterDataServices() = DefaultMasterDataServices();
}

}  // namespace zel
