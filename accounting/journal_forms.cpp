#include "accounting/journal_forms.h"

#include "accounting/journal_summary.h"
#include "accounting/movement_codes_form.h"
#include "accounting/quick_edit_registrations.h"
#include "accounting/search_groups_form.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

namespace {

struct JournalFormState {
    int JournalSheetMonth = 0;
    int JournalSheetYear = 0;
    QString ReceiptPaymentChosenComment;
    QString ChosenSearchGroupText;
};

JournalFormState journalFormState;

}  // namespace

int& JournalSheetMonth = journalFormState.JournalSheetMonth;
int& JournalSheetYear = journalFormState.JournalSheetYear;
QString& ReceiptPaymentChosenComment = journalFormState.ReceiptPaymentChosenComment;
QString& ChosenSearchGroupText = journalFormState.ChosenSearchGroupText;

namespace {
StateResetRegistration resetState([] {
    journalFormState = JournalFormState();
});
}  // namespace

void OpenJournalYearSummaryForm()
{
    OpenMonthlyJournalSummaryForm();
}

bool OpenMovementCodesOrGroups(bool allowAccountChange)
{
    if (MovementCodesView == 1) {
        OpenSearchGroupsForm(0, 0, 0, 1, 0);
        return GroupTreeSaved;
    }
    return OpenMovementCodesForm(allowAccountChange);
}

void OpenQuickEditRegistrationsForm(int mode)
{
    QString resultCode;
    OpenQuickEditRegistrationsForm(QString(), true, mode, resultCode);
}

bool OpenReceiptPaymentTable(const QString& fieldName, const QString& tableName, const QString& currentValue,
                             QString& result, int /*mode*/, bool /*flag*/, bool /*customers*/)
{
    // pending: the receipts and payments table of the journal is not built yet; until then the
    // field's table is picked in the table window.
    ReceiptPaymentChosenComment.clear();
    QString choice;
    ShowTablePicker(fieldName, QString(), tableName, choice, -1, true, true, false, currentValue);
    if (!TableChoiceConfirmed)
        return false;
    result = choice;
    ReceiptPaymentChosenComment = TableChosenComment;
    return true;
}


}  // namespace zel
