#pragma once

// The names of the header's expense amounts on the side of the current document kind: the header
// form labels its amounts with them and the layout catalogues name the amounts' slots.

#include <QString>

namespace zel {

struct DocumentExpenseCaptionSet {
    QString Transport = QStringLiteral("Trasporto");
    QString SundryExpenses = QStringLiteral("Spese varie");
    QString StampDuty = QStringLiteral("Spese bolli");
    QString Withholding = QStringLiteral("Ritenuta d'Acc.");
    QString Contribution = QStringLiteral("Contributi");
};

extern DocumentExpenseCaptionSet& DocumentExpenseCaptions;

// Reloads the shared personalisation file and sets the five captions from its caption list of the
// current kind's side ("|"-separated); a blank item takes its default name.
void SetHeaderExpenseCaptions();

// Orders (kinds 3 and 7) keep the delivered quantity where other documents keep the number of
// packages, when the system option of delivered quantities is on.
bool IsOrderWithDelivered();
// The format code of the packages column: whole delivered quantities (17) in such orders, else the
// quantity format.
int GetPackagesDecimalsForKind();

}  // namespace zel
