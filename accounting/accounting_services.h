#pragma once

// The accounting routines that core and archive call through their hooks.

#include <QString>

namespace zel {

// The workspace opens: the journal's lists, the loaded due dates and statements emptied, the journal
// month set to today.
void ResetAccountingSessionState();

// The payment-terms code given as text (an unreadable one describes nothing).
void DescribePaymentTermsCodeText(int day, int month, int year, QString& text, double total, int maxLength,
                                  const QString& code);

// Installs the accounting routines into the hooks of core and archive.
void InstallAccountingServices();

}  // namespace zel
