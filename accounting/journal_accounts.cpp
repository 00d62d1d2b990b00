#include "accounting/journal_accounts.h"

#include "core/accounting_hooks.h"

namespace zel {

void FillAccountComboBox(QComboBox* /*combo*/, bool /*withNumber*/)
{
    // pending: Conti.Dat is read with the journal of accounting; the list stays as it is.
}

void ActivateAccountFromText(const QString& /*entry*/)
{
    // pending: the active journal account is kept by the journal of accounting.
}

void ActivateAccountByName(const QString& /*name*/)
{
    // pending: the active journal account is kept by the journal of accounting.
}

void SaveActiveAccount()
{
    // pending: the active journal account is kept by the journal of accounting.
}

void RestoreActiveAccount()
{
    // pending: the active journal account is kept by the journal of accounting.
}

void WarnMissingCashVatAccounts()
{
    // pending: the journal accounts come with the journal of accounting; nothing is checked yet.
}

void LoadNumProgrPNota(bool /*flag*/)
{
    // pending: NumPrgPN.dat is read with the journal of accounting.
}

void SaveNumProgrPNota(bool /*flag*/)
{
    // pending: NumPrgPN.dat is written with the journal of accounting.
}

void InstallAccountingServices()
{
    AccountingServiceHooks& hooks = AccountingServices();
    hooks.LoadNumProgrPNota = LoadNumProgrPNota;
    hooks.SaveNumProgrPNota = SaveNumProgrPNota;
}

}  // namespace zel
