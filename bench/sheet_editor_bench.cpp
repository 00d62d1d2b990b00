// The sheet editor fills its grid from the whole sheet and totals it each time it opens, and the totals
// are summed again over the rows above the cursor on every move. Months of 300 and 3,000 registrations
// (the larger prints its growth) are loaded into the editor and totalled beside its floor: one plain
// read of the same file and std::from_chars over its amount lines.
#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "archive/personalisation.h"
#include "bench/bench_app.h"
#include "bench/bench_journal.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>
#include <vector>

namespace {

void LoadAndTotalSheetEditorBesideRawRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int registrations = int(state.range(0));
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::ArchiveRootFolder = zel::DataFolder;
    zel::JournalFolder = zel::DataFolder;
    zel::SetPersonalisationDefaults();
    zel::ActiveJournalMonth = 3;
    zel::ActiveJournalYear = 2024;
    const QString path = zel::bench::SaveMarchCashSheet(registrations, QString());
    const QByteArray nativePath = QFile::encodeName(path);
    std::vector<char> bytes;
    zel::TFormpScheda form;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            form.LoadSheetIntoEditor(false);
            form.ShowSheetTotals(form.LastUsedRow());
            benchmark::DoNotOptimize(form.StringGrid1->rowCount());
        },
        [&] {
            zel::bench::ReadWholeFile(nativePath.constData(), bytes);
            // Every second line of four is an amount.
            double total = 0;
            const char* p = bytes.data();
            const char* end = p + bytes.size();
            for (int line = 0; p < end; ++line) {
                const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                if (!eol)
                    eol = end;
                if (line % 4 == 1) {
                    double value = 0;
                    std::from_chars(p + 1, eol - 1, value);
                    total += value;
                }
                p = eol + 1;
            }
            benchmark::DoNotOptimize(total);
        },
        registrations, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LoadAndTotalSheetEditor", double(registrations));
}
BENCHMARK(LoadAndTotalSheetEditorBesideRawRead)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
