#include "documents/document_editors.h"

namespace zel {

void CreateDocumentHeaderEditor()
{
    // pending: the header editor TFormMfat1 is built with the document editor.
}

void CreateDocumentDetailEditor()
{
    // pending: the detail editor TFormMfat3 is built with the document editor.
}

}  // namespace zel
