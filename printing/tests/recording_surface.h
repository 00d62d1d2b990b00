/*
 * Captures painter output as typed records, so that a test can ask what was drawn, where and on
 * which page. The surface hands out its device, the device hands out its engine, and Qt calls that
 * engine with state changes and drawing calls. The engine remembers the latest pen and clip and
 * appends one record per shape or text item. The page number lives in the engine too: NewPage
 * raises it, and later records carry the new number. The query methods filter the engine's one
 * list and return copies in drawing order.
 */
#pragma once

// A render surface that keeps what the renderer draws (texts with their start point and clip box,
// rectangles, lines, ellipses, images) in device units, page by page, instead of pixels.

#include "printing/document_renderer.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRect>
#include <QTextItem>

#include <vector>

namespace zel::test {

// Page and pen are set on every item; which other fields count depends on the kind. A path or
// polygon is reduced to its bounding box in rect.
struct DrawnItem {
    enum Kind { Text, Rect, Line, Ellipse, Image, Path } kind = Text;
    int page = 1;
    QString text;
    QPointF point;  // texts: the start of the baseline
    QRectF rect;    // rectangles, ellipses, images; texts: the clip box
    QLineF line;
    QFont font;
    QColor pen;
};

class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from replacing a drawing call with an emulation built
    // from simpler ones.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // The flags name what changed since the last update, so a part without its flag keeps the
    // value remembered before.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyFont)
            font_ = state.font();
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen().color();
        if (state.state() & QPaintEngine::DirtyClipRegion)
            clip_ = state.clipRegion().boundingRect();
        if (state.state() & QPaintEngine::DirtyClipPath)
            clip_ = state.clipPath().boundingRect();
        // Tested last, so that switching clipping off wins over a clip flagged in the same update.
        // A text drawn unclipped then has a null rect.
        if (state.state() & QPaintEngine::DirtyClipEnabled && !state.isClipEnabled())
            clip_ = QRectF();
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(DrawnItem::Rect).rect = rects[i];
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(DrawnItem::Rect).rect = rects[i];
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(DrawnItem::Line).line = lines[i];
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(DrawnItem::Line).line = QLineF(lines[i]);
    }
    void drawEllipse(const QRectF& r) override { add(DrawnItem::Ellipse).rect = r; }
    void drawEllipse(const QRect& r) override { add(DrawnItem::Ellipse).rect = r; }
    void drawPath(const QPainterPath& path) override { add(DrawnItem::Path).rect = path.boundingRect(); }
    // The mode is dropped: open lines and closed shapes both give one Path item. Points (0,0),
    // (10,0) and (10,5) give a box 10 wide and 5 high.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        add(DrawnItem::Path).rect = polygon.boundingRect();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { add(DrawnItem::Image).rect = r; }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        add(DrawnItem::Image).rect = r;
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        DrawnItem& drawn = add(DrawnItem::Text);
        drawn.text = item.text();
        drawn.point = p;
        drawn.rect = clip_;
        drawn.font = item.font();
    }

    std::vector<DrawnItem> items;
    int page = 1;

private:
    // The reference lets the caller fill in its own fields, but it points into the vector: the
    // next add may move the items and leave it dangling.
    DrawnItem& add(DrawnItem::Kind kind)
    {
        DrawnItem item;
        item.kind = kind;
        item.page = page;
        item.pen = pen_;
        items.push_back(item);
        return items.back();
    }

    QFont font_;
    QColor pen_;
    QRectF clip_;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }

    // Mutable because paintEngine is const in Qt yet must hand out a pointer through which the
    // engine is changed.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // 254 / 960 is 25.4 / 96 in whole numbers, the millimetres of a pixel at 96 dpi. A width
        // of 1000 gives 254000 / 960 = 264.
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
};

// A surface of the given page size in pixels; NewPage counts pages.
class RecordingSurface : public RenderSurface {
public:
    // The dpi only sets what LogicalDpi reports; the device's own metrics stay at 96.
    explicit RecordingSurface(QSize size = QSize(1000, 1400), double dpi = 96)
        : device_(size), size_(size), dpi_(dpi)
    {
    }
    QPaintDevice* Device() override { return &device_; }
    QSizeF PageSize() const override { return size_; }
    double LogicalDpi() const override { return dpi_; }
    // A refused page leaves the number unchanged, so a test can follow what the renderer does when
    // no page can be started.
    bool NewPage(bool) override
    {
        if (refuseNewPage)
            return false;
        ++device_.engine.page;
        return true;
    }
    void Abort() override { aborted = true; }

    const std::vector<DrawnItem>& items() const { return device_.engine.items; }
    int pages() const { return device_.engine.page; }
    std::vector<DrawnItem> texts(const QString& text) const
    {
        std::vector<DrawnItem> found;
        for (const DrawnItem& item : items())
            if (item.kind == DrawnItem::Text && item.text == text)
                found.push_back(item);
        return found;
    }
    std::vector<DrawnItem> ofKind(DrawnItem::Kind kind) const
    {
        std::vector<DrawnItem> found;
        for (const DrawnItem& item : items())
            if (item.kind == kind)
                found.push_back(item);
        return found;
    }

    bool refuseNewPage = false;
    bool aborted = false;

private:
    RecordingDevice device_;
    QSize size_;
    double dpi_;
};

}  // namespace zel::test
