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

void OpenArticleSummary(int /*kind*/)
{
    // pending: the article summary comes with the document flow.
    ShowNotYetAvailable();
}

void OpenDocumentTransferForm(int code)
{
    StartDocumentTransfer(code, 0, 0, 0, -1, -1);
}

void OpenEcommerceExportSettings()
{
    // pending: the e-commerce settings form comes with the document flow.
    ShowNotYetAvailable();
}

void OpenPartialDeliveryForm(int /*kind*/)
{
    // pending: the partial delivery comes with the document flow.
    ShowNotYetAvailable();
}

void RecalculateOrderedQuantities(int /*kind*/, int /*mode*/)
{
    // pending: the ordered quantities come with the document flow.
    ShowNotYetAvailable();
}

void ClearOrderedQuantities(int /*kind*/)
{
    // pending: the ordered quantities come with the document flow.
    ShowNotYetAvailable();
}

void ClearArticleQuantityFields()
{
    // pending: the quantity fields come with the document flow.
    ShowNotYetAvailable();
}

void OpenUnderStockSummary()
{
    // pending: the under-stock summary comes with the document flow.
    ShowNotYetAvailable();
}

}  // namespace zel
