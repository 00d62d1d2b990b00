/*
 * Drives the window that inserts, shows, modifies and deletes elements of an archive, from opening
 * it to storing its options. Three entry routines fill the shared EditorSession with archive, mode
 * and element, then prepare the form, fill its grids from the session's record and show it modally
 * or, for a silent insert, save at once. Modify and delete of an element with a code run under a
 * named lock, and its record is read again once the lock is held. Preparation relies on an order:
 * archive and mode first, then field rows, then grid values, then presets. RecordEditorSaved
 * carries the outcome back to the callers and decides whether a walk over several selected
 * elements goes on.
 */
#include "masterdata/record_editor.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/grid_helpers.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/resource_register.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_notes.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/size_colour_entry.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// State of the editor kept in one struct, so that a single assignment puts it all back to its
// initial values. A field added here is covered by the reset without further code.
struct RecordEditorState {
    bool RecordEditorSaved = false;
    QString RecordPresetRoles;
    QString RecordPresetOffsets;
    QString RecordPresetValues;
    QString RecordPresetTemplate;
    RecordEditorSession EditorSession{};
    bool RecordEditorInsertInSuccession = false;
};

RecordEditorState recordEditorState;

}  // namespace

// These names are references into the struct above. The reset assigns to the struct in place, so
// they stay bound and see the fresh values; replacing the object itself would leave them dangling.
bool& RecordEditorSaved = recordEditorState.RecordEditorSaved;
QString& RecordPresetRoles = recordEditorState.RecordPresetRoles;
QString& RecordPresetOffsets = recordEditorState.RecordPresetOffsets;
QString& RecordPresetValues = recordEditorState.RecordPresetValues;
QString& RecordPresetTemplate = recordEditorState.RecordPresetTemplate;
RecordEditorSession& EditorSession = recordEditorState.EditorSession;
bool& RecordEditorInsertInSuccession = recordEditorState.RecordEditorInsertInSuccession;
// Kept outside the struct, so the reset has to restore it by a line of its own.
EditorSearchRoutine EditorElementSearch = SearchArchiveElements;

