#include "masterdata/record_editor_events.h"

#include "masterdata/record_editor.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"

namespace zel {

// pending: edit detection by the remembered cell and the rule of the row left.
void EditorGridCellSelected()
{
    RefreshHelpPanel();
    PlaceTableButton();
    RefreshFieldLabels();
}

// pending: edit detection and the rule of the row left.
void EditorGridFocusLost() {}

// pending: the not-to-insert rule of the current field.
void EditorGridKeyReleased(int)
{
    RefreshLengthLabel();
}

// pending: production batches, consecutive insertion and insertion in succession.
void PressMainButton()
{
    RecordEditorSaved = true;
    if (EditorSession.insertMode || EditorSession.modifyMode)
        SaveEditedElement(true, false);
    else if (EditorSession.deleteMode)
        DeleteEditedElement(false);
    CloseRecordEditor();
}

// pending: "Chiudi" and "Esci" disabled until the editor opens again.
void SaveAndContinue()
{
    SaveEditedElement(true, false);
    RecordEditorSaved = true;
}

void ClearEditorData()
{
    ClearEditorValues();
    EditorSession.modified = false;
    EditorSession.photoChanged = false;
}

// pending: the confirmation question.
void AssignNewCodeCommand() {}

// pending: the next barcode.
void UpdateBarcodeCommand() {}

// pending: the selected text into the following rows.
void CopySelectedValueToRows(const QString&) {}

}  // namespace zel
