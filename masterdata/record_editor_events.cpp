/*
 * Turns cell moves, key releases and commands of the editor into checks, saves and refreshes. Edit
 * detection rests on three fields of the session, the row, column and text of the cell remembered
 * last: when a later event finds another text there, that row is validated. The page grids hold
 * copies, so an edit on a page is written to the field grid first and checked there. The main
 * button picks the batch, insert, modify or delete path from the session's mode flags and closes
 * the form on success, unless insertion goes on.
 */
#include "masterdata/record_editor_events.h"

#include "archive/archive_model.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace zel {

namespace {

bool GridEditable(const QTableWidget* grid)
{
    return grid->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Validates the cell selected last when its text changed since, then remembers the current cell.
void DetectEdit()
{
    RecordEditorSession& s = EditorSession;
    QTableWidget* grid = FieldGrid();
    if (grid == nullptr)
        return;
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row == s.rememberedRow && column == s.rememberedCol && GridCellText(grid, row, column) == s.rememberedText)
        return;
    // Example: row 3 was remembered with "12" and holds "15" when the cursor reaches row 4, so row
    // 3 is validated. After ForgetRememberedCell the row is -1 and nothing is checked.
    if (s.rememberedCol >= kValueColumn && s.rememberedRow >= 0 && s.rememberedRow < grid->rowCount()
        && GridCellText(grid, s.rememberedRow, s.rememberedCol) != s.rememberedText && GridEditable(grid))
        ValidateEditedField(false, true, true, s.rememberedRow);
    s.rememberedCol = column;
    s.rememberedRow = row;
    // Read after the validation, so that a text the rules wrote into this cell is remembered as it
    // stands and not taken for an edit next time.
    s.rememberedText = GridCellText(grid, row, column);
}

void ForgetRememberedCell()
{
    RecordEditorSession& s = EditorSession;
    s.rememberedCol = -1;
    s.rememberedRow = -1;
    s.rememberedText.clear();
}

bool IsChecked(const QCheckBox* box)
{
    return box != nullptr && box->isChecked();
}

bool IsShownAndChecked(const QCheckBox* box)
{
    return box != nullptr && !box->isHidden() && box->isChecked();
}

void SetCloseCommandsEnabled(bool enabled)
{
    TFormInser* form = RecordEditorForm();
    if (form->CloseButton != nullptr)
        form->CloseButton->setEnabled(enabled);
    if (form->CloseItem != nullptr)
        form->CloseItem->setEnabled(enabled);
    if (form->ExitItem != nullptr)
        form->ExitItem->setEnabled(enabled);
}

}  // namespace

void EditorGridCellSelected()
{
    DetectEdit();
    CheckFieldRuleOnLeave();
    RefreshHelpPanel();
    PlaceTableButton();
    RefreshFieldLabels();
}

void EditorGridFocusLost()
{
    // Forgetting the cell first would lose the old text that DetectEdit compares with.
    DetectEdit();
    ForgetRememberedCell();
    CheckFieldRuleOnLeave();
}

void EditorGridKeyReleased(int key)
{
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2
        || key == Qt::Key_F4)
        return;
    CheckFieldNotToInsert();
    RefreshLengthLabel();
}

void EditorPageCellEdited(int page, int pageRow)
{
    RecordEditorSession& s = EditorSession;
    QTableWidget* fields = FieldGrid();
    QTableWidget* pageGrid = PageGrid(page);
    if (fields == nullptr || pageGrid == nullptr || !GridEditable(pageGrid))
        return;
    const int row = FieldRowOfPageRow(page, pageRow);
    if (row < 0 || row >= fields->rowCount())
        return;
    const QString typed = GridCellText(pageGrid, pageRow, kValueColumn);
    const QString before = GridCellText(fields, row, kValueColumn);
    if (typed == before)
        return;
    // The rules read what the cell held before the edit from the edit detection's memory.
    s.rememberedRow = row;
    s.rememberedCol = kValueColumn;
    s.rememberedText = before;
    SetGridCellText(fields, row, kValueColumn, typed);
    ValidateEditedField(false, true, true, row);
    // Otherwise the next DetectEdit would compare the new text with the old one and validate the
    // row a second time.
    ForgetRememberedCell();
    CopyValuesToPages();
    RefreshHelpPanel();
    RefreshFieldLabels();
}

