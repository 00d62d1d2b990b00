#pragma once

// The detail editor's event bindings: every command reached from its buttons, main-menu and pop-up
// entries with its shortcut, the closing commands, and the clicks, double clicks and keys of the
// form's grids.

namespace zel {

class TFormMfat3;

// Adds the remaining entries and tool buttons and binds every control to its handler; the last
// binder the form runs.
void BindDetailFormEvents(TFormMfat3& form);

// The form's window placement, restored by its name and saved when changed.
void RestoreDetailFormPlacement();
void SaveDetailFormPlacement();

}  // namespace zel