namespace {

// Set when a call to another form found the archive reloaded; ends the walk over the selection,
// whose next elements belonged to the old list.
bool archiveReloaded = false;

// The two variables outside the struct are reset by hand here; another one added beside them needs
// its own line.
const StateResetRegistration resetRecordEditorState([] {
    recordEditorState = RecordEditorState();
    archiveReloaded = false;
    EditorElementSearch = SearchArchiveElements;
});

// Personalisation lines of the editor's switches.
constexpr int kSignalSaveLine = 70;
constexpr int kClearAfterInsertLine = 71;
constexpr int kDoubleClickTablesLine = 504;

// Start of the lock keys. FormatPartyKey completes it with the archive kind and the element's
// internal code, or 0 when inserting.
const QString kLockPrefix = QStringLiteral("RecArc");
const QString kLockTitle = QStringLiteral("Anagrafica");

QString modeVerb(int mode)
{
    switch (mode) {
    case kEditorInsert: return QStringLiteral("Inserisci");
    case kEditorView: return QStringLiteral("Visualizza");
    case kEditorDelete: return QStringLiteral("Cancella");
    default: return QStringLiteral("Modifica");
    }
}

// The editor's caption for the current mode and archive.
QString editorCaption()
{
    // Reads mode and archive from the session, so both must be set before the caption is asked
    // for.
    return modeVerb(RecordEditorMode()) + QLatin1Char(' ') + GetElementNameSingular(EditorSession.archive);
}

// Builds the help page path from verb and subject. Inserting in the AClienti7 archive gives
// "anagrafica\inserisci_clienti.html"; a kind without a page of its own uses "elemento", except
// that deletion gives "anagrafica\cancella_elementi.html".
QString helpPageFor(Tarchivio kind, int mode)
{
    QString subject;
    switch (kind) {
    case AArticoli78: subject = QStringLiteral("articoli"); break;
    case AClienti7: subject = QStringLiteral("clienti"); break;
    case AFornitori7: subject = QStringLiteral("fornitori"); break;
    default: subject = mode == kEditorDelete ? QStringLiteral("elementi") : QStringLiteral("elemento"); break;
    }
    QString verb;
    switch (mode) {
    case kEditorInsert: verb = QStringLiteral("inserisci"); break;
    case kEditorView: verb = QStringLiteral("visualizza"); break;
    case kEditorDelete: verb = QStringLiteral("cancella"); break;
    default: verb = QStringLiteral("modifica"); break;
    }
    return QStringLiteral("anagrafica\\") + verb + QLatin1Char('_') + subject + QStringLiteral(".html");
}

// Looks the role up in the session's archive, which must be set. The result may not be a usable
// field number, so test it with IsEditorField or call hasRoleField first.
int roleField(int role)
{
    return GetPredefinedFieldNumber(EditorSession.archive, role);
}

bool hasRoleField(int role)
{
    return IsEditorField(roleField(role));
}

void setShown(QWidget* widget, bool shown)
{
    widget->setVisible(shown);
}

void setShown(QAction* action, bool shown)
{
    action->setVisible(shown);
}

// Tests the widget's own hidden flag, not isVisible(): the form is prepared before it is shown,
// and until then isVisible() is false even for a widget just set to visible.
bool shown(const QWidget* widget)
{
    return !widget->isHidden();
}

// Field-grid rows: the active number (" #" with a table) and the name ("* " for a duplicate-check
// field); the full-record grid gets a row per field.
void PrepareFieldRows()
{
    RecordEditorSession& s = EditorSession;
    TFormInser* form = RecordEditorForm();
    const REC_DATILOC& options = s.archive->DAT;
    // The stored row count is clamped to the size of the row map, so a larger or negative value in
    // the archive cannot push the loop outside it.
    const int rows = std::clamp(s.archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], 0, kEditorRowMapSize);
    QTableWidget* grid = form->StringGridk2;
    grid->clearContents();
    grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const int n = FieldOfRow(r);
        QString number = FormatIntegerBlankZero(r + 1);
        QString name;
        if (IsEditorField(n)) {
            const INF_CAMPI& info = s.archive->DatiCampi[n];
            if (info.EsisteTabOk)
                number += QStringLiteral(" #");
            // With the VAT and tax code check on, the fields of roles 9 and 10 get the mark;
            // otherwise it goes to the single field in CAMPO_EL_CONTR.
            const bool duplicateCheck = options.ContrDuplPivaCodFiscOk ? (n == roleField(9) || n == roleField(10))
                                                                       : n == options.CAMPO_EL_CONTR;
            name = (duplicateCheck ? QStringLiteral("* ") : QString()) + info.NomeCampo;
            // Running maxima over the rows shown. PrepareRecordEditor sets both to zero
            // beforehand, or widths of an earlier archive would survive.
            s.widestFieldName = std::max(s.widestFieldName, static_cast<int>(name.size()));
            s.longestFieldLength = std::max(s.longestFieldLength, info.LunghCampo);
        }
        SetGridCellText(grid, r, 0, number);
        SetGridCellText(grid, r, 1, name);
        SetGridCellText(grid, r, kValueColumn, QString());
        // Number and name stay read-only in every mode: the edit triggers are set for a whole
        // grid, so these columns have to refuse editing item by item.
        for (int column = 0; column < kValueColumn; ++column) {
            QTableWidgetItem* item = GridCellItem(grid, r, column);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    form->StringGridk1->clearContents();
    // One row per field of the archive, whether or not the main grid shows it: field n sits in row
    // n - 1.
    form->StringGridk1->setRowCount(std::max(0, EditorFieldCount()));
}

// Works out which fields need special treatment while editing. The value -1 means that there is
// none, and outside insert and modify all five stay at -1.
void ComputeSpecialFields()
{
    RecordEditorSession& s = EditorSession;
    const REC_DATILOC& options = s.archive->DAT;
    s.townField = s.vatField = s.fiscalCodeField = s.duplicateControlField = s.articleColourField = -1;
    if (!EditorInEditMode())
        return;
    if (options.TipoArchArticoliOk) {
        if (hasRoleField(51))
            s.articleColourField = roleField(51);
    } else {
        // The town field counts only if the archive also has role 5 or role 6; role 4 alone leaves
        // it at -1.
        if (options.AggiornareCapOk && hasRoleField(4) && (hasRoleField(5) || hasRoleField(6)))
            s.townField = roleField(4);
        if ((options.ControllarePivaOk || options.ContrDuplPivaCodFiscOk) && hasRoleField(9))
            s.vatField = roleField(9);
        if ((options.ControllareCFisOk || options.ContrDuplPivaCodFiscOk) && hasRoleField(10))
            s.fiscalCodeField = roleField(10);
    }
    if (s.insertMode) {
        if (options.ContrDuplInserOk && IsEditorField(options.CAMPO_EL_CONTR))
            s.duplicateControlField = options.CAMPO_EL_CONTR;
        // Runs after the general check and so takes precedence over it: the duplicate check goes
        // to the VAT field if there is one, otherwise to the tax code field.
        if (options.ContrDuplPivaCodFiscOk)
            s.duplicateControlField = s.vatField > 0 ? s.vatField : s.fiscalCodeField;
    }
}

// Gives one button and its menu action two uses: size entry when SizeColourEntryEnabled is on,
// notes otherwise. PrepareRecordEditor therefore calls ConfigureSizeColourEntry before this.
void ApplyNoteButton()
{
    TFormInser* form = RecordEditorForm();
    if (SizeColourEntryEnabled) {
        // The names of roles 50 and 51 come from the articles archive when it is loaded, else from
        // the archive being edited.
        const RecArchivio* articles = ArticlesArchive ? ArticlesArchive.get() : EditorSession.archive;
        const QString sizeName = GetPredefinedFieldName(articles, 50);
        form->NoteButton->setText(ShortenWithEllipsis(sizeName, 12));
        form->NoteButton->setToolTip(
            QStringLiteral("Consente di inserire, in modo automatico, articoli con differenti \"") + sizeName +
            QLatin1Char('"'));
        QString menuCaption = sizeName;
        // The second name is added only to a short first one. "Taglia", with 6 characters, is
        // followed by " e " and the name of role 51; a name of 12 or more stands alone.
        if (sizeName.size() < 12)
            menuCaption += QStringLiteral(" e ") + GetPredefinedFieldName(articles, 51);
        form->NotesAction->setText(menuCaption);
    } else {
        form->NoteButton->setText(QStringLiteral("Note"));
        form->NoteButton->setToolTip(QStringLiteral("Visualizza Annotazioni"));
        form->NotesAction->setText(QStringLiteral("Visualizza Note\t"));
    }
}

// The element's field of the role held in NcPrcCrt names an existing file.
bool photoFolderFieldNamesFile()
{
    const int n = roleField(EditorSession.archive->DAT.NcPrcCrt);
    if (!IsEditorField(n))
        return false;
    const QString value = GetFieldValue(n);
    return !IsBlank(value) && QFile::exists(value);
}

void PrepareEditorForMode(int mode)
{
    AssignEditorPages();
    EditorSession.helpPage = helpPageFor(EditorSession.archive->TipoArc7, mode);
    // A tick left from an earlier deletion would make the walk in OpenRecordEditorForSearched
    // delete the selected elements without showing the first one.
    RecordEditorForm()->DeleteAllBox->setChecked(false);
    SetRecordEditorMode(mode);
}

// Shows the session's element and returns when the window closes. The order matters:
// PrepareRecordEditor sets the row counts that FillEditorGrids loops over, and the options are
// read back from the boxes only after the user has finished with them.
void ShowEditedElement(bool allowStatement)
{
    PrepareRecordEditor(allowStatement, false);
    FillEditorGrids();
    ApplyRecordPresets(false);
    ShowNoteAlert();
    ShowFormModal(*RecordEditorForm());
    StoreEditorOptions();
}

// Edits the session's element, holding its lock for as long as the window is open. Viewing, and an
// element without an internal code of at least 1, need no lock and go straight to the window.
void EditElementWithLock(int mode, bool allowStatement)
{
    RecordEditorSession& s = EditorSession;
    // Cleared before the lock is tried, so that a refused lock or a failed read counts as not
    // saved and stops a walk over the selection.
    RecordEditorSaved = false;
    s.modified = false;
    s.photoChanged = false;
    // Set again for each element, which also forgets the grid row remembered from the element
    // before.
    SetRecordEditorMode(mode);
    if ((mode != kEditorModify && mode != kEditorDelete) || !s.element || s.element->CodiceInt < 1) {
        ShowEditedElement(allowStatement);
        return;
    }
    const QString key = FormatPartyKey(kLockPrefix, s.archive->TipoArc7, s.element->CodiceInt);
    if (!TakeArchiveNamedLock(key, kLockTitle))
        return;
    // The record is read only now that the lock is held: a copy read before, while another station
    // held the element, would overwrite that station's save.
    if (!ReadLockedElement(s.archive, s.element, s.record)) {
        // Once the lock is taken, each way out has to release it, this early one included.
        ReleaseNamedLock(key);
        return;
    }
    ShowEditedElement(allowStatement);
    ReleaseNamedLock(key);
}

}  // namespace

