/*
 * Styles, searches, sorts, fills and rearranges QTableWidget grids that carry their titles in row
 * 0, and handles combo-box lists and colour picking. Cells are read through GridCellText, which
 * takes a missing item for empty text, and written through SetGridCellText, which creates the
 * item. Swapping and sorting move the items themselves, so colours and flags travel with the text,
 * while pasting and reversing write text only. Style settings and the last search hit live in one
 * settings object shared by all grids; the fixed row and column counts are stored on each grid and
 * must be set before ApplyGridStyle colours the title cells.
 */
#include "core/grid_helpers.h"

#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/wait_window.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>
#include "core/window_colours.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>
#include <utility>
#include <memory>
#include <vector>

namespace zel {

namespace {

// The single object behind the public references below. They are bound to its members once, so it
// may be assigned to but must not be replaced by another object.
GridHelperSettings gridHelperSettings;

}  // namespace

int& BaseGridFontSize = gridHelperSettings.BaseGridFontSize;
int& TableRowHeight = gridHelperSettings.TableRowHeight;
int& TableRowColour = gridHelperSettings.TableRowColour;
int& TableRowColour2 = gridHelperSettings.TableRowColour2;
bool& HighlightActiveRow = gridHelperSettings.HighlightActiveRow;
QString& EnlargedGridFontName = gridHelperSettings.EnlargedGridFontName;
int& GridFixedColour = gridHelperSettings.GridFixedColour;
int& LastGridSearchRow = gridHelperSettings.LastGridSearchRow;
int& LastGridSearchCol = gridHelperSettings.LastGridSearchCol;
std::function<ColourDialogAnswer(int startColour)> RunColourDialog;

namespace {

// Names of the dynamic properties that hold a grid's fixed counts. Being kept on the widget, they
// need no table of grids and go away with it.
const char kFixedRowsProperty[] = "zelFixedRows";
const char kFixedColsProperty[] = "zelFixedCols";
constexpr int kMaxComboItems = 100;
constexpr int kMaxClipboardFields = 99999;

ColourDialogAnswer RunQtColourDialog(int startColour)
{
    const QColor chosen = QColorDialog::getColor(ColourFromWindowsValue(startColour), QApplication::activeWindow());
    // An invalid colour is how QColorDialog reports a cancel; the start colour goes back with it.
    if (!chosen.isValid())
        return {ColourDialogAnswer::Cancelled, startColour};
    return {ColourDialogAnswer::Chosen, MakeRgbColor(chosen.red(), chosen.green(), chosen.blue())};
}

const StateResetRegistration resetGridHelpers([] {
    // Assigning a whole fresh struct resets every setting in place, so the references stay bound.
    // The dialog function lies outside the struct and is put back separately, which also undoes a
    // replacement made by a test.
    gridHelperSettings = GridHelperSettings();
    RunColourDialog = RunQtColourDialog;
});

int LastRow(const QTableWidget* grid)
{
    return grid->rowCount() - 1;
}

int LastColumn(const QTableWidget* grid)
{
    return grid->columnCount() - 1;
}

bool IsUsableRowHeight(int height)
{
    // The start value 0 lies outside the range, so an unset height leaves the grid's own rows
    // alone.
    return height >= 15 && height <= 50;
}

bool IsUsableFontIncrease(int increase)
{
    return increase >= 1 && increase <= 19;
}

// The current column, or the first data column when there is none.
int CurrentColumnOr(const QTableWidget* grid, int fallback)
{
    return grid->currentColumn() >= 0 ? grid->currentColumn() : fallback;
}

void SetSearchBoxColour(QComboBox* combo, const QColor& colour)
{
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Base, colour);
    combo->setPalette(palette);
}

QColor WindowColour(const QComboBox* combo)
{
    // Asks the application's palette for this kind of widget, not the box's own, which may still
    // hold the red of a failed search.
    return QApplication::palette(combo).color(QPalette::Base);
}

// Walks down one column after another and stops at the first cell that contains the text. The
// start cell is included and the search doesn't wrap round, so to go on after a hit the caller has
// to pass a position beyond it. hitColumn is written only on a hit.
bool SearchGrid(int lowestRow, int lowestColumn, int startRow, QComboBox* combo, QTableWidget* grid, int& hitColumn,
                int startColumn, bool trimAndRecord)
{
    // Done before the empty-text return, so a search with an empty box forgets the last hit too.
    if (trimAndRecord)
        ResetGridSearchPosition();
    SetSearchBoxColour(combo, WindowColour(combo));
    if (combo->currentText().isEmpty())
        return false;
    // Trimming decides what blanks mean: with it, a text of blanks becomes empty and ends as not
    // found; without it, the blanks are part of what a cell must contain.
    const QString wanted = trimAndRecord ? TrimUpperCase(combo->currentText()) : UpperCaseText(combo->currentText());

    int hitRow = -1;
    // An empty search text (blanks only) matches nothing.
    if (!wanted.isEmpty()) {
        const int firstColumn = std::max(startColumn, lowestColumn);
        for (int c = firstColumn; c <= LastColumn(grid) && hitRow < 0; ++c) {
            // Only the first column begins at startRow. With lowestRow 1, startRow 5 and
            // startColumn 2, column 2 is read from row 5 and column 3 from row 1 again.
            const int firstRow = c == firstColumn ? std::max(startRow, lowestRow) : lowestRow;
            for (int r = std::max(firstRow, 0); r <= LastRow(grid); ++r) {
                if (UpperCaseText(GridCellText(grid, r, c)).contains(wanted)) {
                    hitRow = r;
                    hitColumn = c;
                    break;
                }
            }
        }
    }
    if (hitRow < 0) {
        SetSearchBoxColour(combo, ColourFromWindowsValue(kSearchNotFoundColour));
        return false;
    }
    // A hit in a title cell can't become the current cell, so it moves to the nearest data cell:
    // found in row 0 with one fixed row, row 1 is selected. hitColumn keeps the column where the
    // text was found.
    const int row = ClampInt(hitRow, GridFixedRows(grid), LastRow(grid));
    const int column = ClampInt(hitColumn, GridFixedCols(grid), LastColumn(grid));
    grid->setCurrentCell(row, column);
    if (trimAndRecord) {
        LastGridSearchRow = row;
        LastGridSearchCol = column;
    }
    return true;
}

bool IsNumberCellText(const QString& text)
{
    // Tests the characters, not their arrangement: "1.234,50" passes, and so does a lone "-". The
    // check against 128 is needed because isDigit also accepts the digits of other scripts. A
    // slash fails, so dates written with slashes are left for the date test.
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u' ' && c != u',' && c != u'-' && c != u'.')
            return false;
    return true;
}

