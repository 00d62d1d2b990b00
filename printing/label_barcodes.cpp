/*
 * Draws GS1-128 and EAN symbols as filled bars on the label canvas. Both drawing functions turn
 * the value into a string of modules, let BarcodeBars group it into bars and paint each bar
 * through the canvas mapping, between a save and a restore of the painter. The EAN symbol takes
 * its place and size from the shared LabelLayout, so the layout must be filled first.
 */
#include "printing/label_barcodes.h"

#include "printing/label_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <vector>

namespace zel {

namespace {

// Modules count from 1. EAN-13 has 95 of them and EAN-8 has 67; the start, centre and end guards
// are 3, 5 and 3 modules wide.
bool IsEanGuardModule(bool ean13, int module)
{
    if (ean13)
        return module <= 3 || (module >= 46 && module <= 50) || (module >= 93 && module <= 95);
    return module <= 3 || (module >= 32 && module <= 36) || (module >= 65 && module <= 67);
}

void FillBar(QPainter& painter, const LayoutDeviceTransform& map, const BarcodeBar& bar, double top, double bottom)
{
    FillBarcodeBar(painter, map, bar.start, bar.end, top, bottom);
}

}  // namespace

void DrawCode128Symbol(LabelCanvas& canvas, const QString& value, int reductionPercent, double module,
                       double height, double y, double x)
{
    if (!canvas.painter || height <= 0 || module <= 0 || value.trimmed().isEmpty())
        return;
    QPainter& painter = *canvas.painter;
    painter.save();
    for (const BarcodeBar& bar : BarcodeBars(Code128ModuleString(value), module, reductionPercent, x))
        FillBar(painter, canvas.map, bar, y, y + height);
    painter.restore();
}

void DrawEanSymbol(LabelCanvas& canvas, const QString& value)
{
    const TLabelLayout& m = LabelLayout;
    EanSymbol symbol;
    if (!canvas.painter || m.EanHeight <= 0 || m.Module <= 0 || !BuildEanModuleString(value, symbol))
        return;
    QPainter& painter = *canvas.painter;
    const LayoutDeviceTransform& map = canvas.map;
    const double left = m.EanLeft;
    const double top = m.EanTop;
    const double height = m.EanHeight;
    const double module = m.Module;
    painter.save();

    QFont font;
    double digitHeight = 0;
    if (m.PrintEanDigits) {
        // A digit may take 5 of its 7 modules in width and 40% of the symbol in height: module
        // 0.33 and height 20 allow 1.65 by 8 mm.
        const double maxWidth = 5 * module * map.ScaleX;
        const double maxHeight = 0.4 * height * map.ScaleY;
        int points = 0;
        font = FitEanDigitFont(painter, QStringLiteral("Arial"), maxWidth, maxHeight, &points);
        if (points <= 2)
            font = FitEanDigitFont(painter, QStringLiteral("Small Fonts"), maxWidth, maxHeight, nullptr);
        // Back from pixels to mm; a zero scale leaves 0 instead of dividing by it.
        if (map.ScaleY != 0)
            digitHeight = QFontMetrics(font, painter.device()).height() / map.ScaleY;
    }

    // With height 20 and digits 3 mm high, ordinary bars are 17 mm long and guards 18.5.
    const double bottom = top + height - digitHeight;
    for (const BarcodeBar& bar : BarcodeBars(symbol.modules, module, m.ModuleReduction, left)) {
        const bool guard = IsEanGuardModule(symbol.ean13, bar.lastModule);
        FillBar(painter, map, bar, top, guard ? bottom + digitHeight / 2 : bottom);
    }

    if (m.PrintEanDigits) {
        // Each digit between two module positions.
        std::vector<std::pair<int, int>> digitBoxes;
        // Offsets in modules from the left edge. The first EAN-13 digit stands outside the bars;
        // the others fill 3..45 and 50..92, those of EAN-8 3..31 and 36..64.
        if (symbol.ean13) {
            digitBoxes.push_back({-7, 0});
            for (int i = 0; i < 6; ++i)
                digitBoxes.push_back({3 + 7 * i, 10 + 7 * i});
            for (int i = 0; i < 6; ++i)
                digitBoxes.push_back({50 + 7 * i, 57 + 7 * i});
        } else {
            for (int i = 0; i < 4; ++i)
                digitBoxes.push_back({3 + 7 * i, 10 + 7 * i});
            for (int i = 0; i < 4; ++i)
                digitBoxes.push_back({36 + 7 * i, 43 + 7 * i});
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        const int bandTop = map.Y(bottom);
        const int bandBottom = map.Y(top + height);
        for (std::size_t i = 0; i < digitBoxes.size() && qsizetype(i) < symbol.digits.size(); ++i) {
            const int x1 = map.X(left + digitBoxes[i].first * module);
            const int x2 = map.X(left + digitBoxes[i].second * module);
            const QRect box(x1, bandTop, x2 - x1, bandBottom - bandTop);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
                             QString(symbol.digits[qsizetype(i)]));
            if (map.Frames)
                painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

}  // namespace zel
