/*
 * Connects the printing windows to the master data through callbacks that run later. One routine
 * adds the label command to the record editor; the other registers the print, label and module
 * commands of four archives and the under-stock list of the articles. Which archive is meant is
 * settled when a command runs, not when it is registered.
 */
#include "printing/printing_masterdata_calls.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/masterdata_command_list.h"
#include "masterdata/record_editor_session.h"
#include "printing/print_commands.h"

namespace zel {

void InstallPrintingMasterDataCalls()
{
    AddRecordEditorCommand(RecordEditorCommand::Labels, [] {
        // Without an archive in the editor session the command does nothing.
        if (RecArchivio* archive = EditorSession.archive)
            WrapEditorCall([&] {
                // The label form is opened with askSelection 0, so the current record has to be
                // selected beforehand.
                SelectCursorElement(archive);
                ShowLabelPrinter(archive, 1, 0, 0, 1, 0, 0);
            });
    });
}

void RegisterPrintingMasterDataCommands(CommandRegistry& r)
{
    for (MasterArchive w : {MasterArchive::Customers, MasterArchive::Suppliers, MasterArchive::Articles,
                            MasterArchive::Contacts}) {
        // Captures w by value: the loop variable is gone by the time the command runs.
        auto arch = [w] { return MasterArchiveOf(w); };
        r.Add(Cmd(ArchiveCommand::Print, w), ArchiveCommandName(w, "stampa"), QStringLiteral("Stampa"),
              Call([arch] { PrintArchiveColumnList(arch(), 0); }));
        r.Add(Cmd(ArchiveCommand::Labels, w), ArchiveCommandName(w, "etichette"), QStringLiteral("Etichette"),
              Call([arch] { ShowLabelPrinter(arch(), 1, 1, 1, 0, 0, 0); }));
        r.Add(Cmd(ArchiveCommand::Modules, w), ArchiveCommandName(w, "moduli"), QStringLiteral("Moduli"),
              Call([arch] { ShowModulePrinter(arch(), 1, 1); }));
    }
    r.Add(Cmd(MasterDataCommand::UnderStockArticles), QStringLiteral("art.sottoscorta"), QStringLiteral("Sottoscorta"),
          Call([] { PrintArchiveColumnList(MasterArchiveOf(MasterArchive::Articles), 1); }));
}

}  // namespace zel