// --- Modes ---------------------------------------------------------------------------------------

int RecordEditorMode()
{
    // With no flag set the answer is kEditorModify, yet EditorInEditMode is false then, because it
    // tests the flags themselves.
    const RecordEditorSession& s = EditorSession;
    if (s.insertMode)
        return kEditorInsert;
    if (s.viewMode)
        return kEditorView;
    if (s.deleteMode)
        return kEditorDelete;
    return kEditorModify;
}

bool EditorInEditMode()
{
    return EditorSession.insertMode || EditorSession.modifyMode;
}

// Sets the four mode flags so that at most one is true; a value other than the four constants
// leaves them all false. The row memory is dropped because it belongs to the element or mode
// before.
void SetRecordEditorMode(int mode)
{
    RecordEditorSession& s = EditorSession;
    s.insertMode = mode == kEditorInsert;
    s.modifyMode = mode == kEditorModify;
    s.viewMode = mode == kEditorView;
    s.deleteMode = mode == kEditorDelete;
    s.previousRowText.clear();
    s.previousRow = -1;

    TFormInser* form = RecordEditorForm();
    switch (mode) {
    case kEditorView:
        form->MainButton->setText(QStringLiteral("Ok"));
        form->MainButton->setToolTip(QStringLiteral("Visualizza l'elemento successivo. Tasto rapido F2"));
        break;
    case kEditorDelete:
        form->MainButton->setText(QStringLiteral("Cancella"));
        form->MainButton->setToolTip(QStringLiteral("Cancella l'elemento visualizzato"));
        break;
    default:
        form->MainButton->setText(QStringLiteral("&Salva"));
        form->MainButton->setToolTip(QStringLiteral("Salva le modifiche. Tasto rapido F2"));
        break;
    }
    form->SalvaItem->setText(form->MainButton->text());
}

// --- Entry routines ------------------------------------------------------------------------------

