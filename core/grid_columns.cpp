/*
 * Fits the columns of a table to their text and keeps column widths in a file for each grid name.
 * AutoSizeGridColumns wraps the widget in a GridSizingSource, passes it with the current widths to
 * ComputeAutoSizedColumnWidths, which works without touching a widget, and applies the result.
 * That calculation first settles the range, then measures the text, then stretches or shrinks the
 * columns towards the client width. Saving and loading use one line per column in column order, so
 * both depend on the same column layout.
 */
#include "core/grid_columns.h"

#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_utils.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Width of a column that has no text at all.
constexpr int kEmptyColumnWidth = 9;
// Width given to a column whose stored width is unusable.
constexpr int kBadStoredWidth = 30;
// At most about this many rows are measured.
constexpr int kMeasuredRows = 300;

int RoundHalfEven(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

}  // namespace

std::vector<int> ComputeAutoSizedColumnWidths(const GridSizingSource& grid, std::vector<int> widths, int firstColumn,
                                              int lastColumn, int firstRow, int lastRow, int fillColumn,
                                              int prefixLength, bool stretch)
{
    const int columns = grid.columnCount;
    const int rows = grid.rowCount;
    // The result has one entry per column even on the early return, which AutoSizeGridColumns
    // relies on when it indexes by column.
    widths.resize(std::max(columns, 0), 0);
    if (columns <= 0 || rows <= 0)
        return widths;

    // Negative or too large bounds stand for the end of the grid, so callers can pass -1 for "up
    // to the last".
    if (lastColumn < 0 || lastColumn > columns - 1)
        lastColumn = columns - 1;
    if (firstColumn < 0 || firstColumn > lastColumn)
        firstColumn = 0;
    if (lastRow < 0 || lastRow > rows - 1)
        lastRow = rows - 1;
    if (firstRow < 0 || firstRow > lastRow)
        firstRow = 0;
    if (fillColumn < 0 || fillColumn > columns - 1)
        fillColumn = columns - 1;
    const int n = lastColumn - firstColumn + 1;

    // Trailing empty rows are not measured. The last column does not count, as it often holds a
    // long note; a grid of one column is tested on that column.
    const int lastTested = lastColumn > firstColumn ? lastColumn - 1 : lastColumn;
    const auto rowIsEmpty = [&](int row) {
        for (int c = firstColumn; c <= lastTested; ++c)
            if (!IsBlank(grid.cellText(row, c)))
                return false;
        return true;
    };
    while (lastRow >= firstRow && rowIsEmpty(lastRow))
        --lastRow;
    // When nothing below row 0 has text, lastRow has dropped to 0, and row 0 alone is measured.
    if (lastRow < firstRow && firstRow == 1)
        firstRow = 0;

    // Long grids are sampled: rows 0 to 1000 give a step of 3, so rows 0, 3, 6 and so on up to 999
    // are read.
    const int step = lastRow - firstRow <= kMeasuredRows ? 1 : std::max(1, (lastRow - firstRow) / kMeasuredRows);

    const int clientWidth = grid.clientWidth;
    // Keeps one long text from taking over the view: at a client width of 500 a column gets at
    // most 400 here.
    const int widestAllowed = RoundHalfEven(0.8 * clientWidth);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        int widest = 0;
        for (int k = firstRow; k <= lastRow / step; ++k) {
            QString text = grid.cellText(k * step, c);
            if (prefixLength > 0)
                text = text.left(prefixLength);
            widest = std::max(widest, ScaleWidthByFontSize(grid.textWidth(text)));
        }
        const int width = widest < 1 ? kEmptyColumnWidth : widest + 10;
        widths[c] = ClampInt(width, 1, widestAllowed);
    }

    const int g = fillColumn >= 3 ? fillColumn : lastColumn;
    int sum = 0;
    // One extra pixel is counted per column, here and in the sums below.
    for (int c = 0; c <= g; ++c)
        sum += widths[c] + 1;

    if (sum + n < clientWidth && (stretch || g == lastColumn)) {
        // DivideOrZero takes the divisor first, so this is the client width over the used width,
        // above 1 in this branch. Widths of 49, 69 and 79 sum to 200, plus 3 is 203; at a client
        // width of 406 the scale is 2 and the first two become 98 and 138.
        const double scale = DivideOrZero(sum + n, clientWidth);
        const int fill = fillColumn > firstColumn ? fillColumn : lastColumn;
        int used = 0;
        for (int c = 0; c < firstColumn; ++c)
            used += widths[c] + 1;
        for (int c = firstColumn; c < fill; ++c) {
            widths[c] = RoundHalfEven(widths[c] * scale);
            used += widths[c] + 1;
        }
        // The fill column takes the remainder instead of being scaled, which absorbs the rounding
        // of the others. In the example above it gets 406 - 238 - 1 = 167.
        widths[fill] = clientWidth - used - 1;
    } else if (stretch && fillColumn >= firstColumn + 2 && sum > clientWidth) {
        int widestColumn = firstColumn;
        for (int c = firstColumn + 1; c <= fillColumn; ++c)
            if (widths[c] > widths[widestColumn])
                widestColumn = c;
        const int m = widths[widestColumn];
        // The widest column gives way first. With a sum of 600, a client width of 400 and a widest
        // column of 200, halving leaves 500, so it is halved and the columns are scaled by 0.8.
        if (clientWidth < sum - m / 2) {
            widths[widestColumn] = m / 2;
            const double scale = DivideOrZero(sum - widths[widestColumn], clientWidth);
            for (int c = firstColumn; c <= fillColumn; ++c)
                widths[c] = RoundHalfEven(widths[c] * scale);
        } else {
            // Here the widest column can take the whole cut: with a sum of 450 in 400 it goes from
            // 200 to 149.
            widths[widestColumn] = m + clientWidth - sum - 1;
        }
    }
    return widths;
}

