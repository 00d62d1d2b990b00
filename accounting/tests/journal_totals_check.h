#pragma once

// The check every posting test ends with: each month's totals of the accounts are what that month's
// journal sheet sums, so a posting killed half way never leaves the totals apart from the rows.

#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace zel::test {

inline void ExpectMonthTotalsFollowTheSheets(std::initializer_list<const char*> accounts, int year, int firstMonth,
                                             int lastMonth)
{
    for (const char* account : accounts) {
        ActiveAccountNumber = QString::fromLatin1(account);
        LoadMonthlyTotals(ActiveAccountNumber, year);
        for (int month = firstMonth; month <= lastMonth; ++month) {
            LoadJournalSheet(GetJournalSheetPath(month, year), true);
            double sum = 0;
            for (const RecJournalRow& row : JournalSheetRows)
                sum += row.amount;
            FreeJournalSheet();
            EXPECT_DOUBLE_EQ(MonthlyIncomeTotals[std::size_t(month)] + MonthlyExpenseTotals[std::size_t(month)], sum)
                << account << " month " << month;
        }
    }
}

}  // namespace zel::test
