/*
 * Holds the rules of the counter sale grid: which column shows which field, how rows are priced
 * and totalled, how stock colours them, where the cursor goes next, and how rows travel to and
 * from CurrentDocumentRows. Fields are addressed by a letter number, and CounterColumns translates
 * it to the configurable grid column, so code here goes through it instead of using fixed
 * positions. Row 0 is left out of the data and column 0 carries the row number. Parsing errors are
 * gathered in one flag over a whole pass and reported once at its end.
 */
#include "retail/counter/counter_grid.h"

#include "archive/code_checks.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "warehouse/article_rows_editor.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel {

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0;
// Same byte order as the colours below, with blue in the highest byte: 0x800000 is dark blue and
// 0x000080 dark red.
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
// Windows colour values (blue, green, red) of the RGB colours of the states and the current row.
constexpr int kUnknownColour = 0xDDFFDD;      // 221, 255, 221
constexpr int kBelowZeroColour = 0xD2D2FF;    // 255, 210, 210
constexpr int kBelowMinimumColour = 0xFFFFCC;  // 204, 255, 255
constexpr int kCurrentRowColour = 0xF4F1EA;   // 234, 241, 244

// Maps a category letter to the kind number that ArticleCategoryEntryText expects. The order isn't
// regular, as category 0 is kind 6 while 1 to 3 are kinds 3 to 5; other letters give -1.
int categoryKindOf(int letter)
{
    switch (letter) {
    case kCounterCategory0: return 6;
    case kCounterCategory1: return 3;
    case kCounterCategory2: return 4;
    case kCounterCategory3: return 5;
    default: return -1;
    }
}

QString cellOf(const QTableWidget* grid, const CounterColumns& columns, int row, int letter)
{
    return GridCellText(grid, row, columns.column(letter));
}

}  // namespace

// Default layout: each letter stands in the column of its own number. Letters count from 1 and the
// position array from 0, hence the -1.
CounterColumns::CounterColumns()
{
    for (int letter = 1; letter <= kRetailColumnCount; ++letter)
        position[size_t(letter - 1)] = letter;
    rebuildLetters();
}

CounterColumns CounterColumns::FromParameters()
{
    CounterColumns c;
    AssignRetailColumns(c.position, kRetailColumnCount);
    c.rebuildLetters();
    return c;
}

// Builds the reverse table from column to letter. It must run after every change of position, or
// letterOf answers for the old layout.
void CounterColumns::rebuildLetters()
{
    letterAt.fill(0);
    // Two letters may share a position: the earlier letter keeps it.
    for (int letter = kRetailColumnCount; letter >= 1; --letter) {
        // Going from the last letter to the first lets the earlier one overwrite. If letters 3 and
        // 5 both sit in column 4, 5 is stored first and 3 replaces it. Positions outside the
        // grid's field columns get no entry.
        const int c = column(letter);
        if (c >= 1 && c <= kRetailColumnCount)
            letterAt[size_t(c)] = letter;
    }
}

// Returns 0 for a column that holds no letter, such as the row number column, and for one outside
// the grid.
int CounterColumns::letterOf(int column) const
{
    return column >= 0 && column < kCounterGridColumns ? letterAt[size_t(column)] : 0;
}

bool IsCounterNumericLetter(int letter)
{
    return letter == kCounterQuantity || letter == kCounterDiscount || letter == kCounterPrice
           || letter == kCounterAmount || letter == kCounterVat || letter == kCounterCost;
}

double ComputeCounterRowAmount(const QString& quantityText, const QString& priceText, const QString& description,
                               const QString& discountText, bool& numericError)
{
    const double quantity = ParseNumberFlag(quantityText, QuantityFormatCode, numericError);
    const double price = ParseNumberFlag(priceText, SalesPriceFormatCode, numericError);
    return quantity * price * GetDiscountTextFactor(description, discountText);
}

