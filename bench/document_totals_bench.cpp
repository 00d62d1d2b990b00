// The totals of a document are recomputed at every edit of a row, at every save, print and posting.
// Documents of 100 and 1,000 rows (the larger prints its growth) over four VAT codes with row
// discounts, header discounts and transport is totalled beside the floor: the same rows walked once,
// each row's quantity and price rounded to their shown decimals as the totals keep them, the row's
// discount and the header's share of it rounded to the amount's decimals and added to the discounts'
// total, the net amount rounded and added to its VAT code's taxable, then each taxable's VAT, and the
// transport with its own (kind: the same figures, each rounded as the result keeps it).
#include "archive/system_parameters.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

void RecomputeTotalsBesideRowsWalk(benchmark::State& state)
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
    for (int i = 0; i < rows; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        row.REC.IVA3 = codes[i % 4];
        row.REC.QTA1 = 1 + i % 7;
        row.REC.PRZ = 0.35 * (i + 1);
        row.REC.SC1 = i % 3 == 0 ? 10 : 0;
        zel::AppendDetailRow(std::move(row));
    }
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::RecomputeDocumentTotals();
            benchmark::DoNotOptimize(h.TOT_FATTURA);
        },
        [&] {
            struct Taxable {
                double code = 0;
                double amount = 0;
            };
            std::array<Taxable, 8> taxables{};
            std::size_t used = 0;
            // Each code's rounding looked up once, as a scale of ten (1 for whole numbers).
            const auto scaleOf = [](int code) {
                const double scale = zel::DecimalRoundingScale(code);
                return scale > 0 ? scale : 1.0;
            };
            const double quantityScale = scaleOf(zel::QuantityFormatCode);
            const double priceScale = scaleOf(zel::SalesPriceFormatCode);
            const double amountScale = scaleOf(zel::AmountFormatCode);
            const auto rounded = [](double value, double scale) { return std::nearbyint(value * scale) / scale; };
            const double headerFactor = 1 - h.SCONTO2PERC / 100.0;
            double discounts = 0;
            for (const zel::ARTC* r = zel::CurrentDocumentRows.head(); r; r = r->Pasucc) {
                const double quantity = rounded(r->REC.QTA1, quantityScale);
                const double price = rounded(r->REC.PRZ, priceScale);
                const double gross = quantity * price;
                const double rowFactor = (1 - r->REC.SC1 / 100) * (1 - r->REC.SC2 / 100) * (1 - r->REC.SC_3 / 100);
                discounts += rounded(gross * (1 - rowFactor), amountScale)
                             + rounded(gross * rowFactor * (1 - headerFactor), amountScale);
                const double amount = rounded(gross * rowFactor * headerFactor, amountScale);
                std::size_t t = 0;
                while (t < used && taxables[t].code != r->REC.IVA3)
                    ++t;
                if (t == used && used < taxables.size())
                    taxables[used++].code = r->REC.IVA3;
                taxables[std::min(t, taxables.size() - 1)].amount += amount;
            }
            const auto cents = [](double value) { return std::round(value * 100) / 100; };
            double total = cents(h.TrasportoDoc * (1 + h.IVATRASP / 100));
            for (std::size_t t = 0; t < used; ++t) {
                const double taxable = cents(taxables[t].amount);
                const double rate = taxables[t].code < 100 ? taxables[t].code : 0;
                total += taxable + cents(taxable * rate / 100);
            }
            benchmark::DoNotOptimize(discounts);
            benchmark::DoNotOptimize(total);
        });
    zel::bench::ReportGrowth(state, "RecomputeTotals", double(rows));
}
BENCHMARK(RecomputeTotalsBesideRowsWalk)->Arg(100)->Arg(1000);

}  // namespace
