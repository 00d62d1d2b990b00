#pragma once

// Getting registrations out of the sheet editor's grid: the clipboard file SchedaPn.tmp, the move or
// copy of rows into another sheet and the carry of December's balance into the next January.

#include "accounting/journal_accounts.h"

namespace zel {

class TFormpScheda;

// The sheet the last transfer went to; the editor sets it to the edited sheet when it opens.
extern TSaveContoAttivo& SheetTransferTarget;

// Writes all used rows, or the current one, to the clipboard file (appended to it with append).
void SaveSheetRowsToClipboard(TFormpScheda& form, bool currentRowOnly, bool append);
// Fills the grid after its last used row with the rows of the clipboard file.
void PasteSheetRowsFromClipboard(TFormpScheda& form);
// Moves or copies the current row, or all rows, into a sheet the user chooses.
void MoveOrCopySheetRows(TFormpScheda& form, bool move, bool currentRowOnly);
// A move of rows cut short by a kill or a power cut, completed from the station's record: the
// rows on the target sheet and out of the edited one, both months summed again. True when there was
// none or it is whole now. One whose sheets another station holds waits for a later completion,
// told only when `tellBusy` (the next move, that it stops).
bool CompleteInterruptedSheetMove(bool tellBusy = false);
QString SheetMoveRecordPath();
// Writes the December balance as the first registration of the next year's January sheet.
void CarryYearBalanceForward(TFormpScheda& form);

}  // namespace zel
