#pragma once

// The chart data of the stock-ledger analysis, whose grid may hold one column per year after the
// frame's five columns ("Divisi per anno"): with the years on a multiple chart each row becomes a
// series of one point per year; otherwise the rows' values restart their running values every
// reset interval.

#include "analyses/analysis_grid.h"

namespace zel {

struct StockLedgerChartRequest {
    AnalysisChartRequest chart;
    bool perYear = false;   // "Divisi per anno"
    int resetInterval = 0;  // below 1: never
};

// Rewrites the chart data file; false, and no chart, when it cannot be created or no point was
// written.
bool WriteStockLedgerChartData(const QTableWidget* grid, const StockLedgerChartRequest& request);
// The points per series of the multiple charts: the periods of a year for a period grouping, else
// the year columns with "Divisi per anno", else 0; whatever the chart kind.
int StockLedgerChartPointsPerSeries(PeriodGrouping grouping, bool perYear, int yearColumns);

}  // namespace zel
