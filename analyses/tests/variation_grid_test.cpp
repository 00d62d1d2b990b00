// The year-on-year grid of the variation analyses: its lay-out from the table, the display
// options and their rules, the percentages-only view and the cell colours.

#include "analyses/variation_grid.h"

#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

// The format code handed to the grid through the measure; with it 100 is written "100,00".
constexpr int kAmounts = 12;  // two decimals

class VariationGridTest : public test::ProgramFolderTest {
protected:
    // The variation tables are globals that outlive a test, so they are cleared before each one.
    // No signal of the controls is connected here: the rules that a click would set off have to be
    // called by hand.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        ClearVariationTables();
        // A spin box starts with the range 0 to 99 and clamps what it is given: without this, 2023
        // would become 99.
        for (QSpinBox* spin : {&first, &last, &referenceYear})
            spin->setRange(1900, 2999);
        c.firstYear = &first;
        c.lastYear = &last;
        c.quarters = &quarters;
        c.reference = &reference;
        c.referenceYear = &referenceYear;
        c.mean = &mean;
        c.variationRow = &variationRow;
        c.percentOnly = &percentOnly;
        for (QWidget* w : std::initializer_list<QWidget*>{&quarters, &reference, &referenceYear, &mean,
                                                          &variationRow, &percentOnly})
            w->setParent(&panel);
        // A child answers isVisible() with true only while its parent is shown, and the tests
        // below ask for it.
        panel.show();
        measure.formatCode = kAmounts;
        measure.totalLabel = QStringLiteral("Totale");
    }
    void period(int from, int to)
    {
        first.setValue(from);
        last.setValue(to);
        VariationLastYearChanged(c);
    }
    void layOut() { LayOutVariationGrid(&grid, c, measure); }
    QString cell(int row, int column) const { return GridCellText(&grid, row, column); }
    // Joins the texts of one grid row for a single comparison. An empty cell leaves nothing
    // between its separators, so a row whose last cell is empty ends in " | ".
    std::string row(int r) const
    {
        QStringList cells;
        for (int col = 0; col < grid.columnCount(); ++col)
            cells << cell(r, col);
        return cells.join(QStringLiteral(" | ")).toStdString();
    }

    // Declared first and so destroyed last: the boxes parented to it are already gone by then, and
    // it does not try to delete members of the fixture as its children.
    QWidget panel;
    QSpinBox first, last, referenceYear;
    QCheckBox quarters, reference, mean, variationRow, percentOnly;
    VariationControls c;
    VariationMeasure measure;
    QTableWidget grid;
};

// The first index of the table is the year, 1 being the first of the period, and the second is the
// month, 1 being January.
TEST_F(VariationGridTest, TwoYearsCompareTheLastWithThePrevious)
{
    period(2023, 2024);
    EXPECT_TRUE(reference.isHidden());
    EXPECT_TRUE(mean.isHidden());
    VariationTable[1][1] = 100;  // January 2023
    VariationTable[2][1] = 150;
    VariationTable[1][2] = 80;  // February only in the reference year
    VariationTable[1][3] = 0;   // March: nothing to compare with
    VariationTable[2][3] = 40;
    layOut();
    // The heading, twelve months, row 13 and the total in row 14 make fifteen rows.
    ASSERT_EQ(grid.rowCount(), 15);
    ASSERT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(row(0), "Mese | 2023 | 2024 | 2024-2023 | Variazione %");
    EXPECT_EQ(row(1), "Gennaio | 100,00 | 150,00 | 50,00 | 50,0 %");
    // A zero is shown as an empty cell, and a month without a value in the last year gets no
    // difference either.
    EXPECT_EQ(row(2), "Febbraio | 80,00 |  |  | ");
    EXPECT_EQ(row(3), "Marzo |  | 40,00 | 40,00 | ");
    // The percentage comes from the totals themselves: 190 - 180 = 10, and 10 / 180 = 5,6 %.
    EXPECT_EQ(row(14), "Totale | 180,00 | 190,00 | 10,00 | 5,6 %");
}

