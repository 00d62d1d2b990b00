/*
 * Hands the accounting routines to core and archive as function hooks, and holds the two that need
 * adapting first: the session reset and the payment-terms description from a text code.
 * InstallAccountingServices has to run before those hooks are used.
 */
#include "accounting/accounting_services.h"

#include "accounting/due_date_book_chooser.h"
#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/payment_terms.h"
#include "accounting/statement_archive.h"
#include "archive/archive_accounting_hooks.h"
#include "core/accounting_hooks.h"
#include "core/number_parsing.h"

namespace zel {

void ResetAccountingSessionState()
{
    ResetJournalSessionState();
    FreeDueDateList();
    FreeDueDateBookCodes();
    FreeStatementOperations();
    // The current due date book falls back to the last one, number and name together.
    CurrentDueDateBookNumber = LastDueDateBookNumber;
    CurrentDueDateBookName = LastDueDateBookName;
}

void DescribePaymentTermsCodeText(int day, int month, int year, QString& text, double total, int maxLength,
                                  const QString& code)
{
    bool failed = false;
    const int value = ParseIntegerFlag(code.trimmed(), failed);
    // Blank text is tested as well as the parse flag. In both cases the output is cleared, so no
    // earlier description is left in it.
    if (failed || code.trimmed().isEmpty()) {
        text.clear();
        return;
    }
    DescribePaymentTermsCode(day, month, year, value, maxLength, total, text);
}

void InstallAccountingServices()
{
    AccountingServiceHooks& hooks = AccountingServices();
    hooks.LoadNumProgrPNota = LoadNumProgrPNota;
    hooks.SaveNumProgrPNota = SaveNumProgrPNota;
    hooks.EnsureDocumentPostingDefaults = EnsureDocumentPostingDefaults;
    hooks.ResetAccountingSessionState = ResetAccountingSessionState;
    hooks.DescribePaymentTermsCode = DescribePaymentTermsCodeText;
    hooks.SetDefaultDueDateBook = SetLastDueDateBook;
    ArchiveAccountingServices().LoadStatementKeys = LoadStatementKeys;
}

}  // namespace zel
