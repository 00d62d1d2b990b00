#pragma once

// The printable texts of the current document's e-invoice data (EInvoiceDocumentData), for the
// e-invoice slots of a layout: payment rows (slots 72 to 76), related documents (77 to 81), progress
// reports (82), attachments (83) and the reason lines (54 to 56, through EInvoiceGridCell).

#include "edocs/einvoice_document_tables.h"

#include <QString>

namespace zel {

// The trimmed cell; empty outside the table.
QString EInvoiceGridCell(const EInvoiceTable& table, int column, int row);
// Row n of the payment details: the payment method, then the non-empty details.
QString EInvoicePaymentLine(int n);
// Row n of the first ticked related-document section, with its label and the cells' prefixes.
QString EInvoiceRelatedDocumentLine(int n);
QString EInvoiceSalText();
QString EInvoiceAttachmentsText();

}  // namespace zel
