// A fixed-position price list read into an articles archive of as many articles, 2,000 and 20,000 (the
// larger prints its growth): half of its codes are known and skipped, the other half inserted. Beside
// it, the floor: the codes of the archive's articles gathered, the same file read in one read, each
// line's code looked up among them, the same fields of the new lines cut into records in memory and
// written in one write.
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "shell/article_import.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kWidths[] = {16, 40, 10};

// Code, description and price of article n at their widths.
QString ArticleText(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0')).leftJustified(kWidths[0])
           + QStringLiteral("Articolo di listino %1").arg(n).leftJustified(kWidths[1])
           + QStringLiteral("%1,50").arg(n % 1000).rightJustified(kWidths[2]);
}

struct PriceListFolder {
    QTemporaryDir dir;
    QString dataFile;
    zel::TINF_CAMPI fields{};
    int recordClass = 0;
    int recordLength = 0;
    int count = 0;  // articles in the archive and lines in the list

    explicit PriceListFolder(int size) : count(size)
    {
        zel::bench::UseDataAndSysFolder(dir);
        recordLength = zel::bench::LayOutFieldTable(
            fields, {{"Codice", kWidths[0], 0}, {"Descrizione", kWidths[1], 0}, {"Prezzo", kWidths[2], 0}});
        recordClass = zel::GetRecordClassOfLength(recordLength);
        // Every other line names an article of the archive; the rest are new.
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += (ArticleText(i % 2 == 0 ? i : count + i) + QStringLiteral("\r\n")).toLatin1();
        dataFile = zel::DataFolder + QStringLiteral("listino.txt");
        QFile file(dataFile);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }

    // The archive of count articles, written and loaded.
    zel::ArchiveDescriptor Articles()
    {
        zel::SAVE_A1K(QStringLiteral("ARTICOLI"), 3, recordClass, fields, 2);
        zel::ArchiveDescriptor archive;
        zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        archive->TP_ARC = recordClass;
        zel::CreateArchiveFile(archive.get(), QStringLiteral("ARTICOLI"), recordClass, false);
        for (std::int32_t n = 1; n <= count; ++n) {
            std::int32_t number = n;
            zel::AppendArchiveRecord(archive.get(), ArticleText(n), number, false);
        }
        zel::CHIUDI_ARC_REC(archive.get());
        zel::LoadArchive(archive.get(), QStringLiteral("ARTICOLI"), false, false);
        archive->DAT.CorrCampiDef3 = {};
        archive->DAT.CorrCampiDef3[1] = 1;
        archive->DAT.CorrCampiDef3[3] = 2;
        archive->DAT.CorrCampiDef3[6] = 3;
        return archive;
    }
};

void BM_ArticleImportBeside(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    PriceListFolder folder(int(state.range(0)));
    zel::ArchiveDescriptor archive = folder.Articles();
    zel::ArticleImportSetup setup;
    zel::InitialiseArticleImportGrid(archive.get(), setup);
    setup.dataFile = folder.dataFile;
    setup.keyChoice = zel::kArticleKeyCode;
    setup.prefixOn = false;
    setup.skipFirst = false;
    int position = 1;
    for (int f = 1; f <= 3; ++f) {
        auto& row = setup.grid[std::size_t(f)];
        row[zel::kArticleColumnPosition] = QString::number(position);
        row[zel::kArticleColumnLength] = QString::number(kWidths[f - 1]);
        row[zel::kArticleColumnRead] = QStringLiteral("S");
        position += kWidths[f - 1];
    }

    // Each run starts from the same archive: the articles added by the last one go again, and the
    // record file gets its first bytes back, untimed: that is the benchmark's set-up, not the import.
    const QString recordFile = zel::DataFolder + QStringLiteral("ARTICOLI.A1R");
    QByteArray pristine;
    {
        QFile file(recordFile);
        file.open(QIODevice::ReadOnly);
        pristine = file.readAll();
    }
    const std::size_t loaded = archive->Elements.size();
    const std::int32_t highestCode = archive->MAX_NUMCOD_EL;
    const std::int32_t count = archive->NUM_EL_ARCH;
    auto restore = [&] {
        // Taken from the tail in one walk: asking for the last element after each removal would tidy
        // the whole list every time, a set-up growing with the square of the lines.
        std::vector<zel::ELEM*> added;
        for (zel::ELEM* e = archive->Elements.last(); e && archive->Elements.size() - added.size() > loaded;
             e = e->Pprec)
            added.push_back(e);
        for (zel::ELEM* e : added)
            archive->Elements.remove(e);
        archive->MAX_NUMCOD_EL = highestCode;
        archive->NUM_EL_ARCH = count;
        {
            QFile file(recordFile);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(pristine);
        }
        // The removed articles' places are freed now, not at the import's first walk.
        benchmark::DoNotOptimize(archive->Elements.first());
    };
    auto import = [&] {
        zel::ArticleImportRun run(archive.get(), setup);
        run.ImportaAggiorna();
        benchmark::DoNotOptimize(run.Written());
    };
    // One read of the list, each line's code looked up among the archive's, the fields of the new
    // articles' lines cut into records in memory, one write.
    const QByteArray source = QFile::encodeName(folder.dataFile);
    const QByteArray target = QFile::encodeName(zel::DataFolder + QStringLiteral("FLOOR.A1R"));
    const std::size_t recordSize = std::size_t(zel::RecordSizeOfClass(folder.recordClass));
    std::vector<char> bytes;
    std::string records;
    std::unordered_set<std::string> known;
    auto floor = [&] {
        // The codes of the archive's articles, to tell the lines of known articles.
        known.clear();
        known.reserve(archive->Elements.size());
        for (const zel::ELEM& element : archive->Elements) {
            const QByteArray code = element.STR_ELEM.mid(0, kWidths[0]).toLatin1().trimmed();
            known.emplace(code.constData(), std::size_t(code.size()));
        }
        std::string code;
        zel::bench::ImportLinesFloor(source.constData(), target.constData(), recordSize, bytes, records,
                                     [&](const char* text, std::size_t length, char* record) {
                                         std::size_t end = std::min(length, std::size_t(kWidths[0]));
                                         while (end > 0 && text[end - 1] == ' ')
                                             --end;
                                         code.assign(text, end);
                                         if (known.count(code))
                                             return false;
                                         std::size_t start = 0;
                                         for (int width : kWidths) {
                                             std::size_t end = std::min(length, start + std::size_t(width));
                                             std::size_t last = end;
                                             while (last > start && text[last - 1] == ' ')
                                                 --last;
                                             if (last > start)
                                                 std::memcpy(record + start, text + start, last - start);
                                             start += std::size_t(width);
                                         }
                                         return true;
                                     });
    };
    zel::bench::RunBesideFloorAfterSetUp(state, restore, import, floor, folder.count, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "ArticleImport", double(folder.count));
}
BENCHMARK(BM_ArticleImportBeside)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
