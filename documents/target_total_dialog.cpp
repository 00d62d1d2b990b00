#include "documents/target_total_dialog.h"

#include "core/message_dialogs.h"

namespace zel {

bool ShowTargetTotalDialog(const QString& /*caption*/, const QString& /*amountLabel*/, double& /*amount*/,
                           bool /*vatCentRounding*/, bool /*manyRows*/, bool /*cursorRowMayChange*/, bool& changePrices,
                           bool& cursorRowOnly)
{
    // pending: the form TFormLegTot comes with the target total of the detail editor; until then
    // nothing is confirmed.
    changePrices = true;
    cursorRowOnly = false;
    ShowNotYetAvailable();
    return false;
}

}  // namespace zel
