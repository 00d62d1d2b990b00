/*
 * Turns what is typed or picked for a grid row into a consistent registration, and runs the
 * commands that copy, move, sort, search and convert rows. A typed cell passes through the rules
 * of CommitSheetCell, while a code picked from a combo or chooser goes through PutCodeInRow; both
 * end by putting the amount on the side the code calls for. The routines share cell_, which holds
 * the cell being edited: commands that rearrange or read rows commit it first, and after their own
 * writes make it take the current text, so those writes do not count as typing. The flag filling_
 * silences the cell-change handler while rows are inserted or moved.
 */
#include "accounting/monthly_sheet_editor.h"

#include "accounting/editor_parts.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/movement_code_groups.h"
#include "accounting/sheet_printing.h"
#include "accounting/sheet_transfers.h"
#include "accounting/standard_registrations.h"
#include "accounting/standard_registrations_form.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "masterdata/grid_sort_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Leaves the combo without a selection for an empty text, and also for a text it does not list,
// because findText then returns -1.
void SelectComboText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text));
}

}  // namespace

// --- Cell rules ------------------------------------------------------------------------------------------------

void TFormpScheda::PlaceAmountByCode(int row)
{
    // Row 0 holds the headings, so data rows start at 1.
    if (row < 1 || row >= StringGrid1->rowCount())
        return;
    const QString code = RowText(row, kSheetCodeColumn).trimmed();
    const QString income = RowText(row, kSheetIncomeColumn);
    // The income cell wins when both are filled: with 50 in income, 20 in expense and an expense
    // code, the row ends with 50 in expense and income blank.
    const QString amount = IsNotBlank(income) ? income : RowText(row, kSheetExpenseColumn);
    if (IsIncomeMovementCode(code)) {
        SetRowText(row, kSheetIncomeColumn, amount);
        SetRowText(row, kSheetExpenseColumn, QString());
    } else if (code.startsWith(u'X', Qt::CaseInsensitive)) {
        // A code beginning with X or x that is not an income code carries no amount, so both cells
        // are emptied.
        SetRowText(row, kSheetIncomeColumn, QString());
        SetRowText(row, kSheetExpenseColumn, QString());
    } else {
        SetRowText(row, kSheetIncomeColumn, QString());
        SetRowText(row, kSheetExpenseColumn, amount);
    }
}

void TFormpScheda::CommitSheetCell(int column, int row)
{
    if (row < 1 || row >= StringGrid1->rowCount() || column < 0 || column >= kSheetColumnCount)
        return;
    // With blocUser_ set, rows 1 to loadedRows_ are closed to typing while the rows below them
    // stay open. The general lock closes all of them.
    if (LockSheetEditing() || (blocUser_ && row <= loadedRows_))
        return;
    QString text = RowText(row, column);
    // A lone "+" repeats the cell above, and the copied text still goes through the rules below.
    // Row 1 has only the headings above it, so there the sign is treated as ordinary text.
    if (row > 1 && text == QStringLiteral("+"))
        text = RowText(row - 1, column);
    else
        text = RemoveControlCharsTrim(text);
    SetRowText(row, column, text);

    // A "*" opens the group chooser. The star is blanked first, so that leaving the chooser
    // without a code does not keep it in the cell.
    if (column == kSheetCodeColumn && text == QStringLiteral("*")) {
        SetRowText(row, column, QString());
        QString code;
        ChooseMovementCodeByGroup(false, true, false, code);
        if (code.isEmpty()) {
            LoadMovementCodeList(GetMovementCodeFilePath(), true);
            return;
        }
        // The combos are refilled before the code is placed, because PutCodeInRow selects the
        // code's description in them.
        FillCodeCombos();
        PutCodeInRow(row, code);
        StringGrid1->setCurrentCell(row, kSheetAnnotationColumn);
        return;
    }
    if (column == kSheetDateColumn && IsNotBlank(text)) {
        if (ActiveAccountSingleSheet) {
            SetRowText(row, column, NormaliseDateTextOrWarn(text));
        } else {
            bool dayError = false;
            const QString day = NormalizeSheetDayText(text, dayError);
            // The wrong day is reported, yet the text is still written back as typed, so the user
            // can correct it in place.
            if (dayError)
                ShowError(QStringLiteral("Giorno errato"));
            SetRowText(row, column, day);
        }
    }
    if (column == kSheetCodeColumn) {
        QString code = text;
        // A code left blank is taken from the row above, which lets a run of registrations with
        // one code be entered by typing it once.
        if (IsBlank(code) && row > 1)
            code = RowText(row - 1, kSheetCodeColumn);
        if (IsNotBlank(code))
            code = NormalizeMovementCode(ResolveTypedMovementCode(code), true);
        SetRowText(row, column, code);
    }
    // A row gets its progressive number once it has a code or an annotation. The present number is
    // handed in, so that a row already numbered keeps it.
    if (IsNotBlank(RowText(row, kSheetCodeColumn)) || IsNotBlank(RowText(row, kSheetAnnotationColumn)))
        SetRowText(row, kSheetProgressiveColumn, FillProgressiveNumberIfBlank(RowText(row, kSheetProgressiveColumn), true));
    // The amount is reformatted in the cell where it was typed, before PlaceAmountByCode may move
    // it to the other column.
    if (column == kSheetIncomeColumn || column == kSheetExpenseColumn)
        SetRowText(row, column, ReformatNumberOrWarn(RowText(row, column), JournalAmountFormatCode));
    if (column == kSheetCodeColumn || column == kSheetIncomeColumn || column == kSheetExpenseColumn)
        PlaceAmountByCode(row);
    // The combos describe the current row. When the cursor has already moved on, this commit
    // belongs to the row just left, and RefreshRowState brings the combos up to date for the new
    // one.
    if (column == kSheetCodeColumn && row == StringGrid1->currentRow())
        SyncCodeCombos();
    modified_ = true;
}

