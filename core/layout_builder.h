#pragma once

// Layouts written in the shape of the form: rows, columns and grids as nested lists.
//
//   auto* page = new QWidget;
//   SetPageLayout(page, Column({
//       Row({LabelNome, EditNome, Stretch()}),
//       Grid({{Span(CheckBoxA, 2), CheckBoxB},
//             {Skip(2), CheckBoxC}}),
//       Stretch(),
//   }));
//
// A widget or a layout goes in as it is; Stretch and Spacing fill rows and columns; in a grid a
// cell may span columns (Span) and Skip leaves columns empty.

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zel {

struct LayoutStretch {
    int factor = 1;
};
struct LayoutSpacing {
    int pixels = 0;
};
inline LayoutStretch Stretch(int factor = 1)
{
    return {factor};
}
inline LayoutSpacing Spacing(int pixels)
{
    return {pixels};
}

// One element of a row or a column.
struct LayoutItem {
    enum class Kind { Widget, Layout, Stretch, Spacing };
    LayoutItem(QWidget* widget, int stretch = 0) : kind(Kind::Widget), widget(widget), amount(stretch) {}
    LayoutItem(QLayout* layout, int stretch = 0) : kind(Kind::Layout), layout(layout), amount(stretch) {}
    LayoutItem(LayoutStretch s) : kind(Kind::Stretch), amount(s.factor) {}
    LayoutItem(LayoutSpacing s) : kind(Kind::Spacing), amount(s.pixels) {}
    Kind kind;
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int amount = 0;  // the widget's or layout's stretch, the stretch or the spacing
};

// A widget that takes the free room of its row or column by the factor.
inline LayoutItem Grow(QWidget* widget, int factor = 1)
{
    return LayoutItem(widget, factor);
}
inline LayoutItem Grow(QLayout* layout, int factor = 1)
{
    return LayoutItem(layout, factor);
}

// One cell of a grid row: a widget or a layout over one or more columns, or columns left empty.
struct GridCell {
    GridCell(QWidget* widget) : widget(widget) {}
    GridCell(QLayout* layout) : layout(layout) {}
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int columns = 1;
    Qt::Alignment alignment = {};
};
GridCell Span(QWidget* widget, int columns, Qt::Alignment alignment = {});
GridCell Span(QLayout* layout, int columns);
GridCell Skip(int columns = 1);

QHBoxLayout* Row(std::initializer_list<LayoutItem> items);
QVBoxLayout* Column(std::initializer_list<LayoutItem> items);
// Rows of cells; each row's cells run from column 0, each taking its span.
QGridLayout* Grid(std::initializer_list<std::initializer_list<GridCell>> rows);
// A row that goes on to a second line when the form is too narrow for it: it needs no more width
// than its items take on two lines (a row of commands stays on one line where there is room).
// Stretch and Spacing items are left out: the items are packed from the left.
QLayout* FlowRow(std::initializer_list<LayoutItem> items, int lines = 2);
// The items of a box layout already made (and not yet placed) moved into a flowing row, in the same
// order, for forms that build their button rows with addWidget; the box is deleted.
QLayout* FlowRowOf(QBoxLayout* box, int lines = 2);

// A button with a short caption ("?", "Su") as wide as its caption needs, not the style's least
// width for a push button.
void NarrowButton(QPushButton* button);

// A text field wide enough to show this many characters of its font, no wider.
void SetFieldCharacters(QLineEdit* edit, int characters);
// The width at which the field shows this many characters (for a least width); 0 when the widget
// is no text field.
int FieldCharactersWidth(QWidget* field, int characters);

// Caption and field lines.
QFormLayout* Form(std::initializer_list<std::pair<QString, LayoutItem>> lines);

// A push button that Enter in the dialog does not press.
QPushButton* PlainButton(const QString& caption, QWidget* parent);

// The items added to a box layout already made.
void AddToBox(QBoxLayout* box, std::initializer_list<LayoutItem> items);
// The layout set on the widget, which is returned.
template <typename Layout>
Layout* SetPageLayout(QWidget* page, Layout* layout)
{
    page->setLayout(layout);
    return layout;
}

}  // namespace zel