void OpenRecordEditorForInsert(RecArchivio* archive, bool applyPresets, bool allowSuccession, ELEM* sourceElement,
                               bool silent, bool useTemplate)
{
    // Inserts a new element, either through the window or, when silent, by saving directly.
    // sourceElement is kept as the session's element, while the record starts from the template or
    // from blank.
    RecordEditorSession& s = EditorSession;
    RecordEditorSaved = false;
    if (!archive || RecordEditorShowing())
        return;
    s.modified = false;
    // A silent insert with presets and a source element counts its photo as changed from the
    // start, provided that the archive handles photos.
    s.photoChanged = applyPresets && silent && archive->DAT.GestFotoOk && sourceElement;
    s.productionBatchMode = false;
    SetRecordEditorMode(kEditorInsert);
    if (!EnsureArchivesLoaded(archive->TipoArc7) ||
        !CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), true, true))
        return;
    TFormInser* form = RecordEditorForm();
    form->DeleteAllBox->setChecked(false);
    s.archive = archive;
    s.element = sourceElement;
    // A new element has no code yet, so the key is built with 0. Insertions into the same archive
    // kind thus share one key and exclude each other.
    const QString key = FormatPartyKey(kLockPrefix, archive->TipoArc7, 0);
    if (!TakeArchiveNamedLock(key, kLockTitle))
        return;
    AssignEditorPages();
    // Must come before FillEditorGrids, which fills as many rows as PrepareFieldRows has created.
    PrepareRecordEditor(false, allowSuccession);
    if (useTemplate)
        s.record.s = RecordPresetTemplate;
    else
        SetBlankRecord(s.record, false);
    FillEditorGrids();
    ApplyAutomaticCodes(true);
    s.helpPage = helpPageFor(archive->TipoArc7, kEditorInsert);
    form->PasteFromClipboardFileAction->setEnabled(ClipboardFileExists());
    // Presets are written after the automatic codes, so a caller's value for a field comes last.
    ApplyRecordPresets(applyPresets);
    // Without a window nobody can confirm, so the result of the save itself becomes the outcome
    // that the caller reads.
    if (silent) {
        RecordEditorSaved = SaveEditedElement(true, false);
    } else {
        ShowFormModal(*form);
    }
    StoreEditorOptions();
    ReleaseNamedLock(key);
}

void OpenRecordEditorForSearched(RecArchivio* archive, int mode)
{
    // Lets the user search for elements, then walks the chosen ones, opening the editor on each or
    // deleting them in one go.
    RecordEditorSession& s = EditorSession;
    // There is one session and one form. Going on while the window is open would swap the archive
    // under the edit in progress.
    if (!archive || RecordEditorShowing())
        return;
    s.archive = archive;
    // Mode 3 is modification for a previous production lot. It becomes plain kEditorModify here,
    // and the lot flag is set only if the production module is on and the archive holds articles.
    if (mode == 3) {
        s.productionBatchMode = !ProductionModuleOff && archive->DAT.TipoArchArticoliOk;
        mode = kEditorModify;
    } else {
        s.productionBatchMode = false;
    }
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), mode != kEditorView, true))
        return;
    PrepareEditorForMode(mode);

    QString verb = QStringLiteral("Modificare");
    if (mode == kEditorView)
        verb = QStringLiteral("Visualizzare");
    else if (mode == kEditorDelete)
        verb = QStringLiteral("Cancella");
    const QString caption = s.productionBatchMode
                                ? GetElementNameSingular(archive) + QStringLiteral(" precedente lotto")
                                : GetElementNameSingular(archive) + QStringLiteral(" da ") + verb;
    if (!EditorElementSearch(archive, caption, s.productionBatchMode, false, false, mode == kEditorModify, false,
                               true))
        return;

    // Counted from the head of the list, so this is the whole selection. Above the threshold one
    // log entry is written for the lot, and the flag is passed on to each direct deletion.
    const int selected = CountSelectedElements(archive->PE());
    const bool mass = selected > kMassOperationThreshold;
    if (mass)
        LogSessionEvent(1, editorCaption() + QStringLiteral(": ") + QString::number(selected) +
                               QStringLiteral(" elementi"), 37);
    archiveReloaded = false;
    ELEM* next = nullptr;
    for (ELEM* element = archive->PE(); element; element = next) {
        // The successor is taken before the element is handled, because a deletion may remove the
        // element and its link with it.
        next = element->Psucc;
        if (!element->ValidoSel)
            continue;
        s.element = element;
        ReadElementRecord(archive, element, s.record);
        // The box is cleared before the walk, so the first element is shown. If the user ticks it
        // there, the following ones are deleted without a window.
        if (s.deleteMode && RecordEditorForm()->DeleteAllBox->isChecked())
            DeleteEditedElement(mass);
        else
            EditElementWithLock(mode, true);
        // Goes on only after a save. An element saved as new, a production lot or a reloaded
        // archive also ends the walk, and the successor already taken is then not touched.
        if (!RecordEditorSaved || s.savedAsNew || s.productionBatchMode || archiveReloaded)
            break;
    }
}

bool OpenRecordEditorForElement(RecArchivio* archive, ELEM* element, int mode, int statementFlag,
                                bool allowStatement)
{
    // Opens the editor on one given element, without a search, and returns whether it was saved. A
    // refused right or a lock held elsewhere gives false as well.
    RecordEditorSession& s = EditorSession;
    s.statementFlag = statementFlag;
    RecordEditorSaved = false;
    if (!archive || !element || RecordEditorShowing())
        return false;
    if (!CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), mode != kEditorView, true))
        return false;
    s.archive = archive;
    PrepareEditorForMode(mode);
    s.element = element;
    ReadElementRecord(archive, element, s.record);
    s.productionBatchMode = false;
    EditElementWithLock(mode, allowStatement);
    return RecordEditorSaved;
}