GridSizingSource GridSizingSourceOf(const QTableWidget* grid)
{
    GridSizingSource source;
    source.rowCount = grid->rowCount();
    source.columnCount = grid->columnCount();
    // The lambda holds the bare pointer, so the source must not outlive the grid. Cells that were
    // never filled have no item and count as empty.
    source.cellText = [grid](int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    };
    source.textWidth = [metrics = QFontMetrics(grid->font())](const QString& text) {
        return metrics.horizontalAdvance(text);
    };
    source.clientWidth = grid->viewport()->width();
    return source;
}

void SetGridColumnWidth(QTableWidget* grid, int column, int width)
{
    QHeaderView* header = grid->horizontalHeader();
    // Qt does not make a section narrower than the header's minimum, so that is lowered first. It
    // applies to the whole header and stays lowered.
    if (width < header->minimumSectionSize())
        header->setMinimumSectionSize(std::max(width, 0));
    grid->setColumnWidth(column, width);
}

namespace {

std::vector<int> ColumnWidthsOf(const QTableWidget* grid)
{
    std::vector<int> widths(grid->columnCount());
    for (int c = 0; c < grid->columnCount(); ++c)
        widths[c] = grid->columnWidth(c);
    return widths;
}

}  // namespace

void AutoSizeGridColumns(QTableWidget* grid, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int fillColumn, int prefixLength, bool stretch)
{
    const std::vector<int> widths =
        ComputeAutoSizedColumnWidths(GridSizingSourceOf(grid), ColumnWidthsOf(grid), firstColumn, lastColumn,
                                     firstRow, lastRow, fillColumn, prefixLength, stretch);
    // Setting only changed widths avoids needless resize signals and layout work.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->columnWidth(c) != widths[c])
            SetGridColumnWidth(grid, c, widths[c]);
}

void AutoSizeGridColumnsDefault(QTableWidget* grid, int firstColumn, int lastColumn, int firstRow, int lastRow,
                                int fillColumn, bool stretch)
{
    AutoSizeGridColumns(grid, firstColumn, lastColumn, firstRow, lastRow, fillColumn, 0, stretch);
}

QString GetGridColumnWidthFileName(const QString& name)
{
    // The prefix keeps separate widths for the two states of ThirdDimensionOn.
    return GetCompanyScopedSysFile((ThirdDimensionOn ? QStringLiteral("LCP_") : QStringLiteral("LC_")) + name,
                                   QStringLiteral("dat"));
}

bool LoadJvGridColumnWidths(QTableWidget* grid, const QString& name)
{
    TextFile file;
    file.OpenRead(GetGridColumnWidthFileName(name));
    if (!CheckReadIOResult(QString()))
        return false;
    const int clientWidth = grid->viewport()->width();
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Asked before reading, so that a file with too few lines is told apart from one with a
        // bad line.
        const bool missing = file.AtEnd();
        bool error = false;
        const int width = ParseIntegerFlag(file.ReadLine(), error);
        // Loading stops at the first unusable width: earlier columns keep what was read, this one
        // gets the fallback and later ones stay as they were. The limit is the present client
        // width, so a width saved in a wider window can be refused.
        if (missing || error || width < 0 || width > clientWidth) {
            SetGridColumnWidth(grid, c, kBadStoredWidth);
            return false;
        }
        SetGridColumnWidth(grid, c, width);
    }
    file.Close();
    TakeIOResult();
    return true;
}

void SaveColJvSg(const QTableWidget* grid, const QString& name)
{
    TextFile file;
    file.OpenRewrite(GetGridColumnWidthFileName(name));
    if (!CheckWriteIOResult(QStringLiteral("SaveColJvSg")) || !file.isOpen())
        return;
    // The line order is the only link between a width and its column.
    for (int c = 0; c < grid->columnCount(); ++c)
        file.WriteLine(QString::number(grid->columnWidth(c)));
    file.Close();
    TakeIOResult();
}

void DeleteGridColumnWidthFile(const QString& name)
{
    DeleteFileIfExists(GetGridColumnWidthFileName(name));
}

}  // namespace zel
