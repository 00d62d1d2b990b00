// The detail grid is the working copy of a document's rows: every row amount is recomputed from its
// cells after column edits and repricing, and the row list is rebuilt from the grid for every total,
// save, print and posting. Documents of 100 and 1,000 rows (the larger prints its growth) are
// recomputed and read back beside the floor: std::from_chars over the same quantity, price and discount
// cells.
#include "bench/bench_detail_grid.h"
#include "bench/bench_ratio.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QTableWidget>

namespace {

void RecomputeRowAmountsBesideFromChars(benchmark::State& state)
{
    const zel::bench::FloorCells floor = zel::bench::FillDetailGrid(int(state.range(0)));
    zel::bench::RunBesideFloor(
        state, [] { zel::RecomputeAllRowAmounts(); },
        [&] { benchmark::DoNotOptimize(zel::bench::FloorPass(floor)); }, int(state.range(0)));
    zel::bench::ReportGrowth(state, "RecomputeRowAmounts", double(state.range(0)));
}
BENCHMARK(RecomputeRowAmountsBesideFromChars)->Arg(100)->Arg(1000);

void ReadRowsFromGridBesideFromChars(benchmark::State& state)
{
    const zel::bench::FloorCells floor = zel::bench::FillDetailGrid(int(state.range(0)));
    zel::RecomputeAllRowAmounts();
    zel::bench::RunBesideFloor(
        state,
        [] {
            zel::ReadRowsFromGrid(false);
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] { benchmark::DoNotOptimize(zel::bench::FloorPass(floor)); }, int(state.range(0)));
    zel::bench::ReportGrowth(state, "ReadRowsFromGrid", double(state.range(0)));
}
BENCHMARK(ReadRowsFromGridBesideFromChars)->Arg(100)->Arg(1000);

}  // namespace
