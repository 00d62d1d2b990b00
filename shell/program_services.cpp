/*
 * Connects the subsystems at start, by filling the tables of functions through which code calls
 * services it does not link to directly. InstallShellServices fills the shell's own table, and
 * InstallProgramServices runs it together with the installers of the other subsystems. ProgramMain
 * calls the latter before it builds the main window, so the window's creation already finds the
 * entries in place.
 */
#include "shell/program_services.h"

#include "accounting/accounting_masterdata_calls.h"
#include "accounting/accounting_services.h"
#include "archive/base_forms.h"
#include "core/shell_hooks.h"
#include "documents/document_services.h"
#include "documents/documents_masterdata_calls.h"
#include "edocs/edocs_services.h"
#include "masterdata/masterdata_services.h"
#include "output/output_services.h"
#include "printing/printing_masterdata_calls.h"
#include "printing/printing_services.h"
#include "retail/retail_masterdata_calls.h"
#include "retail/retail_services.h"
#include "shell/archive_parameters.h"
#include "shell/article_import.h"
#include "shell/company_data.h"
#include "shell/company_list.h"
#include "shell/company_settings.h"
#include "shell/installation_data.h"
#include "shell/field_activation.h"
#include "shell/main_layout.h"
#include "shell/menus_by_rights.h"
#include "shell/system_settings.h"
#include "shell/text_import.h"
#include "warehouse/warehouse_masterdata_calls.h"
#include "warehouse/warehouse_services.h"

namespace zel {

void InstallShellServices()
{
    ShellServices().ShowSystemSettings = ShowSystemSettings;
    ShellServices().LoadCompanyParameters = LoadCompanyParameters;
    ShellServices().LoadCompanyData = LoadCompanyData;
    ShellServices().ShowCompanySettings = ShowCompanySettings;
    ShellServices().LayDownInstallationData = LayDownInstallationData;
    // Reads TransferChoiceText at each call rather than storing its value here, so a choice
    // changed later in the run is the one returned.
    ShellServices().EnabledTransferMask = [] { return TransferChoiceText; };
    ShellServices().ShowTextImport = ShowTextImport;
    ShellServices().ShowArticleImport = ShowArticleImport;
    ShellServices().ShowFieldActivation = ShowFieldActivation;
    ShellServices().ShowArchiveParameters = ShowArchiveParameters;
    ShellServices().ApplyUserRightsToMenus = ApplyUserRightsToMenus;
}

// Two passes: first the base forms and each subsystem's own services, then the calls that master
// data makes into documents, printing, warehouse, accounting and retail. A new subsystem that
// master data must reach needs a line in both.
void InstallProgramServices()
{
    RegisterBaseForms();
    InstallShellServices();
    InstallMasterDataServices();
    InstallDocumentServices();
    InstallPrintingServices();
    InstallWarehouseServices();
    InstallOutputServices();
    InstallEDocumentServices();
    InstallAccountingServices();
    InstallRetailServices();
    // What the master data reaches of the subsystems above it: their rows and hooks.
    InstallDocumentMasterDataCalls();
    InstallPrintingMasterDataCalls();
    InstallWarehouseMasterDataCalls();
    InstallAccountingMasterDataCalls();
    InstallRetailMasterDataCalls();
}

}  // namespace zel
