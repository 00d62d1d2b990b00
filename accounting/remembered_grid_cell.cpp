/*
 * Holds back the commit of a table cell until the user leaves it, so the owner's rules run once
 * per edit and not at each change. Remember takes the current cell and its text as the baseline;
 * itemChanged and the delegate's createEditor flag it as typed; Commit, on focus loss or when
 * called, hands the cell to the callback if it was typed in or its text differs.
 */
#include "accounting/remembered_grid_cell.h"

#include "core/grid_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>

namespace zel {

RememberedGridCell::RememberedGridCell(QTableWidget* grid, bool& filling, std::function<void(int, int)> commit,
                                       std::function<void(int)> onEnter)
    : grid_(grid), filling_(filling), commit_(std::move(commit)), onEnter_(std::move(onEnter))
{
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->row() == row_ && item->column() == column_)
            typed_ = true;
    });
    grid_->installEventFilter(this);
}

QString RememberedGridCell::Text(int row, int column) const
{
    return GridCellText(grid_, row, column);
}

// Raises the filling flag so that itemChanged does not count this write as typing, then puts back
// the earlier value, so a call inside a longer fill leaves the flag raised.
void RememberedGridCell::SetText(int row, int column, const QString& text)
{
    const bool was = filling_;
    filling_ = true;
    SetGridCellText(grid_, row, column, text);
    filling_ = was;
}

void RememberedGridCell::Remember()
{
    row_ = grid_->currentRow();
    column_ = grid_->currentColumn();
    text_ = Text(row_, column_);
    typed_ = false;
}

void RememberedGridCell::Commit()
{
    // Row 0 holds the headings; the other tests cover no current cell (-1) and a remembered row
    // removed since.
    if (row_ < 1 || column_ < 0 || row_ >= grid_->rowCount())
        return;
    // With "10" remembered, typing "10" again still commits through the flag.
    if (!typed_ && Text(row_, column_) == text_)
        return;
    // Copied because the callback may lead to Remember and move the remembered cell.
    const int row = row_;
    const int column = column_;
    // Taken before the rules run, so that a message they show, taking the focus, commits nothing twice.
    typed_ = false;
    text_ = Text(row, column);
    commit_(column, row);
    // The rules may have rewritten the cell: their text becomes the baseline, or the next Commit
    // would take it for an edit.
    if (row_ == row && column_ == column)
        text_ = Text(row, column);
}

// Leaves the typed flag alone, so typing still pending is committed.
void RememberedGridCell::TakeText()
{
    text_ = Text(row_, column_);
}

void RememberedGridCell::MarkTyped(int row, int column)
{
    if (row == row_ && column == column_)
        typed_ = true;
}

bool RememberedGridCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grid_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onEnter_(key);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The cell's own editor taking the focus is no leaving of the grid.
        QWidget* focus = QApplication::focusWidget();
        if (!(focus && grid_->isAncestorOf(focus)))
            Commit();
    }
    return false;
}

// The cell is captured by reference and must outlive the delegate.
RememberedCellDelegate::RememberedCellDelegate(RememberedGridCell& cell, Style style, std::function<void()> onEdit,
                                               QObject* parent)
    : CommitFirstDelegate([&cell](int key) { cell.KeyEnter(key); }, parent),
      cell_(cell),
      style_(std::move(style)),
      onEdit_(std::move(onEdit))
{
}

void RememberedCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() == 0) {
        option->font.setBold(true);
        return;
    }
    style_(option, index);
}

QWidget* RememberedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    // Typing into a cell makes it count as edited even when its text ends up the same.
    cell_.MarkTyped(index.row(), index.column());
    if (onEdit_)
        onEdit_();
    return QStyledItemDelegate::createEditor(parent, option, index);
}

}  // namespace zel
