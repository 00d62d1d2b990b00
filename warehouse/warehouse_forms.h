#pragma once

// The warehouse forms the main window opens.

#include <QString>

namespace zel {

struct RecArchivio;

// The articles archive keeps more than one warehouse (its NumMagazzini above 1).
extern bool& MultipleWarehouses;

// The realignment date; true when confirmed.
bool AskRealignmentDate(int& day, int& month, int& year);
// mode 0 manual load, 1 load from inventory, 2 move between warehouses; slot 0..30.
void ShowGoodsLoading(int mode, int slot);
// preselected skips the article search; unattended runs the realignment's step without the form.
void ShowQuantityRecalculation(int preselected, int unattended);
// rewrite 1 / delete 0; the stock ledger 0 / the current-quantity movements 1.
void ShowStockLedgerRewrite(int rewrite, int quantityFile);
void ShowStockLedgerSearch(const QString& articleCode, const QString& party, int mode);
void ShowStockLedgerViewer();
// The quantity movements viewer, preset on an article and a party with the default period.
void ShowQuantityMovements(const QString& articleCode, const QString& party, bool defaultPeriod);
// 0 manual, 1 automatic.
void ShowStockValuation(int mode);
void ShowStockRotation();
void ShowListPriceComputation();
// 0 average sales, 1 minimum stock, 2 initial quantity.
void ShowSalesAverageUpdate(int mode);
void ShowCustomPriceListRebuild();
void ShowProductionCostUpdate(RecArchivio* articles);
void ShowMonthlyStockSummary();

}  // namespace zel