bool IsDateCellText(const QString& cell)
{
    const QString text = TrimControlChars(cell);
    const qsizetype first = text.indexOf(QLatin1Char('/'));
    if (first < 0)
        return false;
    // Two slashes at most 10 positions apart are required before the costlier checks: in
    // "05/03/2024" they stand at 2 and 5, a distance of 3. ParseDateText has the last word.
    const qsizetype second = text.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0 || second - first > 10)
        return false;
    for (const QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'/')
            return false;
    int day = 0;
    int month = 0;
    int year = 0;
    return ParseDateText(text, day, month, year);
}

// Every non-blank cell of the column from firstRow passes the test, and there is one at least.
bool ColumnCellsPass(const QTableWidget* grid, int column, int firstRow, bool (*test)(const QString&))
{
    bool any = false;
    for (int r = std::max(firstRow, 0); r <= LastRow(grid); ++r) {
        const QString text = GridCellText(grid, r, column);
        // Blanks don't spoil a column's type, but a column of nothing else has none and is sorted
        // as text in the automatic modes.
        if (IsBlank(text))
            continue;
        if (!test(text))
            return false;
        any = true;
    }
    return any;
}

// A stable merge sort of the positions by "comes before"; it stays within bounds whatever the
// comparison answers (a number compared with a text is compared as text).
void StableSortPositions(std::vector<int>& positions, const std::function<bool(int, int)>& before)
{
    std::vector<int> buffer(positions.size());
    // Each pass merges neighbouring sorted runs of this width into runs twice as long. Five
    // positions take three passes, with widths 1, 2 and 4.
    for (size_t width = 1; width < positions.size(); width *= 2) {
        for (size_t left = 0; left < positions.size(); left += 2 * width) {
            // Both limits are cut to the size, so a last run without a partner gets middle equal
            // to right and is just copied.
            const size_t middle = std::min(left + width, positions.size());
            const size_t right = std::min(left + 2 * width, positions.size());
            size_t i = left;
            size_t j = middle;
            size_t k = left;
            // The right-hand element goes first only when it comes strictly before the left one;
            // on a tie the left one wins, which is what keeps equal rows in their order.
            while (i < middle && j < right)
                buffer[k++] = before(positions[j], positions[i]) ? positions[j++] : positions[i++];
            while (i < middle)
                buffer[k++] = positions[i++];
            while (j < right)
                buffer[k++] = positions[j++];
        }
        // The merged runs become the input of the next pass, and after the last pass the result is
        // in positions.
        positions.swap(buffer);
    }
}

