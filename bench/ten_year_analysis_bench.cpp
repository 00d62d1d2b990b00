// The analyses over ten years of invoices, 2,000 and 20,000 a year of 5 rows each over 700
// customers in 40 towns (`growth` over the smaller: the cost follows the documents read): the
// documents analysis as whole documents and by row under the grouping by article, and the turnover
// variation by row quantity. Each beside the floor of one plain read of every year's key, header
// and row file.
#include "analyses/document_movements.h"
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

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 5;
constexpr int kFirstYear = 2015;
constexpr int kLastYear = 2024;

// Ten years of invoices in their key, header and row files, kept for every run of the same size.
struct TenYears {
    QTemporaryDir dir;
    int documents = 0;
    std::vector<std::string> paths;

    explicit TenYears(int perYear) : documents(perYear)
    {
        zel::bench::UseDocumentBook(dir, 1);
        paths = zel::bench::WriteInvoiceYears(
            {kFirstYear, kLastYear, documents, kRows,
             [](zel::FileRec_TestFatt2v& header, int n) { header.REC.DestFattCit = QStringLiteral("Città %1").arg(n % 40); },
             [](zel::FileRec_DettFatt2v& row, int, int i) { row.REC_F.DSCR = QStringLiteral("Articolo %1").arg(i); }});
    }
};

TenYears& Years(int perYear)
{
    static std::unique_ptr<TenYears> years;
    if (!years || years->documents != perYear) {
        years.reset();
        years = std::make_unique<TenYears>(perYear);
    }
    return *years;
}

template <typename Analysis>
void RunBesideReads(benchmark::State& state, const std::string& family, Analysis&& analysis)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    const int perYear = int(state.range(0));
    TenYears& years = Years(perYear);
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, analysis,
        [&] {
            for (const std::string& path : years.paths)
                zel::bench::ReadWholeFile(path.c_str(), bytes);
        },
        double(perYear) * (kLastYear - kFirstYear + 1), zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, family, double(perYear));
}

void CollectTenYears(benchmark::State& state, bool byRow, const std::string& family)
{
    zel::DocumentCollectOptions options;
    options.period.startYear = kFirstYear;
    options.period.endYear = kLastYear;
    options.measure = byRow ? zel::DocumentMeasure::Detail : zel::DocumentMeasure::DocumentTotal;
    options.grouping = byRow ? 20 : 7;
    zel::DocumentMovementList list;
    RunBesideReads(state, family, [&] {
        zel::CollectDocumentMovements(options, list);
        list.Number();
        benchmark::DoNotOptimize(list.parties());
    });
    state.counters["movements"] = list.movements();
}

void TenYearDocumentsAnalysisBesideFileReads(benchmark::State& state)
{
    CollectTenYears(state, false, "TenYearDocumentsAnalysis");
}
BENCHMARK(TenYearDocumentsAnalysisBesideFileReads)->Arg(2000)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond);

void TenYearDocumentsAnalysisByRowBesideFileReads(benchmark::State& state)
{
    CollectTenYears(state, true, "TenYearDocumentsAnalysisByRow");
}
BENCHMARK(TenYearDocumentsAnalysisByRowBesideFileReads)->Arg(2000)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond);

void TenYearTurnoverVariationBesideFileReads(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    Years(int(state.range(0)));
    zel::TurnoverVariationForm form;
    form.FillKindCombo();
    form.PrepareTurnover();
    form.SpinEdit_aa1->setValue(kFirstYear);
    form.SpinEdit_aa2->setValue(kLastYear);
    form.RadioGroup2->setItemIndex(2);  // "la quantità": the rows are read
    RunBesideReads(state, "TenYearTurnoverVariation",
                   [&] { benchmark::DoNotOptimize(form.RunTurnoverVariationAnalysis()); });
}
BENCHMARK(TenYearTurnoverVariationBesideFileReads)->Arg(2000)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
