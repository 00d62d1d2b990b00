/*
 * Exercises helpers that treat a QTableWidget as a grid whose row 0 holds the titles: style, empty
 * rows, moving, pasting, searching, sorting and cell colours, along with combo lists and the
 * colour dialog. Tests build small grids from string lists, run helpers one after another and read
 * back whole rows or columns, so a later check often depends on the state the earlier call left.
 * Settings, the last search hit and the dialog hook are globals. Questions and messages go to a
 * recording object that can be given its answers beforehand.
 */
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/shared_names.h"
#include "core/wait_window.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>

#include <memory>

namespace zel {
namespace {

class GridHelpersTest : public test::ProgramFolderTest {
protected:
    // A grid of the given rows (row 0 the titles); missing cells stay without an item.
    std::unique_ptr<QTableWidget> makeGrid(const std::vector<QStringList>& rows, int columns, int rowCount = -1)
    {
        // A negative rowCount means as many rows as there are texts; a larger one leaves unused
        // rows at the end, which the tests of the last used row need.
        auto grid = std::make_unique<QTableWidget>(rowCount < 0 ? static_cast<int>(rows.size()) : rowCount, columns);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                SetGridCellText(grid.get(), r, c, rows[r][c]);
        return grid;
    }

    // Starts at row 1, so the result lists the data rows without the title.
    static QStringList column(const QTableWidget* grid, int c)
    {
        QStringList texts;
        for (int r = 1; r < grid->rowCount(); ++r)
            texts << GridCellText(grid, r, c);
        return texts;
    }

    static QStringList row(const QTableWidget* grid, int r)
    {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << GridCellText(grid, r, c);
        return texts;
    }

    static QColor baseColour(const QComboBox& combo) { return combo.palette().color(QPalette::Base); }
};

// --- Grid style ------------------------------------------------------------------------------------

TEST_F(GridHelpersTest, GridStyleUsesOnlyUsableSettings)
{
    struct Case {
        int rowHeight;
        int increase;
        bool customHeight;
        int fontSize;
        const char* fontName;
    };
    // The rows probe the ends of the accepted ranges: heights 15 to 50 and increases 1 to 19 are
    // used, while 14, 51, 20 and -1 leave the grid's own style. The increase is added to the base
    // size: 9 + 19 = 28.
    const Case cases[] = {{0, 0, false, 9, "Tahoma"},  {15, 1, true, 10, "Arial"}, {50, 19, true, 28, "Arial"},
                          {14, 20, false, 9, "Tahoma"}, {51, -1, false, 9, "Tahoma"}};
    BaseGridFontSize = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowHeight);
        TableRowHeight = c.rowHeight;
        TableFontIncrease = c.increase;
        EXPECT_EQ(HasCustomGridRowHeight(), c.customHeight);
        EXPECT_EQ(GetGridFontSize(), c.fontSize);
        EXPECT_EQ(GetGridFontName("Tahoma"), c.fontName);

        auto grid = makeGrid({}, 2, 3);
        // Taken before ApplyGridStyle, since this is what an ignored setting must leave in place.
        const int designHeight = grid->verticalHeader()->defaultSectionSize();
        const QFont designFont = grid->font();
        ApplyGridStyle(grid.get());
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), c.customHeight ? c.rowHeight : designHeight);
        if (c.increase >= 1 && c.increase <= 19) {
            EXPECT_EQ(grid->font().pointSize(), c.fontSize);
            EXPECT_EQ(grid->font().family(), "Arial");
        } else {
            EXPECT_EQ(grid->font(), designFont);
        }
    }
}

TEST_F(GridHelpersTest, FixedCellsTakeTheFixedColour)
{
    auto grid = makeGrid({{"Codice", "Nome"}, {"1", "Uno"}}, 2);
    SetGridFixedCells(grid.get(), 1, 1);
    // Colour numbers hold red in the lowest byte, so this value is not the blue it would be as a
    // Qt RGB number.
    GridFixedColour = 0x0000FF;  // red
    ApplyGridStyle(grid.get());
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(255, 0, 0));
    // Cell (1, 1) lies past the one fixed row and the one fixed column, so it gets no brush.
    EXPECT_EQ(grid->item(1, 1)->background().style(), Qt::NoBrush);
}

