/*
 * Keeps the pages of a parameter book, found by page number, and restores or stores the placement
 * of the book's window. Pages are made one by one with add, which also records the stack that show
 * and current work on. Window placements are stored under the form's object name, so it must be
 * set beforehand.
 */
#include "core/parameter_page_book.h"

#include "core/window_positions.h"

#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

namespace zel {

void RestoreParameterBookPlacement(QWidget* form, int minimumWidth)
{
    int width = 0, height = 0, left = 0, top = 0;
    if (LoadWindowPlacement(form->objectName(), width, height, left, top))
        ApplyWindowOuterGeometry(form, std::max(width, minimumWidth), height, left, top);
    // Runs also when no placement was stored; minimumWidth then has no effect.
    FitWindowToScreen(form);
}

void SaveParameterBookPlacement(const QWidget* form)
{
    const QRect outer = WindowOuterGeometry(form);
    int width = 0, height = 0, left = 0, top = 0;
    LoadWindowPlacement(form->objectName(), width, height, left, top);
    SaveWindowPositionIfChanged(form->objectName(), outer.width(), outer.height(), left, top, height, width, outer.x(),
                                outer.y());
}

// numbers_ is a view, not a copy: the caller's array must outlive the book.
ParameterPageBook::ParameterPageBook(std::span<const int> pageNumbers)
    : numbers_(pageNumbers), pages_(pageNumbers.size(), nullptr)
{
}

int ParameterPageBook::slot(int page) const
{
    for (std::size_t i = 0; i < numbers_.size(); ++i)
        if (numbers_[i] == page)
            return int(i);
    return -1;
}

QWidget* ParameterPageBook::add(QStackedWidget* stack, int page, const QString& caption)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TabSheet_") + QString::number(page));
    w->setAccessibleName(caption);
    // page must be in the list, since slot gives -1 otherwise.
    pages_[std::size_t(slot(page))] = w;
    stack_ = stack;
    stack->addWidget(w);
    return w;
}

QWidget* ParameterPageBook::page(int page) const
{
    const int i = slot(page);
    return i < 0 ? nullptr : pages_[std::size_t(i)];
}

bool ParameterPageBook::show(int page)
{
    QWidget* w = this->page(page);
    // A listed page not yet added is null too.
    if (!w || !stack_)
        return false;
    stack_->setCurrentWidget(w);
    return true;
}

int ParameterPageBook::current() const
{
    const int index = stack_ ? stack_->currentIndex() : -1;
    // The stack's index is used as the list's index, so pages must be added in list order.
    return index < 0 ? 0 : numbers_[std::size_t(index)];
}

}  // namespace zel
