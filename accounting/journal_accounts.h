#pragma once

// What the main window uses of the journal accounts at start: the "Conto Attivo" list, the active
// account and the progressive numbers of the journal.

#include <QString>

class QComboBox;

namespace zel {

// Fills the list with the active journal accounts of Conti.Dat, each preceded by its two-digit
// number and a blank when withNumber is set.
void FillAccountComboBox(QComboBox* combo, bool withNumber);
// Makes the account of a list entry ("nn name") the active journal account.
void ActivateAccountFromText(const QString& entry);
// Makes the account with that name the active journal account.
void ActivateAccountByName(const QString& name);

// Reads (and, with SaveNumProgrPNota, writes) the journal and statement progressive numbers of
// NumPrgPN.dat.
void LoadNumProgrPNota(bool flag);
void SaveNumProgrPNota(bool flag);

// The active journal account kept aside while a settings dialog may change the accounts, and put back.
void SaveActiveAccount();
void RestoreActiveAccount();
// Warns when the cash-accounting VAT rule is on and its journal accounts are missing.
void WarnMissingCashVatAccounts();

// Installs the accounting routines above into the hooks of core and archive.
void InstallAccountingServices();

}  // namespace zel
