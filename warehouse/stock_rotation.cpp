/*
 * Replays stock movements, oldest ledger year first, into the grid's text cells and turns them
 * into rotation, margin and forecast figures. While the ledgers are read, some result cells hold
 * running values (date keys, stock-days, weighted sales), which writeArticleResults replaces with
 * the final figures. BuildStockRotationRows must fill the rows first, because the computation
 * finds an article's row by its code. Grouping and row removal then reshape the computed grid, and
 * the write-back reaches the archive through the element kept beside each row. Grouping replaces
 * codes and drops those elements, so a new computation or a write-back needs the rows built again.
 */
#include "warehouse/stock_rotation.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/monthly_stock_summary.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zel {

namespace {

constexpr int kPlainNumberCode = 17;
constexpr int kDailySalesCode = 15;
constexpr int kEventRotationComputed = 63;
constexpr int kLogAreaWarehouse = 7;

// A zero divisor gives 0, so an article without loads, sales or elapsed days gets zero ratios
// instead of infinities that would spread into the sums.
double divide(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

double number(const QString& text)
{
    return ParseNumberOrZero(text, kPlainNumberCode);
}

QString text(int code, double value)
{
    return FormatNumber(code, true, value);
}

// An empty number stays empty, so no cell shows a lone percent sign.
QString percentText(double value)
{
    const QString shown = FormatNumber(PercentMinusFormatCode, true, value);
    return shown.isEmpty() ? shown : shown + QStringLiteral(" %");
}

// The replay keeps its running values in these same columns, so a column's code also governs them:
// stock-days go through the purchase cost code and weighted sales through the daily sales code.
int columnCode(int column)
{
    switch (column) {
    case rcLoaded:
    case rcSold:
    case rcStock:
    case rcAvailableDays:
    case rcAverageStock:
        return QuantityFormatCode;
    case rcAverageCost:
        return PurchaseCostFormatCode;
    case rcInventory:
    case rcLoadedValue:
    case rcSoldValue:
    case rcMargin:
        return DocumentTotalsFormatCode;
    case rcDailySales:
    case rcForecastSales:
        return kDailySalesCode;
    default:
        return PercentMinusFormatCode;
    }
}

void add(std::array<QString, kRotationColumns>& cells, int column, double value)
{
    QString& cell = cells[size_t(column)];
    cell = AddToNumberText(cell, columnCode(column), value);
}

void put(std::array<QString, kRotationColumns>& cells, int column, double value)
{
    cells[size_t(column)] = text(columnCode(column), value);
}

// The replay of the ledger: the year being read and its first day.
struct Replay {
    // Counting from 1 January includes that day: 1 to 11 January gives 11 days, while 2 to 11
    // January gives 9.
    int yearStart = 0;
    // days(a, b): the days between, one more when a is 1 January of the year being read.
    int days(int a, int b) const { return CountDaysBetweenKeys(a, b) + (a == yearStart ? 1 : 0); }
};

// Replays one movement into its row; false when it is dated before the row's previous one.
bool replayMovement(std::array<QString, kRotationColumns>& cells, const Replay& replay, int date, bool outgoing,
                    double quantity, double amount, double cost)
{
    const double signedQuantity = outgoing ? -quantity : quantity;
    // An empty first date means that the row has had no movement yet, which is why the results
    // must be emptied before each replay.
    if (cells[rcFirstDate].isEmpty()) {
        // During the replay these two cells hold date keys, the first movement's and the latest
        // one's. They become a date text and a number of days only in writeArticleResults.
        cells[rcFirstDate] = cells[rcDays] = QString::number(date);
        if (outgoing) {
            put(cells, rcSold, quantity);
            put(cells, rcSoldValue, quantity * amount);
            // A sale that opens the row has weight 1; later sales weigh the days since the first
            // movement.
            put(cells, rcForecastSales, quantity);
        } else {
            put(cells, rcLoaded, quantity);
            put(cells, rcLoadedValue, quantity * cost);
            cells[rcForecastSales].clear();
        }
        put(cells, rcStock, signedQuantity);
        cells[rcAverageCost].clear();
        return true;
    }
    const int previous = cells[rcDays].toInt();
    // The refusal comes before any cell is changed. Movements of the same day are accepted in
    // either order.
    if (date < previous)
        return false;
    const int g = replay.days(previous, date);
    cells[rcDays] = QString::number(date);
    // The stock held until now is multiplied by the days it lasted, so this must come before the
    // new quantity is added. With 10 pieces loaded on 1 January and 4 sold on the 11th, it adds 11
    // x 10 = 110 stock-days, and the stock then falls to 6.
    if (g != 0)
        add(cells, rcAverageCost, g * number(cells[rcStock]));
    add(cells, rcStock, signedQuantity);
    if (outgoing) {
        add(cells, rcSold, quantity);
        add(cells, rcSoldValue, quantity * amount);
        if (quantity != 0) {
            int weight = replay.days(cells[rcFirstDate].toInt(), date);
            // A later sale on the first movement's own day would otherwise weigh nothing; it gets
            // weight 1, like a sale that opens the row.
            if (weight == 0)
                weight = 1;
            // Recent sales weigh more, which gives the forecast its trend: 4 pieces sold on 11
            // January, in a row that starts on 1 January, add 11 x 4 = 44.
            add(cells, rcForecastSales, weight * quantity);
        }
    } else {
        add(cells, rcLoaded, quantity);
        add(cells, rcLoadedValue, quantity * cost);
    }
    return true;
}

// What the totals need of an article, as numbers.
struct ArticleFigures {
    double averageValue = 0;  // AS x AC
    double leftStock = 0;     // CV - IV
    double salesCost = 0;     // VQ x AC
    double inventory = 0;
    double days = 0;
    double averageStock = 0;
};

// Turns the running values of one row into its results and returns unrounded figures for the
// totals. It must run once per replay and after the closing movement: a second run would read the
// finished texts as date keys and stock-days.
ArticleFigures writeArticleResults(std::array<QString, kRotationColumns>& cells, const Replay& replay)
{
    const int first = cells[rcFirstDate].toInt();
    const int n = replay.days(first, cells[rcDays].toInt());
    // The average cost cell still holds the stock-days here, and the forecast cell the weighted
    // sales. All running values are read before the first result is written over them.
    const double stockDays = number(cells[rcAverageCost]);
    const double loaded = number(cells[rcLoaded]);
    const double sold = number(cells[rcSold]);
    const double stock = number(cells[rcStock]);
    const double loadedValue = number(cells[rcLoadedValue]);
    const double soldValue = number(cells[rcSoldValue]);
    const double weightedSales = number(cells[rcForecastSales]);

    cells[rcDays] = QString::number(n);
    cells[rcFirstDate] = DateKey35ToDateText(first);
    // Continuing the example to 31 January, the 6 pieces left add 20 x 6 = 120 stock-days: 230
    // over 31 days is an average stock of about 7.42. The 4 sold then give a rotation of about
    // 0.54, and 31 / 0.54 gives some 57 days in stock.
    const double as = divide(stockDays, n);
    const double rq = divide(sold, as);
    const double gm = divide(n, rq);
    const double ac = divide(loadedValue, loaded);
    const double iv = stock * ac;
    // Sales less the cost of what was sold, the latter being loads minus remaining inventory. With
    // 10 loaded at 5, 4 sold at 8 and 6 left, it is 32 - 50 + 30 = 12: a margin of 37.5% on sales
    // and a mark-up of 60% on the cost of 20.
    const double mg = soldValue - loadedValue + iv;
    const double mp = divide(mg, soldValue) * 100;
    const double markUp = divide(soldValue - sold * ac, sold * ac) * 100;
    const double vr = divide(soldValue, as * ac);
    const double ad = divide(sold, n);
    // The divisor is the sum of the weights 1 to n, so steady daily sales from 1 January forecast
    // exactly their own daily figure. In the example 44 / 496 is about 0.089 a day against a plain
    // average of 4 / 31, about 0.129: the sales came early, so the forecast is lower.
    const double fd = divide(weightedSales, double(n) * (n + 1) / 2);

    put(cells, rcAverageStock, as);
    put(cells, rcQuantityRotation, rq);
    put(cells, rcAverageDays, gm);
    put(cells, rcAverageCost, ac);
    put(cells, rcInventory, iv);
    put(cells, rcMargin, mg);
    cells[rcMarginPercent] = percentText(mp);
    cells[rcMarkUp] = percentText(markUp);
    put(cells, rcValueRotation, vr);
    cells[rcProfitability] = percentText(vr * mp);
    put(cells, rcDailySales, ad);
    put(cells, rcForecastSales, fd);
    cells[rcMonthly] = FormatRotationForecast(fd * 30, ad * 30);
    cells[rcYearly] = FormatRotationForecast(fd * 365, ad * 365);
    // Days of availability use the forecast, not the plain average. They are left empty when no
    // stock remains, and divide gives 0 when there is no forecast.
    cells[rcAvailableDays] = stock > 0 ? text(QuantityFormatCode, divide(stock, fd)) : QString();
    return {as * ac, loadedValue - iv, sold * ac, iv, double(n), as};
}

// Clears the result columns of each row below the heading, totals included, and keeps number,
// code, description, extra field and comment.
void emptyResults(StockRotationGrid& grid)
{
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = rcValueRotation; c <= rcAverageStock; ++c)
            grid.cells[size_t(r)][size_t(c)].clear();
}

}  // namespace

