// The detail form refreshes its totals after every cell change: a quick pass over the grid's cells, or,
// with "Calcola il totale complessivo che si avrà nella stampa", the rows read back and the full
// computation of the header. Documents of 100 and 1,000 rows (the larger prints its growth) are
// totalled both ways beside their floors: the same quantity, price and discount cells read from the
// grid and parsed, and for the full refresh the rows' other cells read too.
#include "bench/bench_detail_grid.h"
#include "bench/bench_ratio.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QTableWidget>

#include <vector>

namespace {

void Refresh(bool full)
{
    zel::DetailFormInstance().CheckBox_CalTot->setChecked(full);
    zel::DetailTotals.FormReady = true;
    zel::DetailTotals.TotalsEnabled = true;
    zel::DetailFormInstance().JvSg->setCurrentCell(1, 1);
}

void QuickTotalsBesideGridPass(benchmark::State& state)
{
    const int rows = int(state.range(0));
    zel::bench::FillDetailGrid(rows);
    Refresh(false);
    std::vector<zel::bench::GridFloorRow> read;
    zel::bench::RunBesideFloor(
        state, [] { zel::ComputeGridTotals(); },
        [&] { benchmark::DoNotOptimize(zel::bench::GridFloorPass(rows, false, false, read)); }, rows);
    zel::bench::ReportGrowth(state, "QuickTotals", double(state.range(0)));
}
BENCHMARK(QuickTotalsBesideGridPass)->Arg(100)->Arg(1000);

void FullTotalsRefreshBesideGridPass(benchmark::State& state)
{
    const int rows = int(state.range(0));
    zel::bench::FillDetailGrid(rows);
    Refresh(true);
    std::vector<zel::bench::GridFloorRow> read;
    zel::bench::RunBesideFloor(
        state, [] { zel::RefreshDetailForm(true); },
        [&] { benchmark::DoNotOptimize(zel::bench::GridFloorPass(rows, false, true, read)); }, rows);
    zel::bench::ReportGrowth(state, "FullTotalsRefresh", double(state.range(0)));
}
BENCHMARK(FullTotalsRefreshBesideGridPass)->Arg(100)->Arg(1000);

}  // namespace
