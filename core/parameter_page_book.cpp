#include "core/parameter_page_book.h"

#include <QStackedWidget>
#include <QWidget>

namespace zel {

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
    if (!w || !stack_)
        return false;
    stack_->setCurrentWidget(w);
    return true;
}

int ParameterPageBook::current() const
{
    const int index = stack_ ? stack_->currentIndex() : -1;
    return index < 0 ? 0 : numbers_[std::size_t(index)];
}

}  // namespace zel
