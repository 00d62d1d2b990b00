// A journal sheet is loaded whole whenever a form opens it, a registration is removed or the monthly
// totals are rebuilt. Loading sheets of 5,000 and 50,000 registrations (the larger prints its growth)
// and totalling its income and expense runs beside its floor: one plain read of the same file.
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "bench/bench_journal.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void LoadAndTotalSheetBesideRawRead(benchmark::State& state)
{
    const int registrations = int(state.range(0));
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::JournalFolder = zel::DataFolder;
    const QString path = zel::bench::SaveMarchCashSheet(registrations, QStringLiteral(" (Tot)"));
    const QByteArray nativePath = QFile::encodeName(path);
    zel::bench::RunBesideFileRead(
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
        nativePath.constData(), registrations, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LoadAndTotalSheet", double(registrations));
    zel::FreeJournalSheet();
}
BENCHMARK(LoadAndTotalSheetBesideRawRead)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
