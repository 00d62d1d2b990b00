#pragma once

// The services of accounting that core and archive call, and the journal data they read. See
// core/shell_hooks.h for how hooks are installed. The statement keys of the party archives are
// reached through archive/archive_accounting_hooks.h.

#include <QString>

#include <functional>

namespace zel {

// The next progressive number of the cash and bank journal.
extern int& NextJournalProgressive;
// The next progressive number of the account statements.
extern int& NextStatementProgressive;

// --- Accounting: services -------------------------------------------------------------------------

struct AccountingServiceHooks {
    // Read and write NumPrgPN.dat (flag set, or multi-user mode). Default: nothing.
    std::function<void(bool flag)> LoadNumProgrPNota;
    std::function<void(bool flag)> SaveNumProgrPNota;
    // Empties the loaded statements, due dates and journal sheet at workspace open. Default: nothing.
    std::function<void()> ResetAccountingSessionState;
    // Describes the instalments of a payment-terms code from a start date. Default: empty output.
    std::function<void(int day, int month, int year, QString& out, double amount, int maxLength,
                       const QString& code)>
        DescribePaymentTermsCode;
    // Fills empty journal posting defaults after zeSysMul.dat is read. Default: nothing.
    std::function<void()> EnsureDocumentPostingDefaults;
    // The default due-date book of the personalisation file (number, description) becomes the last
    // book chosen. Default: nothing.
    std::function<void(const QString& code, const QString& name)> SetDefaultDueDateBook;
};

AccountingServiceHooks& AccountingServices();
void RestoreDefaultAccountingServices();

}  // namespace zel
