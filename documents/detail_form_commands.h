#pragma once

// The detail editor's posting, target-total and row-mark commands: their buttons, menu entries and
// the label of the Vari page that describes the cursor row's mark.

class QLabel;
class QPushButton;
class QToolButton;

namespace zel {

class TFormMfat3;

// Adds the controls to the form and binds "Contabilizza", "Magazzino", "Tot" and "Contrassegna".
void BindDetailFormCommands(TFormMfat3& form);

// The controls added, found on the one detail form; null before it is made.
QLabel* DetailRowMarkLabel();        // Label_NoStTrasf
QPushButton* DetailRowMarkButton();  // Button_NoStTrasf "Contrassegna"
QToolButton* DetailTargetTotalButton();  // ToolButton_at "Tot"

}  // namespace zel
