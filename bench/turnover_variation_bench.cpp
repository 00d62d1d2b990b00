// The turnover variation of the documents reads, for each year of its period, every key of the
// kind's book from the last one down, each header, and each row chain when the measure needs the
// rows. Three years of invoices of 5 rows each, at 1,000 and 10,000 invoices a year, analysed by row
// quantity (`growth` over the smaller run: the cost follows the documents read), beside the floor of
// one read of each year's key, header and row file.
#include "analyses/turnover_variation_form.h"
#include "bench/bench_app.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/radio_group.h"
#include "documents/document_files.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QSpinBox>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 5;
constexpr int kFirstYear = 2022;
constexpr int kLastYear = 2024;

void TurnoverVariationByRowsBesideFileReads(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int documents = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDocumentBook(dir, 1);
    const std::vector<std::string> paths = zel::bench::WriteInvoiceYears({kFirstYear, kLastYear, documents, kRows, nullptr, nullptr});

    zel::TurnoverVariationForm form;
    form.FillKindCombo();
    form.PrepareTurnover();
    form.SpinEdit_aa1->setValue(kFirstYear);
    form.SpinEdit_aa2->setValue(kLastYear);
    form.RadioGroup2->setItemIndex(2);  // "la quantità": the rows are read
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(form.RunTurnoverVariationAnalysis()); },
        [&] {
            for (const std::string& path : paths)
                zel::bench::ReadWholeFile(path.c_str(), bytes);
        },
        double(documents) * (kLastYear - kFirstYear + 1), zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "TurnoverVariationByRows", double(documents));
}
BENCHMARK(TurnoverVariationByRowsBesideFileReads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
