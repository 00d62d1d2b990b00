#pragma once

// The chart windows: each draws the chart data file (GetChartTempFileName) that its caller wrote
// just before.

namespace zel {

void ShowBarChart();
void ShowPieChart();
void ShowLineChart();
void ShowHorizontalBarChart();
void ShowVolumeChart();
void ShowPointChart();
// seriesCount: the points of each series (0: the whole file is one series).
void ShowMultiBarChart(int seriesCount);
void ShowMultiBarComparisonChart(int seriesCount);

}  // namespace zel
