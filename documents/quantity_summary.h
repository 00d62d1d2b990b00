#pragma once

// The quantities of one article shown together: current, committed, incoming and available, and
// the one-line breakdown the detail editors put beside their stock labels.

#include <QString>

namespace zel {

// Set by the caller before the summary is shown or the breakdown formatted.
struct QuantitySummaryTexts {
    QString stock;      // role 22
    QString incoming;   // role 49
    QString committed;  // role 47
    QString available;  // role 68
    QString description;
};
extern QuantitySummaryTexts& QuantitySummary;

// " (+incoming-committed=available)"; empty when the available text is empty. A text that already
// starts with "-" gets no further sign.
QString FormatQuantityBreakdown();

}  // namespace zel
