// The result grid and what works on it: the fill with its total row and percentages, the "Si"/"No"
// toggle, the exchange sort, the exclusion, the chart data file as the chart windows read it, and
// the print hand-off.

#include "analyses/analysis_grid.h"
#include "archive/personalisation.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/output_hooks.h"
#include "core/shared_names.h"
#include "output/chart_data.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace zel {
namespace analysis_grid_test {
namespace {

// Shared by the tests below, each of which makes its own grid, fills it through fill() and reads
// cells back as text. Chart tests go further: WriteChartData puts the points in the temporary
// chart file and chart() reads that file again, so a write must have succeeded before chart() or
// values() means anything.
class AnalysisGridTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the personalisation defaults are set on top of what it
        // prepares.
        test::ProgramFolderTest::SetUp();
        SetPersonalisationDefaults();
    }

    // Fills the grid with the labels and values given (a blank label leaves its slot unused).
    static void fill(AnalysisResultGrid& grid, const std::vector<std::pair<QString, double>>& rows)
    {
        // Slots are numbered from 1, so the pair at index 0 goes to slot 1. The position in the
        // list therefore becomes the row number in the grid, blank entries included.
        AnalysisTable table;
        for (std::size_t i = 0; i < rows.size(); ++i)
            table.slot(int(i) + 1) = {rows[i].first, rows[i].second};
        grid.Fill(table, QStringLiteral("Mese"), QStringLiteral("Entrate"), 1);
    }

    // Gives the data rows only: row 0 holds the headings and the last used row is the total. With
    // a last row of 4 the result has the three texts of rows 1 to 3.
    static QStringList column(const QTableWidget& grid, int c)
    {
        QStringList texts;
        for (int r = 1; r < AnalysisGridLastRow(&grid); ++r)
            texts << GridCellText(&grid, r, c);
        return texts;
    }

    static ChartData chart() { return ReadChartDataFile(GetChartTempFileName()); }
    // Joins label and value so that one list comparison checks the order, the labels and the
    // numbers together. QString::number writes 10.0 as "10", which keeps the expected texts short.
    static QStringList values(const ChartData& data)
    {
        QStringList texts;
        for (const ChartPoint& p : data.points)
            texts << p.label + u'=' + QString::number(p.value);
        return texts;
    }
};

