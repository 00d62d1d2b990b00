/*
 * Opens the stock ledger analysis if both module checks pass, and stores its category lists after
 * it closes.
 */
#include "analyses/analysis_forms.h"

#include "analyses/stock_ledger_analysis_form.h"
#include "core/users_rights.h"

namespace zel {

void OpenStockLedgerAnalysisForm()
{
    if (!CheckModuleAccess(12, false, true) || !CheckModuleAccess(15, false, true))
        return;
    StockLedgerAnalysisForm form;
    form.Prepare();
    ShowAnalysisForm(form);
    form.StoreCategoryLists();
}

}  // namespace zel
