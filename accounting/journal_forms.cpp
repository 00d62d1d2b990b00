/*
 * Keeps in one struct the sheet month and year and the texts chosen in forms, and reaches them
 * elsewhere through references bound to its members. The functions below only forward to more
 * specific forms, picking the form or filling in arguments.
 */
#include "accounting/journal_forms.h"

#include "accounting/journal_summary.h"
#include "accounting/movement_codes_form.h"
#include "accounting/quick_edit_registrations.h"
#include "accounting/search_groups_form.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"

namespace zel {

namespace {

struct JournalFormState {
    int JournalSheetMonth = 0;
    int JournalSheetYear = 0;
    QString ReceiptPaymentChosenComment;
    QString ReceiptPaymentChosenAccount;
    QString ChosenSearchGroupText;
};

JournalFormState journalFormState;

}  // namespace

int& JournalSheetMonth = journalFormState.JournalSheetMonth;
int& JournalSheetYear = journalFormState.JournalSheetYear;
QString& ReceiptPaymentChosenComment = journalFormState.ReceiptPaymentChosenComment;
QString& ReceiptPaymentChosenAccount = journalFormState.ReceiptPaymentChosenAccount;
QString& ChosenSearchGroupText = journalFormState.ChosenSearchGroupText;

namespace {
// Assigns into the existing object instead of making a new one, so the references above stay bound
// to it.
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
    // The group tree takes no account argument, so allowAccountChange counts only for the code
    // table; the node index returned is dropped in favour of GroupTreeSaved.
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

}  // namespace zel