void TFormpScheda::SyncCodeCombos()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    const QString code = RowText(row, kSheetCodeColumn).trimmed();
    const QString description = code.isEmpty() ? QString() : GetLoadedCodeDescription(code);
    // The description fills the annotation only when that is blank, so typed text is not
    // overwritten. The bracketed part is dropped because it can hold a default amount, used
    // further down.
    if (CheckCopyDescription->isChecked() && IsNotBlank(description) && IsBlank(RowText(row, kSheetAnnotationColumn)))
        SetRowText(row, kSheetAnnotationColumn, StripBracketedText(description));
    const bool income = IsIncomeMovementCode(code);
    QComboBox* own = income ? ComboEntrate : ComboUscite;
    QComboBox* other = income ? ComboUscite : ComboEntrate;
    // Clearing the other side first leaves at most one of the two combos with a selection.
    other->setCurrentIndex(-1);
    SelectComboText(own, description);
    const double bracketed = ReadBracketedAmount(description);
    const int column = income ? kSheetIncomeColumn : kSheetExpenseColumn;
    // A bracketed amount in the description is the code's default: 500 in brackets puts 500 in a
    // blank cell on the code's side, while a cell already filled keeps its figure. Zero means
    // there is no default. Since RefreshRowState calls this too, just entering such a row can mark
    // the sheet as modified.
    if (bracketed != 0 && IsBlank(RowText(row, column))) {
        SetRowText(row, column, FormatNumber(JournalAmountFormatCode, true, bracketed));
        modified_ = true;
    }
}

void TFormpScheda::PutCodeInRow(int row, const QString& code)
{
    if (row < 1)
        return;
    SetRowText(row, kSheetCodeColumn, code);
    // The combos are synchronised before the amount is placed, so that a default amount just
    // written for an X code is cleared again by PlaceAmountByCode.
    SyncCodeCombos();
    PlaceAmountByCode(row);
    modified_ = true;
    // Makes the new text the remembered one; otherwise the next commit would treat the code as
    // typed and run the cell rules on it.
    cell_->TakeText();
    StringGrid1->setFocus();
}

void TFormpScheda::ComboCodeChosen(bool income)
{
    QComboBox* combo = income ? ComboEntrate : ComboUscite;
    // The lookup is limited to the side of the combo used, and a description with no loaded code
    // leaves the row unchanged.
    const QString code = FindLoadedCodeByDescription(combo->currentText(), income);
    if (!code.isEmpty())
        PutCodeInRow(StringGrid1->currentRow(), code);
}

