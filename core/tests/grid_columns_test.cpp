/*
 * Tests the sizing of grid columns in two layers: ComputeAutoSizedColumnWidths gets a made-up text
 * grid whose widths can be worked out by hand, then a real QTableWidget has widths applied, saved
 * and reloaded. Sizing measures cell texts, limits the widths, may stretch or shrink them, and can
 * let one fill column take what is left of the client width. The arguments after the current
 * widths are first and last column, first and last row, fill column, measured prefix length and
 * stretch flag; -1 in the first five asks for the default.
 */
#include "core/grid_columns.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "testsupport/program_folder_fixture.h"

#include <QHeaderView>
#include <QTableWidget>

#include <numeric>
#include <set>

namespace zel {
namespace {

using GridColumnsTest = test::ProgramFolderTest;

// A grid of texts measured at 7 pixels a character, so the widths are known exactly.
struct FakeGrid {
    // Row 0 holds the titles and also supplies the column count, so the other rows must have at
    // least its length.
    std::vector<std::vector<QString>> cells;  // [row][column]
    int clientWidth = 500;
    int charWidth = 7;
    // Filled by cellText, so a test can tell which cells were looked at.
    std::set<std::pair<int, int>> read;

    // The lambdas point to this object, so the source must not outlive the grid. The counts and
    // clientWidth are copied, so a change to them takes effect with the next call of source().
    GridSizingSource source()
    {
        GridSizingSource s;
        s.rowCount = static_cast<int>(cells.size());
        s.columnCount = cells.empty() ? 0 : static_cast<int>(cells[0].size());
        s.cellText = [this](int row, int column) {
            read.insert({row, column});
            return cells[row][column];
        };
        s.textWidth = [this](const QString& text) { return charWidth * static_cast<int>(text.size()); };
        s.clientWidth = clientWidth;
        return s;
    }
};

FakeGrid MakeGrid(int rows, int columns)
{
    FakeGrid grid;
    grid.cells.assign(rows, std::vector<QString>(columns));
    return grid;
}

// Adds one pixel of grid line for each column, up to and including upTo: 156 + 247 + 94 + 3 = 500.
int SumWithLines(const std::vector<int>& widths, int upTo)
{
    int sum = 0;
    for (int c = 0; c <= upTo; ++c)
        sum += widths[c] + 1;
    return sum;
}

// The fill column's width is a remainder: 500 - (156 + 1) - (247 + 1) = 95, less 1 for its own
// line, gives 94.
TEST_F(GridColumnsTest, ThreeSmallColumnsFillTheClientWidthExactly)
{
    FakeGrid grid = MakeGrid(3, 3);
    grid.cells[1] = {"ab", "abcd", ""};
    grid.cells[2] = {"a", "abc", ""};
    const std::vector<int> widths =
        ComputeAutoSizedColumnWidths(grid.source(), {64, 64, 64}, -1, -1, -1, -1, -1, 0, true);
    // Natural 24, 38, 9 (empty); scale 500 / 77; the fill column takes the rest.
    EXPECT_EQ(widths, (std::vector<int>{156, 247, 94}));
    EXPECT_EQ(SumWithLines(widths, 2), 500);
}

// A natural width is 7 x characters + 10, so abc gives 31 and abcdef 52; the empty column gets a
// flat 9 rather than 10.
TEST_F(GridColumnsTest, EmptyColumnGetsNineWithoutStretching)
{
    FakeGrid grid = MakeGrid(2, 5);
    grid.cells[1] = {"abc", "ab", "", "abcdef", "x"};
    // The fill column 3 is not the last column and stretch is off: natural widths.
    const std::vector<int> widths =
        ComputeAutoSizedColumnWidths(grid.source(), {64, 64, 64, 64, 64}, 0, 4, 1, 1, 3, 0, false);
    EXPECT_EQ(widths, (std::vector<int>{31, 24, 9, 52, 17}));
}

// Column 0 lies before the first column to size, so its 50 stays as passed in, yet it still counts
// in the 500 that the others have to complete.
TEST_F(GridColumnsTest, FirstColumnOneKeepsColumnZeroAndStillFills)
{
    FakeGrid grid = MakeGrid(2, 3);
    grid.cells[1] = {"numero lungo", "ab", "abcd"};
    const std::vector<int> widths =
        ComputeAutoSizedColumnWidths(grid.source(), {50, 64, 64}, 1, -1, 1, -1, -1, 0, true);
    EXPECT_EQ(widths[0], 50);
    EXPECT_EQ(SumWithLines(widths, 2), 500);
}

// Rows 3, 6 and so on up to 999 make 333 measured rows, so the long text in row 500 has no effect
// while row 501 counts.
TEST_F(GridColumnsTest, AThousandRowsAreMeasuredOnEveryThirdRow)
{
    FakeGrid grid = MakeGrid(1001, 2);
    for (int r = 1; r <= 1000; ++r)
        grid.cells[r] = {"x", "y"};
    grid.cells[500][1] = "molto molto lungo";  // row 500 is not a multiple of 3
    grid.cells[501][1] = "medio";
    const std::vector<int> widths =
        ComputeAutoSizedColumnWidths(grid.source(), {64, 64}, -1, -1, 1, -1, 0, 0, false);
    std::set<int> measured;
    // Column 1 is the last one, which the search for trailing empty rows skips, so its reads come
    // from measuring alone.
    for (const auto& [row, column] : grid.read)
        if (column == 1)
            measured.insert(row);
    EXPECT_EQ(measured.size(), 333u);
    EXPECT_EQ(*measured.begin(), 3);
    EXPECT_EQ(*measured.rbegin(), 999);
    EXPECT_FALSE(measured.count(500));
    // Column 1 is the fill column (the last): it takes the rest; column 0 is scaled.
    EXPECT_EQ(SumWithLines(widths, 1), 500);
}

TEST_F(GridColumnsTest, TrailingEmptyRowsAndTheTitleRow)
{
    FakeGrid grid = MakeGrid(6, 2);
    grid.cells[0] = {"Titolo della colonna", "T"};
    grid.cells[1] = {"ab", "x"};
    grid.cells[4] = {"", "ultima colonna non conta"};
    // Rows 2..5 are empty in column 0 (the last column does not count): measured rows 1 only.
    std::vector<int> widths = ComputeAutoSizedColumnWidths(grid.source(), {64, 64}, 0, 1, 1, -1, 1, 0, false);
    // Row 4 has text only in the last column, so it passes for empty and its long text is not
    // read.
    EXPECT_FALSE(grid.read.count({4, 1}));

    // No data at all: the title row is measured.
    FakeGrid empty = MakeGrid(4, 5);
    empty.cells[0] = {"Codice", "Descrizione", "Note", "", ""};
    widths = ComputeAutoSizedColumnWidths(empty.source(), {64, 64, 64, 64, 64}, -1, -1, 1, -1, 3, 0, false);
    EXPECT_EQ(widths, (std::vector<int>{7 * 6 + 10, 7 * 11 + 10, 7 * 4 + 10, 9, 9}));

    // A grid of one column is tested on that column.
    FakeGrid single = MakeGrid(3, 1);
    single.cells[0] = {"T"};
    single.cells[1] = {"un testo lungo"};
    single.clientWidth = 100;
    widths = ComputeAutoSizedColumnWidths(single.source(), {64}, -1, -1, 1, -1, -1, 0, false);
    // The natural width 7 x 14 + 10 = 108 gives way to the fill rule: 99 plus one line is the
    // client width of 100.
    EXPECT_EQ(widths[0], 99);
}

TEST_F(GridColumnsTest, PrefixLengthFontScaleAndTheWidthLimit)
{
    FakeGrid grid = MakeGrid(2, 4);
    grid.cells[1] = {"abcdefghij", "abc", "x", "y"};
    // Columns 0..2 sized, the fill column 3 lies after them and stretch is off: natural widths.
    grid.clientWidth = 2000;
    std::vector<int> widths = ComputeAutoSizedColumnWidths(grid.source(), {1, 1, 1, 1}, 0, 2, 1, 1, 3, 4, false);
    // Just the first four characters are measured; abc is shorter than the prefix and keeps its
    // full 31.
    EXPECT_EQ(widths[0], 7 * 4 + 10);
    EXPECT_EQ(widths[1], 7 * 3 + 10);

    TableFontIncrease = 8;  // twice as wide
    widths = ComputeAutoSizedColumnWidths(grid.source(), {1, 1, 1, 1}, 0, 2, 1, 1, 3, 0, false);
    // The scale applies to the text and not to the 10 pixels added to it.
    EXPECT_EQ(widths[0], 2 * 70 + 10);
    TableFontIncrease = 0;

    grid.clientWidth = 50;  // at most round(0.8 x 50) = 40
    widths = ComputeAutoSizedColumnWidths(grid.source(), {1, 1, 1, 1}, 0, 2, 1, 1, 3, 0, false);
    EXPECT_EQ(widths[0], 40);
}

TEST_F(GridColumnsTest, WideColumnsShrinkIntoTheClientWidth)
{
    FakeGrid grid = MakeGrid(2, 3);
    grid.charWidth = 1;
    grid.cells[1] = {QString(100, 'a'), QString(70, 'b'), QString(50, 'c')};
    // Natural 110, 80, 60 (sum with lines 253). A small overflow is given up by the widest column.
    grid.clientWidth = 200;
    // Only column 0 changes: 56 + 80 + 60 plus three lines come to 199, just inside 200.
    EXPECT_EQ(ComputeAutoSizedColumnWidths(grid.source(), {1, 1, 1}, -1, -1, -1, -1, 2, 0, true),
              (std::vector<int>{56, 80, 60}));
    // A large one halves the widest column and scales all by 150 / (253 - 55).
    grid.clientWidth = 150;
    // The halved 55 and the other two, 80 and 60, times 150 / 198 give 41.67, 60.61 and 45.45,
    // which round to the expected list.
    EXPECT_EQ(ComputeAutoSizedColumnWidths(grid.source(), {1, 1, 1}, -1, -1, -1, -1, 2, 0, true),
              (std::vector<int>{42, 61, 45}));
    // Without stretch the natural widths stay.
    EXPECT_EQ(ComputeAutoSizedColumnWidths(grid.source(), {1, 1, 1}, -1, -1, -1, -1, 2, 0, false),
              (std::vector<int>{110, 80, 60}));
}

// --- On a real grid ----------------------------------------------------------------------------------

class GridColumnWidthFilesTest : public GridColumnsTest {
protected:
    // The base prepares the program folder before the widget exists, and TearDown goes the other
    // way round. Hidden headers leave the viewport to the cells, so row 0 of the table can serve
    // as the title row.
    void SetUp() override
    {
        GridColumnsTest::SetUp();
        grid = std::make_unique<QTableWidget>(4, 6);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->resize(600, 300);
        grid->show();
    }
    void TearDown() override
    {
        grid.reset();
        GridColumnsTest::TearDown();
    }
    std::vector<int> widths() const
    {
        std::vector<int> result;
        for (int c = 0; c < grid->columnCount(); ++c)
            result.push_back(grid->columnWidth(c));
        return result;
    }
    void setWidths(const std::vector<int>& w)
    {
        for (int c = 0; c < static_cast<int>(w.size()); ++c)
            SetGridColumnWidth(grid.get(), c, w[c]);
    }
    std::unique_ptr<QTableWidget> grid;
};

TEST_F(GridColumnWidthFilesTest, AutoSizeFillsTheViewport)
{
    grid->setColumnCount(3);
    // The table takes ownership of the items given to it.
    grid->setItem(0, 0, new QTableWidgetItem("Codice"));
    grid->setItem(1, 0, new QTableWidgetItem("A1"));
    grid->setItem(1, 1, new QTableWidgetItem("Una descrizione"));
    AutoSizeGridColumnsDefault(grid.get(), -1, -1, 1, -1, -1, true);
    EXPECT_EQ(SumWithLines(widths(), 2), grid->viewport()->width());
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));

