#pragma once

// A value refused while the user is typing is marked on its field, never said in a message box: by
// the time a box stands the user is typing in the next field, and the box would take those keys.
// The field turns red and its tip says why; an empty text takes the mark off.

#include <QString>

class QTableWidget;
class QWidget;

namespace zel {

void MarkFieldTrouble(QWidget* field, const QString& trouble);
void MarkCellTrouble(QTableWidget* grid, int row, int column, const QString& trouble);
// The mark's colour, for grids that paint their own cells.
inline constexpr unsigned kTroubleMarkRgb = 0xffd6d6;

}  // namespace zel
