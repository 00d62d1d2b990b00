// Rows of the detail grid inserted, deleted and moved in blocks; long descriptions spread over rows
// with their length label; a column filled from a list.

#include "documents/detail_editing.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/personalisation.h"
#include "core/grid_helpers.h"
#include "core/global_state.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/column_insert_dialog.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_texts.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {

namespace {

// These numbers name columns by their fixed identity, not their place on screen; they go through
// col() before they address the grid.
constexpr int kDescription = 2;
constexpr int kQuantity = 3;
// "Apertura auto" of the long-description editor.
constexpr int kLongDescriptionAutoOpenLine = 391;

TFormMfat3& F()
{
    return DetailFormInstance();
}

QTableWidget* grid()
{
    return F().JvSg;
}

int col(int letter)
{
    return DetailColumnPosition(letter);
}

// The last column whose text belongs to a row. Columns count from 0, hence the minus one, and a
// grid with more columns than kDetailGridColumns keeps the extra ones untouched when rows are
// copied or cleared.
int lastDataColumn()
{
    return std::min(kDetailGridColumns, int(grid()->columnCount())) - 1;
}

void copyRow(int from, int to)
{
    // Copying starts at column 1 because column 0 holds the row's own number, which has to stay
    // with the position and not travel with the data.
    QTableWidget* g = grid();
    for (int c = 1; c <= lastDataColumn(); ++c)
        SetGridCellText(g, to, c, GridCellText(g, from, c));
}

void growGrid(int rows)
{
    // The grid is only ever enlarged here. New rows get their number in column 0 and existing ones
    // keep theirs: going from 10 to 12 rows writes "10" and "11".
    QTableWidget* g = grid();
    const int old = g->rowCount();
    if (rows <= old)
        return;
    g->setRowCount(rows);
    for (int row = old; row < rows; ++row)
        SetGridCellText(g, row, 0, QString::number(row));
}

// The rows from `row` to the last-but-one move down by one.
void openRowAt(int row)
{
    QTableWidget* g = grid();
    // The copy runs from the bottom upwards so that each row is read before it is overwritten.
    // With 6 rows and row 3 opened, 4 goes to 5 and 3 to 4, then 3 is blanked. The row count does
    // not change, so whatever stood in the last row is replaced.
    for (int r = g->rowCount() - 2; r >= row; --r)
        copyRow(r, r + 1);
    ClearDetailRow(row);
}

}  // namespace

// --- Rows ---------------------------------------------------------------------------------------------

void ClearDetailRow(int row)
{
    QTableWidget* g = grid();
    // Row 0 holds the titles and is refused, as is a row outside the grid.
    if (row < 1 || row >= g->rowCount())
        return;
    for (int c = 1; c <= lastDataColumn(); ++c)
        SetGridCellText(g, row, c, QString());
}

void InsertBlankDetailRow()
{
    const int row = grid()->currentRow();
    // A grid without a current cell reports row -1, so this test covers both that case and the
    // titles row.
    if (row < 1 || !DetailFormState.EditPermission)
        return;
    openRowAt(row);
    SetDocumentModified(true);
    grid()->viewport()->update();
}

void DeleteCurrentDetailRow()
{
    QTableWidget* g = grid();
    const int row = g->currentRow();
    if (row < 1 || !DetailFormState.EditPermission)
        return;
    // Here the copy runs downwards, the reverse of openRowAt(), since each row takes the text of
    // the one below it. The last row is left as a duplicate of its neighbour and is blanked
    // afterwards.
    for (int r = row; r < g->rowCount() - 1; ++r)
        copyRow(r + 1, r);
    ClearDetailRow(g->rowCount() - 1);
    SetDocumentModified(true);
    // The remembered search position is dropped because the rows from the deleted one onwards now
    // hold other text.
    LastGridSearchRow = -1;
    LastGridSearchCol = -1;
    // The flag is raised before the refresh, which lowers it again only if it really recomputes
    // the totals; otherwise it stays raised.
    DetailGridState.TotalsOutOfDate = true;
    RefreshDetailForm(true);
}

bool SwapRowWithNeighbour(int row, bool down)
{
    QTableWidget* g = grid();
    const int other = down ? row + 1 : row - 1;
    // Both rows must be data rows inside the grid; if not, nothing is touched and the result is
    // false.
    if (row < 1 || other < 1 || row >= g->rowCount() || other >= g->rowCount())
        return false;
    for (int c = 1; c <= lastDataColumn(); ++c) {
        const QString a = GridCellText(g, row, c);
        SetGridCellText(g, row, c, GridCellText(g, other, c));
        SetGridCellText(g, other, c, a);
    }
    return true;
}

