#pragma once

// The commands of the account statements, the journal and the due dates.

#include "core/command_registry.h"

namespace zel {

// Per party (MasterArchive::Customers or MasterArchive::Suppliers).
enum class StatementCommand : std::uint16_t {
    Edit, Search, Print, Summary, Delete, Pdf, RegisterMovement, UpdateMasterData, Rewrite,
};
ZEL_COMMAND_ENUM(StatementCommand, Statement);

enum class AccountingCommand : std::uint16_t {
    ChooseAccount, PreviousMonth, CurrentMonth, Balance, Charts, Search, MonthlyBalances, AccountTotals,
    YearSummary, VatRegisters, MovementCodes, EditRange, DeleteRange, DueDatesEdit, DueDatesSearch, DueDatesDelete,
    DueToday, DueThisWeek, DueThisMonth, DueComing, DueDatesSummary, DueDateBooks,
};
ZEL_COMMAND_ENUM(AccountingCommand, Accounting);

void RegisterAccountingCommands(CommandRegistry& r);

}  // namespace zel