// Ties the wait window to a scope, so it is hidden on every way out, an exception included.
struct WaitWindowGuard {
    explicit WaitWindowGuard(const QString& message) { ShowWaitWindow(message, false); }
    ~WaitWindowGuard() { HideWaitWindow(); }
};

}  // namespace

// --- Cells -----------------------------------------------------------------------------------------

QString GridCellText(const QTableWidget* grid, int row, int column)
{
    // item() is null for a cell never filled and for one outside the grid, so both read as empty
    // text and callers needn't check either.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

QTableWidgetItem* GridCellItem(QTableWidget* grid, int row, int column)
{
    // Checked before the item is created, because the grid takes ownership only of an item it can
    // place.
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount())
        return nullptr;
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

void SetGridCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    // A cell written blank (a zero shown as nothing) still gets its item: the callers colour and
    // lock the cells they have just written.
    if (QTableWidgetItem* item = GridCellItem(grid, row, column))
        item->setText(text);
}

int GridFixedRows(const QTableWidget* grid)
{
    const QVariant rows = grid->property(kFixedRowsProperty);
    // An invalid variant means that SetGridFixedCells was never called for this grid; a count of 0
    // that was set on purpose is valid and is kept.
    return rows.isValid() ? rows.toInt() : 1;
}

int GridFixedCols(const QTableWidget* grid)
{
    const QVariant columns = grid->property(kFixedColsProperty);
    return columns.isValid() ? columns.toInt() : 0;
}

void SetGridFixedCells(QTableWidget* grid, int rows, int columns)
{
    grid->setProperty(kFixedRowsProperty, rows);
    grid->setProperty(kFixedColsProperty, columns);
}

// --- Grid style ------------------------------------------------------------------------------------

int CommonGridCellColour(int row, int column, int currentRow, int clickedRow, int clickedColumn)
{
    // The clicked row is tested first, so it keeps its greens even while it is also the current
    // row. A clickedRow of -1 matches no row.
    if (row == clickedRow)
        return column == clickedColumn ? 0x00F200 : 0xA6FFA6;
    if (HighlightActiveRow && row == currentRow)
        return TableRowColour;
    return row % 2 == 0 ? TableRowColour2 : 0xFFFFFF;
}

void ApplyGridStyle(QTableWidget* grid)
{
    // Colours only the title cells present at the time of the call, creating their items where
    // missing. The grid needs its size and fixed counts beforehand, and rows or columns added
    // later need another call.
    if (const QColor fixed = ColourFromWindowsValue(GridFixedColour); fixed.isValid()) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (r < GridFixedRows(grid) || c < GridFixedCols(grid))
                    GridCellItem(grid, r, c)->setBackground(fixed);
    }
    if (HasCustomGridRowHeight()) {
        QHeaderView* rows = grid->verticalHeader();
        // The minimum is lowered when it would exceed the new height, never raised: with a minimum
        // of 24, a height of 18 brings it to 18 and a height of 30 leaves it at 24.
        rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), TableRowHeight));
        rows->setDefaultSectionSize(TableRowHeight);
    }
    if (IsUsableFontIncrease(TableFontIncrease)) {
        QFont font = grid->font();
        // Starting from the common base rather than the grid's current size lets the style be
        // applied repeatedly: a base of 9 and an increase of 3 give 12 each time.
        const int base = BaseGridFontSize > 0 ? BaseGridFontSize : font.pointSize();
        font.setPointSize(base + TableFontIncrease);
        font.setFamily(EnlargedGridFontName);
        grid->setFont(font);
    }
}

