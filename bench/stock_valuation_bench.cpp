// The stock valuation values every article of the archive: it reads the quantity and the unit cost of
// each record, filters, totals and writes one list row per article. 10,000 and 100,000 articles (the
// larger prints its growth) run beside the floor of the same reading: the two number slices of every
// loaded record parsed with std::from_chars and multiplied, and its list row made of the decoded
// code, description and unit and the three figures written as text.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"
#include "warehouse/stock_valuation.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <array>
#include <charconv>
#include <vector>

namespace {

constexpr int kWidths[] = {16, 30, 4, 10, 10};

QString ArticleText(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0')).leftJustified(kWidths[0])
           + QStringLiteral("Articolo %1").arg(n).leftJustified(kWidths[1]) + QStringLiteral("pz").leftJustified(kWidths[2])
           + QStringLiteral("%1,%2").arg(n % 97).arg(n % 10).rightJustified(kWidths[3])
           + QStringLiteral("%1,%2").arg(3 + n % 41).arg(n % 100, 2, 10, QLatin1Char('0')).rightJustified(kWidths[4]);
}

// Parses a right-aligned "123,45" slice as the floor does: integer and hundredths by from_chars.
double SliceNumber(const char* begin, int width)
{
    const char* end = begin + width;
    while (begin < end && *begin == ' ')
        ++begin;
    long whole = 0;
    auto [next, error] = std::from_chars(begin, end, whole);
    double value = double(whole);
    if (error == std::errc() && next < end && *next == ',') {
        long fraction = 0;
        const char* start = next + 1;
        auto [last, fractionError] = std::from_chars(start, end, fraction);
        if (fractionError == std::errc()) {
            double scale = 1;
            for (const char* p = start; p < last; ++p)
                scale *= 10;
            value += double(fraction) / scale;
        }
    }
    return value;
}

void ValuationBesideFieldsAndRows(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int count = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataAndSysFolder(dir);
    zel::ArchiveDescriptor articles;
    zel::bench::CreateArticlesArchive(articles,
                                      {{"Codice", kWidths[0], 0},
                                       {"Descrizione", kWidths[1], 0},
                                       {"UM", kWidths[2], 0},
                                       {"Quantità Attuale", kWidths[3], 1, 14},
                                       {"Costo Ultimo", kWidths[4], 1, 24}},
                                      count, ArticleText);
    articles->DAT.CorrCampiDef3[1] = 1;
    articles->DAT.CorrCampiDef3[3] = 2;
    articles->DAT.CorrCampiDef3[4] = 3;
    articles->DAT.CorrCampiDef3[22] = 4;
    articles->DAT.CorrCampiDef3[28] = 5;
    zel::StockValuationOptions options;
    options.filterItem = zel::FilterAll;
    const int quantityStart = kWidths[0] + kWidths[1] + kWidths[2];
    const int costStart = quantityStart + kWidths[3];
    std::vector<std::array<QString, 6>> rows;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            const zel::StockValuationList list = zel::ComputeStockValuation(articles.get(), options, QString());
            benchmark::DoNotOptimize(list.totalAmount);
        },
        [&] {
            double total = 0;
            rows.clear();
            for (const zel::ELEM& element : articles->Elements) {
                const char* bytes = element.STR_ELEM.bytes();
                if (!bytes || !element.ValidoSel)
                    continue;
                const double quantity = SliceNumber(bytes + quantityStart, kWidths[3]);
                const double cost = SliceNumber(bytes + costStart, kWidths[4]);
                total += quantity * cost;
                // The list row: code, description and unit decoded, the three figures written.
                std::array<QString, 6>& row = rows.emplace_back();
                row[0] = zel::bench::DecodeByTable(bytes, kWidths[0]);
                row[1] = zel::bench::DecodeByTable(bytes + kWidths[0], kWidths[1]);
                row[2] = zel::bench::DecodeByTable(bytes + kWidths[0] + kWidths[1], kWidths[2]);
                row[3] = QString::number(quantity, 'f', 2);
                row[4] = QString::number(cost, 'f', 2);
                row[5] = QString::number(quantity * cost, 'f', 2);
            }
            benchmark::DoNotOptimize(total);
        },
        count, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "StockValuation", double(count));
    zel::FreeArchiveDescriptor(articles);
}
BENCHMARK(ValuationBesideFieldsAndRows)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
