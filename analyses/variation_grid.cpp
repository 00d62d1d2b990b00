/*
 * Turns the shared table of monthly amounts per year into the text of a year-on-year grid, and
 * restyles, converts or prints that grid. A run clears the tables and adds its amounts to them;
 * LayOutVariationGrid then moves the months if the mean is on, sums the totals and writes the
 * cells. From there the cells' texts are the data: the percent conversion, the rank marks and the
 * colours all read back what the grid shows. The display controls must be consistent before a
 * lay-out, which is the work of ApplyVariationControlRules.
 */
#include "analyses/variation_grid.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace zel {

// Both numbers are taken off the front of the line, so the caller goes on with the fields behind
// them. A span outside 2 to 60 years replaces both ends: with a current year of 2024, 2024-2024
// and 1950-2024 each become 2021-2024.
void TakeVariationYears(QString& line, int currentYear, int& first, int& last)
{
    first = TakePipeIntegerOrDefault(line, currentYear - 3);
    last = TakePipeIntegerOrDefault(line, currentYear);
    if (last - first + 1 > kVariationMaxYears || last - first + 1 < 2) {
        first = currentYear - 3;
        last = currentYear;
    }
}

namespace {

// The module's whole mutable state in one object, reached from outside through the references
// defined below.
struct VariationState {
    VariationTableData table{};
    VariationTableData costs{};
    int yearCount = 0;
    bool redrawAllowed = false;
    bool percentShown = false;
};
VariationState variationState;
// The reset assigns a fresh value into the same object instead of making a new one, so the
// references bound to its members stay valid.
const StateResetRegistration resetVariation([] { variationState = VariationState(); });

// One title row, twelve months, the variation row and the total row; by quarters the four periods
// give 7 rows in place of 15.
constexpr int kMonthRows = 15;
constexpr int kQuarterRows = 7;
// Grid rows from the total row on, by months and by quarters.
constexpr int kMonthTotalRow = 14;
// These two must stay equal to the row count minus one, since the lay-out computes the total row
// from the count while the cell drawing uses the constants.
constexpr int kQuarterTotalRow = 6;

bool checked(const QCheckBox* box)
{
    return box && box->isChecked();
}

QString YearText(int year)
{
    return FormatTwoDigitsPositive(year);
}

// A value as a cell shows it: empty when zero.
QString CellText(double value, const VariationMeasure& measure)
{
    if (!IsNonZero(value))
        return QString();
    const QString text = FormatNumber(measure.formatCode, true, value);
    // The "%" added here is also a mark for ConvertVariationGridToPercent, which leaves texts
    // holding it as they are.
    return measure.markUp ? AppendWithBlank(text, QStringLiteral("%")) : text;
}

QString PercentText(double value)
{
    return AppendWithBlank(FormatNumber(PercentMinusFormatCode, true, value), QStringLiteral("%"));
}

// The percentage of a change against its reference; none against a reference of zero or below,
// where a rise would read as a fall (-100 to 50 is no -150 %).
bool HasVariationPercent(double reference)
{
    return reference > 0 && IsNonZero(reference);
}

QString VariationPercentText(double value, const VariationMeasure& measure)
{
    return measure.plainPercent ? RoundAndFormatNumber(value, PercentMinusFormatCode, true) : PercentText(value);
}

// An amount of 150 on a cost of 100 gives 50; a cost of zero gives 0, which CellText then shows as
// an empty cell.
double MarkUp(double amount, double cost)
{
    return cost == 0 ? 0.0 : (amount - cost) / cost * 100;
}

}  // namespace

VariationTableData& VariationTable = variationState.table;
VariationTableData& VariationCostTable = variationState.costs;
int& VariationYearCount = variationState.yearCount;
bool& VariationRedrawAllowed = variationState.redrawAllowed;
bool& VariationPercentShown = variationState.percentShown;

// Needed before a new run gathers its amounts, or they would add to those of the run before. The
// year count and the two flags are left as they are.
void ClearVariationTables()
{
    for (auto& year : VariationTable)
        year.fill(0);
    for (auto& year : VariationCostTable)
        year.fill(0);
}

