#include "documents/document_numbers.h"

#include "documents/document_kinds.h"
#include "printing/document_parameters.h"

namespace zel {

QString GetDocumentNumberText()
{
    if (DocumentKindParameters.AlphanumericNumbering)
        return CurrentDocumentHeader.REC.ALFN_FATT2;
    return FormatTwoDigitNumber(CurrentDocumentHeader.REC.NUM_FATT);
}

}  // namespace zel
