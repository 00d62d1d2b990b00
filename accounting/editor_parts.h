#pragma once

// Parts the accounting editors share: their buttons and grids, the row tools of their grids, and
// the way they close (the save question, the placement kept).

#include <QString>

#include <functional>

class QPushButton;
class QTableWidget;
class QWidget;

namespace zel {

class RememberedGridCell;
struct GridSortRequest;
struct KeptWindowPlacement;

// A button that is never the default, with its hint when given.
QPushButton* FormButton(const QString& text, QWidget* parent, const QString& hint = QString());
// A grid without headers, one row fixed above, single selection, the program's style.
QTableWidget* MakeEditorGrid(QWidget* parent, int rows, int columns);

// "Ordina <title>" over rows 1..lastRow, on the current column.
GridSortRequest EditorSortRequest(const QWidget* form, const QTableWidget* grid, int lastRow);

// Moves the current row and the count-1 rows above it one row down or up, within the data rows;
// returns the row the cursor goes to.
int MoveRowBlock(QTableWidget* grid, int current, int count, bool down);
// Enter or Tab in a grid typed row by row, after the cell was committed: Enter on a column that
// ends the row goes to the next row's firstColumn and gives true; else the cursor goes one column right.
bool StepAfterEnter(QTableWidget* grid, int key, const std::function<bool(int column)>& endsRow, int firstColumn);
// FindPhraseInJvGrid over rows 1..lastRow (at least row 1); a found cell becomes the hit the grid
// shows.
bool FindPhraseMarkingHit(bool ask, QTableWidget* grid, int lastRow, int& hitRow, int& hitColumn);
// Rows 1..lastRow numbered 1, 2 ... in the column; with clearBelow the rows after them lose their number.
void NumberGridRows(RememberedGridCell& cell, int column, int lastRow, bool clearBelow);

// The save question of an edited window: none when ask is false; Yes saves (a save that fails keeps
// the window), No goes without saving, the third answer stays. True when the window may go.
bool PassSaveQuestion(bool ask, const std::function<bool()>& save);
// The editor's kept placement restored on its first show only; true then.
bool RestorePlacementOnFirstShow(QWidget* form, bool& restored, KeptWindowPlacement& placement);

}  // namespace zel
