/*
 * Applies the record editor's rules to what the user enters, from the check of one cell to the
 * saving of the element. The values live in two grids, the field grid the user works in and the
 * full record grid with one row per field; they are read into an EditorFieldValues, worked on by
 * plain routines and written back. EditorSession holds the archive, the element, the mode, the
 * working record and the numbers of the special fields. A save validates the current cell, brings
 * the grids together, fills the working record from them, and then hands it to the engine.
 */
#include "masterdata/record_editor_rules.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/grid_helpers.h"
#include "archive/element_photos.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "masterdata/editor_formulas.h"
#include "masterdata/element_saving.h"
#include "masterdata/field_checks.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/town_lookup.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QSpinBox>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace zel {

namespace {

// The customer's flag field lies this many fields after the field of role 28.
constexpr int kExpiryMarkOffset = 4;

// A cancelled dialog gives an invalid colour: chosen becomes false and the caller's colour comes
// back unchanged.
int ChooseColourWithDialog(int colour, bool& chosen)
{
    const QColor picked = QColorDialog::getColor(ColourFromWindowsValue(colour), RecordEditorForm());
    chosen = picked.isValid();
    if (!chosen)
        return colour;
    // Windows colour values keep red in the lowest byte: red 255, green 128, blue 0 gives 255 +
    // 256 * 128 = 33023.
    return picked.red() + 256 * picked.green() + 65536 * picked.blue();
}

// The registered reset puts the dialog back in place of whatever chooser was set since.
const StateResetRegistration g_resetRules([] {
    EditorColourChooser = ChooseColourWithDialog;
});

QString CellText(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

// Only a changed text is written: every write tells the form's grid handlers.
void SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    if (GridCellText(grid, row, column) != text)
        SetGridCellText(grid, row, column, text);
}

// The values of both grids, for the plain formula and saving routines.
EditorFieldValues ReadEditorValues()
{
    // The two lists are indexed differently: rowValues by grid row, with rowFields giving the
    // field of each row, and recordValues by field number less one, so field 1 is at index 0.
    EditorFieldValues values;
    const QTableWidget* grid = FieldGrid();
    const int rows = grid != nullptr ? grid->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        values.rowFields.push_back(FieldOfRow(row));
        values.rowValues.push_back(CellText(grid, row, kValueColumn));
    }
    const QTableWidget* record = FullRecordGrid();
    for (int n = 1; n <= EditorFieldCount(); ++n)
        values.recordValues.push_back(CellText(record, n - 1, 0));
    return values;
}

// Writes by position, so the routines working on the values in between must keep the order and
// number of entries that ReadEditorValues produced.
void WriteEditorValues(const EditorFieldValues& values)
{
    QTableWidget* grid = FieldGrid();
    for (std::size_t row = 0; row < values.rowValues.size(); ++row)
        SetCellText(grid, int(row), kValueColumn, values.rowValues[row]);
    QTableWidget* record = FullRecordGrid();
    for (std::size_t i = 0; i < values.recordValues.size(); ++i)
        SetCellText(record, int(i), 0, values.recordValues[i]);
}

// Copies the field numbers out of the session, so the checking routines get them as an argument
// and need not know the editor.
EditorSpecialFields SessionSpecialFields()
{
    const RecordEditorSession& s = EditorSession;
    EditorSpecialFields special;
    special.town = s.townField;
    special.vatNumber = s.vatField;
    special.fiscalCode = s.fiscalCodeField;
    special.duplicateControl = s.duplicateControlField;
    special.articleColour = s.articleColourField;
    return special;
}

// The element whose own key does not count as a duplicate: the one being modified.
const ELEM* EditedElement()
{
    return EditorSession.modifyMode ? EditorSession.element : nullptr;
}

QString EditorCaption()
{
    return RecordEditorForm()->windowTitle();
}

bool IsChecked(const QCheckBox* box)
{
    return box != nullptr && box->isChecked();
}

// Shown on the form (hidden ones count as off even when ticked).
bool IsShownAndChecked(const QCheckBox* box)
{
    return box != nullptr && !box->isHidden() && box->isChecked();
}

