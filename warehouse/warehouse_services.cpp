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

void InstallWarehouseServices()
{
    RegisterStartupForm(90, QStringLiteral("TFormCanPnM"), CreateStockLedgerRewriteForm);
}

}  // namespace zel
