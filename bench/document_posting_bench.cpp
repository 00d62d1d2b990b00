// Posting a purchase invoice of 1,000 rows from the detail editor ("Magazzino"), over 2,000 and 20,000
// articles (the larger prints its growth): the header and the
// rows are read back from the forms and every row goes to stock (the article record read and written
// back with its quantity and costs, a quantity movement and a ledger movement appended, each with its
// own open, lock and close). Beside it the floor of the same disk work: per row a raw read and write of
// the article record and two raw appends of the very ledger bytes the posting wrote.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "bench/bench_stock.h"
#include "core/document_hooks.h"
#include "core/program_folders.h"
#include "core/warehouse_hooks.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"
#include "warehouse/stock_posting.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kRows = 1000;

void PostInvoice()
{
    zel::PostDocument(true);
}

void PostPurchaseInvoiceBesideRawRecordWork(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    const int kArticles = int(state.range(0));
    const int recordClass = zel::bench::CreateSalesArticles(kArticles);
    zel::RecArchivio* articles = zel::ArticlesArchive.get();

    zel::CurrentDocumentKind = 5;
    zel::CurrentDocumentYear = 2026;
    zel::CurrentDocumentNumber = 125;
    zel::ResetDocumentParameters();
    zel::ClearDocumentHeader();
    zel::Rec_TestFatt2v& h = zel::CurrentDocumentHeader.REC;
    h.TipoDocForn2 = 3;
    h.DestFattNom1 = QStringLiteral("Ferramenta Rossi S.r.l.");
    h.DGG = 12;
    h.DMM = 5;
    h.DAA = 2026;
    zel::SetHeaderFormCaptions();
    zel::WarehouseServices().PostDocumentRowsToStock = zel::PostDocumentRowsToStock;
    zel::bench::FillScrewInvoiceRows(kRows, kArticles);
    zel::DetailFormState.EditPermission = true;
    zel::PrepareDetailFormForKind();
    zel::FillDetailGridFromRows();
    zel::DetailFormInstance().CheckBox_Mag->setChecked(true);

    // The ledger bytes of one posting, for the floor to append.
    zel::ReadGridAndRoundings();
    std::vector<qint64> offsets;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const zel::ELEM* article = zel::ArticlesArchive->PE();
        while (article && zel::GetElementFieldValueTrim(articles, article, 1) != row->REC.CODART)
            article = article->Psucc;
        offsets.push_back(qint64(article ? article->NUM_REC : 0) * zel::RecordSizeOfClass(recordClass));
    }
    PostInvoice();
    zel::bench::RawPostingFloor floor(dir, zel::RecordSizeOfClass(recordClass), std::move(offsets));
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::bench::DeleteStockLedgers(2026);
            PostInvoice();
        },
        [&] { floor.Run(kRows); }, kRows, zel::bench::TimeUnit::Milliseconds);
    zel::bench::ReportGrowth(state, "PostPurchaseInvoice", double(kArticles));
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(PostPurchaseInvoiceBesideRawRecordWork)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
