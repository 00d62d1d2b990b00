#pragma once

// The FatturaPA writer run: the current document, the per-document e-invoice data and the company's
// e-invoice data become the lines of one FatturaPA file of version 1.0, 1.1 or 1.2 (the generation
// follows today's date), with the list of every problem found.

#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_element_writer.h"

#include <QString>

namespace zel {

// The whole run. The caption of the creator form heads the error list, which is how a kept list is
// recognised as the one of this document. The form's "Progressivo file" is written back without
// blanks; the company's unused name fields are emptied in memory. The finished file goes through
// the exchange system's checks (CheckFatturaPAFile), whose findings join the error list. The file
// (FatturaPAFileName) is written whatever the errors, for the user to look at; a file that cannot
// be written is reported and listed as an error. Only a run without errors may be filed.
void WriteFatturaPAXml(FatturaPAWriterState& state, EInvoiceFormData& form, const QString& caption);

// The parts of a run, in their order.
void StartFatturaPARun(FatturaPAWriterState& state, EInvoiceFormData& form, const QString& caption);
void WriteFatturaPARoot(FatturaPAWriterState& state, const EInvoiceFormData& form);
void WriteFatturaPAHeader(FatturaPAWriterState& state, EInvoiceFormData& form);
void FinishFatturaPARun(FatturaPAWriterState& state, const EInvoiceFormData& form);
// The findings of the exchange system's checks on the file's bytes, as errors of the run; the
// checks that the writer's own rules make while writing are not repeated.
void AddFatturaPACheckErrors(FatturaPAWriterState& state, const QByteArray& bytes);
// The file's bytes: every line ended by CR LF.
QByteArray FatturaPAFileBytes(const FatturaPAWriterState& state);

// The namespaces of the root element.
inline constexpr char kXmlSignatureNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
// The namespace of a version ("1.0", "1.1", "1.2").
QString FatturaPANamespace(const QString& version);
// "1.0", "1.1" or "1.2" by the current generation.
QString FatturaPAVersionText();

}  // namespace zel
