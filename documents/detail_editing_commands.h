#pragma once

// The detail editor's row-editing controls and commands: the grid's cell commits, clicks and keys,
// the row and block-move commands, free goods, long descriptions, the article searches and the row
// imports, lists and files.

namespace zel {

class TFormMfat3;

// Adds the controls to the form and binds the grid and the commands.
void BindDetailEditingCommands(TFormMfat3& form);
// Visibility and enabling that follow the kind, the options and the list files.
void UpdateDetailEditingCommands();

}  // namespace zel
