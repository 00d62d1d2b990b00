/*
 * Shows the slots of an analysis in a table and then works on the table itself. Filling writes a
 * header in row 0, the data from row 1, a total row below and blank rows after it. Sorting,
 * exclusion, chart data and print afterwards read the cell texts, not the slots, so values typed
 * by the user reach them too. The mark in column 3 is what they share: filling sets it, a double
 * click or the exclusion changes it, and the chart data takes the rows that carry it. All of them
 * rely on the last used row being the total.
 */
#include "analyses/analysis_grid.h"

#include "core/commit_first_delegate.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <array>
#include <vector>

namespace zel {

namespace {

// Windows colour values (0x00BBGGRR).
constexpr int kBlack = 0x000000;
// The low byte is red here, so 0x000080 is a dark red and 0x800000 a dark blue. These values must
// go through ColourFromWindowsValue; read as ordinary RGB, red and blue would change places.
constexpr int kMaroon = 0x000080;
constexpr int kNavy = 0x800000;
constexpr int kRed = 0x0000FF;

QString Cell(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

// Runs for each cell as it is painted. The colour table covers the five fixed columns only, so the
// bounds check also keeps added columns from reading past its end; their text keeps the palette's
// colour.
void StyleCell(const QTableWidget* grid, QStyleOptionViewItem* option, const QModelIndex& index)
{
    const int column = index.column();
    static constexpr int kText[kAnalysisGridColumns] = {kBlack, kMaroon, kNavy, kRed, kBlack};
    // Columns after the fifth hold numbers (the years of the stock-ledger analysis).
    const bool right = column == 1 || column == 2 || column >= 4;
    option->displayAlignment = Qt::AlignTop | (right ? Qt::AlignRight : Qt::AlignLeft);
    if (column >= 0 && column < kAnalysisGridColumns)
        option->palette.setColor(QPalette::Text, ColourFromWindowsValue(kText[column]));
    int background = CommonGridCellColour(index.row(), column, grid->currentRow(), -1, -1);
    // The shade is shifted from the row's own background, so columns 1 and 3 stand out from their
    // neighbours whatever colour the row has.
    if (column == 1 || column == 3)
        background = ShiftColourBrightness(background, -6);
    option->backgroundBrush = ColourFromWindowsValue(background);
}

}  // namespace

// --- The grid -------------------------------------------------------------------------------------

AnalysisResultGrid::AnalysisResultGrid(QWidget* parent) : QTableWidget(kAnalysisMinimumRows, kAnalysisGridColumns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    SetGridFixedCells(this, 1, 0);
    ApplyGridStyle(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) { StyleCell(this, option, index); },
        nullptr, this));
    // Column 3 toggles on a double click; the others open their editor.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        ToggleChartMark(this, row, column);
    });
    // Typed cells: "+" below the first data row repeats the cell above; other texts are cleaned.
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // The signal follows any change of a cell's text, not just typing. Writing the cleaned
        // text back would enter this handler again, which the flag prevents; row 0 is left out so
        // that the headers stay as written.
        if (committing_ || row < 1)
            return;
        // A "+" typed in row 3 takes the text of row 2 in the same column. In row 1 it stays a
        // plain "+", because the row above holds the headers.
        const QString text = Cell(this, row, column);
        const QString cleaned =
            text == QLatin1String("+") && row > 1 ? Cell(this, row - 1, column) : TrimAndRemoveControlChars(text);
        if (cleaned == text)
            return;
        committing_ = true;
        SetGridCellText(this, row, column, cleaned);
        committing_ = false;
    });
    SetHeaders(QString(), QStringLiteral("Valore"));
    FitColumns();
}

void AnalysisResultGrid::SetHeaders(const QString& caption, const QString& measure)
{
    SetGridCellText(this, 0, 0, caption);
    SetGridCellText(this, 0, 1, measure);
    SetGridCellText(this, 0, 2, QStringLiteral("%"));
    SetGridCellText(this, 0, 3, QStringLiteral("Grafico"));
    SetGridCellText(this, 0, 4, QStringLiteral("N."));
    // Comes after the texts, since an item must exist before its flags can be changed. Clearing
    // the flag cell by cell keeps the headers from being typed over.
    for (int c = 0; c < kAnalysisGridColumns; ++c)
        if (QTableWidgetItem* it = item(0, c))
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
}

