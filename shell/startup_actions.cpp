/*
 * Binds each start and exit hook to the routine that does the work and keeps the bound set in one
 * table for the whole process. StartupActionServices hands that table out by reference, so a hook
 * assigned through it changes what later callers run. A state reset writes a fresh default set
 * over the same object, so references taken earlier stay valid and see the defaults again.
 */
#include "shell/startup_actions.h"

#include "accounting/due_date_books.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/program_logs.h"
#include "core/shell_open.h"
#include "core/slot_file.h"
#include "core/manual_document_form.h"
#include "archive/program_login.h"
#include "core/message_dialogs.h"
#include "core/about_box.h"
#include "docflow/ecommerce_export.h"
#include "shell/company_switch.h"
#include "shell/conversions.h"
#include "shell/integrity_check.h"
#include "shell/periodic_backup.h"
#include "shell/station_postings.h"
#include "shell/work_under_way.h"
#include "warehouse/warehouse_services.h"

namespace zel {

namespace {

StartupActionServiceHooks DefaultActions()
{
    StartupActionServiceHooks hooks;
    hooks.StartWorkspace = [] { StartWorkspace(); };
    hooks.CloseWorkspace = [] { CloseWorkspace(); };
    hooks.LogMainEvent = [](const QString& text, int code) { LogMainSessionEvent(text, code); };
    hooks.FlushLogs = [] { FlushAllSessionLogs(); };
    hooks.TrimLogs = [] { TrimLogFilesOccasionally(); };
    hooks.Login = [](bool pause) { return LoginAtStartOrPause(pause); };
    hooks.SelectCompany = [](TForm1& form, bool atStart) { return SelectCompanyCommand(form, atStart); };
    hooks.IntegrityCheck = [](int mode) { ShowArchiveIntegrityCheck(mode); };
    // The mode narrows to a yes or no here: 0 gives false, any other number true.
    hooks.PeriodicBackup = [](int mode) { RunPeriodicBackup(mode != 0); };
    hooks.EcommerceExport = [](bool warn, bool ask) { return RunEcommerceExport(warn, ask); };
    hooks.DueDateBook = [](bool view, bool remove, int filter) { ChooseDueDateBook(view, remove, filter); };
    hooks.RewriteDueDateBooks = [] { RewriteAllDueDateBooks(); };
    hooks.InventoryComputation = [](int mode, bool skipSearch, bool preset, bool realign) {
        ShowInventoryComputation(mode, skipSearch, preset, realign);
    };
    hooks.ConvertOldBillOfMaterials = [] {
        // At the first activation no command catches a failed write: it is reported here.
        try {
            ConvertOldBillOfMaterials();
        } catch (const IoError& error) {
            ShowError(QString::fromLocal8Bit(error.what()));
        }
    };
    // The argument is false only at a multi-user station that is not the server. Both flags are
    // read when the hook runs, not when the table is built, so they may be set later.
    hooks.CheckWorkLeftUnderWay = [] { CheckWorkLeftUnderWay(!MultiUserMode || IsServerStation); };
    hooks.CompleteStationPostings = [] { CompleteStationPostingsAtOpening(); };
    hooks.CompanySettings = [](int mode, int page) { ShowCompanySettingsCommand(mode, page); };
    hooks.ShowRichTextFile = [](const QString& caption, const QString& file) {
        ShowRtfDocumentWindow(caption, file, true, false, false);
    };
    hooks.ShowAboutBox = [] { ShowAboutBox(); };
    hooks.OpenUrl = [](const QUrl& url) { ShellOpenUrl(url); };
    // Each load comes before its own save, so that what goes back is what was just read and not
    // whatever memory held before.
    hooks.RewriteParameterFiles = [] {
        LoadPersonalisationFile();
        SavePersonalisationFile();
        LoadSharedPersonalisationFile();
        SaveSharedPersonalisationFile();
        LoadSystemParameters();
        SaveSystemParameters();
    };
    return hooks;
}

StartupActionServiceHooks& Installed()
{
    // Built at the first call, so code that asks for the hooks during static initialisation still
    // finds a filled table.
    static StartupActionServiceHooks hooks = DefaultActions();
    return hooks;
}

StateResetRegistration resetStartupActions([] { RestoreDefaultStartupActionServices(); });

}  // namespace

StartupActionServiceHooks& StartupActionServices()
{
    return Installed();
}

void RestoreDefaultStartupActionServices()
{
    Installed() = DefaultActions();
}

}  // namespace zel
