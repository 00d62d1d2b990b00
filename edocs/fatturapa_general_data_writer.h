#pragma once

// DatiGenerali of the FatturaPA body: type, currency, date and number of the document, withholding,
// stamp duty, pension fund, header discounts, total, reasons and the reference, progress,
// delivery-note, transport and main-invoice blocks.

#include "edocs/einvoice_document_tables.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_element_writer.h"

#include <QString>

namespace zel {

// Opens FatturaElettronicaBody and writes DatiGenerali.
void WriteFatturaPAGeneralData(FatturaPAWriterState& state, EInvoiceFormData& form);

// One block per row of a reference table, up to the first row without document number, CUP and CIG.
void WriteDocumentReferenceBlock(FatturaPAWriterState& state, const EInvoiceTable& grid, const QString& elementName,
                                 const QString& section, bool ticked);
void WriteSalBlock(FatturaPAWriterState& state, const EInvoiceTable& grid, bool ticked);
void WriteDdtReferenceBlock(FatturaPAWriterState& state, const EInvoiceTable& grid, bool ticked);

// IdFiscaleIVA, CodiceFiscale and Anagrafica of the carrier or the intermediary at the indent, their
// sections numbered after `section`; `partyWords` name the party in the error list.
void WriteFormPartyRegistry(FatturaPAWriterState& state, EInvoiceFormData& form, const EInvoiceRegistryFields& f,
                            int indent, const QString& section, const QString& partyWords);

// The document total of the file: the document's own total is net of withholding tax and, under
// split payment, of VAT.
double FatturaPADocumentTotal();

// Natura N2, N3 or N6 without a sub-code is refused by the exchange system from 2021 on.
void CheckRetiredNaturaCode(FatturaPAWriterState& state, const QString& natura, int documentYear);

}  // namespace zel
