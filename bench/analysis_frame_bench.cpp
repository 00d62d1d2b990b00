// The analyses' hot paths on a full table: tabulating items by value key into the 1800 slots (a
// linear search over the used slots per item) and the exchange sort of 1800 result rows.

#include "analyses/analysis_grid.h"
#include "analyses/analysis_table.h"
#include "bench/bench_app.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// Items over `keys` distinct keys, each key seen several times, in a scattered order.
void BM_TabulateValueKeys(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int keys = static_cast<int>(state.range(0));
    const int items = keys * 5;
    QStringList itemKeys;
    for (int i = 0; i < items; ++i)
        itemKeys << QStringLiteral("C%1").arg((i * 7919) % keys, 6, 10, QLatin1Char('0'));
    zel::AnalysisTable table;
    for (auto _ : state) {
        table.Clear();
        for (int i = 0; i < items; ++i)
            table.AddByKey(itemKeys[i], 1.5);
        benchmark::DoNotOptimize(table.LastUsedSlot());
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_TabulateValueKeys)->Arg(200)->Arg(zel::kAnalysisSlotCount)->Unit(benchmark::kMillisecond);

// 1800 rows filled in ascending order and sorted descending by value: the worst case of the
// exchange sort (the long-sort question is answered yes).
void BM_SortAnalysisGrid(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int rows = static_cast<int>(state.range(0));
    zel::AnalysisTable table;
    for (int i = 1; i <= rows; ++i)
        table.slot(i) = {QStringLiteral("Gruppo %1").arg(i), double(i)};
    zel::AnalysisResultGrid grid;
    for (auto _ : state) {
        state.PauseTiming();
        grid.Fill(table, QStringLiteral("Codici"), QStringLiteral("Importo"), 1);
        state.ResumeTiming();
        zel::SortAnalysisGrid(&grid, zel::AnalysisSortKey::Value, false);
    }
}
BENCHMARK(BM_SortAnalysisGrid)->Arg(300)->Arg(zel::kAnalysisSlotCount)->Unit(benchmark::kMillisecond);

}  // namespace
