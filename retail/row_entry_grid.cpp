/*
 * Builds the article row grid and supplies its editing tools. Row 0 and column 0 are the fixed
 * title and number cells, so data starts at (1, 1) and the tools leave column 0 alone. Rows are
 * removed by moving texts, which keeps the row count constant.
 */
#include "retail/row_entry_grid.h"

#include "core/calculator.h"
#include "core/grid_helpers.h"
#include "retail/remembered_cell.h"

#include <QHeaderView>
#include <QTableWidget>

#include <utility>

namespace zel {

QTableWidget* MakeRowGrid(QWidget* parent, int rows, int columns)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(grid, 1, 1);
    return grid;
}

QTableWidget* MakeRowEntryGrid(QWidget* parent, int rows, int columns)
{
    QTableWidget* grid = MakeRowGrid(parent, rows, columns);
    // Double click is not among the triggers, so it does not open an editor.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    return grid;
}

bool IsTypedEntry(const RememberedCell& edited, int row, int column, RowEntryColumns columns)
{
    return edited.Is(row, column) && (column == columns.code || column == columns.description);
}

RowEntryCellDelegate::RowEntryCellDelegate(Style style, std::function<void(int key)> onKey,
                                           std::function<void(const QModelIndex&)> onEditor, QObject* parent)
    : StyledCellDelegate(std::move(style), std::move(onKey), parent), onEditor_(std::move(onEditor))
{
}

QWidget* RowEntryCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    // The callback is optional, and it runs before the editor exists, so it still sees the cell as
    // it was before typing.
    if (onEditor_)
        onEditor_(index);
    return StyledCellDelegate::createEditor(parent, option, index);
}

void RemoveGridRow(QTableWidget* grid, int row, int columnCount)
{
    const int last = grid->rowCount() - 1;
    // Goes from the top down so that a row is copied before it is overwritten. With 5 grid rows,
    // removing row 2 copies 3 to 2 and 4 to 3, then empties row 4. Removing the last row skips
    // this loop and only empties it.
    for (int r = row; r < last; ++r)
        for (int c = 1; c < columnCount; ++c)
            SetGridCellText(grid, r, c, GridCellText(grid, r + 1, c));
    for (int c = 1; c < columnCount; ++c)
        SetGridCellText(grid, last, c, QString());
}

void ClearGridRows(QTableWidget* grid, int codeColumn)
{
    ClearStringGridFrom(grid, 1, codeColumn);
    grid->setCurrentCell(1, codeColumn);
}

bool CalculateIntoCurrentCell(QTableWidget* grid, const std::function<void(int row, int column, const QString& text)>& setCell)
{
    // Taken before the calculator opens, so the result goes to the cell it was started from.
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1 || column < 1)
        return false;
    const QString before = GridCellText(grid, row, column);
    const QString result = ShowCalculator(before, true);
    if (result == before)
        return false;
    // Written through the caller's function rather than into the grid, so the form can apply its
    // own handling of a changed cell.
    setCell(row, column, result);
    return true;
}

}  // namespace zel
