#pragma once

// "Assegna il totale uguale a ...": the dialog that asks the total the rows are to reach.

#include <QString>

namespace zel {

// Shows the target-total dialog with its caption and amount label; amount in: the current total,
// out: the target. Out: changePrices (else the discounts) and cursorRowOnly. True when confirmed
// with "OK".
bool ShowTargetTotalDialog(const QString& caption, const QString& amountLabel, double& amount, bool vatCentRounding,
                           bool manyRows, bool cursorRowMayChange, bool& changePrices, bool& cursorRowOnly);

}  // namespace zel
