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

}  // namespace zel
