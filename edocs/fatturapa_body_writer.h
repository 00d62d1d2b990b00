#pragma once

// The rest of the FatturaPA body after DatiGenerali: DatiBeniServizi (the detail lines, the lines of
// the header expenses and the VAT summaries), DatiPagamento and Allegati.

#include "edocs/einvoice_form_data.h"
#include "edocs/fatturapa_element_writer.h"

namespace zel {

void WriteFatturaPABodyData(FatturaPAWriterState& state, EInvoiceFormData& form);

}  // namespace zel
