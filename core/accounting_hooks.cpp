#include "core/accounting_hooks.h"

#include "core/global_state.h"

namespace zel {

namespace {

struct JournalNumberState {
    int NextJournalProgressive = 1000;
    int NextStatementProgressive = 1000;
};

JournalNumberState journalNumberState;

}  // namespace

int& NextJournalProgressive = journalNumberState.NextJournalProgressive;
int& NextStatementProgressive = journalNumberState.NextStatementProgressive;

namespace {

AccountingServiceHooks DefaultAccountingServices()
{
    AccountingServiceHooks hooks;
    hooks.LoadNumProgrPNota = [](bool) {};
    hooks.SaveNumProgrPNota = [](bool) {};
    // Accounting installs the real ones (InstallAccountingServices).
    hooks.ResetAccountingSessionState = [] {};
    hooks.DescribePaymentTermsCode = [](int, int, int, QString& out, double, int, const QString&) { out.clear(); };
    hooks.EnsureDocumentPostingDefaults = [] {};
    hooks.SetDefaultDueDateBook = [](const QString&, const QString&) {};
    return hooks;
}

AccountingServiceHooks& accountingServices()
{
    static AccountingServiceHooks hooks = DefaultAccountingServices();
    return hooks;
}

StateResetRegistration resetAccountingHooks([] {
    journalNumberState = JournalNumberState();
    RestoreDefaultAccountingServices();
});

}  // namespace

AccountingServiceHooks& AccountingServices()
{
    return accountingServices();
}

void RestoreDefaultAccountingServices()
{
    accountingServices() = DefaultAccountingServices();
}

}  // namespace zel
