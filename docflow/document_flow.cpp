/*
 * Keeps the electronic-summary kind that other units read and write through a global reference,
 * and offers two thin entry points that forward to the collection-type chooser and the transfer
 * form with fixed arguments. A registered state reset puts the kind back to 0.
 */
#include "docflow/document_flow.h"

#include "docflow/collection_types.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "docflow/transfer_form.h"

namespace zel {

namespace {

struct DocumentFlowSettings {
    int EInvoiceSummaryKind = 0;
};

DocumentFlowSettings documentFlowSettings;

}  // namespace

int& EInvoiceSummaryKind = documentFlowSettings.EInvoiceSummaryKind;

namespace {
StateResetRegistration resetState([] {
    documentFlowSettings = DocumentFlowSettings();
});
}  // namespace

void ChooseCollectionPaymentType(RecArchivio* archive, int collections)
{
    // The main menu edits the table: nothing is chosen.
    QString chosen;
    ChooseCollectionPaymentType(archive, collections != 0, false, chosen, QString());
}

void OpenDocumentTransferForm(int code)
{
    StartDocumentTransfer(code, 0, 0, 0, -1, -1);
}

}  // namespace zel
