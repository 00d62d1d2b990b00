#pragma once

// A journal line of a posting record as the tests make them: dated 10/04/2024.

#include "accounting/recorded_posting.h"

#include <QString>

namespace zel::test {

// `payment`: a payment or collection line; `income`: one that collects.
inline DocumentPostingRecord::JournalLine RecordLineOf(const char* account, const char* code, const QString& text,
                                                       double amount, bool payment = false, bool income = false)
{
    DocumentPostingRecord::JournalLine l;
    l.day = 10;
    l.month = 4;
    l.year = 2024;
    l.account = QString::fromLatin1(account);
    l.code = QString::fromLatin1(code);
    l.description = text;
    l.amount = amount;
    l.payment = payment;
    l.income = income;
    return l;
}

}  // namespace zel::test
