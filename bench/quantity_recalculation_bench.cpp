// The quantity recalculation reads the year's quantity-change file once, sums every movement into
// its article and writes the chosen quantity field of every article. A file of 200,000 movements
// over 10,000 articles runs beside its floor: one plain read of the quantity file.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "bench/bench_ratio.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/quantity_recalculation.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kArticles = 10000;
constexpr int kMovements = 200000;
constexpr int kYear = 2026;
constexpr int kWidths[] = {16, 30, 10, 10};

class OkHost : public zel::DialogHost {
public:
    zel::DomandResult ShowDomand(const zel::DomandRequest&) override { return {zel::kAnswerYes, false}; }
    void Beep() override {}
};

QString CodeOf(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0'));
}

QString ArticleText(int n)
{
    return CodeOf(n).leftJustified(kWidths[0]) + QStringLiteral("Articolo %1").arg(n).leftJustified(kWidths[1])
           + QString(kWidths[2] + kWidths[3], u' ');
}

struct LedgerFolder {
    QTemporaryDir dir;
    zel::ArchiveDescriptor articles;
    QByteArray ledgerPath;

    LedgerFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::SysFolder = zel::DataFolder;
        zel::TempFolder = zel::DataFolder;
        zel::bench::CreateArticlesArchive(articles,
            {{"Codice", kWidths[0], 0}, {"Descrizione", kWidths[1], 0}, {"Quantità Inventario", kWidths[2], 1, 14}, {"Costo Medio Inventario", kWidths[3], 1, 12}},
            kArticles, ArticleText);
        articles->DAT.CorrCampiDef3[1] = 1;
        articles->DAT.CorrCampiDef3[3] = 2;
        articles->DAT.CorrCampiDef3[40] = 3;
        articles->DAT.CorrCampiDef3[41] = 4;

        QString ledger;
        zel::BuildStockLedgerFileName(kYear, false, ledger);
        QFile ledgerFile(ledger);
        ledgerFile.open(QIODevice::WriteOnly);
        ledgerFile.write(zel::ClearStockMovementDiskRecord());
        zel::REC_PNOT2v first;
        first.NumPN = 1;
        first.CodArt3 = CodeOf(1);
        first.PNG = first.PNM = 1;
        first.PNA = kYear;
        ledgerFile.write(zel::StockMovementToDiskRecord(first));
        ledgerFile.close();

        QString path;
        zel::BuildStockLedgerFileName(kYear, true, path);
        ledgerPath = QFile::encodeName(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(zel::ClearStockMovementDiskRecord());
        for (int i = 1; i <= kMovements; ++i) {
            zel::REC_PNOT2v m;
            m.NumPN = i;
            m.TpMovPN = std::uint16_t(i % 3 == 0 ? 4 : 1);
            if (i % 3 == 0)
                m.QTA = -(1 + i % 5);
            m.PNG = std::uint16_t(1 + i % 28);
            m.PNM = std::uint16_t(1 + i % 12);
            m.PNA = kYear;
            if (i % 3 != 0)
                m.QTA = 1 + i % 5;
            m.PnCosto = 2.5 + i % 17;
            m.PnImporto = 4 + i % 23;
            m.CodArt3 = CodeOf(1 + (i * 7919) % kArticles);
            m.Descr3 = QStringLiteral("Articolo %1").arg(i);
            m.UM = QStringLiteral("pz");
            m.nBolFat = QStringLiteral("Fatt. %1/A").arg(i % 900);
            m.ForCli = QStringLiteral("Ferramenta Rossi S.r.l.");
            file.write(zel::StockMovementToDiskRecord(m));
        }
    }
};

void QuantityRecalculationBesideQuantityFileRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::InstallDialogHost(std::make_unique<OkHost>());
    LedgerFolder folder;
    zel::ArticlesArchive = std::move(folder.articles);
    zel::QuantityRecalculationSettings settings;
    settings.target = 0;
    settings.year = kYear;
    settings.cutOffYear = kYear;
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            benchmark::DoNotOptimize(zel::RecalculateQuantityField(settings, false).updatedArticles);
        },
        [&] {
            zel::bench::ReadWholeFile(folder.ledgerPath.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        kMovements, zel::bench::TimeUnit::Nanoseconds);
    zel::FreeArchiveDescriptor(zel::ArticlesArchive);
}
BENCHMARK(QuantityRecalculationBesideQuantityFileRead)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