// --- Presets -------------------------------------------------------------------------------------

void ClearRecordPresets()
{
    // Empties the three parallel lists together, so that they stay the same length. The template
    // record is left as it is.
    RecordPresetRoles.clear();
    RecordPresetOffsets.clear();
    RecordPresetValues.clear();
}

// Queues a value for the field of a role. Role, offset and value go to the same position of three
// "|" separated lists: presets for roles 9 and 10 make the roles list "9|10|". A role of zero or
// less adds nothing to any of them.
void AddRecordPresetAt(const QString& value, int role, int offset)
{
    if (role <= 0)
        return;
    RecordPresetRoles += FormatIntegerBlankZero(role) + QLatin1Char('|');
    RecordPresetOffsets += FormatIntegerBlankZero(offset) + QLatin1Char('|');
    RecordPresetValues += AppendPipeField(value);
}

void AddRecordPreset(const QString& value, int role)
{
    AddRecordPresetAt(value, role, 0);
}

// Writes the queued presets if asked, then puts the window in its starting state. Callers that
// have no presets pass false and still need the second part.
void ApplyRecordPresets(bool apply)
{
    RecordEditorSession& s = EditorSession;
    TFormInser* form = RecordEditorForm();
    s.savedAsNew = false;
    if (apply) {
        // The lists stay as they are: callers clear them.
        QString roles = RecordPresetRoles;
        QString offsets = RecordPresetOffsets;
        QString values = RecordPresetValues;
        // The list of roles decides when to stop. All three lists lose one entry per turn,
        // otherwise values would slip to the wrong role.
        while (!roles.isEmpty()) {
            const QString value = TakePipeField(values);
            const int offset = TakePipeInteger(offsets);
            const int role = TakePipeInteger(roles);
            SetFieldValueByRole(value, role, offset);
        }
    }
    form->CloseButton->setEnabled(true);
    form->CloseItem->setEnabled(true);
    form->ExitItem->setEnabled(true);
    form->PageControl->setCurrentIndex(0);
    form->PageControlChange(0);
    // With no rows there is no cell to select, and the focus stays where it is.
    if (form->StringGridk2->rowCount() > 0) {
        form->StringGridk2->setCurrentCell(0, kValueColumn);
        form->StringGridk2->scrollToTop();
        form->StringGridk2->setFocus();
    }
    RefreshHelpPanel();
    ValidateCurrentField(false, false, true);
    PlaceTableButton();
    // Comes after the return to the first page, since the save-and-continue command depends on the
    // current page.
    ApplySaveProtection();
}

// --- Preparation ---------------------------------------------------------------------------------

