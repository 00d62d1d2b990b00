#include "docflow/document_flow.h"

#include "core/global_state.h"

namespace zel {

int EInvoiceSummaryKind = 0;

namespace {
StateResetRegistration resetState([] {
    EInvoiceSummaryKind = 0;
});
}  // namespace

void ChooseCollectionPaymentType(RecArchivio* /*archive*/, int /*collections*/)
{
    // pending: the collection and payment types come with the document flow.
}

void OpenArticleSummary(int /*kind*/)
{
    // pending: the article summary comes with the document flow.
}

void OpenDocumentSummary(int /*kind*/, int /*mode*/)
{
    // pending: the document summary comes with the document flow.
}

void OpenDocumentTransferForm(int /*code*/)
{
    // pending: the transfer form comes with the document flow.
}

void OpenEcommerceExportSettings()
{
    // pending: the e-commerce settings form comes with the document flow.
}

void OpenPartialDeliveryForm(int /*kind*/)
{
    // pending: the partial delivery comes with the document flow.
}

void RecalculateOrderedQuantities(int /*kind*/, int /*mode*/)
{
    // pending: the ordered quantities come with the document flow.
}

void ClearOrderedQuantities(int /*kind*/)
{
    // pending: the ordered quantities come with the document flow.
}

void ClearArticleQuantityFields()
{
    // pending: the quantity fields come with the document flow.
}

void OpenUnderStockSummary()
{
    // pending: the under-stock summary comes with the document flow.
}

void OpenRegisterMovementForm(int /*party*/)
{
    // pending: the register-movement form comes with the document flow.
}

}  // namespace zel