CounterCashAmounts CounterCashAmountsToTheCent(const CounterTotals& totals)
{
    // Rounds the magnitude and restores the sign afterwards, so a return rounds exactly like the
    // sale it mirrors: -12.34 becomes -1234 cents.
    const auto cents = [](double x) {
        const double whole = RoundToInteger(std::fabs(x) * 100);
        return x < 0 ? -whole : whole;
    };
    const double total = cents(totals.receipt);
    const double vat = cents(totals.vat);
    CounterCashAmounts amounts;
    amounts.total = total / 100;
    amounts.vat = vat / 100;
    // Taxable is the difference of the two rounded amounts instead of being rounded by itself, so
    // taxable plus VAT always matches the total. A receipt of 12.20 with 2.20 VAT gives 10.00.
    // Exempt sales are part of this figure too.
    amounts.taxable = (total - vat) / 100;
    return amounts;
}

// Gives the row amount as the receipt prints it, VAT included. The unit price is rounded before it
// is multiplied, so the amount equals the rounded unit price times the quantity. Price 10, factor
// 0.9 and VAT 22 on net prices give a unit of 10.98, and three pieces make 32.94.
double CounterReceiptRowAmount(double price, double quantity, double discountFactor, double vatCode,
                               bool pricesIncludeVat)
{
    double unit = price * discountFactor;
    if (!pricesIncludeVat)
        unit *= PercentToFactor(vatCode);
    return RoundByFormatCode(kReceiptAmountCode, true, RoundByFormatCode(kReceiptAmountCode, true, unit) * quantity);
}

// Adds one row to two separate sums: receipt from rounded amounts, and taxable, VAT and exempt
// from unrounded ones, so receipt and total may differ slightly. Price 122 including 22% VAT,
// quantity 1 and factor 0.9 give gross 100, discount 10, taxable 90 and VAT 19.80.
void AddCounterRowToTotals(CounterTotals& totals, double price, double quantity, double discountFactor,
                           double vatCode, bool pricesIncludeVat, bool isReturn)
{
    const double onReceipt = CounterReceiptRowAmount(price, quantity, discountFactor, vatCode, pricesIncludeVat);
    totals.receipt += isReturn ? -onReceipt : onReceipt;
    const double rate = ClampPercentBelow100(vatCode);
    double gross = price * quantity;
    // Discount and net are both worked out on the amount without VAT, so a price that includes it
    // is reduced first.
    if (pricesIncludeVat)
        gross /= 1 + rate / 100;
    totals.discount += (1 - discountFactor) * gross;
    double net = discountFactor * gross;
    if (isReturn)
        net = -net;
    // A rate this close to zero counts as no VAT, and the net goes to exempt.
    if (std::fabs(vatCode) > 9e-7) {
        totals.taxable += net;
        totals.vat += net * rate / 100;
    } else {
        totals.exempt += net;
    }
    totals.total = totals.taxable + totals.vat + totals.exempt;
}

bool IsCounterRowUsed(const QTableWidget* grid, const CounterColumns& columns, int row)
{
    return !cellOf(grid, columns, row, kCounterCode).trimmed().isEmpty()
           || !cellOf(grid, columns, row, kCounterDescription).trimmed().isEmpty();
}

// Searches from the bottom, so the result is the index of the last used row and not the number of
// filled ones: with rows 1 and 4 filled it is 4. Callers that loop up to it also meet the blank
// rows between.
int CountCounterRows(const QTableWidget* grid, const CounterColumns& columns)
{
    for (int row = grid->rowCount() - 1; row >= 1; --row)
        if (IsCounterRowUsed(grid, columns, row))
            return row;
    return 0;
}

void SizeCounterGrid(QTableWidget* grid, int rows)
{
    // Shrinking to one row first makes the table drop the items of all rows below it. Resizing
    // directly would leave old text in the rows that remain.
    grid->setRowCount(1);
    grid->setRowCount(rows + kCounterSpareRows);
    for (int row = 1; row < grid->rowCount(); ++row)
        SetGridCellText(grid, row, 0, QString::number(row));
}

