#include "documents/document_commands.h"

#include "core/message_dialogs.h"

namespace zel {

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
