/*
 * Registers the menu commands that open the analysis windows. The analyses' own commands come from
 * a table, while the chart items of the journal and warehouse menus and the analysis item of each
 * master archive are added one by one or in a loop. Each entry binds a command id, a name and a
 * caption to a function that opens a form.
 */
#include "analyses/analyses_command_list.h"

#include "accounting/accounting_command_list.h"
#include "analyses/analysis_forms.h"
#include "masterdata/masterdata_command_list.h"
#include "warehouse/warehouse_command_list.h"

namespace zel {

void RegisterAnalysisCommands(CommandRegistry& r)
{
    using enum AnalysisCommand;
    struct Row {
        AnalysisCommand id;
        const char* name;
        const char* caption;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert to it.
        void (*run)();
    };
    const Row rows[] = {
        {Journal, "an.pnota", "&Prima Nota Contabile", [] { OpenJournalAnalysisForm(); }},
        {StockLedger, "an.magazzino", "Prima Nota &Magazzino", [] { OpenStockLedgerAnalysisForm(); }},
        {Documents, "an.documenti", "Documenti", [] { OpenDocumentAnalysisForm(1); }},
        {StockVariation, "an.varmag", "Variazione sul Magazzino", [] { OpenStockVariationAnalysisForm(); }},
        {DocumentVariation, "an.vardoc", "Variazione sui Documenti", [] { OpenTurnoverVariationAnalysisForm(1); }},
    };
    for (const Row& row : rows)
        r.Add(Cmd(row.id), row.name, row.caption, Call(row.run)).right = CommandRight::Shown;
    // The charts of the journal's and the warehouse's own menus open the analyses: their rows come
    // from here, so that neither subsystem links the analyses.
    r.Add(Cmd(AccountingCommand::Charts), "pn.grafici", "&Grafici", Call([] { OpenJournalAnalysisForm(); }));
    r.Add(Cmd(WarehouseCommand::Charts), "mag.grafici", "&Grafici", Call([] { OpenStockLedgerAnalysisForm(); })).right =
        CommandRight::Shown;
    // Likewise the analysis item of each master archive's menu.
    const std::pair<MasterArchive, const char*> archives[] = {{MasterArchive::Customers, "Archivio Clienti"},
                                                              {MasterArchive::Suppliers, "Archivio Fornitori"},
                                                              {MasterArchive::Articles, "Archivio Articoli"},
                                                              {MasterArchive::Contacts, "Analisi"}};
    // The archive is captured by value and turned into a record by MasterArchiveOf only when the
    // command runs, not while commands are being registered.
    for (const auto& [w, caption] : archives)
        r.Add(Cmd(ArchiveCommand::Analysis, w), ArchiveCommandName(w, "analisi"), QString::fromUtf8(caption),
              Call([w] { OpenArchiveAnalysisForm(MasterArchiveOf(w)); }));
}

}  // namespace zel
