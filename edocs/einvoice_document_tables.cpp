#include "edocs/einvoice_document_tables.h"

#include "core/global_state.h"

namespace zel {

namespace {

EInvoiceDocumentTables einvoiceDocumentTables;

const StateResetRegistration resetEInvoiceDocumentTables(
    [] { einvoiceDocumentTables = EInvoiceDocumentTables(); });

}  // namespace

EInvoiceDocumentTables& EInvoiceDocumentData = einvoiceDocumentTables;

void UnpackDocumentEInvoiceData(const QString& text)
{
    // pending: the e-invoice data form's unpacking of the stored fields and tables; until it exists
    // the form's data stay as they are.
    (void)text;
}

}  // namespace zel
