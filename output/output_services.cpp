#include "output/output_services.h"

#include "core/startup_forms.h"
#include "output/output_forms.h"

namespace zel {

void InstallOutputServices()
{
    RegisterStartupForm(110, QStringLiteral("TEditorMainForm"), CreateLetterEditor);
}

}  // namespace zel
