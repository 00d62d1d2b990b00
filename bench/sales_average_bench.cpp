// "Media delle Vendite" reads every selected article, computes the daily sales average from the sold
// quantity and the first and last sale dates and rewrites its record. 10,000 and 100,000 articles (the
// larger prints its growth) run beside their floor, the least a correct program does for the same
// records (kind: fields decoded and built): one plain read of the record file; for each record the
// quantity and the two date fields decoded into text, the quantity parsed, each date's day, month and
// year taken as numbers and turned into a day number, the average formatted as text, padded to its
// field and put back into the record's bytes, and the record's text decoded for its element; the file
// written back in one write.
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
#include <QString>
#include <QStringView>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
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
    int textLength = 0;

    explicit ArticleFolder(int count)
    {
        zel::bench::UseDataAndSysFolder(dir);
        zel::bench::CreateArticlesArchive(articles,
            {{"Codice", kWidths[0], 0}, {"Descrizione", kWidths[1], 0}, {"Venduto Q.", kWidths[2], 1, 3},
             {"Media gg", kWidths[3], 1, 0}, {"Prima V.", kWidths[4], 0}, {"Ultima V.", kWidths[5], 0}},
            count, ArticleText);
        soldStart = kWidths[0] + kWidths[1];
        textLength = soldStart + kWidths[2] + kWidths[3] + kWidths[4] + kWidths[5];
        zel::bench::SetFieldRoles(*articles, {{1, 1}, {3, 2}, {34, 3}, {37, 4}, {38, 5}, {39, 6}});
        recordPath = QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    }
};

// A date's text "dd/mm/yyyy" as a day number.
int DayNumber(QStringView text)
{
    using namespace std::chrono;
    const int day = text.mid(0, 2).toInt();
    const int month = text.mid(3, 2).toInt();
    const int year = text.mid(6, 4).toInt();
    return int(sys_days(year_month_day(std::chrono::year(year), std::chrono::month(unsigned(month)),
                                       std::chrono::day(unsigned(day))))
                   .time_since_epoch()
                   .count());
}

// A record of one part: its number, its status and the length of its text before the text.
constexpr size_t kTextStart = 6;

void SalesAverageBesideFieldsDecodedAndBuilt(benchmark::State& state)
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
    std::vector<QString> texts;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::RunSalesAverageUpdate(folder.articles.get(), run)); },
        [&] {
            zel::bench::ReadWholeFile(folder.recordPath.constData(), bytes);
            texts.clear();
            for (size_t at = 0; at + recordSize <= bytes.size(); at += recordSize) {
                char* sold = bytes.data() + at + kTextStart + folder.soldStart;
                const double quantity = QString::fromLatin1(sold, kWidths[2]).trimmed().toDouble();
                const char* first = sold + kWidths[2] + kWidths[3];
                const QString firstDate = QString::fromLatin1(first, kWidths[4]).trimmed();
                const QString lastDate = QString::fromLatin1(first + kWidths[4], kWidths[5]).trimmed();
                const int days = DayNumber(lastDate) - DayNumber(firstDate);
                const double average = days > 0 ? quantity / days : 0;
                const bool whole = average > 1000 || average - std::floor(average) < 0.01;
                char digits[32];
                const auto end = std::to_chars(digits, digits + sizeof digits, average, std::chars_format::fixed,
                                               whole ? 0 : 2).ptr;
                std::replace(digits, end, '.', ',');
                const QByteArray stored =
                    QString::fromLatin1(digits, end - digits).leftJustified(kWidths[3], u' ', true).toLatin1();
                std::memcpy(sold + kWidths[2], stored.constData(), size_t(kWidths[3]));
                texts.push_back(QString::fromLatin1(bytes.data() + at + kTextStart, folder.textLength));
            }
            zel::bench::OverwriteFile(folder.recordPath, bytes);
            benchmark::DoNotOptimize(texts.data());
        },
        count, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "SalesAverage", double(count));
    zel::FreeArchiveDescriptor(folder.articles);
}
BENCHMARK(SalesAverageBesideFieldsDecodedAndBuilt)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
