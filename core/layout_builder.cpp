/*
 * Builds Qt layouts from nested lists, so that a form's code can follow its arrangement on screen.
 * Row and Column fill their box through AddToBox, and Grid places the cells made by Span and Skip.
 * A returned layout has no parent: the caller must install it on a widget or in another layout.
 */
#include "core/layout_builder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QPushButton>
#include <QWidget>

namespace zel {

GridCell Span(QWidget* widget, int columns, Qt::Alignment alignment)
{
    GridCell cell(widget);
    cell.columns = columns;
    cell.alignment = alignment;
    return cell;
}

GridCell Span(QLayout* layout, int columns)
{
    GridCell cell(layout);
    cell.columns = columns;
    return cell;
}

// Grid adds nothing for this cell but still moves on by its columns. The cast selects the widget
// constructor.
GridCell Skip(int columns)
{
    GridCell cell(static_cast<QWidget*>(nullptr));
    cell.columns = columns;
    return cell;
}

QPushButton* PlainButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Keeps Enter in a dialog from pressing this button.
    button->setAutoDefault(false);
    return button;
}

void AddToBox(QBoxLayout* box, std::initializer_list<LayoutItem> items)
{
    // The amount is a stretch factor, except for Spacing, where it is pixels.
    for (const LayoutItem& item : items) {
        switch (item.kind) {
        case LayoutItem::Kind::Widget:
            box->addWidget(item.widget, item.amount);
            break;
        case LayoutItem::Kind::Layout:
            box->addLayout(item.layout, item.amount);
            break;
        case LayoutItem::Kind::Stretch:
            box->addStretch(item.amount);
            break;
        case LayoutItem::Kind::Spacing:
            box->addSpacing(item.amount);
            break;
        }
    }
}

QHBoxLayout* Row(std::initializer_list<LayoutItem> items)
{
    auto* row = new QHBoxLayout;
    AddToBox(row, items);
    return row;
}

QVBoxLayout* Column(std::initializer_list<LayoutItem> items)
{
    auto* column = new QVBoxLayout;
    AddToBox(column, items);
    return column;
}

// The column advances by each cell's span: after Span(a, 2) in columns 0 and 1, the next cell
// starts in column 2.
QGridLayout* Grid(std::initializer_list<std::initializer_list<GridCell>> rows)
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& cells : rows) {
        int column = 0;
        for (const GridCell& cell : cells) {
            if (cell.widget)
                grid->addWidget(cell.widget, row, column, 1, cell.columns, cell.alignment);
            else if (cell.layout)
                grid->addLayout(cell.layout, row, column, 1, cell.columns);
            column += cell.columns;
        }
        ++row;
    }
    return grid;
}

// Stretch and Spacing items are passed over, caption included.
QFormLayout* Form(std::initializer_list<std::pair<QString, LayoutItem>> lines)
{
    auto* form = new QFormLayout;
    for (const auto& [caption, item] : lines) {
        if (item.kind == LayoutItem::Kind::Widget)
            form->addRow(caption, item.widget);
        else if (item.kind == LayoutItem::Kind::Layout)
            form->addRow(caption, item.layout);
    }
    return form;
}

}  // namespace zel
