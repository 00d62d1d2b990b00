#pragma once

// The windows and sendings of the e-invoices that the documents call while a document is edited or
// saved (the documents do not link edocs). See core/shell_hooks.h for how hooks are installed.

#include <functional>

namespace zel {

struct EDocumentServiceHooks {
    // The document editor's e-invoice data step; a non-zero exit code is added to the state.
    // Default: nothing.
    std::function<void(int& state)> EditCurrentDocumentEInvoiceData;
    // After the save of a document asked to go on as an e-invoice: sent by certified mail with the
    // own mailer when so set up, else the e-invoice workflow opened. Default: nothing.
    std::function<void()> SendSavedDocumentEInvoice;
    // The current document's e-invoice was filed (a clean file recorded in the e-invoice archive):
    // the document opens protected, and a change needs the user's word. Default: false.
    std::function<bool()> IsCurrentDocumentEInvoiceFiled;
};

EDocumentServiceHooks& EDocumentServices();
void RestoreDefaultEDocumentServices();

}  // namespace zel
