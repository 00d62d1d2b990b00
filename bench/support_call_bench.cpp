// A customer's support-call register of 500 and 5,000 calls (the larger prints its growth): reading it
// and computing the totals, and the search with its running balance, each beside its floor: one read
// of the file, every call's fields decoded and their minutes added up.

#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "masterdata/support_call_register.h"
#include "masterdata/support_call_search.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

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

// One read of the file, each line cut at its "|" into the nine fields of a call, each decoded into a
// string of its own, and the minutes of the calls added up.
void Floor(const QByteArray& path, std::vector<char>& bytes, std::vector<std::array<QString, 9>>& calls)
{
    zel::bench::ReadWholeFile(path.constData(), bytes);
    zel::bench::LineCursor lines(bytes.data(), bytes.size());
    calls.clear();
    int minutes = 0;
    while (!lines.atEnd()) {
        const std::string_view line = lines.next();
        if (line.empty())
            continue;
        std::array<QString, 9>& call = calls.emplace_back();
        zel::bench::DecodeFields(line, '|', call.data(), call.size());
        minutes += call[2].toInt();
    }
    benchmark::DoNotOptimize(minutes);
}

void RegisterTotalsBesideReadAndDecode(benchmark::State& state)
{
    const int calls = int(state.range(0));
    const Register data(calls);
    const QByteArray path = QFile::encodeName(data.path);
    std::vector<char> bytes;
    std::vector<std::array<QString, 9>> read;
    zel::bench::RunBesideFloor(
        state,
        [] {
            zel::SupportCallLines lines;
            zel::ReadSupportCallFile(QStringLiteral("12"), lines);
            benchmark::DoNotOptimize(zel::ComputeSupportCallTotals(lines).remaining);
        },
        [&] { Floor(path, bytes, read); }, calls);
    zel::bench::ReportGrowth(state, "RegisterTotals", double(calls));
}
BENCHMARK(RegisterTotalsBesideReadAndDecode)->Arg(500)->Arg(5000);

void SearchBesideReadAndDecode(benchmark::State& state)
{
    const int calls = int(state.range(0));
    const Register data(calls);
    const QByteArray path = QFile::encodeName(data.path);
    std::vector<char> bytes;
    std::vector<std::array<QString, 9>> read;
    zel::SupportCallCriteria criteria;
    criteria.codeOn = true;
    criteria.code = QStringLiteral("12");
    criteria.name = {true, QStringLiteral("CLIENTE 1"), true, true, false};
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::RunSupportCallSearch(criteria).totals.balance); },
        [&] { Floor(path, bytes, read); }, calls);
    zel::bench::ReportGrowth(state, "SupportCallSearch", double(calls));
}
BENCHMARK(SearchBesideReadAndDecode)->Arg(500)->Arg(5000);

}  // namespace
