// Grid work on realistic sizes: sizing the columns of a long list, sorting a grid by an amount
// column, and looking up codes in a loaded lookup table.

#include "bench/bench_app.h"
#include "core/grid_helpers.h"
#include "archive/lookup_tables.h"
#include "core/grid_columns.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QApplication& App()
{
    return zel::bench::OffscreenApp();
}

QString Amount(int i)
{
    return zel::bench::AmountText(i);
}

void BM_AutoSizeColumns(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    std::vector<std::vector<QString>> cells(rows, std::vector<QString>(8));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c)
            cells[r][c] = QString("cella %1 %2").arg(r).arg(QString(r % 17, 'x'));
    // The sizing gets its cells and text widths through callbacks, so no widget or application is
    // needed. Width is a flat 7 per character, 70 for ten, which keeps font measuring out of the
    // time.
    zel::GridSizingSource source;
    source.rowCount = rows;
    source.columnCount = 8;
    source.cellText = [&](int r, int c) { return cells[r][c]; };
    source.textWidth = [](const QString& text) { return 7 * static_cast<int>(text.size()); };
    source.clientWidth = 1200;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zel::ComputeAutoSizedColumnWidths(source, std::vector<int>(8, 64), -1, -1, 1, -1, -1, 0, true));
}
BENCHMARK(BM_AutoSizeColumns)->Arg(1000)->Arg(20000);

void BM_SortGridByAmount(benchmark::State& state)
{
    App();
    const int rows = static_cast<int>(state.range(0));
    // One row more than the data: row 0 is left unfilled, and the rows filled and sorted are 1 to
    // rows.
    QTableWidget grid(rows + 1, 4);
    for (auto _ : state) {
        // The previous pass left the grid sorted, so the amounts are put back in their first
        // order, outside the measured time.
        state.PauseTiming();
        for (int r = 1; r <= rows; ++r) {
            zel::SetGridCellText(&grid, r, 0, QString::number(r));
            zel::SetGridCellText(&grid, r, 1, Amount(r));
        }
        state.ResumeTiming();
        zel::SortStringGridByColumn(&grid, 1, 1, 0, 2, 2, rows);
    }
}
BENCHMARK(BM_SortGridByAmount)->Arg(1400)->Unit(benchmark::kMillisecond);

void BM_LookupTableComment(benchmark::State& state)
{
    App();
    QTemporaryDir dir;
    const QString path = dir.filePath("Codici.tab");
    QByteArray bytes;
    // Each entry takes two lines, the code and then its description with a "//" note.
    for (int i = 1; i <= 5000; ++i)
        bytes += "COD" + QByteArray::number(i) + "\r\nDescrizione " + QByteArray::number(i) + "//nota\r\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes the buffered bytes, so the loader that opens the path next finds the whole
    // table.
    file.close();
    zel::LoadLookupTable(path, true);
    int i = 0;
    QString text;
    for (auto _ : state) {
        // The step of 37 shares no factor with 5000, so the codes come as 1, 38, 75 and so on, and
        // all 5,000 are asked for before one repeats. They are asked for in lower case while the
        // file has them in capitals. Building the key is part of the time.
        zel::LookupTableComment("(", "cod" + QString::number(1 + (i++ * 37) % 5000), ")", text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LookupTableComment);

}  // namespace
