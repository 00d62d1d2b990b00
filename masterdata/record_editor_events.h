#pragma once

// What the record editor's grid events and save commands do: edit detection and the field rules
// when the cursor moves, the main button, "Salva e continua" and "Azzera dati". The form
// (record_editor_form.h) calls these from its handlers.

#include <QString>

namespace zel {

// A click in the field grid or a keyboard move to another cell: edit detection, the rule of the
// row left, then the help panel, the table button and the length label.
void EditorGridCellSelected();
// The field grid lost the focus: edit detection, the remembered cell forgotten, the row rule.
void EditorGridFocusLost();
// A key released in the field grid (Qt key code).
void EditorGridKeyReleased(int key);
// A cell of page k (1..5) edited in place: its value goes to the field's row of the field grid,
// where the field's rules check it as if typed there, and the pages show the result.
void EditorPageCellEdited(int page, int pageRow);
// The main button ("&Salva", "Ok", "Cancella"; F2, "Salva", F3 in the grid), only when enabled and
// visible.
void PressMainButton();
// "Salva e continua" (modify mode).
void SaveAndContinue();
// "Azzera dati".
void ClearEditorData();
// "Assegna Nuovo Codice" and "Aggiorna Codice a Barre".
void AssignNewCodeCommand();
void UpdateBarcodeCommand();
// "Copia il valore selezionato nella riga attiva": the text selected in the help panel.
void CopySelectedValueToRows(const QString& selectedText);

}  // namespace zel
