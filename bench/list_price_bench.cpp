// "Prezzo di Listino" reads every selected article, computes one price and rewrites its record. 10,000
// and 100,000 articles (the larger prints its growth) run beside their floor: one plain read of the
// record file, the base field parsed with from_chars, the price written with to_chars into the read
// bytes and the file written back.
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/list_price_computation.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidths[] = {16, 30, 6, 12, 12};

QString ArticleText(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0')).leftJustified(kWidths[0]) +
           QStringLiteral("Articolo %1").arg(n).leftJustified(kWidths[1]) + QStringLiteral("22").leftJustified(kWidths[2]) +
           QString::number(5 + n % 97).leftJustified(kWidths[3]) + QString(kWidths[4], u' ');
}

struct ArticleFolder {
    QTemporaryDir dir;
    zel::ArchiveDescriptor articles;
    QByteArray recordPath;
    int costStart = 0;

    explicit ArticleFolder(int count)
    {
        zel::bench::UseDataAndSysFolder(dir);
        zel::bench::CreateArticlesArchive(articles,
            {{"Codice", kWidths[0], 0}, {"Descrizione", kWidths[1], 0}, {"IVA", kWidths[2], 1, 14}, {"Costo Ultimo", kWidths[3], 1, 12}, {"Prezzo 1", kWidths[4], 1, 12}},
            count, ArticleText);
        costStart = kWidths[0] + kWidths[1] + kWidths[2];
        zel::bench::SetFieldRoles(*articles, {{1, 1}, {3, 2}, {5, 3}, {28, 4}, {6, 5}});
        recordPath = QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    }
};

void ListPriceBesideRecordRewrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int count = int(state.range(0));
    ArticleFolder folder(count);
    zel::SalesPricesIncludeVat = true;
    zel::ListPriceRun run;
    run.baseItem = 0;
    run.method = zel::ListPriceMethod::TypedMarkup;
    run.markupText = QStringLiteral("50");
    run.targetItem = 0;
    const size_t recordSize = size_t(zel::RecordSizeOfClass(folder.articles->TP_ARC));
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeListPrices(folder.articles.get(), run)); },
        [&] {
            zel::bench::ReadWholeFile(folder.recordPath.constData(), bytes);
            for (size_t at = recordSize; at + recordSize <= bytes.size(); at += recordSize) {
                char* field = bytes.data() + at + folder.costStart;
                double cost = 0;
                std::from_chars(field, field + kWidths[3], cost);
                char* price = field + kWidths[3];
                std::memset(price, ' ', kWidths[4]);
                std::to_chars(price, price + kWidths[4], cost * 1.5 * 1.22, std::chars_format::fixed, 2);
            }
            zel::bench::OverwriteFile(folder.recordPath, bytes);
        },
        count, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "ListPrice", double(count));
    zel::FreeArchiveDescriptor(folder.articles);
}
BENCHMARK(ListPriceBesideRecordRewrite)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
