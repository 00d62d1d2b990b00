// Posting a sales invoice of 200 rows to stock over 1,000, 10,000 and 100,000 articles (`growth` over the
// 1,000 run: a row costs the same whatever the archive): each touched article
// record is read and written back with its quantity and sale statistics, and the document's quantity
// movements and ledger movements are appended in one write per file under one take of the year's
// lock, after the posting's record has reached the disk. Beside it the floor of the same disk work: per
// row a raw read and write of the article record, one durable write of a record as large (one fsync of
// the file, one of its folder), and one raw append per file of the very bytes the posting wrote.
#include "accounting/recorded_posting.h"
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "bench/bench_stock.h"
#include "core/program_folders.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "warehouse/article_rows_editor.h"
#include "warehouse/stock_posting.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRows = 200;

bool PostInvoice()
{
    zel::StockPostingRequest request;
    request.rows = zel::CurrentDocumentRows.head();
    request.partyName = QStringLiteral("Ferramenta Rossi S.r.l.");
    request.documentReference = QStringLiteral("125/A");
    request.movementType = 4;
    request.day = 12;
    request.month = 5;
    request.year = 2026;
    request.partyCategory1 = 1;
    request.province = QStringLiteral("BO");
    request.postalCode = QStringLiteral("40100");
    request.city = QStringLiteral("Bologna");
    request.quantity = true;
    request.value = true;
    request.statistics = true;
    return zel::PostDocumentRowsToStock(request);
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

// Counter sales of two rows each, posted the way the counter posts them: the sale's record saved
// kill-safe and flushed by the posting's transaction before its first write, the stock run under it
// with the stock posting's own record written in place, the record's stock mark set in place, and the
// finished record settled for the number it took. Beside it the floor
// of a sale that survives a power cut: one write of the same bytes (the sale's record and its
// movements) and one fdatasync, plus a raw read and write of each article record.
void PostCounterSalesBesideOneDurableWritePerSale(benchmark::State& state, int otherFiles, const std::string& family)
{
    constexpr int kArticles = 1000;
    constexpr int kSaleRows = 2;
    const int sales = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    // Files that years of work leave in the data folder.
    for (int i = 0; i < otherFiles; ++i)
        zel::bench::WriteWholeFile(
            QFile::encodeName(zel::DataFolder + QStringLiteral("M%1_%2.Mov").arg(2015 + i % 10).arg(i / 10)).constData(),
            std::string());
    const int recordClass = zel::bench::CreateSalesArticles(kArticles);
    zel::bench::FillScrewInvoiceRows(kSaleRows, kArticles);
    const QString recordPath = zel::StationPostingRecordPath(QStringLiteral("VenDetVd00_"));
    const QString stockPath = zel::StationPostingRecordPath(QStringLiteral("VenDetVd00_"), QStringLiteral("PsM"));
    const auto postSale = [&](int n) {
        zel::DocumentPostingRecord record;
        record.intended = zel::kPostedStock;
        record.payload = zel::EncodeRowsPayload(zel::CurrentDocumentRows);
        // As the counter saves it: kill-safe, the posting's transaction flushing it before its first write.
        zel::DeleteFileIfExists(stockPath);
        zel::WriteDocumentPostingRecord(recordPath, record, zel::Durability::KillSafe);
        zel::PostedRowsCalls calls;
        calls.stock = [n](const zel::StockPostingRequest& terms) {
            zel::StockPostingRequest request = terms;
            request.rows = zel::CurrentDocumentRows.head();
            request.partyName = QStringLiteral("Vendita al dettaglio");
            request.documentReference = QStringLiteral("V-%1").arg(n);
            request.movementType = 3;
            request.day = 12;
            request.month = 5;
            request.year = 2026;
            request.quantity = true;
            request.value = true;
            request.statistics = true;
            return zel::PostDocumentRowsToStock(request);
        };
        const zel::PostedRowsOutcome outcome = zel::PostRecordedRows(recordPath, stockPath, record, calls);
        benchmark::DoNotOptimize(outcome.stocked);
        // The record stays, settled, for the number it took.
        if (outcome.journalDone)
            zel::SettleFinishedPostingRecord(recordPath, record);
    };
    postSale(0);
    // The floor's bytes per sale: the record and the four movements.
    const QByteArray saleBytes = zel::bench::ReadFileBytes(recordPath)
                                 + QByteArray(qsizetype(2) * kSaleRows * zel::kStockMovementRecordSize, 'm');
    const int recordSize = zel::RecordSizeOfClass(recordClass);
    std::vector<qint64> offsets;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc)
        offsets.push_back(qint64(row->PArtc3 ? row->PArtc3->NUM_REC : 0) * recordSize);
    const QByteArray articlePath = QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/raw.sale"));
    std::vector<char> article(static_cast<size_t>(recordSize));
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::bench::DeleteStockLedgers(2026);
            for (int n = 1; n <= sales; ++n)
                postSale(n);
        },
        [&] {
            for (int n = 1; n <= sales; ++n) {
                const int articles = ::open(articlePath.constData(), O_RDWR);
                for (const qint64 offset : offsets) {
                    benchmark::DoNotOptimize(::pread(articles, article.data(), article.size(), offset));
                    benchmark::DoNotOptimize(::pwrite(articles, article.data(), article.size(), offset));
                }
                ::close(articles);
                const int fd = ::open(floorPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
                benchmark::DoNotOptimize(::write(fd, saleBytes.constData(), size_t(saleBytes.size())));
                ::fdatasync(fd);
                ::close(fd);
            }
            ::unlink(floorPath.constData());
        },
        sales, zel::bench::TimeUnit::Milliseconds);
    // Beside it, not as its floor: two durable units a sale, the record written and flushed, then
    // the files it protects (the articles written in place, the movements appended) flushed in one
    // round, their flushes issued at once. `two_units_ratio` is the sale over that.
    const QByteArray movementBytes(qsizetype(2) * kSaleRows * zel::kStockMovementRecordSize, 'm');
    const QByteArray recordBytes = saleBytes.left(saleBytes.size() - movementBytes.size());
    const QByteArray unitRecordPath = QFile::encodeName(dir.path() + QStringLiteral("/units.rec"));
    const QByteArray unitLedgerPath = QFile::encodeName(dir.path() + QStringLiteral("/units.mov"));
    const zel::bench::Stopwatch units;
    const int unitRuns = int(state.iterations());
    for (int run = 0; run < unitRuns; ++run) {
        for (int n = 1; n <= sales; ++n) {
            const int record = ::open(unitRecordPath.constData(), O_WRONLY | O_CREAT, 0644);
            benchmark::DoNotOptimize(::pwrite(record, recordBytes.constData(), size_t(recordBytes.size()), 0));
            ::fdatasync(record);
            ::close(record);
            const int articles = ::open(articlePath.constData(), O_RDWR);
            for (const qint64 offset : offsets) {
                benchmark::DoNotOptimize(::pread(articles, article.data(), article.size(), offset));
                benchmark::DoNotOptimize(::pwrite(articles, article.data(), article.size(), offset));
            }
            const int ledger = ::open(unitLedgerPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            benchmark::DoNotOptimize(::write(ledger, movementBytes.constData(), size_t(movementBytes.size())));
            std::thread other([articles] { ::fdatasync(articles); });
            ::fdatasync(ledger);
            other.join();
            ::close(ledger);
            ::close(articles);
        }
        ::unlink(unitLedgerPath.constData());
    }
    const double unitsMs = unitRuns > 0 ? units.WallNs() / 1e6 / unitRuns / sales : 0;
    state.counters["two_units_ms"] = unitsMs;
    state.counters["two_units_ratio"] = unitsMs > 0 ? double(state.counters["op_ms"]) / unitsMs : 0;
    zel::bench::ReportGrowth(state, family, double(sales));
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}

void PostCounterSalesBesideOneDurableWritePerSale(benchmark::State& state)
{
    PostCounterSalesBesideOneDurableWritePerSale(state, 0, "PostCounterSales");
}
BENCHMARK(PostCounterSalesBesideOneDurableWritePerSale)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// The same among 30,000 other files of the data folder: a sale looks up its missing files and makes
// and removes its records there, each answered without listing the folder.
void PostCounterSalesInAFullFolderBesideOneDurableWritePerSale(benchmark::State& state)
{
    PostCounterSalesBesideOneDurableWritePerSale(state, 30000, "PostCounterSalesInAFullFolder");
}
BENCHMARK(PostCounterSalesInAFullFolderBesideOneDurableWritePerSale)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
