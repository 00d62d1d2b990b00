// Moving 200 rows between two warehouses, over 1,000 and 10,000 articles (the larger prints its
// growth): per row the article record is read and written back twice (the load into the destination,
// then the unload from the source) and two quantity movements and two ledger movements are appended.
// Beside it the floor of the same disk work: per row two raw reads and writes of the article record and
// four raw appends of the very ledger bytes the move wrote.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "bench/bench_stock.h"
#include "core/format_codes.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "warehouse/warehouse_movement.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kRows = 200;

void WarehouseTransferBesideRawRecordWork(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::bench::InstallAnswerHost();
    QTemporaryDir dir;
    zel::bench::UseDataAndSysFolder(dir);
    const int articleCount = int(state.range(0));

    const int q = zel::QuantityFormatCode;
    const auto text = [](int n) {
        return zel::bench::ScrewCode(n).leftJustified(10) + QStringLiteral("Vite inox %1 mm").arg(n).leftJustified(40)
               + QStringLiteral("pz  ") + QStringLiteral("1000").leftJustified(12) + QStringLiteral("600").leftJustified(12)
               + QStringLiteral("400").leftJustified(12) + QStringLiteral("2,10").leftJustified(12);
    };
    zel::bench::CreateArticlesArchive(zel::ArticlesArchive,
                                      {{"Codice", 10, 0}, {"Descrizione", 40, 0}, {"UM", 4, 0},
                                       {"Quantità Attuale", 12, 1, q}, {"Magazzino Centrale", 12, 1, q},
                                       {"Magazzino Nord", 12, 1, q}, {"Costo Ultimo", 12, 1, 24}},
                                      articleCount, text);
    zel::RecArchivio* articles = zel::ArticlesArchive.get();
    zel::bench::SetFieldRoles(*articles, {{1, 1}, {3, 2}, {4, 3}, {22, 4}, {28, 7}});
    articles->DAT.NumMagazzini = 2;

    const auto fillRows = [articleCount] {
        zel::FreeDetailRows();
        for (int i = 0; i < kRows; ++i) {
            zel::ARTC row;
            zel::InitDetailRow(row);
            const int article = 1 + (i * 37) % articleCount;
            row.REC.CODART = zel::bench::ScrewCode(article);
            row.REC.DSCR = QStringLiteral("Vite inox %1 mm").arg(article);
            row.REC.UM3 = QStringLiteral("pz");
            row.REC.QTA1 = 1 + i % 3;
            row.REC.CstUlt = 2.1;
            row.REC.IVA3 = 22;
            zel::AppendDetailRow(row);
        }
    };
    const std::vector<zel::WarehouseTransferChoice> choices(kRows, {1, 2});
    const auto move = [&] { return zel::PostWarehouseTransfer(15, 12, 5, QString(), 2026, choices); };

    // The ledger bytes of one move, for the floor to append.
    fillRows();
    move();
    const int recordSize = zel::RecordSizeOfClass(articles->TP_ARC);
    std::vector<qint64> offsets;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const zel::ELEM* element = zel::FindArticle(row->REC.CODART, 1);
        offsets.push_back(qint64(element ? element->NUM_REC : 0) * recordSize);
    }
    zel::bench::RawPostingFloor floor(dir, recordSize, std::move(offsets));

    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::bench::DeleteStockLedgers(2026);
            fillRows();
            benchmark::DoNotOptimize(move());
        },
        // Each row is loaded into one warehouse and unloaded from the other.
        [&] { floor.Run(2 * kRows); }, kRows, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "WarehouseTransfer", double(articleCount));
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(WarehouseTransferBesideRawRecordWork)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
