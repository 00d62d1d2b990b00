#pragma once

// The choices of the summary's "Parametri / Calcola" tab that its settings file keeps
// (docflow/summary_settings.h): column order and width, totals printing, analysis and commissions.

#include <QString>

namespace zel {

// The commission computed over the summary's rows.
struct SummaryCommissionChoices {
    int Method = 0;       // 0 "fissa", 1 on the party, 2 on the products, 3 on the agents, 4 on a header answer
    int AgentChoice = 0;  // 0 Agente, 1 Sub-Agente
    QString FixedRate;    // the fixed percentage as typed
    int Question = 0;     // 1..33 the header question holding the rate; 0 "< Nessuna >"
    bool OnTaxable = true;   // "sull’Imponibile"
    bool OnCollected = false;  // "sull’Incassato"
    bool Margin = false;       // on the sale price minus the minimum price
    bool ExcludeExpenses = false;  // "escludere le spese (varie, trasporto, ecc.)"
};

struct SummaryTabChoices {
    bool CustomOrder = false;  // "Utilizza l’ordine personalizzato delle colonne"
    bool AutoWidth = true;     // "Modifica larghezza colonne in modo automatico"
    bool PrintTotals = false;  // "Stampa Totali"
    int PrintChoice = 0;       // "Stampare ...": 0 riepilogo Totali, 1 solo Totale complessivo, 2 solo Tot. non trasferito, 3 elenco Totali
    int Division = 0;          // analysis "divisi per ...": 0 mese, 1 trimestre, 2 semestre
    int Values = 0;            // analysis "valori" as the file holds it: 0 parziali, 1 medi, 2 cumulativi
    QString OrderList;         // default column numbers in display order, each followed by "|"
    SummaryCommissionChoices Commission;
    bool Loaded = false;       // read from the settings file
};

}  // namespace zel
