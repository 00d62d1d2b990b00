/*
 * Exercises the sorting of grid rows at two levels: SortGridRows on plain cell tables, then the
 * TFormTabOrd dialog and its silent variant on a real QTableWidget. Tables from KeyedCells carry
 * each row's starting position in column 0, so after a sort that column shows how equal keys moved
 * while column 1 shows the key order. A bubble sort written out here is the yardstick for keys
 * whose comparisons contradict each other. Questions to the user get their answers from a queue
 * that must be filled before the sort runs, and the dialog is driven by a script given to
 * ScriptModalForm before the call that opens it.
 */
#include "masterdata/grid_sort_dialog.h"

#include "archive/masterdata_hooks.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "masterdata/masterdata_services.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

// A title row and one data row per key: column 0 the row's original position, column 1 the key.
GridCells KeyedCells(const QStringList& keys)
{
    // The title takes row 0, so key i lands in row i + 1 and the data rows run from 1 to
    // keys.size(). The calls below pass these bounds as first and last row.
    GridCells cells{{QStringLiteral("N."), QStringLiteral("Valore")}};
    for (int i = 0; i < keys.size(); ++i)
        cells.push_back({QString::number(i + 1), keys[i]});
    return cells;
}

// Reads one column from row 1 down. Leaving out the title makes the result line up with the key
// list given to KeyedCells.
QStringList Column(const GridCells& cells, int column)
{
    QStringList out;
    for (std::size_t r = 1; r < cells.size(); ++r)
        out << cells[r][column];
    return out;
}

// The exchange sort as the dialog describes it, moving the cells themselves: the reference the
// sort must agree with.
void ReferenceExchangeSort(GridCells& cells, int column, bool numeric, bool ascending, int first, int last)
{
    // Rows above top are settled. Each pass walks upwards from the last row, so the value that
    // belongs first rises to top.
    int top = first;
    while (top < last) {
        // Starting at last makes a pass without swaps set top to last, which ends the loop.
        int lastSwap = last;
        for (int r = last; r > top; --r)
            if (CompareCellValues(numeric, ascending, cells[std::size_t(r)][column], cells[std::size_t(r - 1)][column])) {
                // The swap happens when the lower row must come before the one above it. Whole
                // rows move, so the position in column 0 travels with its key.
                std::swap(cells[std::size_t(r)], cells[std::size_t(r - 1)]);
                lastSwap = r;
            }
        // The next pass stops at the last swap instead of one row further down. With keys 2, 1, 3
        // ascending, the first pass swaps at row 2, so top becomes 2; the second pass swaps
        // nothing, top becomes 3 and the sort ends. When comparisons run in a circle this shortcut
        // can shape the result, so it belongs to the reference.
        top = lastSwap;
    }
}

class GridSortTest : public ProgramFolderTest {};

