// The search window's engine on a generated archive of 50,000 elements: "che contengono" on one
// field and on the whole record, and the duplicates search.
#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "bench/bench_archive.h"
#include "masterdata/search_engine.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "search_engine_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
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
    for (int i = 1; i <= elements; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("C%1").arg(i), 1);
        zel::SetArchiveFieldText(archive.get(), record, QStringLiteral("Cliente %1 s.r.l.").arg(i % 7919), 2);
        zel::SetArchiveFieldText(archive.get(), record, QString::fromLatin1(towns[i % 6]), 3);
        zel::SetArchiveFieldText(archive.get(), record, QString::number(i % 1000), 4);
        zel::ELEM element;
        element.CodiceInt = i;
        element.STR_ELEM.s = record;
        archive->Elements.append(element);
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

}  // namespace

BENCHMARK(ContainsOnField)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContainsOnAllFields)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Duplicates)->Arg(50000)->Unit(benchmark::kMillisecond);
