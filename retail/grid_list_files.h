#pragma once

// The list files of the retail grids ("Copia su" / "Incolla da"): one line per column of each row that
// has a code, read back in groups of as many lines after the last row in use.

#include <QString>

#include <functional>

class QTableWidget;

namespace zel {

// Rows 1..lastRow whose code cell is not blank, columns 1..columns, each cell trimmed and without
// control characters; appended to the file when asked and it opens for appending, else it is
// rewritten. False when the file could not be opened or closed.
bool WriteGridListFile(const QTableWidget* grid, const QString& path, int lastRow, int codeColumn, int columns,
                       bool append);

// Reads groups of `columns` lines into rows from firstRow on (missing lines of the last group are
// blank), each line trimmed when asked; `grow` is called with the row about to be filled while fewer
// than 100 rows remain below it. The rows read, or -1 when the file does not open.
int ReadGridListFile(QTableWidget* grid, const QString& path, int firstRow, int columns, bool trim,
                     const std::function<void(int row)>& grow);

}  // namespace zel
