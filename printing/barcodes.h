#pragma once

// The two barcodes of printed layouts: GS1-128 (Code 128, code set B with FNC1) of any field value
// and the EAN-13 / EAN-8 symbol of an article. The module strings ("1" bar, "0" space) are plain
// functions, shared with the label printer; the drawing works in layout units through the
// renderer's transform.

#include <QString>

#include <vector>

class QFont;
class QPainter;

namespace zel {

struct DocumentLayout;
struct ELEM;

// Raised by table errors while a print runs; the print entry clears them before and reports them
// after.
struct BarcodeErrors {
    bool digit = false;   // a width pattern held a non-digit
    bool symbol = false;  // a Code 128 value outside 0..102 was asked for
};
extern BarcodeErrors& BarcodeErrorFlags;

// A width pattern ("211214") as modules ("11010010000"): odd places bars, even places spaces.
QString WidthsToModules(const QString& widths);

// The Code 128 value of one character: code - 32 for 32..126, else 31 (the "?").
int Code128Value(QChar character);
// (206 + sum of value_i * (i + 1)) mod 103, i counting the data characters from 1.
int Code128CheckValue(const QString& text);
// The module string of the check symbol of text.
QString Code128CheckSymbol(const QString& text);
// Start B, FNC1, the data, the check symbol and stop.
QString Code128ModuleString(const QString& text);

// The EAN symbol of a value, or nothing when the value has 6 characters or fewer or holds a non-digit.
struct EanSymbol {
    QString modules;  // cut to 95 modules
    QString digits;   // 13 or 8 digits as printed
    bool ean13 = false;
};
bool BuildEanModuleString(const QString& value, EanSymbol& symbol);

// One bar in layout units: from start to end across.
struct BarcodeBar {
    double start = 0;
    double end = 0;
    int lastModule = 0;  // 1-based position of the bar's last module
};
// The bars of a module string: each run of n bars from left + offset to
// left + offset + n * module - module * reduction / 100.
std::vector<BarcodeBar> BarcodeBars(const QString& modules, double module, int reductionPercent, double left);

// Layout units to device pixels, as the document renderer places everything.
struct LayoutDeviceTransform {
    double ScaleX = 1;
    double ScaleY = 1;
    double LeftSpace = 0;
    double TopSpace = 0;
    int DeviceOffset = 0;
    bool Frames = false;  // frames mode: the digit slots are outlined

    int X(double x) const;
    int Y(double y) const;
    // Unrounded, for what is drawn as vector shapes: the bars of a barcode keep their module
    // widths on a PDF whatever its scale.
    double XF(double x) const;
    double YF(double y) const;
};

// The font of the digits under an EAN symbol: from 15 points down until "8" fits maxWidth and
// maxHeight (painter units), sized in the painter's own units so that a scaled painter (the PDF
// scale factor) gets digits of the same printed size. pointSize receives the size in points.
QFont FitEanDigitFont(const QPainter& painter, const QString& family, double maxWidth, double maxHeight,
                      int* pointSize);
// A rectangle from the unrounded corners, filled black.
void FillBarcodeBar(QPainter& painter, const LayoutDeviceTransform& map, double start, double end, double top,
                    double bottom);

// Draws the GS1-128 symbol of text; nothing when text is blank or module or height is 0 or less.
void BuildCode128Barcode(QPainter& painter, const LayoutDeviceTransform& transform, const QString& text,
                         int reductionPercent, double module, double height, double top, double left);

// Draws the EAN-13 or EAN-8 symbol of value, with the digits below when withDigits.
void DrawEanBarcode(QPainter& painter, const LayoutDeviceTransform& transform, const QString& value, bool withDigits,
                    int reductionPercent, double module, double height, double top, double left);

// Where the row barcode of a document goes, in layout units: top = rowY - 3 + RowBarcodeAbove + 1,
// height RowBarcodeHeight (else RowPitch - RowBarcodeAbove), half a unit lower and shorter when
// RowBarcodeAbove is below 1; module RowBarcodeThickness (else BarcodeModule); left RowBarcodeX; each
// moved by the copy's offsets.
struct RowBarcodePlacement {
    double top = 0;
    double height = 0;
    double module = 0;
    double left = 0;
};
RowBarcodePlacement PlaceRowBarcode(const DocumentLayout& layout, double rowY, double offsetX, double offsetY);

// The EAN symbol of the article's barcode (article field 2) on the row at rowY (the renderer's
// CurrentRowY), with LayoutModel's row barcode settings, when RowBarcode is set. Returns the bar
// height, to which the renderer raises the row's RowBottom; 0 when nothing was drawn. The
// renderer clears its font cache afterwards.
double DrawArticleEanBarcode(QPainter& painter, const LayoutDeviceTransform& transform, const ELEM* article,
                             double rowY, double offsetX, double offsetY);

}  // namespace zel
