#include "edocs/einvoice_preparation.h"

#include "core/global_state.h"

namespace zel {

namespace {

EInvoicePreparationState preparationState;

const StateResetRegistration resetPreparationState([] { preparationState = EInvoicePreparationState(); });

}  // namespace

// pending: PrepareEInvoiceData (the filling of the creator form for the current document) sets these;
// until it exists the party counts as found.
EInvoicePreparationState& EInvoicePreparation = preparationState;

}  // namespace zel
