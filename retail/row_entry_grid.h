#pragma once

// The article row grid that the bill-of-materials editor and the production run type into: its
// building, its cell painting, the typed mark of its code and description cells, and the row tools
// of their tool bars (remove a row, clear them all, the calculator on a cell).

#include "core/commit_first_delegate.h"

#include <QString>

#include <functional>

class QTableWidget;
class QWidget;

namespace zel {

class RememberedCell;

// A grid with a title row and a number column, headers hidden, one cell selected at a time.
QTableWidget* MakeRowGrid(QWidget* parent, int rows, int columns);
// The same, typed into: a key or F2 opens the current cell.
QTableWidget* MakeRowEntryGrid(QWidget* parent, int rows, int columns);

// The code and description columns, whose typed text is looked up when the cell is left.
struct RowEntryColumns {
    int code = 1;
    int description = 2;
};

// Whether a change of the cell (row, column) is typing into the remembered code or description cell.
bool IsTypedEntry(const RememberedCell& edited, int row, int column, RowEntryColumns columns);

// The row grid's cells painted by `style`, Enter and Tab of the editor sent to `onKey`; `onEditor`, when
// given, hears of every editor opened before it shows.
class RowEntryCellDelegate : public StyledCellDelegate {
public:
    RowEntryCellDelegate(Style style, std::function<void(int key)> onKey, std::function<void(const QModelIndex&)> onEditor,
                         QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<void(const QModelIndex&)> onEditor_;
};

// Removes the data row `row`: the rows below move up one and the last is left empty. Column 0 is kept.
void RemoveGridRow(QTableWidget* grid, int row, int columnCount);
// Empties every data row and puts the cursor on the first row's code.
void ClearGridRows(QTableWidget* grid, int codeColumn);
// The calculator on the current data cell, started from its text; the result goes to setCell when it
// differs. False when the cursor is not on a data cell or nothing changed.
bool CalculateIntoCurrentCell(QTableWidget* grid, const std::function<void(int row, int column, const QString& text)>& setCell);

}  // namespace zel
