/*
 * Draws a point scale with three draggable markers for the indents of the paragraph at the cursor.
 * Signals from the editor make ReadParagraph reload the indents, and paintEvent places them
 * through MarkerX. A press picks a marker through MarkerAt, Drag moves its indent in memory, and
 * the release merges the three indents into the selected paragraphs. While dragging_ is set the
 * signals are ignored, so the document can't overwrite a drag in progress. The ruler and the
 * editor must share a window, since their positions are compared in its coordinates.
 */
#include "output/letter_ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

constexpr int kHeight = 24;
constexpr int kGrab = 6;                  // pixels either side of a marker that take a press
constexpr double kPixelsPerPoint = 4.0 / 3.0;

}  // namespace

TLetterRuler::TLetterRuler(QTextEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("LetterRuler"));
    setFixedHeight(kHeight);
    setMouseTracking(false);
    connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] {
        if (dragging_ == Marker::None)
            ReadParagraph();
    });
    // Catches format changes that leave the cursor where it is, such as new indents set from a
    // dialog.
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (dragging_ == Marker::None)
            ReadParagraph();
    });
    ReadParagraph();
}

QSize TLetterRuler::sizeHint() const
{
    return QSize(200, kHeight);
}

void TLetterRuler::ReadParagraph()
{
    const QTextBlockFormat block = editor_->textCursor().blockFormat();
    first_ = block.textIndent();
    left_ = block.leftMargin();
    right_ = block.rightMargin();
    update();
}

int TLetterRuler::Origin() const
{
    // Ruler and viewport are both mapped to the window, so they need not start at the same x. With
    // the viewport 12 pixels to the right, a margin of 4 and a scroll of 30, the origin is 12 + 4
    // - 30 = -14.
    const QWidget* viewport = editor_->viewport();
    const int viewportLeft = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    return viewportLeft + qRound(editor_->document()->documentMargin()) - editor_->horizontalScrollBar()->value();
}

int TLetterRuler::RightEdge() const
{
    const QWidget* viewport = editor_->viewport();
    const int viewportLeft = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Without wrapping the lines can run past the viewport, so the document's own width counts.
    const qreal width = editor_->lineWrapMode() == QTextEdit::NoWrap ? editor_->document()->size().width()
                                                                      : viewport->width();
    return viewportLeft + qRound(width - editor_->document()->documentMargin()) - editor_->horizontalScrollBar()->value();
}

int TLetterRuler::MarkerX(Marker marker) const
{
    switch (marker) {
    case Marker::First:
        // The first-line indent counts from the left one: 40 and -20 put the marker 20 pixels from
        // the origin.
        return Origin() + qRound(left_ + first_);
    case Marker::Left:
        return Origin() + qRound(left_);
    case Marker::Right:
        return RightEdge() - qRound(right_);
    case Marker::None:
        break;
    }
    return -1;
}

TLetterRuler::Marker TLetterRuler::MarkerAt(QPoint point) const
{
    // The first-line marker hangs from the top, the other two stand on the bottom.
    const bool top = point.y() < kHeight / 2;
    auto near = [&](Marker marker) { return std::abs(point.x() - MarkerX(marker)) <= kGrab; };
    if (top)
        return near(Marker::First) ? Marker::First : Marker::None;
    // Where both lower markers are within reach, the left one wins.
    if (near(Marker::Left))
        return Marker::Left;
    if (near(Marker::Right))
        return Marker::Right;
    return Marker::None;
}

void TLetterRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int origin = Origin();
    const int right = RightEdge();
    painter.fillRect(QRect(origin, 4, std::max(0, right - origin), kHeight - 8), palette().base());
    painter.setPen(palette().text().color());
    // A tick every 10 points, a longer one every 50.
    for (int points = 0;; points += 10) {
        // Rounded from the point value itself, so errors don't add up along the scale: 50 points
        // stand 67 pixels from the origin.
        const int x = origin + qRound(points * kPixelsPerPoint);
        if (x > right)
            break;
        const int length = points % 50 == 0 ? 6 : 3;
        painter.drawLine(x, kHeight / 2 - length / 2, x, kHeight / 2 + length / 2);
    }
    painter.setBrush(palette().button());
    auto triangle = [&](int x, bool down) {
        QPolygon shape;
        if (down)
            shape << QPoint(x - 4, 0) << QPoint(x + 4, 0) << QPoint(x, 6);
        else
            shape << QPoint(x - 4, kHeight - 1) << QPoint(x + 4, kHeight - 1) << QPoint(x, kHeight - 7);
        painter.drawPolygon(shape);
    };
    triangle(MarkerX(Marker::First), true);
    triangle(MarkerX(Marker::Left), false);
    triangle(MarkerX(Marker::Right), false);
}

void TLetterRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = MarkerAt(event->position().toPoint());
}

void TLetterRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ != Marker::None)
        Drag(event->position().toPoint().x());
}

void TLetterRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ == Marker::None)
        return;
    Drag(event->position().toPoint().x());
    // Cleared before the merge, so the editor's signals reload the three indents during it; the
    // format has its own copies by then.
    dragging_ = Marker::None;
    QTextBlockFormat block;
    block.setTextIndent(first_);
    block.setLeftMargin(left_);
    block.setRightMargin(right_);
    QTextCursor cursor = editor_->textCursor();
    cursor.mergeBlockFormat(block);
    editor_->setTextCursor(cursor);
    ReadParagraph();
}

void TLetterRuler::Drag(int x)
{
    // Indents stay inside the line: the left one and the first line from the origin, the right one
    // from the right edge, without crossing each other.
    const int origin = Origin();
    const int width = std::max(0, RightEdge() - origin);
    const int at = std::clamp(x - origin, 0, width);
    // In a 400 pixel line with left 40 and right 50, the first-line marker dragged to 20 gives
    // -20, a hanging indent, and dragged to 380 it stops at 350, giving 310. The right marker
    // dragged to 20 stops at the left indent, giving 360.
    if (dragging_ == Marker::First)
        first_ = std::min<qreal>(at, width - right_) - left_;
    else if (dragging_ == Marker::Left)
        left_ = std::min<qreal>(at, width - right_);
    else if (dragging_ == Marker::Right)
        right_ = std::max<qreal>(0, width - std::max<qreal>(at, left_));
    update();
}

}  // namespace zel
