#pragma once

// The menus, pages, tool buttons and outlook buttons of the main window by the user's rights, the
// station's role, the settings, the archives' fields and the custom names. Called at start, after
// commands, after a company switch and when pages are shown.

#include <QString>

class QAction;

namespace zel {

class TForm1;
struct RecArchivio;

// True when the start must end (the window was closed).
bool ApplyUserRightsToMenus(TForm1& form);
void UpdateNetworkMenus(TForm1& form);
void RefreshArchiveMenus(TForm1& form);
void UpdateTableMenus(TForm1& form);
void UpdateDeleteCommands(TForm1& form);
void UpdateHelpMenus(TForm1& form);
void BuildPersonnelMenus(TForm1& form);
// longCaption: two blanks and the archive's name (defaultName when the archive is missing) cut to
// 30 characters; shortCaption the same cut to 14.
void BuildArchiveMenuCaption(QString& longCaption, const RecArchivio* archive, const QString& defaultName,
                             QString& shortCaption);
void UpdateCategoryMenuCaptions(TForm1& form);
void SetCategoryMenuCaption(TForm1& form);
void UpdateStatementMenus(TForm1& form);
void UpdateJournalMonthButtons(TForm1& form);
void UpdateJournalMonthCaptions(TForm1& form);
void FillActiveAccountCombo(TForm1& form);
void ShowActiveAccountName(TForm1& form, const QString& name);
void RefreshActiveAccount(TForm1& form);
void RefreshJournalControls(TForm1& form);
// RefreshArchiveMenus, then RefreshJournalControls.
void RefreshAfterCommand(TForm1& form);
void EnableMainMenus(TForm1& form, bool enabled);
// n <= 2 the retail counter's operators, n >= 2 the goods-loading operators.
void UpdateUserSlotMenus(TForm1& form, int n);
// The slot's item takes the operator's name; visible when the slot is active and the name is not
// blank; anyVisible is set when it is.
void SetUserMenuItem(QAction* item, int slot, bool& anyVisible);

// Whether the station may run the server-only commands.
bool ServerOrSingle();

// The last CategoryTablesVersion the captions were built for.
extern int& SeenCategoryTablesVersion;

}  // namespace zel