void PrepareRecordEditor(bool allowStatement, bool allowSuccession)
{
    // Sets every command, box and caption for the session's mode, archive and element. It runs
    // again for each element shown, so what one mode hides must be set explicitly for the others
    // too.
    RecordEditorSession& s = EditorSession;
    TFormInser* f = RecordEditorForm();
    RecArchivio* archive = s.archive;
    const REC_DATILOC& d = archive->DAT;
    const bool insert = s.insertMode;
    const bool modify = s.modifyMode;
    const bool view = s.viewMode;
    const bool remove = s.deleteMode;
    const bool edit = insert || modify;
    const bool articleType = d.TipoArchArticoliOk;
    const Tarchivio kind = archive->TipoArc7;

    // 1. Sizes and colours.
    s.widestFieldName = 0;
    s.longestFieldLength = 0;
    ConfigureSizeColourEntry(insert && articleType, archive);

    // 2. Switches.
    f->SignalSaveBox->setChecked(PersonalisationFlag(kSignalSaveLine));
    f->ClearAfterInsertBox->setChecked(PersonalisationFlag(kClearAfterInsertLine));
    f->InsertInSuccessionBox->setChecked(RecordEditorInsertInSuccession);
    f->DoubleClickTablesBox->setChecked(PersonalisationFlag(kDoubleClickTablesLine));

    // 3. Commands by mode and archive.
    setShown(f->PrivateTableAction, modify || view);
    setShown(f->JournalAccountsAction, edit && kind == AFornitori7 && IsEditorField(d.iNcRegPnot));
    setShown(f->StockLedgerAction, insert || modify || view);
    setShown(f->DueDatesAction, insert || modify || view);
    setShown(f->HelpViewGroup, !insert);
    setShown(f->SaveContinueAction, modify);
    setShown(f->LabelsAction, modify || view);
    // The photo page stays in front only if it already was and this archive handles photos. The
    // switch comes before its tab is hidden below.
    if (!(f->SidePages->currentWidget() == f->PhotoPage && d.GestFotoOk))
        f->SidePages->setCurrentWidget(f->HelpPage);
    setShown(f->ShowPhotoBox, d.GestFotoOk);
    f->SidePages->setTabVisible(f->SidePages->indexOf(f->PhotoPage), d.GestFotoOk);
    f->PhotoMenu->menuAction()->setVisible(d.GestFotoOk);
    f->ShowPhotoBox->setChecked(d.GestFotoOk && d.VisFotoInsOk);
    // While inserting, only the values 0 and 1 are used: a stored 3 selects 1 here.
    // StoreEditorOptions skips this group in insert mode, so the stored 3 is not lost.
    f->HelpViewGroup->setItemIndex(insert ? std::clamp(d.TpVisHelpIns, 0, 1) : std::clamp(d.TpVisHelpIns, 0, 3));
    setShown(f->CopySelectedValueAction, edit);
    setShown(f->SignalSaveBox, edit);
    setShown(f->FieldChecksBox, shown(f->SignalSaveBox));
    setShown(f->InsertInSuccessionBox, insert && allowSuccession);
    // A hidden box must not stay ticked, because UpdateSuccessionOptions reads it. The remembered
    // choice survives, as StoreEditorOptions saves this box only when it is shown.
    if (!shown(f->InsertInSuccessionBox))
        f->InsertInSuccessionBox->setChecked(false);
    setShown(f->ClearAfterInsertBox, insert);
    setShown(f->ProtectBox, modify);
    f->NotesAction->setEnabled(!(s.productionBatchMode && SizeColourEntryEnabled));
    setShown(f->SaveAsNewAction, modify && !s.productionBatchMode);
    f->SaveAsNewAction->setToolTip(GetElementNameSingularWithArticle(archive) +
                                   QStringLiteral(" che si sta modificando viene inserito come nuovo"));
    setShown(f->NewLotAction, !ProductionModuleOff && edit && articleType);
    f->NewLotAction->setToolTip(insert ? QStringLiteral("Inserisce il lotto di produzione")
                                       : QStringLiteral("Crea un duplicato dell'articolo per un nuovo lotto di produzione"));
    f->PriceTableAction->setToolTip(QStringLiteral("Visualizza la Tabella Prezzi x Quantità"));
    f->setWindowTitle(editorCaption());
    f->OpenFolderAction->setToolTip(QStringLiteral("Apre la cartella con i file archiviati per ") +
                                    GetElementNameSingularWithArticle(archive));
    // Counts the selected elements from the current one on, itself included. With three chosen,
    // the first shows "Restano 2" and the second "Restano 1"; at the last the label is hidden.
    const int remaining = s.element ? CountSelectedElements(s.element) : 0;
    setShown(f->CounterLabel, remaining > 1);
    if (!insert)
        f->CounterLabel->setText(QStringLiteral("Restano ") + QString::number(remaining - 1));
    // When viewing, this button only leads to the next element, so it goes away when none is left.
    setShown(f->MainButton, !view || shown(f->CounterLabel));
    setShown(f->DeleteAllBox, remove && remaining > 1);
    f->DeleteAllBox->setText(QStringLiteral("Cancella tutti (") + QString::number(remaining) + QLatin1Char(')'));
    setShown(f->LengthLabel, !remove);
    setShown(f->ClearDataAction, edit);
    // An action's isVisible() gives its own setting, so unlike a widget's it can be read before
    // the form is shown.
    setShown(f->PasteFromClipboardFileAction, f->ClearDataAction->isVisible());
    setShown(f->UpdateBarcodeAction, f->ClearDataAction->isVisible());
    setShown(f->AssignNewCodeAction, f->ClearDataAction->isVisible() && d.InserCodAutoOk);
    QString codeHint = QStringLiteral("Assegna il primo codice disponibile al campo ");
    if (IsEditorField(d.NUMC_CODICE_AUT))
        codeHint += QLatin1Char('"') + archive->DatiCampi[d.NUMC_CODICE_AUT].NomeCampo + QLatin1Char('"');
    f->AssignNewCodeAction->setToolTip(codeHint);
    if (articleType) {
        f->CodeAction->setToolTip(QStringLiteral("Consente di calcolare un nuovo codice a barre interno"));
        f->CodeAction->setText(QStringLiteral("Crea Nuovo Codice a Barre"));
        setShown(f->CodeAction, f->ClearDataAction->isVisible());
    } else {
        f->CodeAction->setToolTip(QStringLiteral("Consente di calcolare il codice fiscale"));
        f->CodeAction->setText(QStringLiteral("Calcolo Codice Fiscale"));
        setShown(f->CodeAction, true);
    }
    setShown(f->NoteButton, !insert || SizeColourEntryEnabled);
    setShown(f->OpenFolderAction, !insert);
    // Needs an existing element, an archive of neither articles nor personnel, and the caller's
    // permission.
    const bool statement = !insert && kind != AArticoli78 && kind != APersonale78 && allowStatement;
    setShown(f->StatementButton, statement);
    setShown(f->StatementAction, statement);
    setShown(f->ArticleColourPanel, articleType && SizeColourEntryMode > 0 && IsEditorField(d.iNcColArt));
    setShown(f->EmailAction, !articleType && d.iNcEmail >= 1);
    setShown(f->PhotoInsertButton, edit);
    setShown(f->PhotoInsertItem, edit);
    setShown(f->PhotoCopyButton, shown(f->PhotoInsertButton));
    setShown(f->PhotoCopyItem, shown(f->PhotoInsertButton));
    setShown(f->PhotoDeleteButton, edit);
    setShown(f->PhotoDeleteItem, edit);
    setShown(f->PhotoPasteButton, edit);
    setShown(f->PhotoPasteItem, edit);
    // A first setting by mode alone. FillEditorGrids narrows it once the values of the element are
    // in place.
    setShown(f->PhotoLoadButton, shown(f->PhotoPasteButton) && ReservedCommandsEnabled);
    setShown(f->PhotoLoadItem, shown(f->PhotoLoadButton));
    setShown(f->AvailableQuantityAction, CommittedIncomingQuantitiesOn && articleType && !insert);

    // 4. The "Note" button, or the sizes-and-colours button.
    ApplyNoteButton();

    // 5. Editing only in insert and modify, on the main page and on every page alike: a page shows
    // its fields with the same editable column, and typing there edits them.
    PrepareFieldRows();
    const QAbstractItemView::EditTriggers triggers =
        edit ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                   | QAbstractItemView::AnyKeyPressed
             : QAbstractItemView::NoEditTriggers;
    for (int k = 0; k <= kEditorPageCount; ++k)
        f->PageGridAt(k)->setEditTriggers(triggers);

    // 6. Special fields (the duplicate check command needs the duplicate-control field).
    ComputeSpecialFields();
    setShown(f->DuplicateCheckAction, insert && s.duplicateControlField > 0);

    // 7. Succession options and colour commands.
    UpdateSuccessionOptions();
    UpdateEditorColours();
}

