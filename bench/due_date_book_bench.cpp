// A due-date book is loaded whole and sorted whenever the book is opened, a reminder runs or a
// document's due dates are removed. Loading books of 2,000 and 20,000 due dates (the larger prints its
// growth) runs beside its floor: one plain read of the same file.
#include "accounting/due_date_books.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

void LoadDueDateBookBesideRawRead(benchmark::State& state)
{
    const int dueDates = int(state.range(0));
    QTemporaryDir dir;
    zel::ArchiveRootFolder = dir.path() + QLatin1Char('/');
    zel::CurrentDueDateBookNumber = QStringLiteral("0001");
    zel::DueDateList.clear();
    for (int i = 0; i < dueDates; ++i) {
        zel::RecGSCA r;
        r.SG = quint16(1 + (i * 7) % 28);
        r.SM = quint16(1 + (i * 5) % 12);
        r.SA = quint16(2020 + i % 6);
        r.IMPORTO = 0.01 * ((i * 7919) % 1000000);
        r.Annotz = QStringLiteral("%1/3 F %2 del 15/01/2024 Ferramenta Rossi S.r.l.").arg(1 + i % 3).arg(i / 3);
        r.TIPOSC = QStringLiteral("E.%1").arg(i / 3);
        r.Pagato = i % 4 == 0 ? 'P' : ' ';
        zel::DueDateList.push_back(r);
    }
    zel::SaveDueDateBook();
    zel::FreeDueDateList();
    const QByteArray nativePath = QFile::encodeName(zel::GetDueDateBookPath(zel::CurrentDueDateBookNumber));
    zel::bench::RunBesideFileRead(
        state,
        [&] {
            zel::LoadDueDateBook();
            benchmark::DoNotOptimize(zel::DueDateList.data());
        },
        nativePath.constData(), dueDates, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "LoadDueDateBook", double(dueDates));
    zel::FreeDueDateList();
}
BENCHMARK(LoadDueDateBookBesideRawRead)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
