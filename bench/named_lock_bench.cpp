// The named locks of a multi-user installation (a sheet, a totals file, a document) taken and
// released as a posting does, in a register that years of work filled with 3,000 and 30,000 names.
// Beside it, the floor: the same record read and written in place, twice (take and release), each
// time with one open, one pread, one pwrite and one close of the register.
#include "bench/bench_ratio.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

namespace {

constexpr int kTakesPerIteration = 50;

void TakeNamedLockInAFullRegisterBesideOneRecordReadWrite(benchmark::State& state)
{
    const int names = int(state.range(0));
    QTemporaryDir dir;
    zel::ArchiveRootFolder = dir.path() + QLatin1Char('/');
    zel::MultiUserMode = true;
    zel::StationNumber = 2;
    zel::StationName = QStringLiteral("CASSA");
    // Records of free names, as the register keeps every name ever taken.
    std::string bytes(std::size_t(names) * zel::kNamedLockRecordSize, '\0');
    for (int i = 0; i < names; ++i) {
        char* record = bytes.data() + std::size_t(i) * zel::kNamedLockRecordSize;
        const std::string name = "PN" + std::to_string(2015 + i % 10) + "." + std::to_string(i);
        record[1] = 3;
        record[101] = char(name.size());
        name.copy(record + 102, name.size());
    }
    const std::string path = zel::GetNamedLockFilePath().toStdString();
    zel::bench::WriteWholeFile(path.c_str(), bytes);
    // The posting's own names, met once before the run as any earlier posting met them.
    const QString name = QStringLiteral("PN2024.%1").arg(names - 1);
    zel::TakeNamedLock(name);
    zel::ReleaseNamedLock(name);
    const off_t place = off_t(names - 1) * zel::kNamedLockRecordSize;
    char record[zel::kNamedLockRecordSize];
    zel::bench::RunBesideFloor(
        state,
        [&] {
            for (int i = 0; i < kTakesPerIteration; ++i) {
                benchmark::DoNotOptimize(zel::TakeNamedLock(name));
                benchmark::DoNotOptimize(zel::ReleaseNamedLock(name));
            }
        },
        [&] {
            for (int i = 0; i < 2 * kTakesPerIteration; ++i) {
                const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
                benchmark::DoNotOptimize(::pread(fd, record, sizeof record, place));
                record[0] = char(i % 2 == 0);
                benchmark::DoNotOptimize(::pwrite(fd, record, sizeof record, place));
                ::close(fd);
            }
        },
        kTakesPerIteration);
    zel::bench::ReportGrowth(state, "TakeNamedLockInAFullRegister", names);
    zel::MultiUserMode = false;
}
BENCHMARK(TakeNamedLockInAFullRegisterBesideOneRecordReadWrite)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