// Growing leaves 30 rows from the requested one on and keeps both vectors the same length. It can
// move the cells, so a reference to a row must not be used after a later call that may grow the
// grid.
std::array<QString, kRotationColumns>& StockRotationGrid::row(int r)
{
    if (r >= rowCount()) {
        cells.resize(size_t(r) + 30);
        rowElements.resize(cells.size(), nullptr);
    }
    return cells[size_t(r)];
}

void BuildStockRotationRows(StockRotationGrid& grid, RecArchivio* articles, int extraField)
{
    // Room for the heading, the articles, a blank row and the two closing rows at n + 2 and n + 3.
    grid.cells.assign(size_t(CountSelectedArticles(articles)) + 4, {});
    grid.rowElements.assign(grid.cells.size(), nullptr);
    grid.articles = 0;
    // The texts follow the order of RotationColumn up to rcAverageStock; a column added or moved
    // there must be changed here too.
    static const char* const kHeadings[] = {
        "N.", "Cod. Articolo", "Descrizione", "Rotazione Val", "Rotazione Q.tà", "Giacenza Media gg", "Carico Q.tà",
        "Venduto Q.tà", "Giacenza", "Costo Medio", "Inventario", "Valore Carico", "Valore Venduto", "Margine",
        "Margine %", "Ricarico %", "Redditività %", "Media gg Vend", "Prev gg Vend", "Prev/Vend mensile",
        "Prev/Vend annuale", "Disponibilità gg", "Data Iniziale", "N. giorni", "Scorta Media"};
    auto& head = grid.cells[0];
    for (int c = 0; c <= rcAverageStock; ++c)
        head[size_t(c)] = QString::fromUtf8(kHeadings[c]);
    extraField = HeadExtraField(articles, extraField, head[rcExtra], head[rcComment]);
    if (!articles)
        return;
    FillArticleRows(articles, extraField, rcExtra, [&grid](int row, ELEM& element) {
        grid.articles = row;
        // This call may lengthen rowElements as well, so it comes before the element is stored.
        QString* cells = grid.row(row).data();
        grid.rowElements[size_t(row)] = &element;
        return cells;
    });
}