// Takes the sum of the rows as the total. The overload with an explicit total serves callers whose
// percentages refer to another base.
void AnalysisResultGrid::Fill(const AnalysisSlot* rows, int n, const QString& caption, const QString& measure,
                              int valueCode)
{
    double total = 0;
    for (int i = 0; i < n; ++i)
        total += rows[i].value;
    Fill(rows, n, caption, measure, valueCode, total);
}

// Rewrites the whole grid, so marks toggled by hand, exclusions, sorting and typed values from
// before are lost.
void AnalysisResultGrid::Fill(const AnalysisSlot* rows, int n, const QString& caption, const QString& measure,
                              int valueCode, double total)
{
    n = std::max(n, 0);
    // Room for the header, the n rows, the total and one blank row at least: 10 slots need 13
    // rows, with the total in row 11 and row 12 blank.
    setRowCount(std::max(n + 3, kAnalysisMinimumRows));
    SetHeaders(caption, measure);
    for (int r = 1; r <= n; ++r) {
        const AnalysisSlot& s = rows[r - 1];
        const QString value = FormatNumber(valueCode, true, s.value);
        SetGridCellText(this, r, 0, s.label);
        SetGridCellText(this, r, 1, value);
        // The divisor comes first in this call: a value of 25 with a total of 200 shows 12.5
        // percent.
        SetGridCellText(this, r, 2, FormatNumber(PercentMinusFormatCode, true, DivideOrZero(total, s.value * 100)));
        // A row starts out marked for the charts unless its label and its formatted value are both
        // blank.
        SetGridCellText(this, r, 3,
                        QString::fromLatin1(IsBlank(s.label + value) ? kChartNo : kChartYes));
        SetGridCellText(this, r, 4, QString::number(r));
    }
    const int totalRow = n + 1;
    SetGridCellText(this, totalRow, 0, QString::fromLatin1(kAnalysisTotalLabel));
    SetGridCellText(this, totalRow, 1, FormatNumber(valueCode, true, total));
    SetGridCellText(this, totalRow, 2, IsNonZero(total) ? FormatNumber(PercentMinusFormatCode, true, 100) : QString());
    // Stays blank on purpose: ToggleChartMark ignores blank marks, so the total cannot be put into
    // a chart.
    SetGridCellText(this, totalRow, 3, QString());
    SetGridCellText(this, totalRow, 4, QString());
    // A shorter result may follow a longer one. Old texts left below the total would be taken for
    // the last used row, and the total would then count as data.
    for (int r = totalRow + 1; r < rowCount(); ++r)
        for (int c = 0; c < kAnalysisGridColumns; ++c)
            SetGridCellText(this, r, c, QString());
    // Returns to the first data row but keeps the user's column; a grid without a current cell
    // reports -1 and gets column 0.
    setCurrentCell(1, currentColumn() < 0 ? 0 : currentColumn());
}

void AnalysisResultGrid::SetContentWidths(bool on)
{
    contentWidths_ = on;
    FitColumns();
}

// Shares out the viewport by the longest text of each column, headers included. With longest texts
// of 30, 10, 6, 7 and 2 characters the sum is 55, so column 0 gets 30/55 of the width, while
// column 4 is raised from 2/55 to the minimum of 4 percent.
void AnalysisResultGrid::FitColumnsToContent()
{
    std::vector<qsizetype> lengths(std::size_t(columnCount()), 0);
    qsizetype sum = 0;
    for (int c = 0; c < columnCount(); ++c) {
        for (int r = 0; r < rowCount(); ++r)
            lengths[std::size_t(c)] = std::max(lengths[std::size_t(c)], Cell(this, r, c).size());
        sum += lengths[std::size_t(c)];
    }
    // Caps the divisor in proportion to the window: 120 characters at a width of 800. With a sum
    // of 240 there, the shares add up to twice the viewport, so the columns run past its edge
    // instead of being squeezed.
    const qsizetype limit = qRound(window()->width() * 120.0 / 800.0);
    const qsizetype a = std::min(sum, limit);
    // With no text at all there is nothing to share out, and the division below would be by zero;
    // the widths stay as they are.
    if (a <= 0)
        return;
    const int client = viewport()->width();
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, int(client * std::max(double(lengths[std::size_t(c)]) / double(a), 0.04)));
}

