#pragma once

// The chart data file "DGrafico.Tmp" (and its saved copies ".das"): line 1 the title, then label and
// value lines in pairs, Windows-1252. And the series the chart windows cut out of it.

#include <QString>

#include <array>
#include <vector>

namespace zel {

struct ChartPoint {
    QString label;
    double value = 0;
};

struct ChartData {
    bool opened = false;
    QString title;
    std::vector<ChartPoint> points;
    bool hasNegative() const;
};

// Values are read with FormatCode 1; a value that is not a number, or a missing last one, is 0.
// Empty lines between and after the pairs are skipped.
ChartData ReadChartDataFile(const QString& path);

// The part of a grouped label before the first "." (the point) and after it (the series).
QString ChartPointLabel(const QString& label);
QString ChartSeriesLabel(const QString& label);

inline constexpr int kChartSeriesCount = 10;

struct ChartSeries {
    QString title = QStringLiteral("-");
    std::vector<ChartPoint> points;
    bool negative = false;
};

// The ten series of a multi-series window: each load fills the next one (the eleventh reuses the
// first), a grouped load (n > 0) one series per group of n points, the last group filled up to n
// with "*" points of 0.
class MultiSeriesChart {
public:
    explicit MultiSeriesChart(int titleLimit) : titleLimit_(titleLimit) {}

    // "Azzera": every series emptied and titled "-", the next load fills series 1.
    void Reset();
    void Load(const ChartData& data, bool firstLoad, int groupSize);

    const std::array<ChartSeries, kChartSeriesCount>& series() const { return series_; }
    int currentIndex() const { return index_; }
    const QString& chartTitle() const { return chartTitle_; }

private:
    void Advance();

    int titleLimit_;
    int index_ = -1;
    QString chartTitle_;
    std::array<ChartSeries, kChartSeriesCount> series_;
};

// The text of a point mark: 0 the value, 1 its share of the total in percent, 2 the label.
QString ChartMarkText(int mode, const ChartPoint& point, double total);

}  // namespace zel
