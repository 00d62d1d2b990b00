// The detail grid is the working copy of a document's rows: every row amount is recomputed from its
// cells after column edits and repricing, and the row list is rebuilt from the grid for every total,
// save, print and posting. Documents of 100 and 1,000 rows (the larger prints its growth) are
// recomputed and read back beside their floors: the same cells read from the grid and parsed, with
// the amounts written back and totalled (recompute) or the rows' other cells read (read back).
#include "bench/bench_detail_grid.h"
#include "bench/bench_ratio.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QTableWidget>

#include <vector>

namespace {

void RecomputeRowAmountsBesideGridPass(benchmark::State& state)
{
    const int rows = int(state.range(0));
    zel::bench::FillDetailGrid(rows);
    std::vector<zel::bench::GridFloorRow> read;
    zel::bench::RunBesideFloor(
        state, [] { zel::RecomputeAllRowAmounts(); },
        [&] { benchmark::DoNotOptimize(zel::bench::GridFloorPass(rows, true, false, read)); }, rows);
    zel::bench::ReportGrowth(state, "RecomputeRowAmounts", double(state.range(0)));
}
BENCHMARK(RecomputeRowAmountsBesideGridPass)->Arg(100)->Arg(1000);

void ReadRowsFromGridBesideGridPass(benchmark::State& state)
{
    const int rows = int(state.range(0));
    zel::bench::FillDetailGrid(rows);
    zel::RecomputeAllRowAmounts();
    std::vector<zel::bench::GridFloorRow> read;
    zel::bench::RunBesideFloor(
        state,
        [] {
            zel::ReadRowsFromGrid(false);
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] { benchmark::DoNotOptimize(zel::bench::GridFloorPass(rows, false, true, read)); }, rows);
    zel::bench::ReportGrowth(state, "ReadRowsFromGrid", double(state.range(0)));
}
BENCHMARK(ReadRowsFromGridBesideGridPass)->Arg(100)->Arg(1000);

}  // namespace