QString FormatRotationForecast(double forecast, double average)
{
    if (IsZero(forecast) && IsZero(average))
        return {};
    // One code serves both figures, chosen by the smaller one: 0.5 and 20 take code 10, 2.7 and
    // 3.9 take 21, 12 and 15 take 0.
    const int code = forecast < 1 || average < 1 ? 10 : (forecast >= 10 && average >= 10 ? 0 : 21);
    const double f = RoundByFormatCode(code, true, forecast);
    const double a = RoundByFormatCode(code, true, average);
    QString shown = FormatNumber(code, false, f) + QStringLiteral(" / ") + FormatNumber(code, false, a);
    // The comparison uses the rounded figures, so two values that show the same number get no
    // mark.
    if (a - f > 0.005)
        shown.prepend(QStringLiteral("(-) "));
    return shown;
}

RotationOutcome ComputeStockRotation(StockRotationGrid& grid, StockRotationOptions o, QStringList& report,
                                     int& outOfOrderYear)
{
    outOfOrderYear = 0;
    o.customer = o.customer.toUpper();
    if (o.customer.isEmpty())
        o.customerFilter = false;
    // A single year has no lower date limit, whatever first date or year the caller passed.
    if (!o.severalYears) {
        o.firstDate = 0;
        o.firstYear = o.lastYear;
    }
    int count = 0;
    for (int year = o.firstYear; year <= o.lastYear; ++year)
        count += CountStockMovements(year, false);
    // This return comes before the results are emptied, so the grid keeps what it had.
    if (count == 0) {
        ShowError(QStringLiteral("Prima nota non trovata"));
        return RotationOutcome::NoMovements;
    }
    // The report starts again from its heading, so the second pass of RunStockRotation does not
    // repeat the lines of the first.
    if (o.errorList)
        report = InventoryErrorReportHead();
    emptyResults(grid);

    QHash<QString, int> rowOfCode;  // the first row of each code, as a scan from row 1 finds it
    // Going down from the last row, a lower row overwrites a higher one: a code on rows 3 and 8
    // ends at row 3, and row 8 receives no movements.
    for (int r = grid.articles; r >= 1; --r)
        rowOfCode.insert(grid.at(r, rcCode), r);

    Replay replay;
    for (int year = o.firstYear; year <= o.lastYear; ++year) {
        // Set before the ledger is opened, so the closing movements count from the last year even
        // when its ledger is skipped.
        replay.yearStart = MakeDateKey35(1, 1, year);
        if (!OpenStockLedger(year, true, false))
            continue;
        // The ledger in large blocks, from its first movement (record 0 is none); a movement dated
        // before its article's previous one stops the pass, and the question comes once the ledger
        // is closed.
        bool outOfOrder = false;
        qint64 position = -1;
        ForEachOpenStockLedgerRecord([&](const char* record) {
            if (++position == 0 || outOfOrder)
                return;
            // fromRawData wraps the record's bytes without copying them, so the array must not be
            // kept beyond this call.
            const REC_PNOT2v m =
                StockMovementFromDiskRecord(QByteArray::fromRawData(record, kStockMovementRecordSize));
            const int date = MakeDateKey35(m.PNG, m.PNM, m.PNA);
            // The filters come before the replay, so a movement they drop can neither change a row
            // nor stop the pass as out of order.
            if (date < o.firstDate || date > o.lastDate)
                return;
            // A row's stock runs on from one year to the next, so the opening balance of a later
            // year would add the same goods again. The first year's opening is kept.
            if (o.severalYears && o.excludeOpening && year > o.firstYear && m.PNG == 1 && m.PNM == 1
                && m.nBolFat.trimmed() == QLatin1String("DA_INV"))
                return;
            const bool outgoing = IsOutgoingMovementType(m.TpMovPN);
            // Only outgoing movements are tested; loads count whoever their party is.
            if (o.customerFilter && outgoing && m.ForCli.toUpper() != o.customer)
                return;
            if (o.skipProduction && (m.TpMovPN == 6 || m.TpMovPN == 7))
                return;
            // Row 0 is the heading, so 0 serves as the answer for a code that is not in the grid.
            const int r = rowOfCode.value(m.CodArt3, 0);
            if (r < 1)
                return;
            // The rate is a percentage: 22 multiplies both sale amount and cost by 1.22.
            const double vat = o.vatIncluded ? 1 + double(m.PnIva) / 100 : 1;
            if (!replayMovement(grid.row(r), replay, date, outgoing, m.QTA, m.PnImporto * vat, m.PnCosto * vat)) {
                outOfOrder = true;
                return;
            }
            // A movement with a fault has already been counted; it is only listed, with the same
            // tax applied to its amounts. Movements dropped above are not listed.
            if (o.errorList) {
                const QString fault = LedgerMovementFault(m, year);
                if (!fault.isEmpty()) {
                    REC_PNOT2v shown = m;
                    shown.PnImporto *= vat;
                    shown.PnCosto *= vat;
                    report << InventoryErrorReportLine(shown, fault);
                }
            }
        });
        if (outOfOrder) {
            ChiudiPnot(year);
            if (AskYesNo(QStringLiteral("Attenzione! Effettuare prima la riscrittura della prima nota Magazzino "
                                        "dell'anno ")
                         + QString::number(year)))
                outOfOrderYear = year;
            // Rows already replayed hold date keys and partial sums, which must not remain as
            // results.
            emptyResults(grid);
            return RotationOutcome::OutOfOrder;
        }
        ChiudiPnot(year);
    }

    const int n = grid.articles;
    ArticleFigures sum;
    double loaded = 0, sold = 0, stock = 0, loadedValue = 0, soldValue = 0, margin = 0;
    for (int r = 1; r <= n; ++r) {
        auto& cells = grid.row(r);
        // The closing movement brings the stock-days up to the end date.
        replayMovement(cells, replay, o.lastDate, false, 0, 0, 0);
        const ArticleFigures f = writeArticleResults(cells, replay);
        sum.averageValue += f.averageValue;
        sum.leftStock += f.leftStock;
        sum.salesCost += f.salesCost;
        sum.inventory += f.inventory;
        sum.days += f.days;
        sum.averageStock += f.averageStock;
        // These sums read the finished cells, while those in sum use the unrounded figures.
        loaded += number(cells[rcLoaded]);
        sold += number(cells[rcSold]);
        stock += number(cells[rcStock]);
        loadedValue += number(cells[rcLoadedValue]);
        soldValue += number(cells[rcSoldValue]);
        margin += number(cells[rcMargin]);
    }

    auto& totals = grid.row(n + 2);
    totals[rcDescription] = QStringLiteral("Totali");
    put(totals, rcLoaded, loaded);
    put(totals, rcSold, sold);
    put(totals, rcStock, stock);
    put(totals, rcInventory, sum.inventory);
    put(totals, rcLoadedValue, loadedValue);
    put(totals, rcSoldValue, soldValue);
    put(totals, rcMargin, margin);

    auto& average = grid.row(n + 3);
    average[rcDescription] = QStringLiteral("Media");
    // Worked out in cost value: the value that left the stock over the sum of the articles'
    // average stock values.
    const double rotation = divide(sum.leftStock, sum.averageValue);
    const double days = divide(sum.days, n);
    put(average, rcQuantityRotation, rotation);
    // The days are cut to whole ones, and the two divisions below use the same cut figure.
    // Articles without movements count in the average too.
    average[rcDays] = QString::number(std::trunc(days), 'f', 0);
    put(average, rcAverageDays, divide(std::trunc(days), rotation));
    put(average, rcAverageCost, divide(sum.inventory, stock));
    put(average, rcAverageStock, divide(sum.averageStock, n));
    const double marginPercent = divide(margin, soldValue) * 100;
    average[rcMarginPercent] = percentText(marginPercent);
    average[rcMarkUp] = percentText(divide(soldValue - sum.salesCost, sum.salesCost) * 100);
    const double valueRotation = divide(soldValue, sum.averageValue);
    put(average, rcValueRotation, valueRotation);
    average[rcProfitability] = percentText(valueRotation * marginPercent);
    // The average daily sales over the articles' average days, not the last article's.
    put(average, rcDailySales, divide(sold, std::trunc(days)));
    return RotationOutcome::Computed;
}

