#include "edocs/einvoice_commands.h"

#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

namespace {

struct EInvoiceCommandSettings {
    int InvoiceExportFormat = 0;
};

EInvoiceCommandSettings eInvoiceCommandSettings;

}  // namespace

int& InvoiceExportFormat = eInvoiceCommandSettings.InvoiceExportFormat;

namespace {
StateResetRegistration resetState([] {
    eInvoiceCommandSettings = EInvoiceCommandSettings();
});
}  // namespace

void EditCurrentDocumentEInvoiceData(int& /*state*/)
{
    // pending: the e-invoice data form comes with the electronic documents; until then the header's
    // data stay as they are and the state is unchanged.
    ShowNotYetAvailable();
}

bool ShowEInvoiceCreator(int /*mode*/)
{
    // pending: the creation form of the electronic invoice comes with the electronic documents;
    // nothing is created.
    ShowNotYetAvailable();
    return false;
}

QString FatturaPaCheckPageUrl()
{
    // pending: the choice between the two pages comes with the electronic documents.
    return QStringLiteral("https://www.fatturapa.gov.it/it/strumenti/");
}

}  // namespace zel
