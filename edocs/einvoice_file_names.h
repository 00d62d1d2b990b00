#pragma once

// The names of a document's FatturaPA file and of its viewable copy, the name of an attachment's
// copy in the year folder, and the creator's side files: the error list kept between runs
// (ErroriXml.dat) and the temporary text it is printed from (Err_Xml.tmp).

#include "edocs/einvoice_form_data.h"

#include <QString>
#include <QStringList>

namespace zel {

// The transmitter's country (blank: "IT") and code (blank: eleven zeros), "_" and the form's
// "Progressivo file" (blank: the progressive of the "Invio" number), reduced to file-name
// characters, ".xml", in the XML folder.
QString FatturaPAFileName(const EInvoiceFormData& form);
// "Fat_" + the alphanumeric number + "_" + the year, "/" as "_": the prefix of the viewable copy.
QString EInvoiceDisplayName();
// The name under which a picked attachment is copied into the year folder: the XML file's base name,
// "_" and the picked file's name.
QString AttachmentCopyName(const EInvoiceFormData& form, const QString& pickedPath);

// ErroriXml.dat in the archive folder.
QString XmlErrorListFileName();
// Replaces ErroriXml.dat with the lines; false (reported) when it cannot be written.
bool SaveXmlErrorList(const QStringList& lines);
// The kept list when its first line is the caption (the list of this document), else empty.
QStringList LoadXmlErrorList(const QString& caption);
// Writes the list to Err_Xml.tmp in the temporary folder and shows it in the document window.
void PrintXmlErrorList(const QStringList& lines);

}  // namespace zel
