// Every archive is read whole at start-up and after another station's change, and a sort builds
// the key of every element; these keep an eye on a large articles archive (15000 records).
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/archive_sort.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "core/program_folders.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kRecords = 15000;

// A temporary archive folder holding ARTICOLI with kRecords live records in scrambled order.
struct ArticlesFolder {
    QTemporaryDir dir;

    ArticlesFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::SysFolder = zel::DataFolder;
        zel::TINF_CAMPI fields{};
        fields[1].NomeCampo = QStringLiteral("Codice");
        fields[1].InizioCampo = 1;
        fields[1].LunghCampo = 10;
        fields[2].NomeCampo = QStringLiteral("Descrizione");
        fields[2].InizioCampo = 11;
        fields[2].LunghCampo = 244;
        zel::SAVE_A1K(QStringLiteral("ARTICOLI"), 2, 7, fields, 1);
        zel::ArchiveDescriptor writer;
        zel::NewArchiveDescriptor(writer, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        writer->TP_ARC = 7;
        zel::CreateArchiveFile(writer.get(), QStringLiteral("ARTICOLI"), 7, false);
        for (std::int32_t i = 1; i <= kRecords; ++i) {
            const QString code = QString::number(i).rightJustified(10);
            const QString description = QStringLiteral("Articolo %1").arg((i * 7919) % kRecords).leftJustified(244);
            std::int32_t number = i;
            zel::AppendArchiveRecord(writer.get(), code + description, number, false);
        }
        zel::CHIUDI_ARC_REC(writer.get());
    }
};

void LoadArticles(benchmark::State& state)
{
    ArticlesFolder folder;
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::LoadArchive(archive.get(), QStringLiteral("ARTICOLI"), false, false));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(LoadArticles)->Unit(benchmark::kMillisecond);

// The keys a sort compares, built once per element as the sort does.
void SortKeysOfArticles(benchmark::State& state)
{
    ArticlesFolder folder;
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    zel::LoadArchive(archive.get(), QStringLiteral("ARTICOLI"), false, false);
    const bool ignoreCase = state.range(0) != 0;
    for (auto _ : state)
        for (const zel::ELEM& element : archive->Elements)
            benchmark::DoNotOptimize(zel::ArchiveSortKey(archive.get(), element.STR_ELEM.s, 2, 1, ignoreCase));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(SortKeysOfArticles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
