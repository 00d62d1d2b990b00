// The quantity movements viewer reads the year's quantity-change file once and turns the movements that
// pass its filters into rows. Files of 20,000 and 200,000 movements (the larger prints its growth) are
// searched for one article (the viewer opened on an article), beside one plain read of the file, and
// listed whole, beside the read and a row of text cells built per movement.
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

#include <cstring>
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

// Listing the whole year makes a row for every movement, so the floor builds one too: the file read
// once, and for every record a row of 17 text cells cut from its bytes (the quantities, amounts and
// dates as numbers written into text, the codes and names decoded), as any viewer must to show them.
void QuantitySearchWholeYearBesideReadAndRows(benchmark::State& state)
{
    const int movements = int(state.range(0));
    QuantityFolder folder(movements);
    const zel::QuantitySearchOptions options = YearOptions();
    std::vector<char> bytes;
    std::vector<QStringList> rows;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::RunQuantitySearch(options).rows.size()); },
        [&] {
            zel::bench::ReadWholeFile(folder.path.constData(), bytes);
            rows.clear();
            rows.reserve(std::size_t(movements));
            constexpr int kSize = zel::kStockMovementRecordSize;
            for (std::size_t at = kSize; at + kSize <= bytes.size(); at += kSize) {
                const char* record = bytes.data() + at;
                QStringList row;
                row.reserve(zel::kQuantitySearchColumns);
                // Five figures written as numbers, twelve texts of 20 bytes decoded.
                for (int figure = 0; figure < 5; ++figure) {
                    double value = 0;
                    std::memcpy(&value, record + 8 * figure, sizeof value);
                    row << QString::number(value, 'f', 2);
                }
                for (int text = 0; text < zel::kQuantitySearchColumns - 5; ++text)
                    row << QString::fromLatin1(record + 40 + 20 * text, 20).trimmed();
                rows.push_back(std::move(row));
            }
            benchmark::DoNotOptimize(rows.data());
        },
        movements);
    zel::bench::ReportGrowth(state, "QuantitySearchWholeYear", double(movements));
}
BENCHMARK(QuantitySearchWholeYearBesideReadAndRows)->Arg(20000)->Arg(200000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