void AnalysisResultGrid::FitColumns()
{
    if (contentWidths_) {
        FitColumnsToContent();
        return;
    }
    // The helper keeps a running remainder between these calls, so the order counts: start, take
    // the fixed shares, and give column 0 what is left, about 54 percent.
    BeginGridColumnWidths(viewport()->width());
    setColumnWidth(1, TakeGridColumnWidth(0.2));
    setColumnWidth(2, TakeGridColumnWidth(0.1));
    setColumnWidth(3, TakeGridColumnWidth(0.08));
    setColumnWidth(4, TakeGridColumnWidth(0.08));
    setColumnWidth(0, GetRemainingGridColumnWidth());
}

void AnalysisResultGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    FitColumns();
}

bool AnalysisResultGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Column 3 takes typing only: the mouse toggles its mark.
    if (index.column() == 3 && trigger != QAbstractItemView::AnyKeyPressed
        && trigger != QAbstractItemView::EditKeyPressed)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

// Callers treat this row as the total, so the data rows run from 1 to the result minus 1.
int AnalysisGridLastRow(const QTableWidget* grid)
{
    return LastUsedStringGridRow(grid, 0, -1);
}

// Swaps the two marks. Any other text that is not blank becomes the yes mark, and a blank cell
// stays blank.
void ToggleChartMark(QTableWidget* grid, int row, int column)
{
    if (column != 3 || row < 1)
        return;
    const QString text = Cell(grid, row, 3);
    if (text == QLatin1String(kChartYes))
        SetGridCellText(grid, row, 3, QString::fromLatin1(kChartNo));
    else if (!IsBlank(text))
        SetGridCellText(grid, row, 3, QString::fromLatin1(kChartYes));
}

// --- Sorting --------------------------------------------------------------------------------------

int AnalysisSortColumn(AnalysisSortKey key)
{
    // Sorting by None uses column 4, where Fill wrote the row numbers, and so brings back the
    // order in which the grid was filled.
    switch (key) {
    case AnalysisSortKey::Description: return 0;
    case AnalysisSortKey::Value: return 1;
    case AnalysisSortKey::Percent: return 2;
    case AnalysisSortKey::None: break;
    }
    return 4;
}

// Returns false when there are no data rows or when ConfirmLongSort returns true; the grid is then
// unchanged. The total row lies outside the sorted range and stays at the bottom.
bool SortAnalysisGrid(QTableWidget* grid, AnalysisSortKey key, bool ascending)
{
    const int last = AnalysisGridLastRow(grid);
    const int lastData = last - 1;
    if (lastData < 1 || ConfirmLongSort(lastData))
        return false;
    const int column = AnalysisSortColumn(key);
    const bool numeric = key != AnalysisSortKey::Description;
    // The original order has one direction only, so the caller's choice is ignored for it.
    if (key == AnalysisSortKey::None)
        ascending = true;
    // Exchange sort: each pass walks upwards and ends at the row of the previous pass's last
    // exchange, above which the rows are in place. Equal keys are never exchanged.
    int bound = 1;
    // Ascending keys 3, 1, 2 in rows 1 to 3: the first pass exchanges rows 2 and 1, giving 1, 3, 2
    // and a bound of 2. The second exchanges rows 3 and 2, giving 1, 2, 3. The third has nothing
    // left to compare and ends the loop.
    while (true) {
        int lastExchange = 0;
        for (int r = lastData; r > bound; --r) {
            if (CompareCellValues(numeric, ascending, Cell(grid, r, column), Cell(grid, r - 1, column))) {
                SwapGridRows(grid, r, r - 1);
                lastExchange = r;
            }
        }
        if (lastExchange == 0)
            break;
        bound = lastExchange;
    }
    return true;
}

// --- Exclusion ------------------------------------------------------------------------------------

