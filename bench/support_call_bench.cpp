// A customer's support-call register of 500 and 5,000 calls (the larger prints its growth): reading it
// and computing the totals, and the search with its running balance, each beside its floor: reading the
// file's bytes and counting its field separators, which any reading of the lines must do.

#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "masterdata/support_call_register.h"
#include "masterdata/support_call_search.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

struct Register {
    QTemporaryDir dir;
    QString path;

    explicit Register(int calls)
    {
        zel::bench::OffscreenApp();
        zel::ArchiveRootFolder = dir.path() + QStringLiteral("/");
        zel::InitTodayAndFormatGeneration();
        zel::SupportCallLines lines;
        for (int i = 0; i < calls; ++i) {
            const QDate day = QDate(2015, 1, 1).addDays(i % 3000);
            lines.push_back({QStringLiteral("Cliente %1").arg(i % 40), day.toString("dd/MM/yyyy") + " 10:15:00",
                             QString::number(5 + i % 55), i % 4 ? QString() : QStringLiteral("5"),
                             QStringLiteral("1"), QStringLiteral("MARIO"), QStringLiteral("ZEL"),
                             QString::number(i % 50 ? 6 : 1), QStringLiteral("- Fatture")});
        }
        zel::WriteSupportCallFile(QStringLiteral("12"), lines);
        path = zel::GetSupportCallFileName(QStringLiteral("12"));
    }
};

// Reading the bytes and finding every separator.
void Floor(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    int count = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '|', size_t(end - p))))) {
        ++count;
        ++p;
    }
    benchmark::DoNotOptimize(count);
}

void RegisterTotalsBesideRawRead(benchmark::State& state)
{
    const int calls = int(state.range(0));
    const Register data(calls);
    zel::bench::RunBesideFloor(
        state,
        [] {
            zel::SupportCallLines lines;
            zel::ReadSupportCallFile(QStringLiteral("12"), lines);
            benchmark::DoNotOptimize(zel::ComputeSupportCallTotals(lines).remaining);
        },
        [&] { Floor(data.path); }, calls);
    zel::bench::ReportGrowth(state, "RegisterTotals", double(calls));
}
BENCHMARK(RegisterTotalsBesideRawRead)->Arg(500)->Arg(5000);

void SearchBesideRawRead(benchmark::State& state)
{
    const int calls = int(state.range(0));
    const Register data(calls);
    zel::SupportCallCriteria criteria;
    criteria.codeOn = true;
    criteria.code = QStringLiteral("12");
    criteria.name = {true, QStringLiteral("CLIENTE 1"), true, true, false};
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::RunSupportCallSearch(criteria).totals.balance); },
        [&] { Floor(data.path); }, calls);
    zel::bench::ReportGrowth(state, "SupportCallSearch", double(calls));
}
BENCHMARK(SearchBesideRawRead)->Arg(500)->Arg(5000);

}  // namespace
