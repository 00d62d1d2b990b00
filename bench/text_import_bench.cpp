// A customers text file of 2,000 and of 20,000 lines (the larger prints its growth) imported as new elements (a very large run: the archive is
// reloaded once at the end), beside its floor: the same file in one read, the same fields cut into
// records in memory, each new record's text kept as an element's text, as the archive keeps its
// elements, and one write.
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

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {


struct ImportFolder {
    QTemporaryDir dir;
    QString dataFile;
    zel::TINF_CAMPI fields{};
    int recordClass = 0;

    explicit ImportFolder(int lines)
    {
        zel::bench::UseDataAndSysFolder(dir);
        recordClass = zel::GetRecordClassOfLength(zel::bench::LayOutFieldTable(
            fields, {{"Codice", 8, 0}, {"Nome", 40, 0}, {"Partita IVA", 11, 0}, {"Citta", 30, 0}}));
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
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

void BM_TextImportBesideRecordsAndElements(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    // Answers the closing "Operazione Terminata" at once.
    zel::bench::InstallAnswerHost();
    const int kLines = int(state.range(0));
    ImportFolder folder(kLines);
    zel::TextImportSetup setup;
    zel::ArchiveDescriptor archive = folder.EmptyArchive();
    zel::InitialiseImportGrid(archive.get(), setup);
    setup.dataFile = folder.dataFile;
    setup.delimiter = 3;
    setup.importAll = 1;
    setup.preview = true;
    for (int f = 1; f <= 4; ++f)
        setup.grid[std::size_t(f)][zel::kImportColumnPosition] = QString::number(f);

    // Each run imports into an empty archive, made untimed before it (the making flushes its files).
    auto emptyArchive = [&] { archive = folder.EmptyArchive(); };
    auto import = [&] {
        zel::TextImportRun run(archive.get(), setup);
        run.ImportaAggiorna();
        benchmark::DoNotOptimize(archive->Elements.size());
    };
    // One read of the file, the ";" fields of each line cut into records in memory, one write.
    const QByteArray source = QFile::encodeName(folder.dataFile);
    const QByteArray target = QFile::encodeName(zel::DataFolder + QStringLiteral("FLOOR.A1R"));
    const std::size_t recordSize = std::size_t(zel::RecordSizeOfClass(folder.recordClass));
    std::vector<char> bytes;
    std::string records;
    std::vector<QString> elementTexts;
    auto floor = [&] {
        elementTexts.clear();
        zel::bench::ImportLinesFloor(source.constData(), target.constData(), recordSize, bytes, records,
                                     [&](const char* text, std::size_t length, char* record) {
                                         std::size_t from = 0;
                                         std::size_t start = 0;
                                         for (int f = 1; f <= 4 && from <= length; ++f) {
                                             const char* semi = static_cast<const char*>(
                                                 std::memchr(text + from, ';', length - from));
                                             const std::size_t to = semi ? std::size_t(semi - text) : length;
                                             const std::size_t width = std::size_t(folder.fields[f].LunghCampo);
                                             std::memcpy(record + start, text + from, std::min(to - from, width));
                                             start += width;
                                             from = to + 1;
                                         }
                                         if (length == 0)
                                             return false;
                                         elementTexts.push_back(QString::fromLatin1(record, qsizetype(recordSize - 5)));
                                         return true;
                                     });
    };
    zel::bench::RunBesideFloorAfterSetUp(state, emptyArchive, import, floor, kLines, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "TextImport", double(kLines));
}
BENCHMARK(BM_TextImportBesideRecordsAndElements)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
