/*
 * Turns shares of the viewport width into pixel widths and sums them as it goes, so that one
 * chosen column can absorb what they leave.
 */
#include "retail/grid_column_shares.h"

#include <QTableWidget>

#include <algorithm>

namespace zel {

void SetGridColumnShares(QTableWidget* grid, std::span<const double> shares, int fillColumn, int fillMinimum,
                         int columnMinimum)
{
    const int width = grid->viewport()->width();
    double used = 0;
    for (int column = 0; column < int(shares.size()); ++column) {
        // Its own share is never read, nor counted in `used`.
        if (column == fillColumn)
            continue;
        used += shares[std::size_t(column)];
        grid->setColumnWidth(column, std::max(columnMinimum, int(width * shares[std::size_t(column)])));
    }
    grid->setColumnWidth(fillColumn, std::max(fillMinimum, int(width * (1 - used)) - 4));
}

}  // namespace zel
