/*
 * Turns the current document's rows into a grid of formatted texts. One pass over
 * CurrentDocumentRows removes VAT where the settings include it, works out amount, cost, margin
 * and mark-up, and keeps the raw numbers in a parallel list for grouping. Sums from the same pass
 * become the totals and averages below the rows. Applying a price list overwrites prices in the
 * document itself, so an earlier analysis must then be computed again.
 */
#include "documents/document_analysis.h"

#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Every division by zero in the analysis gives 0.
double divide(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

// The numbers behind a grid row, kept for grouping.
struct AnalysisRow {
    QString code;
    double quantity = 0;
    double amount = 0;
    double totalCost = 0;
};

// Stops at the first zero: 10, 5 and 0 give two parts, and a third discount appears only when the
// second is set.
QString discountText(const Rec_DettFatt2v& r)
{
    QString text;
    if (r.SC1 == 0)
        return text;
    text = FormatNumber(PercentPlusFormatCode, true, r.SC1);
    if (r.SC2 == 0)
        return text;
    text += "+" + FormatNumber(PercentPlusFormatCode, true, r.SC2);
    if (r.SC_3 != 0)
        text += "+" + FormatNumber(PercentPlusFormatCode, true, r.SC_3);
    return text;
}

}  // namespace

std::array<QString, kAnalysisColumns> GetDocumentAnalysisTitles(bool sales)
{
    return {"Codice",     "Descrizione",  "UM",
            "Q.tà",       "Sc.%",         sales ? "Prezzo" : "Costo",
            "Importo",    "Costo Ult.",   "Costo Tot.",
            sales ? "Utile" : "Aumento",  sales ? "Ricarico %" : " in %"};
}

