#include "accounting/accounting_services.h"
#include "accounting/due_date_book_chooser.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/statement_archive.h"
#include "archive/archive_accounting_hooks.h"
#include "archive/masterdata_hooks.h"
#include "core/accounting_hooks.h"
#include "core/document_hooks.h"
#include "core/edocs_hooks.h"
#include "core/output_hooks.h"
#include "core/printing_hooks.h"
#include "core/retail_hooks.h"
#include "core/shell_hooks.h"
#include "core/warehouse_hooks.h"
#include "documents/detail_columns.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/goods/goods_services.h"
#include "edocs/einvoice_creator_form.h"
#include "edocs/issued_einvoice_archive.h"
#include "masterdata/archive_search.h"
#include "masterdata/record_editor.h"
#include "masterdata/category_tables.h"
#include "masterdata/element_notes.h"
#include "masterdata/element_photos.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/table_row_picker.h"
#include "masterdata/town_lookup.h"
#include "output/email_form.h"
#include "output/grid_print_dialog.h"
#include "output/text_print_parameters.h"
#include "printing/document_dispatch.h"
#include "printing/photo_catalogue.h"
#include "printing/print_commands.h"
#include "retail/price_list_chooser.h"
#include "retail/retail_services.h"
#include "shell/archive_parameters.h"
#include "shell/article_import.h"
#include "shell/company_data.h"
#include "shell/company_list.h"
#include "shell/company_settings.h"
#include "shell/field_activation.h"
#include "shell/installation_data.h"
#include "shell/menus_by_rights.h"
#include "shell/program_services.h"
#include "shell/system_settings.h"
#include "shell/text_import.h"
#include "testsupport/program_folder_fixture.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"

#include <functional>

