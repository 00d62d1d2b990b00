// A customers text file of 20,000 lines imported as new elements (a very large run: the archive is
// reloaded once at the end), beside its floor: reading the same lines, cutting out the same fields
// and writing the same records straight to a record file.
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/windows1252.h"
#include "shell/text_import.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kLines = 20000;

struct ImportFolder {
    QTemporaryDir dir;
    QString dataFile;
    zel::TINF_CAMPI fields{};
    int recordClass = 0;

    ImportFolder()
    {
        zel::bench::UseDataAndSysFolder(dir);
        recordClass = zel::GetRecordClassOfLength(zel::bench::LayOutFieldTable(
            fields, {{"Codice", 8, 0}, {"Nome", 40, 0}, {"Partita IVA", 11, 0}, {"Citta", 30, 0}}));
        QByteArray text;
        for (int i = 1; i <= kLines; ++i)
            text += QStringLiteral("C%1;Cliente numero %1 città;%2;Milano\r\n")
                        .arg(i)
                        .arg(10000000000LL + i)
                        .toLatin1();
        dataFile = zel::DataFolder + QStringLiteral("clienti.txt");
        QFile file(dataFile);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }

    // An empty customers archive, loaded.
    zel::ArchiveDescriptor EmptyArchive()
    {
        zel::SAVE_A1K(QStringLiteral("CLIENTI"), 4, recordClass, fields, 1);
        zel::ArchiveDescriptor archive;
        zel::NewArchiveDescriptor(archive, zel::AClienti7, QStringLiteral("CLIENTI"));
        zel::CreateArchiveFile(archive.get(), QStringLiteral("CLIENTI"), recordClass, false);
        zel::CHIUDI_ARC_REC(archive.get());
        zel::LoadArchive(archive.get(), QStringLiteral("CLIENTI"), false, false);
        archive->DAT.CorrCampiDef3 = {};
        archive->DAT.CorrCampiDef3[1] = 2;
        return archive;
    }
};

void BM_TextImportBeside(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    // Answers the closing "Operazione Terminata" at once.
    zel::bench::InstallAnswerHost();
    ImportFolder folder;
    zel::TextImportSetup setup;
    zel::ArchiveDescriptor archive = folder.EmptyArchive();
    zel::InitialiseImportGrid(archive.get(), setup);
    setup.dataFile = folder.dataFile;
    setup.delimiter = 3;
    setup.importAll = 1;
    setup.preview = true;
    for (int f = 1; f <= 4; ++f)
        setup.grid[std::size_t(f)][zel::kImportColumnPosition] = QString::number(f);

    auto import = [&] {
        archive = folder.EmptyArchive();
        zel::TextImportRun run(archive.get(), setup);
        run.ImportaAggiorna();
        benchmark::DoNotOptimize(archive->Elements.size());
    };
    auto floor = [&] {
        zel::TextFile in;
        in.OpenRead(folder.dataFile);
        zel::BinaryFile out;
        out.Create(zel::DataFolder + QStringLiteral("FLOOR.A1R"));
        QString record;
        std::int32_t number = 0;
        while (!in.AtEnd()) {
            const QString line = in.ReadLine();
            record.fill(u' ', 89);
            int start = 0;
            for (int f = 1; f <= 4; ++f) {
                const QString value = zel::DelimitedField(line, f, QStringLiteral(";"), QString());
                record.replace(start, value.size(), value.left(folder.fields[f].LunghCampo));
                start += folder.fields[f].LunghCampo;
            }
            out.Write(zel::EncodeArchiveRecord(folder.recordClass, ++number, record));
        }
        out.Close();
        in.Close();
        zel::TakeIOResult();
    };
    zel::bench::RunBesideFloor(state, import, floor, kLines, zel::bench::TimeUnit::Nanoseconds);
}
BENCHMARK(BM_TextImportBeside)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