void MoveDetailRows(bool down)
{
    TFormMfat3& f = F();
    QTableWidget* g = grid();
    const int cursor = g->currentRow();
    if (cursor < 1 || !DetailFormState.EditPermission)
        return;
    const int last = g->rowCount() - 1;
    const int count = f.SpinEdit_NumR ? f.SpinEdit_NumR->value() : 1;
    // The block is the cursor's row and the count - 1 rows above it. A count larger than the rows
    // available is cut at row 1: cursor 2 with count 5 gives -2, clamped to 1.
    const int start = std::clamp(cursor - count + 1, 1, last);
    const int column = std::max(g->currentColumn(), 1);
    if (down) {
        // The row next to the cursor is swapped first, so the row below the block climbs through
        // it. With cursor 5 and count 3 the swaps are 5-6, 4-5 and 3-4: old row 6 ends at 3 and
        // the block at 4 to 6. Moving up uses the opposite order for the same reason.
        for (int row = cursor; row >= start; --row)
            SwapRowWithNeighbour(row, true);
        // The cursor follows the block, so that repeating the command moves the same rows again.
        MoveGridCellQuietly(std::min(cursor + 1, last), column);
    } else {
        for (int row = start; row <= cursor; ++row)
            SwapRowWithNeighbour(row, false);
        MoveGridCellQuietly(std::max(cursor - 1, 1), column);
    }
    UpdateRowMoveButtons();
    SetDocumentModified(true);
}

void UpdateRowMoveButtons()
{
    TFormMfat3& f = F();
    if (!f.JvXPButton_su || !f.JvXPButton_giu)
        return;
    const int row = grid()->currentRow();
    const bool on = DetailGridState.RowEditingEnabled;
    // Up needs a data row above, hence row > 1, because row 0 is the titles row; down needs a row
    // below.
    f.JvXPButton_su->setEnabled(on && row > 1);
    f.JvXPButton_giu->setEnabled(on && row >= 1 && row < grid()->rowCount() - 1);
}

// --- Long descriptions --------------------------------------------------------------------------------

int GetLongDescriptionWidth()
{
    int width = IsSalesDocument() ? SalesRowDescriptionMaxLength : PurchaseRowDescriptionMaxLength;
    // A configured width under 15 counts as not set. The length of the article description field
    // in the archive is then used, or 60 when there is no archive or the field is not assigned.
    if (width < 15) {
        width = 60;
        if (const RecArchivio* archive = ArticlesArchive.get()) {
            const int field = GetPredefinedFieldNumber(archive, FieldRole::ArticleDescription);
            if (field > 0 && field <= archive->Arita && archive->DatiCampi[size_t(field)].LunghCampo > 0)
                width = archive->DatiCampi[size_t(field)].LunghCampo;
        }
    }
    // The upper limit applies to every source: an unset width with a 200-character archive field
    // gives 160.
    return std::min(width, 160);
}