void FillEditorGrids()
{
    // Copies the session's record into both grids. The main grid follows the row map, where a row
    // without a field is blanked; the full-record grid takes the fields in order, field 1 in row
    // 0.
    RecordEditorSession& s = EditorSession;
    TFormInser* f = RecordEditorForm();
    RecArchivio* archive = s.archive;
    QTableWidget* grid = f->StringGridk2;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const int n = FieldOfRow(r);
        SetGridCellText(grid, r, kValueColumn,
                        IsEditorField(n) ? GetArchiveFieldText(archive, s.record.s, n).trimmed() : QString());
        // A mark of the element shown before goes with its values.
        MarkFieldValueTrouble(n, QString());
    }
    for (int n = 1; n <= EditorFieldCount(); ++n)
        SetGridCellText(f->StringGridk1, n - 1, 0, GetArchiveFieldText(archive, s.record.s, n).trimmed());
    UpdateEditorColours();
    // Replaces the text and visibility that PrepareRecordEditor gave the counter, which make no
    // sense for an element not yet in the list.
    if (s.insertMode)
        ShowInsertPositionCounter();
    ShowEditorPhoto(true);
    f->StringGrid_Tab->clearContents();
    f->StringGrid_Tab->setRowCount(grid->rowCount());
    setShown(f->ShowCommentsBox, archive->DAT.VisCommTabAnaOk);
    if (archive->DAT.GestFotoOk) {
        // The load command also needs the element's own field to name a file that exists, which
        // can differ from one element to the next.
        setShown(f->PhotoLoadButton,
                 shown(f->PhotoPasteButton) && ReservedCommandsEnabled && photoFolderFieldNamesFile());
        setShown(f->PhotoLoadItem, shown(f->PhotoLoadButton));
        setShown(f->PhotoPasteItem, shown(f->PhotoPasteButton));
        setShown(f->LoadForAllBox, false);
    }
}

void ShowInsertPositionCounter()
{
    TFormInser* f = RecordEditorForm();
    // An empty or missing list counts 0 and shows "Ins.pos. 1"; 120 elements show "Ins.pos. 121".
    const int elements = EditorSession.archive ? CountArchiveElements(EditorSession.archive->PE()) : 0;
    f->CounterLabel->setText(QStringLiteral("Ins.pos. ") + QString::number(elements + 1));
    f->CounterLabel->setVisible(true);
}

