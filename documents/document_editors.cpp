#include "documents/document_editors.h"

#include "documents/header_form.h"

namespace zel {

void CreateDocumentHeaderEditor()
{
    HeaderFormInstance();
}

void CreateDocumentDetailEditor()
{
    // pending: the detail editor TFormMfat3 is built with the document editor.
}

}  // namespace zel
