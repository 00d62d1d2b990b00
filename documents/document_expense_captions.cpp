#include "documents/document_expense_captions.h"

#include "core/format_codes.h"

#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/global_state.h"

namespace zel {

namespace {

DocumentExpenseCaptionSet documentExpenseCaptions;

const StateResetRegistration resetDocumentExpenseCaptions(
    [] { documentExpenseCaptions = DocumentExpenseCaptionSet(); });

}  // namespace

DocumentExpenseCaptionSet& DocumentExpenseCaptions = documentExpenseCaptions;

bool IsOrderWithDelivered()
{
    return DeliveredQuantityOn && (CurrentDocumentKind == 3 || CurrentDocumentKind == 7);
}

int GetPackagesDecimalsForKind()
{
    return IsOrderWithDelivered() ? 17 : QuantityFormatCode;
}

}  // namespace zel
