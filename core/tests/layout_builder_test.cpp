// The layouts written as nested lists: each widget lands in the cell, span and order the list
// gives it, as the same layout built call by call would place it.

#include "core/layout_builder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

// The starting values cannot belong to a placed widget, so a widget that is missing from the grid
// fails the comparisons instead of passing as row 0, column 0.
struct Place {
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
};

// QGridLayout finds positions by item index, and indexOf gives -1 for a widget it does not hold;
// in that case the defaults are returned unchanged.
Place placeOf(QGridLayout* grid, QWidget* widget)
{
    Place p;
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    return p;
}

TEST(LayoutBuilderTest, GridCellsRunFromColumnZeroEachTakingItsSpan)
{
    QWidget page;
    auto* a = new QLabel;
    auto* b = new QLabel;
    auto* c = new QLineEdit;
    auto* d = new QLineEdit;
    auto* e = new QPushButton;
    // Columns are counted by adding up the spans before an entry. In the first row a takes columns
    // 0 to 2, so b lands in 3; in the last row Skip(2) leaves 0 and 1 empty, so e lands in 2.
    auto* grid = SetPageLayout(&page, Grid({
        {Span(a, 3), b},
        {c, Span(d, 2, Qt::AlignLeft)},
        {Skip(2), e},
    }));
    EXPECT_EQ(page.layout(), grid);
    struct Case {
        QWidget* widget;
        int row, column, columnSpan;
    };
    for (const Case& w : {Case{a, 0, 0, 3}, Case{b, 0, 3, 1}, Case{c, 1, 0, 1}, Case{d, 1, 1, 2}, Case{e, 2, 2, 1}}) {
        const Place p = placeOf(grid, w.widget);
        EXPECT_EQ(p.row, w.row);
        EXPECT_EQ(p.column, w.column);
        EXPECT_EQ(p.rowSpan, 1);
        EXPECT_EQ(p.columnSpan, w.columnSpan);
        // The labels and fields were created without a parent; installing the layout on the page
        // gives them one, and with it an owner.
        EXPECT_EQ(w.widget->parentWidget(), &page);
    }
    // The alignment passed along with the span has to reach the layout item as well.
    EXPECT_EQ(grid->itemAt(grid->indexOf(d))->alignment(), Qt::AlignLeft);
    EXPECT_EQ(grid->rowCount(), 3);
}

TEST(LayoutBuilderTest, RowsAndColumnsKeepTheOrderStretchesAndSpacingOfTheList)
{
    QWidget page;
    auto* label = new QLabel;
    auto* edit = new QLineEdit;
    auto* button = new QPushButton;
    QHBoxLayout* row = nullptr;
    // The inner row is captured while the list is being written, so that it can be inspected
    // separately from the column that holds it.
    auto* column = SetPageLayout(&page, Column({
        row = Row({label, Grow(edit, 2), Spacing(7), button, Stretch()}),
        Stretch(3),
    }));
    ASSERT_EQ(column->count(), 2);
    EXPECT_EQ(column->itemAt(0)->layout(), row);
    EXPECT_EQ(column->stretch(1), 3);
    // Spacing and stretch are items of their own, so the three widgets make five entries and the
    // button has index 3.
    ASSERT_EQ(row->count(), 5);
    EXPECT_EQ(row->itemAt(0)->widget(), label);
    EXPECT_EQ(row->itemAt(1)->widget(), edit);
    EXPECT_EQ(row->stretch(1), 2);
    EXPECT_EQ(row->itemAt(2)->spacerItem()->sizeHint().width(), 7);
    EXPECT_EQ(row->itemAt(3)->widget(), button);
    EXPECT_EQ(row->stretch(3), 0);
    // Stretch() without a number counts as 1, whereas a plain widget such as the button keeps 0.
    EXPECT_EQ(row->stretch(4), 1);
    // The button sits two layouts deep and must still become a child of the page.
    EXPECT_EQ(button->parentWidget(), &page);
}

TEST(LayoutBuilderTest, AFormPutsEachCaptionBesideItsField)
{
    QWidget page;
    auto* name = new QLineEdit;
    auto* town = new QLineEdit;
    auto* form = SetPageLayout(&page, Form({{QStringLiteral("Nome"), name}, {QStringLiteral("Città"), town}}));
    ASSERT_EQ(form->rowCount(), 2);
    EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->widget(), town);
    // The form was given only a text, so the label widget is looked up; the check that follows
    // guards against an empty cast result before it is used.
    auto* caption = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Nome"));
    EXPECT_FALSE(PlainButton(QStringLiteral("Ok"), &page)->autoDefault());
}

}  // namespace
}  // namespace zel
