#include "documents/document_services.h"

#include "core/startup_forms.h"
#include "documents/document_editors.h"

namespace zel {

void InstallDocumentServices()
{
    RegisterStartupForm(30, QStringLiteral("TFormMfat1"), CreateDocumentHeaderEditor);
    RegisterStartupForm(50, QStringLiteral("TFormMfat3"), CreateDocumentDetailEditor);
}

}  // namespace zel
