#pragma once

// What the main window and the settings use of the journal: the account list Conti.Dat (two lines
// an account: a code line of type letter, active flag and position, then the name), the account
// lists of combo boxes, the active account, the movement codes of an account and the progressive
// numbers of NumPrgPN.dat.

#include <QString>

class QComboBox;

namespace zel {

// Conti.Dat in the journal folder.
QString GetAccountListPath();

// Fills the list with the active journal accounts of Conti.Dat, each preceded by its two-digit
// number and two blanks when withNumber is set; a missing Conti.Dat leaves the list empty.
void FillAccountComboBox(QComboBox* combo, bool withNumber);
// Replaces the items of one list by those of another.
void CopyComboBoxItems(QComboBox* target, const QComboBox* source);
// The first three characters of an "NN  name" entry, trimmed: the account's number.
QString ExtractAccountPrefix(const QString& entry);
// Selects the first entry whose number is the given one; a blank number or none found clears the
// selection and gives false.
bool SelectComboItemByAccountPrefix(const QString& prefix, QComboBox* combo);
// Selects the entry equal to the text (case ignored); false, with no selection, when none is.
bool TrySelectComboBoxItem(const QString& text, QComboBox* combo);

// The name of account n (given as text); empty when there is none.
QString GetAccountNameByNumber(const QString& number);
// The Conti.Dat code line of the account with that name; empty when none.
QString FindAccountCodeByName(const QString& name);
// The account number of a code line: its last two characters, trimmed.
QString ExtractAccountNumber(const QString& codeLine);
// The type letter of account n: C, S, B, N, P or R; "C" for an unknown account or 100 and over.
QChar GetAccountTypeByNumber(int number);

// Makes the account of a list entry ("nn  name") the active journal account.
void ActivateAccountFromText(const QString& entry);
// Makes the account with that name the active journal account.
void ActivateAccountByName(const QString& name);
// The active account's number (0 when none).
int ActiveAccountNumber();

// The movement-code file of account n: CodCassa.cmv, CodBanca.cmv or Conto_nn.cmv.
QString GetMovementCodeFilePath(int account);
// The code trimmed and upper-cased, a leading "+" made "E" and "-" made "U"; with pad a code of 2
// or 3 characters gets zeros after its letter up to 5 characters.
QString NormalizeMovementCode(const QString& code, bool pad);
// The description of a code among the active account's codes; empty when not found.
QString GetMovementCodeDescription(const QString& code);
// Lets the user choose a movement code of the active account; empty when nothing was chosen. The
// description of the chosen code is left in ChosenMovementCodeDescription.
QString ChooseMovementCode();
extern QString ChosenMovementCodeDescription;

// The posting text of sales invoices as installed: three rows on, code "EIF01", accounts 04, 05, 06.
QString BuildDocumentPostingDefaults();

// Reads (and, with SaveNumProgrPNota, writes) the journal and statement progressive numbers of
// NumPrgPN.dat; both act only with the flag set or in multi-user mode.
void LoadNumProgrPNota(bool flag);
void SaveNumProgrPNota(bool flag);

// The active journal account kept aside while a settings dialog may change the accounts, and put back.
void SaveActiveAccount();
void RestoreActiveAccount();
// Warns when the collections or cash-VAT rules are on and their journal accounts or codes are missing.
void WarnMissingCashVatAccounts();

// Installs the accounting routines above into the hooks of core and archive.
void InstallAccountingServices();

}  // namespace zel
