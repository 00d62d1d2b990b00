#include "edocs/edocs_command_list.h"

#include "archive/file_dialogs.h"
#include "core/shell_open.h"
#include "core/program_folders.h"
#include "edocs/einvoice_commands.h"

namespace zel {

void RegisterEDocsCommands(CommandRegistry& r)
{
    using enum EDocsCommand;
    // Signing, sending by certified mail and posting the e-invoices run in the documents' summary:
    // their rows come from the document flow (docflow/document_command_list.cpp), which lies above.
    r.Add(Cmd(OnlineCheck), "xml.controllo", "Controllo su fatturapa.gov.it",
          Call([] { ShellOpenUrl(QUrl(FatturaPaCheckPageUrl())); }));
    r.Add(Cmd(Folder), "xml.cartella", " Apri Cartella", Call([] { ExploreFolder(XmlFolder); })).right =
        CommandRight::Shown;
}

}  // namespace zel
