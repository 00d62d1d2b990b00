/*
 * Draws a bar of stacked page captions with the active page's buttons between them, and turns
 * mouse presses into page changes and button signals. captionRect and buttonRect work out
 * positions from the active page each time, so changing that page moves the whole layout without
 * stored rectangles. A press only remembers what was hit and repaints; the release acts if the
 * pointer is still on it, then forgets it.
 */
#include "shell/outlook_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace zel {

void PaintStepGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to)
{
    if (rect.isEmpty())
        return;
    // Each band ends where the next begins, so rounding leaves no gaps. In a rectangle 24 pixels
    // high most of the 255 bands are empty and skipped: band 0 runs from 0 to 0, band 10 from 0 to
    // 1.
    constexpr int kSteps = 255;
    for (int i = 0; i < kSteps; ++i) {
        const int top = rect.top() + rect.height() * i / kSteps;
        const int bottom = rect.top() + rect.height() * (i + 1) / kSteps;
        if (bottom <= top)
            continue;
        // Dividing by 254 makes the last band exactly the end colour: from 0 to 100, step 127
        // gives 50 and step 254 gives 100.
        const QColor colour(from.red() + (to.red() - from.red()) * i / (kSteps - 1),
                            from.green() + (to.green() - from.green()) * i / (kSteps - 1),
                            from.blue() + (to.blue() - from.blue()) * i / (kSteps - 1));
        painter.fillRect(QRect(rect.left(), top, rect.width(), bottom - top), colour);
    }
}

TOutlookBar::TOutlookBar(QWidget* parent) : QWidget(parent)
{
    setMinimumWidth(120);
}

void TOutlookBar::setActivePage(int index)
{
    // Also refuses every index while there are no pages. Choosing the page already active repaints
    // but sends no signal.
    if (index < 0 || index >= pageCount())
        return;
    if (activePage_ != index) {
        activePage_ = index;
        emit pageChanged(index);
    }
    update();
}

void TOutlookBar::setColours(const OutlookColours& colours)
{
    colours_ = colours;
    update();
}

// Captions of the pages up to the active one at the top, the others at the bottom.
QRect TOutlookBar::captionRect(int page) const
{
    if (page <= activePage_)
        return QRect(0, page * kCaptionHeight, width(), kCaptionHeight);
    // With 5 pages, page 1 active and a height of 400, pages 0 and 1 start at 0 and 24, pages 2, 3
    // and 4 at 328, 352 and 376.
    const int fromBottom = pageCount() - page;
    return QRect(0, height() - fromBottom * kCaptionHeight, width(), kCaptionHeight);
}

QRect TOutlookBar::buttonRect(int index) const
{
    const int top = (activePage_ + 1) * kCaptionHeight + 4 + index * kButtonHeight;
    return QRect(6, top, width() - 12, kButtonHeight - 2);
}

void TOutlookBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DoCustomDraw(painter);
}

void TOutlookBar::DoCustomDraw(QPainter& painter)
{
    PaintStepGradient(painter, rect(), colours_.headerFrom, colours_.headerTo);
    if (pages_.empty())
        return;
    // What the captions leave free: in the same example it starts at 48 and is 400 - 120 = 280
    // high, ending where page 2's caption begins.
    const QRect pageArea(0, (activePage_ + 1) * kCaptionHeight, width(),
                         height() - pageCount() * kCaptionHeight);
    PaintStepGradient(painter, pageArea, colours_.pageFrom, colours_.pageTo);

    for (int p = 0; p < pageCount(); ++p) {
        QRect caption = captionRect(p);
        PaintStepGradient(painter, caption, colours_.pageButtonFrom, colours_.pageButtonTo);
        // The gradient is already painted, so only the text moves while pressed.
        if (p == pressedCaption_)
            caption.translate(1, 1);
        painter.setPen(Qt::white);
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, pages_[p].caption);
    }

    if (!pages_[activePage_].enabled)
        return;
    const auto& buttons = pages_[activePage_].buttons;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const QRect r = buttonRect(i);
        // Later buttons lie lower still, so the first one starting outside the area ends the loop.
        if (!pageArea.contains(r.topLeft()))
            break;
        const OutlookButton& button = buttons[i];
        if (button.caption.isEmpty())
            continue;  // a disabled button is a gap
        const bool down = i == pressedButton_;
        painter.setPen(down ? QColor(255, 0, 0) : colours_.pageButtonTo);
        // An outline covers one pixel more than its rectangle each way, hence the -1 to stay
        // inside r.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(down ? QColor(255, 0, 0) : QColor(Qt::white));
        painter.drawRect(r.adjusted(1, 1, -2, -2));
        QFont font = painter.font();
        font.setBold(button.title);
        painter.setFont(font);
        painter.setPen(button.title ? colours_.pageButtonTo : Qt::black);
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, button.caption);
        font.setBold(false);
        painter.setFont(font);
    }
}

void TOutlookBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Captions are tested first, so one lying over a button's rectangle takes the press.
    for (int p = 0; p < pageCount(); ++p) {
        if (captionRect(p).contains(at)) {
            pressedCaption_ = p;
            update();
            return;
        }
    }
    if (activePage_ < pageCount() && pages_[activePage_].enabled) {
        const auto& buttons = pages_[activePage_].buttons;
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            if (buttonRect(i).contains(at) && buttons[i].enabled && !buttons[i].title) {
                pressedButton_ = i;
                update();
                return;
            }
        }
    }
}

void TOutlookBar::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit clicked();
    // Moving off before releasing cancels the action.
    if (pressedCaption_ >= 0 && captionRect(pressedCaption_).contains(at))
        setActivePage(pressedCaption_);
    if (pressedButton_ >= 0 && buttonRect(pressedButton_).contains(at))
        emit buttonClicked(activePage_, pressedButton_);
    // Cleared only after both tests above have used them.
    pressedCaption_ = -1;
    pressedButton_ = -1;
    update();
}

}  // namespace zel
