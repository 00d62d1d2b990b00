/*
 * Builds the buttons and grids of the editors and does the row work of those grids: sorting
 * requests, moving rows, stepping the cursor, searching and numbering. Row 0 is the fixed heading,
 * so data rows start at 1 in all of it. Nothing is remembered here between calls: the found cell
 * and the restored flag live with the caller and are passed by reference.
 */
#include "accounting/editor_parts.h"

#include "accounting/remembered_grid_cell.h"

#include "archive/masterdata_hooks.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/text_input_form.h"
#include "core/window_positions.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace zel {

QPushButton* FormButton(const QString& text, QWidget* parent, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    // Qt makes buttons in a dialog auto-default, so Enter pressed elsewhere could click one.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QTableWidget* MakeEditorGrid(QWidget* parent, int rows, int columns)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(grid, 1, 0);
    ApplyGridStyle(grid);
    return grid;
}

GridSortRequest EditorSortRequest(const QWidget* form, const QTableWidget* grid, int lastRow)
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + form->windowTitle();
    request.FirstRow = 1;
    request.LastRow = lastRow;
    // A grid without a current cell reports column -1, which becomes column 0.
    request.PreselectedColumn = std::max(0, grid->currentColumn());
    return request;
}

int MoveRowBlock(QTableWidget* grid, int current, int count, bool down)
{
    const int first = std::max(1, current - count + 1);
    const int lastGridRow = grid->rowCount() - 1;
    if (down) {
        // The swaps start at the bottom so the block keeps its order: with current 5 and count 3,
        // rows 5, 4 and 3 swap downwards in turn and old row 6 ends at row 3. Starting at the top
        // would carry row 3 alone to the bottom.
        for (int r = current; r >= first; --r)
            if (r + 1 <= lastGridRow)
                SwapGridRows(grid, r, r + 1);
    } else {
        for (int r = first; r <= current; ++r)
            if (r - 1 >= 1)
                SwapGridRows(grid, r, r - 1);
    }
    return down ? std::min(current + 1, lastGridRow) : std::max(1, current - 1);
}

bool StepAfterEnter(QTableWidget* grid, int key, const std::function<bool(int column)>& endsRow, int firstColumn)
{
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1 || column < 0)
        return false;
    // Tab never ends a row; on the last grid row Enter leaves the cursor in place but still gives
    // true.
    if (key != Qt::Key_Tab && endsRow(column)) {
        if (row + 1 < grid->rowCount())
            grid->setCurrentCell(row + 1, firstColumn);
        return true;
    }
    if (column + 1 < grid->columnCount())
        grid->setCurrentCell(row, column + 1);
    return false;
}

bool FindPhraseMarkingHit(bool ask, QTableWidget* grid, int lastRow, int& hitRow, int& hitColumn)
{
    const bool found = FindPhraseInJvGrid(ask, grid, 1, std::max(1, lastRow));
    // A failed search leaves the previous hit as it was.
    if (found) {
        hitRow = grid->currentRow();
        hitColumn = grid->currentColumn();
    }
    return found;
}

void NumberGridRows(RememberedGridCell& cell, int column, int lastRow, bool clearBelow)
{
    for (int r = 1; r <= lastRow; ++r)
        cell.SetText(r, column, QString::number(r));
    if (clearBelow)
        for (int r = lastRow + 1; r < cell.grid()->rowCount(); ++r)
            cell.SetText(r, column, QString());
}

bool PassSaveQuestion(bool ask, const std::function<bool()>& save)
{
    if (!ask)
        return true;
    switch (AskSaveChanges()) {
    case kAnswerYes: return save();
    case kAnswerNo: return true;
    default: return false;
    }
}

bool RestorePlacementOnFirstShow(QWidget* form, bool& restored, KeptWindowPlacement& placement)
{
    if (restored)
        return false;
    // Set before restoring, so that a show event raised meanwhile does not restore again.
    restored = true;
    placement.Restore(form);
    return true;
}

}  // namespace zel