// The order of the steps matters: the reference year is brought into range first, then the
// exclusions are settled, and the visibility is derived last from the checks that remain.
void ApplyVariationControlRules(const VariationControls& c)
{
    const int first = c.firstYear->value();
    const int last = c.lastYear->value();
    // With a single year there is no earlier one to offer, so the old range stays and the test
    // below unticks the reference box.
    if (first < last)
        c.referenceYear->setRange(first, last - 1);
    if (c.referenceYear->value() < first)
        c.referenceYear->setValue(first);
    else if (c.referenceYear->value() >= last)
        c.referenceYear->setValue(last - 1);
    const int reference = c.referenceYear->value();
    if (c.reference->isChecked() && (reference < first || reference > last - 1))
        c.reference->setChecked(false);
    // The mean takes one column more than the period has years, so it is turned off when the
    // period already uses all 60.
    if (last - first + 1 >= kVariationMaxYears)
        c.mean->setChecked(false);
    // When both boxes are ticked the reference wins, because it is tested first.
    if (c.reference->isChecked())
        c.mean->setChecked(false);
    if (c.mean->isChecked())
        c.reference->setChecked(false);
    // A span of 2 means three years. With two years the one before the last is the sole possible
    // reference, so neither choice is offered.
    const int span = last - first;
    c.reference->setVisible(span >= 2 && !c.mean->isChecked());
    c.referenceYear->setVisible(c.reference->isVisible());
    c.referenceYear->setEnabled(c.reference->isChecked());
    c.variationRow->setVisible(span > 1);
    c.mean->setVisible(span >= 2 && !c.reference->isChecked());
    // isHidden reads the box's own flag and not that of its parents, so a box on a tab that is not
    // showing keeps its tick.
    if (c.mean->isHidden())
        c.mean->setChecked(false);
    if (c.progressive)
        c.progressive->setVisible(span > 0);
}

void VariationLastYearChanged(const VariationControls& c)
{
    if (!c.reference->isChecked())
        c.referenceYear->setValue(c.lastYear->value() - 1);
    ApplyVariationControlRules(c);
}

