#include "edocs/einvoice_document_tables.h"

#include "core/global_state.h"

namespace zel {

namespace {

EInvoiceDocumentTables einvoiceDocumentTables;

const StateResetRegistration resetEInvoiceDocumentTables(
    [] { einvoiceDocumentTables = EInvoiceDocumentTables(); });

}  // namespace

EInvoiceDocumentTables& EInvoiceDocumentData = einvoiceDocumentTables;

}  // namespace zel
