#pragma once

// The rows of the detail grid (JvSg) of the detail form: the last used row, the grid's size and row
// numbers, the cost column's protection, the cell colours that do not depend on the article, the
// touch keys and the row commands that work on the grid alone.

#include <QString>

namespace zel {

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
// Warns of the first pair of rows with the same code, or tells that there is none.
void CheckDuplicateArticles();
// The amount of the nearest row above whose unit is not "%" and whose amount is not blank: its
// amount text, or, with a discount, quantity x price, and then its discount is copied into row's.
QString GetPercentRowBaseAmount(int row);

}  // namespace zel