// Works in a fixed order: the mean changes the months, the totals are summed from them, the cells
// are written, and only then do the steps that read the cells back follow.
void LayOutVariationGrid(QTableWidget* grid, const VariationControls& c, const VariationMeasure& measure)
{
    VariationPercentShown = false;
    const int first = c.firstYear->value();
    const int last = c.lastYear->value();
    int years = last - first + 1;
    // An unusable period falls back to four columns, which keeps the indexes below inside the
    // table.
    if (years > kVariationMaxYears || years < 1)
        years = 4;
    VariationYearCount = years;

    // The mean of the previous years takes the last year's place, the last year moving one column on.
    const bool mean = checked(c.mean) && years >= 2;
    // For 2021-2024, n is 4: year 4 moves to column 5 and column 4 receives the mean of columns 1
    // to 3, month by month. The last year must be copied before its place is overwritten. The
    // table has room for index 61, so 60 years still fit.
    if (mean) {
        const int n = years;
        for (VariationTableData* table : {&VariationTable, &VariationCostTable}) {
            // The costs are averaged only for the mark-up, the one measure that compares amounts
            // with them.
            if (table == &VariationCostTable && !measure.markUp)
                continue;
            for (int month = 1; month <= 12; ++month) {
                (*table)[n + 1][month] = (*table)[n][month];
                double sum = 0;
                for (int y = 1; y < n; ++y)
                    sum += (*table)[y][month];
                (*table)[n][month] = DivideOrZero(n - 1, sum);
            }
        }
        VariationYearCount = years = n + 1;
    }
    // The total entry is assigned, not added to, so a second lay-out of the same months gives the
    // same totals.
    for (VariationTableData* table : {&VariationTable, &VariationCostTable})
        for (int y = 1; y <= years; ++y) {
            double sum = 0;
            for (int month = 1; month <= 12; ++month)
                sum += (*table)[y][month];
            (*table)[y][kVariationTotalEntry] = sum;
        }
    const bool quarters = checked(c.quarters);
    const int rowCount = quarters ? kQuarterRows : kMonthRows;
    const int periods = quarters ? 4 : 12;
    // A single year has just the label and value columns; from two years on, the difference and
    // percentage columns are added.
    const int columnCount = years < 2 ? years + 1 : years + 3;
    grid->clearContents();
    grid->setRowCount(rowCount);
    grid->setColumnCount(columnCount);
    for (int r = 0; r < rowCount; ++r)
        for (int col = 0; col < columnCount; ++col)
            SetGridCellText(grid, r, col, QString());
    SetGridCellText(grid, 0, 0, quarters ? QStringLiteral("Trimestre") : QStringLiteral("Mese"));
    for (int p = 1; p <= periods; ++p)
        SetGridCellText(grid, p, 0, quarters ? QString::number(p) + QStringLiteral("° Trim") : MonthFullName(p));
    const int totalRow = rowCount - 1;
    // This row is kept in the grid even when the option is off; it then stays blank, and the total
    // row does not move.
    const int variationRow = rowCount - 2;
    SetGridCellText(grid, totalRow, 0, measure.totalLabel);

    // A period's value of a year column (period 0: the year); the mark-up is that of the period's
    // summed amounts and costs, so the table keeps its amounts and a redraw starts from them again.
    const auto periodValue = [&](int column, int period) {
        // Period 0 starts and ends at the total entry, so the loop reads that one value. By
        // quarters, period 2 runs from month 4 to month 6.
        int firstMonth = kVariationTotalEntry, lastMonth = kVariationTotalEntry;
        if (period > 0) {
            firstMonth = quarters ? 3 * period - 2 : period;
            lastMonth = quarters ? 3 * period : period;
        }
        double amount = 0, cost = 0;
        for (int month = firstMonth; month <= lastMonth; ++month) {
            amount += VariationTable[column][month];
            cost += VariationCostTable[column][month];
        }
        return measure.markUp ? MarkUp(amount, cost) : amount;
    };
    for (int col = 1; col <= years; ++col) {
        SetGridCellText(grid, 0, col, YearText(first + col - 1));
        for (int p = 1; p <= periods; ++p)
            SetGridCellText(grid, p, col, CellText(periodValue(col, p), measure));
        SetGridCellText(grid, totalRow, col, CellText(periodValue(col, 0), measure));
    }
    // The loop above numbered the columns as consecutive years, which is wrong for the last two
    // once the mean is in: for 2021-2024 column 4 becomes the mean of 2021-2023 and column 5 the
    // year 2024.
    if (mean) {
        SetGridCellText(grid, 0, years, YearText(last));
        SetGridCellText(grid, 0, years - 1,
                        QStringLiteral("Media (") + QString::number(first) + u'-' + QString::number(last - 1) + u')');
    }
    if (years > 1) {
        const int lastColumn = years;
        const bool byReference = checked(c.reference);
        // A reference year of 2022 in a period from 2021 is column 2. Without a reference, the
        // column before the last is used, which holds the mean when that option is on.
        const int referenceColumn = byReference ? c.referenceYear->value() - first + 1 : lastColumn - 1;
        QString header = QString::number(last) + u'-';
        header += byReference ? QString::number(c.referenceYear->value())
                  : mean      ? QStringLiteral("Media")
                              : QString::number(last - 1);
        SetGridCellText(grid, 0, lastColumn + 1, header);
        const bool progressive = c.progressive && !c.progressive->isHidden() && c.progressive->isChecked();
        SetGridCellText(grid, 0, lastColumn + 2,
                        progressive ? QStringLiteral("Variazione %  (Prog)") : QStringLiteral("Variazione %"));
        const auto compare = [&](int row, int period) {
            const double lastValue = periodValue(lastColumn, period);
            // A period with no value in the last year is left blank, so months still to come do
            // not appear as a fall of 100 %.
            if (!IsNonZero(lastValue))
                return;
            const double referenceValue = periodValue(referenceColumn, period);
            // With 150 against 100 the cells show 50 and 50 %. Against a reference of zero the
            // difference is still shown and the percentage stays empty.
            SetGridCellText(grid, row, lastColumn + 1, CellText(lastValue - referenceValue, measure));
            SetGridCellText(grid, row, lastColumn + 2,
                            HasVariationPercent(referenceValue)
                                ? VariationPercentText(DivideOrZero(referenceValue, (lastValue - referenceValue) * 100),
                                                       measure)
                                : QString());
        };
        for (int p = 1; p <= periods; ++p)
            compare(p, p);
        compare(totalRow, 0);
        // Here each earlier year's total is the reference: 80 against a last total of 100 gives 25
        // %.
        if (c.variationRow && !c.variationRow->isHidden() && c.variationRow->isChecked()) {
            SetGridCellText(grid, variationRow, 0, QStringLiteral("Variazione %"));
            const double lastTotal = periodValue(lastColumn, 0);
            for (int col = 1; col < lastColumn; ++col) {
                const double total = periodValue(col, 0);
                SetGridCellText(grid, variationRow, col,
                                HasVariationPercent(total)
                                    ? VariationPercentText(DivideOrZero(total, (lastTotal - total) * 100), measure)
                                    : QString());
            }
        }
        if (progressive)
            AddProgressiveVariation(grid, quarters, lastColumn, referenceColumn);
    }
    if (checked(c.percentOnly))
        ConvertVariationGridToPercent(grid, measure.formatCode);
    if (grid->rowCount() > 1)
        grid->setCurrentCell(1, std::min(1, grid->columnCount() - 1));
    AutoSizeGridColumnsDefault(grid, 0, grid->columnCount() - 1, 0, grid->rowCount() - 1, -1, false);
}

