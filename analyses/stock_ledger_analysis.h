#pragma once

// The data of the stock-ledger analysis without its window: the movements of the yearly ledgers
// read through the record filters into a list kept in party order, and their tabulation into the
// analysis table by one of 21 groupings and one of seven measures, with the cost sums of the
// mark-up and the years of the per-year columns.

#include "analyses/analysis_frame_form.h"
#include "analyses/analysis_table.h"
#include "analyses/stock_variation_form.h"
#include "warehouse/stock_ledger_records.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

namespace zel {

// One movement taken into the analysis.
struct StockAnalysisNode {
    REC_PNOT2v REC;
    QString NomCit;        // upper case of trimmed party + "*" + trimmed city
    int NumProg = 0;       // 1..n after each read
    int Indice = 0;        // the slot of the last tabulation, 0 when none
    bool PrimoCliOk = false;  // the first movement read of its party key
    bool PrimoDetOk = true;
};

// The movements in NomCit order, a new node before the nodes of an equal key (the newest first).
class StockAnalysisList {
public:
    using Nodes = std::multimap<QString, StockAnalysisNode>;

    void Clear() { nodes_.clear(); }
    void ResetCounters();
    // Counts the movement; unless its quantity, amount and cost are all zero, adds it and counts
    // its party when the key is new.
    void Take(const REC_PNOT2v& movement);
    // NumProg 1..n in list order.
    void Number();

    Nodes& nodes() { return nodes_; }
    const Nodes& nodes() const { return nodes_; }
    int movements() const { return movements_; }
    int parties() const { return parties_; }

private:
    Nodes nodes_;
    int movements_ = 0;
    int parties_ = 0;
};

// The party key of a movement.
QString StockAnalysisPartyKey(const REC_PNOT2v& movement);

// The filters applied while reading.
struct StockLedgerRecordFilter {
    std::array<bool, 8> types{};  // the movement types' boxes; other types always pass
    // Code, party, city, province, zone: on and the text, in upper case like the fields it meets.
    std::array<bool, 5> textOn{};
    std::array<QString, 5> text;
    VariationTextOptions options;
    bool Passes(const REC_PNOT2v& movement) const;
};

// Reads the ledgers of the period's years into the list (the counters reset first): a year without
// its ledger shows "File Prima Nota anno " + year + " non trovato" and the next one follows.
void LoadStockLedgerYearsForAnalysis(const AnalysisRunPeriod& period, const StockLedgerRecordFilter& filter,
                                     StockAnalysisList& list);

// The seven measures of " Utilizzare ".
enum StockAnalysisMeasure { kMeasureQuantity, kMeasureAmount, kMeasureCost, kMeasureProfit, kMeasureMarkUp,
                            kMeasureParties, kMeasureMovements };
QString StockAnalysisMeasureHeader(int measure);
int StockAnalysisMeasureFormatCode(int measure);
double StockAnalysisMovementValue(const REC_PNOT2v& movement, int measure);
// (amount - cost) * 100 / cost, 0 when the cost is 0.
double StockAnalysisMarkUp(double amount, double cost);

// The groupings 1..21: 1-3 and 12-21 by value, 4-10 by period, 11 new or habitual customers.
inline constexpr int kStockGroupingCount = 21;
inline constexpr int kStockGroupingMonth = 7;
inline constexpr int kStockGroupingNewHabitual = 11;
inline constexpr int kStockGroupingArticleCode = 20;
bool IsStockValueGrouping(int grouping);
PeriodGrouping StockPeriodGrouping(int grouping);
// The category kind of groupings 12-18, -1 for the others; and the movement's number of a kind.
int StockGroupingCategoryKind(int grouping);
int StockMovementCategory(const REC_PNOT2v& movement, int kind);
inline constexpr char kStockOtherLabel[] = "- ALTRO";

// The run's choices and the sums the table alone does not keep.
struct StockLedgerTabulation {
    int grouping = kStockGroupingMonth;
    int measure = kMeasureAmount;
    int sign = 1;  // -1 with "Sottrai ai dati precedenti"
    int startMonth = 1;
    int startYear = 2000;
    bool fourDigitYears = true;
    bool categoryCodes = false;  // "Visualizza anche il codice delle categorie"
    bool perYear = false;        // "Divisi per anno"
    // The category groups by kind 0..6: filtering (not "tutte"), its list, "diverso".
    std::array<bool, 7> categoryOn{};
    std::array<QString, 7> categoryList;
    std::array<bool, 7> categoryDifferent{};
    int customers = 2;  // 0 habitual, 1 new, 2 all

    // Per slot the cost sums, their total, the year range (30000 and 0 when emptied).
    std::vector<double> costs = std::vector<double>(kAnalysisSlotCount + 1, 0.0);
    double costTotal = 0;
    int lowYear = 30000;
    int highYear = 0;

    void ClearSums();
    bool PassesListFilters(const StockAnalysisNode& node) const;
    // The value key of a movement under a grouping by value ("- ALTRO" when blank).
    QString ValueKey(const REC_PNOT2v& movement) const;
    // Every node of the list in order that passes the list filters goes into its slot.
    void Tabulate(AnalysisTable& table, StockAnalysisList& list);
    // The table's leading empty slots removed, the cost sums and the nodes' slots moved with them.
    void RemoveLeadingEmptySlots(AnalysisTable& table, StockAnalysisList& list);
};

}  // namespace zel
