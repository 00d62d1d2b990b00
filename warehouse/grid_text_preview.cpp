/*
 * Writes a table as plain text into the shared preview and rebuilds it until the preview dialog
 * reports that it is finished.
 */
#include "warehouse/grid_text_preview.h"

#include "core/dialog_parts.h"
#include "core/text_preview.h"

#include <QTableWidget>

namespace zel {

void PreviewGridAsText(QTableWidget* grid, const QString& title, int columns, QString& mask,
                       const GridLeftAlignedColumns& left, int lastRow, const std::function<QStringList()>& tail)
{
    do {
        const WaitCursor wait;
        // Each pass starts from an emptied preview and a new layout, since the dialog may have
        // changed the mask; appending would repeat the table.
        ClearTextPreview();
        AddTextPreviewLine(title);
        AddTextPreviewLine(QString());
        AddTextPreviewLine(QString());
        GridTextLayout layout;
        FillGridTextPreview(layout, TextGridFromTable(grid), 0, columns - 1, mask, left, 0, lastRow, 0);
        for (const QString& line : layout.lines)
            AddTextPreviewLine(line);
        for (const QString& line : tail())
            AddTextPreviewLine(line);
    } while (!ShowTextPreviewDialog(grid, 0, columns - 1, true, mask));
}

}  // namespace zel
