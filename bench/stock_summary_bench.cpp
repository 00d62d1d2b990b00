// The monthly stock summary and the stock rotation read every movement of the year's stock ledger
// and find its article among the searched ones. A ledger of 100,000 movements over 3,000 articles
// runs beside its floor: one plain read of the ledger file.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/monthly_stock_summary.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_rotation.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kArticles = 3000;
constexpr int kMovements = 100000;
constexpr int kYear = 2026;

class OkHost : public zel::DialogHost {
public:
    zel::DomandResult ShowDomand(const zel::DomandRequest&) override { return {zel::kAnswerNo, false}; }
    void Beep() override {}
};

QString CodeOf(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0'));
}

// The searched articles in memory and the year's ledger in date order.
struct LedgerFolder {
    QTemporaryDir dir;
    QByteArray ledgerPath;

    LedgerFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::TempFolder = zel::DataFolder;
        zel::NewArchiveDescriptor(zel::ArticlesArchive, zel::AArticoli78, QStringLiteral("ARTICOLI"));
        zel::RecArchivio& a = *zel::ArticlesArchive;
        a.Arita = 2;
        a.DatiCampi[1].NomeCampo = QStringLiteral("Codice");
        a.DatiCampi[1].InizioCampo = 1;
        a.DatiCampi[1].LunghCampo = 16;
        a.DatiCampi[2].NomeCampo = QStringLiteral("Descrizione");
        a.DatiCampi[2].InizioCampo = 17;
        a.DatiCampi[2].LunghCampo = 30;
        a.DAT.CorrCampiDef3[1] = 1;
        a.DAT.CorrCampiDef3[3] = 2;
        for (int n = 1; n <= kArticles; ++n) {
            zel::ELEM element;
            element.CodiceInt = n;
            element.NUM_REC = n - 1;
            element.ValidoSel = true;
            element.STR_ELEM.set(CodeOf(n).leftJustified(16) + QStringLiteral("Articolo %1").arg(n).leftJustified(30));
            a.Elements.append(element);
        }
        QString path;
        zel::BuildStockLedgerFileName(kYear, false, path);
        ledgerPath = QFile::encodeName(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(zel::ClearStockMovementDiskRecord());
        for (int i = 1; i <= kMovements; ++i) {
            zel::REC_PNOT2v m;
            m.NumPN = i;
            m.TpMovPN = std::uint16_t(i % 3 == 0 ? 1 : 4);
            const int day = 1 + (i - 1) * 365 / kMovements;  // in date order
            int dd = 1, mm = 1, yy = kYear;
            zel::AddDaysToDate(dd, mm, yy, day - 1);
            m.PNG = std::uint16_t(dd);
            m.PNM = std::uint16_t(mm);
            m.PNA = std::uint16_t(yy);
            m.QTA = 1 + i % 5;
            m.PnCosto = 2.5 + i % 17;
            m.PnImporto = 4 + i % 23;
            m.PnIva = 22;
            m.CodArt3 = CodeOf(1 + (i * 7919) % kArticles);
            m.Descr3 = QStringLiteral("Articolo %1").arg(i);
            m.UM = QStringLiteral("pz");
            m.nBolFat = QStringLiteral("Fatt. %1/A").arg(i % 900);
            m.ForCli = QStringLiteral("Ferramenta Rossi S.r.l.");
            file.write(zel::StockMovementToDiskRecord(m));
        }
    }
    ~LedgerFolder() { zel::FreeArchiveDescriptor(zel::ArticlesArchive); }
};

void MonthlySummaryBesideLedgerRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::InstallDialogHost(std::make_unique<OkHost>());
    LedgerFolder folder;
    zel::StockSummaryGrid grid;
    zel::BuildStockSummaryRows(grid, zel::ArticlesArchive.get(), 0);
    zel::MonthlySummaryOptions options;
    options.firstYear = options.lastYear = kYear;
    options.lastDate = zel::MakeDateKey35(31, 12, kYear);
    QStringList report;
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(zel::ComputeMonthlyStockSummary(grid, options, report)); },
        [&] {
            zel::bench::ReadWholeFile(folder.ledgerPath.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        kMovements);
}
BENCHMARK(MonthlySummaryBesideLedgerRead)->Unit(benchmark::kMillisecond)->Iterations(6);

void StockRotationBesideLedgerRead(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::InstallDialogHost(std::make_unique<OkHost>());
    LedgerFolder folder;
    zel::StockRotationGrid grid;
    zel::BuildStockRotationRows(grid, zel::ArticlesArchive.get(), 0);
    zel::StockRotationOptions options;
    options.firstYear = options.lastYear = kYear;
    options.lastDate = zel::MakeDateKey35(31, 12, kYear);
    QStringList report;
    int year = 0;
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state,
        [&] { benchmark::DoNotOptimize(zel::ComputeStockRotation(grid, options, report, year)); },
        [&] {
            zel::bench::ReadWholeFile(folder.ledgerPath.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        kMovements);
}
BENCHMARK(StockRotationBesideLedgerRead)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
