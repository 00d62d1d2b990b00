#pragma once

// What the start of the program uses of the warehouse: the stock-ledger file names, the one-time
// inventory computation and the stock-ledger rewrite form that lives for the whole run.

#include <QString>

namespace zel {

// "PnotaMag_" + year + ".a" (the stock ledger) or ".q" (the current-quantity movements) in the
// archive root folder.
void BuildStockLedgerFileName(int year, bool quantityFile, QString& path);

// mode 0 computes the inventory data, 1 carries the balances into the warehouse
// ("Riporta Saldi iniziali nel Magazzino"); (1, 0, 1, 0) is the unattended initial run.
void ShowInventoryComputation(int mode, bool skipSearch, bool preset, bool realign);

// The stock-ledger rewrite form `TFormCanPnM`, created by the program block at start.
void CreateStockLedgerRewriteForm();

}  // namespace zel