void ApplyExclusion(QTableWidget* grid, const QString& thresholdText, bool percent, const QString& context)
{
    bool error = false;
    const double threshold = ParseNumberFlag(thresholdText, 17, error);
    const int column = percent ? 2 : 1;
    const int last = AnalysisGridLastRow(grid);
    for (int r = 1; r < last; ++r) {
        const QString text = Cell(grid, r, column);
        const double value = IsBlank(text) ? 0 : ParseNumberFlag(text, 17, error);
        SetGridCellText(grid, r, 3, QString::fromLatin1(threshold <= value ? kChartYes : kChartNo));
    }
    // Reported after the loop, so that unreadable texts lead to one message and not one for each
    // row.
    ReportNumericError(error, context);
}

ExclusionCaptions MakeExclusionCaptions(bool percent, const QString& measure)
{
    // The measure stands in quotes inside the captions, so they must be made again when the
    // measure or the percent choice changes.
    const QString subject = percent ? QStringLiteral("%") : u'"' + measure + u'"';
    ExclusionCaptions c;
    c.box = percent ? QStringLiteral(" Escludere i risultati con % minore di ... ")
                    : QStringLiteral(" Escludere i risultati con ") + subject + QStringLiteral(" minore di ... ");
    c.nextHint = QStringLiteral("Esclude i risultati con ") + subject
                 + QStringLiteral(" minore di \u2026 anche nele successive analisi");
    c.buttonHint = QStringLiteral("Esclude i risultati con ") + subject + QStringLiteral(" minore di \u2026 dall'analisi attuale");
    return c;
}

// --- Charts ---------------------------------------------------------------------------------------

QString AnalysisChartKindCaption(AnalysisChartKind kind)
{
    switch (kind) {
    case AnalysisChartKind::Normal: break;
    case AnalysisChartKind::RunningMean: return QStringLiteral("Grafico a valori medi");
    case AnalysisChartKind::Cumulative: return QStringLiteral("Grafico cumulativo");
    case AnalysisChartKind::WithMean: return QStringLiteral("Grafico + media");
    case AnalysisChartKind::MovingMean: return QStringLiteral("Grafico con media rel.");
    }
    return {};
}

// Cuts first and trims afterwards, so nothing trimmable is left at the cut. With a length of 3,
// "Gennaio" becomes "Gen"; a length of 0 or less gives "*", which keeps the label's line in the
// chart file from being empty.
QString ChartLabelText(const QString& cell, bool cut, int maxLength)
{
    QString label = cut ? cell.left(std::max(maxLength, 0)) : cell;
    label = TrimControlChars(label);
    return label.isEmpty() ? QStringLiteral("*") : label;
}

