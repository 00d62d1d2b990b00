#pragma once

// Reading a flat EDI INVOIC file (the Euritmo INVOIC layout, one record a line, a three-letter tag
// at the start) into the current document: header, party, notes and payment texts through the
// INVOIC data-item map, due dates, rows, delivery-note references, charges, VAT buckets and totals.
// The document is not saved here.

#include <QString>

namespace zel {

struct RecArchivio;

// Clears the current document and reads the file into it; newParty tells that no element of the
// party archive matched the invoicee. False without an archive, or after "File [path] non trovato".
bool ImportEdiInvoicFile(RecArchivio* partyArchive, bool& newParty, const QString& path);

}  // namespace zel