TEST_F(GridSortTest, SortsByKindAndOrder)
{
    struct Case {
        const char* what;
        QStringList keys;
        int typeChoice;
        int order;
        QStringList sortedKeys;
        QStringList originalRows;  // column 0 after the sort; empty to skip
    };
    // In the first case the A keys sit in rows 2 and 4 and the B keys in rows 1 and 3, so a stable
    // sort gives 2, 4, 1, 3. Descending gives 1, 3, 2, 4, which is not the ascending result
    // reversed. The 12A case tells text from numbers: as text 100 comes before 12A and 9, while by
    // value 9 would precede 100.
    const Case cases[] = {
        {"equal keys keep their order", {"B", "A", "B", "A"}, kColumnText, kSortAscending, {"A", "A", "B", "B"},
         {"2", "4", "1", "3"}},
        {"descending keeps equal keys in order too", {"B", "A", "B", "A"}, kColumnText, kSortDescending,
         {"B", "B", "A", "A"}, {"1", "3", "2", "4"}},
        {"amounts are detected as numbers", {"1.234,50", "99,00"}, kColumnAuto, kSortAscending,
         {"99,00", "1.234,50"}, {}},
        {"a column with 12A sorts as text", {"9", "12A", "100"}, kColumnAuto, kSortAscending, {"100", "12A", "9"}, {}},
        {"Auto order puts the newest date first", {"01/02/2023", "15/12/2024", "03/06/2024"}, kColumnAuto, kSortAuto,
         {"15/12/2024", "03/06/2024", "01/02/2023"}, {}},
        {"Auto order puts names A to Z", {"verdi", "Bianchi", "rossi"}, kColumnAuto, kSortAuto,
         {"Bianchi", "rossi", "verdi"}, {}},
        {"Auto order puts the largest number first", {"5", "40", "-3"}, kColumnAuto, kSortAuto, {"40", "5", "-3"}, {}},
        {"blank cells do not stop the detection", {"10", "", "2"}, kColumnAuto, kSortAscending, {"", "2", "10"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridCells cells = KeyedCells(c.keys);
        int numberMode = 0;
        int dateMode = 0;
        // One type choice becomes the pair of modes that SortGridRows takes.
        ColumnTypeToModes(c.typeChoice, numberMode, dateMode);
        // The arguments are the sort column, the first column that moves, date mode, number mode,
        // order, last row and first row. Date comes before number here, the reverse of
        // ColumnTypeToModes, and the last row comes before the first; all are ints, so a mix-up
        // would still compile.
        EXPECT_TRUE(SortGridRows(cells, 1, 0, dateMode, numberMode, c.order, int(cells.size()) - 1, 1));
        EXPECT_EQ(Column(cells, 1), c.sortedKeys);
        if (!c.originalRows.isEmpty()) {
            EXPECT_EQ(Column(cells, 0), c.originalRows);
        }
    }
}

TEST_F(GridSortTest, ForcedDateSortKeepsTextsThatAreNotDates)
{
    GridCells cells = KeyedCells({"01/02/2024", "n.d.", "15/03/2023", "", "da definire"});
    // Date mode 1 with number mode 0 forces dates, so the three texts in the column do not turn it
    // into a text sort.
    ASSERT_TRUE(SortGridRows(cells, 1, 0, 1, 0, kSortAscending, 5, 1));
    // Not dates sort as key 0, in their order, and keep their text.
    EXPECT_EQ(Column(cells, 1), (QStringList{"n.d.", "", "da definire", "15/03/2023", "01/02/2024"}));
    // Rows 2, 4 and 5 share key 0 and stay in that order; then row 3 with its 2023 date comes
    // before row 1 with 2024.
    EXPECT_EQ(Column(cells, 0), (QStringList{"2", "4", "5", "3", "1"}));
}

TEST_F(GridSortTest, RangeColumnsAndRefusals)
{
    GridCells cells{{"N.", "Nome", "Città"}, {"1", "Rossi", "Milano"}, {"2", "Bianchi", "Roma"},
                    {"3", "Verdi", "Bari"},  {"4", "Neri", "Asti"}};
    // The copy lets one comparison after the three refusals prove that none of them moved a cell.
    const GridCells original = cells;

    // A sort column left of the first moved column, or a single row, leaves everything.
    EXPECT_FALSE(SortGridRows(cells, 0, 1, 0, 0, kSortAscending, 4, 1));
    EXPECT_FALSE(SortGridRows(cells, 1, 0, 0, 0, kSortAscending, 2, 2));
    // The columns are 0 to 2, so sort column 3 is just past the end and is refused as well.
    EXPECT_FALSE(SortGridRows(cells, 3, 0, 0, 0, kSortAscending, 4, 1));
    EXPECT_EQ(cells, original);

    // Rows 1-3 only, column 0 stays where it is.
    ASSERT_TRUE(SortGridRows(cells, 1, 1, 0, 0, kSortAscending, 3, 1));
    EXPECT_EQ(Column(cells, 0), (QStringList{"1", "2", "3", "4"}));
    // Neri would sort before Rossi, but row 4 lies below the range and keeps its place.
    EXPECT_EQ(Column(cells, 1), (QStringList{"Bianchi", "Rossi", "Verdi", "Neri"}));
    EXPECT_EQ(Column(cells, 2), (QStringList{"Roma", "Milano", "Bari", "Asti"}));
    // The refusals are reported through the return value alone, without a message.
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(GridSortTest, NumbersMixedWithTextsFollowTheExchangeSort)
{
    // Numbers compare by value and texts by key, so three cells can compare in a circle: the
    // result must be exactly the exchange sort's.
    QRandomGenerator random(17);
    // A circle arises when values and texts disagree: 9 comes before 10 by value, yet compared as
    // texts 10 comes before 12A and 12A before 9. No order satisfies all three, so the outcome
    // depends on which pairs are compared and when.
    const QStringList pool{"10", "9", "100", "abc", "1,5", "x", "-", "20", "2", "", "9a", "1.000"};
    for (int round = 0; round < 200; ++round) {
        QStringList keys;
        // bounded(12) yields 0 to 11, so n runs from 2 to 13. A single row would be refused and
        // fail the assertion below.
        const int n = 2 + int(random.bounded(12));
        for (int i = 0; i < n; ++i)
            keys << pool[int(random.bounded(pool.size()))];
        for (const bool ascending : {true, false}) {
            GridCells expected = KeyedCells(keys);
            ReferenceExchangeSort(expected, 1, true, ascending, 1, n);
            GridCells cells = KeyedCells(keys);
            ASSERT_TRUE(SortGridRows(cells, 1, 0, 0, 1, ascending ? kSortAscending : kSortDescending, n, 1));
            // Comparing whole tables covers column 0 too, so equal keys must also end in the same
            // order as in the reference. The key list is printed because the round alone would not
            // tell which input failed.
            ASSERT_EQ(cells, expected) << keys.join(u'|').toStdString() << (ascending ? " ascending" : " descending");
        }
    }
}

TEST_F(GridSortTest, LongSortsAskFirst)
{
    QStringList keys;
    for (int i = 0; i < 1500; ++i)
        keys << QString::number(1500 - i);
    GridCells cells = KeyedCells(keys);
    // The answer is queued first because the question is asked and answered inside SortGridRows.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SortGridRows(cells, 1, 0, 0, 1, kSortAscending, 1500, 1));
    // The keys start as 1500 down to 1, so 1500 still on top means that the refused sort moved
    // nothing.
    EXPECT_EQ(cells[1][1], QStringLiteral("1500"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("L'ordinamento può richiedere alcuni minuti. Continuo ?"));

    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(SortGridRows(cells, 1, 0, 0, 1, kSortAscending, 1500, 1));
    EXPECT_EQ(cells[1][1], QStringLiteral("1"));
    EXPECT_EQ(cells[1500][1], QStringLiteral("1500"));
}

// --- The dialog over a caller's grid ---------------------------------------------------------------

class SortDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        grid.setRowCount(5);
        grid.setColumnCount(3);
        const QStringList rows[] = {{"N.", "Cliente", "Totale"},
                                    {"1", "Rossi", "1.234,50"},
                                    {"2", "Bianchi", "99,00"},
                                    {"3", "Verdi", "500,00"},
                                    {"", "", ""}};
        // Blank texts get no item at all, so row 4 has null items, which the dialog and column()
        // both have to cope with.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (!rows[r][c].isEmpty())
                    grid.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }

    // Reads a grid column below the title, giving an empty text where the grid has no item.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 1; r < grid.rowCount(); ++r)
            out << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
        return out;
    }

    QTableWidget grid;
};

TEST_F(SortDialogTest, PreparingPresetsTheChoices)
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina Vendite");
    request.LabelText = QString(70, u'x');
    request.FirstRow = 0;  // the row above the first is the title
    request.LastRow = 2;
    request.FurtherColumn = 9;
    request.PreselectedColumn = 2;
    request.NumericMode = 1;
    request.OrderIndex = kSortAuto;
    TFormTabOrd form;
    form.PrepareSortDialog(&grid, request);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ordina Vendite"));
    EXPECT_EQ(form.LabelNota->text(), ShortenWithEllipsis(QString(70, u'x'), 60));
    EXPECT_EQ(form.FirstRow, 1);
    EXPECT_EQ(form.LastRow, 2);
    // The further column, 9, lies outside the three columns of the grid, and the first moved
    // column comes out as 2.
    EXPECT_EQ(form.FirstMovedColumn, 2);
    EXPECT_EQ(form.ComboColonna->count(), 3);
    EXPECT_EQ(form.ComboColonna->itemText(1), QStringLiteral("Cliente"));
    EXPECT_EQ(form.ComboColonna->currentIndex(), 2);
    EXPECT_EQ(form.RadioGroupOrdine->itemIndex(), kSortAuto);
    EXPECT_EQ(form.RadioGroupTipo->itemIndex(), kColumnNumber);
    EXPECT_EQ(form.LabelElementi->text(), QStringLiteral("2 elementi da ordinare"));
    EXPECT_FALSE(form.ProgressBar1->isVisibleTo(&form));

    // A last row below the first means the grid's last row; the type follows the modes.
    const std::tuple<int, int, int> types[] = {{0, 0, kColumnText}, {1, 1, kColumnDate}, {0, 2, kColumnAuto},
                                               {2, 0, kColumnAuto}};
    // A mode of 2 on either side selects automatic detection, 1 on the date side selects dates,
    // and two zeros select text.
    for (const auto& [numberMode, dateMode, type] : types) {
        // A last row of 0 is below the first row 2, so the range becomes rows 2 to 4, three
        // elements with the blank row counted. The column names then come from row 1, hence Rossi.
        request.LastRow = 0;
        request.FirstRow = 2;
        request.NumericMode = numberMode;
        request.DateMode = dateMode;
        form.PrepareSortDialog(&grid, request);
        EXPECT_EQ(form.LastRow, 4);
        EXPECT_EQ(form.LabelElementi->text(), QStringLiteral("3 elementi da ordinare"));
        EXPECT_EQ(form.ComboColonna->itemText(1), QStringLiteral("Rossi"));
        EXPECT_EQ(form.RadioGroupTipo->itemIndex(), type);
    }
}

