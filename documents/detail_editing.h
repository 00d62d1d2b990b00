#pragma once

// Editing the detail grid (JvSg) cell by cell: the commit of a cell the user leaves, the articles
// a typed code or a search puts into rows, the insertion, deletion and moving of rows, long
// descriptions spread over rows and the small row commands (free goods, price from the Info page,
// a column filled from a list).

#include <QString>

namespace zel {

struct ELEM;

// What the editing keeps while the detail form is open.
struct DetailEditingStateSet {
    // Cell handling runs only while this is on; quiet cursor moves turn it off.
    bool Handling = true;
    // The cell last selected and its text; a commit happens when the user leaves it changed.
    bool Tracking = false;
    int TrackedRow = 0;
    int TrackedColumn = 0;
    QString TrackedText;
    // Where the next inserted article goes, and the last row an insertion wrote.
    int InsertionRow = 1;
    int LastWrittenRow = 1;
    // The codes written by the last insertions, each + "|".
    QString InsertedCodes;
    bool ArticleWithoutCode = false;
    // An insertion just wrote rows: Enter in a filled code cell goes on to the description.
    bool JustInserted = false;
    // The description length label beeped for the text now over the width.
    int LastBeepLength = 0;
};
extern DetailEditingStateSet& DetailEditing;

// --- Cell commits ---------------------------------------------------------------------------------------

// Grid column and row; nothing unless the form shows, the grid edits and the document may change.
void CommitGridCell(int column, int row, bool refresh);
// The cursor cell, then the remembered cell is forgotten.
void CommitCurrentCell();
// Enter: the cursor cell committed, then the cursor moves on.
void CommitAndAdvanceCell();
// Enter or Tab typed in a cell: Tab commits and goes to the next column.
void CommitGridKey(int key);
// Touch "Invio": committed, then in the touch layout the code cell of the first unused row.
void CommitAndStartNewRow();
// A click in the grid: the remembered cell, when changed, is committed in place; then the cursor
// cell is remembered.
void TrackGridCellSelection();
void ResetCellSelectionTracking();
// Moves the cursor without cell handling.
void MoveGridCellQuietly(int row, int column);

// Which of the four quantity discounts of the parameters a pack rule gives (1..4) for the pieces
// per package and the row quantity.
int PackDiscountIndex(int rule, double piecesPerPackage, double quantity);
// Price mode 5: the discount cell from the article's pieces per package (the article cached).
void SuggestPackDiscount(int row);
// The discount of the bands: blank-separated discounts and quantity thresholds taken in pairs until
// a threshold reaches the quantity; the last discount taken, empty when none.
QString PickQuantityBandDiscount(const QString& discounts, const QString& thresholds, double quantity);
// Price mode 4 on the row (the article cached).
void ApplyQuantityBandDiscount(int row);

// --- Articles into rows --------------------------------------------------------------------------------

void LookUpTypedArticleCode(const QString& code);
// Every selected article of the articles archive from the cursor row down.
void InsertSelectedArticles(bool orderQuantityRule);
// One article into the insertion row; false when the batch question was cancelled.
bool PutArticleIntoRow(const ELEM* article, bool orderQuantityRule, bool& numericError);
// The batch of a row: confirmed, and the description to use.
void AskRowLotCode(const QString& code, const QString& description, bool& confirmed, QString& newDescription);
void CreateArticleAndInsert(const QString& code);

// --- Rows ---------------------------------------------------------------------------------------------

void InsertBlankDetailRow();
void DeleteCurrentDetailRow();
// Blanks columns 1..23 of a row.
void ClearDetailRow(int row);
// The SpinEdit_NumR rows ending at the cursor row, one row down or up.
void MoveDetailRows(bool down);
// Swaps every column of a row with the next one (down) or the previous one; false at the edges.
bool SwapRowWithNeighbour(int row, bool down);
void UpdateRowMoveButtons();

// --- Long descriptions --------------------------------------------------------------------------------

// The side's long-description width: 15..160, else the description field's length (60 without).
int GetLongDescriptionWidth();
// From a text, or from the cursor row's description and the following ones edited in the
// long-description form; the text wrapped into the description cells from the cursor row down.
void EditRowLongDescription(bool fromText, const QString& text);
// The lines of a text wrapped at the width.
QStringList WrapLongTextIntoRows(const QStringList& lines, int width, bool separateLines);
void ShowDescriptionLength();

// --- Row commands ---------------------------------------------------------------------------------------

// The free-goods description and VAT of a row, toggled.
struct FreeGoodsToggle {
    QString description;
    double vat = 0;
};
FreeGoodsToggle ToggleFreeGoods(const QString& description, double vat);
void ToggleFreeGoodsRow();
void UsePriceFromInfoLabel(const QString& text);
void FillColumnFromList();
void RefreshAllRowMarkers();

}  // namespace zel
