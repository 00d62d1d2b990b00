// The quantity recalculation reads the year's quantity-change file once, sums every movement into
// its article and writes the chosen quantity field of every article. Files of 50,000 and 500,000
// movements over 10,000 articles run beside their floor: one plain read of the quantity file; the
// larger prints its growth.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "warehouse/quantity_recalculation.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kArticles = 10000;
constexpr int kYear = 2026;

void QuantityRecalculationBesideQuantityFileRead(benchmark::State& state)
{
    const int kMovements = int(state.range(0));
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    zel::bench::InventoryFolder folder(kArticles);
    // The ledger holds one movement; the quantity file all of them, the unloads negative.
    zel::bench::WriteStockLedger(kYear, false, 1, [](int) {
        zel::REC_PNOT2v first;
        first.NumPN = 1;
        first.CodArt3 = zel::bench::LedgerArticleCode(1);
        first.PNG = first.PNM = 1;
        first.PNA = kYear;
        return first;
    });
    folder.ledgerPath = zel::bench::WriteStockLedger(kYear, true, kMovements, [](int i) {
        zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, kArticles, kYear);
        if (i % 3 == 0)
            m.QTA = -(1 + i % 5);
        return m;
    });
    zel::ArticlesArchive = std::move(folder.articles);
    zel::QuantityRecalculationSettings settings;
    settings.target = 0;
    settings.year = kYear;
    settings.cutOffYear = kYear;
    zel::bench::RunBesideFileRead(
        state,
        [&] {
            benchmark::DoNotOptimize(zel::RecalculateQuantityField(settings, false).updatedArticles);
        },
        folder.ledgerPath.constData(), kMovements, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "QuantityRecalculation", double(kMovements));
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(QuantityRecalculationBesideQuantityFileRead)
    ->Arg(50000)
    ->Arg(500000)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
