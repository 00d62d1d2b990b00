#include "masterdata/record_editor_notes.h"

namespace zel {

// pending: the alert note of the element (notes form in alert mode).
void ShowNoteAlert() {}

// pending: the notes form of the current element.
void ShowEditorNotes() {}

// pending: the element's notes file into the help panel.
void LoadEditorNotesText(QTextEdit*) {}

}  // namespace zel
