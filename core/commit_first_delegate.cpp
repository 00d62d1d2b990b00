/*
 * Table cell delegates that store the typed text before a key callback sees it, with a variant
 * that also styles the cells.
 */
#include "core/commit_first_delegate.h"

#include <QKeyEvent>

namespace zel {

CommitFirstDelegate::CommitFirstDelegate(std::function<void(int key)> onKey, QObject* parent)
    : QStyledItemDelegate(parent), onKey_(std::move(onKey))
{
}

bool CommitFirstDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
            emit commitData(editor);
            // NoHint keeps the view from opening another editor by itself, which leaves the next
            // move to onKey_.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (onKey_)
                onKey_(key);
            // True ends the key here; the base filter would otherwise handle it as well and commit
            // again.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

StyledCellDelegate::StyledCellDelegate(Style style, std::function<void(int key)> onKey, QObject* parent)
    : CommitFirstDelegate(std::move(onKey), parent), style_(std::move(style))
{
}

void StyledCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    CommitFirstDelegate::initStyleOption(option, index);
    // Row 0 is only made bold and does not reach style_, which must hold a function because it is
    // called unchecked.
    if (index.row() == 0)
        option->font.setBold(true);
    else
        style_(option, index);
}

}  // namespace zel
