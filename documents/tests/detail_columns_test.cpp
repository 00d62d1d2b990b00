// The grid positions of the lettered detail columns from the column-order texts of the documents,
// the retail counter and goods loading.

#include "core/shared_names.h"
#include "documents/detail_columns.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

class DetailColumnsTest : public test::ProgramFolderTest {};

TEST_F(DetailColumnsTest, DocumentColumnsFollowTheOrderTextWhenSwitchedOn)
{
    struct Case {
        bool on;
        QString order;
        std::vector<std::pair<int, int>> expected;  // letter, position
    };
    const Case cases[] = {
        {false, QStringLiteral("BACDEFGHIJKLMNOPQRST"), {{1, 1}, {2, 2}, {20, 20}}},
        {true, QStringLiteral("BACDEFGHIJKLMNOPQRST"), {{1, 2}, {2, 1}, {3, 3}, {20, 20}}},
        // A missing letter goes after the others: never two columns at one place.
        {true, QStringLiteral("BCDEFGHIJKLMNOPQRST"), {{1, 20}, {2, 1}, {3, 2}, {20, 19}}},
        // Letters beyond T and repeated letters: the first place counts, never a place above 20; the
        // letters placed beyond 20 take the places left free, in order.
        {true, QStringLiteral("XYZBBAVWCDEFGHIJKLMNOPQRST"),
         {{1, 6}, {2, 4}, {3, 9}, {13, 19}, {14, 20}, {15, 1}, {16, 2}, {17, 3}, {18, 5}, {19, 7}, {20, 8}}},
        {true, QString(), {{1, 1}, {14, 14}}},
    };
    for (const Case& c : cases) {
        DetailColumnOrderOn = c.on;
        DetailColumnOrder = c.order;
        ResetDetailColumnOrder();
        EXPECT_EQ(DetailColumnCount, 20);
        for (auto [letter, position] : c.expected)
            EXPECT_EQ(DetailColumnPosition(letter), position) << c.order.toStdString() << " letter " << letter;
        std::vector<bool> used(21, false);
        for (int p : DetailColumnPositions) {
            ASSERT_GE(p, 1);
            ASSERT_LE(p, 20);
            EXPECT_FALSE(used[std::size_t(p)]) << c.order.toStdString() << " place " << p;
            used[std::size_t(p)] = true;
        }
    }
}

TEST_F(DetailColumnsTest, CounterAndGoodsLoadingGridsReadTheCounterOrder)
{
    CurrentCounterParameters.CustomColumnOrder = true;
    CurrentCounterParameters.ColumnOrder = QStringLiteral("ABCNDE");
    std::array<int, kRetailColumnCount> retail{};
    AssignRetailColumns(retail, 13);
    EXPECT_EQ(CounterGridColumnCount, 13);
    EXPECT_EQ(retail[3], 5);   // D after the N
    EXPECT_EQ(retail[13 - 1], 13);

    // Goods loading has no column N: the order reads as ABCDE.
    std::array<int, kGoodsLoadColumnCount> loading{};
    AssignGoodsLoadColumns(loading, 12);
    EXPECT_EQ(CounterGridColumnCount, 12);
    EXPECT_EQ(loading[3], 4);
    EXPECT_EQ(loading[4], 5);
    EXPECT_EQ(loading[11], 12);

    // Beyond the highest allowed position a letter keeps its number.
    AssignGoodsLoadColumns(loading, 3);
    EXPECT_EQ(loading[3], 4);
    EXPECT_EQ(loading[2], 3);

    CurrentCounterParameters.CustomColumnOrder = false;
    CurrentCounterParameters.ColumnOrder = QStringLiteral("BA");
    AssignRetailColumns(retail, 13);
    EXPECT_EQ(retail[0], 1);
    EXPECT_EQ(retail[1], 2);
}

}  // namespace
}  // namespace zel
