// The sheet editor fills its grid from the whole sheet and totals it each time it opens, and the totals
// are summed again over the rows above the cursor on every move. Months of 300 and 3,000 registrations
// (the larger prints its growth) are loaded into the editor and totalled beside its floor: one read of
// the same file, each line decoded into a cell of a grid, and std::from_chars over its amount lines.
#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "archive/personalisation.h"
#include "bench/bench_app.h"
#include "bench/bench_journal.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

void LoadAndTotalSheetEditorBesideReadIntoGrid(benchmark::State& state)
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
    QTableWidget floorGrid(0, 4);
    zel::bench::RunBesideFloor(
        state,
        [&] {
            form.LoadSheetIntoEditor(false);
            form.ShowSheetTotals(form.LastUsedRow());
            benchmark::DoNotOptimize(form.StringGrid1->rowCount());
        },
        [&] {
            // Each registration's four lines decoded into its row's cells; every second line of four
            // is an amount, also totalled.
            zel::bench::ReadWholeFile(nativePath.constData(), bytes);
            zel::bench::LineCursor lines(bytes.data(), bytes.size());
            double total = 0;
            int row = 0;
            for (int line = 0; !lines.atEnd(); ++line) {
                const std::string_view text = lines.next();
                if (line % 4 == 0 && floorGrid.rowCount() <= line / 4)
                    floorGrid.setRowCount(line / 4 + 1);
                row = line / 4;
                const QString cell = zel::bench::DecodeByTable(text);
                if (QTableWidgetItem* item = floorGrid.item(row, line % 4))
                    item->setText(cell);
                else
                    floorGrid.setItem(row, line % 4, new QTableWidgetItem(cell));
                if (line % 4 == 1) {
                    double value = 0;
                    std::from_chars(text.data() + (text.empty() ? 0 : 1), text.data() + text.size(), value);
                    total += value;
                }
            }
            benchmark::DoNotOptimize(total);
        },
        registrations, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LoadAndTotalSheetEditor", double(registrations));
}
BENCHMARK(LoadAndTotalSheetEditorBesideReadIntoGrid)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
