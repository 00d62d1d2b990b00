#include "accounting/journal_forms.h"

#include "accounting/movement_codes_form.h"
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

void OpenMultiAccountPostingForm()
{
    // pending: the multi-account posting comes with the journal.
    ShowNotYetAvailable();
}

void OpenTotalsByCodeForm()
{
    // pending: the totals by code come with the journal.
    ShowNotYetAvailable();
}

void OpenJournalSearchForm()
{
    // pending: the journal search comes with the journal.
    ShowNotYetAvailable();
}

void OpenMonthlyBalancesForm()
{
    // pending: the monthly balances come with the journal.
    ShowNotYetAvailable();
}

void OpenAccountTotalsForm()
{
    // pending: the account totals come with the journal.
    ShowNotYetAvailable();
}

void OpenJournalYearSummaryForm()
{
    // pending: the year summary comes with the journal.
    ShowNotYetAvailable();
}

void OpenVatRegistersForm()
{
    // pending: the VAT registers come with the journal.
    ShowNotYetAvailable();
}

bool OpenMovementCodesOrGroups(bool allowAccountChange)
{
    if (MovementCodesView == 1) {
        OpenSearchGroupsForm(0, 0, 0, 1, 0);
        return GroupTreeSaved;
    }
    return OpenMovementCodesForm(allowAccountChange);
}

bool OpenAccountListEditor()
{
    // pending: the account list comes with the journal.
    ShowNotYetAvailable();
    return false;
}

void OpenQuickEditRegistrationsForm(int /*mode*/)
{
    // pending: the quick edit of registrations comes with the journal.
    ShowNotYetAvailable();
}

void OpenDueDateSummaryForm()
{
    // pending: the due-date summary comes with the due dates.
    ShowNotYetAvailable();
}

void OpenDueDateBookCodesForm()
{
    // pending: the due-date books form comes with the due dates.
    ShowNotYetAvailable();
}

void OpenStatementPrintForm(int /*mode*/, RecArchivio* /*archive*/)
{
    // pending: the statement print comes with the statements.
    ShowNotYetAvailable();
}

void UpdateStatementDataOfParties(RecArchivio* /*archive*/)
{
    // pending: the statement data come with the statements.
    ShowNotYetAvailable();
}

bool HasStatementDataField(RecArchivio* /*archive*/)
{
    // pending: the statement-data field is known to the statements.
    return false;
}

bool OpenReceiptPaymentTable(const QString& fieldName, const QString& tableName, const QString& currentValue,
                             QString& result, int /*mode*/, bool /*flag*/, bool /*customers*/)
{
    // pending: the collection and payment types form of the journal; until then the field's table
    // is picked in the table window.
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