TEST_F(AnalysisGridTest, TheFillWritesRowsTotalAndPercentagesAndMarksRowsWithData)
{
    AnalysisResultGrid grid;
    // Before any fill the value column already has a heading while the label column has none; the
    // fill then replaces both.
    EXPECT_EQ(GridCellText(&grid, 0, 1), QStringLiteral("Valore"));
    EXPECT_TRUE(GridCellText(&grid, 0, 0).isEmpty());
    // The total is 30 + 0 + 10 = 40, so the shares are 30 / 40 = 75 and 10 / 40 = 25. The unused
    // slot sits in the middle to show that it is not closed up.
    fill(grid, {{QStringLiteral("Mar.2024"), 30}, {QString(), 0}, {QStringLiteral("Mag.2024"), 10}});
    EXPECT_EQ(GridCellText(&grid, 0, 0), QStringLiteral("Mese"));
    EXPECT_EQ(GridCellText(&grid, 0, 1), QStringLiteral("Entrate"));
    EXPECT_EQ(GridCellText(&grid, 0, 2), QStringLiteral("%"));
    EXPECT_EQ(GridCellText(&grid, 0, 3), QStringLiteral("Grafico"));
    EXPECT_EQ(GridCellText(&grid, 0, 4), QStringLiteral("N."));
    EXPECT_EQ(column(grid, 0), (QStringList{"Mar.2024", "", "Mag.2024"}));
    // Expected amounts are built with FormatNumber rather than typed in, so they follow its
    // separators. The unused slot must give an empty text, not a formatted zero.
    EXPECT_EQ(column(grid, 1), (QStringList{FormatNumber(1, true, 30), "", FormatNumber(1, true, 10)}));
    EXPECT_EQ(column(grid, 2), (QStringList{FormatNumber(PercentMinusFormatCode, true, 75), "",
                                            FormatNumber(PercentMinusFormatCode, true, 25)}));
    // The month without movements keeps a blank row marked "No".
    EXPECT_EQ(column(grid, 3), (QStringList{"Si", "No", "Si"}));
    // The number counts unused slots too: the third slot is "3" although it is only the second
    // with data.
    EXPECT_EQ(column(grid, 4), (QStringList{"1", "2", "3"}));
    // Headings in row 0, data in rows 1 to 3, total in row 4.
    EXPECT_EQ(AnalysisGridLastRow(&grid), 4);
    EXPECT_EQ(GridCellText(&grid, 4, 0), QStringLiteral("-   Totale"));
    EXPECT_EQ(GridCellText(&grid, 4, 1), FormatNumber(1, true, 40));
    EXPECT_EQ(GridCellText(&grid, 4, 2), FormatNumber(PercentMinusFormatCode, true, 100));
    EXPECT_TRUE(GridCellText(&grid, 4, 3).isEmpty());
    // The row count is not the number of rows in use: a short fill still gets the minimum. Code
    // that needs the total row must ask AnalysisGridLastRow instead.
    EXPECT_EQ(grid.rowCount(), kAnalysisMinimumRows);
    EXPECT_EQ(grid.currentRow(), 1);

    // All slots blank: one data row with blank cells and "No", then the total row with no 100.
    fill(grid, {});
    EXPECT_EQ(AnalysisGridLastRow(&grid), 2);
    EXPECT_EQ(GridCellText(&grid, 1, 3), QStringLiteral("No"));
    EXPECT_TRUE(GridCellText(&grid, 1, 0).isEmpty());
    EXPECT_TRUE(GridCellText(&grid, 2, 2).isEmpty());
    EXPECT_TRUE(GridCellText(&grid, 3, 0).isEmpty());  // the rows of the previous fill are emptied

    // Many rows: n + 3 rows.
    std::vector<std::pair<QString, double>> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back({QString::number(i), double(i)});
    fill(grid, many);
    // Headings, 40 data rows and the total take 42 rows, which leaves one spare row below the
    // total.
    EXPECT_EQ(grid.rowCount(), 43);
}

TEST_F(AnalysisGridTest, ADoubleClickTogglesTheChartMarkButLeavesBlankCellsBlank)
{
    AnalysisResultGrid grid;
    // The clicks below are aimed at cell positions, so the grid needs a real size and must be
    // shown first.
    grid.resize(800, 500);
    fill(grid, {{QStringLiteral("A"), 1}, {QString(), 0}});
    grid.SetHeaders(QStringLiteral("Mese"), QStringLiteral("Entrate"));
    // The fill has put "No" here for the unused slot. It is cleared afterwards to get a cell that
    // is neither "Si" nor "No", which the toggle must leave alone.
    SetGridCellText(&grid, 2, 3, QString());
    grid.show();
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // grid. An open cell editor would be a QLineEdit below the viewport; finding none shows that
    // the double click toggles without starting an edit.
    const auto clickCell = [&](int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 3));
        test::RealDoubleClick(grid.viewport(), cell.center());
        EXPECT_TRUE(grid.viewport()->findChildren<QLineEdit*>().isEmpty()) << row;
    };
    clickCell(1);
    EXPECT_EQ(GridCellText(&grid, 1, 3), QStringLiteral("No"));
    clickCell(1);
    EXPECT_EQ(GridCellText(&grid, 1, 3), QStringLiteral("Si"));
    clickCell(2);
    EXPECT_TRUE(GridCellText(&grid, 2, 3).isEmpty());
    // Typing: "+" repeats the cell above, other texts are trimmed.
    grid.setCurrentCell(2, 0);
    // Typing on the current cell opens its editor and Return commits the text, which is when "+"
    // turns into the "A" of row 1.
    test::RealKeyClicks(&grid, QStringLiteral("+"));
    test::RealKeyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(&grid, 2, 0), QStringLiteral("A"));
    grid.setCurrentCell(2, 1);
    test::RealKeyClicks(&grid, QStringLiteral(" 7 "));
    test::RealKeyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(GridCellText(&grid, 2, 1), QStringLiteral("7"));
    // The columns share the width as the grid is resized.
    grid.resize(1000, 500);
    // Only the proportions are checked, not pixels: the label column is the widest, the percentage
    // column is narrower than the values, and the last two are equal.
    EXPECT_GT(grid.columnWidth(0), grid.columnWidth(1));
    EXPECT_GT(grid.columnWidth(1), grid.columnWidth(2));
    EXPECT_EQ(grid.columnWidth(3), grid.columnWidth(4));
}

