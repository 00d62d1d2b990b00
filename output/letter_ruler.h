#pragma once

// The ruler above the letter: the first-line, left and right indents of the current paragraph,
// dragged with the mouse onto the paragraphs of the selection.

#include <QWidget>

class QTextEdit;

namespace zel {

class TLetterRuler : public QWidget {
public:
    enum class Marker { None, First, Left, Right };

    TLetterRuler(QTextEdit* editor, QWidget* parent);

    // Where each marker stands, in the ruler's pixels.
    int MarkerX(Marker marker) const;
    // The marker a press at the point would take.
    Marker MarkerAt(QPoint point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The left and right edges of the text lines without indents, in the ruler's pixels.
    int Origin() const;
    int RightEdge() const;
    void Drag(int x);

    QTextEdit* editor_;
    Marker dragging_ = Marker::None;
    // The indents shown (document pixels), taken from the paragraph unless a drag is going on.
    qreal first_ = 0;
    qreal left_ = 0;
    qreal right_ = 0;
    void ReadParagraph();
};

}  // namespace zel
