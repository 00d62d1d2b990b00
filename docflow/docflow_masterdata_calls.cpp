/*
 * Registers the "Incassi" and "Pagamenti" commands; both open the same payment type choice, with
 * the customers' archive and 1 or the suppliers' and 0, looked up when the command runs.
 */
#include "docflow/docflow_masterdata_calls.h"

#include "docflow/document_flow.h"
#include "masterdata/masterdata_command_list.h"

namespace zel {

void RegisterDocumentFlowMasterDataCommands(CommandRegistry& r)
{
    r.Add(Cmd(MasterDataCommand::Collections), QStringLiteral("tab.cli.incassi"), QStringLiteral("Incassi"),
          Call([] { ChooseCollectionPaymentType(MasterArchiveOf(MasterArchive::Customers), 1); }));
    r.Add(Cmd(MasterDataCommand::SupplierPayments), QStringLiteral("tab.for.pagamenti"), QStringLiteral("Pagamenti"),
          Call([] { ChooseCollectionPaymentType(MasterArchiveOf(MasterArchive::Suppliers), 0); }));
}

}  // namespace zel
