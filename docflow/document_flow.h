#pragma once

// The document-flow commands of the main window: summaries, transfers, partial deliveries,
// ordered quantities and collections (the register-movement form is in register_movement.h).

namespace zel {

struct RecArchivio;

// The electronic-document summary of OpenDocumentSummary mode 3: 1 signature, 2 certified-mail sending, 3 archiving.
extern int& EInvoiceSummaryKind;

void ChooseCollectionPaymentType(RecArchivio* archive, int collections);
void OpenArticleSummary(int kind);
// mode 0 collections or payments, 1 summary, 2 VAT register, 3 electronic-invoice summary,
// 6 accounting of electronic invoices.
void OpenDocumentSummary(int kind, int mode);
void OpenDocumentTransferForm(int code);
bool OpenEcommerceExportSettings();
void OpenPartialDeliveryForm(int kind);
void RecalculateOrderedQuantities(int kind, int mode);
void ClearOrderedQuantities(int kind);
void ClearArticleQuantityFields();
// "Controlla gli Articoli Sottoscorta" (under_stock_summary.h).
void OpenUnderStockSummary();

}  // namespace zel
