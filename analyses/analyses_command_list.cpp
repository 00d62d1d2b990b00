#include "analyses/analyses_command_list.h"

#include "analyses/analysis_forms.h"

namespace zel {

void RegisterAnalysisCommands(CommandRegistry& r)
{
    using enum AnalysisCommand;
    struct Row {
        AnalysisCommand id;
        const char* name;
        const char* caption;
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
}

}  // namespace zel
