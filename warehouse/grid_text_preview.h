#pragma once

// A grid of a warehouse window printed as text: the title, two empty lines, the columns the mask
// ticks, then the window's own lines, in the text preview until it is closed for good.

#include "core/output_hooks.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTableWidget;

namespace zel {

// The rows 0..lastRow of the grid's first `columns` columns; `tail` gives the lines under the table
// (called once the table is in the preview). The mask is the one the preview's parameters change.
void PreviewGridAsText(QTableWidget* grid, const QString& title, int columns, QString& mask,
                       const GridLeftAlignedColumns& left, int lastRow, const std::function<QStringList()>& tail);

}  // namespace zel
