#pragma once

// The rest of the FatturaPA body after DatiGenerali: DatiBeniServizi (the detail lines, the lines of
// the header expenses and the VAT summaries), DatiPagamento and Allegati.

#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_element_writer.h"

#include <QString>

namespace zel {

struct ARTC;

void WriteFatturaPABodyData(FatturaPAWriterState& state, EInvoiceFormData& form);

// One DettaglioLinee of a row, or nothing when the row is filtered out (no description, or neither
// quantity nor VAT code unless note rows are always written). withholding: the row may carry
// Ritenuta.
void WriteLineDetailBlock(FatturaPAWriterState& state, EInvoiceFormData& form, ARTC& row, bool withholding);
// Whether a row becomes a detail line (the filter above).
bool IsWrittenFatturaPALine(const ARTC& row);
// Whether the row adds an amount to the totals (free goods add none).
bool RowHasAmount(const ARTC& row);
// A line of a header amount: quantity 1, the amount as its price. The header keeps these amounts
// net of VAT, so the price is never taken as VAT-inclusive.
void WriteSyntheticLine(FatturaPAWriterState& state, EInvoiceFormData& form, const QString& description,
                        double vatCode, double price, bool withholding);
// Writes Natura when the description of the VAT code starts with a Natura code (with its sub-code,
// "N3.5"), records the Natura errors and gives the rest of the description, the legal reference.
QString CheckLineNatura(FatturaPAWriterState& state, double vatCode);
// One DatiRiepilogo.
void WriteVatSummaryBlock(FatturaPAWriterState& state, const EInvoiceFormData& form, double rounding, double tax,
                          double vatCode, double taxable);
// One configurable AltriDatiGestionali of a row (set 0 or 1).
void WriteOtherManagementData(FatturaPAWriterState& state, int set, const ARTC& row);
void WritePaymentBlock(FatturaPAWriterState& state, const EInvoiceFormData& form);
void WriteAttachmentsBlock(FatturaPAWriterState& state, const EInvoiceFormData& form);

// The content of an attachment: standard Base64 in groups of 76 characters separated by blanks (the
// line breaks of the encoding as the writer's cleaning leaves them).
QString EncodeAttachmentBase64(const QByteArray& bytes);

}  // namespace zel
