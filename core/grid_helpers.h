#pragma once

// The grid and list helpers every form shares: the grid style of the settings, empty and last
// used rows, clearing, row moves, pasting tab-separated clipboard text, searching, sorting a
// column, combo-box history and bar lists, and the colour picker. The fillers that read archive
// data (document series, category entries, warehouses) are in archive/grid_fillers.h.
//
// The grids are QTableWidgets laid out like the program's string grids: row 0 is the title row
// (the header views are hidden) and data rows start at 1. The fixed rows and columns (title cells
// that are not data) are 1 and 0 unless a form sets others with SetGridFixedCells.

#include "core/window_colours.h"

#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QListWidget;
class QTableWidget;
class QTableWidgetItem;

namespace zel {

// --- State -----------------------------------------------------------------------------------------

// The built-in colours of the grids' rows (Windows colour values): the current row and the stripes.
inline constexpr double DefaultTableRowColour = 15269887;
inline constexpr double DefaultTableRowColour2 = 16510950;

// The start values, which the state reset and the parameter tables take too.
struct GridHelperSettings {
    int BaseGridFontSize = 0;
    int TableRowHeight = 0;
    int TableRowColour = static_cast<int>(DefaultTableRowColour);
    int TableRowColour2 = static_cast<int>(DefaultTableRowColour2);
    bool HighlightActiveRow = true;
    QString EnlargedGridFontName = QStringLiteral("Arial");
    int GridFixedColour = kPlatformColour;
    int LastGridSearchRow = -1;
    int LastGridSearchCol = -1;
};

// The default font size of the program's grids, taken when the main window is first shown; 0
// until then, and a grid's own font size stands for it.
extern int& BaseGridFontSize;
// The font of enlarged grids.
extern QString& EnlargedGridFontName;
// The colour of the fixed cells (a Windows colour value); kPlatformColour keeps the platform's.
extern int& GridFixedColour;
// The row height of the program's grids (system settings); used when it lies in 15..50.
extern int& TableRowHeight;
// The colours of the grids' rows (system settings): the current row, when HighlightActiveRow is on,
// and the stripe of every other row.
extern int& TableRowColour;
extern int& TableRowColour2;
extern bool& HighlightActiveRow;
// The cell of the last hit of SearchTextInStringGrid; -1 after ResetGridSearchPosition.
extern int& LastGridSearchRow;
extern int& LastGridSearchCol;

// --- Cells -----------------------------------------------------------------------------------------

QString GridCellText(const QTableWidget* grid, int row, int column);
// The cell's item, created empty when the cell has none; nullptr only for a cell outside the grid.
QTableWidgetItem* GridCellItem(QTableWidget* grid, int row, int column);
// Sets a cell's text, creating its item when needed (an empty text too); cells outside the grid
// are ignored.
void SetGridCellText(QTableWidget* grid, int row, int column, const QString& text);

// Enter and Tab in a cell being edited: the typed text is written to the cell and the editor closed
// first, then onKey runs on what was typed (the view alone would commit after it and undo it).
void HandleCellEditorKeysAfterCommit(QTableWidget* grid, std::function<void(int key)> onKey);
int GridFixedRows(const QTableWidget* grid);
int GridFixedCols(const QTableWidget* grid);
void SetGridFixedCells(QTableWidget* grid, int rows, int columns);

// --- Grid style ------------------------------------------------------------------------------------

// Fixed colour, the row-height setting when it lies in 15..50, and with a font increase in 1..19
// the font EnlargedGridFontName at BaseGridFontSize + the increase.
void ApplyGridStyle(QTableWidget* grid);
// The program's common colouring of a data cell, as a Windows colour value: the last clicked cell
// bright green and the rest of its row light green; else the current row in the table highlight
// colour when the grid settings highlight it; else odd rows white and even rows the alternate colour.
int CommonGridCellColour(int row, int column, int currentRow, int clickedRow, int clickedColumn);
bool HasCustomGridRowHeight();
int GetGridFontSize();
QString GetGridFontName(const QString& defaultName);

// --- Rows ------------------------------------------------------------------------------------------

// A negative last column means the grid's last column; a last column below the first tests the
// last column alone.
bool IsStringGridRowEmpty(const QTableWidget* grid, int row, int firstColumn, int lastColumn);
// The highest data row not empty in those columns; 0 when all are empty.
int LastUsedStringGridRow(const QTableWidget* grid, int firstColumn, int lastColumn);
int LastUsedStringGridRowMin1(const QTableWidget* grid, int firstColumn, int lastColumn);
// Empties every cell from that row and column to the grid's end; the current row becomes 1.
void ClearStringGridFrom(QTableWidget* grid, int firstRow, int firstColumn);
void ClearStringGridFromRow1(QTableWidget* grid, int firstColumn);
void SwapGridRows(QTableWidget* grid, int rowA, int rowB);
// Swaps the current row with the next (down) or the previous one, and follows it.
void MoveGridRowUpDown(QTableWidget* grid, bool down);
// Rows 1..count in reverse order in columns 1.. (column 0, the row numbers, stays).
void ReverseGridRowOrder(QTableWidget* grid, int count);
// A click on a title cell: in a fixed column at a data row that row becomes current, in a fixed
// row at a data column that column.
void FocusGridHeaderCell(QTableWidget* grid, int column, int row);

// --- Clipboard -------------------------------------------------------------------------------------

// Tab-separated fields of a text; an empty text is one field, more than 99999 count as none.
int CountClipboardFields(const QString& line);
// The clipboard's lines pasted after the last used row (the grid cleared first unless keep).
void PasteClipboardIntoStringGrid(QTableWidget* grid, bool keep, int startColumn, int lastColumn);

// --- Search ----------------------------------------------------------------------------------------

void ResetGridSearchPosition();
// Looks for the combo box's text (trimmed, any case) column by column from the start cell; a hit
// becomes the current cell and the last hit, nothing found turns the box light red.
bool SearchTextInStringGrid(int lowestRow, int lowestColumn, int startRow, QComboBox* combo, QTableWidget* grid,
                            int& hitColumn, int startColumn);
// The same search with the text upper-cased but not trimmed, leaving the last hit alone.
bool SearchTextInJvStringGrid(int lowestRow, int lowestColumn, int startRow, QComboBox* combo, QTableWidget* grid,
                              int& hitColumn, int startColumn);
// The colours of the search box: its normal colour and "nothing found" (8421631, light red).
inline constexpr int kSearchNotFoundColour = 8421631;

// --- Sort ------------------------------------------------------------------------------------------

// Sorts rows first..last by one column, moving whole rows, as text, number (numeric mode 1, or 2
// when the column looks numeric) or date (the same with the date mode). Order mode 0 descending,
// 1 ascending, 2 numbers and dates descending and texts ascending. Equal cells keep their order.
void SortStringGridByColumn(QTableWidget* grid, int column, int firstRow, int dateMode, int numericMode,
                            int orderMode, int lastRow);
bool IsNumericGridColumn(const QTableWidget* grid, int column, int firstRow);
bool IsDateGridColumn(const QTableWidget* grid, int column, int firstRow);

// In an article-row grid the first column shows the row numbers and the first row the titles: a
// key typed while the cursor stands there (the grid given the focus by a click on a number, or
// before a cell was chosen) goes to the row's code cell, never over its number.
void SendRowNumberKeysToCodeCell(QTableWidget* grid, std::function<int()> codeColumn);

// --- Combo boxes and lists -------------------------------------------------------------------------

void AddComboTextToHistory(QComboBox* combo);
void JoinComboItems(const QComboBox* combo, QString& list);
// At most 100 items.
void SplitTextIntoComboItems(QComboBox* combo, const QString& list);
void FindComboItemContaining(const QComboBox* combo, const QString& text, QString& item);

// What the colour dialog answered.
struct ColourDialogAnswer {
    enum Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Cancelled;
    int colour = 0;  // a Windows colour value
};
// Shows the colour dialog (fully open) on a start colour. Replaceable, so tests answer it.
extern std::function<ColourDialogAnswer(int startColour)> RunColourDialog;
// The chosen colour, or the given one when cancelled; a failure says "Colore selezionato errato".
int PickColorFromDialog(int colour);

}  // namespace zel
