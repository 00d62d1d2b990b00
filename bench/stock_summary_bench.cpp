// The monthly stock summary and the stock rotation read every movement of the year's stock ledger and
// find its article among the searched ones. Ledgers of 10,000 and 100,000 movements over 3,000 articles
// (the larger prints its growth) run beside its floor: one plain read of the ledger file.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/monthly_stock_summary.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_rotation.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kArticles = 3000;
constexpr int kYear = 2026;

// The searched articles in memory and the year's ledger in date order.
struct LedgerFolder {
    QTemporaryDir dir;
    QByteArray ledgerPath;

    explicit LedgerFolder(int movements)
    {
        zel::bench::UseDataFolder(dir);
        zel::NewArchiveDescriptor(zel::ArticlesArchive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        zel::RecArchivio& a = *zel::ArticlesArchive;
        a.Arita = 2;
        a.DatiCampi[1].NomeCampo = QStringLiteral("Codice");
        a.DatiCampi[1].InizioCampo = 1;
        a.DatiCampi[1].LunghCampo = 16;
        a.DatiCampi[2].NomeCampo = QStringLiteral("Descrizione");
        a.DatiCampi[2].InizioCampo = 17;
        a.DatiCampi[2].LunghCampo = 30;
        a.DAT.CorrCampiDef3[1] = 1;
        a.DAT.CorrCampiDef3[3] = 2;
        for (int n = 1; n <= kArticles; ++n) {
            zel::ELEM element;
            element.CodiceInt = n;
            element.NUM_REC = n - 1;
            element.ValidoSel = true;
            element.STR_ELEM.set(zel::bench::LedgerArticleCode(n).leftJustified(16) + QStringLiteral("Articolo %1").arg(n).leftJustified(30));
            a.Elements.append(element);
        }
        ledgerPath = zel::bench::WriteStockLedger(kYear, false, movements, [movements](int i) {
            zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, kArticles, kYear);
            m.TpMovPN = std::uint16_t(i % 3 == 0 ? 1 : 4);
            const int day = 1 + (i - 1) * 365 / movements;  // in date order
            int dd = 1, mm = 1, yy = kYear;
            zel::AddDaysToDate(dd, mm, yy, day - 1);
            m.PNG = std::uint16_t(dd);
            m.PNM = std::uint16_t(mm);
            m.PNA = std::uint16_t(yy);
            m.PnIva = 22;
            return m;
        });
    }
    ~LedgerFolder() { zel::FreeArchiveDescriptor(zel::ArticlesArchive); }
};

void MonthlySummaryBesideLedgerRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost(zel::kAnswerNo);
    LedgerFolder folder(int(state.range(0)));
    zel::StockSummaryGrid grid;
    zel::BuildStockSummaryRows(grid, zel::ArticlesArchive.get(), 0);
    zel::MonthlySummaryOptions options;
    options.firstYear = options.lastYear = kYear;
    options.lastDate = zel::MakeDateKey35(31, 12, kYear);
    QStringList report;
    zel::bench::RunBesideFileRead(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeMonthlyStockSummary(grid, options, report)); },
        folder.ledgerPath.constData(), double(state.range(0)));
    zel::bench::ReportGrowth(state, "MonthlySummary", double(state.range(0)));
}
BENCHMARK(MonthlySummaryBesideLedgerRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

void StockRotationBesideLedgerRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost(zel::kAnswerNo);
    LedgerFolder folder(int(state.range(0)));
    zel::StockRotationGrid grid;
    zel::BuildStockRotationRows(grid, zel::ArticlesArchive.get(), 0);
    zel::StockRotationOptions options;
    options.firstYear = options.lastYear = kYear;
    options.lastDate = zel::MakeDateKey35(31, 12, kYear);
    QStringList report;
    int year = 0;
    zel::bench::RunBesideFileRead(
        state,
        [&] { benchmark::DoNotOptimize(zel::ComputeStockRotation(grid, options, report, year)); },
        folder.ledgerPath.constData(), double(state.range(0)));
    zel::bench::ReportGrowth(state, "StockRotation", double(state.range(0)));
}
BENCHMARK(StockRotationBesideLedgerRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
