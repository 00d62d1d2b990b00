/*
 * Keeps the table of accounting callbacks that other code calls through AccountingServices(), and
 * the two counters it reaches by reference. The table starts with defaults that do nothing or give
 * empty output, so callers need no check for an installed hook. A state reset puts back both the
 * counters and those defaults, so installed hooks must be set again after it.
 */
#include "core/accounting_hooks.h"

#include "core/global_state.h"
#include "core/hook_defaults.h"

namespace zel {

namespace {

struct JournalNumberState {
    int NextJournalProgressive = 1000;
    int NextStatementProgressive = 1000;
};

JournalNumberState journalNumberState;

}  // namespace

// Both references stay bound to journalNumberState. The reset therefore assigns a fresh value into
// that object, which brings both numbers back to 1000 for whoever reads them.
int& NextJournalProgressive = journalNumberState.NextJournalProgressive;
int& NextStatementProgressive = journalNumberState.NextStatementProgressive;

namespace {

AccountingServiceHooks DefaultAccountingServices()
{
    AccountingServiceHooks hooks;
    SetHookBaseDefault(hooks.LoadNumProgrPNota, "AccountingServices()", "LoadNumProgrPNota", [](bool) {});
    SetHookBaseDefault(hooks.SaveNumProgrPNota, "AccountingServices()", "SaveNumProgrPNota", [](bool) {});
    // Accounting installs the real ones (InstallAccountingServices).
    SetHookBaseDefault(hooks.ResetAccountingSessionState, "AccountingServices()", "ResetAccountingSessionState", [] {});
    SetHookBaseDefault(hooks.DescribePaymentTermsCode, "AccountingServices()", "DescribePaymentTermsCode",
                       [](int, int, int, QString& out, double, int, const QString&) { out.clear(); });
    SetHookBaseDefault(hooks.EnsureDocumentPostingDefaults, "AccountingServices()", "EnsureDocumentPostingDefaults",
                       [] {});
    SetHookBaseDefault(hooks.SetDefaultDueDateBook, "AccountingServices()", "SetDefaultDueDateBook",
                       [](const QString&, const QString&) {});
    return hooks;
}

AccountingServiceHooks& accountingServices()
{
    // Built on the first call, so start-up code in another source file can reach the table before
    // this file's own globals exist.
    static AccountingServiceHooks hooks = DefaultAccountingServices();
    return hooks;
}

const HookTableRegistration registerAccountingServices("AccountingServices()", AccountingServices);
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
