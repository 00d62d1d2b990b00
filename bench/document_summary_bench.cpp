// The document summary reads every header of the chosen year, fills a row per invoice and totals
// the rows by month and by done/open. Years of 1,000 and 10,000 sales invoices are summed beside their
// floor (the larger prints its growth). The result is a row of text per invoice and the totals, so the
// floor is one plain read of the header file and, per 5,126-byte record, as many numbers of the record
// put into text cells (std::to_chars) as the window has columns, the first summed.
#include "archive/archive_model.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "docflow/document_summary.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {


struct InvoiceYear {
    QTemporaryDir dir;
    QString headerFile;

    explicit InvoiceYear(int documents)
    {
        zel::bench::UseDocumentBook(dir, 1);
        zel::ResetDocumentParameters();
        zel::DocumentParameters.WithholdingEnabled = false;
        QByteArray keys, headers;
        keys += zel::bench::EmptyKeyRecord();
        for (int n = 1; n <= documents; ++n) {
            zel::FileRec_TestFatt2v header = zel::bench::YearDocumentHeader(n);
            zel::Rec_TestFatt2v& h = header.REC;
            h.ALQ_IVA = {22, 10, 0, 0};
            h.TOTALI_IMP = {100.0 + n, 20, 0, 0};
            h.TOT_IMPONIBILE = 120.0 + n;
            h.TOT_IMPOSTA = 0.22 * (100.0 + n) + 2;
            h.TOT_FATTURA = h.TOT_IMPONIBILE + h.TOT_IMPOSTA;
            h.TrasfIncass = n % 3 == 0;
            h.TipoIncasso = n % 3 == 0 ? QStringLiteral("Bonifico") : QString();
            h.ImpIncasso = n % 3 == 0 ? h.TOT_FATTURA : 0;
            h.TotalePeso = 3.5;
            h.NomeDoc = QStringLiteral("Fattura");
            h.DestFattInd = QStringLiteral("Via Garibaldi %1").arg(n % 90);
            h.DestFattCit = QStringLiteral("Bologna");
            h.Prov = QStringLiteral("BO");
            h.Cap = QStringLiteral("40121");
            h.PartitaIva = QStringLiteral("0123456789%1").arg(n % 10);
            headers += zel::EncodeHeaderFileRecord(header);
            keys += zel::EncodeKeyRecord(zel::bench::YearDocumentKey(header));
        }
        zel::bench::WriteDocumentFile(zel::BuildDocumentFileName(QStringLiteral("KEY"), false), keys);
        headerFile = zel::BuildDocumentFileName(QStringLiteral("TST"), false);
        zel::bench::WriteDocumentFile(headerFile, headers);
    }
};

void SummaryOfAYearBesideReadAndCells(benchmark::State& state)
{
    const int kDocuments = int(state.range(0));
    InvoiceYear year(kDocuments);
    zel::DocumentSummary summary;
    summary.Kind = 1;
    summary.Mode = 1;
    summary.Selection.FirstYear = summary.Selection.LastYear = 2024;
    summary.Selection.Series = QStringLiteral("A");
    zel::DocumentRefFilter filter;
    filter.FirstYear = filter.LastYear = 2024;
    zel::CollectDocumentRefs(summary.Documents, filter, summary.Selection.Series, true);
    summary.Layout = zel::BuildSummaryColumns(zel::CurrentSummaryColumnFlags(1, 1, false));
    const QByteArray path = year.headerFile.toLocal8Bit();
    std::vector<char> bytes;
    std::vector<std::string> rows;
    rows.reserve(size_t(kDocuments) * size_t(summary.Layout.ColumnCount));
    const auto operation = [&] {
        zel::LoadSummaryRows(summary);
        const zel::SummaryTotals totals = zel::ComputeSummaryTotals(summary, false);
        benchmark::DoNotOptimize(totals.Open.Total);
    };
    const auto floor = [&] {
        zel::bench::ReadWholeFile(path.constData(), bytes);
        benchmark::DoNotOptimize(zel::bench::FormatRecordCells(
            bytes, std::size_t(zel::DocumentHeaderRecordSize), summary.Layout.ColumnCount, rows));
        benchmark::DoNotOptimize(rows.data());
    };
    // Once each before the timing: the first run of either side faults its buffers in, a cost of a
    // session's first summary that eight runs would not spread (the floor then hardly grew at ten
    // times the invoices).
    operation();
    floor();
    zel::bench::RunBesideFloor(state, operation, floor, kDocuments);
    zel::bench::ReportGrowth(state, "DocumentSummary", double(kDocuments));
}
BENCHMARK(SummaryOfAYearBesideReadAndCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