bool HasCustomGridRowHeight()
{
    return IsUsableRowHeight(TableRowHeight);
}

int GetGridFontSize()
{
    return IsUsableFontIncrease(TableFontIncrease) ? BaseGridFontSize + TableFontIncrease : BaseGridFontSize;
}

QString GetGridFontName(const QString& defaultName)
{
    return IsUsableFontIncrease(TableFontIncrease) ? EnlargedGridFontName : defaultName;
}

// --- Rows ------------------------------------------------------------------------------------------

bool IsStringGridRowEmpty(const QTableWidget* grid, int row, int firstColumn, int lastColumn)
{
    if (lastColumn < 0)
        lastColumn = LastColumn(grid);
    // With first 5 and last 3, only column 3 is tested. A row outside the grid counts as empty,
    // since its cells read as empty text.
    if (lastColumn < firstColumn)
        firstColumn = lastColumn;
    for (int c = std::max(firstColumn, 0); c <= std::min(lastColumn, LastColumn(grid)); ++c)
        if (!IsBlank(GridCellText(grid, row, c)))
            return false;
    return true;
}

int LastUsedStringGridRow(const QTableWidget* grid, int firstColumn, int lastColumn)
{
    // Runs upwards from the bottom and stops before the title row, so 0 can only mean "no data",
    // and the result plus 1 is the first free row.
    for (int r = LastRow(grid); r >= 1; --r)
        if (!IsStringGridRowEmpty(grid, r, firstColumn, lastColumn))
            return r;
    return 0;
}

int LastUsedStringGridRowMin1(const QTableWidget* grid, int firstColumn, int lastColumn)
{
    return std::max(1, LastUsedStringGridRow(grid, firstColumn, lastColumn));
}

void ClearStringGridFrom(QTableWidget* grid, int firstRow, int firstColumn)
{
    // Only the texts are emptied: the items stay with their colours and flags, and cells without
    // an item don't get one.
    for (int r = std::max(firstRow, 0); r <= LastRow(grid); ++r)
        for (int c = std::max(firstColumn, 0); c <= LastColumn(grid); ++c)
            if (QTableWidgetItem* item = grid->item(r, c))
                item->setText(QString());
    // The cursor goes to row 1 whatever firstRow was, keeping its column if it had one.
    if (grid->rowCount() > 1)
        grid->setCurrentCell(1, CurrentColumnOr(grid, GridFixedCols(grid)));
}

void ClearStringGridFromRow1(QTableWidget* grid, int firstColumn)
{
    ClearStringGridFrom(grid, 1, firstColumn);
}

void SwapGridRows(QTableWidget* grid, int rowA, int rowB)
{
    if (rowA == rowB || rowA < 0 || rowB < 0 || rowA > LastRow(grid) || rowB > LastRow(grid))
        return;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Both items are taken out before either is put back, because setItem deletes the item it
        // finds in the cell. A cell that had no item leaves its new place without one.
        QTableWidgetItem* a = grid->takeItem(rowA, c);
        QTableWidgetItem* b = grid->takeItem(rowB, c);
        if (b)
            grid->setItem(rowA, c, b);
        if (a)
            grid->setItem(rowB, c, a);
    }
}

void MoveGridRowUpDown(QTableWidget* grid, bool down)
{
    // This is -1 when no cell is current, which the test below turns away as well.
    const int row = grid->currentRow();
    // The current row of a grid is never one of its title rows.
    if (row < GridFixedRows(grid))
        return;
    const int column = CurrentColumnOr(grid, GridFixedCols(grid));
    if (down) {
        if (row == LastRow(grid))
            return;
        SwapGridRows(grid, row, row + 1);
        grid->setCurrentCell(row + 1, column);
    } else {
        // Row 1 can't move up, or it would change places with the titles in row 0.
        if (row < 2)
            return;
        SwapGridRows(grid, row, row - 1);
        grid->setCurrentCell(row - 1, column);
    }
}

