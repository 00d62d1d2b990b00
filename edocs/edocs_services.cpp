/*
 * Connects the electronic invoice functions to the service hooks and the startup form list
 * declared in core, through which they can be called without the edocs headers.
 * InstallEDocumentServices must run before those hooks are used.
 */
#include "edocs/edocs_services.h"

#include "core/edocs_hooks.h"
#include "core/startup_forms.h"
#include "edocs/einvoice_commands.h"
#include "edocs/einvoice_creator_form.h"
#include "edocs/einvoice_forms.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/issued_einvoice_archive.h"

namespace zel {

namespace {

void SendSavedDocumentEInvoice()
{
    // Read again at each call, so the choice follows the settings as now saved. Unless the
    // internal mailer is chosen and its tool configured, the workflow opens instead.
    EInvoiceWorkflowSettings settings;
    LoadEInvoiceWorkflowSettings(WorkflowSettingsPath(), settings);
    UpdateWorkflowAvailability(settings);
    if (settings.PecWithInternalMailer && PecToolConfigured)
        SendEInvoiceByPecAndMarkDocument();
    else
        OpenEInvoiceWorkflow(1);
}

}  // namespace

void InstallEDocumentServices()
{
    EDocumentServiceHooks& hooks = EDocumentServices();
    hooks.EditCurrentDocumentEInvoiceData = EditCurrentDocumentEInvoiceData;
    hooks.SendSavedDocumentEInvoice = SendSavedDocumentEInvoice;
    hooks.IsCurrentDocumentEInvoiceFiled = IsCurrentDocumentEInvoiceFiled;
    RegisterStartupForm(120, QStringLiteral("TFormConXml"), CreateEInvoiceSendingForm);
    RegisterStartupForm(130, QStringLiteral("TFormAcqXml"), CreateEInvoicePurchaseForm);
    RegisterStartupForm(140, QStringLiteral("TFormDocXml"), CreateEInvoiceDocumentForm);
}

}  // namespace zel
