// Moving 200 rows between two warehouses: per row the article record is read and written back
// twice (the load into the destination, then the unload from the source) and two quantity movements
// and two ledger movements are appended. Beside it the floor of the same disk work: per row two raw
// reads and writes of the article record and four raw appends of the very ledger bytes the move wrote.
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/warehouse_movement.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr int kArticles = 1000;
constexpr int kRows = 200;

class OkHost : public zel::DialogHost {
public:
    zel::DomandResult ShowDomand(const zel::DomandRequest&) override { return {zel::kAnswerYes, false}; }
    void Beep() override {}
};

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString CodeOf(int n)
{
    return QStringLiteral("ART%1").arg(n, 5, 10, QLatin1Char('0'));
}

void WarehouseTransferBesideRawRecordWork(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::InstallDialogHost(std::make_unique<OkHost>());
    QTemporaryDir dir;
    zel::DataFolder = dir.path() + QLatin1Char('/');
    zel::ArchiveRootFolder = zel::DataFolder;
    zel::SysFolder = zel::DataFolder;
    zel::TempFolder = zel::DataFolder;

    const int q = zel::QuantityFormatCode;
    const auto text = [](int n) {
        return CodeOf(n).leftJustified(10) + QStringLiteral("Vite inox %1 mm").arg(n).leftJustified(40)
               + QStringLiteral("pz  ") + QStringLiteral("1000").leftJustified(12) + QStringLiteral("600").leftJustified(12)
               + QStringLiteral("400").leftJustified(12) + QStringLiteral("2,10").leftJustified(12);
    };
    zel::bench::CreateArticlesArchive(zel::ArticlesArchive,
                                      {{"Codice", 10, 0}, {"Descrizione", 40, 0}, {"UM", 4, 0},
                                       {"Quantità Attuale", 12, 1, q}, {"Magazzino Centrale", 12, 1, q},
                                       {"Magazzino Nord", 12, 1, q}, {"Costo Ultimo", 12, 1, 24}},
                                      kArticles, text);
    zel::RecArchivio* articles = zel::ArticlesArchive.get();
    const std::pair<int, int> roles[] = {{1, 1}, {3, 2}, {4, 3}, {22, 4}, {28, 7}};
    for (const auto& [role, field] : roles)
        articles->DAT.CorrCampiDef3[role] = field;
    articles->DAT.NumMagazzini = 2;

    const auto fillRows = [] {
        zel::FreeDetailRows();
        for (int i = 0; i < kRows; ++i) {
            zel::ARTC row;
            zel::InitDetailRow(row);
            const int article = 1 + (i * 37) % kArticles;
            row.REC.CODART = CodeOf(article);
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
    const QString ledgerPath = zel::ArchiveRootFolder + QStringLiteral("PnotaMag_.a26");
    const QString quantityPath = zel::ArchiveRootFolder + QStringLiteral("PnotaMag_.q26");
    const QByteArray ledgerBytes = ReadBytes(ledgerPath).mid(zel::kStockMovementRecordSize);
    const QByteArray quantityBytes = ReadBytes(quantityPath).mid(zel::kStockMovementRecordSize);
    const int recordSize = zel::RecordSizeOfClass(articles->TP_ARC);
    std::vector<qint64> offsets;
    for (const zel::ARTC* row = zel::CurrentDocumentRows.head(); row; row = row->Pasucc) {
        const zel::ELEM* element = zel::FindArticle(row->REC.CODART, 1);
        offsets.push_back(qint64(element ? element->NUM_REC : 0) * recordSize);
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
            fillRows();
            benchmark::DoNotOptimize(move());
        },
        [&] {
            ::unlink(floorLedger.constData());
            ::unlink(floorQuantity.constData());
            const int fd = ::open(articlePath.constData(), O_RDWR);
            for (int i = 0; i < 2 * kRows; ++i) {
                const qint64 offset = offsets[size_t(i % kRows)];
                benchmark::DoNotOptimize(::pread(fd, record.data(), record.size(), offset));
                benchmark::DoNotOptimize(::pwrite(fd, record.data(), record.size(), offset));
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
BENCHMARK(WarehouseTransferBesideRawRecordWork)->Unit(benchmark::kMillisecond);

}  // namespace
