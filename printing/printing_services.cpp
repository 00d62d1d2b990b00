#include "printing/printing_services.h"

#include "core/startup_forms.h"
#include "printing/layout_editor_form.h"

namespace zel {

void InstallPrintingServices()
{
    RegisterStartupForm(40, QStringLiteral("TFormModPdP"), CreateLayoutParametersForm);
}

}  // namespace zel