bool FieldChecksOn()
{
    return IsChecked(RecordEditorForm()->FieldChecksBox);
}

// The own colour of a value when above 100, else the form's.
int OwnColourOrForm(int colour)
{
    return colour > kOwnColourThreshold ? colour : WindowFormColour;
}

void ShowArticleColour(const QString& value)
{
    SetArticleColourPanel(OwnColourOrForm(ColourAfterHash(value)));
}

void MoveToNextRowOfPage()
{
    QTableWidget* grid = CurrentPageGrid();
    if (grid == nullptr)
        return;
    // On the last row nothing moves: with 5 rows, row 4 gives 5, which is outside the grid.
    // Without a current row, -1 gives 0, the first row.
    const int next = grid->currentRow() + 1;
    if (next >= grid->rowCount())
        return;
    if (grid == FieldGrid())
        SetCurrentFieldRow(next);
    else
        grid->setCurrentCell(next, kValueColumn);
}

void SetActionShown(QAction* action, bool shown)
{
    if (action != nullptr)
        action->setVisible(shown);
}

}  // namespace

// May be replaced or emptied; ChooseFieldColour treats an empty chooser as a cancelled choice.
std::function<int(int colour, bool& chosen)> EditorColourChooser = ChooseColourWithDialog;

// Takes the cell through cleaning, town lookup, normalising, fiscal check, formulas and duplicate
// check, in that order, because each step reads what the one before left in the grid. Errors do
// not undo the value; they are shown and cancel the move to the next row. When the row or field is
// not valid the checks are skipped, but a requested move still takes place.
void ValidateEditedField(bool advance, bool changed, bool townLookup, int row)
{
    RecordEditorSession& s = EditorSession;
    RecArchivio* archive = s.archive;
    QTableWidget* grid = FieldGrid();
    const int n = FieldOfRow(row);
    // Everything that touches the cell depends on this test; the move to the next row lies outside
    // it.
    if (archive != nullptr && grid != nullptr && row >= 0 && row < grid->rowCount() && IsEditorField(n)) {
        // What the cell held before this edit: the edit detection's memory of it, else the record's.
        const QString previous = s.rememberedRow == row && s.rememberedCol == kValueColumn
                                     ? s.rememberedText
                                     : GetArchiveFieldValue(archive, s.record.s, n);
        QString cell = CleanEditedText(CellText(grid, row, kValueColumn), row, CellText(grid, row - 1, kValueColumn));
        SetCellText(grid, row, kValueColumn, cell);
        if (changed) {
            s.modified = true;
            // Edited by the user: a refusal marked on it earlier no longer speaks of its value, and
            // the region refused for the town before it goes with that town.
            MarkFieldValueTrouble(n, QString());
            if (n == s.townField)
                MarkFieldValueTrouble(GetPredefinedFieldNumber(archive, FieldRole::PartyRegion), QString());
        }

        // The lookup window takes the focus from the grid: the cell counts as checked already, so
        // the loss of focus does not check it again and open a second window.
        if (s.rememberedRow == row && s.rememberedCol == kValueColumn)
            s.rememberedText = cell;
        // Opens the lookup for a filled town field when the caller asks for it. A refused lookup
        // leaves the town as typed and the province, postal code and region untouched.
        if (townLookup && n == s.townField && !IsBlank(cell) && ShowTownLookup(cell, true, false)) {
            cell = TrimControlChars(TownLookupTown);
            SetCellText(grid, row, kValueColumn, cell);
            SetFieldValueByRole(TownLookupProvince, FieldRole::PartyProvince, 0);
            SetFieldValueByRole(TownLookupCode, FieldRole::PartyPostalCode, 0);
            SetWholeFieldValueByRole(TownLookupRegion, FieldRole::PartyRegion, n);
        }

        const EditorSpecialFields special = SessionSpecialFields();
        cell = NormaliseFieldValue(archive, special, n, cell, previous);
        // The check sees the normalised value, and that value is written to the cell even when
        // errors follow, so the user corrects what the messages speak of.
        const QStringList fiscalErrors = CheckFiscalField(special, n, cell);
        SetCellText(grid, row, kValueColumn, cell);
        for (const QString& error : fiscalErrors) {
            ShowError(error);
            advance = false;
        }

        if (n == s.articleColourField)
            ShowArticleColour(cell);
        // Viewing an element must not recalculate its fields, so the formulas wait for insert or
        // modify mode.
        if (s.insertMode || s.modifyMode)
            ApplyFieldFormulas();

        // The cell is read again instead of using the local text, since the formulas may just have
        // rewritten it.
        const QString key = EditedFieldDuplicateKey(archive, special, n, CellText(grid, row, kValueColumn),
                                                    GetFieldValue(s.vatField), GetFieldValue(s.fiscalCodeField));
        if (IsDuplicateOfAnotherElement(archive, key, EditedElement())) {
            ShowError(DuplicateElementMessage(archive));
            advance = false;
        }
        // The cell is checked now: the edit detection must not take it for a new edit.
        if (s.rememberedRow == row && s.rememberedCol == kValueColumn)
            s.rememberedText = CellText(grid, row, kValueColumn);
    }
    if (advance) {
        MoveToNextRowOfPage();
        RefreshHelpPanel();
    }
}

