// Every archive is read whole at start-up and after another station's change, and a sort builds
// the key of every element. The loads of 10,000 and 100,000 articles (the larger prints its growth)
// run beside what the same bytes cost at their floor: the bare read(2) of the file, and the read with the Windows-1252 decoding of each
// record into a string of its own.
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/archive_sort.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "core/windows1252.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kRecordClass = 7;  // one part of 254 characters: 260-byte records

// A temporary archive folder holding ARTICOLI with `records` live records in scrambled order; one
// description in ten has an accented letter, as Italian descriptions do.
struct ArticlesFolder {
    QTemporaryDir dir;
    int records;

    explicit ArticlesFolder(int count) : records(count)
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
        zel::SAVE_A1K(QStringLiteral("ARTICOLI"), 2, kRecordClass, fields, 1);
        zel::ArchiveDescriptor writer;
        zel::NewArchiveDescriptor(writer, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        writer->TP_ARC = kRecordClass;
        zel::CreateArchiveFile(writer.get(), QStringLiteral("ARTICOLI"), kRecordClass, false);
        for (std::int32_t i = 1; i <= records; ++i) {
            const QString code = QString::number(i).rightJustified(10);
            QString description = QStringLiteral("Articolo %1").arg((i * 7919) % records);
            if (i % 10 == 0)
                description += QStringLiteral(" caffè perché città");
            std::int32_t number = i;
            zel::AppendArchiveRecord(writer.get(), code + description.leftJustified(244), number, false);
        }
        zel::CHIUDI_ARC_REC(writer.get());
    }

    QByteArray path() const { return QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI"))); }
};

// Into a buffer kept between calls, as a reader that has its memory ready.
const std::vector<char>& ReadWholeFile(const QByteArray& path)
{
    static std::vector<char> bytes;
    zel::bench::ReadWholeFile(path.constData(), bytes);
    return bytes;
}

// The floor's decoder: a table of the 256 characters, the least a single-byte code page needs.
QString DecodeByTable(const char* data, int size)
{
    static const std::vector<char16_t> table = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString decoded = zel::DecodeWindows1252(all);
        return std::vector<char16_t>(reinterpret_cast<const char16_t*>(decoded.constData()),
                                     reinterpret_cast<const char16_t*>(decoded.constData()) + decoded.size());
    }();
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < size; ++i)
        out[i] = table[static_cast<unsigned char>(data[i])];
    return text;
}

// The floor of the decode: one string per record from its length byte and text bytes. The strings
// of the previous call go first, as a reload lets go of the previous elements.
const std::vector<QString>& DecodeEveryRecord(const std::vector<char>& bytes, int recordSize)
{
    static std::vector<QString> texts;
    texts.clear();
    texts.reserve(bytes.size() / recordSize);
    for (size_t at = 0; at + recordSize <= bytes.size(); at += recordSize) {
        const int length = static_cast<unsigned char>(bytes[at + 5]);
        texts.push_back(DecodeByTable(bytes.data() + at + 6, length));
    }
    return texts;
}

// The heap and the large blocks that element lists take from the system beside it.
size_t HeapInUse()
{
    return mallinfo2().uordblks + zel::LargeBlockBytesInUse();
}

void LoadArticles(benchmark::State& state, bool withDecode)
{
    ArticlesFolder folder(static_cast<int>(state.range(0)));
    const int recordSize = zel::RecordSizeOfClass(kRecordClass);
    const QByteArray path = folder.path();
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::LoadArchive(archive.get(), QStringLiteral("ARTICOLI"), false, false)); },
        [&] {
            const std::vector<char>& bytes = ReadWholeFile(path);
            if (withDecode)
                benchmark::DoNotOptimize(DecodeEveryRecord(bytes, recordSize));
            else
                benchmark::DoNotOptimize(bytes.data());
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, withDecode ? "LoadArticlesDecoded" : "LoadArticles", double(state.range(0)));

    // Memory held by the element list against the bytes of the records on disk.
    zel::FreeArchiveElements(archive.get());
    const size_t before = HeapInUse();
    zel::LoadArchive(archive.get(), QStringLiteral("ARTICOLI"), false, false);
    const double elements = double(archive->Elements.size());
    state.counters["mem_B_per_elem"] = double(HeapInUse() - before) / elements;
    state.counters["disk_B_per_elem"] = recordSize;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoadArticlesBesideRead(benchmark::State& state)
{
    LoadArticles(state, false);
}
BENCHMARK(LoadArticlesBesideRead)->Arg(10000)->Arg(100000)->Iterations(8)->Unit(benchmark::kMillisecond);

void LoadArticlesBesideReadAndDecode(benchmark::State& state)
{
    LoadArticles(state, true);
}
BENCHMARK(LoadArticlesBesideReadAndDecode)->Arg(10000)->Arg(100000)->Iterations(8)->Unit(benchmark::kMillisecond);

// The keys a sort compares, built once per element as the sort does.
void SortKeysOfArticles(benchmark::State& state)
{
    ArticlesFolder folder(15000);
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    zel::LoadArchive(archive.get(), QStringLiteral("ARTICOLI"), false, false);
    const bool ignoreCase = state.range(0) != 0;
    for (auto _ : state)
        for (const zel::ELEM& element : archive->Elements)
            benchmark::DoNotOptimize(zel::ArchiveSortKey(archive.get(), element.STR_ELEM.text(), 2, 1, ignoreCase));
    state.SetItemsProcessed(state.iterations() * folder.records);
}
BENCHMARK(SortKeysOfArticles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
