// The search window's engine on generated archives: "che contengono" on one field and on the whole
// record, and the duplicates search, each with the filling of the result table. The condition of
// "contains" alone also runs beside its floor, on the records as the archive's file holds them, one
// after the other: one memmem pass over each record's searched bytes (the field, or the whole record)
// up to the last that is no blank, upper-cased beforehand and laid one after the other (a true lower
// bound: the search folds the case as it compares and searches each record on its own), the record
// of each match marked. Two sizes of the archive (the larger prints its growth): one
// field over 100,000 and 1,000,000 elements, also as the first search after a load, which makes what
// the search keeps of the field and so has the floor of the field's bytes of each record upper-cased
// as read and searched with memmem.
#include "bench/bench_app.h"
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "archive/upper_record_text.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/text_utils.h"
#include "core/windows1252.h"
#include "masterdata/search_engine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

QApplication& App()
{
    return zel::bench::OffscreenApp();
}

// Code, name, town, quantity: names repeat every 7919 elements, so the duplicates search has work.
zel::ArchiveDescriptor MakeArchive(int elements)
{
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AClienti7, QStringLiteral("BENCH"));
    zel::bench::LayOutFields(*archive,
                             {{"Codice", 12, 0}, {"Ragione sociale", 40, 0}, {"Citta", 30, 0}, {"Fido", 10, 1}});
    for (int i = 1; i <= archive->Arita; ++i)
        archive->DatiCampi[i].CampoAttivoOk_0Ana1Ric_Att = {true, true};
    zel::BuildActiveFieldMaps(archive.get());
    const char* towns[] = {"Milano", "Torino", "Roma", "Napoli", "Bari", "Verona"};
    // As a load that knows how much it reads: the records in one block, one after the other.
    archive->Elements.texts().reserve(std::size_t(elements) * std::size_t(zel::kBlankRecordLength));
    for (int i = 1; i <= elements; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("C%1").arg(i), 1);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("Cliente %1 s.r.l.").arg(i % 7919), 2);
        zel::SetArchiveFieldText(archive.get(), record, QString::fromLatin1(towns[i % 6]), 3);
        zel::SetArchiveFieldText(archive.get(), record, QString::number(i % 1000), 4);
        zel::ELEM element;
        element.CodiceInt = i;
        // As a load keeps it: the record's bytes in the list's text store.
        zel::StoreElementTextAsBytes(archive->Elements, *archive->Elements.append(element), record);
    }
    return archive;
}