void ValidateCurrentField(bool advance, bool changed, bool townLookup)
{
    ValidateEditedField(advance, changed, townLookup, CurrentFieldRow());
}

// Checks the row recorded as previousRow by the last call, not the current one, and then records
// the current row for the next call. With previousRow 3 and the user now on row 5, row 3 is
// compared with its remembered text, and row 5 and its text become the new reference.
void CheckFieldRuleOnLeave()
{
    RecordEditorSession& s = EditorSession;
    if (!RecordEditorShowing() || !(s.insertMode || s.modifyMode) || s.archive == nullptr)
        return;
    QTableWidget* grid = FieldGrid();
    const int current = CurrentFieldRow();
    const int left = s.previousRow;
    const int n = FieldOfRow(left);
    // The remembered row may no longer exist in the grid, so it is tested against the present row
    // count before its cell is read.
    if (left >= 0 && left < grid->rowCount() && IsEditorField(n)) {
        const INF_CAMPI& field = s.archive->DatiCampi[n];
        const QString cell = CellText(grid, left, kValueColumn);
        FieldLeaveState state;
        state.modif = field.MODIF;
        state.insertMode = s.insertMode;
        state.modifyMode = s.modifyMode;
        state.checksOn = FieldChecksOn();
        state.textChanged = cell != s.previousRowText;
        state.movedAway = current != left;
        state.leftBlank = IsBlank(cell);
        switch (DecideFieldLeaveAction(state)) {
        case FieldLeaveAction::AskConfirmation:
            // A refusal puts back the text the row had when it was recorded; a yes leaves the new
            // text in place.
            if (!AskYesNo(QStringLiteral("Confermi variazione")))
                SetCellText(grid, left, kValueColumn, s.previousRowText);
            break;
        case FieldLeaveAction::RestoreWithError:
            SetCellText(grid, left, kValueColumn, s.previousRowText);
            ShowFieldRuleError(field.NomeCampo, QString::fromUtf8(kFieldLockedSuffix));
            break;
        case FieldLeaveAction::RequiredError:
            // Reports only: the blank value stays and the user is not taken back to the row.
            ShowFieldRuleError(field.NomeCampo, QString::fromUtf8(kFieldRequiredSuffix));
            break;
        case FieldLeaveAction::None:
            break;
        }
    }
    // Recorded whatever the outcome above, also when the user has stayed on the same row, so a
    // change already dealt with is not raised a second time.
    s.previousRow = current;
    s.previousRowText = CellText(grid, current, kValueColumn);
}

// Looks at the current row while the user is still on it, unlike CheckFieldRuleOnLeave, and
// empties the cell, there being no earlier value to return to.
void CheckFieldNotToInsert()
{
    RecordEditorSession& s = EditorSession;
    if (s.archive == nullptr)
        return;
    const int row = CurrentFieldRow();
    const int n = FieldOfRow(row);
    if (!IsEditorField(n))
        return;
    const INF_CAMPI& field = s.archive->DatiCampi[n];
    QTableWidget* grid = FieldGrid();
    if (!MustRemoveValueNotToInsert(field.MODIF, s.insertMode, FieldChecksOn(), CellText(grid, row, kValueColumn)))
        return;
    ShowFieldRuleError(field.NomeCampo, QString::fromUtf8(kFieldNotToInsertSuffix));
    SetCellText(grid, row, kValueColumn, QString());
}

