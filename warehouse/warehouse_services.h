#pragma once

// What the start of the program uses of the warehouse: the stock-ledger file names, the one-time
// inventory computation and the stock-ledger rewrite form that lives for the whole run.

#include "warehouse/stock_ledger_files.h"

#include <QString>
#include <QStringList>

namespace zel {

// "PnotaMag_.a" (the stock ledger) or "PnotaMag_.q" (the current-quantity movements) followed by
// the two-digit year, in the archive root folder: PnotaMag_.a26 for 2026.
void BuildStockLedgerFileName(int year, bool quantityFile, QString& path);
// The files a stock posting of the year writes: the stock ledger, the quantity-change file and the
// articles' records.
QStringList StockPostingFiles(int year);

// mode 0 computes the inventory data, 1 carries the balances into the warehouse
// ("Riporta Saldi iniziali nel Magazzino"); (1, 0, 1, 0) is the unattended initial run.
void ShowInventoryComputation(int mode, bool skipSearch, bool preset, bool realign);

// The stock-ledger rewrite form `TFormCanPnM`, created at start.
void CreateStockLedgerRewriteForm();

// Registers the warehouse's forms that live for the whole run.
void InstallWarehouseServices();

}  // namespace zel
