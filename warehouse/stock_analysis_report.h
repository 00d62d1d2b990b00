#pragma once

// The report of bad ledger rows that the stock summary and the rotation show after a computation.

#include <QStringList>

namespace zel {

// With lines beyond its head the report is saved to "ErrPnMInv.tmp" in the temporary folder, shown
// under "Errori in Prima Nota Magazzino" and deleted.
void ShowStockLedgerErrorReport(const QStringList& report);

}  // namespace zel