    // Narrow widths are applied as computed, below the header's usual minimum.
    grid->setColumnCount(5);
    // Stretch is off and fill column 3 is not the last one, so the empty column 2 keeps its flat
    // 9.
    AutoSizeGridColumnsDefault(grid.get(), 0, 4, 1, -1, 3, false);
    EXPECT_EQ(grid->columnWidth(2), 9);
}

TEST_F(GridColumnWidthFilesTest, SavedWidthsReadBack)
{
    setWidths({40, 50, 60, 70, 80, 90});
    SaveColJvSg(grid.get(), "Prova");
    EXPECT_EQ(readFile("Dati/Sys/LC_Prova.dat"), "40\r\n50\r\n60\r\n70\r\n80\r\n90\r\n");
    // Overwritten so that the widths checked next can only come from the file.
    setWidths({11, 11, 11, 11, 11, 11});
    EXPECT_TRUE(LoadJvGridColumnWidths(grid.get(), "Prova"));
    EXPECT_EQ(widths(), (std::vector<int>{40, 50, 60, 70, 80, 90}));

    ThirdDimensionOn = true;  // grids with the depth column keep their own widths
    EXPECT_EQ(GetGridColumnWidthFileName("Prova"), JoinSysFolder("LCP_Prova.dat"));
    // The file saved above still exists, but the name looked for now starts with LCP_, so nothing
    // is loaded.
    EXPECT_FALSE(LoadJvGridColumnWidths(grid.get(), "Prova"));
    ThirdDimensionOn = false;

    DeleteGridColumnWidthFile("Prova");
    EXPECT_FALSE(fileExists("Dati/Sys/LC_Prova.dat"));
    // The file is already gone; deleting once more must simply return.
    DeleteGridColumnWidthFile("Prova");
}