void TFormpScheda::CodeChosenFromChooser(const QString& code)
{
    // Leaving the chooser without a code touches no cell; the code list is just loaded again from
    // the current code file.
    if (code.isEmpty()) {
        LoadMovementCodeList(GetMovementCodeFilePath(), true);
        return;
    }
    FillCodeCombos();
    const int row = StringGrid1->currentRow();
    PutCodeInRow(row, code);
    if (row >= 1)
        StringGrid1->setCurrentCell(row, kSheetAnnotationColumn);
}

void TFormpScheda::ButtonSceltaClick()
{
    QString code;
    ChooseMovementCode(false, true, false, code);
    CodeChosenFromChooser(code);
}

void TFormpScheda::ButtonGruppiClick()
{
    QString code;
    ChooseMovementCodeByGroup(false, true, false, code);
    CodeChosenFromChooser(code);
}

void TFormpScheda::ButtonCodiciClick()
{
    OpenMovementCodesOrGroups(false);
    // Codes and descriptions may have been changed in the window just closed, so the combos are
    // rebuilt and the current row's selection is looked up afresh.
    FillCodeCombos();
    SyncCodeCombos();
}

void TFormpScheda::ButtonRiportaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    const QString text = RowText(row, kSheetAnnotationColumn) + QStringLiteral("   ") + ComboUscite->currentText()
                         + StripBracketedText(ComboEntrate->currentText());
    // Trimming removes the three separating blanks when the annotation was empty or no code is
    // selected.
    SetRowText(row, kSheetAnnotationColumn, text.trimmed());
    modified_ = true;
}

void TFormpScheda::ButtonPrefixInsertClick()
{
    const int row = StringGrid1->currentRow();
    const QString prefix = ComboPrefix->currentText();
    if (row >= 1 && !prefix.isEmpty()) {
        SetRowText(row, kSheetAnnotationColumn, prefix + u' ' + RowText(row, kSheetAnnotationColumn));
        modified_ = true;
    }
    StringGrid1->setFocus();
}

void TFormpScheda::ButtonPrefixRemoveClick()
{
    const int row = StringGrid1->currentRow();
    const QString prefix = ComboPrefix->currentText();
    const QString annotation = RowText(row, kSheetAnnotationColumn);
    // The prefix is removed only from the very start and with the same capitals. One click takes
    // away one copy, and the trim also removes the blank that the insertion put after it.
    if (row >= 1 && !prefix.isEmpty() && annotation.startsWith(prefix)) {
        SetRowText(row, kSheetAnnotationColumn, annotation.mid(prefix.size()).trimmed());
        modified_ = true;
    }
    StringGrid1->setFocus();
}

// --- Typing and moving about -----------------------------------------------------------------------------

void TFormpScheda::GridCurrentCellChanged(int row, int column)
{
    // Inserting, removing or moving rows also shifts the current cell. Running the rules then
    // would act on rows that are only partly filled.
    if (filling_)
        return;
    // The old row must be read before Remember, which moves cell_ to the new cell. Commit comes
    // between the two because it still concerns the cell being left.
    const int previousRow = cell_->row();
    cell_->Commit();
    cell_->Remember();
    if (row != previousRow)
        RefreshRowState();
    (void)column;
}

void TFormpScheda::RefreshRowState()
{
    const int row = StringGrid1->currentRow();
    if (row >= 1) {
        ShowSheetTotals(row);
        // Catches rows that have content but no progressive number, for instance after text was
        // put there by a button. Locked rows are not numbered.
        if (!IsRowLocked() && !LockSheetEditing()
            && (IsNotBlank(RowText(row, kSheetCodeColumn)) || IsNotBlank(RowText(row, kSheetAnnotationColumn)))
            && IsBlank(RowText(row, kSheetProgressiveColumn)))
            SetRowText(row, kSheetProgressiveColumn, FillProgressiveNumberIfBlank(QString(), true));
        SyncCodeCombos();
        // The number, annotation or default amount written above may lie in the current cell, so
        // it is taken as its untyped text.
        cell_->TakeText();
    }
    if (blocUser_)
        ApplySheetEditLock();
    ShowPosition();
    // Row 1 cannot go up past the headings, and the last row has nothing below it to change places
    // with.
    ButtonSu->setEnabled(row > 1);
    ButtonGiu->setEnabled(row >= 1 && row < StringGrid1->rowCount() - 1);
    StringGrid1->viewport()->update();
}

