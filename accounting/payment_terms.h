#pragma once

// The numeric payment-terms code of parties and documents: its validity and its expansion into
// instalments from a document date.

#include <QString>

namespace zel {

// 0..299 or 400 once the ten-thousands and thousands of the absolute value are taken off; above
// 1599200 never.
bool IsValidPaymentTermsCode(int code);

// The instalments of the code from the date: their count (0 for an invalid code or 400), the amount
// of one instalment (total / count, written with the document totals' format code) and the dates
// as a blank-separated text. With showLastAmount the last instalment's amount follows its date in
// brackets when it differs from the others.
void ComputeInstalmentDates(int day, int month, int year, int code, double total, int& count, QString& amountText,
                            bool showLastAmount, QString& dates);

}  // namespace zel
