#pragma once

// A party's payment condition and its due-date code ("Codice Scadenze"): the conditions' table names
// in each row's comment the code that goes with it ("MP12 RIBA - Codice Scadenze 102"). Where a
// condition is chosen, a code that differs from the one in use is said and the condition's offered.

#include <QString>

#include <optional>

namespace zel {

// 0..299 or 400 once the ten-thousands and thousands of the absolute value are taken off; above
// 1599200 never. "Above", not "at least": 1000 and 11000 are invalid, 2000 and 10000 valid.
bool IsValidPaymentTermsCode(int code);

// The due-date code a condition's comment names; none when it names none or a code that is no valid
// one (the instalments could not be computed from it).
std::optional<int> PaymentConditionTermsCode(const QString& comment);

// When the chosen condition's comment names a due-date code other than the one in use (its text, a
// blank one meaning none), asks whether to use the condition's; true when the user says so. whose
// names the holder of the code in use ("del cliente", "del documento").
bool OfferPaymentConditionTermsCode(const QString& condition, const QString& comment, const QString& codeInUse,
                                    const QString& whose, int& conditionCode);

}  // namespace zel
