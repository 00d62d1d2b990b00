// A journal sheet is loaded whole whenever a form opens it, a registration is removed or the monthly
// totals are rebuilt. Loading a large sheet of 50,000 registrations and totalling its income and
// expense runs beside its floor: one plain read of the same file.
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kRegistrations = 50000;

void LoadAndTotalSheetBesideRawRead(benchmark::State& state)
{
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::JournalFolder = zel::DataFolder;
    zel::ActiveAccountNumber = QStringLiteral("01");
    zel::SetActiveAccountType(u'C');
    zel::JournalSheetRows.clear();
    for (int i = 0; i < kRegistrations; ++i) {
        zel::RecJournalRow row;
        row.dateKey = zel::MakeDateKey35(1 + i % 28, 3, 2024);
        row.amount = 0.01 * ((i * 7919) % 1000000);
        row.annotation = QStringLiteral("Fattura %1/A del 12/03/2024 - Ferramenta Rossi S.r.l. (Tot)").arg(i);
        row.code = i % 3 == 0 ? QStringLiteral("U0002") : QStringLiteral("E0001");
        row.progressive = 1000 + i;
        zel::JournalSheetRows.push_back(row);
    }
    const QString path = zel::GetJournalSheetPath(3, 2024);
    zel::SaveJournalSheet(path);
    zel::FreeJournalSheet();
    const QByteArray nativePath = QFile::encodeName(path);
    std::vector<char> bytes;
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
        [&] {
            zel::bench::ReadWholeFile(nativePath.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        kRegistrations, zel::bench::TimeUnit::Nanoseconds);
    zel::FreeJournalSheet();
}
BENCHMARK(LoadAndTotalSheetBesideRawRead)->Unit(benchmark::kMillisecond);

}  // namespace