// Shows or hides the options for inserting consecutive elements, each level depending on the one
// before: the panel, then the details for a count above 1, then the start code if its box is
// ticked.
void UpdateSuccessionOptions()
{
    const RecordEditorSession& s = EditorSession;
    TFormInser* f = RecordEditorForm();
    if (!s.archive)
        return;
    const REC_DATILOC& d = s.archive->DAT;
    // Consecutive insertion changes just the code, so it needs an automatic code or barcode, and
    // it excludes both insertion in succession and clearing after insert.
    const bool panel = s.insertMode && !f->InsertInSuccessionBox->isChecked() &&
                       !f->ClearAfterInsertBox->isChecked() && (d.InserCodAutoOk || d.InsCodBarAutoOk);
    const QString plural = GetElementNamePlural(s.archive);
    const QString hint = QStringLiteral("Indica se inserire automaticamente un numero specificato di ") + plural +
                         QStringLiteral(" consecutivi aggiornando solo il codice");
    for (QWidget* w : std::initializer_list<QWidget*>{f->ConsecutiveLabel, f->ConsecutiveBox, f->ConsecutiveCount}) {
        setShown(w, panel);
        w->setToolTip(hint);
    }
    f->ConsecutiveLabel->setText(plural + QStringLiteral(" consecutivi"));
    const bool more = panel && f->ConsecutiveBox->isChecked() && f->ConsecutiveCount->value() > 1;
    setShown(f->AddLabel, more);
    setShown(f->UseCodeBox, more);
    setShown(f->StartCodeSpin, more && f->UseCodeBox->isChecked());
    setShown(f->AddCodeBox, more && d.InserCodAutoOk);
    setShown(f->AddBarcodeBox, more && d.InsCodBarAutoOk);
    if (d.TipoArchArticoliOk) {
        f->AddLabel->setText(QStringLiteral("Aggiungi nella descr."));
        f->AddLabel->setToolTip(QStringLiteral("Indica se aggiungere nella Descrizione il Codice aggiornato"));
        f->AddCodeBox->setToolTip(
            QStringLiteral("Indica se aggiungere nella Descrizione come suffisso il Codice Articolo"));
        f->AddBarcodeBox->setToolTip(
            QStringLiteral("Indica se aggiungere nella Descrizione come suffisso il Codice a Barre"));
    } else {
        f->AddLabel->setText(QStringLiteral("Aggiungi nel Nome"));
        f->AddLabel->setToolTip(QStringLiteral("Indica se aggiungere nel Nome il Codice aggiornato"));
        f->AddCodeBox->setToolTip(QStringLiteral("Indica se aggiungere nel Nome come suffisso il Codice Progressivo"));
        f->AddBarcodeBox->setToolTip(QStringLiteral("Indica se aggiungere nel Nome come suffisso il Codice a Barre"));
    }
}

void ApplySaveProtection()
{
    TFormInser* f = RecordEditorForm();
    // The protection counts only while its box is shown, that is in modify mode; a tick left there
    // does not block a later insert.
    const bool enabled = !(shown(f->ProtectBox) && f->ProtectBox->isChecked());
    f->MainButton->setEnabled(enabled);
    f->SalvaItem->setEnabled(enabled);
    f->SaveContinueAction->setEnabled(enabled && EditorSession.currentPage == 0);
}

// Writes the boxes back to the personalisation flags and the archive's options after the window
// closes. The archive data is saved only if one of its two options really changed.
void StoreEditorOptions()
{
    RecordEditorSession& s = EditorSession;
    TFormInser* f = RecordEditorForm();
    PersonalisationFlag(kSignalSaveLine) = f->SignalSaveBox->isChecked();
    PersonalisationFlag(kClearAfterInsertLine) = f->ClearAfterInsertBox->isChecked();
    PersonalisationFlag(kDoubleClickTablesLine) = f->DoubleClickTablesBox->isChecked();
    if (shown(f->InsertInSuccessionBox))
        RecordEditorInsertInSuccession = f->InsertInSuccessionBox->isChecked();
    if (s.archive) {
        REC_DATILOC& d = s.archive->DAT;
        bool changed = false;
        // Only a box the user could see can have changed the option.
        if (d.GestFotoOk && f->ShowPhotoBox->isChecked() != d.VisFotoInsOk) {
            d.VisFotoInsOk = f->ShowPhotoBox->isChecked();
            changed = true;
        }
        const int view = f->HelpViewGroup->itemIndex();
        // An index below 0 means that no choice is selected and must not overwrite the stored one.
        if (!s.insertMode && view >= 0 && view != d.TpVisHelpIns) {
            d.TpVisHelpIns = view;
            changed = true;
        }
        if (changed)
            SaveDatiArch(s.archive);
    }
    // At the last selected element, or with none, the tick for loading all photos is removed so
    // that it cannot carry over to another selection.
    const int remaining = s.element ? CountSelectedElements(s.element) : 0;
    if (remaining <= 1)
        f->LoadForAllBox->setChecked(false);
}

// Runs a call to another form with the edited element published in PElemtr, then checks that the
// element still exists. If the archive was reloaded, it warns, drops the element and ends the
// walk.
void WrapEditorCall(const std::function<void()>& call)
{
    RecordEditorSession& s = EditorSession;
    RecArchivio* archive = s.archive;
    const ELEM* element = s.element;
    // Copied before the call, since afterwards the element may be gone and could not be asked.
    const int code = element ? element->CodiceInt : 0;
    if (archive)
        archive->PElemtr = s.element;
    call();
    if (archive && element) {
        // A reload frees the old elements: look the element up by address before reading it.
        bool stillListed = false;
        for (const ELEM& listed : archive->Elements)
            stillListed = stillListed || &listed == element;
        // The address test comes first, so a freed element is not read. The code test catches a
        // new element at the old address: code 15 before and 22 now means a reload.
        if (!stillListed || element->CodiceInt != code) {
            ShowWarning(QStringLiteral("L’archivio è stato ricaricato, uscire immediatamente da questa finestra senza "
                                       "salvare"));
            // With the pointer cleared, later steps such as StoreEditorOptions count 0 elements
            // and do not follow it.
            s.element = nullptr;
            archiveReloaded = true;
        }
    }
    // Taken again from the session, because the call may have changed the element or the check
    // above may have cleared it.
    if (archive)
        archive->PElemtr = s.element;
}

}  // namespace zel
