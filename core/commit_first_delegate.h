#pragma once

// The cell delegate of grids that take typing: Enter and Tab in a cell being edited write the typed
// text to the cell and close the editor first, then onKey runs on what was typed (the view alone
// would commit after it and undo it). Forms that also draw or watch their cells derive from it.

#include <QStyledItemDelegate>

#include <functional>

namespace zel {

class CommitFirstDelegate : public QStyledItemDelegate {
public:
    CommitFirstDelegate(std::function<void(int key)> onKey, QObject* parent);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<void(int)> onKey_;
};

// The delegate of a grid whose heading row is bold and whose data cells take their alignment,
// colours and font from the form's style function; typing is committed first as above (onKey may be
// empty for a read-only grid).
class StyledCellDelegate : public CommitFirstDelegate {
public:
    using Style = std::function<void(QStyleOptionViewItem* option, const QModelIndex& index)>;
    StyledCellDelegate(Style style, std::function<void(int key)> onKey, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Style style_;
};

}  // namespace zel
