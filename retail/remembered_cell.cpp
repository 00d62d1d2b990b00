/*
 * Detects typing in a grid by comparing a cell's text now with the text taken when the cursor
 * entered it. Remember has to run on entry and CommitIfChanged on leaving; a cell never remembered
 * has nothing to commit.
 */
#include "retail/remembered_cell.h"

#include "core/grid_helpers.h"
#include "core/text_utils.h"

#include <QTableWidget>

namespace zel {

QString LeftCellText(const QTableWidget* grid, int row, int column, PlusCopy plus)
{
    const QString text = GridCellText(grid, row, column);
    const bool isPlus = plus == PlusCopy::Trimmed ? text.trimmed() == QLatin1String("+") : text == QLatin1String("+");
    // Row 1 is left out because the row above it is the title row.
    if (row >= 2 && isPlus)
        return GridCellText(grid, row - 1, column);
    return RemoveControlCharsTrim(text);
}

QString RememberedCell::Text() const
{
    return GridCellText(grid_, row_, column_);
}

void RememberedCell::Remember()
{
    row_ = grid_->currentRow();
    column_ = grid_->currentColumn();
    text_ = Text();
}

void RememberedCell::RetakeText(int row)
{
    if (row == row_)
        text_ = Text();
}

bool RememberedCell::Changed() const
{
    // The -1 defaults fail here first, before the grid is read.
    return row_ >= 1 && column_ >= 1 && row_ < grid_->rowCount() && Text() != text_;
}

void RememberedCell::CommitIfChanged(const std::function<void(int row, int column)>& commit)
{
    if (!Changed())
        return;
    // Copied because commit may end up calling Remember, which overwrites row_ and column_.
    const int row = row_;
    const int column = column_;
    text_ = Text();
    commit(row, column);
    if (Is(row, column))
        text_ = Text();
}

}  // namespace zel
