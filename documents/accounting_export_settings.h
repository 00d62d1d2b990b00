#pragma once

// The accounting-export settings of the print and dispatch dialog, as that dialog hands them to the
// writers before a run: each of its tables copied into two parallel "|"-lists.

#include <QString>

#include <array>

namespace zel {

inline constexpr int kExportDataFieldCount = 5;

struct AccountingExportSettingsSet {
    QString CompanyCode = QStringLiteral("00001");
    // VAT label -> accounting VAT code.
    QString VatLabels;
    QString VatCodes;
    // Series index as decimal text -> accounting series code.
    QString SeriesIndexes;
    QString SeriesCodes;
    // Document code ("rv", "iv", ..., "ra", "ia", ...) -> account.
    QString DocumentCodes;
    QString Accounts;
    // For export data fields 1..5 the number (1..33) of the header question holding it; 0 none.
    std::array<int, kExportDataFieldCount> ExportDataQuestions{};
};

extern AccountingExportSettingsSet& AccountingExportSettings;

}  // namespace zel
