#include "shell/menus_by_rights.h"

#include "shell/main_window.h"

namespace zel {

// pending: the menus by rights and settings come with the main window's menus and commands; until
// then every menu stays as the window builds it.

void UpdateCategoryMenuCaptions(TForm1& /*form*/) {}

void RefreshArchiveMenus(TForm1& /*form*/) {}

bool ApplyUserRightsToMenus(TForm1& /*form*/)
{
    return false;
}

void EnableMainMenus(TForm1& form, bool enabled)
{
    if (form.menuBar())
        form.menuBar()->setEnabled(enabled);
}

void UpdateDeleteCommands(TForm1& /*form*/) {}

void UpdateUserSlotMenus(TForm1& /*form*/, int /*mode*/) {}

void UpdateHelpMenus(TForm1& /*form*/) {}

void UpdateNetworkMenus(TForm1& /*form*/) {}

void UpdateStatementMenus(TForm1& /*form*/) {}

void SetJournalMonthCaptions(TForm1& /*form*/) {}

void UpdateJournalMonthButtons(TForm1& /*form*/) {}

void RefreshActiveAccount(TForm1& /*form*/) {}

}  // namespace zel
