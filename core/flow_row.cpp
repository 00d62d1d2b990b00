// The flowing row of the layout builder: items left to right, going on to a further line when the
// width given is too small for them.
#include "core/layout_builder.h"

#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zel {
namespace {

// Lays items out left to right at their preferred sizes and goes on to a further line when the
// next one does not fit. One routine, Arrange, does both the measuring and the placing, so the
// height told for a width and the lines drawn at it agree. The smallest width is searched for by
// measuring until the items fit the allowed lines. FlowRow builds such a row from builder items,
// and FlowRowOf turns an existing box into one. The remaining functions set widths of line edits
// and buttons from their font and style.
class FlowLayout : public QLayout {
public:
    // At least one line: with a limit of 0 no width could satisfy the search in minimumSize.
    explicit FlowLayout(int lines) : lines_(std::max(1, lines)) {}
    ~FlowLayout() override
    {
        // takeAt returns null once the row is empty, which ends the loop. The row owns its items,
        // but deleting a widget's item leaves the widget alone.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override
    {
        items_.push_back(item);
        invalidate();
    }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        // The item leaves the row without being deleted: it is the caller's from here on.
        QLayoutItem* item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        invalidate();
        return item;
    }
    // An item of another layout or a layout of its own, taken in at the end.
    void Take(QLayoutItem* item)
    {
        // A nested layout must lose its old parent first, since addChildLayout refuses one that
        // still has a parent.
        if (QLayout* inner = item->layout()) {
            inner->setParent(nullptr);
            addChildLayout(inner);
        }
        addItem(item);
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }

    QSize sizeHint() const override
    {
        // All on one line.
        int width = 0;
        int height = 0;
        int shown = 0;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            width += hint.width();
            height = std::max(height, hint.height());
            ++shown;
        }
        // Gaps lie only between shown items: widths 100, 80 and 60 with a gap of 6 give 240 + 12 =
        // 252. With nothing shown the count would be -1, hence the floor of 0.
        width += std::max(0, shown - 1) * Spacing();
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }

    QSize minimumSize() const override
    {
        // The least width at which the items take no more than the allowed lines.
        const QMargins m = contentsMargins();
        int widest = 0;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty())
                widest = std::max(widest, item->sizeHint().width());
        // Halving works because a wider row never needs more lines, and the upper end holds
        // everything on one. For widths 100, 80 and 60, gap 6, two lines and no margins, it
        // searches 100 to 252 and ends at 146, where 80 + 6 + 60 just fill the second line.
        int low = widest + m.left() + m.right();
        int high = std::max(low, sizeHint().width());
        while (low < high) {
            const int middle = (low + high) / 2;
            if (Lines(middle) <= lines_)
                high = middle;
            else
                low = middle + 1;
        }
        return QSize(low, heightForWidth(low));
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }

private:
    int Spacing() const
    {
        // A negative spacing means none is set: the parent's style decides, or 6 while there is no
        // parent widget. The same gap separates lines.
        const int own = spacing();
        if (own >= 0)
            return own;
        const QWidget* parent = parentWidget();
        return parent ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent) : 6;
    }

    int Lines(int width) const
    {
        int lines = 0;
        Arrange(QRect(0, 0, width, 0), false, &lines);
        return lines;
    }

    // Places the items (or only measures them); returns the height taken.
    int Arrange(const QRect& rect, bool place, int* lineCount = nullptr) const
    {
        const QMargins m = contentsMargins();
        const QRect area = rect.marginsRemoved(m);
        const int gap = Spacing();
        int x = area.x();
        int y = area.y();
        int lineHeight = 0;
        int lines = 0;
        std::vector<std::pair<QLayoutItem*, QRect>> line;
        // Placing waits until the line is complete, as only then is its height known for centring:
        // a box 20 high in a line of 30 moves down by 5.
        const auto finishLine = [&] {
            if (place)
                for (auto& [item, box] : line)
                    item->setGeometry(QRect(box.x(), box.y() + (lineHeight - box.height()) / 2, box.width(),
                                            box.height()));
            line.clear();
        };
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // The first shown item opens line one. Later ones wrap only if something already
            // stands on the line, so an item wider than the area gets a line to itself instead of
            // leaving an empty one.
            if (lines == 0) {
                lines = 1;
            } else if (x + hint.width() > area.x() + area.width() + 0 && x > area.x()) {
                finishLine();
                y += lineHeight + gap;
                x = area.x();
                lineHeight = 0;
                ++lines;
            }
            line.emplace_back(item, QRect(QPoint(x, y), hint));
            x += hint.width() + gap;
            lineHeight = std::max(lineHeight, hint.height());
        }
        finishLine();
        if (lineCount)
            *lineCount = lines;
        // y started below the top margin, so only the bottom one is added.
        return y + lineHeight - rect.y() + m.bottom();
    }

    // Bounds minimumSize only: Arrange uses more lines if given less width.
    int lines_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace

QLayout* FlowRow(std::initializer_list<LayoutItem> items, int lines)
{
    auto* flow = new FlowLayout(lines);
    flow->setContentsMargins(0, 0, 0, 0);
    // Items of other kinds are passed over.
    for (const LayoutItem& item : items) {
        if (item.kind == LayoutItem::Kind::Widget)
            flow->addWidget(item.widget);
        else if (item.kind == LayoutItem::Kind::Layout)
            flow->Take(item.layout);
    }
    return flow;
}

QLayout* FlowRowOf(QBoxLayout* box, int lines)
{
    auto* flow = new FlowLayout(lines);
    flow->setContentsMargins(box->contentsMargins());
    std::vector<QLayoutItem*> moved;
    while (QLayoutItem* item = box->takeAt(0)) {
        // Spacers are dropped, as the row has no spare width to share out.
        if (item->spacerItem()) {
            delete item;
            continue;
        }
        moved.push_back(item);
    }
    for (QLayoutItem* item : moved)
        flow->Take(item);
    // Emptied by now, so its items survive in the new row; the caller's pointer to the box is no
    // longer valid.
    delete box;
    return flow;
}

int FieldCharactersWidth(QWidget* field, int characters)
{
    // Anything but a line edit gives 0.
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit)
        return 0;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins text = edit->textMargins();
    const QMargins own = edit->contentsMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 4 + text.left()
                      + text.right() + own.left() + own.right();
    const QSize size = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                       QSize(inner, edit->sizeHint().height()), edit);
    // The style's answer may leave out the frame, so the text width plus both frame sides is the
    // least. With digits 8 wide, 10 characters, no margins and a frame of 2, that is 84 + 4 = 88.
    return std::max(size.width(), inner + 2 * option.lineWidth);
}

void SetFieldCharacters(QLineEdit* edit, int characters)
{
    // Measured once: a later change of font or style needs another call.
    edit->setFixedWidth(FieldCharactersWidth(edit, characters));
}

void NarrowButton(QPushButton* button)
{
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    int width = button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin + 2 * frame + 8;
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    // Never narrower than its preferred height, so a one-letter button stays at least square. The
    // equal maximum then fixes the width, which does not follow a later change of text.
    button->setMinimumWidth(std::max(width, button->sizeHint().height()));
    button->setMaximumWidth(button->minimumWidth());
}

}  // namespace zel
