#pragma once

// A new purchase or production cost registered on an article, and the article number fields it sets.

#include "archive/archive_model.h"

#include <QString>

namespace zel {

// The FormatCode of field n of the articles archive when it is a number field, else the default.
int GetArticleFieldRounding(int n, int defaultCode);
// Stores the value, formatted with its field's code (zero shown), into the article role's field.
void SetArticleNumericField(int role, int defaultCode, double value, QString& record);

// A new purchase cost on an article record: the cost history moves back one place when the cost
// changed, the supplier list (with "Legare i costi ultimi ai Fornitori") takes the supplier first,
// the cost goes to the last cost and the cost before discounts, the date (and document) to the last
// supply date.
void RegisterArticlePurchase(QString& record, const QString& supplier, const QString& document, int year,
                             int month, int day, double cost);
// A production cost: the article's record is read from disk, registered from "Produzione" on the
// working date, and saved.
void RegisterArticleProduction(RecArchivio* archive, ELEM* element, double cost);

}  // namespace zel
