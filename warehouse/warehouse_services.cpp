/*
 * Builds the year-dependent stock-ledger paths and plugs the warehouse functions into the hook
 * table through which other code can reach them. Installation only stores function references. The
 * ledger folder is looked up on each path request, so a change of StockLedgerFolder affects the
 * next call.
 */
#include "warehouse/warehouse_services.h"

#include "archive/archive_model.h"
#include "archive/record_file.h"
#include "archive/workspace.h"
#include "core/startup_forms.h"
#include "core/warehouse_hooks.h"
#include "warehouse/stock_ledger_rewrite_form.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"
#include "warehouse/stock_posting.h"

#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"

namespace zel {

void BuildStockLedgerFileName(int year, bool quantityFile, QString& path)
{
    // Only the last two digits of the year survive, so 1926 and 2026 both give "PnotaMag_.q26" for
    // the quantity file.
    const QString name = QStringLiteral("PnotaMag_.") + (quantityFile ? u'q' : u'a') + FormatTwoDigitsMod100(year);
    // The ledgers live in the archive folder unless a caller reads another folder's for a while.
    path = BuildFilePath(StockLedgerFolder.isEmpty() ? ArchiveRootFolder : StockLedgerFolder, name);
}

QStringList StockPostingFiles(int year)
{
    QString ledger, quantities;
    BuildStockLedgerFileName(year, false, ledger);
    BuildStockLedgerFileName(year, true, quantities);
    QStringList files{ledger, quantities};
    // Without an open articles archive the list holds just the two ledger paths, so callers must
    // not count on a third entry.
    if (ArticlesArchive)
        files << ArchiveRecordFilePath(ArticlesArchive->NOME_ARCH7);
    return files;
}

void InstallWarehouseServices()
{
    RegisterStartupForm(90, QStringLiteral("TFormCanPnM"), CreateStockLedgerRewriteForm);
    // This must stay a reference: filling a copy would leave the shared table unchanged.
    WarehouseServiceHooks& hooks = WarehouseServices();
    hooks.PostDocumentRowsToStock = PostDocumentRowsToStock;
    hooks.PresetDocumentStockLedgerRewrite = PresetDocumentStockLedgerRewrite;
    hooks.RewriteStockLedger = RewriteStockLedger;
    hooks.RewriteStockLedgerBoth = RewriteStockLedgerBoth;
    hooks.CountDocumentStockMovements = CountDocumentStockMovements;
    hooks.StockLedgerFileDamage = StockLedgerFileDamage;
    hooks.ShowStockLedgerSearch = ShowStockLedgerSearch;
    hooks.CollectRowWarehouseNumbers = CollectRowWarehouseNumbers;
    hooks.ShowWarehouseMovementDialog = ShowWarehouseMovementDialog;
    hooks.StockPostingFiles = StockPostingFiles;
}

}  // namespace zel
