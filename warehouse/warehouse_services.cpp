#include "warehouse/warehouse_services.h"

#include "core/startup_forms.h"

#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"

namespace zel {

void BuildStockLedgerFileName(int year, bool quantityFile, QString& path)
{
    const QString name = QStringLiteral("PnotaMag_.") + (quantityFile ? u'q' : u'a') + FormatTwoDigitsMod100(year);
    path = BuildFilePath(ArchiveRootFolder, name);
}

void ShowInventoryComputation(int /*mode*/, bool /*skipSearch*/, bool /*preset*/, bool /*realign*/)
{
    // pending: the inventory computation is built with the warehouse; nothing is computed yet.
    ShowNotYetAvailable();
}

void CreateStockLedgerRewriteForm()
{
    // pending: the rewrite form TFormCanPnM is built with the warehouse.
}

void InstallWarehouseServices()
{
    RegisterStartupForm(90, QStringLiteral("TFormCanPnM"), CreateStockLedgerRewriteForm);
}

}  // namespace zel
