#pragma once

// The search over the yearly stock ledgers of a period: the movements that pass the type, amount,
// balance, number and text filters become rows of the 30-column result, optionally merged into
// groups by one column, closed by a totals row, with a running quantity; the totals by movement
// type, the profit and the averages of the "Totali" page.

#include "warehouse/stock_ledger_records.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <vector>

namespace zel {

inline constexpr int kLedgerSearchColumns = 30;
inline constexpr char kLedgerTotalsRowText[] = "- - - T O T A L I - - -";

// One of the three text filters.
struct LedgerTextFilter {
    bool on = false;
    int column = 2;
    QString text;
    bool startsWith = false;
    bool contains = true;
    bool negate = false;
};

// What both ledger searches filter and group by: the period, the balances, the numbers, the three
// text filters and the grouping.
struct LedgerQueryOptions {
    QDate from;
    QDate to;
    bool excludeBalances = false;  // "Escludi i Saldi"
    bool byNumber = false;
    int numberFrom = 1, numberTo = 99999999;
    std::array<LedgerTextFilter, 3> filters;
    bool grouping = false;
    int groupColumn = 2;
    bool separateTypes = true;     // "Separa i movimenti"
    bool listGrouped = false;      // "Elenca dati raggruppati"
    bool spanOfFoundOnly = true;   // "Considera l'intervallo relativo alle sole registrazioni ricercate"
};

struct LedgerSearchOptions : LedgerQueryOptions {
    std::array<bool, 8> types{true, true, true, true, true, true, true, true};
    // Types 6 and 7 follow the "tutti" boxes while their own boxes are hidden.
    bool productionLoadHidden = false;
    bool productionUnloadHidden = false;
    bool allLoads = true;
    bool allSales = true;
    bool onlyNonZero = false;      // "Solo importi <> 0"
    bool vatIncluded = false;      // "IVA compresa"
};

struct LedgerSearchTotals {
    std::array<double, 8> QtyByType{};
    std::array<double, 8> AmountByType{};
    double Profit = 0;
    double SaleDiscountSum = 0;
    int SaleCount = 0;
    double PurchaseDiscountSum = 0;
    int PurchaseCount = 0;

    // One movement; the type is clamped into 0..7.
    void Accumulate(int type, double quantity, double unitPrice, double unitCost, double discount);
    // Takes one movement back out, its discount and count included.
    void Remove(int type, double quantity, double unitPrice, double unitCost, double discount);
};

// The span of the counted movements: the period's first day with the end key, and its last day
// with key 0, until movements move them.
struct LedgerSpan {
    QDate earliest, latest;
    int earliestKey = 0, latestKey = 0;

    // Starts over on the period from..to, whose last day has the date key endKey.
    void Reset(const QDate& from, const QDate& to, int endKey);
    // Moves the span out to the movement's day when its key lies in startKey..endKey.
    void Include(const REC_PNOT2v& movement, int startKey, int endKey);
    // The days from the earliest to the latest, both counted.
    int Days() const;
    // "dd/mm/yyyy-dd/mm/yyyy in n gg".
    QString PeriodText() const;
};

// The test both ledger searches put a movement to, in this order: the span when it counts every
// movement of the period, the movement's type, the balances, the period, the numbers, the text
// filters, then the span when it counts the found movements only.
class LedgerMovementTest {
public:
    // Starts the span on the period; "Intervallo errato" and badRange when the end precedes the start.
    LedgerMovementTest(const LedgerQueryOptions& options, LedgerSpan& span, bool& badRange);

    // textOf(movement, column) gives what a filter compares, match(filter, value, startsWith, negate,
    // contains) compares it.
    template <class TextOf, class Match>
    bool operator()(const REC_PNOT2v& movement, bool typeAccepted, const TextOf& textOf, const Match& match)
    {
        if (!passesBeforeFilters(movement, typeAccepted))
            return false;
        for (const LedgerTextFilter& f : filters)
            if (f.on && !match(f.text, textOf(movement, f.column), f.startsWith, f.negate, f.contains))
                return false;
        if (options_.spanOfFoundOnly)
            span_.Include(movement, startKey_, endKey_);
        return true;
    }

