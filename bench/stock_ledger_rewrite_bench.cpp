// Rewriting a year's stock ledger reads every movement, sorts them by date and document number,
// renumbers them and writes the new file, keeping a copy of the old one. A ledger of 200,000
// movements runs beside its floor: one plain read of the file and one plain write of its bytes.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_ledger_rewrite.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kMovements = 200000;
constexpr int kYear = 2026;

class OkHost : public zel::DialogHost {
public:
    zel::DomandResult ShowDomand(const zel::DomandRequest&) override { return {zel::kAnswerYes, false}; }
    void Beep() override {}
};

struct LedgerFolder {
    QTemporaryDir dir;
    QByteArray ledgerPath;
    QByteArray copyPath;

    LedgerFolder()
    {
        zel::DataFolder = dir.path() + QLatin1Char('/');
        zel::ArchiveRootFolder = zel::DataFolder;
        zel::SysFolder = zel::DataFolder;
        zel::TempFolder = zel::DataFolder;
        QString path;
        zel::BuildStockLedgerFileName(kYear, false, path);
        ledgerPath = QFile::encodeName(path);
        copyPath = QFile::encodeName(dir.path() + QStringLiteral("/floor.tmp"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(zel::ClearStockMovementDiskRecord());
        for (int i = 1; i <= kMovements; ++i) {
            zel::REC_PNOT2v m;
            m.NumPN = i;
            m.TpMovPN = std::uint16_t(i % 3 == 0 ? 4 : 1);
            m.PNG = std::uint16_t(1 + (i * 13) % 28);
            m.PNM = std::uint16_t(1 + (i * 7) % 12);
            m.PNA = kYear;
            m.QTA = 1 + i % 5;
            m.PnCosto = 2.5 + i % 17;
            m.PnImporto = 4 + i % 23;
            m.CodArt3 = QStringLiteral("ART%1").arg(1 + (i * 7919) % 10000, 8, 10, QLatin1Char('0'));
            m.Descr3 = QStringLiteral("Articolo %1").arg(i);
            m.UM = QStringLiteral("pz");
            m.nBolFat = QStringLiteral("%1/A").arg((i * 31) % 900);
            m.ForCli = QStringLiteral("Ferramenta Rossi S.r.l.");
            file.write(zel::StockMovementToDiskRecord(m));
        }
    }
};

void WriteWholeFile(const char* path, const std::vector<char>& bytes)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

void LedgerRewriteBesideReadAndWrite(benchmark::State& state)
{
    zel::bench::OffscreenApp();
    zel::InstallDialogHost(std::make_unique<OkHost>());
    LedgerFolder folder;
    std::vector<char> bytes;
    zel::bench::RunBesideFloor(
        state,
        [&] {
            benchmark::DoNotOptimize(
                zel::RewriteStockLedgerFile(kYear, false, zel::StockLedgerRewriteOptions{}, false, QString()).written);
        },
        [&] {
            zel::bench::ReadWholeFile(folder.ledgerPath.constData(), bytes);
            WriteWholeFile(folder.copyPath.constData(), bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        kMovements, zel::bench::TimeUnit::Nanoseconds);
}
BENCHMARK(LedgerRewriteBesideReadAndWrite)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
