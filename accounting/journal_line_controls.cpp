/*
 * Ties the account, code and description widgets of a journal line to the movement codes.
 * Descriptions depend on the active account, so the line's account is activated before a code is
 * looked up or chosen, and it stays active afterwards.
 */
#include "accounting/journal_line_controls.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "core/text_utils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace zel {

void FillJournalLineAccounts(const std::array<QComboBox*, 3>& accounts)
{
    FillAccountComboBox(accounts[0], true);
    CopyComboBoxItems(accounts[1], accounts[0]);
    CopyComboBoxItems(accounts[2], accounts[0]);
}

void ShowJournalLineDescription(const QComboBox* account, const QLineEdit* code, QLabel* description)
{
    ActivateAccountFromText(account->currentText());
    description->setText(GetMovementCodeDescription(code->text()));
}

void LeaveJournalLineCode(const QComboBox* account, QLineEdit* code, QLabel* description)
{
    const QString normalised = NormalizeMovementCode(code->text(), true);
    // Written back only when different, since setText moves the cursor and clears the undo
    // history.
    if (normalised != code->text())
        code->setText(normalised);
    ShowJournalLineDescription(account, code, description);
}

void PickJournalLineCode(const QComboBox* account, QLineEdit* code, QLabel* description)
{
    // Without an account, or when the chooser gives back nothing, the line keeps its code and
    // description.
    if (IsBlank(account->currentText()))
        return;
    ActivateAccountFromText(account->currentText());
    const QString chosen = ChooseMovementCode();
    if (chosen.isEmpty())
        return;
    code->setText(chosen);
    description->setText(ChosenMovementCodeDescription);
}

}  // namespace zel