TEST_F(VariationGridTest, NoPercentageAgainstAReferenceOfZeroOrBelow)
{
    period(2023, 2024);
    VariationTable[1][1] = -100;  // a rise from -100 to 50 is no fall of 150 %
    VariationTable[2][1] = 50;
    VariationTable[1][2] = -20;  // from -20 to -10
    VariationTable[2][2] = -10;
    VariationTable[1][3] = 0.01;  // the smallest reference above zero still gives its percentage
    VariationTable[2][3] = 0.02;
    layOut();
    // The difference is still written, 50 - (-100) = 150; just the percentage stays empty.
    EXPECT_EQ(row(1), "Gennaio | -100,00 | 50,00 | 150,00 | ");
    EXPECT_EQ(row(2), "Febbraio | -20,00 | -10,00 | 10,00 | ");
    EXPECT_EQ(row(3), "Marzo | 0,01 | 0,02 | 0,01 | 100,0 %");
    // The totals: -119,99 to 40,02.
    EXPECT_EQ(row(14), "Totale | -119,99 | 40,02 | 160,01 | ");
}

TEST_F(VariationGridTest, TheMeanOfThePreviousYearsStandsBeforeTheLastYear)
{
    period(2015, 2018);
    mean.setChecked(true);
    ApplyVariationControlRules(c);
    EXPECT_FALSE(reference.isVisible());
    for (int y = 1; y <= 4; ++y)
        VariationTable[y][1] = 10 * y;  // 10, 20, 30, then 40 in 2018
    layOut();
    // The four years and the column of the mean.
    EXPECT_EQ(VariationYearCount, 5);
    EXPECT_EQ(row(0), "Mese | 2015 | 2016 | 2017 | Media (2015-2017) | 2018 | 2018-Media | Variazione %");
    // The mean leaves the last year out: (10 + 20 + 30) / 3 = 20. Then 40 - 20 = 20, which is 100
    // % of the mean.
    EXPECT_EQ(row(1), "Gennaio | 10,00 | 20,00 | 30,00 | 20,00 | 40,00 | 20,00 | 100,0 %");

    // Reference and mean exclude each other.
    reference.setChecked(true);
    ApplyVariationControlRules(c);
    EXPECT_FALSE(mean.isChecked());
    EXPECT_TRUE(mean.isHidden());
}

TEST_F(VariationGridTest, QuartersAndTheVariationRowAgainstAReferenceYear)
{
    period(2020, 2023);
    reference.setChecked(true);
    // Set after the period, because the change of the last year puts the reference year back to
    // the year before it, here 2022.
    referenceYear.setValue(2021);
    variationRow.setChecked(true);
    quarters.setChecked(true);
    ApplyVariationControlRules(c);
    for (int y = 1; y <= 4; ++y)
        for (int month = 1; month <= 12; ++month)
            VariationTable[y][month] = y;  // a year's quarter is 3 x y
    layOut();
    // The heading, four quarters, the variation row and the total.
    ASSERT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(row(0), "Trimestre | 2020 | 2021 | 2022 | 2023 | 2023-2021 | Variazione %");
    EXPECT_EQ(row(1), "1° Trim | 3,00 | 6,00 | 9,00 | 12,00 | 6,00 | 100,0 %");
    // Here the last year is measured against each earlier one: (12 - 3) / 3 = 300 %, (12 - 6) / 6
    // = 100 %, (12 - 9) / 9 = 33,3 %. The last year has nothing to be compared with.
    EXPECT_EQ(row(5), "Variazione % | 300,0 % | 100,0 % | 33,3 % |  |  | ");
    EXPECT_EQ(row(6), "Totale | 12,00 | 24,00 | 36,00 | 48,00 | 24,00 | 100,0 %");
}

TEST_F(VariationGridTest, MarkUpOfMonthsQuartersAndYears)
{
    period(2023, 2024);
    measure.markUp = true;
    // January: 150 sold at a cost of 100; February: sold without cost.
    VariationTable[2][1] = 150;
    VariationCostTable[2][1] = 100;
    VariationTable[2][2] = 50;
    VariationTable[1][1] = 120;
    VariationCostTable[1][1] = 100;
    layOut();
    // (150 - 100) / 100. February has no cost to divide by and stays empty, yet its 50 counts in
    // the total below.
    EXPECT_EQ(cell(1, 2), "50,00 %");
    EXPECT_EQ(cell(2, 2), "");
    EXPECT_EQ(cell(14, 2), "100,00 %");  // 200 against 100
    // Redrawn by quarters from the same table: the quarter's sums, not the months' percentages added.
    quarters.setChecked(true);
    layOut();
    EXPECT_EQ(cell(1, 2), "100,00 %");
    EXPECT_EQ(cell(6, 2), "100,00 %");
}

