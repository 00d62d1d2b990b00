/*
 * Connects the accounting windows to the master data through callbacks, so that the master data
 * side can open them without including the accounting headers. Two callbacks also pass on a text
 * that the window leaves in a global variable, and two commands are added to the record editor.
 */
#include "accounting/accounting_masterdata_calls.h"

#include "accounting/due_date_books.h"
#include "accounting/journal_forms.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/record_editor_session.h"

namespace zel {

void InstallAccountingMasterDataCalls()
{
    MasterDataOwnerServiceHooks& calls = MasterDataOwnerServices();
    calls.ChooseReceiptPaymentType = [](const QString& caption, const QString& tableName, const QString& current,
                                        QString& choice, bool customers, QString& comment) {
        const bool chosen = OpenReceiptPaymentTable(caption, tableName, current, choice, 1, false, customers);
        // The comment is copied right after the window returns, before another use can overwrite
        // the global. It is copied even when nothing was chosen, so callers should test the result
        // first.
        comment = ReceiptPaymentChosenComment;
        return chosen;
    };
    calls.OpenSearchGroups = [](int archiveNumber, int associate, int showSkip, int editOnly, QString& chosenText) {
        // Archive mode: the search groups of the archive.
        const int chosen = OpenSearchGroupsForm(archiveNumber, associate, showSkip, editOnly, 1);
        chosenText = ChosenSearchGroupText;
        return chosen;
    };
    calls.HasArchiveSearchGroups = HasArchiveSearchGroups;
    AddRecordEditorCommand(RecordEditorCommand::Statement, [] {
        // The session is read when the command runs, and without an archive the command does
        // nothing.
        RecordEditorSession& s = EditorSession;
        if (s.archive == nullptr)
            return;
        WrapEditorCall([&] { OpenStatementEditorForParty(s.archive, s.element, true, true, false); });
    });
    AddRecordEditorCommand(RecordEditorCommand::DueDates,
                           [] { WrapEditorCall([] { ChooseDueDateBook(false, false, kDueDateFilterNone); }); });
}

}  // namespace zel
