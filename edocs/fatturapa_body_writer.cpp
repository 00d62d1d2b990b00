#include "edocs/fatturapa_body_writer.h"

namespace zel {

void WriteFatturaPABodyData(FatturaPAWriterState& state, EInvoiceFormData& form)
{
    // pending: DatiBeniServizi, DatiPagamento and Allegati of the current document's rows and of the
    // form's payment and attachment tables; until they exist the body ends after DatiGenerali.
    (void)state;
    (void)form;
}

}  // namespace zel
