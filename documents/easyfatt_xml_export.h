#pragma once

// The current document as XML in the document-import layout "EasyfattDocuments" of an outside
// invoicing program: one file holds one document or a run of them.

#include <QString>

namespace zel {

struct RecArchivio;

// Phases: 0 head, document and end; 1 head and document (first of a run, rewrites the file);
// 2 document (appends); 3 end (appends). False when the file could not be opened.
bool ExportDocumentToEasyfattXml(RecArchivio* partyArchive, const QString& path, int phase);

// Accents folded ("à" -> "a'", "ì" -> "i"), characters outside 32..126 as blanks, "&" -> "E", "<"
// and ">" as blanks.
QString CleanXmlText(const QString& text);
// The number with the code, blanks and thousands dots out, "." as the decimal mark; empty for 0.
QString FormatXmlDecimal(int code, double value);
// "F", "N", "I", "P", "R", "M", "O" for invoices by their kind, credit note and name; the letter of
// the other kinds.
QString GetExportDocumentType();
// The withholding applies to rows of this VAT code.
bool IsExportableVatCode(double code);
// "00100 Roma RM" gives postcode, town and province.
void SplitDeliveryTown(const QString& text, QString& postcode, QString& city, QString& province);

}  // namespace zel
