#pragma once

// Grid columns sized to their text and stretched to fill the grid's width, and a grid's own
// column widths kept between runs in SysFolder "LC_" + name (+ company suffix) + ".dat" ("LCP_"
// while ThirdDimensionOn), one width per line from column 0.
//
// The grids are QTableWidgets whose row 0 is the title row (the header views are hidden); a
// column's "+ 1" in the width sums is the grid line between columns.

#include <QString>

#include <functional>
#include <vector>

class QTableWidget;

namespace zel {

// What the sizing reads of a grid: its size, its cells, the width of a text in its font and the
// width of its client area. The QTableWidget entry points fill it in; tests may give their own.
struct GridSizingSource {
    int rowCount = 0;
    int columnCount = 0;
    std::function<QString(int row, int column)> cellText;
    std::function<int(const QString& text)> textWidth;
    int clientWidth = 0;
};

// The new widths of every column (the others as given). Out-of-range arguments mean "all".
std::vector<int> ComputeAutoSizedColumnWidths(const GridSizingSource& grid, std::vector<int> widths, int firstColumn,
                                              int lastColumn, int firstRow, int lastRow, int fillColumn,
                                              int prefixLength, bool stretch);

// The grid's cells as ComputeAutoSizedColumnWidths sees them (text width in the grid's font).
GridSizingSource GridSizingSourceOf(const QTableWidget* grid);

void AutoSizeGridColumns(QTableWidget* grid, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int fillColumn, int prefixLength, bool stretch);
void AutoSizeGridColumnsDefault(QTableWidget* grid, int firstColumn, int lastColumn, int firstRow, int lastRow,
                                int fillColumn, bool stretch);

// Sets a column's width even below the header's minimum section size (a 3-pixel column hides
// a value, an empty column is 9 wide).
void SetGridColumnWidth(QTableWidget* grid, int column, int width);

QString GetGridColumnWidthFileName(const QString& name);
// True only when every column got its width from the file; the first bad line (not a number,
// negative, wider than the client area) gives its column 30 and ends the reading.
bool LoadJvGridColumnWidths(QTableWidget* grid, const QString& name);
void SaveColJvSg(const QTableWidget* grid, const QString& name);
void DeleteGridColumnWidthFile(const QString& name);

}  // namespace zel
