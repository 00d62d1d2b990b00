#pragma once

// The per-document e-invoice data string: the creator form's fields as "~"-ended fields after the
// format tag "$1", kept in the document header (sFattutaPa) and, as the form's defaults, as the one
// line of ParDocXml9.dat.

#include "edocs/einvoice_form_data.h"

#include <QString>

namespace zel {

inline constexpr char kEInvoiceDataFormatTag[] = "$1";

QString PackDocumentEInvoiceData(const EInvoiceFormData& form);
// Fills the form from a string; a missing field reads as empty. A tag other than "$1" is shown
// ("Versione Fattura Elettronica errata") and the fields are read all the same; indexes that are
// not numbers count as 0 with one "Dati numerici errati" message.
void UnpackDocumentEInvoiceData(const QString& text, EInvoiceFormData& form);

// The defaults file ParDocXml9.dat in the archive folder.
QString EInvoiceFormParametersFile();
// Writes the packed form as the only line of the file; false (shown) when it cannot be written.
bool SaveEInvoiceFormParameters(const QString& path, const EInvoiceFormData& form);
// Unpacks the file's first line; a missing or unreadable file unpacks an empty string.
void LoadEInvoiceFormParameters(const QString& path, EInvoiceFormData& form);

// After the creator was used from the document editor: stores the form's data into the current
// document when it may be changed, warning about a document type that contradicts the credit-note
// flag, and marks it modified only when the stored string changed. Data that do not fit the room of
// the document header are not stored (the previous data stay) and the user is told to shorten
// them. True when the document holds the form's data.
bool StoreDocumentEInvoiceData(const EInvoiceFormData& form);

// The index of "TD04    nota di credito" in the document types.
inline constexpr int kCreditNoteDocumentType = 3;

}  // namespace zel
