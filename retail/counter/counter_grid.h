#pragma once

// The retail counter's sale grid as data: where each lettered column sits, the row amount, the
// totals, the row states and their colours, the Enter movement, and the conversion between the grid
// and the documents' row list (CurrentDocumentRows), which posting, suspending, printing and the
// receipts go through. Nothing here needs a shown window.

#include "documents/detail_columns.h"

#include <QString>

#include <array>

class QTableWidget;

namespace zel {

// The letters A..M of the lettered columns (1 = A ... 13 = M).
enum CounterLetter : int {
    kCounterCode = 1,
    kCounterDescription,
    kCounterQuantity,
    kCounterDiscount,
    kCounterPrice,
    kCounterAmount,
    kCounterVat,
    kCounterUnit,
    kCounterCategory0,  // merchandise category, kind 6, CodProd0
    kCounterCategory1,  // category A, kind 3, CodProd1
    kCounterCategory2,  // category B, kind 4, CodProd2
    kCounterCategory3,  // category C or warehouse, kind 5, CodProd3
    kCounterCost,
};

// The fixed columns after the lettered ones.
inline constexpr int kCounterCopyColumn = 14;
inline constexpr int kCounterStateColumn = 15;
inline constexpr int kCounterBomColumn = 16;
inline constexpr int kCounterGridColumns = 17;
// Rows beyond those loaded, and the growth when an insertion comes near the end.
inline constexpr int kCounterSpareRows = 201;
inline constexpr int kCounterGrowthMargin = 15;
inline constexpr int kCounterGrowthRows = 150;

// Column 15: "3" unknown code, "2" stock below zero after the row, "1" below the minimum stock.
inline constexpr char kCounterStateUnknown[] = "3";
inline constexpr char kCounterStateBelowZero[] = "2";
inline constexpr char kCounterStateBelowMinimum[] = "1";

// The grid position of every letter, and the letter of every position.
struct CounterColumns {
    std::array<int, kRetailColumnCount> position{};
    std::array<int, kCounterGridColumns> letterAt{};

    // Defaults: letter n in column n.
    CounterColumns();
    // From the loaded counter parameters (custom order and its letters).
    static CounterColumns FromParameters();
    int column(int letter) const { return position[size_t(letter - 1)]; }
    // 0 for the fixed columns.
    int letterOf(int column) const;
    void rebuildLetters();
};

// Quantity, discount, price, amount, VAT and cost are drawn right-aligned.
bool IsCounterNumericLetter(int letter);

// quantity x price x discount factor (the description may make it free goods); a text that does not
// read counts 0 and sets the flag.
double ComputeCounterRowAmount(const QString& quantityText, const QString& priceText, const QString& description,
                               const QString& discountText, bool& numericError);

struct CounterTotals {
    double taxable = 0;
    double vat = 0;
    double exempt = 0;
    double discount = 0;
    double total = 0;
    // The total as the fiscal receipt makes it: each row's unit price, VAT added, rounded to the
    // cent, times the quantity, rounded to the cent.
    double receipt = 0;
};

// The receipt's amounts and unit prices: two decimals.
inline constexpr int kReceiptAmountCode = 12;

// A row's amount on the fiscal receipt: the unit price (discounts applied, VAT added unless the
// price includes it) rounded to the cent as the receipt prints it, times the quantity, to the cent.
double CounterReceiptRowAmount(double price, double quantity, double discountFactor, double vatCode,
                               bool pricesIncludeVat);

// The cash-book amounts of a sale as its receipt prints them, to the cent: the receipt's total and
// the VAT rounded to the cent (half a cent away from zero, so that a return posts the sale's
// amounts negated), the taxable amount (the exempt one included) what the VAT leaves of the total,
// so that the two add up to the receipt's total exactly.
struct CounterCashAmounts {
    double taxable = 0;
    double vat = 0;
    double total = 0;
};
CounterCashAmounts CounterCashAmountsToTheCent(const CounterTotals& totals);

// One row into the totals: the gross is price x quantity, taken out of the VAT when prices include
// it; the discount is the part the factor takes away; in a return the net counts negative; VAT code
// 0 is exempt. The total is kept as taxable + VAT + exempt.
void AddCounterRowToTotals(CounterTotals& totals, double price, double quantity, double discountFactor,
                           double vatCode, bool pricesIncludeVat, bool isReturn);

// A row is used when its code or description is not blank.
bool IsCounterRowUsed(const QTableWidget* grid, const CounterColumns& columns, int row);
// The number of the last used row; 0 when none.
int CountCounterRows(const QTableWidget* grid, const CounterColumns& columns);
// Row count = rows + 201; row numbers in column 0.
void SizeCounterGrid(QTableWidget* grid, int rows);
// An insertion at row r within 15 rows of the end grows the grid to r + 150 rows.
void GrowCounterGridFor(QTableWidget* grid, int row);

// Recomputes the amount of the row (blank for zero).
void RefreshCounterRowAmount(QTableWidget* grid, const CounterColumns& columns, int row, bool& numericError);
// Every used row's amount recomputed, then the totals of rows 1 .. the used-row count; one
// "Dati numerici errati" when a number did not read.
CounterTotals ComputeCounterTotals(QTableWidget* grid, const CounterColumns& columns, bool isReturn);

// What the refresh knows of the row's article.
struct CounterRowStock {
    bool codeBlank = true;
    bool articleFound = false;
    double rowQuantity = 0;      // negated in a return
    double available = 0;        // "Quantità Disponibile" or "Quantità Attuale"
    double minimumStock = 0;     // "Scorta Minima"
    bool composedWithProduction = false;  // "Articolo composto" with the production module on
};
// The remainder after the row and whether it runs short: shown only with an article and a row
// quantity.
double CounterRemainder(const CounterRowStock& s);
bool CounterRowShortOfStock(const CounterRowStock& s);
bool CounterRowBelowMinimum(const CounterRowStock& s);
// "3", "2", "1" or blank.
QString CounterRowState(const CounterRowStock& s);

// The background of a data cell as a Windows colour value: the current row with the highlight
// setting, else the state's colour, else white and the alternate colour; quantity and amount
// columns 6 darker.
int CounterCellBackground(const QString& state, int row, int letter, bool isCurrentRow);
// The text colour of a cell, cost masking included.
int CounterCellTextColour(int column, int letter, bool costsHidden);

// Where Enter moves from (row, column) with the type-up-to column c: false for c = 0 (the grid's
// own Enter). justInserted: an article was placed into the row by its code.
struct CounterCell {
    int row = 0;
    int column = 0;
};
bool AdvanceCounterCursor(int typeUpTo, const CounterColumns& columns, int row, int column, int rowCount,
                          bool justInserted, bool typeDescription, CounterCell& target);

// A cost text shown masked when costs are hidden (the masking is its own inverse).
QString MaskCounterCost(const QString& text, bool costsHidden);

// CurrentDocumentRows rebuilt from the used rows (only the rows marked in "Copia" when asked and any
// is marked). Rows without code and description are skipped; the codes no article has are reported
// once ("Articoli non in archivio:[" "-" code ... "]"), numbers that do not read once.
void CounterGridToRows(const QTableWidget* grid, const CounterColumns& columns, bool markedOnly, bool costsHidden);
// The grid rewritten from CurrentDocumentRows: row count = rows + 201, amounts from the rows' own.
// The caller refreshes, which recomputes the amounts by the counter's rule.
void CounterRowsToGrid(QTableWidget* grid, const CounterColumns& columns, bool costsHidden);

}  // namespace zel
