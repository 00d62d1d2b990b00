/*
 * Connects the master data side to the document windows: one installer fills the shared table of
 * service hooks and adds a command to the record editor. Control comes back later through those
 * hooks, which look something up or open a dialog; the dialog ones turn the globals left by the
 * window into reference arguments and a return value.
 */
#include "documents/documents_masterdata_calls.h"

#include "documents/article_lookup.h"
#include "documents/destination_table.h"
#include "documents/goods/goods_services.h"
#include "documents/lot_dialog.h"
#include "documents/quantity_summary.h"
#include "documents/quantity_summary_form.h"
#include "documents/supplier_journal_dialog.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_session.h"

namespace zel {

namespace {

// The article's figures of the edited element, by role, in the quantity summary.
void ShowEditedAvailableQuantity()
{
    // With no archive being edited there are no roles to read: the summary keeps its former
    // figures and no window opens.
    if (EditorSession.archive == nullptr)
        return;
    QuantitySummary.stock = EditorRoleValue(22);
    QuantitySummary.incoming = EditorRoleValue(49);
    QuantitySummary.committed = EditorRoleValue(47);
    QuantitySummary.available = EditorRoleValue(68);
    QuantitySummary.description = EditorRoleValue(3);
    WrapEditorCall([] { ShowQuantitySummary(); });
}

}  // namespace

void InstallDocumentMasterDataCalls()
{
    MasterDataOwnerServiceHooks& calls = MasterDataOwnerServices();
    calls.FindArticleByCode = [](const QString& code) { return FindArticle(code, 1); };
    calls.HasBillOfMaterials = HasBillOfMaterials;
    calls.AskNewBatchName = [](const QString& lotCode, QString& lotName) {
        if (!ShowLotDialog(lotCode, QStringLiteral("Nome"), QString(), 2))
            return false;
        // Reached once the dialog is confirmed; after a refusal lotName keeps the caller's text.
        lotName = ChosenLotName;
        return true;
    };
    calls.ShowGoodsDestinations = [](const QString& title, const QString& tableName, const QString& current,
                                     QString& result, bool& tableSaved) {
        ShowDestinationTable(title, tableName, current, result);
        // Two separate answers: tableSaved tells of the table, the return value of the choice.
        tableSaved = DestinationTableSaved;
        return DestinationChosen;
    };
    calls.ChooseSupplierJournalEntries = [](RecArchivio* archive, const QString& entryText, const QString& party,
                                            QString& chosenText) {
        const bool saved = ShowSupplierJournalEntries(archive, entryText, party);
        // Copied out whether or not the entries were saved; the return value tells the two cases
        // apart.
        chosenText = ChosenJournalEntryText;
        return saved;
    };
    AddRecordEditorCommand(RecordEditorCommand::AvailableQuantity, ShowEditedAvailableQuantity);
}

}  // namespace zel
