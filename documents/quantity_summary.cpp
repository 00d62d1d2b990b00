/*
 * Keeps the one shared set of summary texts, emptied by a state reset, and joins three of them
 * into a bracketed sum.
 */
#include "documents/quantity_summary.h"

#include "core/global_state.h"

namespace zel {

namespace {
QuantitySummaryTexts summaryTexts;
StateResetRegistration resetSummary([] { summaryTexts = QuantitySummaryTexts(); });
}  // namespace

QuantitySummaryTexts& QuantitySummary = summaryTexts;

QString FormatQuantityBreakdown()
{
    const QuantitySummaryTexts& q = QuantitySummary;
    if (q.available.isEmpty())
        return QString();
    // Incoming "5", committed "3" and available "2" give " (+5-3=2)", while an incoming "-5" goes
    // in unchanged.
    const QString incoming = q.incoming.startsWith('-') ? q.incoming : "+" + q.incoming;
    const QString committed = q.committed.startsWith('-') ? q.committed : "-" + q.committed;
    return " (" + incoming + committed + "=" + q.available + ")";
}

}  // namespace zel
