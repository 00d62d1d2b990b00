#pragma once

// Each article's stored quantity against the year's quantity movements, as the recalculation of the
// quantity sums them: a posting changes both by the same amount, so the difference of the two is
// the same before a posting and in every state a kill or a power cut leaves after it.

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "core/text_utils.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace zel::test {

// Article code -> stored current quantity minus the sum of its quantity movements of the year, the
// articles read from their record file (the archive open afresh).
inline std::map<QString, double> ArticleQuantityBalance(int year)
{
    std::map<QString, double> balance;
    RecArchivio* a = ArticlesArchive.get();
    if (!a)
        return balance;
    const int codeField = GetPredefinedFieldNumber(a, FieldRole::ArticleCode);
    const int quantityField = GetPredefinedFieldNumber(a, FieldRole::ArticleCurrentQuantity);
    EXPECT_GT(quantityField, 0) << "the articles keep no quantity";
    if (codeField <= 0 || quantityField <= 0 || !ApriArchivio(a, false, true))
        return balance;
    for (ELEM* e = a->PE(); e != nullptr; e = e->Psucc) {
        REC_254 stored;
        ReadArchiveRecord(a, e->NUM_REC, stored);
        double quantity = 0;
        GetArchiveFieldAsNumber(a, quantity, stored.s, quantityField);
        balance[TrimUpperCase(GetElementFieldText(a, e, codeField))] += quantity;
    }
    CHIUDI_ARC_REC(a);
    if (OpenStockLedger(year, true, true)) {
        REC_PNOT2v m;
        for (int i = 1; ReadStockMovement(m, i); ++i)
            balance[TrimUpperCase(m.CodArt3)] -= m.QTA;
        ChiudiPnot(year);
    }
    return balance;
}

// The articles whose balance differs from the one given: "<code> <found> instead of <expected>".
inline QString ArticlesOffTheirMovements(const std::map<QString, double>& expected, int year)
{
    QString off;
    const std::map<QString, double> found = ArticleQuantityBalance(year);
    for (const auto& [code, value] : found) {
        const auto it = expected.find(code);
        const double wanted = it == expected.end() ? 0 : it->second;
        if (std::fabs(value - wanted) > 1e-6)
            off += QStringLiteral("%1 %2 instead of %3; ").arg(code).arg(value).arg(wanted);
    }
    return off;
}

}  // namespace zel::test
