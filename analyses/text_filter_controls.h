#pragma once

// The word filters of the analysis windows: the edits that switch their filter on while they hold a
// text, and the row of the four ways of comparing ("parziale", "contenuto", "ric. lista", "diverso").

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace zel {

struct TextFilterOptionBoxes {
    QCheckBox* partial = nullptr;     // "parziale"
    QCheckBox* contained = nullptr;   // "contenuto", ticked at the start
    QCheckBox* list = nullptr;        // "ric. lista"
    QCheckBox* different = nullptr;   // "diverso"
    QHBoxLayout* row = nullptr;       // the four side by side, for the caller's layout
};

TextFilterOptionBoxes BuildTextFilterOptions(QWidget* parent);

// The edit's text is kept in upper case (the cursor stays where it was), and the box is ticked while
// the edit holds a text and cleared when it is blank.
void BindFilterEdit(QLineEdit* edit, QCheckBox* box, bool upperCase);

}  // namespace zel
