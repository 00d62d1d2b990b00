/*
 * Requests the header and detail form instances at start so that both editors exist.
 */
#include "documents/document_editors.h"

#include "documents/detail_form.h"
#include "documents/header_form.h"

namespace zel {

void CreateDocumentHeaderEditor()
{
    HeaderFormInstance();
}

void CreateDocumentDetailEditor()
{
    DetailFormInstance();
}

}  // namespace zel
