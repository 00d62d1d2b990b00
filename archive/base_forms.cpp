/*
 * Registers three forms under a number and a name, each wrapped in a lambda so that its function
 * runs when the lambda is invoked, not here.
 */
#include "archive/base_forms.h"

#include "archive/table_window.h"
#include "core/long_description_form.h"
#include "core/startup_forms.h"
#include "core/text_preview.h"

namespace zel {

void RegisterBaseForms()
{
    RegisterStartupForm(60, QStringLiteral("TFormAnteprimaSt"), [] { TextPreviewForm(); });
    RegisterStartupForm(80, QStringLiteral("TFormFtDesc"), [] { LongDescriptionForm(); });
    RegisterStartupForm(100, QStringLiteral("TFormTabell"), [] { TableWindow(); });
}

}  // namespace zel