// Needs the percentage column already written, since it extends those texts, while the running
// sums come from the table's unrounded amounts.
void AddProgressiveVariation(QTableWidget* grid, bool quarters, int lastColumn, int referenceColumn)
{
    const int periods = quarters ? 4 : 12;
    const int percentColumn = lastColumn + 2;
    double lastSum = 0, referenceSum = 0;
    for (int p = 1; p <= periods; ++p) {
        for (int month = quarters ? 3 * p - 2 : p; month <= (quarters ? 3 * p : p); ++month) {
            // The sums grow before the empty-text test, so a blank period still counts for those
            // after it. If the reference has 100 and 100 and the last year 110 and 130, the second
            // row reads 30 followed by (20), from 240 against 200.
            lastSum += VariationTable[std::size_t(lastColumn)][std::size_t(month)];
            referenceSum += VariationTable[std::size_t(referenceColumn)][std::size_t(month)];
        }
        const QString text = GridCellText(grid, p, percentColumn);
        if (text.isEmpty())
            continue;
        QString suffix;
        if (IsNonZero(lastSum) && HasVariationPercent(referenceSum))
            suffix = QStringLiteral("   (")
                     + FormatNumber(PercentMinusFormatCode, false, DivideOrZero(referenceSum, (lastSum - referenceSum) * 100))
                     + u')';
        SetGridCellText(grid, p, percentColumn, text + suffix);
    }
    // The rank marks: the greatest unmarked percentage first, the upper row on a tie.
    for (int rank = 1; rank < grid->rowCount() - 1; ++rank) {
        int best = -1;
        double bestValue = 0;
        for (int p = 1; p <= periods; ++p) {
            const QString text = GridCellText(grid, p, percentColumn);
            if (text.isEmpty() || text.contains(u'$'))
                continue;
            // Only the part before the first blank is compared, so the progressive figure in
            // brackets does not affect the rank.
            const double value = ParseNumberOrZero(text.section(u' ', 0, 0, QString::SectionSkipEmpty),
                                                   PercentMinusFormatCode);
            // The first candidate is accepted whatever its value, so rows that are all negative
            // are ranked too; the strict comparison keeps the upper row on a tie.
            if (best < 0 || value > bestValue) {
                best = p;
                bestValue = value;
            }
        }
        if (best < 0)
            break;
        SetGridCellText(grid, best, percentColumn,
                        GridCellText(grid, best, percentColumn) + QStringLiteral(" $") + QString::number(rank));
    }
}

