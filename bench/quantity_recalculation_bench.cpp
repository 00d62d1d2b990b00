// The quantity recalculation reads the year's quantity-change file once, sums every movement into
// its article and writes the chosen quantity field of every article. A file of 200,000 movements
// over 10,000 articles runs beside its floor: one plain read of the quantity file.
#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/structure_file.h"
#include "bench/bench_app.h"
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
        zel::TINF_CAMPI fields{};
        const char* names[] = {"Codice", "Descrizione", "Quantità Inventario", "Costo Medio Inventario"};
        const int codes[] = {0, 0, 14, 12};
        int start = 1;
        for (int n = 1; n <= 4; ++n) {
            fields[n].NomeCampo = QString::fromUtf8(names[n - 1]);
            fields[n].InizioCampo = start;
            fields[n].LunghCampo = kWidths[n - 1];
            fields[n].NUMOK = n > 2 ? 1 : 0;
            fields[n].ARRNM = codes[n - 1];
            start += kWidths[n - 1];
        }
        const int recordClass = zel::GetRecordClassOfLength(start - 1);
        zel::SAVE_A1K(QStringLiteral("ARTICOLI"), 4, recordClass, fields, 2);
        zel::NewArchiveDescriptor(articles, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        articles->TP_ARC = recordClass;
        zel::CreateArchiveFile(articles.get(), QStringLiteral("ARTICOLI"), recordClass, false);
        for (std::int32_t n = 1; n <= kArticles; ++n) {
            std::int32_t number = n;
            zel::AppendArchiveRecord(articles.get(), ArticleText(n), number, false);
        }
        zel::CHIUDI_ARC_REC(articles.get());
        zel::LoadArchive(articles.get(), QStringLiteral("ARTICOLI"), false, false);
        articles->DAT.CorrCampiDef3 = {};
        articles->DAT.CorrCampiDef3[1] = 1;
        articles->DAT.CorrCampiDef3[3] = 2;
        articles->DAT.CorrCampiDef3[40] = 3;
        articles->DAT.CorrCampiDef3[41] = 4;
        for (zel::ELEM& element : articles->Elements)
            element.ValidoSel = true;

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
