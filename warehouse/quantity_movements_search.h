#pragma once

// The search over the yearly quantity-change files of a period: every change of an article's
// current quantity that passes the cause, balance, number and text filters becomes a row of the
// 17-column result (quantity before, change, quantity after, running sum), optionally merged into
// groups by one column; the sums by cause and the average quantity unloaded by sales.

#include "warehouse/stock_ledger_search.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zel {

inline constexpr int kQuantitySearchColumns = 17;
inline constexpr int kQuantityCauses = 12;

struct QuantitySearchOptions : LedgerQueryOptions {
    std::array<bool, kQuantityCauses> causes{true, true, true, true, true, true,
                                             true, true, true, true, true, true};
};

struct QuantityTotals {
    std::array<double, kQuantityCauses> QtyByCause{};
    // The quantity taken out by sales: the changes of causes 3, 4, 5 with their sign reversed.
    double UnloadedQty = 0;

    void Accumulate(int cause, double change);
};

// The texts of the "Totali" page.
struct QuantityTotalsTexts {
    std::array<QString, 6> quantities;  // causes 0..5
    std::array<QString, 4> changes;     // causes 8..11
    QString loads, sales, articleChanges, net;  // "Carico", "Vendita", "Modifiche", "Sommano"
    bool productionLoadShown = false, productionUnloadShown = false;
    QString productionLoad, productionUnload;
    QString averageLine;  // Label37
    QString periodLine;   // Label41
    bool spanBoxShown = false;
};

struct QuantitySearchResult {
    std::vector<QStringList> rows;  // 17 cells each
    QuantityTotals totals;
    LedgerSpan span;
    bool badRange = false;
};

// The filter is used as it is, only the value is cut (starts-with) and upper-cased.
bool MatchQuantityFilterText(const QString& filter, const QString& value, bool startsWith, bool negate,
                             bool contains);
QString GetQuantityColumnText(const REC_PNOT2v& movement, int column);
QStringList QuantitySearchRow(const REC_PNOT2v& movement);
QStringList QuantitySearchTitles();
// "Trovati n mov.", "Trovato un solo movimento", "Nessun movimento trovato".
QString QuantitySearchCountText(int count);

// Reads the quantity-change files of every year of the period (a missing or locked one is
// skipped), "Intervallo errato" when the end precedes the start.
QuantitySearchResult RunQuantitySearch(const QuantitySearchOptions& options);
QuantityTotalsTexts ShowQuantityTotals(const QuantityTotals& totals, const LedgerSpan& span);
// The totals lines of a printout; nothing when both parts are unticked.
QStringList QuantityTotalsPrintLines(const QuantityTotalsTexts& texts, bool totals, bool average, int w1, int w2);

}  // namespace zel