void TFormpScheda::GridCellClicked()
{
    if (CheckSum->isChecked()) {
        const int row = StringGrid1->currentRow();
        // The running sum lives only in the text of the box, so a figure typed there is the
        // starting point. With 100 in the box, a row with an expense of 30 gives 70, and another
        // click on that row gives 40.
        double sum = ParseNumberOrZero(EditSum->text(), JournalAmountFormatCode);
        sum += ParseNumberOrWarn(RowText(row, kSheetIncomeColumn), JournalAmountFormatCode)
               - ParseNumberOrWarn(RowText(row, kSheetExpenseColumn), JournalAmountFormatCode);
        EditSum->setText(FormatNumber(JournalAmountFormatCode, false, sum));
    }
    if (blocUser_)
        ApplySheetEditLock();
}

void TFormpScheda::ButtonSumClearClick()
{
    EditSum->clear();
}

void TFormpScheda::GridKeyEnter(int key)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    cell_->Commit();
    // A chooser opened by the typed code has placed the cursor itself.
    if (row < 1 || column < 0 || row != StringGrid1->currentRow() || column != StringGrid1->currentColumn())
        return;
    // Tab goes one column to the right and stops at the last one, without passing to the next row.
    if (key == Qt::Key_Tab) {
        if (column + 1 < kSheetColumnCount)
            StringGrid1->setCurrentCell(row, column + 1);
        return;
    }
    // The code is read after the commit, which may have completed it or taken it from the row
    // above, and it decides which amount column comes next.
    const bool income = IsIncomeMovementCode(RowText(row, kSheetCodeColumn).trimmed());
    const int amountColumn = income ? kSheetIncomeColumn : kSheetExpenseColumn;
    int next = -1;
    // Enter follows the order of entry: date, code, annotation (unless it is skipped), then the
    // amount column of the code's side. From an amount or the progressive number it goes to the
    // date of the next row; on the last row the cursor stays.
    switch (column) {
    case kSheetDateColumn: next = kSheetCodeColumn; break;
    case kSheetCodeColumn: next = SkipAnnotationEntry() ? amountColumn : kSheetAnnotationColumn; break;
    case kSheetAnnotationColumn: next = amountColumn; break;
    default: break;
    }
    if (next >= 0) {
        StringGrid1->setCurrentCell(row, next);
        return;
    }
    if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kSheetDateColumn);
}

bool TFormpScheda::eventFilter(QObject* watched, QEvent* event)
{
    // The two headings above the code combos act as buttons for the chooser. The event is still
    // handed on to the dialog afterwards.
    if ((watched == LabelUscite || watched == LabelEntrate) && event->type() == QEvent::MouseButtonRelease) {
        ButtonSceltaClick();
    }
    return QDialog::eventFilter(watched, event);
}

// --- Row commands ------------------------------------------------------------------------------------------

void TFormpScheda::ButtonCancellaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    // The row is emptied but stays where it is, so the rows below keep their positions.
    for (int c = 0; c < kSheetColumnCount; ++c)
        SetRowText(row, c, QString());
    modified_ = true;
    cell_->TakeText();
    ShowSheetTotals(row);
    ShowPosition();
}

void TFormpScheda::ClearAllRowsClick()
{
    if (!AskYesNo(QStringLiteral("Confermi la cancellazione di tutte le righe")))
        return;
    const int last = LastUsedRow();
    for (int r = 1; r <= last; ++r)
        for (int c = 0; c < kSheetColumnCount; ++c)
            SetRowText(r, c, QString());
    cell_->TakeText();
    ShowSheetTotals(StringGrid1->currentRow());
}

void TFormpScheda::EnsureSpareLastRow()
{
    // A row that is moved down needs a free last row; the grid grows by the usual step.
    const int last = StringGrid1->rowCount() - 1;
    // Grows the grid when its last row holds text or the cursor stands on it. With 151 rows, text
    // in row 150 brings the count to 301.
    if (!IsStringGridRowEmpty(StringGrid1, last, 0, kSheetColumnCount - 1) || StringGrid1->currentRow() >= last)
        StringGrid1->setRowCount(StringGrid1->rowCount() + kSheetSpareRows);
}

