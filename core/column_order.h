#pragma once

// The places of a grid's columns from an order text ("BACD...": column B first, then A, ...), so
// that no two columns ever share a place.

#include <QString>

#include <vector>

namespace zel {

// The places of a set of columns, never two at one place: each column takes its wanted place (0 for
// none) when it lies in first..last and is still free; the others their default place when free,
// else the first free place, so a column an order text leaves out goes after the others.
std::vector<int> SettleColumnPositions(const std::vector<int>& wanted, const std::vector<int>& defaults, int first,
                                       int last);
// Columns 1..count (index n - 1) by the order text (letter "A" for column 1), each by default at its
// own number: ColumnPositionFromOrderString (core/shared_names.h) for each, settled so that no two
// share a place.
std::vector<int> ColumnPositionsFromOrderString(int count, int limit, bool use, const QString& order);

}  // namespace zel