void GrowCounterGridFor(QTableWidget* grid, int row)
{
    const int old = grid->rowCount();
    // Rows are added before the cursor reaches the end, as soon as it comes within the margin.
    // Existing rows keep their content and only the new ones get a number.
    if (row < old - kCounterGrowthMargin)
        return;
    grid->setRowCount(row + kCounterGrowthRows);
    for (int r = old; r < grid->rowCount(); ++r)
        SetGridCellText(grid, r, 0, QString::number(r));
}

void RefreshCounterRowAmount(QTableWidget* grid, const CounterColumns& columns, int row, bool& numericError)
{
    const double amount = ComputeCounterRowAmount(
        cellOf(grid, columns, row, kCounterQuantity), cellOf(grid, columns, row, kCounterPrice),
        cellOf(grid, columns, row, kCounterDescription), cellOf(grid, columns, row, kCounterDiscount), numericError);
    SetGridCellText(grid, row, columns.column(kCounterAmount), FormatNumber(AmountFormatCode, true, amount));
}

// Besides summing, this rewrites the amount cell of each row, so the grid shows amounts that fit
// the current quantity, price and discount. The totals are computed from the parsed cells and not
// from the formatted amount, which may be rounded.
CounterTotals ComputeCounterTotals(QTableWidget* grid, const CounterColumns& columns, bool isReturn)
{
    CounterTotals t;
    bool numericError = false;
    const int last = CountCounterRows(grid, columns);
    for (int row = 1; row <= last; ++row) {
        RefreshCounterRowAmount(grid, columns, row, numericError);
        const double price = ParseNumberFlag(cellOf(grid, columns, row, kCounterPrice), SalesPriceFormatCode, numericError);
        const double quantity =
            ParseNumberFlag(cellOf(grid, columns, row, kCounterQuantity), QuantityFormatCode, numericError);
        const double vat = ParseNumberFlag(cellOf(grid, columns, row, kCounterVat), PercentPlusFormatCode, numericError);
        const double factor = GetDiscountTextFactor(cellOf(grid, columns, row, kCounterDescription),
                                                    cellOf(grid, columns, row, kCounterDiscount));
        AddCounterRowToTotals(t, price, quantity, factor, vat, SalesPricesIncludeVat, isReturn);
    }
    ReportNumericError(numericError, QString());
    return t;
}

double CounterRemainder(const CounterRowStock& s)
{
    return s.available - s.rowQuantity;
}

bool CounterRowShortOfStock(const CounterRowStock& s)
{
    return s.articleFound && IsNonZero(s.rowQuantity) && s.rowQuantity > s.available;
}

// Compares what is left after this row with the minimum: 10 available, 6 sold and a minimum of 5
// leave 4, which is below. Without a minimum or a quantity the row isn't marked.
bool CounterRowBelowMinimum(const CounterRowStock& s)
{
    return s.articleFound && IsNonZero(s.rowQuantity) && IsNonZero(s.minimumStock)
           && CounterRemainder(s) < s.minimumStock;
}

// The order of the tests decides the state. A row of 7 with 5 available and a minimum of 3 meets
// both stock tests, as -2 is also below 3, so the shortage has to be tested first. Articles
// composed with production are left out of both.
QString CounterRowState(const CounterRowStock& s)
{
    if (s.codeBlank)
        return {};
    if (!s.articleFound)
        return QString::fromLatin1(kCounterStateUnknown);
    if (s.composedWithProduction)
        return {};
    if (CounterRowShortOfStock(s))
        return QString::fromLatin1(kCounterStateBelowZero);
    if (CounterRowBelowMinimum(s))
        return QString::fromLatin1(kCounterStateBelowMinimum);
    return {};
}

