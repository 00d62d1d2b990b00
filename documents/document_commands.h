#pragma once

// The document commands of the main window: the document editor, the deletion dialogs and the
// committed-stock fields; the series choice is in documents/series_dialog.h.

namespace zel {

// The document editor: documents/document_session.h.
// mode 0 delete documents, 1 or 2 "Aggiorna Dati ...", 3 "Controllo dei Documenti".
void ShowDocumentDeletionDialog(int kind, int mode);
// The deletion of an invoice or a delivery note with the undo of its postings (or, updates only, the
// undo alone): documents/invoice_deletion_form.h and documents/ddt_deletion_form.h.
// HasCommittedField, HasOrderedField and CheckCommittedStockFields: documents/article_lookup.h.

}  // namespace zel
