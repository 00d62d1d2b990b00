/*
 * Connects the master-data dialogs to the hook table that other layers call through, and registers
 * three forms in the start-up list.
 */
#include "masterdata/masterdata_services.h"

#include "archive/masterdata_hooks.h"
#include "core/startup_forms.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/search_window.h"
#include "masterdata/table_row_picker.h"
#include "masterdata/size_colour_entry.h"

namespace zel {

void InstallMasterDataServices()
{
    // The hooks below are assigned after this call, so they replace anything it stored in the same
    // members. Running the whole function again stores the same functions.
    InstallCategoryServices();
    MasterDataServices().ShowCategoryEditor = ShowCategoryEditor;
    MasterDataServices().SortStringGridDialog = SortStringGridDialog;
    MasterDataServices().ShowTableRowPicker = ShowTableRowPicker;
    MasterDataServices().SearchArchiveElements = SearchArchiveElements;
    MasterDataServices().OpenRecordEditorForInsert = OpenRecordEditorForInsert;
    MasterDataServices().ClearRecordPresets = ClearRecordPresets;
    // Each entry gives a number, a form name and the function that brings the form up.
    RegisterStartupForm(10, QStringLiteral("TFormInser"), [] { RecordEditorForm(); });
    RegisterStartupForm(20, QStringLiteral("TFormRicer"), CreateSearchForm);
    RegisterStartupForm(70, QStringLiteral("TFormInsMis"), [] { SizeColourForm(); });
}

}  // namespace zel
