#pragma once

// The output forms that live for the whole run: the text preview and the letter editor.

namespace zel {

// Created by the program block at start: `TFormAnteprimaSt` after the detail editor, the letter
// editor `TEditorMainForm` after the table editor.
void CreateTextPreviewForm();
void CreateLetterEditor();

}  // namespace zel
