/*
 * Reads the yearly stock ledgers into a list ordered by party and sums that list into the slots of
 * an analysis table. A movement passes the record filter and the date test before the list takes
 * it; the category and customer filters wait until the tabulation and work on the nodes already
 * read. Each tabulated node remembers its slot in Indice, which the per-year columns of the result
 * rely on later. The mark-up needs two sums, so the table holds the amounts while
 * StockLedgerTabulation keeps the matching costs under the same slot numbers. Those costs and the
 * year range last until ClearSums.
 */
#include "analyses/stock_ledger_analysis.h"

#include "analyses/movement_categories.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "masterdata/category_tables.h"
#include "warehouse/stock_ledger_files.h"

#include <algorithm>

namespace zel {

// --- The movement list ----------------------------------------------------------------------------

QString StockAnalysisPartyKey(const REC_PNOT2v& movement)
{
    // The '*' keeps party "AB" of city "C" apart from party "A" of city "BC".
    return UpperCaseText(TrimControlChars(movement.ForCli) + u'*' + TrimControlChars(movement.PnCitta));
}

void StockAnalysisList::ResetCounters()
{
    movements_ = 0;
    parties_ = 0;
}

void StockAnalysisList::Take(const REC_PNOT2v& movement)
{
    // Counted before the zero test, so movements() can be higher than the number of nodes.
    ++movements_;
    if (!IsNonZero(movement.QTA) && !IsNonZero(movement.PnImporto) && !IsNonZero(movement.PnCosto))
        return;
    StockAnalysisNode node;
    node.REC = movement;
    node.NomCit = StockAnalysisPartyKey(movement);
    // Before the first node whose key is not lower: the newest of a party comes first.
    const auto at = nodes_.lower_bound(node.NomCit);
    // lower_bound gives the first node whose key is not lower, so a different key there, or the
    // end, means a new party. Later movements of the party go in front, which leaves the flagged
    // node last of its group.
    node.PrimoCliOk = at == nodes_.end() || at->first != node.NomCit;
    if (node.PrimoCliOk)
        ++parties_;
    // Copied out first because moving the node takes its NomCit along.
    QString key = node.NomCit;
    nodes_.emplace_hint(at, std::move(key), std::move(node));
}

void StockAnalysisList::Number()
{
    int n = 0;
    for (auto& entry : nodes_)
        entry.second.NumProg = ++n;
}

// --- Reading --------------------------------------------------------------------------------------

namespace {

const QString& FilteredText(const REC_PNOT2v& m, int filter)
{
    // The numbers follow the order of textOn and text, which is also the order of the window's
    // filter rows.
    switch (filter) {
    case 0: return m.CodArt3;
    case 1: return m.ForCli;
    case 2: return m.PnCitta;
    case 3: return m.PnProv;
    default: return m.PnZona;
    }
}

}  // namespace

bool StockLedgerRecordFilter::Passes(const REC_PNOT2v& movement) const
{
    // The size test also guards the index: a type of 8 or more has no box and is not looked up.
    if (movement.TpMovPN < types.size() && !types[movement.TpMovPN])
        return false;
    // The filters that are on must all match; one failure drops the movement.
    for (std::size_t f = 0; f < textOn.size(); ++f)
        if (textOn[f] && !MatchesVariationTextFilter(text[f], FilteredText(movement, int(f)), options))
            return false;
    return true;
}

void LoadStockLedgerYearsForAnalysis(const AnalysisRunPeriod& period, const StockLedgerRecordFilter& filter,
                                     StockAnalysisList& list)
{
    list.ResetCounters();
    const PerYearWindow& window = period.window;
    // The fixed year 2000 leaves only day and month to compare, so the window applies alike to the
    // years read.
    const int windowFrom = MakeDateKey31(window.fromDay, window.fromMonth, 2000);
    const int windowTo = MakeDateKey31(window.toDay, window.toMonth, 2000);
    REC_PNOT2v m;
    for (int year = period.startYear; year <= period.endYear; ++year) {
        // A period from 15/3/2022 to 10/2/2024 gives 15/3 to 31/12 for 2022, the whole of 2023,
        // and 1/1 to 10/2 for 2024. With the yearly window on, these bounds are not used.
        const int from = year == period.startYear ? MakeDateKey31(period.startDay, period.startMonth, year)
                                                  : MakeDateKey31(1, 1, year);
        const int to = year == period.endYear ? MakeDateKey31(period.endDay, period.endMonth, year)
                                              : MakeDateKey31(31, 12, year);
        if (!OpenStockLedger(year, true, false)) {
            ShowErrorAround(QStringLiteral("File Prima Nota anno "), FormatTwoDigitsPositive(year),
                            QStringLiteral(" non trovato"));
            continue;
        }
        // Record 0 is the file's header.
        for (int n = 1; n == 1 ? ReadFirstStockMovement(m) : ReadStockMovement(m, -1); ++n) {
            if (!filter.Passes(m))
                continue;
            const int key = window.on ? MakeDateKey31(m.PNG, m.PNM, 2000) : MakeDateKey31(m.PNG, m.PNM, m.PNA);
            if (window.on ? key >= windowFrom && key <= windowTo : key >= from && key <= to)
                list.Take(m);
        }
        // Closed before the next year is opened; a year that failed to open has already gone on to
        // the next one.
        ChiudiPnot(year);
    }
}

// --- Measures and groupings -----------------------------------------------------------------------

QString StockAnalysisMeasureHeader(int measure)
{
    static const char* const headers[7] = {"Quantità", "Importo", "Costo", "Utile", "% Ricarico", "N. Clienti",
                                           "N. vendite"};
    return QString::fromUtf8(headers[std::clamp(measure, 0, 6)]);
}

int StockAnalysisMeasureFormatCode(int measure)
{
    switch (measure) {
    case kMeasureQuantity: return QuantityFormatCode;
    case kMeasureMarkUp: return PercentMinusFormatCode;
    case kMeasureParties:
    case kMeasureMovements: return 1;
    default: return DocumentTotalsFormatCode;
    }
}

double StockAnalysisMovementValue(const REC_PNOT2v& m, int measure)
{
    // With quantity 3, PnImporto 10 and PnCosto 6 the amount is 30, the cost 18 and the profit 12.
    // A count of parties also adds 1 per movement; it counts parties because PassesListFilters
    // lets only the PrimoCliOk nodes through.
    switch (measure) {
    case kMeasureQuantity: return m.QTA;
    case kMeasureCost: return m.QTA * m.PnCosto;
    case kMeasureProfit: return m.QTA * (m.PnImporto - m.PnCosto);
    case kMeasureParties:
    case kMeasureMovements: return 1;
    default: return m.QTA * m.PnImporto;  // the amount, also the sum behind the mark-up
    }
}

double StockAnalysisMarkUp(double amount, double cost)
{
    // The divisor is the first argument: amount 30 and cost 18 give 1200 / 18, about 66.67.
    return DivideOrZero(cost, (amount - cost) * 100);
}

bool IsStockValueGrouping(int grouping)
{
    return (grouping >= 1 && grouping <= 3) || (grouping >= 12 && grouping <= 21);
}

PeriodGrouping StockPeriodGrouping(int grouping)
{
    static const PeriodGrouping periods[7] = {PeriodGrouping::MonthTotals, PeriodGrouping::Weekday,
                                              PeriodGrouping::Fortnight,   PeriodGrouping::Month,
                                              PeriodGrouping::Quarter,     PeriodGrouping::Half,
                                              PeriodGrouping::Year};
    // Grouping 7, the window's starting choice, gives periods[3], the month.
    return grouping >= 4 && grouping <= 10 ? periods[grouping - 4] : PeriodGrouping::None;
}

int StockGroupingCategoryKind(int grouping)
{
    // The article type comes before the article categories: grouping 15 is kind 6, grouping 16 is
    // kind 3.
    static const int kinds[7] = {0, 1, 2, 6, 3, 4, 5};
    return grouping >= 12 && grouping <= 18 ? kinds[grouping - 12] : -1;
}

// --- Tabulation -----------------------------------------------------------------------------------

void StockLedgerTabulation::ClearSums()
{
    std::fill(costs.begin(), costs.end(), 0.0);
    costTotal = 0;
    // Starting values that the first year replaces on both ends; while highYear stays below
    // lowYear no year has been noted.
    lowYear = 30000;
    highYear = 0;
}

bool StockLedgerTabulation::PassesListFilters(const StockAnalysisNode& node) const
{
    // The party is represented by its first movement read, so that movement's categories and date
    // decide whether and where the party counts.
    if (measure == kMeasureParties && !node.PrimoCliOk)
        return false;
    for (int kind = 0; kind < 7; ++kind)
        if (categoryOn[std::size_t(kind)]
            && !MatchesVariationCategoryList(MovementCategoryOfKind(node.REC, kind), categoryList[std::size_t(kind)],
                                             categoryDifferent[std::size_t(kind)]))
            return false;
    return !((customers == 1 && !node.REC.PnNuovoCli) || (customers == 0 && node.REC.PnNuovoCli));
}

QString StockLedgerTabulation::ValueKey(const REC_PNOT2v& m) const
{
    QString key;
    const int kind = StockGroupingCategoryKind(grouping);
    if (kind >= 0) {
        key = FormatCategoryEntry(kind, MovementCategoryOfKind(m, kind), categoryCodes ? 0 : 2);
    } else {
        switch (grouping) {
        case 1: key = m.PnCitta; break;
        case 2: key = m.PnProv; break;
        case 3: key = m.PnZona; break;
        case 19: key = m.ForCli; break;
        case 20: key = m.CodArt3; break;
        default: key = m.Descr3; break;
        }
    }
    key = TrimControlChars(key);
    // Upper case puts spellings that differ only in case into one slot. ReplaceSlotLabels
    // recognises the label for blanks by its exact text.
    return key.isEmpty() ? QString::fromLatin1(kStockOtherLabel) : UpperCaseText(key);
}

void StockLedgerTabulation::Tabulate(AnalysisTable& table, StockAnalysisList& list)
{
    const PeriodGrouping period = StockPeriodGrouping(grouping);
    const bool byValue = IsStockValueGrouping(grouping);
    for (auto& entry : list.nodes()) {
        StockAnalysisNode& node = entry.second;
        // Emptied before the filters, so a node left out now does not keep the slot of an earlier
        // tabulation.
        node.Indice = 0;
        if (!PassesListFilters(node))
            continue;
        const REC_PNOT2v& m = node.REC;
        int slot = 0;
        QString label;
        if (period != PeriodGrouping::None) {
            slot = PeriodSlotIndex(period, m.PNG, m.PNM, m.PNA, startMonth, startYear);
            label = PeriodSlotLabel(period, m.PNG, m.PNM, m.PNA, fourDigitYears);
        } else if (grouping == kStockGroupingNewHabitual) {
            slot = m.PnNuovoCli ? 2 : 1;
            label = m.PnNuovoCli ? QStringLiteral("Nuovi") : QStringLiteral("Abituali");
        } else {
            label = ValueKey(m);
            slot = table.FindOrAddValueSlot(label);
            // Slot 0 means the label got no slot; the node is left out and keeps Indice 0.
            if (slot == 0)
                continue;
        }
        // Slot, cost and year are noted only after the table has taken the value, which keeps them
        // in step with it.
        if (!table.AddToSlot(slot, label, sign * StockAnalysisMovementValue(m, measure)))
            continue;
        node.Indice = slot;
        if (measure == kMeasureMarkUp) {
            const double cost = m.QTA * m.PnCosto;
            costs[std::size_t(slot)] += cost;
            costTotal += cost;
        }
        if (byValue && perYear) {
            lowYear = std::min(lowYear, int(m.PNA));
            highYear = std::max(highYear, int(m.PNA));
        }
    }
}

void StockLedgerTabulation::RemoveLeadingEmptySlots(AnalysisTable& table, StockAnalysisList& list)
{
    // The empty slots are counted before the table moves its own. With slots 1 to 3 blank, first
    // is 4 and shift 3: costs[4] goes to costs[1], the last three costs become 0 and a node in
    // slot 5 goes to slot 2. Nothing moves when slot 1 has a label or no slot has one.
    int first = 1;
    while (first <= kAnalysisSlotCount && IsBlank(table.slot(first).label))
        ++first;
    if (first == 1 || first > kAnalysisSlotCount)
        return;
    table.RemoveLeadingEmptySlots();
    const int shift = first - 1;
    std::move(costs.begin() + first, costs.end(), costs.begin() + 1);
    std::fill(costs.end() - shift, costs.end(), 0.0);
    for (auto& entry : list.nodes())
        if (entry.second.Indice > 0)
            entry.second.Indice = std::max(entry.second.Indice - shift, 0);
}

}  // namespace zel
