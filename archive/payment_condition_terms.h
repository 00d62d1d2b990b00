#pragma once

// A party's payment condition and its due-date code ("Codice Scadenze"): the conditions' table names
// in each row's comment the code that goes with it ("MP12 RIBA - Codice Scadenze 102"). Where a
// condition is chosen, a code that differs from the one in use is said and the condition's offered.

#include <QString>

namespace zel {

// The due-date code a condition's comment names, -1 when it names none.
int PaymentConditionTermsCode(const QString& comment);

// When the chosen condition's comment names a due-date code other than the one in use (its text, a
// blank one meaning none), asks whether to use the condition's; true when the user says so. whose
// names the holder of the code in use ("del cliente", "del documento").
bool OfferPaymentConditionTermsCode(const QString& condition, const QString& comment, const QString& codeInUse,
                                    const QString& whose, int& conditionCode);

}  // namespace zel
