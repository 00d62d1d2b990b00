#pragma once

// The retail grids' column widths as shares of the grid's visible width.

#include <span>

class QTableWidget;

namespace zel {

// Every column but the fill column takes its share of the width (at least columnMinimum); the fill
// column takes what the shares leave, less 4 for the grid lines, and at least fillMinimum. Shares
// that add up beyond the width make the grid scroll.
void SetGridColumnShares(QTableWidget* grid, std::span<const double> shares, int fillColumn, int fillMinimum,
                         int columnMinimum = 0);

}  // namespace zel