RotationOutcome RunStockRotation(StockRotationGrid& grid, const StockRotationOptions& options, QStringList& report,
                                 const std::function<bool(int year)>& rewriteYear)
{
    int year = 0;
    const RotationOutcome outcome = ComputeStockRotation(grid, options, report, year);
    // The rewrite needs the user's consent (a year above 0), a callback and its success; otherwise
    // the first outcome stands.
    if (outcome != RotationOutcome::OutOfOrder || year <= 0 || !rewriteYear || !rewriteYear(year))
        return outcome;
    // The second pass is the last: if it too finds a ledger out of order, that outcome is returned
    // and nothing more is rewritten.
    return ComputeStockRotation(grid, options, report, year);
}

bool GroupStockRotationRows(StockRotationGrid& grid)
{
    // Only quantities and amounts can be summed over articles; ratios, averages and dates have no
    // meaning for a group and are emptied.
    static constexpr int kAdditive[] = {rcLoaded, rcSold, rcStock, rcInventory, rcLoadedValue, rcSoldValue, rcMargin};
    bool numericError = false;
    const int n = grid.articles;
    using Cells = std::array<QString, kRotationColumns>;
    MergeRowsByKey<Cells>(grid.cells, n, rcExtra, [&numericError](Cells& into, const Cells& from) {
        for (int c : kAdditive)
            into[size_t(c)] = AddNumberTextsChecked(into[size_t(c)], from[size_t(c)], columnCode(c), numericError);
    });
    const auto emptyOthers = [](std::array<QString, kRotationColumns>& cells) {
        for (int c = rcValueRotation; c <= rcAverageStock; ++c)
            if (std::find(std::begin(kAdditive), std::end(kAdditive), c) == std::end(kAdditive))
                cells[size_t(c)].clear();
    };
    for (int r = 0; r < grid.rowCount(); ++r) {
        auto& cells = grid.cells[size_t(r)];
        // The heading and the closing rows lose the same columns, so the totals keep only their
        // sums.
        if (r == 0 || (r > n && r <= n + 5))
            emptyOthers(cells);
        // A row without an extra value keeps its own code, description and results. The heading
        // passes this test when it names an extra field, and that name then heads the code column.
        if (cells[rcExtra].isEmpty())
            continue;
        emptyOthers(cells);
        cells[rcCode] = cells[rcExtra];
        cells[rcDescription] = cells[rcComment];
        cells[rcExtra].clear();
        cells[rcComment].clear();
    }
    // Only article rows can be dropped; the limit n, the count before compacting, protects the
    // blank row above the totals.
    grid.articles = CompactRows(grid.cells, n, [&grid, n](int r) {
        return r <= n && grid.at(r, rcCode).isEmpty() && grid.at(r, rcDescription).isEmpty();
    });
    // A grouped row stands for several articles: none is written back from it.
    grid.rowElements.assign(grid.cells.size(), nullptr);
    if (numericError)
        ShowError(QStringLiteral("Dati numerici errati"));
    return !numericError;
}