// The formulas run on a copy of the grids, and on the way back only the cells whose text differs
// are written.
void ApplyFieldFormulas()
{
    EditorFieldValues values = ReadEditorValues();
    ApplyEditorFormulas(EditorSession.archive, values);
    WriteEditorValues(values);
}

// The result is returned and not put into the field; the values are written back as well, so
// whatever the evaluation changed in them reaches the grids.
QString EvaluateFieldFormula(int field, const QString& value, const QString& formula)
{
    EditorFieldValues values = ReadEditorValues();
    const QString result = EvaluateEditorFormula(EditorSession.archive, values, field, value, formula);
    WriteEditorValues(values);
    return result;
}

// Carries the values of the field rows over to the full record grid. SaveEditedElement needs this
// before it reads the record values, or edits made in the rows would be missing from the record.
void SalvaDati()
{
    EditorFieldValues values = ReadEditorValues();
    CopyRowsToRecordValues(EditorSession.archive, values);
    WriteEditorValues(values);
}

namespace {

// The record written by the engine, or null; a write error ends the save with its message instead
// of leaving the editor through the event loop.
template <typename Write>
ELEM* WriteOrReport(Write&& write)
{
    // Only IoError is turned into a message; other exceptions pass through to the caller.
    try {
        return write();
    } catch (const IoError& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
        return nullptr;
    }
}

// The values written, shown again: the editor may stay open ("Salva e continua"), and what a
// posting wrote meanwhile is what its next save starts from.
void ShowSavedRecordValues()
{
    const RecordEditorSession& s = EditorSession;
    for (int n = 1; n <= EditorFieldCount(); ++n) {
        // Read from the working record as the save left it, so values that differ from the screen
        // replace what the user sees.
        const QString value = GetArchiveFieldText(s.archive, s.record.s, n).trimmed();
        if (GetFieldValue(n) != value)
            SetFieldValue(n, value);
    }
}

}  // namespace