QStringList WrapLongTextIntoRows(const QStringList& lines, int width, bool separateLines)
{
    QStringList texts;
    // With separateLines each line is wrapped on its own and blank lines are kept as blank rows;
    // without it the lines are joined by single spaces and wrapped as one paragraph.
    if (separateLines) {
        texts = lines;
    } else {
        QStringList parts;
        for (const QString& line : lines)
            parts << line.trimmed();
        texts << parts.join(QLatin1Char(' '));
    }
    QStringList rows;
    for (QString text : texts) {
        text = text.trimmed();
        if (text.isEmpty() && separateLines) {
            rows << QString();
            continue;
        }
        // The loop relies on TakeWrappedLine() removing the piece it returns from the front of
        // text, which is why the outer loop works on a copy.
        while (!text.isEmpty()) {
            QString line;
            TakeWrappedLine(text, width, line);
            rows << line.trimmed();
        }
    }
    // Blank rows are dropped only at the end; those between texts remain. A wholly blank text
    // gives an empty list.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

void EditRowLongDescription(bool fromText, const QString& text)
{
    QTableWidget* g = grid();
    const int cursor = g->currentRow();
    if (cursor < 1 || !DetailFormState.EditPermission)
        return;
    // 1.
    int width = GetLongDescriptionWidth();
    // 2.
    int span = 1;
    // A given text is put into the editor's memo without opening the dialog, so that the last step
    // can take its lines from LongDescriptionLines() just as after an edit.
    if (fromText) {
        LongDescriptionForm()->Memo1->setPlainText(text);
    } else {
        QString joined;
        span = 0;
        // The description being edited is the run of filled description cells from the cursor down
        // to the first blank one. The span counts them and is 0 when the cursor's own description
        // is blank.
        for (int row = cursor; row < g->rowCount() && !IsBlank(GridCellText(g, row, col(kDescription))); ++row) {
            joined += GridCellText(g, row, col(kDescription)).trimmed() + QLatin1Char('|');
            ++span;
        }
        int edited = width;
        if (!EditLongDescription(joined, edited))
            return;
        edited = std::clamp(edited, 15, 160);
        // A width changed in the editor becomes the new setting, for sales or purchases according
        // to the document. The shared file is loaded just before the change and saved right after
        // it.
        if (edited != width) {
            LoadSharedPersonalisationFile();
            (IsSalesDocument() ? SalesRowDescriptionMaxLength : PurchaseRowDescriptionMaxLength) = edited;
            SaveSharedPersonalisationFile();
            width = edited;
        }
    }
    // 3.
    const QStringList rows = WrapLongTextIntoRows(LongDescriptionLines(), width, LongDescriptionKeepLineBreaks);
    // A given text, or a description of at most one row, makes room by pushing the following rows
    // down. A longer span is rewritten in place: four rows edited down to two leave the third and
    // fourth with a blank description.
    const bool insertRows = fromText || span < 2;
    int row = cursor;
    for (int i = 0; i < rows.size(); ++i, ++row) {
        // The grid grows before the last row is reached, because openRowAt() overwrites the last
        // row's content.
        if (row >= g->rowCount() - 1)
            growGrid(g->rowCount() + 300);
        // The first piece goes into the cursor's own row, which keeps its code, quantity and
        // price; only the further pieces need new rows.
        if (i > 0 && insertRows)
            openRowAt(row);
        SetGridCellText(g, row, col(kDescription), rows[i]);
    }
    // A span edited from the rows keeps its rows: those the text no longer fills are blanked.
    for (int i = int(rows.size()); !insertRows && i < span; ++i)
        SetGridCellText(g, cursor + i, col(kDescription), QString());
    SetDocumentModified(true);
}

void ShowDescriptionLength()
{
    TFormMfat3& f = F();
    if (!f.Label64)
        return;
    QTableWidget* g = grid();
    if (g->currentColumn() != col(kDescription) || g->currentRow() < 1) {
        f.Label64->clear();
        // Forgetting the length here lets the next description that is too long beep again.
        DetailEditing.LastBeepLength = 0;
        return;
    }
    QString text = GridCellText(g, g->currentRow(), g->currentColumn());
    // While a cell is being typed in, the grid still holds the old text, so the editor's is
    // measured. The ancestor test leaves out line edits elsewhere in the window.
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && g->isAncestorOf(editor))
        text = editor->text();
    const int width = GetLongDescriptionWidth();
    const int length = int(text.size());
    f.Label64->setText(QStringLiteral("Lung. ") + QString::number(length) + QLatin1Char('/') + QString::number(width));
    if (length > width) {
        // The beep sounds only when the limit is crossed: with width 60, going from 60 to 61 beeps
        // and from 61 to 62 does not.
        if (length > DetailEditing.LastBeepLength && DetailEditing.LastBeepLength <= width)
            CurrentDialogHost().Beep();
        DetailEditing.LastBeepLength = length;
        f.Label64->setStyleSheet(QStringLiteral("QLabel { background: aqua; }"));
        if (PersonalisationFlag(kLongDescriptionAutoOpenLine) && f.isVisible())
            EditRowLongDescription(false, QString());
    } else {
        DetailEditing.LastBeepLength = length;
        f.Label64->setStyleSheet(QString());
    }
}

// --- A column from a list -------------------------------------------------------------------------------

void FillColumnFromList()
{
    QTableWidget* g = grid();
    const int column = g->currentColumn();
    int row = g->currentRow();
    if (row < 1 || column < 1 || !DetailFormState.EditPermission)
        return;
    const bool quantity = column == col(kQuantity);
    QString values;
    if (!ShowMultipleColumnInsert(GridCellText(g, 0, column).remove(QLatin1Char('*')).trimmed(), values, quantity))
        return;
    // Values are separated by "|" and go one per row from the cursor down; those left over when
    // the grid ends are not used.
    while (!values.isEmpty() && row < g->rowCount()) {
        const QString value = TakePipeField(values);
        SetGridCellText(g, row, column, value);
        MoveGridCellQuietly(row, column);
        CommitGridCell(column, row, false);
        ++row;
    }
    ResetCellSelectionTracking();
    SetDocumentModified(true);
    if (quantity && DeleteZeroQuantityRows) {
        // The grid is read into the row list first, since the empty rows are deleted from the
        // list. The grid is refilled only if some were.
        ReadGridAndRoundings();
        if (DeleteEmptyRows(1, false))
            FillDetailGridFromRows();
    }
    RefreshDetailForm(true);
}

}  // namespace zel
