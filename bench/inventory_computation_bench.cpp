// The inventory computation reads the whole year's stock ledger once, sums every movement into its
// article and writes the inventory quantity and average cost of every article. A ledger of 200,000
// movements over 10,000 articles runs beside its floor: one plain read of the ledger file.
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
constexpr int kMovements = 200000;
constexpr int kYear = 2026;

void InventoryPassBesideLedgerRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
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
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(InventoryPassBesideLedgerRead)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