// Returns true only when an element was written. Both modes share the preparation; modify then
// merges into the stored record and insert adds a new element, while in any other mode nothing is
// written and the result is false. The insert message needs signal, and also either the ticked box
// or forceMessage.
bool SaveEditedElement(bool signal, bool forceMessage)
{
    RecordEditorSession& s = EditorSession;
    RecArchivio* archive = s.archive;
    if (archive == nullptr)
        return false;
    TFormInser* form = RecordEditorForm();
    // The cell may still hold an edit that was not checked; no move, no change mark and no lookup
    // window are wanted during a save.
    ValidateCurrentField(false, false, false);
    // A figure that reached the editor without being typed in its cell (a value proposed from a
    // document row) is stored as its field keeps it, and the user is told when that is not as given.
    const EditorSpecialFields special = SessionSpecialFields();
    for (int n = 1; n <= archive->Arita; ++n) {
        if (!IsEditorField(n) || archive->DatiCampi[n].NUMOK != 1)
            continue;
        const QString given = GetFieldValue(n);
        constexpr int kUnrounded = 33;
        double asGiven = 0;
        double asRead = 0;
        // The figure is read twice, once unrounded and once with the field's own ARRNM. Equal
        // results mean the field keeps the figure as given, so it is left alone, as are blanks and
        // texts that are not numbers.
        if (IsBlank(given) || !ParseNumber(given, asGiven, kUnrounded) ||
            !ParseNumber(given, asRead, archive->DatiCampi[n].ARRNM) || asGiven == asRead)
            continue;
        const QString kept = NormaliseFieldValue(archive, special, n, given, GetArchiveFieldValue(archive, s.record.s, n));
        if (kept != given)
            SetFieldValue(n, kept);
    }
    const bool wasModified = s.modified;
    // Copied before the grids are stored into the record: it is what notSaved puts back, and in
    // modify mode the state from which the user's changes are told.
    const REC_254 workingRecord = s.record;
    s.modified = false;
    SalvaDati();
    StoreRecordValues(archive, ReadEditorValues().recordValues, s.record);
    // A save that wrote nothing leaves the editor as it was, values on screen included, so that
    // it can be retried; the old quantity still comes from the working record then.
    const auto notSaved = [&] {
        s.modified = wasModified;
        s.record = workingRecord;
        return false;
    };

    ELEM* saved = nullptr;
    if (s.modifyMode) {
        if (IsChecked(form->SignalSaveBox))
            CurrentDialogHost().Beep();
        if (s.element == nullptr) {
            // The element was dropped (its archive reloaded meanwhile): the engine reports it.
            SaveElementRecord(archive, nullptr, s.record.s);
            return notSaved();
        }
        // What postings wrote meanwhile is kept: the user's changes go over the stored record.
        saved = WriteOrReport([&]() -> ELEM* {
            // Receives the record both before and after the edits, so that a field the user left
            // alone can be told from one the user changed.
            return SaveEditedElementOverStored(archive, s.element, workingRecord.s, s.record.s, EditorCaption())
                       ? s.element
                       : nullptr;
        });
        if (saved == nullptr)
            return notSaved();
        ShowSavedRecordValues();
    } else if (s.insertMode) {
        // Asked before anything is written; a refusal leaves the entered values ready for another
        // try.
        if (!ConfirmInsertControlKey(archive, s.record.s))
            return notSaved();
        saved = WriteOrReport([&] { return InsertNewElement(archive, s.record.s, EditorCaption()); });
        if (saved == nullptr)
            return notSaved();
        // The next insertion starts from a blank working record, while the values in the grids
        // stay for reuse unless the box below asks for them to be cleared.
        SetBlankRecord(s.record, false);
        ShowInsertPositionCounter();
        if (signal && (IsChecked(form->SignalSaveBox) || forceMessage)) {
            CurrentDialogHost().Beep();
            ShowInsertDoneMessage(forceMessage);
        }
        if (IsChecked(form->ClearAfterInsertBox))
            ClearEditorValues();
    }

    // The photo waits for the save because its path is worked out from the saved element. The
    // flags are reset as they are used, so the next save does not repeat the work.
    if (saved != nullptr) {
        if (s.photoDeleted) {
            s.photoDeleted = false;
            s.photoChanged = false;
            DeleteFileIfExists(GetElementPhotoPath(archive, saved));
        }
        if (s.photoChanged) {
            s.photoChanged = false;
            if (IsChecked(form->ShowPhotoBox))
                WriteShownPhoto(archive, saved);
        }
    }
    // The options are written when the two barcode values differ, which spares a write on saves
    // that took no barcode.
    if (archive->DAT.UltimoCodBar != archive->DAT.PrecCodBar)
        SaveDatiArchMulti(archive);
    return saved != nullptr;
}

bool DeleteEditedElement(bool mass)
{
    RecordEditorSession& s = EditorSession;
    RecArchivio* archive = s.archive;
    ELEM* element = s.element;
    if (archive == nullptr || element == nullptr)
        return false;
    if (!DeleteArchiveElement(archive, element, EditorCaption(), mass))
        return false;
    // Dropped only after the deletion went through, since the session would otherwise keep
    // pointing at a removed element; a refused deletion leaves the element current.
    s.element = nullptr;
    return true;
}

