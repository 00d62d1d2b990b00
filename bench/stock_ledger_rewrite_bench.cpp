// Rewriting a year's stock ledger reads every movement, sorts them by date and document number,
// renumbers them and writes the new file, keeping a copy of the old one. Ledgers of 20,000 and 200,000
// movements run beside their floor: one plain read of the file and one plain write of its bytes; the
// larger prints its growth.
#include "bench/bench_app.h"
#include "bench/bench_files.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_ledger_rewrite.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kYear = 2026;

struct LedgerFolder {
    QTemporaryDir dir;
    QByteArray ledgerPath;
    QByteArray copyPath;

    explicit LedgerFolder(int movements)
    {
        zel::bench::UseDataAndSysFolder(dir);
        copyPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.tmp"));
        // Out of date order, so that the rewrite has to sort.
        ledgerPath = zel::bench::WriteStockLedger(kYear, false, movements, [](int i) {
            zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, 10000, kYear);
            m.PNG = std::uint16_t(1 + (i * 13) % 28);
            m.PNM = std::uint16_t(1 + (i * 7) % 12);
            m.nBolFat = QStringLiteral("%1/A").arg((i * 31) % 900);
            return m;
        });
    }
};

void LedgerRewriteBesideReadAndWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int kMovements = int(state.range(0));
    LedgerFolder folder(kMovements);
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            benchmark::DoNotOptimize(
                zel::RewriteStockLedgerFile(kYear, false, zel::StockLedgerRewriteOptions{}, false, QString()).written);
        },
        [&] {
            zel::bench::ReadWholeFile(folder.ledgerPath.constData(), bytes);
            zel::bench::WriteFileBytes(folder.copyPath.constData(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(bytes.data());
        },
        kMovements, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LedgerRewrite", double(kMovements));
}
BENCHMARK(LedgerRewriteBesideReadAndWrite)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