// The current row's highlight wins over the stock state, and the state wins over the alternating
// stripe. The brightness shift comes last, so quantity and amount stand out on whichever colour
// was chosen.
int CounterCellBackground(const QString& state, int row, int letter, bool isCurrentRow)
{
    int background;
    if (HighlightActiveRow && isCurrentRow)
        background = kCurrentRowColour;
    else if (state == QLatin1String(kCounterStateUnknown))
        background = kUnknownColour;
    else if (state == QLatin1String(kCounterStateBelowZero))
        background = kBelowZeroColour;
    else if (state == QLatin1String(kCounterStateBelowMinimum))
        background = kBelowMinimumColour;
    else
        background = row % 2 == 1 ? kWhite : TableRowColour2;
    if (letter == kCounterQuantity || letter == kCounterAmount)
        background = ShiftColourBrightness(background, -6);
    return background;
}

int CounterCellTextColour(int column, int letter, bool costsHidden)
{
    // The working columns from the copy column onwards are written in white whatever their letter.
    if (column >= kCounterCopyColumn)
        return kWhite;
    switch (letter) {
    case kCounterCode:
    case kCounterDescription: return kNavy;
    case kCounterPrice: return kMaroon;
    case kCounterDiscount: return kRed;
    case kCounterCost: return costsHidden ? kWhite : kBlack;
    default: return kBlack;
    }
}

// Finds the cell that follows the one just entered and returns false, leaving target alone, when
// typeUpTo isn't positive. With typeUpTo 4, leaving column 4 of row 2 leads to row 3, column 1,
// while leaving column 2 leads to column 3. On the last row the cursor stays where it is.
bool AdvanceCounterCursor(int typeUpTo, const CounterColumns& columns, int row, int column, int rowCount,
                          bool justInserted, bool typeDescription, CounterCell& target)
{
    if (typeUpTo <= 0)
        return false;
    // After an article has just been inserted its description needn't be typed, so the step counts
    // from the description column and lands just after it. This applies only if typing reaches the
    // quantity.
    if (typeUpTo >= columns.column(kCounterQuantity) && column == columns.column(kCounterCode) && justInserted
        && !typeDescription)
        column = columns.column(kCounterDescription);
    target = {row, column};
    if (column == typeUpTo || column >= kRetailColumnCount || typeUpTo == 1) {
        if (row + 1 < rowCount)
            target = {row + 1, 1};
    } else {
        target = {row, column + 1};
    }
    return true;
}

// The same call masks costs on the way into the grid and is applied again when they are read back,
// so the scrambling has to be its own inverse.
QString MaskCounterCost(const QString& text, bool costsHidden)
{
    return costsHidden ? ScrambleUserFileLine(text) : text;
}