void RunSearch(benchmark::State& state, int field, int choice, const QString& value)
{
    App();
    zel::ArchiveDescriptor archive = MakeArchive(static_cast<int>(state.range(0)));
    zel::SearchEngine engine;
    engine.BindArchive(archive.get());
    engine.activeChoice = zel::kActiveAll;
    for (auto _ : state) {
        engine.conditionSlots[0] = zel::SearchSlot{field, choice, value};
        engine.RunSearchConditions(true, true, false, false);
        benchmark::DoNotOptimize(engine.shownCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ContainsOnField(benchmark::State& state)
{
    RunSearch(state, 2, zel::kChoiceContains, QStringLiteral("nte 79"));
}

void ContainsOnAllFields(benchmark::State& state)
{
    RunSearch(state, zel::kAllFieldsChoice, zel::kChoiceContains, QStringLiteral("napoli"));
}

void Duplicates(benchmark::State& state)
{
    RunSearch(state, 2, zel::kChoiceDuplicates, QString());
}

// The records as the archive's file holds them, one after the other, each of the same length.
std::string RecordsAsStored(const zel::RecArchivio* archive, std::size_t& recordLength)
{
    recordLength = 0;
    for (const zel::ELEM& element : archive->Elements)
        recordLength = std::max(recordLength, std::size_t(element.STR_ELEM.size()));
    std::string records;
    records.reserve(recordLength * archive->Elements.size());
    for (const zel::ELEM& element : archive->Elements) {
        std::string record = zel::EncodeWindows1252(element.STR_ELEM.text()).toStdString();
        record.resize(recordLength, ' ');
        records += record;
    }
    return records;
}

// The floor of "contains" on records lying one after the other, `recordLength` bytes apart from
// `records`: the field's bytes (the whole record for all fields) of each upper-cased as read, then a
// plain byte search in them.
int ContainsFloor(const char* records, std::size_t count, std::size_t recordLength, std::size_t from,
                  std::size_t width, const std::string& needle, std::string& upper)
{
    int found = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const char* text = records + n * recordLength + from;
        for (std::size_t i = 0; i < width; ++i)
            upper[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
        found += ::memmem(upper.data(), width, needle.data(), needle.size()) != nullptr;
    }
    return found;
}

// The records of a list made by MakeArchive as the load leaves them: one after the other in the
// list's text store, each kBlankRecordLength bytes. Null when they are not (then the records are
// copied out as the file holds them).
const char* RecordsInStore(const zel::RecArchivio* archive)
{
    const char* start = nullptr;
    std::size_t n = 0;
    for (const zel::ELEM& element : archive->Elements) {
        const zel::ElementRecordText& text = element.STR_ELEM;
        if (!text.inBytes() || text.byteCount() != std::uint32_t(zel::kBlankRecordLength))
            return nullptr;
        if (!start)
            start = text.bytes();
        if (text.bytes() != start + n * std::size_t(zel::kBlankRecordLength))
            return nullptr;
        ++n;
    }
    return start;
}

struct SearchSides {
    zel::ArchiveDescriptor archive;
    std::string copied;  // the records as the file holds them, when not in the store as such
    const char* records = nullptr;
    std::size_t recordLength = 0;
    std::size_t from = 0;
    std::size_t width = 0;
    std::string needle;
    std::string upper;

    SearchSides(int elements, int field, const QString& value) : archive(MakeArchive(elements))
    {
        const bool allFields = field == zel::kAllFieldsChoice;
        records = RecordsInStore(archive.get());
        recordLength = std::size_t(zel::kBlankRecordLength);
        if (!records) {
            copied = RecordsAsStored(archive.get(), recordLength);
            records = copied.data();
        }
        from = allFields ? 0 : std::size_t(archive->DatiCampi[field].InizioCampo - 1);
        width = allFields ? recordLength : std::size_t(archive->DatiCampi[field].LunghCampo);
        needle = zel::EncodeWindows1252(zel::UpperCaseText(value)).toStdString();
        upper.assign(width, ' ');
    }

    // For the searches after the first: the searched bytes of each record (the field, or the whole
    // record) up to the last one that is no blank (no match lies in the padding), upper-cased
    // beforehand, one after the other, each followed by a line end that no searched text holds.
    std::string usedUpper;
    std::vector<std::size_t> usedEnds;
    std::vector<char> marks;

    void PrepareUsedUpper()
    {
        const std::size_t count = archive->Elements.size();
        usedEnds.reserve(count);
        for (std::size_t n = 0; n < count; ++n) {
            const char* text = records + n * recordLength + from;
            std::size_t used = width;
            while (used > 0 && text[used - 1] == ' ')
                --used;
            for (std::size_t i = 0; i < used; ++i)
                usedUpper.push_back(char(std::toupper(static_cast<unsigned char>(text[i]))));
            usedEnds.push_back(usedUpper.size());
            usedUpper.push_back('\n');
        }
        marks.assign(count, 0);
    }

    int floor()
    {
        if (usedEnds.empty())
            return ContainsFloor(records, archive->Elements.size(), recordLength, from, width, needle, upper);
        // The least a search can do: every mark cleared, one pass of a plain byte search over the used
        // bytes, already upper-cased, and the record of each match marked.
        std::memset(marks.data(), 0, marks.size());
        int found = 0;
        const char* bytes = usedUpper.data();
        std::size_t at = 0;
        std::size_t record = 0;
        while (at < usedUpper.size()) {
            const void* hit = ::memmem(bytes + at, usedUpper.size() - at, needle.data(), needle.size());
            if (!hit)
                break;
            const std::size_t place = std::size_t(static_cast<const char*>(hit) - bytes);
            while (usedEnds[record] < place)
                ++record;
            marks[record] = 1;
            ++found;
            at = usedEnds[record] + 1;
        }
        return found;
    }
};

void RunSearchBesideFloor(benchmark::State& state, int field, const QString& value)
{
    App();
    SearchSides sides(static_cast<int>(state.range(0)), field, value);
    sides.PrepareUsedUpper();
    zel::SearchEngine engine;
    engine.BindArchive(sides.archive.get());
    engine.activeChoice = zel::kActiveAll;
    int floorFound = 0;
    // The first search after a load also makes the field's packed bytes: timed in its own benchmark.
    QElapsedTimer first;
    first.start();
    engine.conditionSlots[0] = zel::SearchSlot{field, zel::kChoiceContains, value};
    engine.RunSearchConditions(true, true, false, false);
    state.counters["first_search_ms"] = double(first.nsecsElapsed()) / 1e6;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            engine.conditionSlots[0] = zel::SearchSlot{field, zel::kChoiceContains, value};
            engine.ApplySearchCondition(engine.conditionSlots[0], true, true, false);
        },
        [&] {
            floorFound = sides.floor();
            benchmark::DoNotOptimize(floorFound);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, field == zel::kAllFieldsChoice ? "ContainsOnAllFields" : "ContainsOnField",
                             double(state.range(0)));
    engine.FillSearchResultTable(true);
    state.counters["found"] = engine.shownCount;
    state.counters["floor_found"] = floorFound;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ContainsOnFieldBesideMemmemOfUsedBytes(benchmark::State& state)
{
    RunSearchBesideFloor(state, 2, QStringLiteral("nte 79"));
}

void ContainsOnAllFieldsBesideMemmemOfUsedBytes(benchmark::State& state)
{
    RunSearchBesideFloor(state, zel::kAllFieldsChoice, QStringLiteral("napoli"));
}

// The first one-field search after a load, which also makes what the search keeps of the field,
// beside the same floor as the searches after it: the field of each record read once.
void FirstFieldSearchAfterLoadBesideMemmem(benchmark::State& state)
{
    App();
    const QString value = QStringLiteral("nte 79");
    SearchSides sides(static_cast<int>(state.range(0)), 2, value);
    zel::SearchEngine engine;
    engine.BindArchive(sides.archive.get());
    engine.activeChoice = zel::kActiveAll;
    int floorFound = 0;
    zel::bench::RunBesideFloorAfterSetUp(
        state,
        [&] {
            // As after a load: nothing kept of the list yet.
            sides.archive->Elements.setAttachment(nullptr);
        },
        [&] {
            engine.conditionSlots[0] = zel::SearchSlot{2, zel::kChoiceContains, value};
            engine.RunSearchConditions(true, true, false, false);
        },
        [&] {
            floorFound = sides.floor();
            benchmark::DoNotOptimize(floorFound);
        },
        1, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "FirstFieldSearchAfterLoad", double(state.range(0)));
    int found = 0;
    for (const zel::ELEM& element : sides.archive->Elements)
        found += element.ValidoGrd ? 1 : 0;
    state.counters["found"] = found;
    state.counters["floor_found"] = floorFound;
}

}  // namespace

BENCHMARK(ContainsOnFieldBesideMemmemOfUsedBytes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFieldSearchAfterLoadBesideMemmem)->Arg(100000)->Arg(1000000)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainsOnAllFieldsBesideMemmemOfUsedBytes)->Arg(10000)->Arg(100000)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainsOnField)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainsOnAllFields)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Duplicates)->Arg(50000)->Unit(benchmark::kMillisecond);