    // The filters as they are compared; a search may prepare their texts.
    std::array<LedgerTextFilter, 3> filters;

private:
    bool passesBeforeFilters(const REC_PNOT2v& movement, bool typeAccepted);

    const LedgerQueryOptions& options_;
    LedgerSpan& span_;
    int startKey_ = 0;
    int endKey_ = 0;
};

// The row of the group a movement joins: the first whose grouping column k shows `key` (a category
// column, firstCategory..lastCategory, by its number) and, with separate types, whose type column is
// `typeName`; null when none.
QStringList* FindLedgerGroupRow(std::vector<QStringList>& rows, int k, const QString& key, bool separateTypes,
                                const QString& typeName, int firstCategory, int lastCategory);
// A cell of a group row outside the summed columns: "*", or its own text marked with "*" when the
// grouped data are listed.
void MarkGroupedCell(QString& cell, bool listGrouped);
// A category cell: blank for 0, else the number with the category's name when it has one.
QString LedgerCategoryCell(int kind, int number);
// The captions of the category kinds, appended to the titles.
void AppendCategoryCaptions(QStringList& titles, std::span<const int> kinds);

// The texts of the "Totali" page.
struct LedgerTotalsTexts {
    std::array<QString, 6> quantities;  // types 0..5, blank zero
    std::array<QString, 6> amounts;
    QString loadQuantity, saleQuantity, quantityDifference;
    QString loadAmount, saleAmount, amountDifference;
    bool productionLoadShown = false, productionUnloadShown = false;
    QString productionLoadQuantity, productionUnloadQuantity;
    QString productionLoadBracket, productionUnloadBracket;
    QString profitBracket;
    QString profitLine;         // Label37
    QString averageProfitLine;  // Label41
    bool spanBoxShown = false;  // CheckBox29
    QString discountLine;       // Label53
    QString markUpLine;         // Label54
};

struct LedgerSearchResult {
    std::vector<QStringList> rows;  // 30 cells each, the totals row last when present
    int count = 0;                  // rows found, the totals row not counted
    bool totalsRowPresent = false;
    LedgerSearchTotals totals;
    LedgerSpan span;
    bool badRange = false;          // the end date precedes the start date
};

// The filter's test: with startsWith the value is cut to the filter's untrimmed length; then the
// trimmed upper-case filter is looked for in the upper-case value (contains) or compared; negate
// reverses the result.
bool MatchFilterText(const QString& filter, const QString& value, bool startsWith, bool negate, bool contains);
// The text of a movement's column that the filters and the grouping compare.
QString GetMovementColumnText(const REC_PNOT2v& movement, int column, bool vatIncluded);
// The grid row of a movement; column 5 shows the given quantity.
QStringList LedgerSearchRow(const REC_PNOT2v& movement, double quantity, bool vatIncluded);
// The count text: "Trovate n reg.", "Trovata una sola registrazione.", "Nessuna registrazione trovata".
QString LedgerSearchCountText(int count);
// "01 Codice" .. "28 Progr.Q.tà"; an entry back to its column (two digits + 1), with
// "Valore numerico errato (...)" and column 1 when it does not start with two digits.
QString LedgerColumnEntry(int column);
int LedgerColumnOfEntry(const QString& entry);
QStringList LedgerSearchTitles();

// Reads the ledgers of every year of the period (a missing or locked one is skipped), "Intervallo
// errato" when the end precedes the start.
LedgerSearchResult RunLedgerSearch(const LedgerSearchOptions& options);
// Column 29 of the rows: the sum of column 5, outgoing types subtracted.
void FillProgressiveQuantityColumn(std::vector<QStringList>& rows);
LedgerTotalsTexts ShowLedgerTotals(const LedgerSearchTotals& totals, const LedgerSpan& span);

// The default period: back by the setting's months (6 below 1) from today's month, to 31 December.
void SetDefaultLedgerPeriod(QDate& from, QDate& to);
// The period combo's items 1..22 on the year of "from" (months, quarters, year, days around today).
void ApplyLedgerPeriodChoice(int item, QDate& from, QDate& to);

}  // namespace zel
