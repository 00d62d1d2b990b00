#pragma once

// The computation of the stock rotation: the ledger of one or more years replayed article by
// article in date order into loads, sales, running stock and stock-days, and from these the
// rotation of quantity and value, the average days in stock, the average cost and inventory value,
// margin, mark-up and profitability, the average and trend-weighted daily sales with their
// forecasts and the days of availability, with the "Totali" and "Media" rows. The data grid is
// plain texts; its window projects it.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zel {

struct ELEM;
struct RecArchivio;
struct REC_PNOT2v;

inline constexpr int kRotationColumns = 27;

// The columns of the data grid.
enum RotationColumn : int {
    rcNumber = 0, rcCode, rcDescription, rcValueRotation, rcQuantityRotation, rcAverageDays, rcLoaded, rcSold,
    rcStock, rcAverageCost, rcInventory, rcLoadedValue, rcSoldValue, rcMargin, rcMarginPercent, rcMarkUp,
    rcProfitability, rcDailySales, rcForecastSales, rcMonthly, rcYearly, rcAvailableDays, rcFirstDate, rcDays,
    rcAverageStock, rcExtra, rcComment,
};

struct StockRotationGrid {
    std::vector<std::array<QString, kRotationColumns>> cells;
    int articles = 0;
    // The article of each row, for the write-back.
    std::vector<ELEM*> rowElements;
    std::array<QString, kRotationColumns>& row(int r);
    const QString& at(int r, int c) const { return cells[size_t(r)][size_t(c)]; }
    int rowCount() const { return int(cells.size()); }
};

struct StockRotationOptions {
    int firstDate = 0;  // several years: the first date key; else 0
    int lastDate = 0;   // E, the end date key
    int firstYear = 0;
    int lastYear = 0;
    bool excludeOpening = true;     // "Escludi i Saldi", several years only
    bool severalYears = false;
    bool skipProduction = true;     // movements of types 6 and 7 dropped
    bool customerFilter = false;
    QString customer;               // upper-cased by the computation
    bool vatIncluded = false;
    bool errorList = false;
};

enum class RotationOutcome { Computed, NoMovements, OutOfOrder };

// Headings and articles (as the monthly summary builds them); the extra field into columns 25, 26.
void BuildStockRotationRows(StockRotationGrid& grid, RecArchivio* articles, int extraField);
// Replays the ledgers and writes the results. OutOfOrder leaves the results empty; outOfOrderYear
// names the year whose ledger the user agreed to rewrite, 0 when he did not.
RotationOutcome ComputeStockRotation(StockRotationGrid& grid, StockRotationOptions options, QStringList& report,
                                     int& outOfOrderYear);
// "Calcola": the computation and, after the order question answered Si, the rewrite of that year's
// ledger (rewriteYear, the ledger's rewrite with every option off) and a second computation.
RotationOutcome RunStockRotation(StockRotationGrid& grid, const StockRotationOptions& options, QStringList& report,
                                 const std::function<bool(int year)>& rewriteYear);

// The forecast and the average of a period as "forecast / average", "(-) " in front when the
// average is the higher, empty when both are zero.
QString FormatRotationForecast(double forecast, double average);

// Later rows with the same extra-field value are added into the first in the additive columns (6,
// 7, 8, 10 to 13); every other result column is emptied, in the heading too; the extra field and its
// comment become code and description. False when a cell was not a number.
bool GroupStockRotationRows(StockRotationGrid& grid);

// "nulle": no load and no sale; the other two: no load, no sale.
struct RotationRowRemoval {
    bool empty = true;
    bool noLoad = false;
    bool noSale = false;
};
void RemoveStockRotationRows(StockRotationGrid& grid, const RotationRowRemoval& removal);

// Columns 4, 5 and 3 of each selected article's row into its fields of roles 65, 66 and 67 (a
// missing field is skipped), then the run is logged. False when no such field exists or the archive
// did not open.
bool WriteStockRotationToArticles(const StockRotationGrid& grid, RecArchivio* articles, const QString& periodText);

}  // namespace zel
