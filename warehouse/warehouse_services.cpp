#include "warehouse/warehouse_services.h"

#include "core/program_folders.h"

namespace zel {

void BuildStockLedgerFileName(int year, bool quantityFile, QString& path)
{
    const QString name = QStringLiteral("PnotaMag_%1.%2").arg(year).arg(quantityFile ? "q" : "a");
    path = JoinFolderAndName(ArchiveRootFolder, name);
}

void ShowInventoryComputation(int /*mode*/, bool /*skipSearch*/, bool /*preset*/, bool /*realign*/)
{
    // pending: the inventory computation is built with the warehouse; nothing is computed yet.
}

void CreateStockLedgerRewriteForm()
{
    // pending: the rewrite form TFormCanPnM is built with the warehouse.
}

}  // namespace zel
