#pragma once

// The electronic-document commands of the main window: import, preservation and the settings
// the menus follow.

#include "edocs/einvoice_creator_form.h"

#include <QString>

namespace zel {

// The invoice export format; 9 is Filconad/Euritmo.
extern int& InvoiceExportFormat;

// "Importa documento" on a kind (edocs/document_import_form.h); a blank help page is the
// import's own; mode 0 any format, 1 electronic invoices only.
void ShowDocumentImport(int kind, const QString& helpPage, int mode);
// 1 sales, 5 purchases.
void ShowPreservationBatch(int kind);
// The electronic-invoice workflow form in a mode (edocs/einvoice_workflow.h): 6 the digital
// signature parameters, 7 the certified-mail (PEC) sending parameters.
bool OpenEInvoiceWorkflow(int mode);
// EditCurrentDocumentEInvoiceData and ShowEInvoiceCreator: edocs/einvoice_creator_form.h.
// Sends the saved document by certified mail and, when sent, marks and saves it; true when sent.
bool SendEInvoiceByPecAndMarkDocument();
// The exchange system's invoice-checking page, or its tools page when the creator's "Vis. pagina
// Strumenti" is ticked.
QString FatturaPaCheckPageUrl();

}  // namespace zel