namespace zel {
namespace {

using ProgramServicesTest = test::ProgramFolderTest;

// Whether the hook holds exactly that routine.
template <typename Signature, typename Routine>
bool Holds(const std::function<Signature>& hook, Routine* routine)
{
    const auto* held = hook.template target<Routine*>();
    return held && *held == routine;
}

// Every hook whose routine exists in its owning subsystem is installed by the program's start; a
// routine added to a subsystem is added to this table and to that subsystem's Install...Services().
TEST_F(ProgramServicesTest, EveryHookWithARoutineIsInstalled)
{
    EXPECT_FALSE(Holds(ShellServices().ShowSystemSettings, &ShowSystemSettings));  // the default first
    InstallProgramServices();

    const std::pair<const char*, bool> installed[] = {
        {"ShowSystemSettings", Holds(ShellServices().ShowSystemSettings, &ShowSystemSettings)},
        {"LoadCompanyParameters", Holds(ShellServices().LoadCompanyParameters, &LoadCompanyParameters)},
        {"LoadCompanyData", Holds(ShellServices().LoadCompanyData, &LoadCompanyData)},
        {"ShowCompanySettings", Holds(ShellServices().ShowCompanySettings, &ShowCompanySettings)},
        {"LayDownInstallationData", Holds(ShellServices().LayDownInstallationData, &LayDownInstallationData)},
        {"ShowCategoryEditor", Holds(MasterDataServices().ShowCategoryEditor, &ShowCategoryEditor)},
        {"LoadCategoryTables", Holds(MasterDataServices().LoadCategoryTables, &LoadCategoryTables)},
        {"GetCategoryKindOfField", Holds(MasterDataServices().GetCategoryKindOfField, &GetCategoryKindOfField)},
        {"FormatCategoryEntry", Holds(MasterDataServices().FormatCategoryEntry, &FormatCategoryEntryInto)},
        {"GetCategoryKindCaption", Holds(MasterDataServices().GetCategoryKindCaption, &GetCategoryKindCaptionInto)},
        {"SortStringGridDialog", Holds(MasterDataServices().SortStringGridDialog, &SortStringGridDialog)},
        {"ShowTableRowPicker", Holds(MasterDataServices().ShowTableRowPicker, &ShowTableRowPicker)},
        {"SearchArchiveElements", Holds(MasterDataServices().SearchArchiveElements, &SearchArchiveElements)},
        {"AddRecordPreset", Holds(MasterDataServices().AddRecordPreset, &AddRecordPreset)},
        {"OpenRecordEditorForElement",
         Holds(MasterDataServices().OpenRecordEditorForElement, &OpenRecordEditorForElement)},
        {"LookupPostalTown", Holds(MasterDataServices().LookupPostalTown, &LookupPostalTown)},
        {"GetCategoryTablesVersion", Holds(MasterDataServices().GetCategoryTablesVersion, &GetCategoryTablesVersion)},
        {"PickArchiveFieldValue", Holds(MasterDataServices().PickArchiveFieldValue, &PickArchiveFieldValue)},
        {"ChooseArchiveField", Holds(MasterDataServices().ChooseArchiveField, &ChooseArchiveField)},
        {"SearchArchiveForText", Holds(MasterDataServices().SearchArchiveForText, &SearchArchiveForText)},
        {"RunArchiveSearch", Holds(MasterDataServices().RunArchiveSearch, &RunArchiveSearch)},
        {"OpenRecordEditorForInsert",
         Holds(MasterDataServices().OpenRecordEditorForInsert, &OpenRecordEditorForInsert)},
        {"AddRecordPresetAt", Holds(MasterDataServices().AddRecordPresetAt, &AddRecordPresetAt)},
        {"ClearRecordPresets", Holds(MasterDataServices().ClearRecordPresets, &ClearRecordPresets)},
        {"ShowElementNotes", Holds(MasterDataServices().ShowElementNotes, &ShowElementNotes)},
        {"ShowArticlePhotoByCode", Holds(MasterDataServices().ShowArticlePhotoByCode, &ShowArticlePhotoByCode)},
        {"OpenRecordEditorForSearched",
         Holds(MasterDataServices().OpenRecordEditorForSearched, &OpenRecordEditorForSearched)},
        {"ComposeEmailWithBody", Holds(OutputServices().ComposeEmailWithBody, &ComposeEmailWithBody)},
        {"LoadNumProgrPNota", Holds(AccountingServices().LoadNumProgrPNota, &LoadNumProgrPNota)},
        {"SaveNumProgrPNota", Holds(AccountingServices().SaveNumProgrPNota, &SaveNumProgrPNota)},
        {"EnsureDocumentPostingDefaults",
         Holds(AccountingServices().EnsureDocumentPostingDefaults, &EnsureDocumentPostingDefaults)},
        {"ResetAccountingSessionState",
         Holds(AccountingServices().ResetAccountingSessionState, &ResetAccountingSessionState)},
        {"DescribePaymentTermsCode",
         Holds(AccountingServices().DescribePaymentTermsCode, &DescribePaymentTermsCodeText)},
        {"LoadStatementKeys", Holds(ArchiveAccountingServices().LoadStatementKeys, &LoadStatementKeys)},
        {"SetDefaultDueDateBook", Holds(AccountingServices().SetDefaultDueDateBook, &SetLastDueDateBook)},
        {"BuildDocumentFileName", Holds(DocumentServices().BuildDocumentFileName, &BuildDocumentFileName)},
        {"DecodeKeyRecord", Holds(DocumentServices().DecodeKeyRecord, &DescribeDocumentKeyRecord)},
        {"ReadHeaderRecord", Holds(DocumentServices().ReadHeaderRecord, &DescribeDocumentHeaderRecord)},
        {"ReadDetailRecord", Holds(DocumentServices().ReadDetailRecord, &DescribeDocumentDetailRecord)},
        {"SetCurrentSeriesIndex", Holds(DocumentServices().SetCurrentSeriesIndex, &SetCurrentSeriesIndex)},
        {"GetCurrentSeriesIndex", Holds(DocumentServices().GetCurrentSeriesIndex, &GetCurrentSeriesIndex)},
        {"SaveDocumentContext", Holds(DocumentServices().SaveDocumentContext, &SaveDocumentContext)},
        {"RestoreDocumentContext", Holds(DocumentServices().RestoreDocumentContext, &RestoreDocumentContext)},
        {"HasSingleSeries", Holds(DocumentServices().HasSingleSeries, &HasSingleSeries)},
        {"GetLastSeriesIndex", Holds(DocumentServices().GetLastSeriesIndex, &GetLastSeriesIndex)},
        {"GetSeriesCaption", Holds(DocumentServices().GetSeriesCaption, &GetSeriesCaptionInto)},
        {"ResetDetailColumnOrder", Holds(DocumentServices().ResetDetailColumnOrder, &ResetDetailColumnOrder)},
        {"FreeDocumentRows", Holds(DocumentServices().FreeDocumentRows, &FreeDetailRows)},
        {"ShowDocumentDispatchDialog",
         Holds(PrintingServices().ShowDocumentDispatchDialog, &ShowDocumentDispatchDialog)},
        {"ShowDocumentParameters", Holds(PrintingServices().ShowDocumentParameters, &ShowDocumentParameters)},
        {"ShowPhotoCatalogue", Holds(PrintingServices().ShowPhotoCatalogue, &ShowPhotoCatalogue)},
        {"ShowLabelPrinter", Holds(PrintingServices().ShowLabelPrinter, &ShowLabelPrinter)},
        {"EditCurrentDocumentEInvoiceData",
         Holds(EDocumentServices().EditCurrentDocumentEInvoiceData, &EditCurrentDocumentEInvoiceData)},
        {"IsCurrentDocumentEInvoiceFiled",
         Holds(EDocumentServices().IsCurrentDocumentEInvoiceFiled, &IsCurrentDocumentEInvoiceFiled)},
        {"ShowGridPrintDialog", Holds(OutputServices().ShowGridPrintDialog, &ShowGridPrintRequest)},
        {"ShowTextPrintParameters", Holds(OutputServices().ShowTextPrintParameters, &ShowTextPrintParameters)},
        {"PostDocumentRowsToStock", Holds(WarehouseServices().PostDocumentRowsToStock, &PostDocumentRowsToStock)},
        {"PresetDocumentStockLedgerRewrite",
         Holds(WarehouseServices().PresetDocumentStockLedgerRewrite, &PresetDocumentStockLedgerRewrite)},
        {"RewriteStockLedger", Holds(WarehouseServices().RewriteStockLedger, &RewriteStockLedger)},
        {"RewriteStockLedgerBoth", Holds(WarehouseServices().RewriteStockLedgerBoth, &RewriteStockLedgerBoth)},
        {"ShowStockLedgerSearch", Holds(WarehouseServices().ShowStockLedgerSearch, &ShowStockLedgerSearch)},
        {"CollectRowWarehouseNumbers",
         Holds(WarehouseServices().CollectRowWarehouseNumbers, &CollectRowWarehouseNumbers)},
        {"ShowWarehouseMovementDialog",
         Holds(WarehouseServices().ShowWarehouseMovementDialog, &ShowWarehouseMovementDialog)},
        {"ShowBomTree", Holds(RetailServices().ShowBomTree, &ShowBomTree)},
        {"EditDocumentRowBom", Holds(RetailServices().EditDocumentRowBom, &EditDocumentRowBom)},
        {"OpenCounterSaleForm", Holds(RetailServices().OpenCounterSaleForm, &OpenCounterSaleForm)},
        {"ChoosePriceListToApply", Holds(RetailServices().ChoosePriceListToApply, &ChoosePriceListToApply)},
        {"OpenPersonalPriceListForm", Holds(RetailServices().OpenPersonalPriceListForm, &OpenPersonalPriceListForm)},
        {"ShowTextImport", Holds(ShellServices().ShowTextImport, &ShowTextImport)},
        {"ShowArticleImport", Holds(ShellServices().ShowArticleImport, &ShowArticleImport)},
        {"ShowFieldActivation", Holds(ShellServices().ShowFieldActivation, &ShowFieldActivation)},
        {"ShowArchiveParameters", Holds(ShellServices().ShowArchiveParameters, &ShowArchiveParameters)},
        {"ApplyUserRightsToMenus", Holds(ShellServices().ApplyUserRightsToMenus, &ApplyUserRightsToMenus)},
    };
    for (const auto& [name, ok] : installed)
        EXPECT_TRUE(ok) << name;
}

// The master data lies below the subsystems whose windows its editor opens: the program's start
// gives every one of the editor's rows and the master data's hooks their owners' routines.
TEST_F(ProgramServicesTest, TheMasterDataReachesItsOwnersThroughTheirRowsAndHooks)
{
    for (int id = 0; id < kRecordEditorCommandCount; ++id)
        EXPECT_FALSE(HasRecordEditorCommand(RecordEditorCommand(id))) << id;  // none before the start
    InstallProgramServices();
    for (int id = 0; id < kRecordEditorCommandCount; ++id)
        EXPECT_TRUE(HasRecordEditorCommand(RecordEditorCommand(id))) << id;

    const std::pair<const char*, bool> installed[] = {
        {"HasBillOfMaterials", Holds(MasterDataCalls().HasBillOfMaterials, &HasBillOfMaterials)},
        {"HasArchiveSearchGroups", Holds(MasterDataCalls().HasArchiveSearchGroups, &HasArchiveSearchGroups)},
        {"ShowPhotoCatalogue", Holds(MasterDataCalls().ShowPhotoCatalogue, &ShowPhotoCatalogue)},
        {"AppendQuantityChangeMovement",
         Holds(MasterDataCalls().AppendQuantityChangeMovement, &AppendQuantityChangeMovement)},
    };
    for (const auto& [name, ok] : installed)
        EXPECT_TRUE(ok) << name;
}

}  // namespace
}  // namespace zel
