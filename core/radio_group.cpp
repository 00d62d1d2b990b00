/*
 * Each button's id is its item's position, so the button group's checked id is itself the chosen
 * index and no second copy needs keeping in step. New items rebuild the buttons, place them in the
 * grid and then restore the choice, while a new column count only moves the existing buttons.
 */
#include "core/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace zel {

RadioGroupBox::RadioGroupBox(QWidget* parent) : RadioGroupBox(QString(), parent) {}

RadioGroupBox::RadioGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)), layout_(new QGridLayout(this))
{
    buttons_->setExclusive(true);
    // Only clicks are passed on: setItemIndex uses setChecked, which raises no click signal, so a
    // choice made by code does not emit itemClicked.
    connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroupBox::itemClicked);
}

void RadioGroupBox::setItems(const QStringList& items)
{
    // Must be read before the loop, since the index lives in the buttons about to be deleted.
    const int chosen = itemIndex();
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    items_ = items;
    for (int i = 0; i < items_.size(); ++i)
        buttons_->addButton(new QRadioButton(items_[i], this), i);
    layOut();
    // The choice is kept by position, not by text: with item 2 chosen, a list of five keeps 2 and
    // a list of two gives -1.
    setItemIndex(chosen < count() ? chosen : -1);
}

void RadioGroupBox::setColumns(int columns)
{
    // layOut divides by this value, so it must be at least 1.
    columns_ = std::max(1, columns);
    layOut();
}

int RadioGroupBox::itemIndex() const
{
    return buttons_->checkedId();
}

void RadioGroupBox::setItemIndex(int index)
{
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item chosen: an exclusive group keeps its checked button, so lift the rule for a moment.
    if (QAbstractButton* checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

void RadioGroupBox::layOut()
{
    // Items run down the first column, then the next, as many rows as the columns need.
    const int rows = (count() + columns_ - 1) / columns_;
    // Five items in two columns need 3 rows, so item 4 lands in row 1, column 1.
    for (int i = 0; i < count(); ++i) {
        QAbstractButton* button = buttons_->button(i);
        layout_->removeWidget(button);
        layout_->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
}

}  // namespace zel
