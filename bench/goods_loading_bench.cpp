// Posting a goods loading of 300 rows typed into "Carico Prodotti", over 1,000 and 10,000 articles (the
// larger prints its growth: a row costs the same whatever the archive): the grid becomes the row list
// and each row is loaded into stock (article record read and written back with its quantity and costs,
// a quantity movement and a ledger movement appended). Both sides write the same 300 rows into the grid
// first; the floor then does the disk work alone: per row a raw read and write of the article record
// and two raw appends of the very ledger bytes the posting wrote.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "bench/bench_stock.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "warehouse/goods_loading_form.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kRows = 300;

QString ArticleCode(int row, int articles)
{
    return zel::bench::ScrewCode((row * 37) % articles);
}

void FillGrid(zel::TFormCarPro& form, int articles)
{
    for (int row = 1; row <= kRows; ++row) {
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsCode), ArticleCode(row, articles));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsDescription),
                             zel::bench::ScrewDescription(row));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsQuantity), QString::number(1 + row % 7));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsCost), QStringLiteral("2,10"));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsVat), QStringLiteral("22"));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsUnit), QStringLiteral("pz"));
    }
}

void PostGoodsLoadingBesideRawRecordWork(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    const int articles = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    const int q = zel::QuantityFormatCode;
    const int c = zel::PurchaseCostFormatCode;
    const int recordClass = zel::bench::CreateScrewArticles(
        {{"Codice", 10, 0}, {"Descrizione", 60, 0}, {"UM", 4, 0}, {"Quantità Attuale", 12, 1, q},
         {"Costo Ultimo", 12, 1, c}, {"Costo Penultimo", 12, 1, c}, {"Costo Terzultimo", 12, 1, c},
         {"Data Ultimo Costo", 10, 0}, {"Fornitori", 40, 0}},
        {{1, 1}, {3, 2}, {4, 3}, {22, 4}, {28, 5}, {29, 6}, {30, 7}, {24, 8}, {23, 9}}, 182, articles);

    zel::TFormCarPro form;
    form.Prepare(0, 0);
    form.CheckBoxPrimaNota->setChecked(false);
    form.EditData->setText(QStringLiteral("12/05/2026"));

    // The ledger bytes of one posting, for the floor to append.
    FillGrid(form, articles);
    form.PostGoodsLoading();
    const int recordSize = zel::RecordSizeOfClass(recordClass);
    std::vector<qint64> offsets;
    for (int row = 1; row <= kRows; ++row) {
        const zel::ELEM* article = zel::FindArticle(ArticleCode(row, articles), 1);
        offsets.push_back(qint64(article ? article->NUM_REC : 0) * recordSize);
    }
    zel::bench::RawPostingFloor floor(dir, recordSize, std::move(offsets));
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::bench::DeleteStockLedgers(2026);
            FillGrid(form, articles);
            benchmark::DoNotOptimize(form.PostGoodsLoading());
        },
        [&] {
            FillGrid(form, articles);
            floor.Run(kRows);
        },
        kRows, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "PostGoodsLoading", double(articles));
    form.closing = true;
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(PostGoodsLoadingBesideRawRecordWork)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