TEST_F(VariationGridTest, PercentagesOnlyWorkOnTheShownTextsUntilTheNextLayOut)
{
    period(2022, 2024);
    for (int y = 1; y <= 3; ++y)
        VariationTable[y][1] = 50 * y;  // 50, 100, 150
    layOut();
    percentOnly.setChecked(true);
    VariationPercentOnlyClicked(&grid, c, kAmounts);
    // The first two are 2024 against 2022 and 2023: (150 - 50) / 50 and (150 - 100) / 100. The
    // 33,3 % agrees with the difference 50 over the 150 of 2024.
    EXPECT_EQ(row(1), "Gennaio | 200,0 % | 50,0 % |  | 33,3 % | 50,0 %");
    // Unticked: the grid stays in percentages; a second tick converts nothing again.
    percentOnly.setChecked(false);
    VariationPercentOnlyClicked(&grid, c, kAmounts);
    percentOnly.setChecked(true);
    VariationPercentOnlyClicked(&grid, c, kAmounts);
    EXPECT_EQ(row(1), "Gennaio | 200,0 % | 50,0 % |  | 33,3 % | 50,0 %");
}

TEST_F(VariationGridTest, ControlRulesFollowTheSpanOfThePeriod)
{
    struct Case {
        int from, to;
        bool referenceShown, meanShown, rowShown;
    };
    // One year, two, three and sixty: the boxes need at least three years to be shown.
    for (const Case k : {Case{2024, 2024, false, false, false}, Case{2023, 2024, false, false, false},
                         Case{2022, 2024, true, true, true}, Case{1965, 2024, true, true, true}}) {
        SCOPED_TRACE(k.from);
        // Ticked again for each case, so that the sixty years have a tick to clear, whatever the
        // case before left behind.
        mean.setChecked(true);
        reference.setChecked(false);
        period(k.from, k.to);
        // A ticked mean hides the reference box even where the span would allow it, as with 2022
        // to 2024.
        EXPECT_EQ(reference.isVisible(), k.referenceShown && !mean.isChecked());
        EXPECT_EQ(mean.isVisible(), k.meanShown);
        EXPECT_EQ(variationRow.isVisible(), k.rowShown);
        // Sixty years leave no column for the mean.
        if (k.to - k.from + 1 >= 60) {
            EXPECT_FALSE(mean.isChecked());
            EXPECT_TRUE(reference.isVisible());
        }
        if (k.to > k.from) {
            EXPECT_EQ(referenceYear.value(), k.to - 1);
        }
    }
}

TEST_F(VariationGridTest, NegativeVariationsAreRedAndTheTotalRowDarker)
{
    period(2023, 2024);
    VariationTable[1][1] = 100;
    VariationTable[2][1] = 60;
    VariationTable[1][2] = 10;
    VariationTable[2][2] = 20;
    layOut();
    // A fresh option for each cell, so that no colour of an earlier cell can be taken for this
    // one's.
    const auto colourOf = [&](int r, int col) {
        QStyleOptionViewItem option;
        StyleVariationCell(&grid, false, &option, grid.model()->index(r, col));
        return option.palette.color(QPalette::Text);
    };
    EXPECT_EQ(colourOf(1, 2), QColor(Qt::red));       // 2024 fell
    EXPECT_EQ(colourOf(2, 2), QColor(0, 0, 128));     // 2024 rose
    EXPECT_EQ(colourOf(1, 1), QColor(Qt::black));
    QStyleOptionViewItem total, plain;
    // The total row against December in the same column, so that just the row can make the
    // backgrounds differ.
    StyleVariationCell(&grid, false, &total, grid.model()->index(14, 1));
    StyleVariationCell(&grid, false, &plain, grid.model()->index(12, 1));
    EXPECT_NE(total.backgroundBrush.color(), plain.backgroundBrush.color());
}

}  // namespace
}  // namespace zel