// Replaces CurrentDocumentRows with the grid's used rows, or just the marked ones if asked. The
// previous list is cleared even when no row qualifies.
void CounterGridToRows(const QTableWidget* grid, const CounterColumns& columns, bool markedOnly, bool costsHidden)
{
    CurrentDocumentRows.clear();
    const std::vector<int> rows =
        ArticleRowsToPost(grid, CountCounterRows(grid, columns), kCounterCopyColumn, markedOnly,
                          [&](int row) { return IsCounterRowUsed(grid, columns, row); });
    bool numericError = false;
    QString missing;
    for (int row : rows) {
        const auto cell = [&](int letter) { return cellOf(grid, columns, row, letter); };
        ARTC r;
        InitDetailRow(r);
        Rec_DettFatt2v& d = r.REC;
        d.CODART = cell(kCounterCode).trimmed();
        d.DSCR = cell(kCounterDescription);
        d.QTA1 = ParseNumberFlag(cell(kCounterQuantity), QuantityFormatCode, numericError);
        double a = 0, b = 0, c = 0;
        // The discount cell holds up to three discounts in one text. The first keeps its decimals,
        // while the second and third are rounded to whole numbers because the record stores them
        // as integers.
        ParseDiscountText(a, b, c, cell(kCounterDiscount), d.DSCR);
        d.SC1 = a;
        d.SC2 = std::int32_t(std::lround(b));
        d.SC_3 = std::int32_t(std::lround(c));
        d.PRZ = ParseNumberFlag(cell(kCounterPrice), SalesPriceFormatCode, numericError);
        d.IVA3 = ParseNumberFlag(cell(kCounterVat), PercentPlusFormatCode, numericError);
        d.UM3 = cell(kCounterUnit);
        const auto category = [&](int letter) {
            // A category cell may show text after its number, so only the leading digits count:
            // "12 abc" gives 12, and a blank cell gives 0 without raising the error flag.
            const QString digits = LeadingDigits(cell(letter).trimmed());
            return digits.isEmpty() ? 0 : ParseIntegerFlag(digits, numericError);
        };
        d.CodProd0 = category(kCounterCategory0);
        d.CodProd1 = category(kCounterCategory1);
        d.CodProd2 = category(kCounterCategory2);
        d.CodProd3 = category(kCounterCategory3);
        d.CstUlt = ParseNumberFlag(MaskCounterCost(cell(kCounterCost), costsHidden), PurchaseCostFormatCode, numericError);
        d.nRecDbase = ParseCheckedCodeNumber(GridCellText(grid, row, kCounterBomColumn), numericError);
        AppendDetailRow(r);
        // An unknown code is only reported, since its row has already been appended. Codes are
        // collected for a single message, in the form [-A1-B2], and rows with a description but no
        // code aren't listed.
        if (!d.CODART.isEmpty() && !FindArticle(d.CODART, 1))
            missing += u'-' + d.CODART;
    }
    if (!missing.isEmpty())
        ShowErrorWithDetail(QStringLiteral("Articoli non in archivio:"), u'[' + missing + u']');
    ReportNumericError(numericError, QString());
}

void CounterRowsToGrid(QTableWidget* grid, const CounterColumns& columns, bool costsHidden)
{
    // Rows are counted first because sizing the grid empties it, so it has to happen before any
    // cell is written.
    int count = 0;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        ++count;
    SizeCounterGrid(grid, count);
    int row = 1;
    for (ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc, ++row) {
        const Rec_DettFatt2v& d = r->REC;
        const auto set = [&](int letter, const QString& text) { SetGridCellText(grid, row, columns.column(letter), text); };
        QString discount;
        FormatDiscountText(d.SC2, d.SC_3, discount, d.SC1);
        // Must run before the amount cell is written, which shows the Importo3 it computes.
        ComputeRowAmount(*r);
        set(kCounterCode, d.CODART.trimmed());
        set(kCounterDescription, d.DSCR);
        set(kCounterQuantity, FormatNumber(QuantityFormatCode, true, d.QTA1));
        set(kCounterDiscount, discount);
        set(kCounterPrice, FormatNumber(SalesPriceFormatCode, true, d.PRZ));
        set(kCounterAmount, FormatNumber(AmountFormatCode, true, r->Importo3));
        set(kCounterVat, FormatNumber(PercentPlusFormatCode, true, d.IVA3));
        set(kCounterUnit, d.UM3.trimmed().toUpper());
        // Relies on the four category letters being consecutive numbers.
        for (int letter = kCounterCategory0; letter <= kCounterCategory3; ++letter) {
            const int n = letter == kCounterCategory0   ? d.CodProd0
                          : letter == kCounterCategory1 ? d.CodProd1
                          : letter == kCounterCategory2 ? d.CodProd2
                                                        : d.CodProd3;
            set(letter, ArticleCategoryEntryText(categoryKindOf(letter), n));
        }
        set(kCounterCost, MaskCounterCost(FormatNumber(PurchaseCostFormatCode, true, d.CstUlt), costsHidden));
        // A row without its own bill gets an empty cell; otherwise the number is stored as a
        // checked code, which CounterGridToRows verifies when reading it back.
        SetGridCellText(grid, row, kCounterBomColumn, d.nRecDbase > 0 ? MakeCheckedCodeFromNumber(d.nRecDbase) : QString());
    }
}

}  // namespace zel