int ComputeDocumentAnalysis(DocumentAnalysisGrid& grid, const DocumentAnalysisOptions& options)
{
    // An earlier result may be longer than the new one, so its rows are blanked first.
    for (std::size_t i = 1; i < grid.cells.size(); ++i)
        grid.cells[i].fill(QString());
    if (grid.rowCount() < 1)
        grid.setRowCount(1);
    grid.cells[0] = GetDocumentAnalysisTitles(options.sales);

    const bool pricesWithVat = SidePricesIncludeVat(options.sales);
    std::vector<AnalysisRow> rows;  // rows[i] is grid row i + 1
    QHash<QString, qsizetype> firstRowOfCode;  // grouping: the row each code went to first
    double grossTotal = 0, amountTotal = 0, costTotal = 0, marginTotal = 0, quantityTotal = 0;

    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const Rec_DettFatt2v& r = row->REC;
        double price = r.PRZ;
        RemoveVatFromPriceIf(pricesWithVat, price, r.IVA3);
        double cost = r.CstUlt;
        RemoveVatFromPriceIf(PurchaseCostsIncludeVat, cost, r.IVA3);
        const double gross = r.QTA1 * price;
        // ComputeRowAmount leaves its result in the row it is given, so a copy keeps the
        // document's own row unchanged.
        ARTC copy;
        copy.REC = r;
        ComputeRowAmount(copy);
        double amount = copy.Importo3;
        RemoveVatFromPriceIf(pricesWithVat, amount, r.IVA3);
        // Skipped before the sums, so such a row adds neither quantity nor cost to the totals.
        if (amount == 0 && !options.includeZeroAmounts)
            continue;

        const double totalCost = cost * r.QTA1;
        grossTotal += gross;
        amountTotal += amount;
        costTotal += totalCost;
        marginTotal += amount - totalCost;
        quantityTotal += r.QTA1;
        // Discounted unit price against unit cost: 15 against 10 gives 1.5, shown as 50. A zero
        // price or cost shows 0 instead of -100.
        const double quotient = divide(price * GetDiscountFactor(r.SC1, r.SC2, r.SC_3), cost);
        const double markUp = quotient == 0 ? 0 : quotient * 100 - 100;

        if (options.groupByArticle) {
            const auto found = firstRowOfCode.constFind(r.CODART);
            if (found != firstRowOfCode.cend()) {
                // A repeated code adds to its first row, whose description and unit stay. Price
                // and cost become averages weighted by quantity: 2 pieces for 20 and 3 for 60 show
                // 80 / 5 = 16. Discount and mark-up are blanked, as they would describe the first
                // row only.
                const auto same = rows.begin() + *found;
                same->quantity += r.QTA1;
                same->amount += amount;
                same->totalCost += totalCost;
                auto& cells = grid.cells[static_cast<std::size_t>(same - rows.begin()) + 1];
                cells[3] = FormatNumber(QuantityFormatCode, true, same->quantity);
                cells[4].clear();
                cells[5] = FormatNumber(SalesPriceFormatCode, true, divide(same->amount, same->quantity));
                cells[6] = FormatNumber(DocumentTotalsFormatCode, true, same->amount);
                cells[7] = FormatNumber(PurchaseCostFormatCode, true, divide(same->totalCost, same->quantity));
                cells[8] = FormatNumber(DocumentTotalsFormatCode, true, same->totalCost);
                cells[9] = FormatNumber(DocumentTotalsFormatCode, true, same->amount - same->totalCost);
                cells[10].clear();
                continue;
            }
        }

        // Stored before push_back, so the current size is the index the new row is about to get.
        if (options.groupByArticle)
            firstRowOfCode.insert(r.CODART, static_cast<qsizetype>(rows.size()));
        rows.push_back({r.CODART, r.QTA1, amount, totalCost});
        const int index = static_cast<int>(rows.size());
        // Growing early keeps at least nine free rows below the last one for the totals: with 101
        // rows, row 92 triggers a resize to 193. The reference to the row is taken afterwards,
        // because a resize can move the storage.
        if (index > grid.rowCount() - 10)
            grid.setRowCount(index + kAnalysisStartRows);
        auto& cells = grid.cells[static_cast<std::size_t>(index)];
        cells[0] = r.CODART;
        cells[1] = r.DSCR;
        cells[2] = r.UM3;
        cells[3] = FormatNumber(QuantityFormatCode, true, r.QTA1);
        cells[4] = discountText(r);
        cells[5] = FormatNumber(SalesPriceFormatCode, true, price);
        cells[6] = FormatNumber(DocumentTotalsFormatCode, true, amount);
        cells[7] = FormatNumber(PurchaseCostFormatCode, true, cost);
        cells[8] = FormatNumber(DocumentTotalsFormatCode, true, totalCost);
        cells[9] = FormatNumber(DocumentTotalsFormatCode, true, amount - totalCost);
        cells[10] = FormatNumber(PercentMinusFormatCode, true, markUp);
    }

    int last = static_cast<int>(rows.size());
    // One row stays blank: after 7 rows the totals go to row 9 and the averages to row 10, which
    // is returned. Without rows they still go to 2 and 3, if the grid has at least six rows.
    if (options.totals && grid.rowCount() - 1 - last >= 5) {
        auto& totals = grid.cells[static_cast<std::size_t>(last) + 2];
        totals[1] = "Totali";
        totals[3] = FormatNumber(QuantityFormatCode, true, quantityTotal);
        totals[6] = FormatNumber(DocumentTotalsFormatCode, true, amountTotal);
        totals[8] = FormatNumber(DocumentTotalsFormatCode, true, costTotal);
        totals[9] = FormatNumber(DocumentTotalsFormatCode, true, marginTotal);
        auto& averages = grid.cells[static_cast<std::size_t>(last) + 3];
        averages[1] = "Valori Medi";
        // The average discount is what the amounts lose against quantity times price: 200 gross
        // and 180 net give 10.
        averages[4] = FormatNumber(PercentPlusFormatCode, true, divide((grossTotal - amountTotal) * 100, grossTotal));
        averages[5] = FormatNumber(SalesPriceFormatCode, true, divide(grossTotal, quantityTotal));
        averages[6] = FormatNumber(DocumentTotalsFormatCode, true, divide(amountTotal, quantityTotal));
        averages[7] = FormatNumber(PurchaseCostFormatCode, true, divide(costTotal, quantityTotal));
        averages[10] = FormatNumber(PercentMinusFormatCode, true, costTotal == 0 ? 0 : amountTotal / costTotal * 100 - 100);
        last += 3;
    }
    return last;
}

bool AnalysisOffersPriceLists(bool sales)
{
    return sales && !CategoryPriceListsOn;
}

int ApplyPriceListToDocumentRows(int list)
{
    if (list < 1 || list > 5)
        return 0;
    int changed = 0;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        if (row->REC.CODART.trimmed().isEmpty())
            continue;
        const ELEM* article = FindArticleByCode(row->REC.CODART);
        if (!article)
            continue;
        // Lists 1 to 5 are article fields 6 to 10. A row counts as changed even when its price was
        // already the same.
        const double price = GetArticleNumberField(article, 5 + list);
        row->REC.PRZ = std::isfinite(price) ? price : 0;
        ++changed;
    }
    return changed;
}

}  // namespace zel