// --- Rows ------------------------------------------------------------------------------------------

TEST_F(GridHelpersTest, EmptyAndLastUsedRows)
{
    auto blank = makeGrid({{"A", "B", "C"}, {" ", "", "\t"}}, 3, 5);
    // Blanks and tabs count as empty, so no data row is in use and the answer is 0; the Min1
    // variant gives 1 instead.
    EXPECT_EQ(LastUsedStringGridRow(blank.get(), 0, -1), 0);
    EXPECT_EQ(LastUsedStringGridRowMin1(blank.get(), 0, -1), 1);

    auto grid = makeGrid({{"A", "B", "C", "D"}, {"", "x", "", ""}, {"", "", "y", ""}, {"z", "", "", ""}}, 4, 6);
    // The last two arguments bound the columns tested, with -1 for no upper bound. From column 0
    // the z in row 3 counts, from column 1 the last text is the y in row 2, and column 3 alone is
    // blank throughout.
    EXPECT_EQ(LastUsedStringGridRow(grid.get(), 0, -1), 3);
    EXPECT_EQ(LastUsedStringGridRow(grid.get(), 1, -1), 2);
    EXPECT_EQ(LastUsedStringGridRow(grid.get(), 3, 3), 0);
    // First column 3, last column 1: column 1 alone is tested.
    EXPECT_TRUE(IsStringGridRowEmpty(grid.get(), 2, 3, 1));
    EXPECT_FALSE(IsStringGridRowEmpty(grid.get(), 1, 3, 1));
    EXPECT_FALSE(IsStringGridRowEmpty(grid.get(), 2, 0, -1));
    EXPECT_TRUE(IsStringGridRowEmpty(grid.get(), 2, 0, 1));
}

TEST_F(GridHelpersTest, ClearSwapMoveAndReverse)
{
    auto grid = makeGrid({{"N", "A", "B"}, {"1", "a1", "b1"}, {"2", "a2", "b2"}, {"3", "a3", "b3"}}, 3);
    grid->setCurrentCell(3, 2);
    // Clears from row 2 down and from column 1 to the right, so the numbers in column 0 survive.
    // The current row, 3 before the call, ends up at 1.
    ClearStringGridFrom(grid.get(), 2, 1);
    EXPECT_EQ(row(grid.get(), 1), QStringList({"1", "a1", "b1"}));
    EXPECT_EQ(row(grid.get(), 2), QStringList({"2", "", ""}));
    EXPECT_EQ(row(grid.get(), 3), QStringList({"3", "", ""}));
    EXPECT_EQ(grid->currentRow(), 1);

    grid = makeGrid({{"N", "A"}, {"1", "a"}, {"2", "b"}, {"3", "c"}}, 2);
    grid->setCurrentCell(1, 1);
    MoveGridRowUpDown(grid.get(), false);  // row 1 never moves up
    EXPECT_EQ(column(grid.get(), 1), QStringList({"a", "b", "c"}));
    // The two rows trade all their cells, column 0 included, and the current row follows the moved
    // one, so repeated calls carry the same row along.
    MoveGridRowUpDown(grid.get(), true);
    EXPECT_EQ(column(grid.get(), 1), QStringList({"b", "a", "c"}));
    EXPECT_EQ(column(grid.get(), 0), QStringList({"2", "1", "3"}));
    EXPECT_EQ(grid->currentRow(), 2);
    MoveGridRowUpDown(grid.get(), true);
    MoveGridRowUpDown(grid.get(), true);  // the last row stays
    EXPECT_EQ(column(grid.get(), 1), QStringList({"b", "c", "a"}));
    EXPECT_EQ(grid->currentRow(), 3);
    MoveGridRowUpDown(grid.get(), false);
    EXPECT_EQ(column(grid.get(), 1), QStringList({"b", "a", "c"}));
    EXPECT_EQ(grid->currentRow(), 2);

    grid = makeGrid({{"N", "A", "B"}, {"1", "a", "x"}, {"2", "b", "y"}, {"3", "c", "z"}, {"4", "d", "w"}}, 3);
    // Reverses rows 1 to 3 and leaves row 4 alone. Unlike a move, it keeps the numbers of column 0
    // in place.
    ReverseGridRowOrder(grid.get(), 3);
    EXPECT_EQ(column(grid.get(), 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(grid.get(), 1), QStringList({"c", "b", "a", "d"}));
    EXPECT_EQ(column(grid.get(), 2), QStringList({"z", "y", "x", "w"}));
}

TEST_F(GridHelpersTest, ClickOnATitleCell)
{
    auto grid = makeGrid({{"N", "A", "B"}, {"1", "a", "x"}, {"2", "b", "y"}}, 3);
    SetGridFixedCells(grid.get(), 1, 1);
    grid->setCurrentCell(1, 1);
    // The column comes before the row in this call. Column 0 of row 2 is a fixed cell at the left,
    // so the current row becomes 2 and the column stays 1; the next call, column 2 of row 0,
    // changes the column and keeps the row.
    FocusGridHeaderCell(grid.get(), 0, 2);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1);
    FocusGridHeaderCell(grid.get(), 2, 0);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 2);
    FocusGridHeaderCell(grid.get(), 1, 1);  // a data cell: nothing
    EXPECT_EQ(grid->currentColumn(), 2);
}

