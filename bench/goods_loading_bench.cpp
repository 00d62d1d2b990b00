// Posting a goods loading of 300 rows typed into "Carico Prodotti": the grid becomes the row list and
// each row is loaded into stock (article record read and written back with its quantity and costs, a
// quantity movement and a ledger movement appended). Both sides write the same 300 rows into the
// grid first; the floor then does the disk work alone: per row a raw read and write of the article
// record and two raw appends of the very ledger bytes the posting wrote.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/program_folders.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "warehouse/goods_loading_form.h"
#include "warehouse/stock_ledger_files.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kArticles = 1000;
constexpr int kRows = 300;

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString ArticleCode(int row)
{
    return QStringLiteral("ART%1").arg((row * 37) % kArticles, 5, 10, QLatin1Char('0'));
}

void FillGrid(zel::TFormCarPro& form)
{
    for (int row = 1; row <= kRows; ++row) {
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsCode), ArticleCode(row));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsDescription),
                             QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(row));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsQuantity), QString::number(1 + row % 7));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsCost), QStringLiteral("2,10"));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsVat), QStringLiteral("22"));
        zel::SetGridCellText(form.JvSg, row, form.GoodsColumn(zel::kGoodsUnit), QStringLiteral("pz"));
    }
}

void PostGoodsLoadingBesideRawRecordWork(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::ArchiveRootFolder = zel::DataFolder;
    zel::TempFolder = zel::DataFolder;

    zel::NewArchiveDescriptor(zel::ArticlesArchive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
    zel::RecArchivio* articles = zel::ArticlesArchive.get();
    const int q = zel::QuantityFormatCode;
    const int c = zel::PurchaseCostFormatCode;
    zel::bench::LayOutFields(*articles, {{"Codice", 10, 0}, {"Descrizione", 60, 0}, {"UM", 4, 0},
                                         {"Quantità Attuale", 12, 1, q}, {"Costo Ultimo", 12, 1, c},
                                         {"Costo Penultimo", 12, 1, c}, {"Costo Terzultimo", 12, 1, c},
                                         {"Data Ultimo Costo", 10, 0}, {"Fornitori", 40, 0}});
    const std::pair<int, int> roles[] = {{1, 1}, {3, 2}, {4, 3}, {22, 4}, {28, 5}, {29, 6}, {30, 7}, {24, 8}, {23, 9}};
    for (const auto& [role, field] : roles)
        articles->DAT.CorrCampiDef3[role] = field;
    const int recordClass = zel::GetRecordClassOfLength(182);
    articles->TP_ARC = recordClass;
    zel::CreateArchiveFile(articles, QStringLiteral("ARTICOLI"), recordClass, false);
    for (int i = 0; i < kArticles; ++i) {
        QString record(zel::kBlankRecordLength, QLatin1Char(' '));
        zel::SetArchiveFieldText(articles, record, QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')), 1);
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

    zel::TFormCarPro form;
    form.Prepare(0, 0);
    form.CheckBoxPrimaNota->setChecked(false);
    form.EditData->setText(QStringLiteral("12/05/2026"));

    // The ledger bytes of one posting, for the floor to append.
    const QString ledgerPath = zel::ArchiveRootFolder + QStringLiteral("PnotaMag_.a26");
    const QString quantityPath = zel::ArchiveRootFolder + QStringLiteral("PnotaMag_.q26");
    FillGrid(form);
    form.PostGoodsLoading();
    const QByteArray ledgerBytes = ReadBytes(ledgerPath).mid(zel::kStockMovementRecordSize);
    const QByteArray quantityBytes = ReadBytes(quantityPath).mid(zel::kStockMovementRecordSize);
    const int recordSize = zel::RecordSizeOfClass(recordClass);
    std::vector<qint64> offsets;
    for (int row = 1; row <= kRows; ++row) {
        const zel::ELEM* article = zel::FindArticle(ArticleCode(row), 1);
        offsets.push_back(qint64(article ? article->NUM_REC : 0) * recordSize);
    }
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
            FillGrid(form);
            benchmark::DoNotOptimize(form.PostGoodsLoading());
        },
        [&] {
            ::unlink(floorLedger.constData());
            ::unlink(floorQuantity.constData());
            FillGrid(form);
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
    form.closing = true;
    zel::FreeDetailRows();
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(PostGoodsLoadingBesideRawRecordWork)->Unit(benchmark::kMillisecond);

}  // namespace
