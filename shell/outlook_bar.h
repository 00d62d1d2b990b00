#pragma once

// The vertical outlook bar of the main window: pages with a caption button and a list of buttons,
// drawn with gradients in the edition's colours. A disabled button keeps its place as a gap.

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace zel {

struct OutlookButton {
    QString caption;
    int image = -1;  // index of its picture; -1 none
    bool enabled = true;
    bool title = false;  // a group title: no picture, no command
};

struct OutlookPage {
    QString caption;
    std::vector<OutlookButton> buttons;
    bool enabled = true;  // a disabled page shows and runs none of its buttons
};

// The colours DoCustomDraw paints with.
struct OutlookColours {
    QColor headerFrom, headerTo;          // navigation-pane header: the whole background
    QColor pageButtonFrom, pageButtonTo;  // page caption buttons and splitter
    QColor pageFrom, pageTo;              // the active page's area
};

class TOutlookBar : public QWidget {
    Q_OBJECT
public:
    explicit TOutlookBar(QWidget* parent = nullptr);

    std::vector<OutlookPage>& pages() { return pages_; }
    const std::vector<OutlookPage>& pages() const { return pages_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int activePage() const { return activePage_; }
    void setActivePage(int index);
    void setColours(const OutlookColours& colours);
    const OutlookColours& colours() const { return colours_; }

    // The geometry the drawing and the mouse share.
    static constexpr int kCaptionHeight = 24;
    static constexpr int kButtonHeight = 22;
    QRect captionRect(int page) const;
    QRect buttonRect(int index) const;

signals:
    // Any click on the bar, before the button it hit (if any) reports.
    void clicked();
    void buttonClicked(int page, int index);
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DoCustomDraw(QPainter& painter);

    std::vector<OutlookPage> pages_;
    int activePage_ = 0;
    int pressedCaption_ = -1;
    int pressedButton_ = -1;
    OutlookColours colours_;
};

// A vertical gradient of 255 steps from one colour to the other over the rectangle.
void PaintStepGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to);

}  // namespace zel
