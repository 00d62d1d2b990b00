/*
 * Writes the data behind a stock ledger chart to a temporary text file: the title on the first
 * line, then two lines per point, label and value. The rows come from the analysis grid, and a
 * small series object turns each cell into the plotted value, keeping running totals between
 * points. It therefore needs its mean set and its state reset before a series starts, and its
 * points written in plotting order. A multiple chart split by year makes one series per row across
 * the year columns; otherwise the points run down the value column. A separate function gives the
 * points per series for a grouping.
 */
#include "analyses/stock_ledger_chart.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zel {

namespace {

constexpr int kNoReset = 100000;

// Text that does not parse counts as 0, so it still takes a place in the means.
double cellValue(const QString& text)
{
    double v = 0;
    return ParseNumber(text, v, 1) ? v : 0.0;
}

// The running values of one series of points, by the chart kind.
class LedgerChartSeries {
public:
    // The clamp keeps the moving window within slots 1 to 100 of the buffer. Differences from the
    // mean are dropped on multiple charts.
    LedgerChartSeries(TextFile& file, const AnalysisChartRequest& request)
        : file_(file), kind_(request.kind), n_(std::clamp(request.movingCount, 1, 100)),
          difference_(!request.multiple && request.difference)
    {
    }

    // Leaves the mean alone, since that is worked out beforehand over the whole series and must
    // survive the resets between intervals.
    void Reset()
    {
        buffer_.fill(0);
        position_ = 1;
        running_ = 0;
        count_ = 0;
    }
    void SetMean(double mean) { mean_ = mean; }

    // A point: its label, then its value by the kind from the cell's text.
    void Write(const QString& label, const QString& cell)
    {
        file_.WriteLine(label);
        double v = 0;
        if (kind_ != AnalysisChartKind::Normal) {
            ++count_;
            v = cellValue(cell);
            running_ += v;
            // Each slot gathers the sum of a different window, so no past values are kept. With a
            // window of 3 and values a, b, c, d, the slots read out in turn hold a, a+b, a+b+c and
            // b+c+d.
            if (kind_ == AnalysisChartKind::MovingMean)
                for (int i = 1; i <= n_; ++i)
                    buffer_[std::size_t(i)] += v;
        }
        switch (kind_) {
        case AnalysisChartKind::Normal:
            // The cell's text goes out unparsed; a blank one becomes 0 so that every label keeps
            // its value line.
            file_.WriteLine(IsBlank(cell) ? QStringLiteral("0") : cell);
            break;
        case AnalysisChartKind::RunningMean: {
            const double x = running_ / count_;
            file_.WriteLine(number(difference_ ? v - x : x));
            break;
        }
        case AnalysisChartKind::Cumulative:
            file_.WriteLine(number(running_));
            break;
        case AnalysisChartKind::WithMean:
            file_.WriteLine(number(difference_ ? v - mean_ : v));
            break;
        case AnalysisChartKind::MovingMean: {
            // The first points have fewer values than the window, so they are divided by the
            // number seen so far.
            const int k = std::min(n_, count_);
            const double x = buffer_[std::size_t(position_)] / k;
            file_.WriteLine(number(difference_ ? v - x : x));
            // Emptying the slot just read starts its next window, which is read again n points
            // later.
            buffer_[std::size_t(position_)] = 0;
            position_ = position_ == n_ ? 1 : position_ + 1;
            break;
        }
        }
        written_ = true;
    }

    static QString number(double x) { return FormatNumber(0, false, x); }
    bool written() const { return written_; }

private:
    TextFile& file_;
    AnalysisChartKind kind_;
    int n_;
    bool difference_;
    std::array<double, 101> buffer_{};
    int position_ = 1;
    double running_ = 0;
    int count_ = 0;
    double mean_ = 0;
    bool written_ = false;
};

}  // namespace

bool WriteStockLedgerChartData(const QTableWidget* grid, const StockLedgerChartRequest& request)
{
    const AnalysisChartRequest& chart = request.chart;
    TextFile file;
    if (!file.OpenRewrite(GetChartTempFileName())) {
        TakeIOResult();
        return false;
    }
    file.WriteLine(chart.title);

    const int last = AnalysisGridLastRow(grid);
    const bool yearSeries = chart.multiple && request.perYear;
    // On a multiple chart without the years every row goes in, so that the series of a period
    // grouping stay aligned by year.
    const bool everyRow = chart.multiple && !yearSeries;
    std::vector<int> rows;
    for (int r = 1; r < last; ++r)
        if (everyRow || GridCellText(grid, r, 3) == QLatin1String(kChartYes))
            rows.push_back(r);
    const auto label = [&](int r) { return ChartLabelText(GridCellText(grid, r, 0), chart.cutLabels, chart.maxLabelLength); };
    const bool meanPoint = chart.kind == AnalysisChartKind::WithMean && !chart.difference;
    LedgerChartSeries series(file, chart);

    if (yearSeries) {
        const int firstYear = kAnalysisGridColumns;
        const int years = std::max(grid->columnCount() - firstYear, 0);
        for (int r : rows) {
            double sum = 0;
            for (int y = 0; y < years; ++y)
                sum += cellValue(GridCellText(grid, r, firstYear + y));
            const double mean = years > 0 ? sum / years : 0;
            series.SetMean(mean);
            series.Reset();
            const QString name = label(r);
            for (int y = 0; y < years; ++y) {
                const int year = ParseIntegerOrZero(GridCellText(grid, 0, firstYear + y));
                // The year goes before the label after any shortening, so 2023 gives a prefix of
                // 23 and a dot that the length limit does not count.
                series.Write(FormatTwoDigitsPositive(year % 100) + u'.' + name, GridCellText(grid, r, firstYear + y));
            }
            if (meanPoint && years > 0) {
                file.WriteLine(QStringLiteral("Media"));
                file.WriteLine(LedgerChartSeries::number(mean));
            }
        }
    } else {
        double sum = 0;
        for (int r : rows)
            sum += cellValue(GridCellText(grid, r, 1));
        const double mean = rows.empty() ? 0 : sum / double(rows.size());
        series.SetMean(mean);
        series.Reset();
        const int interval = request.resetInterval < 1 ? kNoReset : request.resetInterval;
        std::size_t next = 0;
        for (int r = 1; r < last; ++r) {
            // Intervals count grid rows, not written points: with 12, the state restarts at rows
            // 1, 13 and 25 even if those rows are not selected.
            if ((r - 1) % interval == 0)
                series.Reset();
            if (next < rows.size() && rows[next] == r) {
                series.Write(label(r), GridCellText(grid, r, 1));
                ++next;
            }
        }
        if (meanPoint && !rows.empty()) {
            file.WriteLine(QStringLiteral("Media"));
            file.WriteLine(LedgerChartSeries::number(mean));
        }
    }
    const bool closed = file.Close();
    TakeIOResult();
    // A file holding only the title counts as failure, as when no row is selected or there are no
    // year columns.
    return closed && series.written();
}

// Period groupings have a fixed length whatever the year option; the others use the year columns,
// up to 100, or 0 without the split.
int StockLedgerChartPointsPerSeries(PeriodGrouping grouping, bool perYear, int yearColumns)
{
    switch (grouping) {
    case PeriodGrouping::Fortnight: return 24;
    case PeriodGrouping::Month: return 12;
    case PeriodGrouping::Quarter: return 4;
    case PeriodGrouping::Half: return 2;
    default: return perYear ? std::clamp(yearColumns, 0, 100) : 0;
    }
}

}  // namespace zel
