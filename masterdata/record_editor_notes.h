#pragma once

// The record editor's side of the element notes: the alert note shown when an element is opened,
// the "Note" command and the notes text of the help panel.

#include <QString>

class QTextEdit;

namespace zel {

// Modify and view: the element's alert note, when its notes field holds an alert marker.
void ShowNoteAlert();
// "Note" (F4): the notes of the current element; the support-call stamps insert a first line.
void ShowEditorNotes(const QString& firstLine = QString(), bool insertFirstLine = false);
// Fills `view` with the notes of the current element (help panel view "note").
void LoadEditorNotesText(QTextEdit* view);

}  // namespace zel
