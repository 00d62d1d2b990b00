// The master-data analysis's grouping of the chosen elements of a large archive by a field, counting
// or summing a second field: each element's key is looked up among the groups found so far.

#include "analyses/archive_analysis_form.h"
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"

#include <benchmark/benchmark.h>

namespace {

// `elements` customers over `towns` towns written in varying case, all chosen.
zel::ArchiveDescriptor MakeCustomers(int elements, int towns)
{
    zel::ArchiveDescriptor archive;
    zel::NewArchiveDescriptor(archive, zel::AClienti7, QStringLiteral("CLIENTI"));
    zel::bench::LayOutFields(*archive, {{"Ragione sociale", 40, 0}, {"Citta", 25, 0}, {"Fatturato", 12, 1, 2}});
    for (int i = 0; i < elements; ++i) {
        QString town = QStringLiteral("Comune %1").arg((i * 7919) % towns);
        if (i % 3 == 0)
            town = town.toUpper();
        const QString record = QStringLiteral("Cliente %1").arg(i).leftJustified(40) + town.leftJustified(25)
                               + QStringLiteral("%1,50").arg(i % 1000).leftJustified(12);
        zel::ELEM element;
        element.CodiceInt = i + 1;
        element.NUM_REC = i;
        element.ValidoSel = true;
        element.STR_ELEM.set(record.leftJustified(zel::kBlankRecordLength));
        archive->Elements.append(element);
    }
    archive->PElemtr = archive->PE();
    return archive;
}

void BM_GroupArchiveElements(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int elements = static_cast<int>(state.range(0));
    const bool summing = state.range(1) != 0;
    zel::ArchiveDescriptor archive = MakeCustomers(elements, 2000);
    zel::ArchiveGroupOptions options;
    options.field = 2;
    options.count = !summing;
    options.sumField = summing ? 3 : 0;
    for (auto _ : state) {
        const zel::ArchiveGrouping grouping = zel::GroupArchiveElements(archive.get(), options);
        benchmark::DoNotOptimize(grouping.groups.size());
    }
    state.SetItemsProcessed(state.iterations() * elements);
    zel::FreeArchiveDescriptor(archive);
}
BENCHMARK(BM_GroupArchiveElements)
    ->Args({20000, 0})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
