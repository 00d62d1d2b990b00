// A document layout is read before every document printed, also in a batch of hundreds, and written
// by each confirmation of the layout editor. A layout with every slot of every block in use (the
// largest a layout gets, about 12,000 lines) is read and written beside the floor of the same
// bytes: one read(2) of the file with each line parsed as a number or decoded as a text, and the
// write(2) of its bytes to a temporary file flushed to disk and renamed over the layout, which is
// what any safe save must do.
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "printing/tests/layout_samples.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

struct LayoutFolder {
    QTemporaryDir dir;
    QString file;

    LayoutFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::SysFolder = zel::DataFolder;
        file = zel::LayoutFilePath(QStringLiteral("Fattura"), QStringLiteral("Pdp"));
        zel::LayoutModel = *zel::test::SampleLayout();
        zel::WriteLayoutFile(file);
    }
};

void ReadLayoutBesideReadAndDecode(benchmark::State& state)
{
    LayoutFolder folder;
    const QByteArray path = QFile::encodeName(folder.file);
    std::vector<char> bytes;
    zel::bench::ValueLines values;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::LoadLayoutFile(folder.file)); },
        [&] { zel::bench::ReadValueLines(path.constData(), bytes, values); });
    state.counters["bytes"] = double(QFile(folder.file).size());
}
BENCHMARK(ReadLayoutBesideReadAndDecode)->Unit(benchmark::kMicrosecond);

void WriteLayoutBesideRawWrite(benchmark::State& state)
{
    LayoutFolder folder;
    const QByteArray path = QFile::encodeName(folder.file);
    const QByteArray floorPath = QFile::encodeName(folder.dir.path() + QStringLiteral("/Floor.Pdp"));
    std::vector<char> bytes;
    zel::bench::ReadWholeFile(path.constData(), bytes);
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::WriteLayoutFile(folder.file)); },
        [&] { zel::bench::SafeWriteFile(floorPath, bytes); });
}
BENCHMARK(WriteLayoutBesideRawWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
