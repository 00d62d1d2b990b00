/*
 * Points the base's shared output hooks at the routines here, so callers in core reach them
 * without including output headers, and registers one start-up form.
 */
#include "output/output_services.h"

#include "core/output_hooks.h"
#include "core/startup_forms.h"
#include "output/email_form.h"
#include "output/grid_print_dialog.h"
#include "output/output_forms.h"
#include "output/text_print_parameters.h"

namespace zel {

void InstallOutputServices()
{
    OutputServices().ShowGridPrintDialog = &ShowGridPrintRequest;
    OutputServices().ComposeEmailWithBody = ComposeEmailWithBody;
    OutputServices().ShowTextPrintParameters = &ShowTextPrintParameters;
    // The creator is passed as a function, not called on this line.
    RegisterStartupForm(110, QStringLiteral("TEditorMainForm"), CreateLetterEditor);
}

}  // namespace zel
