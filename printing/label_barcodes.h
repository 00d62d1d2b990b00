#pragma once

// The two symbols the label printer draws itself, as filled rectangles in canvas pixels: GS1-128
// for a label item with a barcode box and one EAN-13 or EAN-8 per label from the layout's EAN
// settings. Coordinates are mm of the current label, mapped as the run maps everything:
// X(x) = round((x + label origin x) * horizontal scale) + offset, likewise Y.

#include "printing/barcodes.h"

#include <QString>

class QPainter;

namespace zel {

// The canvas of one print or preview run and the mapping of the label being drawn
// (LeftSpace/TopSpace hold the label origin, DeviceOffset the pixel offset, Frames the outline of
// the EAN digit boxes: "Lo spazio dei dati" with "anche in stampa" or in preview).
struct LabelCanvas {
    QPainter* painter = nullptr;
    LayoutDeviceTransform map;
};

// Nothing when the height or the module is 0 or less or the value is blank. Every bar is
// module * reduction / 100 narrower than its modules, the spaces as much wider.
void DrawCode128Symbol(LabelCanvas& canvas, const QString& value, int reductionPercent, double module,
                       double height, double y, double x);

// The EAN symbol of the value at the layout's EAN left, top and height (nominal module and
// reduction of the layout), with its digits below when the layout prints them. Nothing when the
// height or the module is 0 or less or the value is not more than 6 digits.
void DrawEanSymbol(LabelCanvas& canvas, const QString& value);

}  // namespace zel
