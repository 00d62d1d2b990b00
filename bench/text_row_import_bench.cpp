// CSV files of 2,000 and 20,000 document rows (the larger prints its growth) read into the row list by
// the text import of the detail editor (code, description, quantity and price per line, each row
// completed from an articles archive of a quarter as many articles). Beside it, the floor: the same
// file read with read(2) and cut at its line ends and separators.
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "documents/document_records.h"
#include "documents/text_row_import.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {


QString ArticleCode(int n)
{
    return QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0'));
}

void BM_TextRowImportBeside(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int lines = int(state.range(0));
    const int articles = lines / 4;
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    const int q = zel::QuantityFormatCode;
    zel::bench::CreateArticlesArchive(
        zel::ArticlesArchive,
        {{"Codice", 12, 0}, {"Descrizione", 40, 0}, {"UM", 4, 0}, {"IVA", 5, 1, 14}, {"Prezzo 1", 12, 1, 12},
         {"Sconti", 20, 0}, {"Q.ta default", 8, 1, q}},
        articles, [](int n) {
            return ArticleCode(n).leftJustified(12) + QStringLiteral("Articolo di magazzino %1").arg(n).leftJustified(40)
                   + QStringLiteral("pz  ") + QStringLiteral("22").rightJustified(5)
                   + QStringLiteral("%1,25").arg(n % 100).rightJustified(12) + QStringLiteral("10+5").leftJustified(20)
                   + QStringLiteral("1").rightJustified(8);
        });
    for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {11, 6}, {62, 7}})
        zel::ArticlesArchive->DAT.CorrCampiDef3[size_t(role)] = field;

    QByteArray text;
    for (int i = 1; i <= lines; ++i) {
        // Every fourth line names no article of the archive.
        const int n = i % 4 == 0 ? articles + i : 1 + (i * 7) % articles;
        text += (ArticleCode(n) + QStringLiteral(";Riga importata numero %1;%2;").arg(i).arg(1 + i % 9)
                 + (i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("%1,50").arg(i % 50)) + QStringLiteral("\r\n"))
                    .toLatin1();
    }
    const QString path = zel::DataFolder + QStringLiteral("righe.csv");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    zel::DetailImportSettings settings;
    settings.format = 1;
    settings.fillEmpty = true;
    settings.columns = {1, 2, 3, 4, 0, 0};
    zel::StoreDetailImportSettings(settings);
    const QByteArray nativePath = path.toLocal8Bit();
    std::vector<char> bytes;
    std::size_t fields = 0;

    // The rows of the last run go untimed: the import adds to a document's rows, emptying them is not
    // part of it.
    zel::bench::RunBesideFloorAfterSetUp(
        state, [] { zel::FreeDetailRows(); },
        [&] {
            zel::ImportRowsFromTextFile(path, QStringLiteral(";"), 1, 0, 1, 0, 0, 2, 2, true, false);
            // The last row, not a count: walking the rows again is no part of the import.
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] {
            zel::bench::ReadWholeFile(nativePath.constData(), bytes);
            fields = 0;
            const char* p = bytes.data();
            const char* end = p + bytes.size();
            while (p < end) {
                const char* line = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                const char* stop = line ? line : end;
                for (const char* c = p; c < stop; ++c)
                    fields += *c == ';';
                p = stop + 1;
            }
            benchmark::DoNotOptimize(fields);
        },
        lines);
    zel::bench::ReportGrowth(state, "TextRowImport", double(lines));
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(BM_TextRowImportBeside)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
