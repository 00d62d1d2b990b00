#pragma once

// The command registry. Every menu item, tool button and outlook button of the main window runs a
// command named by a typed identifier; each subsystem declares its identifiers in its own
// `<folder>_command_list.h` and registers one row per command at start (caption, shortcut, rights
// rule, handler). The shell places the identifiers in its menus and bars and checks at start that
// every identifier it placed has a row.

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>

namespace zel {

class TForm1;

// The enumerations of commands, one line each; the enumeration itself lives with its subsystem.
enum class CommandFamily : std::uint8_t {
    Shell,       // ShellCommand (shell/shell_command_list.h)
    Archive,     // ArchiveCommand, per master archive (masterdata/masterdata_command_list.h)
    MasterData,  // MasterDataCommand
    Document,    // DocumentCommand, per document kind (docflow/document_command_list.h)
    Documents,   // DocumentsCommand
    EDocs,       // EDocsCommand (edocs/edocs_command_list.h)
    Warehouse,   // WarehouseCommand (warehouse/warehouse_command_list.h)
    Retail,      // RetailCommand (retail/retail_command_list.h)
    Statement,   // StatementCommand, per party (accounting/accounting_command_list.h)
    Accounting,  // AccountingCommand
    Analyses,    // AnalysisCommand (analyses/analyses_command_list.h)
};

// A command: the enumeration it comes from, its value there and, for a command repeated per
// archive, per document kind or per numbered item, the subject (-1 for none).
struct CommandId {
    CommandFamily family = CommandFamily::Shell;
    std::uint16_t action = 0;
    std::int8_t subject = -1;
    friend constexpr auto operator<=>(const CommandId&, const CommandId&) = default;
};

// Each command enumeration names its family with ZEL_COMMAND_ENUM(WarehouseCommand, Warehouse).
template <typename E>
inline constexpr bool kIsCommandEnum = false;
template <typename E>
inline constexpr CommandFamily kCommandFamilyOf = CommandFamily::Shell;

// Cmd(WarehouseCommand::Rotation), Cmd(ArchiveCommand::New, MasterArchive::Customers): a mistyped
// command does not compile.
template <typename E>
    requires kIsCommandEnum<E>
constexpr CommandId Cmd(E action, int subject = -1)
{
    return {kCommandFamilyOf<E>, static_cast<std::uint16_t>(action), static_cast<std::int8_t>(subject)};
}
template <typename E, typename S>
    requires kIsCommandEnum<E> && std::is_enum_v<S>
constexpr CommandId Cmd(E action, S subject)
{
    return Cmd(action, static_cast<int>(subject));
}

// Declares E a command enumeration of family F (in the namespace zel).
#define ZEL_COMMAND_ENUM(E, F)                                 \
    template <>                                                \
    inline constexpr bool kIsCommandEnum<E> = true;            \
    template <>                                                \
    inline constexpr CommandFamily kCommandFamilyOf<E> = CommandFamily::F

// The subjects of the commands repeated per master archive and per document kind; a document
// kind's value is its kind number.
enum class MasterArchive : std::int8_t { Customers, Suppliers, Articles, Contacts };
enum class DocumentKind : std::int8_t {
    Invoices = 1,
    DeliveryNotes,
    Orders,
    Quotes,
    PurchaseInvoices,
    PurchaseDeliveryNotes,
    SupplierOrders,
};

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

// The rule by which the user's rights and the station show or enable a command's menu items.
enum class CommandRight {
    None,
    Server,             // enabled on the server or a single station
    ServerShown,        // enabled and shown only there
    MassChange,         // enabled with right 26 (deleting and mass-modifying master data)
    ServerMassChange,   // both
    Reserved,           // shown while the reserved commands are on
    ReservedProduction, // shown while reserved commands and production are on, on the server
    Production,         // shown while the production module is on
    AccessControl,      // shown while access control is on
    MultiUser,          // shown in a multi-user installation
    Shown,              // always shown in this edition
};

// The handler: tag is the number of a tagged item (the operator slots).
using CommandHandler = std::function<void(TForm1& form, int tag)>;

struct CommandRow {
    CommandId id;
    QString name;           // a short stable name for messages and the tests
    QString caption;        // the menu caption where the place gives none of its own
    QKeySequence key;
    CommandRight right = CommandRight::None;
    CommandHandler run;
    CommandRefresh after = CommandRefresh::None;
    CommandLog log = CommandLog::None;
    QString logText;
    int logCode = 0;
    CommandGuard guard = CommandGuard::None;
};

using CommandTable = std::map<CommandId, CommandRow>;

// The rows the subsystems register; a second row for one identifier or one name is a fault that
// the start check reports.
class CommandRegistry {
public:
    // Adds the row; further settings go on the returned row.
    CommandRow& Add(CommandId id, QString name, QString caption, CommandHandler run,
                    CommandRefresh after = CommandRefresh::None);
    CommandTable& rows() { return rows_; }
    const CommandTable& rows() const { return rows_; }
    const QStringList& faults() const { return faults_; }

private:
    CommandTable rows_;
    std::map<QString, CommandId> names_;
    QStringList faults_;
};

// A handler that calls f with no use of the form or the tag.
template <typename F>
CommandHandler Call(F f)
{
    return [f](TForm1&, int) { f(); };
}

}  // namespace zel
