// The article lookups of the counter, the detail form and every posting, over 100,000 and 1,000,000
// articles (`growth` over the smaller: a lookup costs the same whatever the archive). A thousand typed
// codes, some in lower case, some a barcode, some unknown, looked up by `FindArticleByCode`, beside
// the floor of the same answers the plainest fast way: each code upper-cased and padded, looked up in
// a hash table of the code field, then of the barcode field, the previous mark cleared and the found
// article marked. And the first lookups after a load (a code and a description prefix), which make
// the articles' index, beside the floor of making the same two lookups' tables the plainest way: a
// hash table of the codes and a sorted array of the descriptions, from the elements' texts.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kLookups = 1000;
constexpr int kCodeWidth = 15;
constexpr int kBarcodeWidth = 13;
constexpr int kDescriptionWidth = 60;

QString Code(int n)
{
    return QStringLiteral("ART%1").arg(n, 7, 10, QLatin1Char('0'));
}

QString Barcode(int n)
{
    return QStringLiteral("80%1").arg(n, 11, 10, QLatin1Char('0'));
}

QString Description(int n)
{
    return QStringLiteral("Vite a testa svasata inox %1 mm lotto %2").arg(n % 997).arg(n);
}

// The articles as a load keeps them: code, barcode, description, the record's bytes in the list's
// text store.
void MakeArticles(int count)
{
    zel::NewArchiveDescriptor(zel::ArticlesArchive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    zel::RecArchivio* articles = zel::ArticlesArchive.get();
    zel::bench::LayOutFields(*articles, {{"Codice", kCodeWidth, 0},
                                         {"Barre", kBarcodeWidth, 0},
                                         {"Descrizione", kDescriptionWidth, 0},
                                         {"Quantità", 12, 1, 14}});
    zel::bench::SetFieldRoles(*articles, {{1, 1}, {2, 2}, {3, 3}});
    articles->Elements.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        zel::SetArchiveFieldText(articles, record, Code(i), 1);
        zel::SetArchiveFieldText(articles, record, Barcode(i), 2);
        zel::SetArchiveFieldText(articles, record, Description(i), 3);
        zel::SetArchiveFieldText(articles, record, QStringLiteral("10"), 4);
        zel::ELEM element;
        element.CodiceInt = i + 1;
        zel::StoreElementTextAsBytes(articles->Elements, *articles->Elements.append(element), record);
    }
}

// What a user types: codes in upper and lower case, barcodes, a few unknown codes.
std::vector<QString> TypedCodes(int articles)
{
    std::vector<QString> typed;
    for (int i = 0; i < kLookups; ++i) {
        const int n = int((std::int64_t(i) * 7919 * 13) % articles);
        switch (i % 4) {
        case 0: typed.push_back(Code(n)); break;
        case 1: typed.push_back(Code(n).toLower()); break;
        case 2: typed.push_back(Barcode(n)); break;
        default: typed.push_back(QStringLiteral("X") + Code(n)); break;
        }
    }
    return typed;
}

std::string FieldBytes(const zel::ELEM& element, int field)
{
    const zel::INF_CAMPI& f = zel::ArticlesArchive->DatiCampi[size_t(field)];
    const zel::ElementRecordText& text = element.STR_ELEM;
    std::string bytes(text.bytes() + f.InizioCampo - 1, std::size_t(f.LunghCampo));
    for (char& c : bytes)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return bytes;
}

std::string TypedKey(const QString& typed, int width)
{
    std::string key = typed.trimmed().toLatin1().toStdString();
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    key.resize(std::size_t(width), ' ');
    return key;
}

using CodeTable = std::unordered_map<std::string, std::vector<zel::ELEM*>>;

CodeTable MakeCodeTable(int field)
{
    CodeTable table;
    table.reserve(zel::ArticlesArchive->Elements.size());
    for (zel::ELEM& element : zel::ArticlesArchive->Elements)
        table[FieldBytes(element, field)].push_back(&element);
    return table;
}

void FindArticleByCodeBesideHashLookup(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int count = int(state.range(0));
    MakeArticles(count);
    const std::vector<QString> typed = TypedCodes(count);
    const CodeTable codes = MakeCodeTable(1);
    const CodeTable barcodes = MakeCodeTable(2);
    // The index of each field is made on its first lookup after a load: timed in the benchmark below.
    for (const QString& code : typed)
        zel::FindArticleByCode(code);
    zel::ELEM* floorMarked = nullptr;
    int found = 0;
    int floorFound = 0;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            found = 0;
            for (const QString& code : typed)
                found += zel::FindArticleByCode(code) != nullptr;
        },
        [&] {
            floorFound = 0;
            for (const QString& code : typed) {
                zel::ELEM* hit = nullptr;
                for (const auto& [table, width] : {std::pair{&codes, kCodeWidth}, std::pair{&barcodes, kBarcodeWidth}}) {
                    const auto at = table->find(TypedKey(code, width));
                    if (at != table->end()) {
                        hit = at->second.front();
                        break;
                    }
                }
                if (floorMarked)
                    floorMarked->ValidoSel = false;
                floorMarked = hit;
                if (hit)
                    hit->ValidoSel = true;
                floorFound += hit != nullptr;
            }
        },
        kLookups, zel::bench::TimeUnit::Nanoseconds);
    zel::bench::ReportGrowth(state, "FindArticleByCode", double(count));
    state.counters["found"] = found;
    state.counters["floor_found"] = floorFound;
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(FindArticleByCodeBesideHashLookup)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The first code and the first description typed after a load: the index is made then.
void FirstLookupsAfterLoadBesideHashAndSort(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int count = int(state.range(0));
    MakeArticles(count);
    const QString code = Code(count / 2).toLower();
    const QString prefix = QStringLiteral("vite a testa svasata inox 5");
    int found = 0;
    int floorFound = 0;
    zel::bench::RunBesideFloorAfterSetUp(
        state,
        [] {
            // As after a load: no index yet.
            zel::ArticlesArchive->Elements.setAttachment(nullptr);
        },
        [&] {
            found = (zel::FindArticleByCode(code) != nullptr) + (zel::FindArticle(prefix, 4) != nullptr);
        },
        [&] {
            const CodeTable codes = MakeCodeTable(1);
            std::vector<std::pair<std::string, zel::ELEM*>> descriptions;
            descriptions.reserve(zel::ArticlesArchive->Elements.size());
            for (zel::ELEM& element : zel::ArticlesArchive->Elements)
                descriptions.emplace_back(FieldBytes(element, 3), &element);
            std::stable_sort(descriptions.begin(), descriptions.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const std::string key = TypedKey(prefix, int(prefix.size()));
            const auto at = std::lower_bound(descriptions.begin(), descriptions.end(), key,
                                             [](const auto& entry, const std::string& k) { return entry.first < k; });
            floorFound = (codes.count(TypedKey(code, kCodeWidth)) > 0)
                         + (at != descriptions.end() && at->first.compare(0, key.size(), key) == 0);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "FirstLookupsAfterLoad", double(count));
    state.counters["found"] = found;
    state.counters["floor_found"] = floorFound;
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(FirstLookupsAfterLoadBesideHashAndSort)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
