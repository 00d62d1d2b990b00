// The quantity movements viewer reads the year's quantity-change file once and turns the movements that
// pass its filters into rows. Files of 20,000 and 200,000 movements (the larger prints its growth) are
// searched for one article (the viewer opened on an article) and listed whole, each beside its floor:
// one plain read of the file.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "warehouse/quantity_movements_search.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kArticles = 10000;
constexpr int kYear = 2026;

QString CodeOf(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0'));
}

struct QuantityFolder {
    QTemporaryDir dir;
    QByteArray path;

    explicit QuantityFolder(int movements)
    {
        zel::bench::UseDataFolder(dir);
        QString file;
        zel::BuildStockLedgerFileName(kYear, true, file);
        path = QFile::encodeName(file);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(zel::ClearStockMovementDiskRecord());
        for (int i = 1; i <= movements; ++i) {
            zel::REC_PNOT2v m;
            m.NumPN = i;
            m.TpMovPN = std::uint16_t(i % 12);
            m.QTA = i % 3 == 0 ? -(1 + i % 5) : 1 + i % 5;
            m.PnImporto = 10 + i % 50;
            m.PnCosto = m.PnImporto + m.QTA;
            m.PNG = std::uint16_t(1 + i % 28);
            m.PNM = std::uint16_t(1 + i % 12);
            m.PNA = kYear;
            m.CodArt3 = CodeOf(1 + (i * 7919) % kArticles);
            m.Descr3 = QStringLiteral("Articolo %1").arg(i);
            m.UM = QStringLiteral("pz");
            m.nBolFat = QStringLiteral("Fatt. %1/A").arg(i % 900);
            m.ForCli = QStringLiteral("Ferramenta Rossi S.r.l.");
            out.write(zel::StockMovementToDiskRecord(m));
        }
    }
};

zel::QuantitySearchOptions YearOptions()
{
    zel::QuantitySearchOptions o;
    o.from = QDate(kYear, 1, 1);
    o.to = QDate(kYear, 12, 31);
    return o;
}

void Run(benchmark::State& state, const char* family, const zel::QuantitySearchOptions& options)
{
    const int movements = int(state.range(0));
    QuantityFolder folder(movements);
    zel::bench::RunBesideFileRead(
        state, [&] { benchmark::DoNotOptimize(zel::RunQuantitySearch(options).rows.size()); },
        folder.path.constData(), movements);
    zel::bench::ReportGrowth(state, family, double(movements));
}

void QuantitySearchOneArticleBesideFileRead(benchmark::State& state)
{
    zel::QuantitySearchOptions o = YearOptions();
    o.filters[0].on = true;
    o.filters[0].column = 2;
    o.filters[0].text = CodeOf(42);
    o.filters[0].contains = false;
    Run(state, "QuantitySearchOneArticle", o);
}
BENCHMARK(QuantitySearchOneArticleBesideFileRead)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

void QuantitySearchWholeYearBesideFileRead(benchmark::State& state)
{
    Run(state, "QuantitySearchWholeYear", YearOptions());
}
BENCHMARK(QuantitySearchWholeYearBesideFileRead)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
