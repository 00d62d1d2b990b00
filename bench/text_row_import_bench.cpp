// CSV files of 2,000 and 20,000 document rows (the larger prints its growth) read into the row list by
// the text import of the detail editor (code, description, quantity and price per line, each row
// completed from an articles archive of a quarter as many articles). Beside it, the floor: the same
// file read with read(2) and cut at its line ends and separators, each line's code looked up among
// the articles' records (a hash table of them made beforehand, as the archive is loaded before), a
// row built of the line's texts and parsed numbers, completed from its article's record (unit, VAT,
// price when the line has none, the two discounts parsed), and kept in a list of rows.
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

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {


QString ArticleCode(int n)
{
    return QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0'));
}

// The article's record as the archive holds it: code 12, description 40, unit 4, VAT 5, price 12,
// discounts 20, default quantity 8.
QString ArticleRecordText(int n)
{
    return ArticleCode(n).leftJustified(12) + QStringLiteral("Articolo di magazzino %1").arg(n).leftJustified(40)
           + QStringLiteral("pz  ") + QStringLiteral("22").rightJustified(5)
           + QStringLiteral("%1,25").arg(n % 100).rightJustified(12) + QStringLiteral("10+5").leftJustified(20)
           + QStringLiteral("1").rightJustified(8);
}

// A row as the floor builds it: the texts a row shows, the numbers it computes with.
struct FloorRow {
    QString code;
    QString description;
    QString unit;
    double quantity = 0;
    double price = 0;
    double vat = 0;
    double discount1 = 0;
    double discount2 = 0;
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A number with a decimal comma.
double ParseCommaNumber(std::string_view text)
{
    char buffer[32];
    const std::size_t n = std::min(text.size(), sizeof buffer);
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = text[i] == ',' ? '.' : text[i];
    double value = 0;
    std::from_chars(buffer, buffer + n, value);
    return value;
}

void BuildRowsFloor(const std::vector<char>& bytes, const std::unordered_map<std::string_view, std::string>& articles,
                    std::vector<FloorRow>& rows)
{
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = eol ? eol : end;
        std::string_view line(p, std::size_t(stop - p));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        p = stop + 1;
        std::string_view field[4];
        for (int f = 0; f < 4; ++f) {
            const std::size_t at = f < 3 ? line.find(';') : line.size();
            field[f] = line.substr(0, at);
            line = at < line.size() ? line.substr(at + 1) : std::string_view();
        }
        FloorRow row;
        row.code = QString::fromLatin1(field[0].data(), qsizetype(field[0].size()));
        row.description = QString::fromLatin1(field[1].data(), qsizetype(field[1].size()));
        row.quantity = ParseCommaNumber(field[2]);
        row.price = ParseCommaNumber(field[3]);
        const auto found = articles.find(field[0]);
        if (found != articles.end()) {
            const std::string_view record = found->second;
            row.unit = QString::fromLatin1(Trimmed(record.substr(52, 4)).data(),
                                           qsizetype(Trimmed(record.substr(52, 4)).size()));
            row.vat = ParseCommaNumber(Trimmed(record.substr(56, 5)));
            if (row.price == 0)
                row.price = ParseCommaNumber(Trimmed(record.substr(61, 12)));
            const std::string_view discounts = Trimmed(record.substr(73, 20));
            const std::size_t plus = discounts.find('+');
            row.discount1 = ParseCommaNumber(discounts.substr(0, plus));
            if (plus != std::string_view::npos)
                row.discount2 = ParseCommaNumber(discounts.substr(plus + 1));
        }
        rows.push_back(std::move(row));
    }
}

void BM_TextRowImportBesideRowsBuilt(benchmark::State& state)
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
        articles, ArticleRecordText);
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
    // The articles' records by code, as a loaded archive has them at hand.
    std::vector<std::string> codes;
    std::unordered_map<std::string_view, std::string> articleRecords;
    codes.reserve(std::size_t(articles));
    for (int n = 1; n <= articles; ++n) {
        codes.push_back(ArticleCode(n).toStdString());
        articleRecords.emplace(codes.back(), ArticleRecordText(n).toStdString());
    }
    std::vector<FloorRow> rows;

    // The rows of the last run go untimed, on both sides: the import adds to a document's rows,
    // emptying them is not part of it.
    zel::bench::RunBesideFloorAfterSetUp(
        state,
        [&] {
            zel::FreeDetailRows();
            rows.clear();
        },
        [&] {
            zel::ImportRowsFromTextFile(path, QStringLiteral(";"), 1, 0, 1, 0, 0, 2, 2, true, false);
            // The last row, not a count: walking the rows again is no part of the import.
            benchmark::DoNotOptimize(zel::CurrentDocumentRows.tail());
        },
        [&] {
            zel::bench::ReadWholeFile(nativePath.constData(), bytes);
            BuildRowsFloor(bytes, articleRecords, rows);
            benchmark::DoNotOptimize(rows.data());
        },
        lines);
    zel::bench::ReportGrowth(state, "TextRowImport", double(lines));
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(BM_TextRowImportBesideRowsBuilt)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
