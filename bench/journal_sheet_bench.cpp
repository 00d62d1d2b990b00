// A journal sheet is loaded whole whenever a form opens it, a registration is removed or the monthly
// totals are rebuilt. Loading sheets of 5,000 and 50,000 registrations (the larger prints its growth)
// and totalling its income and expense runs beside its floor: one read of the same file with each
// line parsed as a number or decoded as a text.
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "bench/bench_journal.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

void LoadAndTotalSheetBesideReadAndDecode(benchmark::State& state)
{
    const int registrations = int(state.range(0));
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::JournalFolder = zel::DataFolder;
    const QString path = zel::bench::SaveMarchCashSheet(registrations, QStringLiteral(" (Tot)"));
    const QByteArray nativePath = QFile::encodeName(path);
    std::vector<char> bytes;
    zel::bench::ValueLines values;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::LoadJournalSheet(path, true);
            double income = 0;
            double expense = 0;
            for (const zel::RecJournalRow& row : zel::JournalSheetRows)
                (zel::IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
            benchmark::DoNotOptimize(income);
            benchmark::DoNotOptimize(expense);
        },
        [&] { zel::bench::ReadValueLines(nativePath.constData(), bytes, values); }, registrations,
        zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LoadAndTotalSheet", double(registrations));
    zel::FreeJournalSheet();
}
BENCHMARK(LoadAndTotalSheetBesideReadAndDecode)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
