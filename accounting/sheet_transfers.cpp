#include "accounting/sheet_transfers.h"

#include "core/global_state.h"

namespace zel {

namespace {
TSaveContoAttivo sheetTransferTarget;
StateResetRegistration resetState([] { sheetTransferTarget = TSaveContoAttivo(); });
}  // namespace

TSaveContoAttivo& SheetTransferTarget = sheetTransferTarget;

void SaveSheetRowsToClipboard(TFormpScheda& /*form*/, bool /*currentRowOnly*/, bool /*append*/)
{
    // pending: the sheet clipboard file comes with the row transfers.
}

void PasteSheetRowsFromClipboard(TFormpScheda& /*form*/)
{
    // pending: the sheet clipboard file comes with the row transfers.
}

void MoveOrCopySheetRows(TFormpScheda& /*form*/, bool /*move*/, bool /*currentRowOnly*/)
{
    // pending: moving and copying rows into another sheet comes with the row transfers.
}

void CarryYearBalanceForward(TFormpScheda& /*form*/)
{
    // pending: the year-end balance carry comes with the row transfers.
}

}  // namespace zel
