/*
 * Places grid columns in two passes: wishes are granted first, then the columns left over fill the
 * gaps. The order text version only prepares the two input lists for it.
 */
#include "core/column_order.h"

#include "core/shared_names.h"

#include <algorithm>

namespace zel {

std::vector<int> SettleColumnPositions(const std::vector<int>& wanted, const std::vector<int>& defaults, int first,
                                       int last)
{
    const std::size_t count = std::min(wanted.size(), defaults.size());
    std::vector<int> positions(count, 0);
    const int highest = std::max(last, first);
    std::vector<bool> taken(std::size_t(std::max(highest, 0)) + 1, false);
    const auto isFree = [&](int p) { return p >= first && p <= highest && !taken[std::size_t(p)]; };
    // The lower index wins a contested place: wanted {2, 2, 0} with defaults {1, 2, 3} in 1..3
    // gives {2, 1, 3}.
    for (std::size_t k = 0; k < count; ++k) {
        if (isFree(wanted[k])) {
            positions[k] = wanted[k];
            taken[std::size_t(wanted[k])] = true;
        }
    }
    // 0 marks a column still unplaced. This pass must wait until the wishes are settled, or a
    // default could take a place that a later column asked for.
    for (std::size_t k = 0; k < count; ++k) {
        if (positions[k] != 0)
            continue;
        int p = defaults[k];
        if (!isFree(p)) {
            p = first;
            while (p <= highest && !isFree(p))
                ++p;
        }
        // No place left (more columns than places): the default, as before.
        if (p > highest)
            p = defaults[k];
        else
            taken[std::size_t(p)] = true;
        positions[k] = p;
    }
    return positions;
}

std::vector<int> ColumnPositionsFromOrderString(int count, int limit, bool use, const QString& order)
{
    std::vector<int> wanted(std::size_t(std::max(count, 0)), 0);
    std::vector<int> defaults(wanted.size(), 0);
    for (int n = 1; n <= count; ++n) {
        defaults[std::size_t(n - 1)] = n;
        wanted[std::size_t(n - 1)] = use ? ColumnPositionFromOrderString(0, n, limit, true, order) : n;
    }
    // The upper bound is at least count, so a free place is found for each column and the fallback
    // to a shared default is not reached from here.
    return SettleColumnPositions(wanted, defaults, 1, std::max(limit, count));
}

}  // namespace zel
