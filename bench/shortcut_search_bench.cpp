// The short-cut searches of the search window on a generated articles archive: the group search ("|3|"
// in the search-group field) beside its floor, the least any search does for the same result (kind:
// true lower bound): each element's group-field bytes looked at where its record lies in memory, a
// plain byte search (memmem) for the group and the element's shown flag set; and the quick search (any
// of the marks "AB") beside a memchr per mark, on 10,000 and 100,000 articles (the larger prints its
// growth).
#include "bench/bench_app.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/windows1252.h"
#include "masterdata/quick_group_searches.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kQuickField = 3;
constexpr int kGroupField = 4;

zel::ArchiveDescriptor MakeArchive(int elements)
{
    zel::bench::OffscreenApp();
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("BENCH"));
    zel::bench::LayOutFields(*archive, {{"Codice", 12, 0}, {"Descrizione", 40, 0}, {"Rapida", 5, 0}, {"Gruppi", 20, 0}});
    archive->DAT.iNcRicRapd = kQuickField;
    archive->DAT.iNcCatRic = kGroupField;
    archive->DAT.GestRicercaRapidaOk = true;
    const char* marks[] = {"A", "B", "C", "D", "AB", "", "CD"};
    for (int i = 1; i <= elements; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("A%1").arg(i), 1);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("Articolo %1").arg(i), 2);
        zel::SetArchiveFieldText(archive.get(), record, QString::fromLatin1(marks[i % 7]), kQuickField);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("|%1|%2|").arg(i % 40).arg(i % 7 + 1),
                                 kGroupField);
        zel::ELEM element;
        element.CodiceInt = i;
        zel::StoreElementTextAsBytes(archive->Elements, *archive->Elements.append(element), record);
    }
    return archive;
}

std::vector<std::string> FieldBytes(const zel::RecArchivio* archive, int field)
{
    std::vector<std::string> texts;
    for (const zel::ELEM& element : archive->Elements)
        texts.push_back(zel::EncodeWindows1252(zel::GetElementFieldText(archive, &element, field)).toStdString());
    return texts;
}

void GroupSearchBesideMemmemOfEachRecord(benchmark::State& state)
{
    zel::ArchiveDescriptor archive = MakeArchive(int(state.range(0)));
    const zel::INF_CAMPI& field = archive->DatiCampi[kGroupField];
    const std::uint32_t start = std::uint32_t(field.InizioCampo - 1);
    const std::uint32_t width = std::uint32_t(field.LunghCampo);
    int found = 0;
    int floorFound = 0;
    zel::bench::RunBesideFloor(
        state, [&] { found = zel::ShowElementsOfSearchGroup(archive.get(), 3); },
        [&] {
            floorFound = 0;
            for (zel::ELEM& element : archive->Elements) {
                const zel::ElementRecordText& text = element.STR_ELEM;
                const std::uint32_t from = std::min(start, text.byteCount());
                const std::uint32_t count = std::min(width, text.byteCount() - from);
                const bool shown = ::memmem(text.bytes() + from, count, "|3|", 3) != nullptr;
                element.ValidoGrd = shown;
                floorFound += shown;
            }
            benchmark::DoNotOptimize(floorFound);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "GroupSearch", double(state.range(0)));
    state.counters["found"] = found;
    state.counters["floor_found"] = floorFound;
}

// The search's result is every element's shown flag: the floor looks for the marks in each field's
// bytes and sets the flag of each element, as the least any search does.
void QuickSearchBesideMemchr(benchmark::State& state)
{
    zel::ArchiveDescriptor archive = MakeArchive(int(state.range(0)));
    const std::vector<std::string> texts = FieldBytes(archive.get(), kQuickField);
    std::vector<zel::ELEM*> elements;
    for (zel::ELEM& element : archive->Elements)
        elements.push_back(&element);
    int found = 0;
    int floorFound = 0;
    zel::bench::RunBesideFloor(
        state, [&] { found = zel::ShowElementsWithQuickMarks(archive.get(), QStringLiteral("AB")); },
        [&] {
            floorFound = 0;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const std::string& text = texts[i];
                const bool shown = std::memchr(text.data(), 'A', text.size()) || std::memchr(text.data(), 'B', text.size());
                elements[i]->ValidoGrd = shown;
                floorFound += shown;
            }
            benchmark::DoNotOptimize(floorFound);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "QuickSearch", double(state.range(0)));
    state.counters["found"] = found;
    state.counters["floor_found"] = floorFound;
}

}  // namespace

BENCHMARK(GroupSearchBesideMemmemOfEachRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(QuickSearchBesideMemchr)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
