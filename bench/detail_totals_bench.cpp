// The detail form refreshes its totals after every cell change: a quick pass over the grid's cells,
// or, with "Calcola il totale complessivo che si avrà nella stampa", the rows read back and the full
// computation of the header. A document of 1,000 rows is totalled both ways beside the floor:
// std::from_chars over the same quantity, price and discount cells.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/grid_helpers.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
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

void Refresh(bool full)
{
    zel::DetailFormInstance().CheckBox_CalTot->setChecked(full);
    zel::DetailTotals.FormReady = true;
    zel::DetailTotals.TotalsEnabled = true;
    zel::DetailFormInstance().JvSg->setCurrentCell(1, 1);
}

void QuickTotalsBesideFromChars(benchmark::State& state)
{
    const FloorCells floor = FillGrid();
    Refresh(false);
    zel::bench::RunBesideFloor(
        state, [] { zel::ComputeGridTotals(); }, [&] { benchmark::DoNotOptimize(FloorPass(floor)); }, kRows);
}
BENCHMARK(QuickTotalsBesideFromChars);

void FullTotalsRefreshBesideFromChars(benchmark::State& state)
{
    const FloorCells floor = FillGrid();
    Refresh(true);
    zel::bench::RunBesideFloor(
        state, [] { zel::RefreshDetailForm(true); }, [&] { benchmark::DoNotOptimize(FloorPass(floor)); }, kRows);
}
BENCHMARK(FullTotalsRefreshBesideFromChars);

}  // namespace
