#pragma once

// The copy file of the layout editor's grid rows, in the exchange folder: "AppModPdpSch.tmp" for
// the drawing page, "AppModPdp.tmp" for every other page. One line per copied row: the cells from
// the caption column on, each without control characters, "|" inside turned into a blank and
// followed by "|".

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

QString LayoutRowClipboardPath(bool drawingPage);
// The cells of one row, from the caption column (column 1) to the last. Copying (append false)
// rewrites the file with this row; adding appends it, or rewrites the file when it cannot be
// opened for appending. False when the file cannot be written.
bool SaveLayoutRowToClipboard(bool drawingPage, const QStringList& cells, bool append);
// The rows of the file in order, blank lines skipped, each as its cells; false when the file
// cannot be opened (the grid is then left as it is).
bool LoadLayoutRowsFromClipboard(bool drawingPage, std::vector<QStringList>& rows);

}  // namespace zel
