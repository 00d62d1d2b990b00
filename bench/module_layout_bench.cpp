// A pre-printed form is read again and its values computed for every record printed. A layout with
// every entry in use (templates with two merge tokens, three positions each) is read and merged
// with a record of twenty fields beside its floor: one read(2) of the file, each line parsed as a
// number or decoded as a text, and each merge token of the texts replaced by its field's text.
#include "archive/archive_model.h"
#include "bench/bench_ratio.h"
#include "bench/bench_text.h"
#include "core/program_folders.h"
#include "output/module_layout.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

struct ModuleFolder {
    QTemporaryDir dir;
    QString file;
    zel::ArchiveDescriptor archive;
    QString record;

    ModuleFolder()
    {
        zel::ArchiveRootFolder = dir.path() + QLatin1Char('/');
        file = zel::ArchiveRootFolder + QStringLiteral("Bonifico.mdl");
        zel::NewArchiveDescriptor(archive, zel::AClienti7, QStringLiteral("CLIENTI"));
        archive->Arita = 20;
        record = QString(400, QLatin1Char(' '));
        for (int n = 1; n <= 20; ++n) {
            zel::INF_CAMPI& field = archive->DatiCampi[n];
            field.NomeCampo = QStringLiteral("Campo %1").arg(n);
            field.InizioCampo = (n - 1) * 20 + 1;
            field.LunghCampo = 20;
            field.NUMOK = n % 5 == 0 ? 1 : 0;
            field.ARRNM = n % 5 == 0 ? 12 : 0;
            record.replace(field.InizioCampo - 1, 8, n % 5 == 0 ? QStringLiteral("1234,50 ") : QStringLiteral("Valore %1").arg(n % 10));
        }
        zel::ModuleLayoutData m;
        m.ModuleValues[1] = QStringLiteral("[CAMPO 5]");
        for (int i = 3; i <= zel::kModuleEntryCount; ++i) {
            m.ModuleConstants[i] = QStringLiteral("Voce %1").arg(i);
            m.ModuleValues[i] = QStringLiteral("[campo %1] e [CAMPO %2]").arg(i % 20 + 1).arg((i + 7) % 20 + 1);
            for (int p = 0; p < 3; ++p)
                m.ModulePositions[i][p] = {QStringLiteral("Liberation Sans"), 40, 1, 12, 10, 255, 10.5 + p, 20.25 + i};
        }
        zel::WriteModuleLayoutPath(file, m);
    }
};

void ReadModuleAndComputeValuesBesideReadAndMerge(benchmark::State& state)
{
    ModuleFolder folder;
    const QByteArray path = QFile::encodeName(folder.file);
    std::vector<char> bytes;
    zel::bench::ValueLines lines;
    std::vector<QString> merged;
    zel::ModuleLayoutData layout;
    zel::ModuleFormValues values;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::ReadModuleLayoutPath(folder.file, layout);
            zel::ComputeModuleValues(layout, folder.archive.get(), folder.record, values);
            QString amount;
            zel::UpdateModuleAmount(layout, values, amount);
            benchmark::DoNotOptimize(values.values[2].data());
        },
        [&] {
            // Each line parsed or decoded, and each "[...]" token of the texts replaced by the text
            // of the record's field it names, trimmed.
            zel::bench::ReadValueLines(path.constData(), bytes, lines);
            merged.clear();
            for (const QString& text : lines.texts) {
                QString out;
                qsizetype at = 0;
                for (qsizetype open = text.indexOf(u'['); open >= 0; open = text.indexOf(u'[', at)) {
                    const qsizetype close = text.indexOf(u']', open);
                    if (close < 0)
                        break;
                    out += QStringView(text).mid(at, open - at);
                    const qsizetype blank = text.lastIndexOf(u' ', close);
                    const int field = QStringView(text).mid(blank + 1, close - blank - 1).toInt();
                    if (field >= 1 && field <= folder.archive->Arita) {
                        const zel::INF_CAMPI& f = folder.archive->DatiCampi[field];
                        out += QStringView(folder.record).mid(f.InizioCampo - 1, f.LunghCampo).trimmed();
                    }
                    at = close + 1;
                }
                out += QStringView(text).mid(at);
                merged.push_back(std::move(out));
            }
            benchmark::DoNotOptimize(merged.data());
        });
    state.counters["bytes"] = double(QFile(folder.file).size());
}
BENCHMARK(ReadModuleAndComputeValuesBesideReadAndMerge);

}  // namespace
