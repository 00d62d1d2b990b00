/*
 * Keeps the invoice export format as resettable program state and picks the checking page's
 * address from the creator's settings.
 */
#include "edocs/einvoice_commands.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "edocs/einvoice_creator_form.h"
#include "edocs/einvoice_preparation.h"

namespace zel {

namespace {

struct EInvoiceCommandSettings {
    int InvoiceExportFormat = 0;
};

EInvoiceCommandSettings eInvoiceCommandSettings;

}  // namespace

int& InvoiceExportFormat = eInvoiceCommandSettings.InvoiceExportFormat;

namespace {
// The reset assigns into the existing object, so the InvoiceExportFormat reference stays bound and
// reads 0 afterwards.
StateResetRegistration resetState([] {
    eInvoiceCommandSettings = EInvoiceCommandSettings();
});
}  // namespace

QString FatturaPaCheckPageUrl()
{
    return EInvoiceCreator.ShowCheckToolsPage ? EInvoiceCheckPageSettings.ToolsPageUrl
                                              : EInvoiceCheckPageSettings.CheckPageUrl;
}

}  // namespace zel
