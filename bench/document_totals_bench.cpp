// The totals of a document are recomputed at every edit of a row, at every save, print and posting.
// Documents of 100 and 1,000 rows (the larger prints its growth) over four VAT codes with row
// discounts, header discounts and transport is totalled beside the floor: a plain loop summing quantity
// × price of the same rows.
#include "archive/system_parameters.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void RecomputeTotalsBesideSum(benchmark::State& state)
{
    const int rows = int(state.range(0));
    zel::CurrentDocumentKind = 1;
    zel::RoundToDisplayedDecimals = true;
    zel::AddHeaderDiscountsToRowDiscounts = true;
    zel::ClearDocumentHeader();
    zel::FreeDetailRows();
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h.TpBloccaTot = 0;
    h.SCONTO2PERC = 3;
    h.TrasportoDoc = 25;
    h.IVATRASP = 22;
    const double codes[] = {22, 10, 4, 122};
    std::vector<double> quantities, prices;
    for (int i = 0; i < rows; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.IVA3 = codes[i % 4];
        row.REC.QTA1 = 1 + i % 7;
        row.REC.PRZ = 0.35 * (i + 1);
        row.REC.SC1 = i % 3 == 0 ? 10 : 0;
        quantities.push_back(row.REC.QTA1);
        prices.push_back(row.REC.PRZ);
        zel::AppendDetailRow(std::move(row));
    }
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::RecomputeDocumentTotals();
            benchmark::DoNotOptimize(h.TOT_FATTURA);
        },
        [&] {
            double total = 0;
            for (int i = 0; i < rows; ++i)
                total += quantities[size_t(i)] * prices[size_t(i)];
            benchmark::DoNotOptimize(total);
        });
    zel::bench::ReportGrowth(state, "RecomputeTotals", double(rows));
}
BENCHMARK(RecomputeTotalsBesideSum)->Arg(100)->Arg(1000);

}  // namespace
