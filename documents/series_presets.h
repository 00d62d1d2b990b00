#pragma once

// Document settings that the activity presets of the company settings set.

#include <QString>
#include <QStringList>

namespace zel {

// The captions of the sales charges of a document, "|"-separated: the sales list of the header
// amount captions, which the shared settings file keeps.
extern QString& SalesChargeCaptions;

// The sales invoices get one series per name, named in that order (the shared settings file keeps
// them).
void SetSalesInvoiceSeries(const QStringList& names);

}  // namespace zel
