#pragma once

// The grid export: any table written to a delimited or fixed-width text file (Windows-1252, CR LF)
// that a spreadsheet reads, with the remembered options of archive/grid_export_options.h.

#include "archive/grid_export_options.h"

#include <QString>

#include <functional>
#include <vector>

namespace zel {

// The delimiter list: 12 items, "invio" last.
inline constexpr int kGridExportDelimiterCount = 12;
inline constexpr int kGridExportNewLineDelimiter = 11;
// Columns 0..300 are exported, the others left out.
inline constexpr int kGridExportColumnLimit = 301;

QString GridExportDelimiterCaption(int index);
// The separator text of a delimiter index; empty for "niente", "invio" and unknown indexes.
QString GridExportSeparator(int index);

// "Esportazione Standard (excel)": delimited, no qualifier, tab, comma decimals.
void ApplyStandardExport(GridExportSettings& options);

// A table to export: cell (row, column), row 0 the field names, rows 1..lastRow the data.
struct GridExportTable {
    int columnCount = 0;
    int lastRow = 0;
    std::function<QString(int row, int column)> cell;
};

// The texts of the exported rows, each row one text with its line ends, as the file gets them.
QString GridExportRowsText(const GridExportTable& table, const std::vector<bool>& checked,
                           const GridExportSettings& options);
// Writes the export file (the options as they are: the standard export is applied by the caller);
// false when the file cannot be created or written.
bool WriteGridExportFile(const QString& path, const GridExportTable& table, const std::vector<bool>& checked,
                         const GridExportSettings& options);

// The file name with ".txt" when it has none.
QString WithTextExtension(const QString& fileName);

}  // namespace zel