// Inserts the same values several times, with a new code and, if asked, a name that carries the
// code or barcode. It stops at the first save that fails: the elements inserted until then remain,
// and the count and the box keep their settings.
bool InsertConsecutiveElements()
{
    RecordEditorSession& s = EditorSession;
    RecArchivio* archive = s.archive;
    if (archive == nullptr)
        return false;
    TFormInser* form = RecordEditorForm();
    const int count = form->ConsecutiveCount->value();
    if (!ConfirmSeriesInsertion(archive, count))
        return false;
    const auto [nameRole, codeRole] = SeriesNameAndCodeRoles(archive->DAT.TipoArchArticoliOk);
    // With this box the codes start from the form's start code: the first is set here and later
    // ones are requested from ApplyAutomaticCodes. Without it the first element takes the codes
    // already in the editor.
    const bool useCode = IsChecked(form->UseCodeBox);
    if (useCode)
        SetFieldValueByRole(NextCodeText(false), codeRole, 0);
    const int nameField = GetPredefinedFieldNumber(archive, nameRole);
    // Kept without suffixes and put back after each save, otherwise the second element's name
    // would carry the first one's code as well as its own.
    const QString name = GetFieldValue(nameField);
    for (int i = 1; i <= count; ++i) {
        QString value = GetFieldValue(nameField);
        if (IsShownAndChecked(form->AddCodeBox))
            value = AppendNameSuffix(value, GetFieldValue(archive->DAT.NUMC_CODICE_AUT));
        if (IsShownAndChecked(form->AddBarcodeBox))
            value = AppendNameSuffix(value, GetFieldValue(archive->DAT.NumCCodBarAuto));
        SetFieldValueByRole(value, nameRole, 0);
        if (!SaveEditedElement(true, false))
            return false;
        // No codes are drawn after the last element: a count of 3 makes three saves and two new
        // draws, so none is taken without being used.
        if (i < count) {
            SetFieldValueByRole(name, nameRole, 0);
            ApplyAutomaticCodes(!useCode);
        }
    }
    form->ConsecutiveCount->setValue(0);
    form->ConsecutiveBox->setChecked(false);
    return true;
}

QString NextCodeText(bool fromCounter)
{
    TFormInser* form = RecordEditorForm();
    int start = form->StartCodeSpin->value();
    const QString text = FormatNextAutomaticCode(EditorSession.archive, fromCounter, start);
    // A code taken from the form moves the start value on, so the next call continues from there;
    // one taken from the counter leaves the form alone.
    if (!fromCounter)
        form->StartCodeSpin->setValue(start);
    return text;
}

void ApplyAutomaticCodes(bool fromCounter)
{
    const RecArchivio* archive = EditorSession.archive;
    if (archive == nullptr)
        return;
    if (archive->DAT.InserCodAutoOk)
        AssignNextCode(fromCounter);
    // The barcode counter is stored as it is taken: a program killed before the element's save
    // never gives the barcode again.
    if (archive->DAT.InsCodBarAutoOk)
        AssignNextBarcode(true);
}

void AssignNextCode(bool fromCounter)
{
    const RecArchivio* archive = EditorSession.archive;
    // The field is tested before the code is asked for, so an archive without a code field does
    // not use one up.
    if (archive != nullptr && IsEditorField(archive->DAT.NUMC_CODICE_AUT))
        SetFieldValue(archive->DAT.NUMC_CODICE_AUT, NextCodeText(fromCounter));
}

// When no barcode can be had, both the field and the stored options stay as they are. With
// saveOptions false the advanced counter is left for a later write, such as the one at the end of
// SaveEditedElement.
void AssignNextBarcode(bool saveOptions)
{
    RecArchivio* archive = EditorSession.archive;
    QString barcode;
    if (archive == nullptr || !AdvanceAutomaticBarcode(archive, barcode))
        return;
    SetFieldValue(archive->DAT.NumCCodBarAuto, barcode);
    if (saveOptions)
        SaveDatiArchMulti(archive);
}