void RemoveStockRotationRows(StockRotationGrid& grid, const RotationRowRemoval& removal)
{
    for (int r = 1; r <= grid.articles; ++r) {
        auto& cells = grid.cells[size_t(r)];
        const bool noLoad = cells[rcLoaded].isEmpty();
        const bool noSale = cells[rcSold].isEmpty();
        // The description is emptied as the mark of a row to drop, and the compaction below looks
        // for a code without one. The closing rows are not worked out again, so they still include
        // the dropped articles.
        if ((removal.empty && noLoad && noSale) || (removal.noLoad && noLoad) || (removal.noSale && noSale))
            cells[rcDescription].clear();
    }
    // The elements are gathered in the order of the rows kept, starting with a null for the
    // heading, so that each stays beside its article; the remaining rows are padded with nulls.
    std::vector<ELEM*> elements{nullptr};
    grid.articles = CompactRows(
        grid.cells, grid.articles,
        [&grid](int r) { return !grid.at(r, rcCode).isEmpty() && grid.at(r, rcDescription).isEmpty(); },
        [&grid, &elements](int r) { elements.push_back(grid.rowElements[size_t(r)]); });
    elements.resize(grid.cells.size(), nullptr);
    grid.rowElements = std::move(elements);
}

// Needs a computed grid that has not been grouped: the cell texts are written as they stand, empty
// ones included, and rows without an element are skipped.
bool WriteStockRotationToArticles(const StockRotationGrid& grid, RecArchivio* articles, const QString& periodText)
{
    if (!articles)
        return false;
    const int quantityField = GetPredefinedFieldNumber(articles, 65);
    const int daysField = GetPredefinedFieldNumber(articles, 66);
    const int valueField = GetPredefinedFieldNumber(articles, 67);
    // With none of the three fields present, it returns before the archive is opened or anything
    // is logged.
    if (quantityField < 1 && daysField < 1 && valueField < 1)
        return false;
    if (!ApriArchivio(articles, true, false))
        return false;
    for (int r = 1; r <= grid.articles; ++r) {
        ELEM* element = grid.rowElements[size_t(r)];
        if (!element || !element->ValidoSel)
            continue;
        REC_254 record;
        // The whole record is read first and only the chosen fields are replaced, so the others go
        // back as they were read.
        ReadElementRecord(articles, element, record);
        const std::pair<int, int> values[] = {
            {quantityField, rcQuantityRotation}, {daysField, rcAverageDays}, {valueField, rcValueRotation}};
        for (auto [field, column] : values)
            if (field > 0)
                SetArchiveFieldText(articles, record.s, grid.at(r, column), field);
        UpdateElementRecord(articles, element, record.s);
    }
    CHIUDI_ARC_REC(articles);
    const QString entry = QStringLiteral("Calcolo Rotazione Magazzino:") + periodText
                          + QStringLiteral(" aggiornati i campi dei ") + FormatSearchResultCount(articles->PE());
    LogSessionEventNamed(kLogAreaWarehouse, QStringLiteral("RtzMag.log"), entry, kEventRotationComputed);
    AppendWarehouseHistoryLine(QStringLiteral("RtzMag.log"), entry);
    return true;
}

}  // namespace zel
