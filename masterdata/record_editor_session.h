#pragma once

// The record editor's session: the one editor of the program and what it is editing now. The entry
// routines (record_editor.h) fill it, the form shows it, the rule engine (record_editor_rules.h) and
// the editor's commands work on it. The form itself is masterdata/record_editor_form.h.

#include "archive/archive_model.h"

#include <QString>

#include <array>
#include <functional>

class QTableWidget;

namespace zel {

class TFormInser;

// Modes of the editor (the value of RecordEditorMode()).
inline constexpr int kEditorInsert = -1;
inline constexpr int kEditorModify = 0;
inline constexpr int kEditorView = 1;
inline constexpr int kEditorDelete = 2;

// Rows of the field grid the row map can hold, and the extra pages.
inline constexpr int kEditorRowMapSize = 241;
inline constexpr int kEditorPageCount = 5;
// A walk over more selected elements than this is a mass operation.
inline constexpr int kMassOperationThreshold = 600;

// Help panel views (the radio group "  Visualizza: ").
enum EditorHelpView { kHelpViewDato = 0, kHelpViewHelp = 1, kHelpViewInfo = 2, kHelpViewNote = 3 };

struct RecordEditorSession {
    RecArchivio* archive = nullptr;  // current archive; null until the first entry routine
    ELEM* element = nullptr;         // current element; null for a plain insert or once dropped
    REC_254 record;                  // working record: the element's text as read, rebuilt on save

    // Mode flags, exactly one set while the editor is in use (change them through
    // SetRecordEditorMode; the save-as-new commands turn modify into insert directly).
    bool insertMode = false;
    bool modifyMode = false;
    bool viewMode = false;
    bool deleteMode = false;
    bool productionBatchMode = false;

    bool modified = false;      // a field changed through the editor's routines
    bool photoChanged = false;
    bool photoDeleted = false;
    bool savedAsNew = false;    // ends the walk over the searched elements

    // Row map of the field grid (active row r, 0-based): its page 1..5 (0 none) and its row there.
    std::array<int, kEditorRowMapSize> rowPage{};
    std::array<int, kEditorRowMapSize> rowInPage{};
    std::array<int, kEditorPageCount + 1> pageRowCount{};  // entries 1..5
    int currentPage = 0;        // 0 the main page "Anagrafica", 1..5 the pages
    bool pagesInUse = false;

    // The row entered last and its text then (field rules); -1 after a mode change.
    int previousRow = -1;
    QString previousRowText;
    // The cell selected last (edit detection); column -1 when none.
    int rememberedCol = -1;
    int rememberedRow = -1;
    QString rememberedText;

    // Special field numbers, -1 when not in use (computed by PrepareRecordEditor).
    int townField = -1;
    int vatField = -1;
    int fiscalCodeField = -1;
    int duplicateControlField = -1;
    int articleColourField = -1;

    int backgroundColour = 0;   // the colour last read from or chosen for the background field
    int statementFlag = 0;      // passed on to the account statement
    QString helpPage;           // manual page of the current mode and kind
    QString pictureFolder;      // last folder of the picture dialog
    int lastLengthValue = 0;    // last length shown by the length label
    int widestFieldName = 0;    // characters, on preparation
    int longestFieldLength = 0;
};

extern RecordEditorSession& EditorSession;

// -1 insert, 0 modify, 1 view, 2 delete (from the mode flags).
int RecordEditorMode();
bool EditorInEditMode();  // insert or modify
// Sets the four mode flags; the previous row becomes -1 and its text empty.
void SetRecordEditorMode(int mode);

// The one editor form, created on first use and kept for the whole run.
TFormInser* RecordEditorForm();
bool RecordEditorFormExists();
// True while the editor form is on the screen (shown modally).
bool RecordEditorShowing();

// --- Fields and rows ---------------------------------------------------------------------------
// Number of fields of the current archive (0 without one); n is a field when 1 <= n <= Arita.
int EditorFieldCount();
bool IsEditorField(int n);
// The field shown in field-grid row `row` (may be outside 1..Arita: callers check IsEditorField).
int FieldOfRow(int row);
// The field-grid row of field n, -1 when the field is not active or not a field.
int RowOfField(int n);
// Field n: column 2 of its active row, else row n-1 of the full-record grid; trimmed.
QString GetFieldValue(int n);
// Writes field n into its active row (when it has one) and its full-record row; outside 1..Arita
// nothing happens. Neither sets the modified flag.
void SetFieldValue(int n, const QString& value);
// Field = the role's field + offset; the trimmed value, cut to the field's width, goes into both
// grids and the modified flag is set. Nothing when the field is 0 or less.
void SetFieldValueByRole(const QString& value, int role, int offset);
// The value whole into the field of the role; a value longer than the field is refused by name, and
// the field keeps what it held. With typedField (the field the user is typing in, whose value
// brought this one) the refusal is marked on the field, red with the reason as its tip, so that no
// box takes the keys typed next; on typedField when the field is kept out of the window. Otherwise
// it is an error message.
bool SetWholeFieldValueByRole(const QString& value, int role, int typedField = 0);
// Marks field n's value cell (core/trouble_marks.h); an empty text takes the mark off, as does any
// value set on the field.
void MarkFieldValueTrouble(int n, const QString& trouble);

// --- Grids -------------------------------------------------------------------------------------
QTableWidget* FieldGrid();       // StringGridk2: rows = active fields, columns number/name/value
QTableWidget* FullRecordGrid();  // StringGridk1: row n-1 = field n, one column
QTableWidget* PageGrid(int k);   // StringGrid_pg1..5 for k = 1..5; k = 0 gives the field grid
QTableWidget* CurrentPageGrid(); // grid of the page shown
// Current row of the field grid (-1 when the grid has no rows).
int CurrentFieldRow();
void SetCurrentFieldRow(int row);
// The value column of the field grid (column 2).
inline constexpr int kValueColumn = 2;

// Empties the value column of the field grid and the page grids, the full-record grid and the
// comment cache.
void ClearEditorValues();
// Copies the field grid's rows into the page grids.
void CopyValuesToPages();

// --- Panels and labels -------------------------------------------------------------------------
void RefreshHelpPanel();
// The help, table and length labels of the current row.
void RefreshFieldLabels();
void RefreshLengthLabel();
void PlaceTableButton();
// The main button is enabled unless "Proteggi" is visible and ticked; "Salva" and
// "Salva e continua" follow it.
void ApplySaveProtection();
// Colour of the field grid and the page grids (a Windows colour value).
void SetEditorGridColour(int colour);
// Colour of the "Colore articolo" panel (a Windows colour value).
void SetArticleColourPanel(int colour);
// Counter label "Ins.pos. " + (elements + 1), shown (insert mode).
void ShowInsertPositionCounter();

// The table comment of a row's value, cached per row (empty for a blank value).
QString FieldTableComment(int field, int row);

// --- Preparation and life cycle (record_editor.cpp) ------------------------------------------
void AssignEditorPages();
void PrepareRecordEditor(bool allowStatement, bool allowSuccession);
void FillEditorGrids();
void ApplyRecordPresets(bool apply);
void UpdateSuccessionOptions();
void StoreEditorOptions();
// Closes the editor form (the main button and the save commands end with it).
void CloseRecordEditor();
// A call to another form: the archive's cursor is set to the current element around it; when the
// element's code changed meanwhile (the archive was reloaded) a warning is shown and the current
// element is dropped.
void WrapEditorCall(const std::function<void()>& call);

}  // namespace zel
