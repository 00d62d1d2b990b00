/*
 * Shows or clears a refusal mark, a background colour with a tip giving the reason, on a single
 * field or a table cell. The same call does both: an empty trouble text takes the mark off.
 */
#include "core/trouble_marks.h"

#include "core/grid_helpers.h"

#include <QColor>
#include <QTableWidget>
#include <QWidget>

namespace zel {

void MarkFieldTrouble(QWidget* field, const QString& trouble)
{
    if (!field)
        return;
    // The mark replaces the field's whole style sheet and clearing empties it, so a style sheet
    // set elsewhere on that field does not survive.
    field->setStyleSheet(trouble.isEmpty() ? QString()
                                           : QLatin1String(field->metaObject()->className())
                                                 + QStringLiteral(" { background: ")
                                                 + QColor::fromRgb(kTroubleMarkRgb).name() + QStringLiteral("; }"));
    field->setToolTip(trouble);
}

void MarkCellTrouble(QTableWidget* grid, int row, int column, const QString& trouble)
{
    if (!grid || row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount())
        return;
    QTableWidgetItem* item = grid->item(row, column);
    // Clearing a cell that has no item needs no work, so none is created for it.
    if (!item) {
        if (trouble.isEmpty())
            return;
        item = GridCellItem(grid, row, column);
    }
    // An empty variant drops the cell's own background, and the table's normal colours show again.
    if (trouble.isEmpty())
        item->setData(Qt::BackgroundRole, QVariant());
    else
        item->setBackground(QColor::fromRgb(kTroubleMarkRgb));
    item->setToolTip(trouble);
}

}  // namespace zel
