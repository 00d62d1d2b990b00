// The grid sort dialog on a 5,000-row list: the silent dialog over a grid (copy in, sort, copy
// back) and the sort of the cells alone, each beside the floor, a stable sort of the same keys
// already read, with the ratio printed as a counter.

#include "bench/bench_app.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "masterdata/grid_sort_dialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kRows = 5000;

// Answers the question asked before long sorts with yes.
void AnswerYes()
{
    static const bool installed = [] {
        zel::bench::InstallAnswerHost();
        return true;
    }();
    (void)installed;
}

QApplication& App()
{
    return zel::bench::OffscreenApp();
}

QString Amount(int i)
{
    return zel::bench::AmountText(i);
}

// A list of the shape the program sorts: number, code, description, amount, date.
zel::GridCells ListCells(bool mixedAmounts)
{
    zel::GridCells cells{{"N.", "Codice", "Descrizione", "Importo", "Data"}};
    for (int r = 1; r <= kRows; ++r)
        cells.push_back({QString::number(r), "C" + QString::number((r * 31) % kRows),
                         "Articolo " + QString::number(r % 97), mixedAmounts && r % 50 == 0 ? "n.d." : Amount(r),
                         QString("%1/%2/20%3").arg(1 + r % 28).arg(1 + r % 12).arg(10 + r % 15)});
    return cells;
}

// The least a sort by the amount column does: read the keys, stable-sort positions, move rows.
double FloorSeconds(const zel::GridCells& source)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> keys(source.size());
    for (std::size_t r = 1; r < source.size(); ++r)
        zel::ParseNumber(source[r][3], keys[r], 17);
    std::vector<int> positions(source.size() - 1);
    std::iota(positions.begin(), positions.end(), 1);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    zel::GridCells sorted;
    sorted.reserve(source.size());
    sorted.push_back(source[0]);
    for (const int p : positions)
        sorted.push_back(source[std::size_t(p)]);
    benchmark::DoNotOptimize(sorted);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double seconds, double floor)
{
    state.counters["ms"] = benchmark::Counter(1000 * seconds / double(state.iterations()));
    state.counters["floor_ms"] = benchmark::Counter(1000 * floor / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(floor > 0 ? seconds / floor : 0);
}

void BM_SortGridRows(benchmark::State& state)
{
    AnswerYes();
    const bool mixed = state.range(0) != 0;
    const zel::GridCells source = ListCells(mixed);
    double seconds = 0;
    double floor = 0;
    for (auto _ : state) {
        zel::GridCells cells = source;
        const auto start = std::chrono::steady_clock::now();
        // Silent progress: a callback instead of the wait window.
        zel::SortGridRows(cells, 3, 0, 0, 1, zel::kSortAscending, kRows, 1, [](int, int) {});
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        seconds += s;
        floor += FloorSeconds(source);
    }
    Report(state, seconds, floor);
}
// 0: every amount a number; 1: one in fifty is a text, so the exchange sequence runs.
BENCHMARK(BM_SortGridRows)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SilentSortDialogOverGrid(benchmark::State& state)
{
    App();
    AnswerYes();
    const zel::GridCells source = ListCells(false);
    QTableWidget grid(int(source.size()), int(source[0].size()));
    zel::GridSortRequest request;
    request.Silent = true;
    request.PreselectedColumn = 3;
    request.NumericMode = 1;
    request.OrderIndex = zel::kSortAscending;
    request.LastRow = kRows;
    double seconds = 0;
    double floor = 0;
    for (auto _ : state) {
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                grid.setItem(r, c, new QTableWidgetItem(source[std::size_t(r)][c]));
        const auto start = std::chrono::steady_clock::now();
        zel::SortStringGridDialog(&grid, request);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        seconds += s;
        floor += FloorSeconds(source);
    }
    Report(state, seconds, floor);
}
BENCHMARK(BM_SilentSortDialogOverGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
