// The detail summary reads the headers of the chosen documents twice (filters, then the rows' document
// data), loads their row chains and fills a grid row per document row with the margin columns, then
// totals the grid. Years of 1,000 and 10,000 sales invoices of ten rows each (the larger prints its
// growth) are summarised beside its floor: one plain read of the key, header and row files and, per
// document row, a grid row of as many text cells as the window shows.
#include "archive/archive_model.h"
#include "bench/bench_documents.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "docflow/detail_summary.h"
#include "docflow/summary_selection.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

constexpr int kRowsPerDocument = 10;

struct InvoiceRowsYear {
    QTemporaryDir dir;
    std::vector<QByteArray> files;

    explicit InvoiceRowsYear(int documents)
    {
        zel::bench::UseDocumentBook(dir, 1);
        zel::ResetDocumentParameters();
        zel::DocumentParameters.AlphanumericNumbering = false;
        QByteArray keys, headers, rows;
        keys += zel::bench::EmptyKeyRecord();
        for (int n = 1; n <= documents; ++n) {
            zel::FileRec_TestFatt2v header = zel::bench::YearDocumentHeader(n);
            zel::Rec_TestFatt2v& h = header.REC;
            h.NotaCreditoOk = n % 50 == 0;
            h.DestMercNom = QStringLiteral("Magazzino Rossi");
            h.DestMercInd = QStringLiteral("Via Garibaldi %1").arg(n % 90);
            h.DestMercCit = QStringLiteral("Bologna");
            headers += zel::EncodeHeaderFileRecord(header);
            zel::FILEKEY_TESTFATT2f key = zel::bench::YearDocumentKey(header);
            key.NUMRECDETT3 = int(rows.size() / zel::DocumentDetailRecordSize);
            keys += zel::EncodeKeyRecord(key);
            for (int i = 0; i < kRowsPerDocument; ++i) {
                zel::FileRec_DettFatt2v row;
                row.NumDoc = n;
                const int here = int(rows.size() / zel::DocumentDetailRecordSize);
                row.NREC_SUCC = i + 1 < kRowsPerDocument ? here + 1 : zel::kNoDocumentRecord;
                zel::Rec_DettFatt2v& d = row.REC_F;
                d.CODART = QStringLiteral("ART%1").arg((n * 7 + i * 13) % 900, 5, 10, QLatin1Char('0'));
                d.DSCR = QStringLiteral("Vite a legno testa piana %1 mm").arg(i + 3);
                d.UM3 = QStringLiteral("PZ");
                d.QTA1 = 1 + (n + i) % 9;
                d.PRZ = 2.5 + (i % 5);
                d.CstUlt = 1.2 + (i % 4);
                d.IVA3 = 22;
                d.SC1 = i % 3 == 0 ? 10 : 0;
                d.Ncolli = 1;
                rows += zel::EncodeDetailFileRecord(row);
            }
        }
        const auto write = [this](const QString& name, const QByteArray& bytes) {
            zel::bench::WriteDocumentFile(name, bytes);
            files.push_back(name.toLocal8Bit());
        };
        write(zel::BuildDocumentFileName(QStringLiteral("KEY"), false), keys);
        write(zel::BuildDocumentFileName(QStringLiteral("TST"), false), headers);
        write(zel::BuildDocumentFileName(QStringLiteral("DTT"), false), rows);
    }
};

void DetailSummaryOfAYearBesideReadAndCells(benchmark::State& state)
{
    const int documents = int(state.range(0));
    InvoiceRowsYear year(documents);
    zel::DetailSummary summary;
    summary.Selection.FirstYear = summary.Selection.LastYear = 2024;
    summary.Selection.Series = QStringLiteral("A");
    summary.MarginColumns = true;
    std::vector<char> bytes;
    std::vector<std::string> cells;
    const int columns = zel::DetailSummaryColumnCount(summary);
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::DocumentRefList refs;
            zel::CollectDocumentRefs(refs, zel::SummaryRefFilter(summary.Selection), summary.Selection.Series,
                                     true);
            zel::BuildDetailSummary(summary, refs);
            benchmark::DoNotOptimize(summary.Totals.Amount);
        },
        [&] {
            std::size_t total = 0;
            for (const QByteArray& file : year.files) {
                zel::bench::ReadWholeFile(file.constData(), bytes);
                total += bytes.size();
            }
            // The rows file was read last: a grid row of text cells per document row.
            benchmark::DoNotOptimize(
                zel::bench::FormatRecordCells(bytes, std::size_t(zel::DocumentDetailRecordSize), columns, cells));
            benchmark::DoNotOptimize(total);
        },
        documents * kRowsPerDocument);
    zel::bench::ReportGrowth(state, "DetailSummary", double(documents));
}
BENCHMARK(DetailSummaryOfAYearBesideReadAndCells)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
