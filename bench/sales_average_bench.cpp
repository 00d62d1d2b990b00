// "Media delle Vendite" reads every selected article, computes the daily sales average from the sold
// quantity and the first and last sale dates and rewrites its record. 10,000 and 100,000 articles (the
// larger prints its growth) run beside their floor: one plain read of the record file, the quantity
// parsed with from_chars, the two dates turned into day numbers, the average written with to_chars into
// the read bytes and the file written back.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/sales_average_update.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidths[] = {16, 30, 10, 10, 10, 10};

QString ArticleText(int n)
{
    const QString first = QStringLiteral("%1/03/2024").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    const QString last = QStringLiteral("%1/09/2024").arg(1 + n % 30, 2, 10, QLatin1Char('0'));
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0')).leftJustified(kWidths[0]) +
           QStringLiteral("Articolo %1").arg(n).leftJustified(kWidths[1]) +
           QString::number(10 + n % 977).leftJustified(kWidths[2]) + QString(kWidths[3], u' ') +
           first.leftJustified(kWidths[4]) + last.leftJustified(kWidths[5]);
}

struct ArticleFolder {
    QTemporaryDir dir;
    zel::ArchiveDescriptor articles;
    QByteArray recordPath;
    int soldStart = 0;

    explicit ArticleFolder(int count)
    {
        zel::bench::UseDataAndSysFolder(dir);
        zel::bench::CreateArticlesArchive(articles,
            {{"Codice", kWidths[0], 0}, {"Descrizione", kWidths[1], 0}, {"Venduto Q.", kWidths[2], 1, 3},
             {"Media gg", kWidths[3], 1, 0}, {"Prima V.", kWidths[4], 0}, {"Ultima V.", kWidths[5], 0}},
            count, ArticleText);
        soldStart = kWidths[0] + kWidths[1];
        zel::bench::SetFieldRoles(*articles, {{1, 1}, {3, 2}, {34, 3}, {37, 4}, {38, 5}, {39, 6}});
        recordPath = QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    }
};

// "dd/mm/yyyy" as a day number.
int DayNumber(const char* text)
{
    int day = 0, month = 0, year = 0;
    std::from_chars(text, text + 2, day);
    std::from_chars(text + 3, text + 5, month);
    std::from_chars(text + 6, text + 10, year);
    using namespace std::chrono;
    return int(sys_days(year_month_day(std::chrono::year(year), std::chrono::month(unsigned(month)),
                                       std::chrono::day(unsigned(day))))
                   .time_since_epoch()
                   .count());
}

void SalesAverageBesideRecordRewrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int count = int(state.range(0));
    ArticleFolder folder(count);
    zel::SalesAverageRun run;
    run.kind = zel::kSalesAverage;
    run.choice = 2;
    const size_t recordSize = size_t(zel::RecordSizeOfClass(folder.articles->TP_ARC));
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::RunSalesAverageUpdate(folder.articles.get(), run)); },
        [&] {
            zel::bench::ReadWholeFile(folder.recordPath.constData(), bytes);
            for (size_t at = recordSize; at + recordSize <= bytes.size(); at += recordSize) {
                char* sold = bytes.data() + at + folder.soldStart;
                double quantity = 0;
                std::from_chars(sold, sold + kWidths[2], quantity);
                char* first = sold + kWidths[2] + kWidths[3];
                const int days = DayNumber(first + kWidths[4]) - DayNumber(first);
                char* average = sold + kWidths[2];
                std::memset(average, ' ', kWidths[3]);
                std::to_chars(average, average + kWidths[3], days > 0 ? quantity / days : 0,
                              std::chars_format::fixed, 2);
            }
            zel::bench::OverwriteFile(folder.recordPath, bytes);
        },
        count, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "SalesAverage", double(count));
    zel::FreeArchiveDescriptor(folder.articles);
}
BENCHMARK(SalesAverageBesideRecordRewrite)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
