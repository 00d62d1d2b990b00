#pragma once

// The commands of the main window. Every menu item, tool button and outlook button names a command
// by its identifier; the table below maps each identifier to the one handler that runs it, the
// refresh that follows and the program-log line it writes. Tests substitute the handlers.

#include <QString>

#include <functional>
#include <map>

namespace zel {

class TForm1;

// What the main window refreshes after a command.
enum class CommandRefresh {
    None,
    AfterCommand,            // RefreshAfterCommand
    JournalControls,         // RefreshJournalControls
    JournalAndRetailSlots,   // RefreshJournalControls, UpdateUserSlotMenus (1)
    JournalAndLoadingSlots,  // RefreshJournalControls, UpdateUserSlotMenus (3)
    RetailSlots,             // UpdateUserSlotMenus (1)
    LoadingSlots,            // UpdateUserSlotMenus (3)
    ArchiveMenus,            // RefreshArchiveMenus
    MainLayout,              // UpdateMainLayout
    CategoryCaptions,        // UpdateCategoryMenuCaptions
    TableMenus,              // UpdateTableMenus
    PartyFieldMenus,         // UpdateStatementMenus, UpdateTableMenus, RefreshArchiveMenus
    AccountAndMonths,        // RefreshActiveAccount, UpdateJournalMonthButtons
    ActiveAccount,           // RefreshActiveAccount
};

// When a command writes its line into the program log.
enum class CommandLog {
    None,
    Always,
    WhenSaved,  // only when the record editor stored an element
};

// Commands that the main window refuses unless their menu item is shown (a tool or outlook button
// must not reach what the menu hides).
enum class CommandGuard {
    None,
    ItemVisible,
    ItemVisibleAndEnabled,
};

struct MainCommand {
    // The handler: one or two calls; tag is the number of a tagged item (the operator slots).
    std::function<void(TForm1& form, int tag)> run;
    CommandRefresh after = CommandRefresh::None;
    CommandLog log = CommandLog::None;
    QString logText;
    int logCode = 0;
    CommandGuard guard = CommandGuard::None;
};

using MainCommandTable = std::map<QString, MainCommand>;

// The table in use; the state reset brings back the defaults.
MainCommandTable& MainCommands();
void RestoreDefaultMainCommands();

// The refresh that follows a command; tests watch it through their own.
using CommandRefreshRunner = std::function<void(TForm1& form, CommandRefresh refresh)>;
CommandRefreshRunner& CommandRefreshes();
void RunCommandRefresh(TForm1& form, CommandRefresh refresh);

// Runs a command: guard, handler, log line, refresh. An unknown identifier does nothing.
void RunMainCommand(TForm1& form, const QString& id, int tag = 0);

// 2 when suppliers share the customers' categories, else 1 (set by SetCategoryMenuCaption).
extern int StatementCategoryMode;

// --- Commands shared by several items ---------------------------------------------------------------

// Writes text with its code into the program log when RecordEditorSaved is set.
void LogMenuCommand(bool flag, const QString& text, int code);
// mode 1 from "&Utilità" > "&Parametri", 0 from the document menus.
void OpenDocumentParameters(int kind, int mode);
// prefix "P" quotes, "O" orders, "D" DdT, "F" invoices, empty for all.
void OpenDocumentPdfCopy(const QString& prefix);
// summaryKind 1 signature, 2 certified-mail sending, 3 archiving.
void ShowDocumentSummaryCommand(int summaryKind, int kind);
// counterMode 1 the retail counter, any other the goods loading.
void OpenUserSlotCommand(int counterMode);
// Areas 1..9 of the session logs; the title is the item's caption.
void ShowAreaLog(const QString& title, int area);
void ExportDocumentsCommand(int kind);
// source 5, 4 or 3: the edition whose data are restored.
void ImportFromEditionCommand(TForm1& form, int source);
// "Riallinea Magazzino".
void RealignWarehouseCommand();
// Asks the administrator's password once per run; true when given now or before.
bool VerifyAdministratorOnce();

// The addresses of the maker's pages.
inline const QString kRemoteAssistanceDownloadUrl = QStringLiteral("https://www.zel.it/teleassistenza.html");
inline const QString kZelUpdateDownloadUrl = QStringLiteral("https://www.zel.it/aggiornamenti/zel10.html");
inline const QString kOlvoUpdateDownloadUrl = QStringLiteral("https://www.zel.it/aggiornamenti/olvo7.html");

}  // namespace zel
