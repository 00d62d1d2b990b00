#pragma once
// A month's sheet of the cash journal for the benchmarks of loading and totalling sheets.
#include "accounting/journal_accounts.h"
#include "accounting/journal_sheets.h"
#include "core/dates.h"

#include <QString>

namespace zel::bench {

// Makes cash account "01" the active one and saves its sheet of March 2024 with count
// registrations, every third an expense, their annotations ending in suffix. Returns the sheet's
// path; the sheet is not left loaded.
inline QString SaveMarchCashSheet(int count, const QString& suffix)
{
    ActiveAccountNumber = QStringLiteral("01");
    SetActiveAccountType(u'C');
    JournalSheetRows.clear();
    for (int i = 0; i < count; ++i) {
        RecJournalRow row;
        row.dateKey = MakeDateKey35(1 + i % 28, 3, 2024);
        row.amount = 0.01 * ((i * 7919) % 1000000);
        row.annotation = QStringLiteral("Fattura %1/A del 12/03/2024 - Ferramenta Rossi S.r.l.").arg(i) + suffix;
        row.code = i % 3 == 0 ? QStringLiteral("U0002") : QStringLiteral("E0001");
        row.progressive = 1000 + i;
        JournalSheetRows.push_back(row);
    }
    const QString path = GetJournalSheetPath(3, 2024);
    SaveJournalSheet(path);
    FreeJournalSheet();
    return path;
}

}  // namespace zel::bench
