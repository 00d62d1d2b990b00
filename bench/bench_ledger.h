#pragma once
// Generated stock ledgers for the benchmarks of the passes over a year's movements, and the articles
// they move.
#include "archive/archive_model.h"
#include "bench/bench_app.h"
#include "bench/bench_archive.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/warehouse_services.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace zel::bench {

// Article n's code, ART00000001 on.
inline QString LedgerArticleCode(int n)
{
    return QStringLiteral("ART%1").arg(n, 8, 10, QLatin1Char('0'));
}

// Movement i (from 1) of a generated year: every third one an unload, spread over the months and
// over the articles, codes from 1 to articles.
inline REC_PNOT2v GeneratedMovement(int i, int articles, int year)
{
    REC_PNOT2v m;
    m.NumPN = i;
    m.TpMovPN = std::uint16_t(i % 3 == 0 ? 4 : 1);
    m.PNG = std::uint16_t(1 + i % 28);
    m.PNM = std::uint16_t(1 + i % 12);
    m.PNA = std::uint16_t(year);
    m.QTA = 1 + i % 5;
    m.PnCosto = 2.5 + i % 17;
    m.PnImporto = 4 + i % 23;
    m.CodArt3 = LedgerArticleCode(1 + (i * 7919) % articles);
    m.Descr3 = QStringLiteral("Articolo %1").arg(i);
    m.UM = QStringLiteral("pz");
    m.nBolFat = QStringLiteral("Fatt. %1/A").arg(i % 900);
    m.ForCli = QStringLiteral("Ferramenta Rossi S.r.l.");
    return m;
}

// Writes the year's ledger (quantityFile: its quantity-change file) of count movements, movement(i)
// for i from 1, after the empty first record. Returns the file's path in the system's encoding.
template <typename Movement>
QByteArray WriteStockLedger(int year, bool quantityFile, int count, Movement&& movement)
{
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ClearStockMovementDiskRecord());
    for (int i = 1; i <= count; ++i)
        file.write(StockMovementToDiskRecord(movement(i)));
    return QFile::encodeName(path);
}

// The articles archive with the inventory's quantity and average cost, count articles written and
// loaded into articles.
inline void CreateInventoryArticles(ArchiveDescriptor& articles, int count)
{
    constexpr int kWidths[] = {16, 30, 10, 10};
    CreateArticlesArchive(articles,
                          {{"Codice", kWidths[0], 0},
                           {"Descrizione", kWidths[1], 0},
                           {"Quantità Inventario", kWidths[2], 1, 14},
                           {"Costo Medio Inventario", kWidths[3], 1, 12}},
                          count, [&](int n) {
                              return LedgerArticleCode(n).leftJustified(kWidths[0])
                                     + QStringLiteral("Articolo %1").arg(n).leftJustified(kWidths[1])
                                     + QString(kWidths[2] + kWidths[3], u' ');
                          });
    SetFieldRoles(*articles, {{1, 1}, {3, 2}, {40, 3}, {41, 4}});
}

// A folder with the inventory's articles, for a ledger to be written into.
struct InventoryFolder {
    QTemporaryDir dir;
    ArchiveDescriptor articles;
    QByteArray ledgerPath;

    explicit InventoryFolder(int count)
    {
        UseDataAndSysFolder(dir);
        CreateInventoryArticles(articles, count);
    }
};

}  // namespace zel::bench