// Works out the grid's background in steps: none, then the colour held by the element, then the
// expiry colour, which is given the earlier one to start from. It also decides which commands are
// visible, so it has to run again after a change of mode or of a colour field.
void UpdateEditorColours()
{
    RecordEditorSession& s = EditorSession;
    const RecArchivio* archive = s.archive;
    if (archive == nullptr)
        return;
    const REC_DATILOC& options = archive->DAT;
    TFormInser* form = RecordEditorForm();

    if (IsEditorField(options.iNcColArt))
        ShowArticleColour(GetFieldValue(options.iNcColArt));

    int background = 0;
    if (options.GestColoreOk && IsEditorField(options.iNcColSfo)) {
        background = ColourFromDigits(GetFieldValue(options.iNcColSfo));
        // The session keeps the element's own colour, taken before the expiry warning can replace
        // it in the grid.
        s.backgroundColour = OwnColourOrForm(background);
    }
    if (options.GestScadenzaOk && IsEditorField(options.iNcScadenza)) {
        // Today and the expiry date are turned into the same kind of key, so they can be compared
        // as numbers.
        const int today = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
        const int expiry = DateTextToKey35(GetFieldValue(options.iNcScadenza));
        // If the role's field is number 20, the mark is looked for in field 24. It counts for
        // customer archives and only when the text contains "##".
        const int markField = GetPredefinedFieldNumber(archive, FieldRole::CustomerActive) + kExpiryMarkOffset;
        const bool marked = archive->TipoArc7 == AClienti7 && IsEditorField(markField)
                            && GetFieldValue(markField).contains(QStringLiteral("##"));
        background = ApplyExpiryColour(background, today, options.ggAvvisoScadenza, expiry, marked);
    }

    const bool edit = s.insertMode || s.modifyMode;
    const bool backgroundCommands = edit && IsEditorField(options.iNcColSfo) && options.GestColoreOk;
    SetActionShown(form->BackgroundColourAction, backgroundCommands);
    SetActionShown(form->DefineBackgroundColourItem, backgroundCommands);
    const bool groupCommands = edit && IsEditorField(options.iNcCatRic);
    SetActionShown(form->SearchGroupsAction, groupCommands);
    SetActionShown(form->AssignSearchGroupItem, groupCommands);
    // With one table per article the command needs modify mode and no table field; otherwise it
    // needs the field and either editing mode. An insertion with one table per article therefore
    // hides it.
    const bool priceTable =
        archive->TipoArc7 == AArticoli78 && QuantityPriceTablesOn
        && ((!OneQuantityPriceTablePerArticle && edit && IsEditorField(options.iNcTabPrz))
            || (OneQuantityPriceTablePerArticle && s.modifyMode));
    SetActionShown(form->PriceTableAction, priceTable);
    SetActionShown(form->CategoryPriceListsItem,
                   archive->TipoArc7 == AClienti7 && s.modifyMode && CategoryPriceListsOn);

    // A value of 100 or less is no colour of its own: 100 gives the archive's standard colour, 255
    // is used as it stands.
    SetEditorGridColour(background > kOwnColourThreshold ? background : GetArchiveColor(archive->TipoArc7, false));
}

// Returns the colour now in force: the picked one, or the one passed in when the choice is
// cancelled or the field is not valid.
int ChooseFieldColour(int field, int colour)
{
    bool chosen = false;
    // A negative colour means nothing the dialog could start from, so it opens on 0, yet a cancel
    // still returns the negative value.
    const int picked = EditorColourChooser ? EditorColourChooser(colour < 0 ? 0 : colour, chosen) : colour;
    if (!chosen)
        return colour;
    if (!IsEditorField(field)) {
        ShowError(QStringLiteral("Colore selezionato errato"));
        return colour;
    }
    SetFieldValue(field, ValueWithColour(GetFieldValue(field), picked));
    // Follows the writing of the field, because the colours are worked out from the field values.
    UpdateEditorColours();
    CopyValuesToPages();
    return picked;
}

void CheckDuplicateElement()
{
    const RecordEditorSession& s = EditorSession;
    const RecArchivio* archive = s.archive;
    // Field numbers start at 1, so a lower number means that no control field is set and the
    // command does nothing.
    if (archive == nullptr || s.duplicateControlField < 1)
        return;
    // The key is either VAT number and fiscal code joined or the text of the control field. When
    // an element is being modified its own record is left out, so it is not reported as its own
    // duplicate.
    const QString key = archive->DAT.ContrDuplPivaCodFiscOk
                            ? JoinFiscalKey(GetFieldValue(s.vatField), GetFieldValue(s.fiscalCodeField))
                            : GetFieldValue(s.duplicateControlField);
    if (IsDuplicateOfAnotherElement(archive, key, EditedElement()))
        ShowInfoAround(QStringLiteral("ATTENZIONE, ["), key, QStringLiteral("] elemento duplicato"));
    else
        ShowInfo(QStringLiteral("Elemento NON duplicato"));
}

}  // namespace zel
