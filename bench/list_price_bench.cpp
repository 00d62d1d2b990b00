// "Prezzo di Listino" reads every selected article, computes one price and rewrites its record. 10,000
// and 100,000 articles (the larger prints its growth) run beside their floor, the least a correct
// program does for the same records (kind: fields decoded and built): one plain read of the record
// file; for each record the cost and VAT fields decoded into text and parsed, the price computed,
// formatted with two decimals into text, padded to its field and put back into the record's bytes, and
// the record's text decoded for its element; the file written back in one write.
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
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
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
    int vatStart = 0;
    int costStart = 0;
    int priceStart = 0;
    int textLength = 0;

    explicit ArticleFolder(int count)
    {
        zel::bench::UseDataAndSysFolder(dir);
        zel::bench::CreateArticlesArchive(articles,
            {{"Codice", kWidths[0], 0}, {"Descrizione", kWidths[1], 0}, {"IVA", kWidths[2], 1, 14}, {"Costo Ultimo", kWidths[3], 1, 12}, {"Prezzo 1", kWidths[4], 1, 12}},
            count, ArticleText);
        vatStart = kWidths[0] + kWidths[1];
        costStart = vatStart + kWidths[2];
        priceStart = costStart + kWidths[3];
        textLength = priceStart + kWidths[4];
        zel::bench::SetFieldRoles(*articles, {{1, 1}, {3, 2}, {5, 3}, {28, 4}, {6, 5}});
        recordPath = QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    }
};

// A record of one part: its number, its status and the length of its text before the text.
constexpr size_t kTextStart = 6;

void ListPriceBesideFieldsDecodedAndBuilt(benchmark::State& state)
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
    std::vector<QString> texts;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeListPrices(folder.articles.get(), run)); },
        [&] {
            zel::bench::ReadWholeFile(folder.recordPath.constData(), bytes);
            texts.clear();
            for (size_t at = 0; at + recordSize <= bytes.size(); at += recordSize) {
                char* text = bytes.data() + at + kTextStart;
                const double rate = QString::fromLatin1(text + folder.vatStart, kWidths[2]).trimmed().toDouble();
                const double cost = QString::fromLatin1(text + folder.costStart, kWidths[3]).trimmed().toDouble();
                char digits[32];
                const auto end = std::to_chars(digits, digits + sizeof digits, cost * 1.5 * (1 + rate / 100),
                                               std::chars_format::fixed, 2).ptr;
                std::replace(digits, end, '.', ',');
                const QByteArray stored =
                    QString::fromLatin1(digits, end - digits).leftJustified(kWidths[4], u' ', true).toLatin1();
                std::memcpy(text + folder.priceStart, stored.constData(), size_t(kWidths[4]));
                texts.push_back(QString::fromLatin1(text, folder.textLength));
            }
            zel::bench::OverwriteFile(folder.recordPath, bytes);
            benchmark::DoNotOptimize(texts.data());
        },
        count, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "ListPrice", double(count));
    zel::FreeArchiveDescriptor(folder.articles);
}
BENCHMARK(ListPriceBesideFieldsDecodedAndBuilt)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
