// A label layout is read each time the label form opens and written before each print of a changed
// layout. A layout with a value in every item (8,372 lines) is read and written beside the floor of
// the same bytes: one read(2) of the file with each line parsed as a number or decoded as a text,
// and the write(2) of its bytes to a temporary file flushed to disk and renamed over the layout,
// which any safe save must do.
#include "bench/bench_files.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"
#include "printing/label_layout.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

void FillItem(zel::RecParEtc2& item, int seed)
{
    item.Cart1 = QStringLiteral("Arial");
    item.Lung1 = 20 + seed % 40;
    item.Styl1 = seed % 16;
    item.Size1 = 8 + seed % 10;
    item.Colr1 = seed * 4099;
    item.x1 = 1.5 + seed % 50;
    item.y1 = 2.25 + seed % 30;
    item.Alln1 = seed % 4;
    item.xCodBar = 3.5;
    item.yCodBar = 10.75;
    item.hCodBar = 8;
    item.sCodBar = 0.33;
    item.Prefisso = QStringLiteral("Cod.");
    item.Suffisso = QStringLiteral("pz");
}

struct LabelFolder {
    QTemporaryDir dir;
    QString file;

    LabelFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::SysFolder = zel::DataFolder;
        zel::ResetLabelLayout();
        zel::TLabelLayout& m = zel::LabelLayout;
        for (int n = 0; n < zel::kLabelFieldItems; ++n)
            FillItem(m.Fields[n], n);
        for (int n = 0; n < zel::kLabelItems; ++n) {
            FillItem(m.Constants[n], n + 7);
            m.ConstantTexts[n] = QStringLiteral("Prezzo al pubblico");
            FillItem(m.HeaderItems[n], n + 11);
            FillItem(m.RowItems[n], n + 13);
        }
        zel::WriteLabelLayoutFile(QStringLiteral("AScaffale"));
        file = zel::LabelLayoutFilePath(QStringLiteral("AScaffale"));
    }
};

void ReadLabelLayoutBesideReadAndDecode(benchmark::State& state)
{
    LabelFolder folder;
    const QByteArray path = QFile::encodeName(folder.file);
    std::vector<char> bytes;
    zel::bench::ValueLines values;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ReadLabelLayoutFile(QStringLiteral("AScaffale"))); },
        [&] { zel::bench::ReadValueLines(path.constData(), bytes, values); });
    state.counters["bytes"] = double(QFile(folder.file).size());
}
BENCHMARK(ReadLabelLayoutBesideReadAndDecode)->Unit(benchmark::kMicrosecond);

void WriteLabelLayoutBesideRawWrite(benchmark::State& state)
{
    LabelFolder folder;
    const QByteArray path = QFile::encodeName(folder.file);
    const QByteArray floorPath = QFile::encodeName(folder.dir.path() + QStringLiteral("/Floor.etc"));
    std::vector<char> bytes;
    zel::bench::ReadWholeFile(path.constData(), bytes);
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::WriteLabelLayoutFile(QStringLiteral("AScaffale"))); },
        [&] { zel::bench::SafeWriteFile(floorPath, bytes); });
}
BENCHMARK(WriteLabelLayoutBesideRawWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