// Widths are applied column by column until a line fails. The 11 set beforehand marks the columns
// never reached, as in 40, 30, 11, 11, 11, 11 for a bad second line. A missing sixth line counts
// as bad too.
TEST_F(GridColumnWidthFilesTest, TheFirstBadLineGivesThirtyAndEndsTheReading)
{
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"five widths for six columns", "40\r\n50\r\n60\r\n70\r\n80\r\n", {40, 50, 60, 70, 80, 30}},
        {"not a number", "40\r\nabc\r\n60\r\n", {40, 30, 11, 11, 11, 11}},
        {"negative", "-1\r\n50\r\n", {30, 11, 11, 11, 11, 11}},
        {"wider than the grid", "40\r\n5000\r\n", {40, 30, 11, 11, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setWidths({11, 11, 11, 11, 11, 11});
        writeFile("Dati/Sys/LC_Prova.dat", c.file);
        EXPECT_FALSE(LoadJvGridColumnWidths(grid.get(), "Prova"));
        EXPECT_EQ(widths(), c.expected);
    }
    // A missing file changes nothing.
    setWidths({11, 11, 11, 11, 11, 11});
    EXPECT_FALSE(LoadJvGridColumnWidths(grid.get(), "Nessuno"));
    EXPECT_EQ(widths(), (std::vector<int>{11, 11, 11, 11, 11, 11}));
}

TEST_F(GridColumnWidthFilesTest, UnwritableWidthFileIsTraced)
{
    TraceEnabled = true;
    // Writing a file below LC_Prova.dat turns that name into a folder, so it cannot be opened as a
    // file and the save has to fail.
    writeFile("Dati/Sys/LC_Prova.dat/x", "");
    SaveColJvSg(grid.get(), "Prova");
    EXPECT_TRUE(QString::fromLatin1(readFile("Dati/Sys/ErrDebug.dat")).contains("SaveColJvSg"));
}

}  // namespace
}  // namespace zel
