/*
 * Fills the command registry with the entries for the party statements, the journal and the due
 * dates. Each entry joins an identifier, a text key, a caption and a callable that opens a window
 * or runs an operation; some also get a shortcut, a right or a refresh kind. Statement commands
 * are registered once per party from one routine, and similar commands come from small tables. The
 * callables run long after registration, so they capture by value and read the session's globals
 * when invoked.
 */
#include "accounting/accounting_command_list.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "core/dates.h"

namespace zel {

namespace {

// Both the sheet's month and year and the active journal's are set before the editor opens, since
// the editor receives no arguments.
void OpenMonthSheet(bool previous)
{
    JournalSheetMonth = TodayMonth;
    JournalSheetYear = TodayYear;
    if (previous) {
        --JournalSheetMonth;
        // Going back from January wraps into the year before: from month 1 of 2024 the sheet
        // becomes month 12 of 2023.
        if (JournalSheetMonth < 1) {
            JournalSheetMonth = 12;
            --JournalSheetYear;
        }
    }
    ActiveJournalMonth = JournalSheetMonth;
    ActiveJournalYear = JournalSheetYear;
    OpenMonthlySheetEditor();
}

void RegisterStatementCommands(CommandRegistry& r, MasterArchive party)
{
    using enum StatementCommand;
    const bool customers = party == MasterArchive::Customers;
    // The prefix keeps the two parties' keys apart: "modifica" becomes "cli.ec.modifica" for
    // customers and "for.ec.modifica" for suppliers.
    const QString key = customers ? QStringLiteral("cli.ec.") : QStringLiteral("for.ec.");
    // The archive pointer is fetched when a command runs and not at registration, so the command
    // works on the archive that is open at that moment.
    auto arch = [customers] { return customers ? CustomersArchive.get() : SuppliersArchive.get(); };
    r.Add(Cmd(Edit, party), key + "modifica", "Modifica", Call([arch] { OpenPartyStatementEditor(arch()); })).key =
        customers ? QKeySequence(Qt::Key_F12) : QKeySequence(Qt::SHIFT | Qt::Key_F12);
    // The position in this table is the mode number handed to OpenStatementPrintForm: 0 prints, 3
    // deletes. The captions below run parallel to it. Reordering either one alone would give a
    // command another's window mode or label.
    const std::pair<StatementCommand, const char*> printModes[5] = {
        {Print, "stampa"}, {Search, "ricerca"}, {Summary, "riepilogo"}, {Delete, "cancella"}, {Pdf, "pdf"}};
    const char* const captions[5] = {"Stampa", "Ricerca", "Riepilogo", "Cancella", "Crea E/C in PDF"};
    for (int mode = 0; mode < 5; ++mode) {
        const StatementCommand id = printModes[mode].first;
        // Print and Pdf are registered with the right Shown, the three other modes with None.
        r.Add(Cmd(id, party), key + printModes[mode].second, captions[mode],
              Call([arch, mode] { OpenStatementPrintForm(mode, arch()); }))
            .right = id == Print || id == Pdf ? CommandRight::Shown : CommandRight::None;
    }
    r.Add(Cmd(UpdateMasterData, party), key + "aggiorna", "Aggiorna Dati E/C in Anagrafica",
          Call([arch] { UpdateStatementDataOfParties(arch()); }));
    r.Add(Cmd(Rewrite, party), key + "riscrivi", "Riscrivi/Ottimizza", Call([arch] { RewriteStatementArchive(arch()); }))
        .right = CommandRight::Reserved;
}

}  // namespace

void RegisterAccountingCommands(CommandRegistry& r)
{
    RegisterStatementCommands(r, MasterArchive::Customers);
    RegisterStatementCommands(r, MasterArchive::Suppliers);

    using enum AccountingCommand;
    // This enum and StatementCommand both have a Search, so their enumerators are brought in by
    // separate functions, where the bare names cannot clash.
    r.Add(Cmd(ChooseAccount), "pn.scegli", "&Scegli Conto", Call([] { ChooseActiveAccount(true); }),
          CommandRefresh::AccountAndMonths);
    r.Add(Cmd(PreviousMonth), "pn.meseprec", "Mese prec", Call([] { OpenMonthSheet(true); }));
    r.Add(Cmd(CurrentMonth), "pn.meseatt", "Mese att", Call([] { OpenMonthSheet(false); }));
    r.Add(Cmd(Balance), "pn.bilancio", "&Bilancio", Call([] { OpenTotalsByCodeForm(); }));
    r.Add(Cmd(Search), "pn.ricerca", "&Ricerca", Call([] { OpenJournalSearchForm(); }));
    r.Add(Cmd(MonthlyBalances), "pn.saldi", "Saldi &Mensili", Call([] { OpenMonthlyBalancesForm(); }),
          CommandRefresh::ActiveAccount);
    r.Add(Cmd(AccountTotals), "pn.totali", "&Totali Conti", Call([] { OpenAccountTotalsForm(); }));
    r.Add(Cmd(YearSummary), "pn.riepilogo", "&Riepilogo", Call([] { OpenJournalYearSummaryForm(); }));
    r.Add(Cmd(MovementCodes), "pn.codici", "Codici Mo&vimento", Call([] { OpenMovementCodesOrGroups(true); }));
    // The range edit and the range deletion open the same form and differ in the mode passed, 0 or
    // 2.
    r.Add(Cmd(EditRange), "pn.modificada", "Modifica da .. a", Call([] { OpenQuickEditRegistrationsForm(0); }));
    r.Add(Cmd(DeleteRange), "pn.cancella", "Cancella", Call([] { OpenQuickEditRegistrationsForm(2); }));

    struct DueRow {
        AccountingCommand id;
        const char* name;
        const char* caption;
        bool view;
        bool remove;
        int filter;
    };
    // The last three values of a row go straight to ChooseDueDateBook. DueDatesSearch and
    // DueDatesDelete differ in the remove flag alone, and the four period commands differ from the
    // search by their filter.
    const DueRow dueRows[] = {
        {DueDatesEdit, "sc.modifica", "&Modifica", false, false, kDueDateFilterNone},
        {DueDatesSearch, "sc.ricerca", "&Ricerca", true, false, kDueDateFilterNone},
        {DueDatesDelete, "sc.cancella", "&Cancella", true, true, kDueDateFilterNone},
        {DueToday, "sc.odierne", "&Odierne", true, false, kDueDateFilterToday},
        {DueThisWeek, "sc.settimanali", "S&ettimanali", true, false, kDueDateFilterWeek},
        {DueThisMonth, "sc.mensili", "Me&nsili", true, false, kDueDateFilterMonth},
        {DueComing, "sc.inscadenza", "In ... scadenza", true, false, kDueDateFilterComing},
    };
    // The row is captured by copy because the table is local and gone by the time the command
    // runs.
    for (const DueRow& d : dueRows)
        r.Add(Cmd(d.id), d.name, d.caption, Call([d] { ChooseDueDateBook(d.view, d.remove, d.filter); }));
    r.Add(Cmd(DueDatesSummary), "sc.riepilogo", "Riepilogo", Call([] { OpenDueDateSummaryForm(); }));
    r.Add(Cmd(DueDateBooks), "sc.scadenzari", "&Scadenzari", Call([] { OpenDueDateBookCodesForm(); }));
}

}  // namespace zel
