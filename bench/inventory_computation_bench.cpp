// The inventory computation reads the whole year's stock ledger once, sums every movement into its
// article and writes the inventory quantity and average cost of every article. Ledgers of 20,000 and
// 200,000 movements over 10,000 articles run beside their floor: one plain read of the ledger file;
// the larger prints its growth.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kArticles = 10000;
constexpr int kYear = 2026;

void InventoryPassBesideLedgerRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int kMovements = int(state.range(0));
    zel::bench::InventoryFolder folder(kArticles);
    folder.ledgerPath = zel::bench::WriteStockLedger(
        kYear, false, kMovements, [](int i) { return zel::bench::GeneratedMovement(i, kArticles, kYear); });
    zel::ArticlesArchive = std::move(folder.articles);
    zel::TodayDay = 31;
    zel::TodayMonth = 12;
    zel::TodayYear = kYear;
    zel::InventoryRunOptions options;
    options.interactive = false;
    options.year = kYear;
    options.limitDate = QDate(kYear, 12, 31);
    zel::bench::RunBesideFileRead(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeInventoryFromLedger(options, false)); },
        folder.ledgerPath.constData(), kMovements, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "InventoryPass", double(kMovements));
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(InventoryPassBesideLedgerRead)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