void TFormpScheda::ButtonDuplicaClick()
{
    cell_->Commit();
    const int row = StringGrid1->currentRow();
    if (row < 1 || LockSheetEditing() || IsRowLocked())
        return;
    EnsureSpareLastRow();
    filling_ = true;
    // The last row is free after EnsureSpareLastRow, so dropping it loses nothing and the row
    // count stays the same once the copy is inserted.
    StringGrid1->removeRow(StringGrid1->rowCount() - 1);
    StringGrid1->insertRow(row + 1);
    for (int c = 0; c < kSheetColumnCount; ++c)
        SetGridCellText(StringGrid1, row + 1, c, RowText(row, c));
    // The copy gets a progressive number of its own in place of the one copied from the original.
    SetGridCellText(StringGrid1, row + 1, kSheetProgressiveColumn, FillProgressiveNumberIfBlank(QString(), true));
    filling_ = false;
    // The cell-change handler was silent during the insertion, so cell_ is set to the current cell
    // here.
    cell_->Remember();
    modified_ = true;
    ShowPosition();
}

void TFormpScheda::MoveRowsClick(bool down)
{
    cell_->Commit();
    const int current = StringGrid1->currentRow();
    if (current < 1)
        return;
    filling_ = true;
    const int target = MoveRowBlock(StringGrid1, current, SpinMoveRows->value(), down);
    filling_ = false;
    NumberGridRows(*cell_, kSheetProgressiveColumn, LastUsedRow(), !down);
    modified_ = true;
    // MoveRowBlock returns the row for the cursor to follow. The lower limit of 0 covers a grid
    // with no current column, where Qt gives -1.
    StringGrid1->setCurrentCell(target, std::max(0, StringGrid1->currentColumn()));
    // Done explicitly because setCurrentCell sends no signal when the target is already the
    // current cell, and the text and totals there may still have changed.
    cell_->Remember();
    RefreshRowState();
}

void TFormpScheda::ButtonOrdinaClick()
{
    const int last = LastUsedRow();
    if (last < 1)
        return;
    cell_->Commit();
    GridSortRequest request = EditorSortRequest(this, StringGrid1, last);
    // Income, expense and progressive number start out in numeric mode, while date, code and
    // annotation start with mode 0.
    request.NumericMode = request.PreselectedColumn > kSheetAnnotationColumn ? 1 : 0;
    SortStringGridDialog(StringGrid1, request);
    // After sorting, the cursor may stand on another row's text, which must not be taken for
    // something typed.
    cell_->Remember();
    StringGrid1->viewport()->update();
}

void TFormpScheda::ButtonCercaClick()
{
    cell_->Commit();
    // The place of the hit is kept in hitRow_ and hitColumn_, from which the continue button goes
    // on; that button is enabled only if this first search finds something.
    ButtonContinua->setEnabled(FindPhraseMarkingHit(true, StringGrid1, LastUsedRow(), hitRow_, hitColumn_));
    StringGrid1->viewport()->update();
}

void TFormpScheda::ButtonContinuaClick()
{
    cell_->Commit();
    FindPhraseMarkingHit(false, StringGrid1, LastUsedRow(), hitRow_, hitColumn_);
    StringGrid1->viewport()->update();
}

void TFormpScheda::ButtonCalcolClick()
{
    cell_->Commit();
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    // On a locked row, or with no data cell selected, the calculator still opens, but its result
    // is not used.
    if (row < 1 || column < 0 || LockSheetEditing() || IsRowLocked()) {
        ShowCalculator(QString(), false);
        return;
    }
    const QString cell = RowText(row, column);
    // In the code and annotation columns the result is added after the present text: "Benzina" and
    // 45 become "Benzina 45". In the other columns the calculator starts from the cell's value and
    // its result replaces it.
    if (column == kSheetCodeColumn || column == kSheetAnnotationColumn) {
        const QString result = ShowCalculator(QString(), true);
        if (result.isEmpty())
            return;
        SetRowText(row, column, (cell + u' ' + result).trimmed());
    } else {
        const QString result = ShowCalculator(cell, true);
        if (result == cell)
            return;
        SetRowText(row, column, result);
    }
    // A write by SetRowText does not count as typing, so the cell rules are run by hand. They
    // check a date and send an amount to the side of its code.
    CommitSheetCell(column, row);
    cell_->Remember();
    ShowSheetTotals(row);
}