// --- Clipboard -------------------------------------------------------------------------------------

TEST_F(GridHelpersTest, PasteTwoLinesOfThreeFields)
{
    auto grid = makeGrid({{"N", "A", "B", "C", "D", "E"}, {"1", "vecchio", "", "", "x", ""}, {"2"}, {"3"}}, 6);
    QApplication::clipboard()->setText("a\tb\tc\r\nd\te \x01\tf\r\n");
    // The old content goes first, which is why the x in column 4 vanishes although the clipboard
    // has just three fields. The blank and the control character after e are dropped as well.
    PasteClipboardIntoStringGrid(grid.get(), false, 1, 5);
    EXPECT_EQ(row(grid.get(), 1), QStringList({"1", "a", "b", "c", "", ""}));
    EXPECT_EQ(row(grid.get(), 2), QStringList({"2", "d", "e", "f", "", ""}));
    EXPECT_EQ(row(grid.get(), 3), QStringList({"3", "", "", "", "", ""}));
    // Two pasted lines, one title row and 100 spare rows.
    EXPECT_EQ(grid->rowCount(), 2 + 1 + 100);

    // Kept: the lines go after the last used row; a short line gives empty cells.
    QApplication::clipboard()->setText("g\r\nh\ti\tj\tk");
    // A number in column 0 does not make a row used: row 3 already holds its 3 and still takes the
    // first line. The field count of the first line applies to the second as well, so j and k are
    // lost.
    PasteClipboardIntoStringGrid(grid.get(), true, -1, -1);
    EXPECT_EQ(row(grid.get(), 3), QStringList({"3", "g", "", "", "", ""}));
    // The first line has one field: columns 1 and 2 are written.
    EXPECT_EQ(row(grid.get(), 4), QStringList({"", "h", "i", "", "", ""}));
    EXPECT_EQ(row(grid.get(), 5), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(row(grid.get(), 1), QStringList({"1", "a", "b", "c", "", ""}));

    // An empty clipboard changes nothing.
    QApplication::clipboard()->setText(QString());
    // Keeping is off, so this call would normally clear the old content; the empty text has to be
    // noticed before that happens.
    PasteClipboardIntoStringGrid(grid.get(), false, 1, 5);
    EXPECT_EQ(row(grid.get(), 1), QStringList({"1", "a", "b", "c", "", ""}));
}

TEST_F(GridHelpersTest, ClipboardFieldCount)
{
    EXPECT_EQ(CountClipboardFields(""), 1);
    EXPECT_EQ(CountClipboardFields("a"), 1);
    EXPECT_EQ(CountClipboardFields("a\tb\t"), 3);
    // There is one field more than there are tabs, up to 99999; with one more tab the result is 0.
    EXPECT_EQ(CountClipboardFields(QString(99998, '\t')), 99999);
    EXPECT_EQ(CountClipboardFields(QString(99999, '\t')), 0);
}

// --- Search ----------------------------------------------------------------------------------------

TEST_F(GridHelpersTest, SearchFindsRecordsAndColours)
{
    auto grid = makeGrid({{"Codice", "Nome"}, {"A1", "Bianco"}, {"A2", "Rosso"}, {"A3", "Un rosso"}}, 2);
    QComboBox combo;
    combo.setEditable(true);
    const QColor window = baseColour(combo);
    const QColor red(255, 128, 128);

    combo.setEditText(" ross ");
    int hit = -1;
    // The text is trimmed, case is ignored and part of a cell is enough, so the combo text finds
    // Rosso in row 2. The hit variable receives the column, while the row is read from the current
    // cell or from LastGridSearchRow.
    EXPECT_TRUE(SearchTextInStringGrid(1, 0, 1, &combo, grid.get(), hit, 0));
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(LastGridSearchRow, 2);
    EXPECT_EQ(LastGridSearchCol, 1);
    EXPECT_EQ(baseColour(combo), window);

    // Going on from the next row in the same column.
    EXPECT_TRUE(SearchTextInStringGrid(1, 0, 3, &combo, grid.get(), hit, 1));
    EXPECT_EQ(grid->currentRow(), 3);
    // Row 4 is past the end, so the search fails: the combo turns red and the last hit row is set
    // to -1.
    EXPECT_FALSE(SearchTextInStringGrid(1, 0, 4, &combo, grid.get(), hit, 1));
    EXPECT_EQ(baseColour(combo), red);
    EXPECT_EQ(LastGridSearchRow, -1);

    // Blanks only: nothing found, the current cell stays.
    combo.setEditText("   ");
    grid->setCurrentCell(1, 0);
    EXPECT_FALSE(SearchTextInStringGrid(1, 0, 1, &combo, grid.get(), hit, 0));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(LastGridSearchRow, -1);

    // The other entry point keeps the blank in front and leaves the last hit alone.
    LastGridSearchRow = 7;
    combo.setEditText(" ross");
    // With its leading blank the text does not occur in Rosso of row 2, but it does in Un rosso of
    // row 3.
    EXPECT_TRUE(SearchTextInJvStringGrid(1, 0, 1, &combo, grid.get(), hit, 0));
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(LastGridSearchRow, 7);
    EXPECT_EQ(baseColour(combo), window);
}

// --- Sort ------------------------------------------------------------------------------------------

TEST_F(GridHelpersTest, SortByNumberTextAndDate)
{
    auto grid = makeGrid({{"N", "Nome", "Importo", "Data"},
                          {"1", "bianchi", "15", "03/01/2025"},
                          {"2", "Rossi", "1200,50", "15/12/2024"},
                          {"3", "alfa", "300", ""},
                          {"4", "Verdi", "300", "01/02/2023"}},
                         4);
    // Order mode 2: amounts from the largest down; equal amounts keep their order.
    SortStringGridByColumn(grid.get(), 2, 1, 0, 2, 2, 4);
    EXPECT_EQ(column(grid.get(), 2), QStringList({"1200,50", "300", "300", "15"}));
    EXPECT_EQ(column(grid.get(), 0), QStringList({"2", "3", "4", "1"}));
    // ... and names from A to Z.
    SortStringGridByColumn(grid.get(), 1, 1, 0, 2, 2, 4);
    EXPECT_EQ(column(grid.get(), 1), QStringList({"alfa", "bianchi", "Rossi", "Verdi"}));
    // Dates ascending by their date keys, written back as dates.
    SortStringGridByColumn(grid.get(), 3, 1, 2, 2, 1, 4);
    EXPECT_EQ(column(grid.get(), 3), QStringList({"", "01/02/2023", "15/12/2024", "03/01/2025"}));
    EXPECT_EQ(column(grid.get(), 1), QStringList({"alfa", "Verdi", "Rossi", "bianchi"}));
    EXPECT_FALSE(IsWaitWindowShown());
    // Only the rows asked for move.
    SortStringGridByColumn(grid.get(), 1, 2, 0, 0, 0, 3);
    EXPECT_EQ(column(grid.get(), 1), QStringList({"alfa", "Verdi", "Rossi", "bianchi"}));
    SortStringGridByColumn(grid.get(), 1, 1, 0, 0, 0, 3);
    EXPECT_EQ(column(grid.get(), 1), QStringList({"Verdi", "Rossi", "alfa", "bianchi"}));
}

TEST_F(GridHelpersTest, LongSortAsksAndColumnChecks)
{
    auto grid = makeGrid({{"N"}}, 1, 1501);
    for (int r = 1; r <= 1500; ++r)
        SetGridCellText(grid.get(), r, 0, QString::number(r));
    // Queued before the sort, because the question is asked and answered inside that call.
    // Answering no leaves the rows as they were.
    dialogs().QueueAnswer(kAnswerNo);
    SortStringGridByColumn(grid.get(), 0, 1, 0, 1, 0, 1500);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(GridCellText(grid.get(), 1, 0), "1");
    SortStringGridByColumn(grid.get(), 5, 1, 0, 1, 0, 1500);  // no such column: not even asked
    EXPECT_EQ(dialogs().shown().size(), 1u);

    auto columns = makeGrid({{"A", "B", "C", "D"},
                             {"1.200,5", "01/02/2024", "", "x"},
                             {" -3 ", " 1/1/2025 ", "", "12"},
                             {"", "", "", ""}},
                            4);
    // Empty cells are skipped and blanks around a number are allowed, so 1.200,5 and -3 make the
    // column numeric.
    EXPECT_TRUE(IsNumericGridColumn(columns.get(), 0, 1));
    EXPECT_FALSE(IsNumericGridColumn(columns.get(), 2, 1));  // nothing but blanks
    EXPECT_FALSE(IsNumericGridColumn(columns.get(), 3, 1));
    // The last argument is the first row tested; starting at 2 leaves out the x in row 1.
    EXPECT_TRUE(IsNumericGridColumn(columns.get(), 3, 2));
    EXPECT_TRUE(IsDateGridColumn(columns.get(), 1, 1));
    EXPECT_FALSE(IsDateGridColumn(columns.get(), 0, 1));
    EXPECT_FALSE(IsDateGridColumn(columns.get(), 2, 1));
}

// --- Combo boxes and lists -------------------------------------------------------------------------

TEST_F(GridHelpersTest, ComboHistoryAndBarLists)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("Rosso");
    AddComboTextToHistory(&combo);
    combo.setEditText("ROSSO");
    // The comparison ignores case, so ROSSO counts as present already, and a text of blanks is not
    // added either; one item remains.
    AddComboTextToHistory(&combo);
    combo.setEditText("  ");
    AddComboTextToHistory(&combo);
    EXPECT_EQ(combo.count(), 1);
    combo.addItem("a|b");

    QString list;
    // A bar ends each item, so a bar inside an item is written as a blank; otherwise a|b would
    // come back as two items.
    JoinComboItems(&combo, list);
    EXPECT_EQ(list, "Rosso|a b|");

    QString many;
    for (int i = 1; i <= 150; ++i)
        many += QString::number(i) + "|";
    // Replaces the items already there and stops after 100, so 101 to 150 are dropped.
    SplitTextIntoComboItems(&combo, many);
    EXPECT_EQ(combo.count(), 100);
    EXPECT_EQ(combo.itemText(0), "1");
    EXPECT_EQ(combo.itemText(99), "100");

    QString item;
    // The text is trimmed before the comparison, and 15 is the first item between 1 and 100 that
    // contains it.
    FindComboItemContaining(&combo, " 15 ", item);
    EXPECT_EQ(item, "15");
    // A search without a result also empties the variable, which still held 15 from the call
    // before.
    FindComboItemContaining(&combo, "  ", item);
    EXPECT_EQ(item, "");
    FindComboItemContaining(&combo, "x", item);
    EXPECT_EQ(item, "");
}

