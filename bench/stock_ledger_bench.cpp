// Every stock movement of the program, one per posted row, is appended to the year's stock ledger with
// its own open, lock and close. Appending the movements of 1,000 and 10,000 rows (the larger prints its
// growth) runs beside its floor: the bare open, write at the end and close of the same encoded records.
#include "bench/bench_app.h"
#include "bench/bench_ratio.h"
#include "core/program_folders.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/warehouse_services.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

zel::REC_PNOT2v MovementOfRow(int i)
{
    zel::REC_PNOT2v m;
    m.TpMovPN = 4;
    m.PNG = 12;
    m.PNM = 5;
    m.PNA = 2026;
    m.QTA = 1 + i % 7;
    m.PnImporto = 3.5 + i;
    m.PnCosto = 2.1 + i;
    m.PnCodProd3 = 99;
    m.CodArt3 = QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'));
    m.Descr3 = QStringLiteral("Vite a testa svasata d’acciaio inox %1 mm").arg(i);
    m.UM = QStringLiteral("pz");
    m.nBolFat = QStringLiteral("Fatt. 125/A");
    m.ForCli = QStringLiteral("Ferramenta Rossi S.r.l.");
    m.PnCitta = QStringLiteral("Bologna");
    m.PnProv = QStringLiteral("BO");
    return m;
}

void AppendLedgerMovementsBesideRawAppends(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    zel::bench::UseDataFolder(dir);
    std::vector<zel::REC_PNOT2v> movements;
    std::vector<QByteArray> records;
    for (int i = 0; i < rows; ++i) {
        movements.push_back(MovementOfRow(i));
        records.push_back(zel::StockMovementToDiskRecord(movements.back()));
    }
    const QByteArray floorPath = QFile::encodeName(dir.path() + QStringLiteral("/raw.a26"));
    zel::bench::RunBesideFloor(
        state,
        [&] {
            zel::DeleteStockLedgerFile(2026, false);
            for (zel::REC_PNOT2v& m : movements)
                benchmark::DoNotOptimize(zel::AppendStockMovement(m, false));
        },
        [&] {
            ::unlink(floorPath.constData());
            for (const QByteArray& record : records) {
                const int fd = ::open(floorPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
                benchmark::DoNotOptimize(::write(fd, record.constData(), size_t(record.size())));
                ::close(fd);
            }
        },
        rows);
    zel::bench::ReportGrowth(state, "AppendLedgerMovements", double(rows));
}
BENCHMARK(AppendLedgerMovementsBesideRawAppends)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