TEST_F(SortDialogTest, OrdinaSortsAndCopiesBackChiudiLeavesTheGrid)
{
    InstallMasterDataServices();
    GridSortRequest request;
    // Ending at row 3 keeps the blank row 4 out of the sort, so it stays at the bottom.
    request.LastRow = 3;
    request.PreselectedColumn = 1;
    request.OrderIndex = kSortAscending;

    QString caption;
    test::ScriptModalForm<TFormTabOrd>([&caption](TFormTabOrd& form) {
        caption = form.windowTitle();
        form.show();
        QTest::mouseClick(form.ButtonChiudi, Qt::LeftButton);
        return form.result();
    });
    MasterDataServices().SortStringGridDialog(&grid, request);
    // The request has no caption, so the dialog shows its own title.
    EXPECT_EQ(caption, QStringLiteral("Ordinamento Dati"));
    EXPECT_EQ(column(1), (QStringList{"Rossi", "Bianchi", "Verdi", ""}));

    // The user picks the amount column as numbers, then Ordina.
    test::ScriptModalForm<TFormTabOrd>([](TFormTabOrd& form) {
        form.show();
        form.ComboColonna->setCurrentIndex(2);
        form.RadioGroupTipo->setItemIndex(kColumnNumber);
        QTest::mouseClick(form.ButtonOrdina, Qt::LeftButton);
        // Preparing the dialog hides the progress bar; after a sort it is visible and full.
        EXPECT_TRUE(form.ProgressBar1->isVisibleTo(&form));
        EXPECT_EQ(form.ProgressBar1->value(), form.ProgressBar1->maximum());
        return form.result();
    });
    MasterDataServices().SortStringGridDialog(&grid, request);
    // By value 99 comes before 500 and 1234.5. As text the amount starting with 1 would come
    // first, so this order proves that the number choice was used.
    EXPECT_EQ(column(2), (QStringList{"99,00", "500,00", "1.234,50", ""}));
    EXPECT_EQ(column(1), (QStringList{"Bianchi", "Verdi", "Rossi", ""}));
    // The title row stays.
    EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral("Totale"));
}

TEST_F(SortDialogTest, SilentSortShowsNoWindow)
{
    test::ExpectNoModalForm();  // a silent sort shows no dialog
    GridSortRequest request;
    request.Silent = true;
    request.PreselectedColumn = 2;
    // Number mode 2 leaves the type to detection. The amounts are recognised as numbers, and Auto
    // order then puts the largest first.
    request.NumericMode = 2;
    request.OrderIndex = kSortAuto;
    request.LastRow = 3;
    SortJvStringGridDialog(&grid, request);
    EXPECT_EQ(column(2), (QStringList{"1.234,50", "500,00", "99,00", ""}));
    EXPECT_EQ(column(0), (QStringList{"1", "3", "2", ""}));
}

}  // namespace
}  // namespace zel