void ReverseGridRowOrder(QTableWidget* grid, int count)
{
    count = std::min(count, LastRow(grid));
    // All texts are copied first because the loop below overwrites rows it still has to read from.
    std::vector<QStringList> copy(grid->rowCount());
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            copy[r] << GridCellText(grid, r, c);
    // Row r takes the text of row count + 1 - r: with a count of 3, row 1 gets row 3, row 2 keeps
    // its own and row 3 gets row 1. Cell colours stay where they are. A count of 0 or less changes
    // nothing.
    for (int r = 1; r <= count; ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            SetGridCellText(grid, r, c, copy[count + 1 - r][c]);
}

void FocusGridHeaderCell(QTableWidget* grid, int column, int row)
{
    const int fixedRows = GridFixedRows(grid);
    const int fixedCols = GridFixedCols(grid);
    // A cell that is fixed both ways, the corner, matches neither branch and leaves the cursor
    // alone. For a column title the current row is kept if it is a data row; otherwise the first
    // data row is taken.
    if (column < fixedCols && row >= fixedRows && row <= LastRow(grid))
        grid->setCurrentCell(row, CurrentColumnOr(grid, fixedCols));
    else if (row < fixedRows && column >= fixedCols && column <= LastColumn(grid))
        grid->setCurrentCell(grid->currentRow() >= fixedRows ? grid->currentRow() : fixedRows, column);
}

// --- Clipboard -------------------------------------------------------------------------------------

int CountClipboardFields(const QString& line)
{
    const int fields = static_cast<int>(line.count(QLatin1Char('\t'))) + 1;
    // The 0 is a refusal, as any text has at least one field; the paste stops on it.
    return fields > kMaxClipboardFields ? 0 : fields;
}

void PasteClipboardIntoStringGrid(QTableWidget* grid, bool keep, int startColumn, int lastColumn)
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // Lines as a text control splits them: a last line break ends the last line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // "a", "b" and a closing line break split into three parts, the last one empty, and become two
    // lines. A single line is never removed, so the list keeps at least one entry.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();

    // Must come before the search for the first free row, which is then row 1. Column 0, with the
    // row numbers, is not cleared.
    if (!keep)
        ClearStringGridFromRow1(grid, 1);
    if (startColumn < 0)
        startColumn = 1;
    if (lastColumn < 0)
        lastColumn = LastColumn(grid);
    // Looks from column 1, because the row numbers in column 0 would make every row seem used.
    const int firstFreeRow = LastUsedStringGridRow(grid, 1, LastColumn(grid)) + 1;
    const int lineCount = static_cast<int>(lines.size());
    // Leaves room to spare and never shrinks the grid: 20 lines from row 6 ask for 126 rows.
    if (grid->rowCount() < lineCount + firstFreeRow + 100)
        grid->setRowCount(lineCount + firstFreeRow + 100);
    // The first line alone sets the width for the whole paste; what a longer line has beyond
    // endColumn is dropped.
    const int fields = CountClipboardFields(lines.first());
    if (fields == 0)
        return;
    const int endColumn = std::min(ClampInt(startColumn + fields, 0, lastColumn), LastColumn(grid));
    for (int r = firstFreeRow; r <= firstFreeRow + lineCount; ++r) {
        // The loop goes one row past the last line. That row gets empty texts, and the test keeps
        // the list from being read beyond its end.
        QString line = r - firstFreeRow < lineCount ? lines[r - firstFreeRow] : QString();
        for (int c = startColumn; c <= endColumn; ++c)
            SetGridCellText(grid, r, c, TrimAndRemoveControlChars(TakeFieldBefore(line, QStringLiteral("\t"))));
    }
}

// --- Search ----------------------------------------------------------------------------------------

void ResetGridSearchPosition()
{
    LastGridSearchRow = -1;
    LastGridSearchCol = -1;
}

bool SearchTextInStringGrid(int lowestRow, int lowestColumn, int startRow, QComboBox* combo, QTableWidget* grid,
                            int& hitColumn, int startColumn)
{
    return SearchGrid(lowestRow, lowestColumn, startRow, combo, grid, hitColumn, startColumn, true);
}

