#pragma once

// The three electronic-invoice forms `TFormConXml`, `TFormAcqXml` and `TFormDocXml`, created last
// by the program block at start and kept for the whole run.

namespace zel {

void CreateEInvoiceSendingForm();    // TFormConXml
void CreateEInvoicePurchaseForm();   // TFormAcqXml
void CreateEInvoiceDocumentForm();   // TFormDocXml

}  // namespace zel
