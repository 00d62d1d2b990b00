#include "output/chart_windows.h"

#include "core/message_dialogs.h"

namespace zel {

// pending: the bar chart window drawn from the chart data file.
void ShowBarChart()
{
    ShowNotYetAvailable();
}

// pending: the pie chart window drawn from the chart data file.
void ShowPieChart()
{
    ShowNotYetAvailable();
}

// pending: the line chart window drawn from the chart data file.
void ShowLineChart()
{
    ShowNotYetAvailable();
}

// pending: the horizontal bar chart window drawn from the chart data file.
void ShowHorizontalBarChart()
{
    ShowNotYetAvailable();
}

// pending: the volume (area) chart window drawn from the chart data file.
void ShowVolumeChart()
{
    ShowNotYetAvailable();
}

// pending: the point chart window drawn from the chart data file.
void ShowPointChart()
{
    ShowNotYetAvailable();
}

// pending: the multi-bar chart window, series of seriesCount points cut out of the chart data file.
void ShowMultiBarChart(int seriesCount)
{
    (void)seriesCount;
    ShowNotYetAvailable();
}

// pending: the multi-bar comparison chart window, series of seriesCount points.
void ShowMultiBarComparisonChart(int seriesCount)
{
    (void)seriesCount;
    ShowNotYetAvailable();
}

}  // namespace zel