bool SearchTextInJvStringGrid(int lowestRow, int lowestColumn, int startRow, QComboBox* combo, QTableWidget* grid,
                              int& hitColumn, int startColumn)
{
    return SearchGrid(lowestRow, lowestColumn, startRow, combo, grid, hitColumn, startColumn, false);
}

// --- Sort ------------------------------------------------------------------------------------------

bool IsNumericGridColumn(const QTableWidget* grid, int column, int firstRow)
{
    return ColumnCellsPass(grid, column, firstRow, IsNumberCellText);
}

bool IsDateGridColumn(const QTableWidget* grid, int column, int firstRow)
{
    return ColumnCellsPass(grid, column, firstRow, IsDateCellText);
}

void SortStringGridByColumn(QTableWidget* grid, int column, int firstRow, int dateMode, int numericMode,
                            int orderMode, int lastRow)
{
    // The question about a long sort comes last, once the sort is known to be possible, and a true
    // answer from it ends the sort with the grid untouched.
    if (column < 0 || column > LastColumn(grid) || lastRow <= 0 || ConfirmLongSort(lastRow))
        return;
    const WaitWindowGuard wait(QStringLiteral("Ordino Tabella"));
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, LastRow(grid));

    // Mode 2 tests the column from firstRow to the end of the grid, not just to lastRow, so a text
    // below the sorted range also makes it a text column. A numeric column is never tested for
    // dates.
    bool numeric = numericMode == 1 || (numericMode == 2 && IsNumericGridColumn(grid, column, firstRow));
    bool date = false;
    if (!numeric) {
        date = dateMode == 1 || (dateMode == 2 && IsDateGridColumn(grid, column, firstRow));
        if (date) {
            // For the sort, the dates are replaced in the cells by numeric keys, which compare as
            // numbers. The flag has to be set before the direction is chosen below, so that order
            // mode 2 puts dates in descending order.
            numeric = true;
            for (int r = firstRow; r <= lastRow; ++r)
                SetGridCellText(grid, r, column,
                                FormatNumber(0, true, DateTextToKey35(GridCellText(grid, r, column))));
        }
    }
    const bool ascending = orderMode == 1 || (orderMode == 2 && !numeric);

    // A range of one row needs no moving, but its date key still has to be turned back below.
    if (lastRow > firstRow) {
        std::vector<int> order;
        QStringList keys;
        for (int r = firstRow; r <= lastRow; ++r) {
            // Positions count from the start of the range, as the keys do: order[0] equal to 2
            // means that the third row of the range comes first.
            order.push_back(r - firstRow);
            keys << GridCellText(grid, r, column);
        }
        StableSortPositions(order, [&](int a, int b) { return CompareCellValues(numeric, ascending, keys[a], keys[b]); });
        // Move whole rows: take every item of the range, then put them back in the new order.
        const int columns = grid->columnCount();
        // While they are here the items belong to no grid, so each one must be put back. Emptying
        // the whole range first matters, as setItem would delete an item still waiting to be
        // moved.
        std::vector<std::vector<QTableWidgetItem*>> taken(order.size(), std::vector<QTableWidgetItem*>(columns));
        for (size_t i = 0; i < order.size(); ++i)
            for (int c = 0; c < columns; ++c)
                taken[i][c] = grid->takeItem(firstRow + static_cast<int>(i), c);
        for (size_t i = 0; i < order.size(); ++i)
            for (int c = 0; c < columns; ++c)
                if (QTableWidgetItem* item = taken[order[i]][c])
                    grid->setItem(firstRow + static_cast<int>(i), c, item);
    }

    // Turns the keys back into dates, now in sorted order. The text is made anew from the key, and
    // an empty key gives an empty cell.
    if (date)
        for (int r = firstRow; r <= lastRow; ++r) {
            const QString key = GridCellText(grid, r, column);
            SetGridCellText(grid, r, column, key.isEmpty() ? QString() : DateKey35ToDateText(ParseIntegerOrZero(key)));
        }
}

// --- Combo boxes and lists -------------------------------------------------------------------------