void PressMainButton()
{
    // The mode flags are tested in order, the production batch first because it is a variant of
    // modify mode. With no mode set nothing is written and the form just closes.
    RecordEditorSession& s = EditorSession;
    TFormInser* form = RecordEditorForm();
    if (form->MainButton == nullptr || !form->MainButton->isEnabled() || form->MainButton->isHidden())
        return;
    RecordEditorSaved = true;
    if (s.modifyMode && s.productionBatchMode) {
        CreateProductionLot();
        return;
    }
    bool done = true;
    // A count of 0 or 1 is a plain insertion through SaveEditedElement.
    if (s.insertMode && IsShownAndChecked(form->ConsecutiveBox) && form->ConsecutiveCount->value() > 1)
        done = InsertConsecutiveElements();
    else if (s.insertMode || s.modifyMode)
        done = SaveEditedElement(true, false);
    else if (s.deleteMode)
        done = DeleteEditedElement(false);
    if (!done) {
        // Nothing reached the file: the caller must not take it as saved, and the user keeps
        // the values to try again or to leave.
        RecordEditorSaved = false;
        return;
    }

    if (s.insertMode && IsChecked(form->InsertInSuccessionBox)) {
        // The form stays open for the next element.
        ApplyAutomaticCodes(true);
        // The session lets go of the element just inserted before the next one is typed.
        s.element = nullptr;
        HideEditorPhoto();
        if (s.currentPage == 0)
            SetCurrentFieldRow(0);
        return;
    }
    CloseRecordEditor();
}

void SaveAndContinue()
{
    if (!SaveEditedElement(true, false))
        return;
    RecordEditorSaved = true;
    // Left only through the main button or the close box until the editor opens again.
    SetCloseCommandsEnabled(false);
}

void ClearEditorData()
{
    ClearEditorValues();
    // Reset after the clearing; with both flags false FormCloseQuery lets the form close without
    // asking.
    EditorSession.modified = false;
    EditorSession.photoChanged = false;
    if (QTableWidget* grid = CurrentPageGrid())
        grid->setFocus();
}

void AssignNewCodeCommand()
{
    const RecArchivio* archive = EditorSession.archive;
    if (archive == nullptr)
        return;
    QString question = QStringLiteral("Confermi variazione Codice");
    if (archive->DAT.TipoArchArticoliOk)
        question += QStringLiteral(" Articolo");
    if (!AskYesNo(question))
        return;
    AssignNextCode(true);
    EditorSession.modified = true;
}

void UpdateBarcodeCommand()
{
    AssignNextBarcode(true);
}

void CopySelectedValueToRows(const QString& selectedText)
{
    QTableWidget* grid = FieldGrid();
    if (grid == nullptr)
        return;
    QString rest = selectedText;
    // Semicolons separate values too: "10;20|30" copied from row 4 on puts 10, 20 and 30 into rows
    // 4, 5 and 6. Values beyond the last row are dropped.
    rest.replace(QLatin1Char(';'), QLatin1Char('|'));
    int row = CurrentFieldRow();
    while (!rest.isEmpty() && row >= 0 && row < grid->rowCount()) {
        const QString value = TakePipeField(rest);
        // ValidateCurrentField takes no row, so the cursor has to stand on the row before the
        // check.
        SetCurrentFieldRow(row);
        SetGridCellText(grid, row, kValueColumn, value);
        ValidateCurrentField(true, true, true);
        ++row;
    }
}

}  // namespace zel
