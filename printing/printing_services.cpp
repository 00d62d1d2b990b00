/*
 * Fills the shared hook table with the printing windows, so that callers can open them through
 * core/printing_hooks.h alone. The layout parameters form goes a different way and is registered
 * as a startup form.
 */
#include "printing/printing_services.h"

#include "core/printing_hooks.h"
#include "core/startup_forms.h"
#include "printing/document_dispatch.h"
#include "printing/layout_editor_form.h"
#include "printing/photo_catalogue.h"
#include "printing/print_commands.h"

namespace zel {

void InstallPrintingServices()
{
    // Held by reference, so the assignments below change the shared table and not a copy.
    PrintingServiceHooks& hooks = PrintingServices();
    hooks.ShowDocumentDispatchDialog = ShowDocumentDispatchDialog;
    hooks.ShowDocumentParameters = ShowDocumentParameters;
    hooks.ShowPhotoCatalogue = ShowPhotoCatalogue;
    hooks.ShowLabelPrinter = ShowLabelPrinter;
    RegisterStartupForm(40, QStringLiteral("TFormModPdP"), CreateLayoutParametersForm);
}

}  // namespace zel