// Writes the title and then two lines for each point, label and value. Returns false when the file
// cannot be opened or closed, or when no row is marked; in the last case the file still holds its
// title.
bool WriteChartData(const QTableWidget* grid, const AnalysisChartRequest& request, int* rawPoints)
{
    if (rawPoints)
        *rawPoints = 0;
    TextFile file;
    if (!file.OpenRewrite(GetChartTempFileName())) {
        TakeIOResult();
        return false;
    }
    file.WriteLine(request.title);

    const int last = AnalysisGridLastRow(grid);
    std::vector<int> rows;
    for (int r = 1; r < last; ++r)
        if (Cell(grid, r, 3) == QLatin1String(kChartYes))
            rows.push_back(r);
    const auto label = [&](int r) { return ChartLabelText(Cell(grid, r, 0), request.cutLabels, request.maxLabelLength); };
    // A normal chart gets the text as the grid shows it, with "0" for a blank cell. The computed
    // kinds go through valueOf instead, where a text that does not parse counts as 0.
    const auto rawText = [&](int r) {
        const QString text = Cell(grid, r, 1);
        return IsBlank(text) ? QStringLiteral("0") : text;
    };
    const auto valueOf = [&](int r) {
        double v = 0;
        return ParseNumber(Cell(grid, r, 1), v, 1) ? v : 0.0;
    };
    const auto number = [](double x) { return FormatNumber(0, false, x); };
    const AnalysisChartKind kind = request.kind;
    const bool single = !request.multiple;
    const bool difference = single && request.difference;

    // Here the file holds two series one after the other: the plain values first, then the means
    // written by the main loop. The number of raw points tells the caller where the second begins.
    if (request.multiple && (kind == AnalysisChartKind::RunningMean || kind == AnalysisChartKind::MovingMean)) {
        for (int r : rows) {
            file.WriteLine(label(r));
            file.WriteLine(rawText(r));
        }
        if (rawPoints)
            *rawPoints = int(rows.size());
    }

    double sum = 0;
    for (int r : rows)
        sum += valueOf(r);
    // Needs a pass of its own, because the differences from the mean are written from the first
    // row on.
    const double mean = rows.empty() ? 0 : sum / double(rows.size());

    // Moving mean without a history of values: each value is added to all n sums, and each sum is
    // read and reset in turn, so it holds the last n values when its turn comes. With n = 3 and
    // values 3, 6, 9, 12 the results are 3, 4.5, 6 and 9. Index 0 is unused, hence 101 places for
    // at most 100 sums.
    const int n = std::clamp(request.movingCount, 1, 100);
    std::array<double, 101> buffer{};
    int position = 1;
    double running = 0;
    int count = 0;
    for (int r : rows) {
        file.WriteLine(label(r));
        double v = 0;
        if (kind != AnalysisChartKind::Normal) {
            ++count;
            v = valueOf(r);
            running += v;
            if (kind == AnalysisChartKind::MovingMean)
                for (int i = 1; i <= n; ++i)
                    buffer[i] += v;
        }
        switch (kind) {
        case AnalysisChartKind::Normal:
            file.WriteLine(rawText(r));
            break;
        case AnalysisChartKind::RunningMean: {
            // The mean of the values so far, the current one included: 10 and 20 give 10 and 15,
            // or 0 and 5 as differences.
            const double x = running / count;
            file.WriteLine(number(difference ? v - x : x));
            break;
        }
        case AnalysisChartKind::Cumulative:
            file.WriteLine(number(running));
            break;
        case AnalysisChartKind::WithMean:
            file.WriteLine(number(difference ? v - mean : v));
            break;
        case AnalysisChartKind::MovingMean: {
            // The first points have fewer than n values behind them, so they are divided by the
            // number actually added.
            const int k = std::min(n, count);
            const double x = buffer[position] / k;
            file.WriteLine(number(difference ? v - x : x));
            buffer[position] = 0;
            position = position == n ? 1 : position + 1;
            break;
        }
        }
    }
    // The overall mean goes in as one more point after the rows, and is not counted in rawPoints.
    if (kind == AnalysisChartKind::WithMean && !request.difference && !rows.empty()) {
        file.WriteLine(QStringLiteral("Media"));
        file.WriteLine(number(mean));
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed && !rows.empty();
}

// For the two kinds of means a series is as long as the raw one: 24 marked rows give 24 values and
// then 24 means. For the other kinds a series spans one year of the grouping.
int ChartPointsPerSeries(AnalysisChartKind kind, PeriodGrouping grouping, int rawPoints)
{
    if (kind == AnalysisChartKind::RunningMean || kind == AnalysisChartKind::MovingMean)
        return rawPoints;
    return PeriodsPerYear(grouping);
}

// --- Printing -------------------------------------------------------------------------------------

QString& AnalysisPrintColumnMask()
{
    // One mask for the whole program, handed out by reference: a change made by any caller holds
    // for every later print.
    static QString mask;
    return mask;
}

void PrintAnalysisGrid(QTableWidget* grid, int slot, const QString& title, const QString& note, bool copy)
{
    QTableWidget* source = grid;
    if (copy) {
        CopyGridToPreviewGrid(grid);
        source = PreviewGrid();
    }
    // Looked up in the original grid even when the copy is printed, so the copy must keep the rows
    // in the same places. The maximum below keeps the last data row from going negative in an
    // empty grid.
    const int last = AnalysisGridLastRow(grid);
    GridLeftAlignedColumns columns;
    columns.set(0);
    columns.set(1);
    columns.set(2);
    PreviewGridForPrint(source, slot, 0, note, GetPrintDatePrefix() + QStringLiteral("Analisi ") + title,
                        AnalysisPrintColumnMask(), columns, std::max(last - 1, 0), last, 0, 2);
}

}  // namespace zel
