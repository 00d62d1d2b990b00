#include "edocs/edocs_command_list.h"

#include "archive/file_dialogs.h"
#include "core/shell_open.h"
#include "core/program_folders.h"
#include "docflow/document_flow.h"
#include "edocs/einvoice_commands.h"

namespace zel {

void RegisterEDocsCommands(CommandRegistry& r)
{
    using enum EDocsCommand;
    // summaryKind 1 signature, 2 certified-mail sending.
    auto summary = [](int summaryKind) {
        return Call([summaryKind] {
            EInvoiceSummaryKind = summaryKind;
            OpenDocumentSummary(1, 3);
        });
    };
    r.Add(Cmd(OnlineCheck), "xml.controllo", "Controllo su fatturapa.gov.it",
          Call([] { ShellOpenUrl(QUrl(FatturaPaCheckPageUrl())); }));
    r.Add(Cmd(Sign), "xml.firma", "Firma Digitale", summary(1), CommandRefresh::AfterCommand);
    r.Add(Cmd(SendByPec), "xml.pec", "Invio tramite pec", summary(2), CommandRefresh::AfterCommand);
    r.Add(Cmd(Folder), "xml.cartella", " Apri Cartella", Call([] { ExploreFolder(XmlFolder); })).right =
        CommandRight::Shown;
    r.Add(Cmd(PostInvoices), "fat.contabilizza", "Contabilizza Fatture Elettroniche",
          Call([] { OpenDocumentSummary(1, 6); }), CommandRefresh::AfterCommand);
}

}  // namespace zel
