/*
 * Draws a row of titled boxes side by side, taking each box's width from a list the owner can
 * change at run time; both setters schedule a repaint.
 */
#include "shell/header_bar.h"

#include <QPainter>

namespace zel {

THeaderBar::THeaderBar(const QStringList& titles, QWidget* parent) : QWidget(parent)
{
    // The blank title for section 0 keeps both lists aligned: three titles give four sections, 4,
    // 50, 50 and 50 wide.
    titles_ << QString() << titles;
    widths_.assign(titles_.size(), 50);
    widths_[0] = 4;
}

void THeaderBar::setSectionTitle(int section, const QString& title)
{
    if (section > 0 && section < titles_.size()) {
        titles_[section] = title;
        update();
    }
}

void THeaderBar::setSectionWidths(const std::vector<int>& widths)
{
    // A shorter list leaves the remaining widths alone; surplus entries are ignored.
    for (std::size_t i = 0; i < widths.size() && i < widths_.size(); ++i)
        widths_[i] = widths[i];
    update();
}

QSize THeaderBar::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 4);
}

void THeaderBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int left = 0;
    for (int s = 0; s < sectionCount(); ++s) {
        const QRect r(left, 0, widths_[s], height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, titles_[s]);
        left += widths_[s];
    }
}

}  // namespace zel
