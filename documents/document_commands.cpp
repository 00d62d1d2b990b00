#include "documents/document_commands.h"

#include "core/message_dialogs.h"

namespace zel {

void OpenDocumentEditor(int /*kind*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/, int /*newFlag*/, int /*e*/, int /*f*/, int /*g*/, int /*modifyFlag*/)
{
    // pending: the document editor comes with the documents.
    ShowNotYetAvailable();
}

void ShowInvoiceDeletionDialog(int /*kind*/, int /*mode*/)
{
    // pending: the invoice deletion comes with the documents.
    ShowNotYetAvailable();
}

void ShowDdtDeletionDialog(int /*kind*/, int /*mode*/)
{
    // pending: the DdT deletion comes with the documents.
    ShowNotYetAvailable();
}

}  // namespace zel
