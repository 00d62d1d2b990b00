#include "archive/masterdata_hooks.h"

#include "core/global_state.h"

namespace zel {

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
    MasterDataServiceHooks hooks;
    // Without the master data (the viewer, the base's tests) no kind has names or captions.
    hooks.LoadCategoryTables = [](bool) { ClearCategoryNames(); };
    hooks.GetCategoryKindOfField = [](const RecArchivio*, int, bool) { return -1; };
    hooks.FormatCategoryEntry = [](int, int, int, QString& out) { out.clear(); };
    hooks.GetCategoryKindCaption = [](int, QString& out) { out.clear(); };
    // Without the master data the table window's category button does nothing.
    hooks.ShowCategoryEditor = [](int) {};
    // Until the master data installs its sort dialog the grid stays in its order.
    hooks.SortStringGridDialog = [](QTableWidget*, const GridSortRequest&) {};
    hooks.ShowTableRowPicker = [](QTableWidget*, bool&, const QString&, const QString&, int, int) { return false; };
    hooks.SearchArchiveElements = [](RecArchivio*, const QString&, bool, bool, bool, bool, bool, bool) { return false; };
    hooks.AddRecordPreset = [](const QString&, int) {};
    hooks.OpenRecordEditorForElement = [](RecArchivio*, ELEM*, int, int, bool) { return false; };
    hooks.LookupPostalTown = [](const QString&, bool, TownChoice&) { return false; };
    hooks.GetCategoryTablesVersion = [] { return 0; };
    hooks.PickArchiveFieldValue = [](int, RecArchivio*, const QString& text, bool, QString& result) { result = text; };
    hooks.ChooseArchiveField = [](RecArchivio*) { return 0; };
    hooks.SearchArchiveForText = [](RecArchivio*, const QString&, bool, bool) { return false; };
    hooks.RunArchiveSearch = [](RecArchivio*, const QString&, const QString&, bool, bool, bool, bool, bool, bool, int,
                                int) { return false; };
    hooks.OpenRecordEditorForInsert = [](RecArchivio*, bool, bool, ELEM*, bool, bool) {};
    hooks.AddRecordPresetAt = [](const QString&, int, int) {};
    hooks.ClearRecordPresets = [] {};
    hooks.ShowElementNotes = [](const QString&, const QString&, const QString&, QString&, bool, bool, int,
                                RecArchivio*) {};
    hooks.ShowArticlePhotoByCode = [](const QString&) { return false; };
    hooks.ShowFiscalCodeCalculator = [](const QString&, const QString&, const QString& oldCode, bool) { return oldCode; };
    hooks.OpenRecordEditorForSearched = [](RecArchivio*, int) {};
    return hooks;
}

StateResetRegistration resetMasterDataHooks([] {
    ClearCategoryNames();
    RestoreDefaultMasterDataServices();
});

}  // namespace

MasterDataServiceHooks& MasterDataServices()
{
    static MasterDataServiceHooks hooks = DefaultMasterDataServices();
    return hooks;
}

void RestoreDefaultMasterDataServices()
{
    MasterDataServices() = DefaultMasterDataServices();
}

}  // namespace zel
