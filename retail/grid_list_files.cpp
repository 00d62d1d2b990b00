/*
 * Saves grid cells as plain text, one cell to a line, and loads them back by counting lines, so
 * both directions need the same `columns` value. Saving starts at row 1, and both leave column 0
 * alone.
 */
#include "retail/grid_list_files.h"

#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/text_utils.h"

#include <QTableWidget>

namespace zel {

bool WriteGridListFile(const QTableWidget* grid, const QString& path, int lastRow, int codeColumn, int columns,
                       bool append)
{
    TextFile file;
    bool opened = append && file.OpenAppend(path);
    TakeIOResult();
    if (!opened) {
        opened = file.OpenRewrite(path);
        TakeIOResult();
    }
    if (!opened)
        return false;
    for (int row = 1; row <= lastRow; ++row) {
        // Skipped whole: a partial group would shift the cells after it when the lines are counted
        // back.
        if (IsBlank(GridCellText(grid, row, codeColumn)))
            continue;
        for (int column = 1; column <= columns; ++column)
            file.WriteLine(TrimAndRemoveControlChars(GridCellText(grid, row, column)));
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

int ReadGridListFile(QTableWidget* grid, const QString& path, int firstRow, int columns, bool trim,
                     const std::function<void(int row)>& grow)
{
    TextFile file;
    if (!file.OpenRead(path)) {
        TakeIOResult();
        return -1;
    }
    TakeIOResult();
    int row = firstRow;
    int read = 0;
    while (!file.AtEnd()) {
        if (grid->rowCount() - row < 100)
            grow(row);
        for (int column = 1; column <= columns; ++column) {
            // With three columns, a file of seven lines gives three rows, the last with two blank
            // cells.
            const QString line = file.AtEnd() ? QString() : file.ReadLine();
            SetGridCellText(grid, row, column, trim ? TrimAndRemoveControlChars(line) : line);
        }
        ++row;
        ++read;
    }
    file.Close();
    TakeIOResult();
    return read;
}

}  // namespace zel
