// Posting a purchase invoice of 1,000 rows from the detail editor ("Magazzino"): the header and the
// rows are read back from the forms and every row goes to stock (the article record read and written
// back with its quantity and costs, a quantity movement and a ledger movement appended, each with its
// own open, lock and close). Beside it the floor of the same disk work: per row a raw read and write of
// the article record and two raw appends of the very ledger bytes the posting wrote.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/warehouse_hooks.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "printing/document_parameters.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_posting.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kArticles = 2000;
constexpr int kRows = 1000;
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void PostInvoice()
{
    zel::PostDocument(true);
}

void PostPurchaseInvoiceBesideRawRecordWork(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::ArchiveRootFolder = zel::DataFolder;
    zel::TempFolder = zel::DataFolder;

    zel::NewArchiveDescriptor(zel::ArticlesArchive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    zel::RecArchivio* articles = zel::ArticlesArchive.get();
    const int q = zel::QuantityFormatCode;
    const int c = zel::SalesPriceFormatCode;
    zel::bench::LayOutFields(*articles, {{"Codice", 10, 0}, {"Descrizione", 60, 0}, {"UM", 4, 0},
                                         {"Quantità Attuale", 12, 1, q}, {"Costo Ultimo", 12, 1, c},
                                         {"Venduto Quantità", 12, 1, q}, {"Venduto Valore", 14, 1, 12},
                                         {"Prezzo Medio Vendita", 12, 1, c}, {"Data Prima Vendita", 10, 0},
                                         {"Data Ultima Vendita", 10, 0}, {"Ultimi Clienti", 40, 0}});
    const std::pair<int, int> roles[] = {{1, 1}, {3, 2}, {4, 3}, {22, 4}, {28, 5}, {34, 6},
                                         {35, 7}, {36, 8}, {38, 9}, {39, 10}, {46, 11}};
    for (const auto& [role, field] : roles)
        articles->DAT.CorrCampiDef3[role] = field;
    const int recordClass = zel::GetRecordClassOfLength(198);
    articles->TP_ARC = recordClass;
    zel::CreateArchiveFile(articles, QStringLiteral("ARTICOLI"), recordClass, false);
    for (int i = 0; i < kArticles; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        const QString code = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
        zel::SetArchiveFieldText(articles, record, code, 1);
        zel::SetArchiveFieldText(articles, record, QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(i), 2);
        zel::SetArchiveFieldText(articles, record, QStringLiteral("pz"), 3);
        zel::SetArchiveFieldText(articles, record, QStringLiteral("1000"), 4);
        zel::SetArchiveFieldText(articles, record, QStringLiteral("2,10"), 5);
        std::int32_t number = i + 1;
        zel::ELEM element;
        element.CodiceInt = number;
        element.NUM_REC = zel::AppendArchiveRecord(articles, record, number, false);
        element.STR_ELEM.set(record);
        articles->Elements.append(element);
    }
    zel::CHIUDI_ARC_REC(articles);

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
    // The rows of an earlier run point at that run's articles.
    zel::FreeDetailRows();
    for (int i = 0; i < kRows; ++i) {
        zel::ARTC row;
        zel::InitDetailRow(row);
        const int article = (i * 37) % kArticles;
        row.REC.CODART = QStringLiteral("ART%1").arg(article, 5, 10, QLatin1Char('0'));
        row.REC.DSCR = QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(article);
        row.REC.UM3 = QStringLiteral("pz");
        row.REC.QTA1 = 1 + i % 7;
        row.REC.PRZ = 3.5 + i;
        row.REC.IVA3 = 22;
        zel::AppendDetailRow(row);
    }
    zel::DetailFormState.EditPermission = true;
    zel::PrepareDetailFormForKind();
    zel::FillDetailGridFromRows();
    zel::DetailFormInstance().CheckBox_Mag->setChecked(true);

    // The ledger bytes of one posting, for the floor to append.
    const QString ledgerPath = zel::ArchiveRootFolder + QStringLiteral("PnotaMag_.a26");
    const QString quantityPath = zel::ArchiveRootFolder + QStringLiteral("PnotaMag_.q26");
    zel::ReadGridAndRoundings();
    std::vector<qint64> offsets;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const zel::ELEM* article = zel::ArticlesArchive->PE();
        while (article && zel::GetElementFieldValueTrim(articles, article, 1) != row->REC.CODART)
            article = article->Psucc;
        offsets.push_back(qint64(article ? article->NUM_REC : 0) * zel::RecordSizeOfClass(recordClass));
    }
    PostInvoice();
    const QByteArray ledgerBytes = ReadBytes(ledgerPath).mid(zel::kStockMovementRecordSize);
    const QByteArray quantityBytes = ReadBytes(quantityPath).mid(zel::kStockMovementRecordSize);
    const int recordSize = zel::RecordSizeOfClass(recordClass);
    const QByteArray articlePath = QFile::encodeName(zel::ArchiveRecordFilePath(QStringLiteral("ARTICOLI")));
    const QByteArray floorLedger = QFile::encodeName(dir.path() + QStringLiteral("/raw.a26"));
    const QByteArray floorQuantity = QFile::encodeName(dir.path() + QStringLiteral("/raw.q26"));
    std::vector<char> record(static_cast<size_t>(recordSize));

    const auto append = [](const QByteArray& path, const char* bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes, size_t(zel::kStockMovementRecordSize)));
        ::close(fd);
    };
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::DeleteStockLedgerFile(2026, false);
            zel::DeleteStockLedgerFile(2026, true);
            PostInvoice();
        },
        [&] {
            ::unlink(floorLedger.constData());
            ::unlink(floorQuantity.constData());
            const int fd = ::open(articlePath.constData(), O_RDWR);
            for (int i = 0; i < kRows; ++i) {
                benchmark::DoNotOptimize(::pread(fd, record.data(), record.size(), offsets[size_t(i)]));
                benchmark::DoNotOptimize(::pwrite(fd, record.data(), record.size(), offsets[size_t(i)]));
                const qint64 at = qint64(i) * zel::kStockMovementRecordSize;
                if (at < quantityBytes.size())
                    append(floorQuantity, quantityBytes.constData() + at);
                if (at < ledgerBytes.size())
                    append(floorLedger, ledgerBytes.constData() + at);
            }
            ::close(fd);
        },
        kRows, zel::bench::TimeUnit::Milliseconds);
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(PostPurchaseInvoiceBesideRawRecordWork)->Unit(benchmark::kMillisecond);

}  // namespace
