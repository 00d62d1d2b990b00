#pragma once

// The e-invoice data that the previous version kept beside each sales invoice (".ddx" files).

#include <QString>

namespace zel {

// Reads a legacy data file and gives the invoice's packed e-invoice data text; false (and an empty
// text) when the file is missing or cannot be read.
bool LoadLegacyEInvoiceDataFile(const QString& path, QString& packedText);

}  // namespace zel
