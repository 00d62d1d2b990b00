#pragma once

// The document commands of the main window: the document editor, the deletion dialogs and the
// committed-stock fields; the series choice is in documents/series_dialog.h.

namespace zel {

// The document editor: documents/document_session.h.
// mode 0 delete documents, 1 or 2 "Aggiorna Dati ...", 3 "Controllo dei Documenti".
void ShowDocumentDeletionDialog(int kind, int mode);
// mode 0 documents and updates, 1 only the updates.
void ShowInvoiceDeletionDialog(int kind, int mode);
void ShowDdtDeletionDialog(int kind, int mode);
// HasCommittedField, HasOrderedField and CheckCommittedStockFields: documents/article_lookup.h.

}  // namespace zel
