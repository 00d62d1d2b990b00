// The documents analysis reads a year of documents before it tabulates anything: every key from the
// last one down, each header, and the row chain when the measure or the grouping needs the rows,
// each document or row inserted at its place in the list sorted by party and city. A year of
// 5,000 invoices of 6 rows each over 700 customers is collected as whole documents and row by row
// under the grouping by article.
#include "analyses/document_movements.h"
#include "bench/bench_documents.h"
#include "core/dates.h"
#include "documents/document_files.h"
#include "documents/document_records.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kDocuments = 5000;
constexpr int kRows = 6;

struct InvoiceYear {
    QTemporaryDir dir;

    InvoiceYear()
    {
        zel::bench::UseDocumentBook(dir, 1);
        QByteArray keys = zel::bench::EmptyKeyRecord();
        QByteArray headers;
        QByteArray rows;
        for (int n = 1; n <= kDocuments; ++n) {
            zel::FileRec_TestFatt2v header = zel::bench::YearDocumentHeader(n);
            header.REC.DestFattCit = QStringLiteral("Città %1").arg(n % 40);
            header.REC.TOT_IMPONIBILE = 100 + n % 97;
            zel::FILEKEY_TESTFATT2f key = zel::bench::YearDocumentKey(header);
            const qint64 first = qint64(n - 1) * kRows;
            key.NUMRECDETT3 = std::int32_t(first);
            keys += zel::EncodeKeyRecord(key);
            headers += zel::EncodeHeaderFileRecord(header);
            for (int i = 0; i < kRows; ++i) {
                zel::FileRec_DettFatt2v record;
                record.NumDoc = n;
                record.Stato3 = 'N';
                record.REC_F = zel::ClearDetailImage();
                record.REC_F.CODART = QStringLiteral("ART%1").arg((n * 7 + i) % 400, 5, 10, QLatin1Char('0'));
                record.REC_F.DSCR = QStringLiteral("Articolo %1").arg(i);
                record.REC_F.QTA1 = 1 + i;
                record.REC_F.PRZ = 2.5 + i;
                record.REC_F.IVA3 = 22;
                record.NREC_SUCC = i + 1 < kRows ? std::int32_t(first + i + 1) : zel::kNoDocumentRecord;
                rows += zel::EncodeDetailFileRecord(record);
            }
        }
        zel::bench::WriteDocumentFile(zel::BuildDocumentFileName(QStringLiteral("KEY"), false), keys);
        zel::bench::WriteDocumentFile(zel::BuildDocumentFileName(QStringLiteral("TST"), false), headers);
        zel::bench::WriteDocumentFile(zel::BuildDocumentFileName(QStringLiteral("DTT"), false), rows);
    }
};

// Arg 0: whole documents by month; 1: the rows under the grouping by article.
void BM_CollectDocumentMovements(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    InvoiceYear year;
    zel::DocumentCollectOptions options;
    options.period.startYear = options.period.endYear = 2024;
    const bool rows = state.range(0) == 1;
    options.measure = rows ? zel::DocumentMeasure::Detail : zel::DocumentMeasure::DocumentTotal;
    options.grouping = rows ? 20 : 7;
    zel::DocumentMovementList list;
    for (auto _ : state) {
        zel::CollectDocumentMovements(options, list);
        benchmark::DoNotOptimize(list.movements());
    }
    state.counters["movements"] = list.movements();
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_CollectDocumentMovements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
