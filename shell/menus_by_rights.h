#pragma once

// The menus of the main window by the user's rights and the settings; the start calls them in
// the order its steps say.

namespace zel {

class TForm1;

void UpdateCategoryMenuCaptions(TForm1& form);
void RefreshArchiveMenus(TForm1& form);
// True when the start must be aborted (the menus were not applied).
bool ApplyUserRightsToMenus(TForm1& form);
void EnableMainMenus(TForm1& form, bool enabled);
void UpdateDeleteCommands(TForm1& form);
void UpdateUserSlotMenus(TForm1& form, int mode);
void UpdateHelpMenus(TForm1& form);
void UpdateNetworkMenus(TForm1& form);
void UpdateStatementMenus(TForm1& form);
// The month captions and buttons of the journal page, and the active account shown there.
void SetJournalMonthCaptions(TForm1& form);
void UpdateJournalMonthButtons(TForm1& form);
void RefreshActiveAccount(TForm1& form);

}  // namespace zel
