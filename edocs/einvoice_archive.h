#pragma once

// The e-invoice archive of the current document: its year folder "Anno_" + year inside the XML
// folder, filled with the viewer program and the stylesheets, and the name of its issued record.

#include "core/einvoice_record.h"

#include <QString>

namespace zel {

// What the issued-record form shows as the year folder: the folder, or "> > > Errore < < < " + the
// folder when it could not be made.
extern QString& EInvoiceYearFolderField;

// The record key of the current document.
EInvoiceRecordKey BuildEInvoiceRecordKey();
// The full path of the current document's record in EInvoiceYearFolder.
QString IssuedEInvoiceRecordFileName();
// Sets EInvoiceYearFolder for CurrentDocumentYear without making the folder.
void SetEInvoiceYearFolder();
// Sets EInvoiceYearFolder for CurrentDocumentYear and creates it; a new folder, or one without
// "AT_v1.1.xsl", gets the viewer program and the stylesheets copied from the Help folder.
void PrepareEInvoiceYearFolder();

}  // namespace zel
