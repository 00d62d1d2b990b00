// The detail grid is the working copy of a document's rows: every row amount is recomputed from its
// cells after column edits and repricing, and the row list is rebuilt from the grid for every total,
// save, print and posting. A document of 1,000 rows is recomputed and read back beside the floor:
// std::from_chars over the same quantity, price and discount cells.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QTableWidget>

#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000;

struct FloorCells {
    std::vector<std::string> quantity, price, discount;
};

// Fills the grid; the floor gets the same numbers in C notation.
FloorCells FillGrid()
{
    zel::bench::OffscreenApp();
    zel::CurrentDocumentKind = 1;
    QTableWidget* grid = zel::DetailFormInstance().JvSg;
    grid->setRowCount(1);
    zel::EnsureDetailGridRows(kRows);
    FloorCells floor;
    for (int row = 1; row <= kRows; ++row) {
        const int q = 1 + row % 7;
        const QString price = zel::bench::AmountText(row);
        const int discount = row % 3 == 0 ? 10 : 0;
        auto set = [&](int letter, const QString& text) {
            zel::SetGridCellText(grid, row, zel::DetailColumnPosition(letter), text);
        };
        set(1, QStringLiteral("ART%1").arg(row % 250));
        set(2, QStringLiteral("Articolo numero %1").arg(row));
        set(3, QString::number(q));
        set(4, discount ? QString::number(discount) : QString());
        set(5, price);
        set(7, QStringLiteral("22"));
        QString c = price;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        floor.quantity.push_back(std::to_string(q));
        floor.price.push_back(c.toStdString());
        floor.discount.push_back(discount ? std::to_string(discount) : std::string());
    }
    return floor;
}

double FromChars(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double FloorPass(const FloorCells& floor)
{
    double total = 0;
    for (size_t i = 0; i < floor.quantity.size(); ++i) {
        const double d = floor.discount[i].empty() ? 0 : FromChars(floor.discount[i]);
        total += FromChars(floor.quantity[i]) * FromChars(floor.price[i]) * (1 - d / 100);
    }
    return total;
}

void RecomputeRowAmountsBesideFromChars(benchmark::State& state)
{
    const FloorCells floor = FillGrid();
    zel::bench::RunBesideFloor(
        state, [] { zel::RecomputeAllRowAmounts(); },
        [&] { benchmark::DoNotOptimize(FloorPass(floor)); }, kRows);
}
BENCHMARK(RecomputeRowAmountsBesideFromChars);

void ReadRowsFromGridBesideFromChars(benchmark::State& state)
{
    const FloorCells floor = FillGrid();
    zel::RecomputeAllRowAmounts();
    zel::bench::RunBesideFloor(
        state,
        [] {
            zel::ReadRowsFromGrid(false);
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] { benchmark::DoNotOptimize(FloorPass(floor)); }, kRows);
}
BENCHMARK(ReadRowsFromGridBesideFromChars);

}  // namespace
