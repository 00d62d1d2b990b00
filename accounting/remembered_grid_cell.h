#pragma once

// The typing grids of the accounting editors: the cell the cursor stands on is remembered with the
// text it held when the cursor came, and the form's cell rules run on it once the cursor leaves it
// (another cell, Enter, the grid losing the focus), only when it was typed into or its text changed.

#include "core/commit_first_delegate.h"

#include <QObject>
#include <QString>

#include <functional>

class QEvent;
class QTableWidget;

namespace zel {

// Watches the grid: Enter and Return run onEnter and are taken; the grid losing the focus to a
// widget outside it commits the cell.
class RememberedGridCell : public QObject {
public:
    // commit runs the form's rules on a cell; filling is the form's flag while it writes cells
    // itself, which counts as no typing; onEnter runs on Enter (and, from the delegate, Tab).
    RememberedGridCell(QTableWidget* grid, bool& filling, std::function<void(int column, int row)> commit,
                       std::function<void(int key)> onEnter);

    QTableWidget* grid() const { return grid_; }
    int row() const { return row_; }
    int column() const { return column_; }

    // The grid's cell text, and a write of the form's own that counts as no typing.
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);

    // The current cell, not typed into yet.
    void Remember();
    // The rules on the remembered cell when it was typed into or its text changed.
    void Commit();
    // The remembered cell's present text counts as what it held (the form wrote it).
    void TakeText();
    // An editor opening on a cell: the remembered one counts as typed even when its text ends the same.
    void MarkTyped(int row, int column);
    void KeyEnter(int key) { onEnter_(key); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* grid_;
    bool& filling_;
    std::function<void(int, int)> commit_;
    std::function<void(int)> onEnter_;
    int row_ = -1;
    int column_ = -1;
    QString text_;
    bool typed_ = false;
};

// The cell delegate of those grids: Enter and Tab in an editor commit it first (CommitFirstDelegate)
// and go to the cell's onEnter, the heading row is bold, the other cells take the form's style, and
// an editor opening marks the cell typed and then runs onEdit.
class RememberedCellDelegate : public CommitFirstDelegate {
public:
    using Style = std::function<void(QStyleOptionViewItem* option, const QModelIndex& index)>;
    RememberedCellDelegate(RememberedGridCell& cell, Style style, std::function<void()> onEdit, QObject* parent);

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RememberedGridCell& cell_;
    Style style_;
    std::function<void()> onEdit_;
};

}  // namespace zel
