#pragma once

// What the preparation of a document's e-invoice data leaves for the writer run that follows.

namespace zel {

struct EInvoicePreparationState {
    // The document's party is missing from its archive.
    bool PartyNotFound = false;
};
extern EInvoicePreparationState& EInvoicePreparation;

}  // namespace zel
