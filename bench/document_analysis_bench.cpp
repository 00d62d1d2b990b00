// "Analisi Documento" recomputes the whole grid at every change of its options. Documents of 100 and
// 1,000 rows (the larger prints its growth), over a quarter as many articles, with discounts are
// analysed, as listed and grouped by article, beside the floor: the same per-row arithmetic with the
// nine numbers of a row written by std::to_chars.
#include "archive/system_parameters.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "documents/document_analysis.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

namespace {


// The document goes two ways from one loop: its rows into the program's current document, which
// the analysis reads without being handed it, and their four inputs into plain structs for the
// floor. The document must therefore be filled before either side runs. Both benchmarks share one
// body and differ only in the grouping option.
struct FloorRow {
    double quantity, price, cost, discount;
};

// Needs at least 4 rows, because the article codes are taken modulo a quarter of the count, which
// would otherwise be zero.
std::vector<FloorRow> FillDocument(int rowCount)
{
    zel::CurrentDocumentKind = 1;
    zel::SalesPricesIncludeVat = false;
    zel::PurchaseCostsIncludeVat = false;
    // The row list outlives a benchmark, so the rows of the one before must go first.
    zel::FreeDetailRows();
    std::vector<FloorRow> rows;
    for (int i = 0; i < rowCount; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        // With 100 rows the modulus is 25, so rows 1 and 26 both give ART00007; each code falls on
        // four rows.
        row.REC.CODART = QStringLiteral("ART%1").arg(i * 7 % (rowCount / 4), 5, 10, QLatin1Char('0'));
        row.REC.DSCR = QStringLiteral("Articolo di prova numero %1").arg(i);
        row.REC.UM3 = QStringLiteral("PZ");
        row.REC.IVA3 = 22;
        row.REC.QTA1 = 1 + i % 7;
        row.REC.PRZ = 0.35 * (i + 1);
        row.REC.CstUlt = 0.2 * (i + 1);
        row.REC.SC1 = i % 3 == 0 ? 10 : 0;
        // The inputs are copied before the row is moved away below.
        rows.push_back({row.REC.QTA1, row.REC.PRZ, row.REC.CstUlt, row.REC.SC1});
        zel::AppendDetailRow(std::move(row));
    }
    return rows;
}

void AnalyseBesideFloor(benchmark::State& state, bool grouped)
{
    const int rowCount = int(state.range(0));
    const std::vector<FloorRow> rows = FillDocument(rowCount);
    zel::DocumentAnalysisGrid grid;
    zel::DocumentAnalysisOptions options;
    options.groupByArticle = grouped;
    // Room for 64 characters a row, allocated once outside the timing; the numbers follow one
    // another without separators.
    std::string out(64 * std::size_t(rowCount), ' ');
    zel::bench::RunBesideFloor(
        state,
        [&] {
            benchmark::DoNotOptimize(zel::ComputeDocumentAnalysis(grid, options));
        },
        [&] {
            char* p = out.data();
            char* end = out.data() + out.size();
            for (const FloorRow& r : rows) {
                // Row 3 has quantity 4, price 1.40, cost 0.80 and discount 10: net 1.26, amount
                // 5.04, total cost 3.20, margin 1.84, mark-up 57.5.
                const double net = r.price * (1 - r.discount / 100);
                const double amount = r.quantity * net;
                const double total = r.cost * r.quantity;
                const double markUp = r.cost == 0 ? 0 : net / r.cost * 100 - 100;
                for (double v : {r.quantity, r.discount, r.price, amount, r.cost, total, amount - total, markUp})
                    p = std::to_chars(p, end, v, std::chars_format::fixed, 2).ptr;
            }
            // The end pointer depends on the length of every number written, so using it keeps the
            // loop from being dropped.
            benchmark::DoNotOptimize(p);
        },
        rowCount);
    zel::bench::ReportGrowth(state, grouped ? "AnalyseGroupedDocument" : "AnalyseDocument", double(rowCount));
}

void AnalyseDocumentBesideToChars(benchmark::State& state)
{
    AnalyseBesideFloor(state, false);
}
BENCHMARK(AnalyseDocumentBesideToChars)->Arg(100)->Arg(1000);

void AnalyseGroupedDocumentBesideToChars(benchmark::State& state)
{
    AnalyseBesideFloor(state, true);
}
BENCHMARK(AnalyseGroupedDocumentBesideToChars)->Arg(100)->Arg(1000);

}  // namespace
