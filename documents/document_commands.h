#pragma once

// The document commands of the main window: the document editor, the deletion dialogs and the
// committed-stock fields; the series choice is in documents/series_dialog.h.

namespace zel {

// newFlag 1 a new document, modifyFlag 1 modifies one; returns when the editor closes.
void OpenDocumentEditor(int kind, int a, int b, int c, int d, int newFlag, int e, int f, int g, int modifyFlag);
// mode 0 delete documents, 1 or 2 "Aggiorna Dati ...", 3 "Controllo dei Documenti".
void ShowDocumentDeletionDialog(int kind, int mode);
// mode 0 documents and updates, 1 only the updates.
void ShowInvoiceDeletionDialog(int kind, int mode);
void ShowDdtDeletionDialog(int kind, int mode);
// HasCommittedField, HasOrderedField and CheckCommittedStockFields: documents/article_lookup.h.

}  // namespace zel
