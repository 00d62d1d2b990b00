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

void OpenEcommerceExportSettings()
{
    // pending: the settings of the scheduled e-commerce export are not built yet.
    ShowNotYetAvailable();
}

void RecalculateOrderedQuantities(int /*kind*/, int /*mode*/)
{
    // pending: the ordered-quantity tools are not built yet.
    ShowNotYetAvailable();
}

void ClearOrderedQuantities(int /*kind*/)
{
    // pending: the ordered-quantity tools are not built yet.
    ShowNotYetAvailable();
}

void ClearArticleQuantityFields()
{
    // pending: the ordered-quantity tools, which clear these fields, are not built yet.
    ShowNotYetAvailable();
}

}  // namespace zel
