/*
 * Keeps one shared table of grid positions for the lettered detail columns and turns the user's
 * order texts into such tables. ResetDetailColumnOrder refills the shared table, while the counter
 * and goods-loading functions fill arrays that belong to their callers and leave only a column
 * count in the shared state. Lookups by letter go through DetailColumnPosition, so a new order
 * reaches them at the next call.
 */
#include "documents/detail_columns.h"

#include "core/global_state.h"
#include "core/column_order.h"
#include "core/shared_names.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"

#include <QString>

namespace zel {

namespace {

struct DetailColumnState {
    // Until an order text is read, each letter stands at its own number: A at 1, T at 20.
    std::array<int, kDetailColumnCount> positions = [] {
        std::array<int, kDetailColumnCount> p{};
        for (int n = 0; n < kDetailColumnCount; ++n)
            p[n] = n + 1;
        return p;
    }();
    int count = kDetailColumnCount;
    int counterCount = 0;
};

DetailColumnState columnState;

StateResetRegistration resetColumns([] { columnState = DetailColumnState(); });

}  // namespace

// These references are bound to members of columnState. The reset assigns a fresh value into that
// same object, so they stay valid afterwards.
std::array<int, kDetailColumnCount>& DetailColumnPositions = columnState.positions;
int& DetailColumnCount = columnState.count;
int& CounterGridColumnCount = columnState.counterCount;

int DetailColumnPosition(int letter)
{
    // A number outside 1..20 comes back unchanged (0 gives 0, 21 gives 21) instead of indexing
    // past the array.
    if (letter < 1 || letter > kDetailColumnCount)
        return letter;
    return DetailColumnPositions[letter - 1];
}

// A column the order text leaves out goes after the others, never onto the place of another.
void ResetDetailColumnOrder()
{
    const std::vector<int> settled =
        ColumnPositionsFromOrderString(kDetailColumnCount, kDetailColumnCount, DetailColumnOrderOn, DetailColumnOrder);
    for (int n = 1; n <= kDetailColumnCount; ++n)
        DetailColumnPositions[n - 1] = settled[std::size_t(n - 1)];
    DetailColumnCount = kDetailColumnCount;
}

void AssignRetailColumns(std::array<int, kRetailColumnCount>& positions, int highest)
{
    const std::vector<int> settled = ColumnPositionsFromOrderString(
        kRetailColumnCount, highest, CurrentCounterParameters.CustomColumnOrder, CurrentCounterParameters.ColumnOrder);
    for (int n = 1; n <= kRetailColumnCount; ++n)
        positions[n - 1] = settled[std::size_t(n - 1)];
    CounterGridColumnCount = kRetailColumnCount;
}

void AssignGoodsLoadColumns(std::array<int, kGoodsLoadColumnCount>& positions, int highest)
{
    QString order = CurrentCounterParameters.ColumnOrder;
    // order is a copy, so the stored setting keeps its "N" letters.
    order.remove(QLatin1Char('N'));
    const std::vector<int> settled = ColumnPositionsFromOrderString(kGoodsLoadColumnCount, highest,
                                                                    CurrentCounterParameters.CustomColumnOrder, order);
    for (int n = 1; n <= kGoodsLoadColumnCount; ++n)
        positions[n - 1] = settled[std::size_t(n - 1)];
    CounterGridColumnCount = kGoodsLoadColumnCount;
}

}  // namespace zel
