// The stock-ledger analysis reads a year of movements into its list kept in party order and
// tabulates the list: a year of tens of thousands of movements over a few thousand parties, read
// (each movement placed among those of its party) and then tabulated by party, the grouping by
// value with the most keys.
#include "analyses/stock_ledger_analysis.h"
#include "bench/bench_app.h"
#include "bench/bench_ledger.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kYear = 2026;
constexpr int kParties = 1500;

zel::REC_PNOT2v SaleOfParty(int i)
{
    zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, 3000, kYear);
    m.TpMovPN = 4;
    const int party = (i * 7919) % kParties;
    m.ForCli = QStringLiteral("Cliente %1 S.r.l.").arg(party);
    m.PnCitta = QStringLiteral("Città %1").arg(party % 90);
    m.PnProv = QStringLiteral("P%1").arg(party % 20);
    return m;
}

zel::AnalysisRunPeriod WholeYear()
{
    zel::AnalysisRunPeriod period;
    period.startDay = 1;
    period.startMonth = 1;
    period.startYear = kYear;
    period.endDay = 31;
    period.endMonth = 12;
    period.endYear = kYear;
    return period;
}

zel::StockLedgerRecordFilter Sales()
{
    zel::StockLedgerRecordFilter filter;
    for (int type : {3, 4, 5})
        filter.types[std::size_t(type)] = true;
    return filter;
}

void BM_ReadLedgerYearIntoTheList(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    const int count = int(state.range(0));
    zel::bench::WriteStockLedger(kYear, false, count, SaleOfParty);
    zel::StockAnalysisList list;
    for (auto _ : state) {
        list.Clear();
        zel::LoadStockLedgerYearsForAnalysis(WholeYear(), Sales(), list);
        benchmark::DoNotOptimize(list.parties());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadLedgerYearIntoTheList)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_TabulateTheListByParty(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    const int count = int(state.range(0));
    zel::bench::WriteStockLedger(kYear, false, count, SaleOfParty);
    zel::StockAnalysisList list;
    zel::LoadStockLedgerYearsForAnalysis(WholeYear(), Sales(), list);
    list.Number();
    zel::AnalysisTable table;
    zel::StockLedgerTabulation tabulation;
    tabulation.grouping = 19;  // the party
    tabulation.measure = zel::kMeasureMarkUp;
    for (auto _ : state) {
        table.Clear();
        tabulation.ClearSums();
        tabulation.Tabulate(table, list);
        benchmark::DoNotOptimize(table.LastUsedSlot());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TabulateTheListByParty)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
