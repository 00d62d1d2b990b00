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

// pending: SetHeaderExpenseCaptions sets them from the caption lists of the shared personalisation
// file (HeaderExpenseCaptions) by the side of the current kind; until it exists they keep their
// initial names.
extern DocumentExpenseCaptionSet& DocumentExpenseCaptions;

// Orders (kinds 3 and 7) keep the delivered quantity where other documents keep the number of
// packages, when the system option of delivered quantities is on.
bool IsOrderWithDelivered();
// The format code of the packages column: whole delivered quantities (17) in such orders, else the
// quantity format.
int GetPackagesDecimalsForKind();

}  // namespace zel
