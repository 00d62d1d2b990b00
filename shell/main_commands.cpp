/*
 * Keeps the table that turns a command identifier into its row and runs commands from it. The
 * subsystems' registrations are gathered into a registry, whose rows fill the installed table on
 * first use. A click in the window ends in RunMainCommand, which looks the row up, applies its
 * guard, calls the handler, writes the log line and hands the row's refresh to the installed
 * runner. The table and the runner are shared, replaceable state, and the state reset puts both
 * back to their defaults.
 */
#include "shell/main_commands.h"

#include "accounting/accounting_command_list.h"
#include "analyses/analyses_command_list.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "docflow/docflow_masterdata_calls.h"
#include "docflow/document_command_list.h"
#include "edocs/edocs_command_list.h"
#include "masterdata/masterdata_command_list.h"
#include "masterdata/record_editor.h"
#include "printing/printing_masterdata_calls.h"
#include "retail/retail_command_list.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/shell_command_list.h"
#include "shell/startup_actions.h"
#include "warehouse/warehouse_command_list.h"

namespace zel {

// The registry is built anew at each call, so changing the result leaves the installed table
// alone.
CommandRegistry ProgramCommands()
{
    CommandRegistry registry;
    for (auto add : {RegisterShellCommands, RegisterMasterDataCommands, RegisterDocumentCommands, RegisterEDocsCommands,
                     RegisterWarehouseCommands, RegisterRetailCommands, RegisterAccountingCommands,
                     RegisterAnalysisCommands, RegisterPrintingMasterDataCommands,
                     RegisterDocumentFlowMasterDataCommands})
        add(registry);
    return registry;
}

namespace {

CommandTable& InstalledTable()
{
    static CommandTable table = ProgramCommands().rows();
    return table;
}

void DefaultRefresh(TForm1& form, CommandRefresh refresh)
{
    switch (refresh) {
    case CommandRefresh::None:
        break;
    case CommandRefresh::AfterCommand:
        RefreshAfterCommand(form);
        break;
    case CommandRefresh::JournalControls:
        RefreshJournalControls(form);
        break;
    case CommandRefresh::JournalAndRetailSlots:
        RefreshJournalControls(form);
        UpdateUserSlotMenus(form, 1);
        break;
    case CommandRefresh::JournalAndLoadingSlots:
        RefreshJournalControls(form);
        UpdateUserSlotMenus(form, 3);
        break;
    case CommandRefresh::RetailSlots:
        UpdateUserSlotMenus(form, 1);
        break;
    case CommandRefresh::LoadingSlots:
        UpdateUserSlotMenus(form, 3);
        break;
    case CommandRefresh::ArchiveMenus:
        RefreshArchiveMenus(form);
        break;
    case CommandRefresh::MainLayout:
        form.UpdateMainLayout();
        break;
    case CommandRefresh::CategoryCaptions:
        UpdateCategoryMenuCaptions(form);
        break;
    case CommandRefresh::TableMenus:
        UpdateTableMenus(form);
        break;
    case CommandRefresh::PartyFieldMenus:
        UpdateStatementMenus(form);
        UpdateTableMenus(form);
        RefreshArchiveMenus(form);
        break;
    case CommandRefresh::AccountAndMonths:
        RefreshActiveAccount(form);
        UpdateJournalMonthButtons(form);
        break;
    case CommandRefresh::ActiveAccount:
        RefreshActiveAccount(form);
        break;
    }
}

// An empty runner may be installed too; RunCommandRefresh then does nothing.
CommandRefreshRunner& InstalledRefresh()
{
    static CommandRefreshRunner runner = DefaultRefresh;
    return runner;
}

StateResetRegistration resetMainCommands([] {
    RestoreDefaultMainCommands();
    InstalledRefresh() = DefaultRefresh;
});

}  // namespace

CommandTable& MainCommands()
{
    return InstalledTable();
}

// Assigns into the existing table, so a reference taken from MainCommands() stays valid, while
// iterators and references to single rows do not.
void RestoreDefaultMainCommands()
{
    InstalledTable() = ProgramCommands().rows();
}

// Without a row, the numbers of family, action and subject are joined: family 2, action 5, subject
// 0 gives "?2.5.0".
QString CommandName(CommandId id)
{
    const auto found = InstalledTable().find(id);
    if (found != InstalledTable().end())
        return found->second.name;
    return QStringLiteral("?%1.%2.%3").arg(int(id.family)).arg(id.action).arg(id.subject);
}

// Registration faults come from a freshly built registry, but placed identifiers are looked up in
// the installed table, so substituted rows count here. An empty list means no fault.
QStringList CheckPlacedCommands(const TForm1& form)
{
    QStringList faults = ProgramCommands().faults();
    auto check = [&faults](CommandId id, const QString& where) {
        if (!InstalledTable().count(id))
            faults << where + QStringLiteral(" places ") + CommandName(id) + QStringLiteral(", which has no row");
    };
    for (const auto& [id, items] : form.CommandItems)
        check(id, QStringLiteral("a menu"));
    for (const auto& [action, id] : form.ToolCommands)
        check(id, QStringLiteral("a tool bar"));
    for (const auto& [place, id] : form.OutlookCommands)
        check(id, QStringLiteral("the outlook bar"));
    return faults;
}

CommandRefreshRunner& CommandRefreshes()
{
    return InstalledRefresh();
}

void RunCommandRefresh(TForm1& form, CommandRefresh refresh)
{
    if (InstalledRefresh())
        InstalledRefresh()(form, refresh);
}

void RunMainCommand(TForm1& form, CommandId id, int tag)
{
    const auto found = InstalledTable().find(id);
    if (found == InstalledTable().end() || !found->second.run)
        return;
    // A copy: the handler may replace the table's entries (tests) or close the window.
    const CommandRow command = found->second;
    // The guard judges the first item placed for the command, even when the click came from a tool
    // button or the outlook bar. A guarded command with no menu item is refused.
    if (command.guard != CommandGuard::None) {
        QAction* item = form.Item(id);
        if (!item || !item->isVisible())
            return;
        if (command.guard == CommandGuard::ItemVisibleAndEnabled && !item->isEnabled())
            return;
    }
    // Cleared beforehand, or a save left over from an earlier command would log this one as saved.
    if (command.log == CommandLog::WhenSaved)
        RecordEditorSaved = false;
    // IoError alone is caught here, and the log line and the refresh below still follow it;
    // another exception leaves this function and skips both.
    try {
        command.run(form, tag);
    } catch (const IoError& error) {
        // Whatever the command left undone, the window goes on.
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    if (command.log == CommandLog::Always)
        StartupActionServices().LogMainEvent(command.logText, command.logCode);
    else if (command.log == CommandLog::WhenSaved)
        LogMenuCommand(RecordEditorSaved, command.logText, command.logCode);
    RunCommandRefresh(form, command.after);
}

void LogMenuCommand(bool flag, const QString& text, int code)
{
    if (flag)
        StartupActionServices().LogMainEvent(text, code);
}

}  // namespace zel
