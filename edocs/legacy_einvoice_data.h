#pragma once

// The e-invoice data that the previous version kept beside each sales invoice (".ddx" files): one
// value per line, read once by the data conversion.

#include <QString>

namespace zel {

struct EInvoiceFormData;

// Reads a legacy data file into the form; false (the form unchanged) when the file is missing, cannot
// be read or is not of that layout (no end marker after its values). Numbers
// that do not read count as 0 with one "Dati numerici errati" message naming the file.
bool LoadLegacyEInvoiceDataFile(const QString& path, EInvoiceFormData& form);
// The same, giving the invoice's packed e-invoice data (empty when the file was not read).
bool LoadLegacyEInvoiceDataFile(const QString& path, QString& packedText);

}  // namespace zel
