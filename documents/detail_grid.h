#pragma once

// The rows of the detail grid (JvSg) of the detail form: the last used row, the grid's size and row
// numbers, the cost column's protection, the cell colours that do not depend on the article, the
// touch keys and the row commands that work on the grid alone.

#include <QString>

#include <map>

class QStyledItemDelegate;
class QTableWidget;

namespace zel {

struct Rec_DettFatt2v;

// The working state of the grid while the detail form is open.
struct DetailGridStateSet {
    bool TotalsOutOfDate = false;  // set by RecomputeRowAmount, cleared by the form's refresh
    int TypingColumn = 0;          // the column up to which Enter advances; 0 none
    QString RowWarehouseList;      // the warehouses chosen per row, "|"-separated
    bool OneCentApplied = false;   // the assign-total command added the cent to the VAT
    bool RowEditingEnabled = false;  // a used row and an editable document: the row tools work
};
extern DetailGridStateSet& DetailGridState;

// The text unchanged for a user who may see purchase costs, else scrambled; its own inverse, so the
// cost cell is written and read through it.
QString ProtectCostText(const QString& text);

// The last grid row whose code and description together are not blank; 0 when none.
int CountDetailGridRows();
// At least the document's rows + 101 grid rows (+ 601 with "Aumentare numero di righe iniziali del
// dettaglio"), then every row renumbered. Remembers whether the document has at most 100 rows.
void EnsureDetailGridRows(int documentRows);
// Whether the document filled last has at most 100 rows (the stock markers are set only then).
bool DetailGridHasFewRows();
// The row numbers of column 0 (blank for 0); not all: only the rows that read "New".
void RenumberDetailRows(bool all);
// Blanks columns 1..23 of every data row.
void ClearDetailGrid();

// --- Rows and the row list ------------------------------------------------------------------------------

// One grid row into a row record by the column table; bad numbers set the flag. The cost cell is
// read through ProtectCostText.
void ReadDetailGridRow(int row, Rec_DettFatt2v& record, bool& failed);
// A row record into grid row `row` (amount, markers and column 0 untouched).
void WriteDetailGridRow(int row, const Rec_DettFatt2v& record);
// The row list of the current document into the grid from row 1, each amount computed and stored
// in the row; then the stock markers when the document has at most 100 rows.
void FillDetailGridFromRows();
// Rebuilds the current document's row list from the grid (all used rows, blank ones in between
// included, or only the "Selez." rows when asked and any exists), with the dates, payment code and
// totals lock of the form.
void ReadRowsFromGrid(bool onlySelected);
void ReadGridAndRoundings();
void UpperCaseRowCodeAndDescription(int row);

// Amount (and, on purchase documents, cost) of a row from quantity, price and discount; nothing
// without edit permission.
void RecomputeRowAmount(int row);
// A number cell of a grid row by its column letter: the figure it was given while it still shows
// it (a price with more decimals than the column's format), else its text read with the code.
double DetailCellNumber(int row, int letter, int code, bool& failed);
// Writes a figure into a number cell by the code; one with more decimals than the code shows is
// shown and kept whole.
void SetDetailNumberCell(int row, int letter, int code, double value, bool blankIfZero);
// The row's discount factor: the discounts it was given while its cell still shows them, else the
// cell's text.
double DetailRowDiscountFactor(int row);
// The used rows' amounts (quantity x price x discounts, every decimal kept; free goods left out) by
// their VAT code.
std::map<double, double> DetailRowAmountsByVatCode();
void RecomputeAllRowAmounts();
// The format code of the grid's current column.
int GetCurrentColumnFormatCode();
// Enables the commands that need rows or an editable document with rows.
void UpdateRowCommands(int usedRows);

// --- Colours and markers --------------------------------------------------------------------------------

// The marker of column 22: blank, "1" under minimum stock, "2" negative stock, "3" unknown article,
// or the article's colour number.
void SetRowStockMarker(int row);
QString ComputeRowStockMarker(int row);
// Background of a cell (Windows value) by the last search hit, the current row, the marker and the
// row's parity.
int GetDetailGridCellColor(int currentRow, int column, int row);
// The delegate that draws the grid cells with those colours and alignments.
QStyledItemDelegate* CreateDetailGridDelegate(QTableWidget* grid);

// Windows colour values (0x00BBGGRR) of the text of a column.
int GetDetailGridFontColor(int column);
// Price, quantity, discount, amount, VAT and cost.
bool IsDetailGridNumericColumn(int column);

// The Touch-screen keys on the current cell; nothing on the header row. A cell change since the
// last key makes the next key replace the cell.
void NoteDetailCellChanged();
void TouchKeyInput(const QString& text);
void TouchKeyBackspace();
void TouchKeyClear();

// Column O of the first row of each code receives the total quantity of that code's rows, the
// other rows' O is blanked (codes compared exactly).
void TotalQuantitiesByArticle(bool markModified);
// Negates every non-zero quantity and recomputes the rows.
void InvertQuantities();
// Expands the placeholders of descriptions and extra columns (production module only).
void ExpandLotPlaceholders();
// Each used row takes the next field of DetailGridState.RowWarehouseList into column M.
void ApplyRowWarehouses();
// Warns of the first pair of rows with the same code, or tells that there is none.
void CheckDuplicateArticles();
// The amount of the nearest row above whose unit is not "%" and whose amount is not blank: its
// amount text, or, with a discount, quantity x price, and then its discount is copied into row's.
QString GetPercentRowBaseAmount(int row);

}  // namespace zel
