#pragma once

// The e-invoice archive of the current document: its year folder "Anno_" + year inside the XML
// folder, filled with the viewer program and the stylesheets, and the name of its issued record.

#include "core/einvoice_record.h"

#include <QString>

#include <functional>

namespace zel {

// What the issued-record form shows as the year folder: the folder, or "> > > Errore < < < " + the
// folder when it could not be made.
extern QString& EInvoiceYearFolderField;

// The record key of the current document.
EInvoiceRecordKey BuildEInvoiceRecordKey();
// The full path of the current document's record in EInvoiceYearFolder.
QString IssuedEInvoiceRecordFileName();
// The path of the current document's record under its kind prefix. A record stored before the
// number kept its separators ("3/24" named "324") is still found: its earlier name is taken when no
// record has the present one and the earlier record (storedNumber reads it) holds this number.
QString CurrentEInvoiceRecordPath(const std::function<QString(const QString& path)>& storedNumber);
// Sets EInvoiceYearFolder for CurrentDocumentYear without making the folder.
void SetEInvoiceYearFolder();
// Sets EInvoiceYearFolder for CurrentDocumentYear and creates it; a new folder, or one without
// "AT_v1.1.xsl", gets the viewer program and the stylesheets copied from the Help folder.
void PrepareEInvoiceYearFolder();

// Keeps a copy of source in folder under its own name, never over another file: a name that holds
// other bytes (another supplier's "fattura.xml", the same name in another year, the file a record
// named before another was picked for it) makes the copy take the first free "name_2", "name_3"...
// (the number before the first dot), and the same bytes found under one of these names are the same
// file, kept once. The name kept, for the record; a copy that fails is shown, and the name meant for
// it is given all the same; none when the name is refused (said) or no name of its own is left.
// `asName`, when given, is the name the copy is kept under instead of the source's; `kept`, when
// given, tells whether the file is there.
QString KeepEInvoiceFileCopy(const QString& source, const QString& folder, const QString& asName = QString(),
                             bool* kept = nullptr);

}  // namespace zel