TEST_F(AnalysisGridTest, SortingByValueThenByNoneRestoresTheFillOrderAndEqualKeysKeepTheirOrder)
{
    AnalysisResultGrid grid;
    // Two pairs share a value, A and C with 20, B and E with 5, so every sort by value also tests
    // the order of ties.
    fill(grid, {{QStringLiteral("A"), 20}, {QStringLiteral("B"), 5}, {QStringLiteral("C"), 20},
                {QStringLiteral("D"), 40}, {QStringLiteral("E"), 5}});
    ASSERT_TRUE(SortAnalysisGrid(&grid, AnalysisSortKey::Value, false));
    // Descending gives 40, then the two 20s, then the two 5s. A stays before C and B before E, so
    // this order is not simply the ascending one turned round.
    EXPECT_EQ(column(grid, 0), (QStringList{"D", "A", "C", "B", "E"}));
    ASSERT_TRUE(SortAnalysisGrid(&grid, AnalysisSortKey::Value, true));
    EXPECT_EQ(column(grid, 0), (QStringList{"B", "E", "A", "C", "D"}));
    // Whole rows move, and the total row stays last.
    EXPECT_EQ(column(grid, 4), (QStringList{"2", "5", "1", "3", "4"}));
    EXPECT_EQ(GridCellText(&grid, 6, 0), QStringLiteral("-   Totale"));
    ASSERT_TRUE(SortAnalysisGrid(&grid, AnalysisSortKey::Description, false));
    EXPECT_EQ(column(grid, 0), (QStringList{"E", "D", "C", "B", "A"}));
    // "nessuno" sorts by "N." ascending even when descending is chosen.
    ASSERT_TRUE(SortAnalysisGrid(&grid, AnalysisSortKey::None, false));
    EXPECT_EQ(column(grid, 0), (QStringList{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(column(grid, 1), (QStringList{FormatNumber(1, true, 20), FormatNumber(1, true, 5), FormatNumber(1, true, 20),
                                            FormatNumber(1, true, 40), FormatNumber(1, true, 5)}));
    // Nothing to sort without data rows.
    AnalysisResultGrid empty;
    EXPECT_FALSE(SortAnalysisGrid(&empty, AnalysisSortKey::Value, true));
}

TEST_F(AnalysisGridTest, ALongSortIsAskedFirstAndARefusalLeavesTheRows)
{
    AnalysisResultGrid grid;
    std::vector<std::pair<QString, double>> rows;
    for (int i = 1; i <= 1500; ++i)
        rows.push_back({QString::number(i), double(i)});
    fill(grid, rows);
    // The answer must be queued before the call, because the question comes up while
    // SortAnalysisGrid is running.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SortAnalysisGrid(&grid, AnalysisSortKey::Value, false));
    EXPECT_EQ(dialogs().shown().size(), 1u);
    // A descending sort would have put "1500" in this row.
    EXPECT_EQ(GridCellText(&grid, 1, 0), QStringLiteral("1"));
}

TEST_F(AnalysisGridTest, ExclusionMarksRowsBelowTheThresholdAndReportsTextsThatAreNoNumbers)
{
    AnalysisResultGrid grid;
    // The amounts add up to 100, so each one equals its percentage and the same figures serve both
    // kinds of threshold.
    fill(grid, {{QStringLiteral("A"), 4}, {QStringLiteral("B"), 5}, {QStringLiteral("C"), 91}});
    SetGridCellText(&grid, 3, 3, QStringLiteral("No"));  // set by hand: marked again
    // By percentage, 4 is below 5 and gets "No", while 5 is not below 5 and stays "Si". Marks are
    // worked out afresh in both directions, so C with 91 gets its "Si" back.
    ApplyExclusion(&grid, QStringLiteral("5"), true, QStringLiteral("Box"));
    EXPECT_EQ(column(grid, 3), (QStringList{"No", "Si", "Si"}));
    EXPECT_TRUE(dialogs().shown().empty());
    // By value, and a cell that is no number counts as 0 with one report naming the box.
    SetGridCellText(&grid, 3, 1, QStringLiteral("abc"));
    // The comma is the decimal sign: 4 is below 4.5 and 5 is not. Read as 45, the threshold would
    // have excluded B as well. C now counts as 0 and drops out.
    ApplyExclusion(&grid, QStringLiteral("4,5"), false, QStringLiteral(" Escludere i risultati con "));
    EXPECT_EQ(column(grid, 3), (QStringList{"No", "Si", "No"}));
    // The first exclusion showed nothing, so this single report comes from the second one. The box
    // caption is looked for without its outer spaces.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Escludere i risultati con")));

    const ExclusionCaptions percent = MakeExclusionCaptions(true, QStringLiteral("Entrate"));
    // Captions are compared whole, padding spaces included. The box text ends in three separate
    // dots, whereas the hints use the single ellipsis character.
    EXPECT_EQ(percent.box, QStringLiteral(" Escludere i risultati con % minore di ... "));
    EXPECT_EQ(percent.nextHint, QStringLiteral("Esclude i risultati con % minore di \u2026 anche nele successive analisi"));
    const ExclusionCaptions amounts = MakeExclusionCaptions(false, QStringLiteral("Entrate"));
    EXPECT_EQ(amounts.box, QStringLiteral(" Escludere i risultati con \"Entrate\" minore di ... "));
    EXPECT_EQ(amounts.buttonHint, QStringLiteral("Esclude i risultati con \"Entrate\" minore di \u2026 dall'analisi attuale"));
}

TEST_F(AnalysisGridTest, TheChartKindsWriteTheirPointsAsTheChartWindowsReadThem)
{
    struct Case {
        const char* name;
        AnalysisChartKind kind;
        bool difference;
        std::vector<double> input;
        QStringList expected;
    };
    // Moving mean: up to three latest values, so 10, (10+20)/2 = 15, (10+20+30)/3 = 20,
    // (20+30+40)/3 = 30. The fourth point separates it from the running mean, which averages
    // everything so far and would give 25. A difference is the value less its mean: 20 - 15 = 5
    // for the running mean, 10 - 20 = -10 for the overall mean. With the overall mean, the extra
    // "Media" point is written only when no difference is asked for.
    const Case cases[] = {
        {"normale", AnalysisChartKind::Normal, false, {10, 20, 30}, {"L1=10", "L2=20", "L3=30"}},
        {"media 3", AnalysisChartKind::MovingMean, false, {10, 20, 30, 40}, {"L1=10", "L2=15", "L3=20", "L4=30"}},
        {"valori medi", AnalysisChartKind::RunningMean, false, {10, 20, 30}, {"L1=10", "L2=15", "L3=20"}},
        {"valori medi Diff.", AnalysisChartKind::RunningMean, true, {10, 20, 30}, {"L1=0", "L2=5", "L3=10"}},
        {"cumulativo", AnalysisChartKind::Cumulative, false, {10, 20, 30}, {"L1=10", "L2=30", "L3=60"}},
        {"con media", AnalysisChartKind::WithMean, false, {10, 20, 30}, {"L1=10", "L2=20", "L3=30", "Media=20"}},
        {"con media Diff.", AnalysisChartKind::WithMean, true, {10, 20, 30}, {"L1=-10", "L2=0", "L3=10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisResultGrid grid;
        std::vector<std::pair<QString, double>> rows;
        for (std::size_t i = 0; i < c.input.size(); ++i)
            rows.push_back({QStringLiteral("L%1").arg(i + 1), c.input[i]});
        fill(grid, rows);
        AnalysisChartRequest request;
        request.title = QStringLiteral("Entrate x Mese");
        request.kind = c.kind;
        request.difference = c.difference;
        // Stops the test on failure; otherwise chart() could read the file left by the previous
        // case.
        ASSERT_TRUE(WriteChartData(&grid, request));
        const ChartData data = chart();
        EXPECT_EQ(data.title, QStringLiteral("Entrate x Mese"));
        EXPECT_EQ(values(data), c.expected);
    }
}

TEST_F(AnalysisGridTest, OnlyRowsMarkedSiGoToTheChartWithTheirLabelsCutOrStarred)
{
    AnalysisResultGrid grid;
    fill(grid, {{QStringLiteral("Cassa contanti"), 10}, {QStringLiteral("Banca"), 20}, {QStringLiteral("Altro"), 30}});
    SetGridCellText(&grid, 2, 3, QStringLiteral("No"));
    SetGridCellText(&grid, 3, 3, QStringLiteral("si"));  // not exactly "Si"
    // Row 1 keeps its "Si" while its value and label are blanked. The mark alone decides whether a
    // row is charted: the empty value is written as 0 and the label of spaces as "*".
    SetGridCellText(&grid, 1, 1, QString());
    SetGridCellText(&grid, 1, 0, QStringLiteral("   "));
    AnalysisChartRequest request;
    ASSERT_TRUE(WriteChartData(&grid, request));
    EXPECT_EQ(values(chart()), (QStringList{"*=0"}));
    QFile file(GetChartTempFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes show the layout: the title line, empty here because the request has no title,
    // then a label line and a value line for the point, each ended by CR LF.
    EXPECT_EQ(file.readAll(), QByteArray("\r\n*\r\n0\r\n"));
    file.close();

    SetGridCellText(&grid, 1, 0, QStringLiteral("Cassa contanti"));
    request.cutLabels = true;
    // The first six characters are "Cassa " with a space at the end, which is trimmed after the
    // cut.
    request.maxLabelLength = 6;
    ASSERT_TRUE(WriteChartData(&grid, request));
    EXPECT_EQ(chart().points.at(0).label, QStringLiteral("Cassa"));
    // Without cutting, the length of 3 is ignored and only the outer spaces go.
    EXPECT_EQ(ChartLabelText(QStringLiteral("  Banca "), false, 3), QStringLiteral("Banca"));

    // No row marked "Si": no chart.
    SetGridCellText(&grid, 1, 3, QStringLiteral("No"));
    EXPECT_FALSE(WriteChartData(&grid, request));
}

TEST_F(AnalysisGridTest, MultipleChartsOfMeanKindsWriteTheRawSeriesFirst)
{
    AnalysisResultGrid grid;
    fill(grid, {{QStringLiteral("Gen.2024"), 10}, {QStringLiteral("Feb.2024"), 20}, {QStringLiteral("Mar.2024"), 30}});
    AnalysisChartRequest request;
    request.kind = AnalysisChartKind::RunningMean;
    request.multiple = true;
    request.difference = true;  // no effect on a multiple chart
    // Receives the length of the raw series, which a reader of the file needs to tell where the
    // second series begins.
    int raw = 0;
    ASSERT_TRUE(WriteChartData(&grid, request, &raw));
    EXPECT_EQ(raw, 3);
    // Three raw values, then their running means 10, 15 and 20 under the same labels. Had the
    // difference applied, the second half would be 0, 5 and 10.
    EXPECT_EQ(values(chart()), (QStringList{"Gen.2024=10", "Feb.2024=20", "Mar.2024=30", "Gen.2024=10",
                                            "Feb.2024=15", "Mar.2024=20"}));
    // For a mean kind the raw length sets the series length, not the 12 months of the grouping.
    EXPECT_EQ(ChartPointsPerSeries(request.kind, PeriodGrouping::Month, raw), 3);
    // Other kinds write one series, cut by the periods of a year.
    request.kind = AnalysisChartKind::WithMean;
    ASSERT_TRUE(WriteChartData(&grid, request, &raw));
    // The count is written back as 0, not left at the 3 of the call before. This kind also loses
    // its "Media" point on a multiple chart.
    EXPECT_EQ(raw, 0);
    EXPECT_EQ(values(chart()), (QStringList{"Gen.2024=10", "Feb.2024=20", "Mar.2024=30"}));
    struct Case {
        PeriodGrouping grouping;
        int points;
    };
    // The raw count of 7 plays no part for these kinds: the grouping alone decides, and yearly or
    // no grouping gives 0.
    for (const Case& c : {Case{PeriodGrouping::Fortnight, 24}, Case{PeriodGrouping::Month, 12}, Case{PeriodGrouping::Quarter, 4},
                          Case{PeriodGrouping::Half, 2}, Case{PeriodGrouping::Year, 0}, Case{PeriodGrouping::None, 0}})
        EXPECT_EQ(ChartPointsPerSeries(AnalysisChartKind::Normal, c.grouping, 7), c.points);
    EXPECT_EQ(ChartPointsPerSeries(AnalysisChartKind::MovingMean, PeriodGrouping::Month, 7), 7);
}

TEST_F(AnalysisGridTest, AChartFileThatCannotBeCreatedGivesNoChart)
{
    AnalysisResultGrid grid;
    fill(grid, {{QStringLiteral("A"), 1}});
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(GetChartTempFileName()));
    EXPECT_FALSE(WriteChartData(&grid, AnalysisChartRequest()));
    // The failure is told by the return value alone, with no message shown.
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(AnalysisGridTest, ThePrintHandsColumnsZeroToTwoAndTheRowsUpToTheTotalWithTheAnalysisTitle)
{
    AnalysisResultGrid grid;
    fill(grid, {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}});
    GridPrintRequest seen;
    int rowsSeen = 0;
    // Stands in for the print dialog. The row count is taken inside the handler, while the
    // request's grid is certain to exist; afterwards the stored pointer is only compared, never
    // followed.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        seen = request;
        rowsSeen = request.grid ? request.grid->rowCount() : 0;
        // The mask travels back through the request, and AnalysisPrintColumnMask() returns it at
        // the end of the test.
        request.mask = QStringLiteral("SSN");
    };
    PrintAnalysisGrid(&grid, 12, QStringLiteral("Entrate x Mese"), QString());
    // The handler refers to local variables of this test, so it must be taken out before they go
    // out of scope.
    RestoreDefaultOutputServices();
    EXPECT_EQ(seen.title, GetPrintDatePrefix() + QStringLiteral("Analisi Entrate x Mese"));
    EXPECT_EQ(seen.firstRow, 0);
    // Row 0 has the headings, rows 1 and 2 the data and row 3 the total. Stopping at column 2
    // keeps the chart marks and the "N." column off the print.
    EXPECT_EQ(seen.lastRow, 3);
    EXPECT_EQ(seen.firstColumn, 0);
    EXPECT_EQ(seen.lastColumn, 2);
    EXPECT_TRUE(seen.leftAligned.test(0) && seen.leftAligned.test(1) && seen.leftAligned.test(2));
    EXPECT_NE(seen.grid, &grid);  // the preview's copy
    EXPECT_GE(rowsSeen, 4);
    EXPECT_EQ(AnalysisPrintColumnMask(), QStringLiteral("SSN"));
}

}  // namespace
}  // namespace analysis_grid_test
}  // namespace zel