void AddComboTextToHistory(QComboBox* combo)
{
    const QString text = combo->currentText();
    // MatchFixedString ignores case, so "Rossi" isn't added when "ROSSI" is already in the list.
    if (!IsBlank(text) && combo->findText(text, Qt::MatchFixedString) < 0)
        combo->addItem(text);
}

void JoinComboItems(const QComboBox* combo, QString& list)
{
    list.clear();
    for (int i = 0; i < combo->count(); ++i)
        list += AppendPipeField(combo->itemText(i));
}

void SplitTextIntoComboItems(QComboBox* combo, const QString& list)
{
    combo->clear();
    QString rest = list;
    // Each call takes the first field off rest, which is what ends the loop; fields after the
    // hundredth are dropped.
    while (!rest.isEmpty() && combo->count() < kMaxComboItems)
        combo->addItem(TakePipeField(rest));
}

void FindComboItemContaining(const QComboBox* combo, const QString& text, QString& item)
{
    // Emptied at once, so an empty result tells the caller that nothing was found.
    item.clear();
    const QString wanted = TrimUpperCase(text);
    if (wanted.isEmpty())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        // The first match in list order wins. Both sides are compared trimmed and in upper case,
        // but the item is handed back as it stands in the list.
        if (TrimUpperCase(combo->itemText(i)).contains(wanted)) {
            item = combo->itemText(i);
            return;
        }
    }
}

int PickColorFromDialog(int colour)
{
    ColourDialogAnswer answer;
    try {
        // A negative value is no colour to start on, so the dialog opens on 0. Cancelling still
        // returns the value received: -1 stays -1.
        answer = RunColourDialog(colour < 0 ? 0 : colour);
    } catch (const std::exception&) {
        // An exception counts as a failed choice, and that includes the one an empty
        // RunColourDialog throws when called.
        answer.outcome = ColourDialogAnswer::Failed;
    }
    switch (answer.outcome) {
    case ColourDialogAnswer::Chosen:
        return answer.colour;
    case ColourDialogAnswer::Failed:
        ShowError(QStringLiteral("Colore selezionato errato"));
        return colour;
    case ColourDialogAnswer::Cancelled:
        break;
    }
    return colour;
}

void HandleCellEditorKeysAfterCommit(QTableWidget* grid, std::function<void(int key)> onKey)
{
    // setItemDelegate doesn't take ownership, which is why the grid is also handed to the
    // delegate.
    grid->setItemDelegate(new CommitFirstDelegate(std::move(onKey), grid));
}

namespace {

// Watches a grid's key presses and moves the cursor before the grid sees the key. It never
// consumes the event, so the same key press then acts on the code cell.
class RowNumberKeys : public QObject {
public:
    RowNumberKeys(QTableWidget* grid, std::function<int()> codeColumn)
        : QObject(grid), codeColumn_(std::move(codeColumn))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* grid = qobject_cast<QTableWidget*>(watched);
        if (!grid || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that type a character count. Arrows, Enter and shortcuts such as Ctrl+C leave
        // the cursor where it is, while Shift is allowed for capitals.
        if (key->text().isEmpty() || !key->text().at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (grid->currentColumn() >= 1 && grid->currentRow() >= 1)
            return false;
        // On a row number the row is kept; on the title row, or with no current cell, row 1 is
        // used. A grid with nothing but its title row is left alone by the next test.
        const int row = std::max(grid->currentRow(), 1);
        if (row < grid->rowCount()) {
            // As a click on the code cell: the form checks what is typed there once the cell is left.
            const int column = codeColumn_();
            grid->setCurrentCell(row, column);
            // Setting the current cell doesn't send this signal, so it is emitted by hand for
            // whatever the form has connected to clicks.
            emit grid->cellClicked(row, column);
        }
        return false;
    }

private:
    // Asked again at each redirected key, so the code column may change while the grid is in use.
    std::function<int()> codeColumn_;
};

}  // namespace

void SendRowNumberKeysToCodeCell(QTableWidget* grid, std::function<int()> codeColumn)
{
    // The filter is a child of the grid and is deleted with it.
    grid->installEventFilter(new RowNumberKeys(grid, std::move(codeColumn)));
}

}  // namespace zel
