// Finders walk the whole element list and formulas run on every save of a record; these keep an eye
// on both for an archive of realistic size.
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Code, name, city, quantity, price, total: 20000 elements, the name searched is the last one.
zel::ArchiveDescriptor MakeArchive(int elements, const QString& totalFormula)
{
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AArticoli78, QStringLiteral("BENCH"));
    zel::bench::LayOutFields(*archive, {{"Codice", 12, 0}, {"Descrizione", 40, 0}, {"Citta", 30, 0},
                                        {"Qta", 8, 1, 12}, {"Prezzo", 10, 1, 12}, {"Totale", 12, 1, 12}});
    archive->DatiCampi[6].LFORM = totalFormula;
    archive->DAT.CorrCampiDef3[1] = 1;
    archive->DAT.CorrCampiDef3[3] = 2;
    for (int i = 1; i <= elements; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("A%1").arg(i), 1);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("Articolo numero %1").arg(i), 2);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("Roma"), 3);
        zel::SetArchiveFieldText(archive.get(), record, QString::number(i % 17), 4);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("2,50"), 5);
        zel::ELEM element;
        element.CodiceInt = i;
        element.STR_ELEM.set(record);
        archive->Elements.append(element);
    }
    return archive;
}

void FindByFieldValue(benchmark::State& state)
{
    zel::ArchiveDescriptor archive = MakeArchive(static_cast<int>(state.range(0)), {});
    const QString last = QStringLiteral("articolo numero %1").arg(state.range(0));
    for (auto _ : state) {
        zel::FindElementByFieldValue(archive.get(), last, 3);
        benchmark::DoNotOptimize(archive->PElemtr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindByFieldValue)->Arg(20000);

void ApplyFormulasOnSave(benchmark::State& state)
{
    zel::ArchiveDescriptor archive = MakeArchive(1, QStringLiteral("#[QTA]*[PREZZO]"));
    const QString record = archive->PE()->STR_ELEM.text();
    for (auto _ : state) {
        QString text = record;
        zel::ApplyFieldFormulas(archive.get(), text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(ApplyFormulasOnSave);

// The mass deletion's work on the list: the selected elements (every other one) removed while the
// list is walked by its links, as the record editor deletes them, then the list walked once more, as
// the next listing does (which frees the removed ones). The floor walks the same list twice. The list
// is made before each side, untimed: its making and freeing grow with the memory they touch, and are
// no part of a deletion. At 100,000 and 1,000,000 elements; `growth` is the larger over the smaller.
void MassDeleteBesideWalkingTheList(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::unique_ptr<zel::ElementList> list;
    auto build = [&list, count] {
        list.reset();
        list = std::make_unique<zel::ElementList>();
        list->reserve(std::size_t(count));
        for (int i = 1; i <= count; ++i) {
            zel::ELEM element;
            element.CodiceInt = i;
            element.ValidoSel = i % 2 == 0;
            list->append(std::move(element));
        }
    };
    std::int64_t left = 0;
    zel::bench::RunBesideFloorAfterSetUp(
        state, build,
        [&] {
            zel::ELEM* next = nullptr;
            for (zel::ELEM* e = list->first(); e; e = next) {
                next = e->Psucc;
                if (e->ValidoSel)
                    list->remove(e);
            }
            for (const zel::ELEM& e : *list)
                left += e.CodiceInt;
        },
        [&] {
            for (zel::ELEM* e = list->first(); e; e = e->Psucc)
                benchmark::DoNotOptimize(e->ValidoSel);
            for (const zel::ELEM& e : *list)
                left += e.CodiceInt;
        },
        1, zel::bench::TimeUnit::Milliseconds);
    list.reset();
    benchmark::DoNotOptimize(left);
    zel::bench::ReportGrowth(state, "MassDelete", double(count));
}
BENCHMARK(MassDeleteBesideWalkingTheList)
    ->Arg(100000)
    ->Arg(1000000)
    ->MinWarmUpTime(0.5)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
