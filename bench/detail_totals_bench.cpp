// The detail form refreshes its totals after every cell change: a quick pass over the grid's cells, or,
// with "Calcola il totale complessivo che si avrà nella stampa", the rows read back and the full
// computation of the header. Documents of 100 and 1,000 rows (the larger prints its growth) are
// totalled both ways beside the floor: std::from_chars over the same quantity, price and discount
// cells.
#include "bench/bench_detail_grid.h"
#include "bench/bench_ratio.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QTableWidget>

namespace {

void Refresh(bool full)
{
    zel::DetailFormInstance().CheckBox_CalTot->setChecked(full);
    zel::DetailTotals.FormReady = true;
    zel::DetailTotals.TotalsEnabled = true;
    zel::DetailFormInstance().JvSg->setCurrentCell(1, 1);
}

void QuickTotalsBesideFromChars(benchmark::State& state)
{
    const zel::bench::FloorCells floor = zel::bench::FillDetailGrid(int(state.range(0)));
    Refresh(false);
    zel::bench::RunBesideFloor(
        state, [] { zel::ComputeGridTotals(); }, [&] { benchmark::DoNotOptimize(zel::bench::FloorPass(floor)); }, int(state.range(0)));
    zel::bench::ReportGrowth(state, "QuickTotals", double(state.range(0)));
}
BENCHMARK(QuickTotalsBesideFromChars)->Arg(100)->Arg(1000);

void FullTotalsRefreshBesideFromChars(benchmark::State& state)
{
    const zel::bench::FloorCells floor = zel::bench::FillDetailGrid(int(state.range(0)));
    Refresh(true);
    zel::bench::RunBesideFloor(
        state, [] { zel::RefreshDetailForm(true); }, [&] { benchmark::DoNotOptimize(zel::bench::FloorPass(floor)); }, int(state.range(0)));
    zel::bench::ReportGrowth(state, "FullTotalsRefresh", double(state.range(0)));
}
BENCHMARK(FullTotalsRefreshBesideFromChars)->Arg(100)->Arg(1000);

}  // namespace
