// The detail grid is the working copy of a document's rows: every row amount is recomputed from its
// cells after column edits and repricing, and the row list is rebuilt from the grid for every total,
// save, print and posting. A document of 1,000 rows is recomputed and read back beside the floor:
// std::from_chars over the same quantity, price and discount cells.
#include "bench/bench_detail_grid.h"
#include "bench/bench_ratio.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QTableWidget>

namespace {

constexpr int kRows = 1000;

void RecomputeRowAmountsBesideFromChars(benchmark::State& state)
{
    const zel::bench::FloorCells floor = zel::bench::FillDetailGrid(kRows);
    zel::bench::RunBesideFloor(
        state, [] { zel::RecomputeAllRowAmounts(); },
        [&] { benchmark::DoNotOptimize(zel::bench::FloorPass(floor)); }, kRows);
}
BENCHMARK(RecomputeRowAmountsBesideFromChars);

void ReadRowsFromGridBesideFromChars(benchmark::State& state)
{
    const zel::bench::FloorCells floor = zel::bench::FillDetailGrid(kRows);
    zel::RecomputeAllRowAmounts();
    zel::bench::RunBesideFloor(
        state,
        [] {
            zel::ReadRowsFromGrid(false);
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] { benchmark::DoNotOptimize(zel::bench::FloorPass(floor)); }, kRows);
}
BENCHMARK(ReadRowsFromGridBesideFromChars);

}  // namespace
