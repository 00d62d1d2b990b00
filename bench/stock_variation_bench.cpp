// The stock variation analysis reads every movement of the stock ledger of each year of its period. Ten
// years of sales and loads, at 2,000 and 20,000 movements a year (the larger prints its growth: the
// cost follows the movements read), analysed by value beside its floor: one plain read of each year's
// ledger file, each movement's type, date, quantity and price taken from its bytes and its value
// added into its year's month.
#include "analyses/stock_variation_form.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "bench/bench_app.h"
#include "bench/bench_ledger.h"
#include "bench/bench_ratio.h"
#include "warehouse/stock_ledger_records.h"

#include <benchmark/benchmark.h>

#include <QSpinBox>
#include <QTemporaryDir>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFirstYear = 2017;
constexpr int kLastYear = 2026;
constexpr int kArticles = 3000;

void TenYearStockVariationBesideLedgerValues(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int movements = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    zel::SetSystemParameterDefaults();
    zel::SetPersonalisationDefaults();
    std::vector<std::string> paths;
    for (int year = kFirstYear; year <= kLastYear; ++year)
        paths.push_back(zel::bench::WriteStockLedger(year, false, movements, [year](int i) {
                            zel::REC_PNOT2v m = zel::bench::GeneratedMovement(i, kArticles, year);
                            m.ForCli = QStringLiteral("Cliente %1 S.r.l.").arg(i % 700);
                            m.PnCitta = QStringLiteral("Bologna");
                            m.PnProv = QStringLiteral("BO");
                            return m;
                        }).toStdString());

    zel::StockVariationForm form;
    form.Prepare();
    form.SpinEdit_aa1->setValue(kFirstYear);
    form.SpinEdit_aa2->setValue(kLastYear);
    std::vector<char> bytes;
    bool analysed = true;
    zel::bench::RunBesideFloor(
        state, [&] { analysed = form.RunStockVariationAnalysis() && analysed; },
        [&] {
            // The record's layout: type at 4, day, month and year at 6, 8 and 10, quantity and price
            // at 12 and 20; record 0 is the header.
            std::array<std::array<double, 13>, kLastYear - kFirstYear + 1> table{};
            for (const std::string& path : paths) {
                zel::bench::ReadWholeFile(path.c_str(), bytes);
                for (std::size_t at = zel::kStockMovementRecordSize; at + zel::kStockMovementRecordSize <= bytes.size();
                     at += zel::kStockMovementRecordSize) {
                    const char* record = bytes.data() + at;
                    std::uint16_t type = 0, month = 0, year = 0;
                    double quantity = 0, price = 0;
                    std::memcpy(&type, record + 4, 2);
                    std::memcpy(&month, record + 8, 2);
                    std::memcpy(&year, record + 10, 2);
                    std::memcpy(&quantity, record + 12, 8);
                    std::memcpy(&price, record + 20, 8);
                    if (type < 8 && month >= 1 && month <= 12 && year >= kFirstYear && year <= kLastYear)
                        table[std::size_t(year - kFirstYear)][month] += quantity * price;
                }
            }
            benchmark::DoNotOptimize(table.data());
        },
        double(movements) * (kLastYear - kFirstYear + 1), zel::bench::TimeUnit::Nanoseconds);
    if (!analysed)
        state.SkipWithError("the analysis did not run");
    zel::bench::ReportGrowth(state, "TenYearStockVariation", double(movements));
    state.counters["used"] = double(zel::VariationUsedCount);
}
BENCHMARK(TenYearStockVariationBesideLedgerValues)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