// Works from the displayed texts, so the results carry their rounding, and the amounts are lost
// from the grid: getting them back takes a new lay-out.
void ConvertVariationGridToPercent(QTableWidget* grid, int formatCode)
{
    VariationPercentShown = true;
    const int columns = grid->columnCount();
    if (columns < 3)
        return;
    // Counting from the right end finds the last year whether or not the mean added a column.
    const int lastColumn = columns - 3;
    const int differenceColumn = columns - 2;
    const QString percent = QStringLiteral("%");
    for (int row = 1; row < grid->rowCount(); ++row) {
        const QString lastText = GridCellText(grid, row, lastColumn);
        if (lastText.contains(percent))
            continue;
        // Read before the inner loop, which overwrites the last year's own cell as well.
        const double b = ParseNumberOrZero(lastText, formatCode);
        for (int col = 1; col <= differenceColumn; ++col) {
            const QString text = GridCellText(grid, row, col);
            if (text.contains(percent))
                continue;
            const double value = ParseNumberOrZero(text, formatCode);
            // With 150 in the last year, a column of 100 becomes 50 %, the last year's own column
            // 0 %, and a difference of 50 becomes its share of the last year, 33.3 %.
            const double result = col == differenceColumn ? DivideOrZero(b, value * 100) : DivideOrZero(value, (b - value) * 100);
            SetGridCellText(grid, row, col, PercentText(result));
        }
    }
}

// Unticking changes nothing here; the flag goes back to false when the grid is laid out again.
void VariationPercentOnlyClicked(QTableWidget* grid, const VariationControls& controls, int formatCode)
{
    if (checked(controls.percentOnly) && !VariationPercentShown)
        ConvertVariationGridToPercent(grid, formatCode);
}

// The sign is read from the minus in the text, so the colours hold for amounts and percentages
// alike. The title row and the label column keep the style they came with.
void StyleVariationCell(const QTableWidget* grid, bool quarters, QStyleOptionViewItem* option, const QModelIndex& index)
{
    const int row = index.row();
    const int column = index.column();
    if (row == 0 || column == 0)
        return;
    const int columns = grid->columnCount();
    const int lastColumn = columns >= 3 ? columns - 3 : columns - 1;
    const int differenceColumn = columns >= 3 ? columns - 2 : -1;
    QColor text(Qt::black);
    if (column < lastColumn) {
        if (GridCellText(grid, row, column).contains(u'-'))
            text = QColor(Qt::red);
    } else {
        // The last year and the two columns beside it share one colour, taken from the difference:
        // red for a fall, navy otherwise.
        const bool negative =
            differenceColumn < 0 || GridCellText(grid, row, differenceColumn).contains(u'-');
        text = negative ? QColor(Qt::red) : QColor(0, 0, 128);
    }
    option->palette.setColor(QPalette::Text, text);
    int background = row % 2 == 1 ? 0xFFFFFF : TableRowColour2;
    if (row >= (quarters ? kQuarterTotalRow : kMonthTotalRow))
        background = ShiftColourBrightness(background, -6);
    option->backgroundBrush = ColourFromWindowsValue(background);
    option->displayAlignment = Qt::AlignRight | Qt::AlignTop;
}

void PrintVariationGrid(QTableWidget* grid, int slot, const QString& note, const QString& title, QString& mask)
{
    // At least row 1 is printed, even when no used row is found below the titles.
    const int lastRow = std::max(1, LastUsedStringGridRow(grid, 0, grid->columnCount() - 1));
    PreviewGridForPrint(grid, slot, 0, note, GetPrintDatePrefix() + QStringLiteral("Analisi ") + title, mask,
                        GridLeftAlignedColumns().set(0), 0, lastRow, 0, grid->columnCount() - 1);
}

}  // namespace zel
