// Posting a sales invoice of 200 rows to stock over 1,000, 10,000 and 100,000 articles (`growth` over the
// 1,000 run: a row costs the same whatever the archive): each touched article
// record is read and written back with its quantity and sale statistics, and the document's quantity
// movements and ledger movements are appended in one write per file under one take of the year's
// lock, after the posting's record has reached the disk. Beside it the floor of the same disk work: per
// row a raw read and write of the article record, one durable write of a record as large (one fsync of
// the file, one of its folder), and one raw append per file of the very bytes the posting wrote.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "bench/bench_stock.h"
#include "documents/document_records.h"
#include "warehouse/stock_posting.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <vector>

namespace {

constexpr int kRows = 200;

bool PostInvoice()
{
    return zel::PostDocumentRowsToStock(zel::CurrentDocumentRows.head(), QStringLiteral("Ferramenta Rossi S.r.l."),
                                        QStringLiteral("125/A"), 4, 12, 5, 2026, 1, 0, 0, QStringLiteral("BO"),
                                        QStringLiteral("40100"), QString(), QStringLiteral("Bologna"), false, true,
                                        true, false, false, true);
}

void PostSalesInvoiceBesideRawRecordWork(benchmark::State& state, int otherFiles, const std::string& family)
{
    const int kArticles = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    // Files that years of work leave in the data folder.
    for (int i = 0; i < otherFiles; ++i)
        zel::bench::WriteWholeFile(
            QFile::encodeName(zel::DataFolder + QStringLiteral("M%1_%2.Mov").arg(2015 + i % 10).arg(i / 10)).constData(),
            std::string());
    const int recordClass = zel::bench::CreateSalesArticles(kArticles);
    zel::bench::FillScrewInvoiceRows(kRows, kArticles);

    // The ledger bytes of one posting, for the floor to append.
    PostInvoice();
    const int recordSize = zel::RecordSizeOfClass(recordClass);
    std::vector<qint64> offsets;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc)
        offsets.push_back(qint64(row->PArtc3 ? row->PArtc3->NUM_REC : 0) * recordSize);
    zel::bench::RawPostingFloor floor(dir, recordSize, std::move(offsets));
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::bench::DeleteStockLedgers(2026);
            benchmark::DoNotOptimize(PostInvoice());
        },
        [&] { floor.Run(kRows); }, kRows, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, family, double(kArticles));
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}

void PostSalesInvoiceBesideRawRecordWork(benchmark::State& state)
{
    PostSalesInvoiceBesideRawRecordWork(state, 0, "PostSalesInvoice");
}
BENCHMARK(PostSalesInvoiceBesideRawRecordWork)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same among 30,000 other files of the data folder.
void PostSalesInvoiceInAFullFolderBesideRawRecordWork(benchmark::State& state)
{
    PostSalesInvoiceBesideRawRecordWork(state, 30000, "PostSalesInvoiceInAFullFolder");
}
BENCHMARK(PostSalesInvoiceInAFullFolderBesideRawRecordWork)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