TEST_F(GridHelpersTest, ColourPicker)
{
    int started = -1;
    ColourDialogAnswer answer{ColourDialogAnswer::Chosen, 0x123456};
    // Replaces the real dialog. The captures are by reference, so an outcome set later applies to
    // the next call, and started shows which colour the dialog was opened with.
    RunColourDialog = [&](int start) {
        started = start;
        return answer;
    };
    // A negative start colour is not passed on; the dialog opens at 0.
    EXPECT_EQ(PickColorFromDialog(-5), 0x123456);
    EXPECT_EQ(started, 0);
    answer.outcome = ColourDialogAnswer::Cancelled;
    EXPECT_EQ(PickColorFromDialog(77), 77);
    EXPECT_EQ(started, 77);
    EXPECT_TRUE(dialogs().shown().empty());
    // A failure returns the start colour just as cancelling does, but it also shows a message.
    answer.outcome = ColourDialogAnswer::Failed;
    EXPECT_EQ(PickColorFromDialog(77), 77);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Colore selezionato errato"));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

class CommonGridColourTest : public test::ProgramFolderTest {};

TEST_F(CommonGridColourTest, ClickedCellThenHighlightedRowThenAlternateRows)
{
    TableRowColour = 111111;
    TableRowColour2 = 222222;
    struct Case {
        bool highlight;
        int row, column, current;
        int expected;
    };
    // The clicked cell keeps its colour even with the highlight off, whereas the cursor row needs
    // the highlight on and otherwise falls back to white or the alternate colour by its row
    // number. The clicked cell is row 3, column 2 throughout, as passed in the last two arguments.
    const Case cases[] = {
        {false, 3, 2, 3, 0x00F200},  // the clicked cell, row 3 column 2
        {true, 3, 1, 3, 0xA6FFA6},   // the rest of the clicked row
        {true, 5, 1, 5, 111111},     // the cursor row, highlighted
        {false, 5, 1, 5, 0xFFFFFF},  // the same row without the highlight: odd, white
        {false, 4, 1, 5, 222222},    // even rows take the alternate colour
    };
    for (const Case& c : cases) {
        HighlightActiveRow = c.highlight;
        EXPECT_EQ(CommonGridCellColour(c.row, c.column, c.current, 3, 2), c.expected) << c.row << "," << c.column;
    }
}

// A cell written blank keeps an item the caller can colour; only cells outside the grid have none.
TEST_F(GridHelpersTest, ACellWrittenBlankHasAnItemAndCellsOutsideTheGridHaveNone)
{
    auto grid = makeGrid({{"A", "B"}}, 2, 3);
    struct Case {
        int row, column;
        const char* text;
        bool inside;
    };
    // The grid has rows 0 to 2 and columns 0 and 1, so row 3, row -1 and column 2 lie just
    // outside. Writing there must do nothing, and asking for the item must give null.
    for (const Case& c : {Case{1, 0, "", true}, Case{1, 1, "0,00", true}, Case{2, 1, "", true}, Case{3, 0, "", false},
                          Case{-1, 0, "x", false}, Case{1, 2, "x", false}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.row).arg(c.column).toStdString());
        SetGridCellText(grid.get(), c.row, c.column, QString::fromUtf8(c.text));
        // Looks into the table before GridCellItem is called, because that call creates a missing
        // item and would hide a write that made none.
        EXPECT_EQ(grid->item(c.row, c.column) != nullptr, c.inside);
        QTableWidgetItem* item = GridCellItem(grid.get(), c.row, c.column);
        ASSERT_EQ(item != nullptr, c.inside);
        if (item) {
            item->setBackground(Qt::red);
            EXPECT_EQ(item->text(), QString::fromUtf8(c.text));
            // Asking again must return the same item, or a colour set on the first one would be
            // lost.
            EXPECT_EQ(GridCellItem(grid.get(), c.row, c.column), item);
        }
    }
    // A cell never written gets an empty item on asking, and keeps reading as blank.
    ASSERT_EQ(grid->item(2, 0), nullptr);
    ASSERT_NE(GridCellItem(grid.get(), 2, 0), nullptr);
    EXPECT_EQ(GridCellText(grid.get(), 2, 0), "");
    // The new item has no text, so creating it must not turn row 2 into a used row.
    EXPECT_TRUE(IsStringGridRowEmpty(grid.get(), 2, 0, -1));
}

}  // namespace
}  // namespace zel