void TFormpScheda::ButtonTabClick()
{
    cell_->Commit();
    const int row = StringGrid1->currentRow();
    if (row < 1 || LockSheetEditing() || IsRowLocked())
        return;
    QString handed;
    // The fields are handed over as annotation, date, code, income and expense, and the entry is
    // read back below by the same positions, so the two orders must stay in step.
    for (int c : {kSheetAnnotationColumn, kSheetDateColumn, kSheetCodeColumn, kSheetIncomeColumn, kSheetExpenseColumn})
        handed += AppendPipeField(RowText(row, c));
    handed = TrimAndRemoveControlChars(handed);
    const QString entry = OpenStandardRegistrationsTable(QStringLiteral("Tabella relativa al conto: ") + ActiveAccountName,
                                                         GetStandardRegistrationsTableName(), handed);
    // A text equal to the one handed over means that nothing was chosen, and the row is left
    // alone.
    if (entry == handed)
        return;
    const QStringList fields = entry.split(u'|');
    // An entry with fewer fields than expected reads as blank for the missing ones: with three
    // fields, both amounts are empty.
    auto field = [&fields](int i) { return i < fields.size() ? fields[i] : QString(); };
    SetRowText(row, kSheetAnnotationColumn, field(0));
    // An entry without a date keeps the one already in the row.
    if (IsNotBlank(field(1))) {
        if (ActiveAccountSingleSheet) {
            SetRowText(row, kSheetDateColumn, NormaliseDateTextOrWarn(field(1)));
        } else {
            bool dayError = false;
            const QString day = NormalizeSheetDayText(field(1), dayError);
            if (dayError)
                ShowError(QStringLiteral("Giorno errato"));
            SetRowText(row, kSheetDateColumn, day);
        }
    }
    SetRowText(row, kSheetCodeColumn, field(2));
    SetRowText(row, kSheetIncomeColumn, ReformatNumberOrWarn(field(3), JournalAmountFormatCode));
    SetRowText(row, kSheetExpenseColumn, ReformatNumberOrWarn(field(4), JournalAmountFormatCode));
    SetRowText(row, kSheetProgressiveColumn, FillProgressiveNumberIfBlank(QString(), true));
    // The cursor goes where typing should continue: to the next row if an amount came with the
    // entry, to the annotation if that is blank, otherwise to the amount column of the code's
    // side.
    if (IsNotBlank(RowText(row, kSheetIncomeColumn)) || IsNotBlank(RowText(row, kSheetExpenseColumn))) {
        PlaceAmountByCode(row);
        if (row + 1 < StringGrid1->rowCount())
            StringGrid1->setCurrentCell(row + 1, kSheetDateColumn);
    } else if (IsBlank(RowText(row, kSheetAnnotationColumn))) {
        StringGrid1->setCurrentCell(row, kSheetAnnotationColumn);
    } else {
        StringGrid1->setCurrentCell(row, IsIncomeMovementCode(field(2).trimmed()) ? kSheetIncomeColumn : kSheetExpenseColumn);
    }
    cell_->Remember();
    ShowSheetTotals(StringGrid1->currentRow());
    ShowPosition();
    modified_ = true;
}

void TFormpScheda::ConvertAmounts(bool toEuro)
{
    cell_->Commit();
    bool error = false;
    const int last = LastUsedRow();
    auto convert = [toEuro](double value) { return toEuro ? ConvertLireToEuro(value) : ConvertEuroToLire(value); };
    for (int r = 1; r <= last; ++r)
        for (int c : {kSheetIncomeColumn, kSheetExpenseColumn}) {
            const QString text = RowText(r, c);
            if (IsBlank(text))
                continue;
            // The same error flag is passed for each amount, so that a sheet with unreadable
            // figures gives one message after the loop.
            const double value = ParseNumberFlag(text, JournalAmountFormatCode, error);
            SetRowText(r, c, FormatNumber(JournalAmountFormatCode, true, convert(value)));
        }
    // The previous months' totals are held apart from the grid and must change currency with it,
    // or the totals panel would add euro to lire.
    previousIncome_ = convert(previousIncome_);
    previousExpense_ = convert(previousExpense_);
    ShowSheetTotals(last);
    ReportNumericError(error, QString());
    // Keeps a net count: a conversion to euro followed by one back to lire returns it to its
    // earlier value.
    conversions_ += toEuro ? 1 : -1;
    cell_->Remember();
}

}  // namespace zel
