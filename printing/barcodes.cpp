/*
 * Turns text and digits into strings of one-character modules, those strings into bars in layout
 * units, and the bars into filled rectangles on a QPainter. BuildCode128Barcode and DrawEanBarcode
 * share the last two steps, through BarcodeBars and fillBars; they differ in how the module string
 * is built and in the digits under an EAN symbol. DrawArticleEanBarcode sits on top: it reads the
 * article's value, places it by LayoutModel and hands it to DrawEanBarcode. Pattern errors do not
 * stop a drawing; they set a flag in the shared BarcodeErrorFlags, which stays set until it is
 * reset.
 */
#include "printing/barcodes.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/global_state.h"
#include "documents/layout_model.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zel {

namespace {

BarcodeErrors barcodeErrors;
StateResetRegistration resetBarcodeErrors([] { barcodeErrors = BarcodeErrors(); });

// Bar and space widths of the Code 128 values 0..102.
const char* const kCode128Widths[103] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131"};
// Start and stop lie outside the 0..102 table, hence their own patterns; kFnc1 repeats the table's
// last entry, value 102. The stop has seven widths, 13 modules against 11 for the other symbols,
// because it closes with an extra bar.
const char* const kStartB = "211214";
const char* const kFnc1 = "411131";
const char* const kStop = "2331112";

const char* const kEanSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                  "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kEanSetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                  "0111001", "0000101", "0010001", "0001001", "0010111"};
// Each entry is the kEanSetA entry of the same digit with 0 and 1 swapped, and kEanSetB holds
// these entries read backwards: for digit 0, 0001101, 1110010 and 0100111.
const char* const kEanSetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                  "1001110", "1010000", "1000100", "1001000", "1110100"};
// Indexed by the first digit of an EAN-13, which has no bars of its own: the choice of set A or B
// for the next six digits carries it. A leading 4 gives ABAABB, so the second digit takes set A
// and the third set B.
const char* const kEanParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

QString code128Pattern(int value)
{
    if (value < 0 || value > 102) {
        BarcodeErrorFlags.symbol = true;
        return QString();
    }
    return WidthsToModules(QString::fromLatin1(kCode128Widths[value]));
}

int digitAt(const QString& digits, int position)
{
    // Places past the end read as 0, which keeps the index into the digit tables within 0..9; the
    // characters themselves must already be checked as 0..9.
    return position < digits.size() ? digits[position].unicode() - '0' : 0;
}

bool isGuardEnd(bool ean13, int lastModule)
{
    // Positions are 1-based. Three guard modules and six digits of seven end at 45, so the centre
    // guard of an EAN-13 is 46..50; with four digits a side it is 32..36.
    if (ean13)
        return (lastModule >= 1 && lastModule <= 3) || (lastModule >= 46 && lastModule <= 50) ||
               (lastModule >= 93 && lastModule <= 95);
    return (lastModule >= 1 && lastModule <= 3) || (lastModule >= 32 && lastModule <= 36) ||
           (lastModule >= 65 && lastModule <= 67);
}

void fillBars(QPainter& painter, const LayoutDeviceTransform& t, const std::vector<BarcodeBar>& bars, double top,
              double height, double shortHeight, bool ean13, bool withGuards)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const BarcodeBar& bar : bars) {
        const double barHeight = withGuards && isGuardEnd(ean13, bar.lastModule) ? height : shortHeight;
        FillBarcodeBar(painter, t, bar.start, bar.end, top, top + barHeight);
    }
}

}  // namespace

// Bound to the file's own object. The registered reset assigns a new value into that object
// instead of replacing it, so the reference stays valid.
BarcodeErrors& BarcodeErrorFlags = barcodeErrors;

QString WidthsToModules(const QString& widths)
{
    QString modules;
    for (int i = 0; i < widths.size(); ++i) {
        const QChar c = widths[i];
        // isDigit also accepts digits of other scripts, so the second test keeps the subtraction
        // below within 0..9. A skipped character still uses up its place: "21a2" gives "11000",
        // the last 2 staying a space.
        if (!c.isDigit() || c.unicode() > '9') {
            BarcodeErrorFlags.digit = true;
            continue;
        }
        modules += QString(c.unicode() - '0', i % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return modules;
}

int Code128Value(QChar character)
{
    const int code = character.unicode();
    // The result is 0..94, always inside the pattern table. A character such as "é" is printed as
    // "?" and enters the check value as 31 too.
    return code >= 32 && code <= 126 ? code - 32 : 31;
}

int Code128CheckValue(const QString& text)
{
    // Start B counts 104 and FNC1 102 at weight 1, together 206; the data therefore begins at
    // weight 2. For "A" the sum is 206 + 33 * 2 = 272, and 272 mod 103 = 66.
    int sum = 206;
    for (int i = 0; i < text.size(); ++i)
        sum += Code128Value(text[i]) * (i + 2);
    return sum % 103;
}

QString Code128CheckSymbol(const QString& text)
{
    return code128Pattern(Code128CheckValue(text));
}

QString Code128ModuleString(const QString& text)
{
    QString modules = WidthsToModules(QString::fromLatin1(kStartB)) + WidthsToModules(QString::fromLatin1(kFnc1));
    for (QChar c : text)
        modules += code128Pattern(Code128Value(c));
    modules += Code128CheckSymbol(text);
    modules += WidthsToModules(QString::fromLatin1(kStop));
    return modules;
}

bool BuildEanModuleString(const QString& value, EanSymbol& symbol)
{
    // Cleared first, so a refused value leaves an empty symbol and not the caller's previous one.
    symbol = EanSymbol();
    if (value.size() <= 6)
        return false;
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    QString digits = value;
    symbol.ean13 = digits.size() > 8;
    // A 12-digit code is a UPC-A: with a 0 in front it becomes an EAN-13 whose left half is all
    // set A.
    if (digits.size() == 12)
        digits.prepend(QLatin1Char('0'));
    const int count = symbol.ean13 ? 13 : 8;
    QString modules = QStringLiteral("101");
    if (symbol.ean13) {
        const char* parity = kEanParity[digitAt(digits, 0)];
        for (int i = 1; i <= 6; ++i)
            modules += QLatin1String(parity[i - 1] == 'A' ? kEanSetA[digitAt(digits, i)] : kEanSetB[digitAt(digits, i)]);
        modules += QStringLiteral("01010");
        for (int i = 7; i <= 12; ++i)
            modules += QLatin1String(kEanSetC[digitAt(digits, i)]);
    } else {
        for (int i = 0; i < 4; ++i)
            modules += QLatin1String(kEanSetA[digitAt(digits, i)]);
        modules += QStringLiteral("01010");
        for (int i = 4; i < 8; ++i)
            modules += QLatin1String(kEanSetC[digitAt(digits, i)]);
    }
    modules += QStringLiteral("101");
    // Trailing spaces add no bar. An EAN-13 already fills 95 modules and loses them in the cut; an
    // EAN-8 has 67 and keeps them, 80 in all.
    modules += QString(13, QLatin1Char('0'));
    symbol.modules = modules.left(95);
    for (int i = 0; i < count; ++i)
        symbol.digits += QChar(u'0' + digitAt(digits, i));
    return true;
}

std::vector<BarcodeBar> BarcodeBars(const QString& modules, double module, int reductionPercent, double left)
{
    std::vector<BarcodeBar> bars;
    double offset = 0;
    int i = 0;
    while (i < modules.size()) {
        const QChar kind = modules[i];
        int n = 0;
        while (i < modules.size() && modules[i] == kind) {
            ++n;
            ++i;
        }
        // The reduction comes off the right edge once per bar, whatever its width, while offset
        // advances by the full run, so it never shifts later bars. "1101" with module 0.5,
        // reduction 10 and left 2 gives 2 to 2.95 and 3.5 to 3.95, with last modules 2 and 4.
        if (kind == QLatin1Char('1'))
            bars.push_back({left + offset, left + offset + n * module - module * reductionPercent / 100.0, i});
        offset += n * module;
    }
    return bars;
}

int LayoutDeviceTransform::X(double x) const
{
    // The offset is added after rounding, so it moves everything by whole pixels. In the default
    // rounding mode a half goes to the even neighbour: 2.5 becomes 2.
    return static_cast<int>(std::nearbyint((x + LeftSpace) * ScaleX)) + DeviceOffset;
}

int LayoutDeviceTransform::Y(double y) const
{
    return static_cast<int>(std::nearbyint((y + TopSpace) * ScaleY)) + DeviceOffset;
}

double LayoutDeviceTransform::XF(double x) const
{
    return (x + LeftSpace) * ScaleX + DeviceOffset;
}

double LayoutDeviceTransform::YF(double y) const
{
    return (y + TopSpace) * ScaleY + DeviceOffset;
}

void FillBarcodeBar(QPainter& painter, const LayoutDeviceTransform& map, double start, double end, double top,
                    double bottom)
{
    // Unrounded edges: on a vector device (the PDF) every bar keeps its width in modules; a pixel
    // device fills the pixels whose centres fall inside, as the rounded edges did.
    const QRectF bar(QPointF(map.XF(start), map.YF(top)), QPointF(map.XF(end), map.YF(bottom)));
    // A reduction of 100 percent or more leaves a one-module bar with no width, and such a bar is
    // not painted.
    if (bar.width() > 0 && bar.height() > 0)
        painter.fillRect(bar, Qt::black);
}

QFont FitEanDigitFont(const QPainter& painter, const QString& family, double maxWidth, double maxHeight,
                      int* pointSize)
{
    // Points as printed: through the painter's own scale, the device's resolution then gives the
    // painter's units, in which the metrics below are measured.
    const QPaintDevice* device = painter.device();
    const double scale = std::abs(painter.worldTransform().m22());
    QFont font(family);
    // The loop lowers the size before measuring, so 15 is the first one tried. It also ends at 2
    // when even that does not fit, so a reported 2 does not prove a fit.
    int size = 16;
    do {
        --size;
        font.setPointSizeF(size / (scale > 0 ? scale : 1));
        const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(device));
        if (metrics.horizontalAdvance(QLatin1Char('8')) <= maxWidth && metrics.height() <= maxHeight)
            break;
    } while (size > 2);
    if (pointSize)
        *pointSize = size;
    return font;
}

void BuildCode128Barcode(QPainter& painter, const LayoutDeviceTransform& transform, const QString& text,
                         int reductionPercent, double module, double height, double top, double left)
{
    // Trimming serves this test alone; leading and trailing blanks of a text that is drawn are
    // encoded.
    if (module <= 0 || height <= 0 || text.trimmed().isEmpty())
        return;
    const auto bars = BarcodeBars(Code128ModuleString(text), module, reductionPercent, left);
    fillBars(painter, transform, bars, top, height, height, false, false);
}

void DrawEanBarcode(QPainter& painter, const LayoutDeviceTransform& transform, const QString& value, bool withDigits,
                    int reductionPercent, double module, double height, double top, double left)
{
    EanSymbol symbol;
    if (module <= 0 || height <= 0 || !BuildEanModuleString(value, symbol))
        return;
    const auto bars = BarcodeBars(symbol.modules, module, reductionPercent, left);
    if (!withDigits) {
        fillBars(painter, transform, bars, top, height, height, symbol.ean13, false);
        return;
    }
    // Five of the seven modules of a digit's slot, which leaves room between neighbouring digits.
    const double maxWidth = 5 * module * transform.ScaleX;
    const double maxHeight = 0.4 * height * transform.ScaleY;
    int points = 0;
    QFont font = FitEanDigitFont(painter, QStringLiteral("Arial"), maxWidth, maxHeight, &points);
    // 2 is the floor of the search and is taken as a failure, so a second family gets its own try.
    if (points <= 2)
        font = FitEanDigitFont(painter, QStringLiteral("Liberation Sans"), maxWidth, maxHeight, nullptr);
    const QFontMetrics metrics(font, painter.device());
    const double digitHeight = transform.ScaleY == 0 ? 0 : metrics.height() / transform.ScaleY;
    const double bandTop = top + height - digitHeight;
    // Guard bars reach halfway into the digit band, the others stop at its top. With height 20 and
    // digitHeight 4 the bars are 16 high and the guards 18.
    fillBars(painter, transform, bars, top, bandTop - top + digitHeight / 2, bandTop - top, symbol.ean13, true);

    // Digit digitSlots in module positions.
    struct Slot {
        int from, to;
    };
    std::vector<Slot> digitSlots;
    if (symbol.ean13) {
        // The first digit stands left of the symbol, so the layout needs seven free modules before
        // left. The other slots lie under the bars of their own digit.
        digitSlots.push_back({-7, 0});
        for (int i = 0; i < 6; ++i)
            digitSlots.push_back({3 + 7 * i, 10 + 7 * i});
        for (int i = 0; i < 6; ++i)
            digitSlots.push_back({50 + 7 * i, 57 + 7 * i});
    } else {
        for (int i = 0; i < 4; ++i)
            digitSlots.push_back({3 + 7 * i, 10 + 7 * i});
        for (int i = 0; i < 4; ++i)
            digitSlots.push_back({36 + 7 * i, 43 + 7 * i});
    }
    const int shift = static_cast<int>(std::lround(0.1 * module * transform.ScaleX));
    const int bandY = transform.Y(bandTop);
    const int bandBottom = transform.Y(top + height);
    painter.save();
    painter.setFont(font);
    // fillBars leaves the painter without a pen, and text is drawn with the pen.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < digitSlots.size() && i < std::size_t(symbol.digits.size()); ++i) {
        const int slotLeft = transform.X(left + digitSlots[i].from * module) + shift;
        const int slotRight = transform.X(left + digitSlots[i].to * module) + shift;
        const QRect slot(slotLeft, bandY, slotRight - slotLeft, bandBottom - bandY);
        const QString digit(symbol.digits[int(i)]);
        const int x = slotLeft + (slot.width() - metrics.horizontalAdvance(digit) + 1) / 2;
        // Clipping keeps a wide digit out of the next slot. It is switched off before the outline,
        // and restore brings back the caller's own clip.
        painter.setClipRect(slot);
        painter.drawText(x, bandY + metrics.ascent(), digit);
        painter.setClipping(false);
        if (transform.Frames)
            painter.drawRect(slot.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

RowBarcodePlacement PlaceRowBarcode(const DocumentLayout& layout, double rowY, double offsetX, double offsetY)
{
    RowBarcodePlacement p;
    p.top = rowY - 3 + layout.RowBarcodeAbove + 1 + offsetY;
    p.height = layout.RowBarcodeHeight > 0 ? layout.RowBarcodeHeight : layout.RowPitch - layout.RowBarcodeAbove;
    // Applies to a configured height as well as to the derived one. With rowY 100, RowBarcodeAbove
    // 0, no height set, RowPitch 6 and no offsets, top goes from 98 to 98.5 and height from 6 to
    // 5.5.
    if (layout.RowBarcodeAbove < 1) {
        p.height -= 0.5;
        p.top += 0.5;
    }
    p.module = layout.RowBarcodeThickness > 0.01 ? layout.RowBarcodeThickness : layout.BarcodeModule;
    p.left = layout.RowBarcodeX + offsetX;
    return p;
}

double DrawArticleEanBarcode(QPainter& painter, const LayoutDeviceTransform& transform, const ELEM* article,
                             double rowY, double offsetX, double offsetY)
{
    const DocumentLayout& layout = LayoutModel;
    if (!layout.RowBarcode || !article || !ArticlesArchive)
        return 0;
    // Trimmed because a single blank would make BuildEanModuleString refuse the value.
    const QString value =
        GetElementPredefinedText(ArticlesArchive.get(), article, FieldRole::ArticleBarcode).trimmed();
    const RowBarcodePlacement p = PlaceRowBarcode(layout, rowY, offsetX, offsetY);
    EanSymbol symbol;
    // The symbol built here is only a trial: DrawEanBarcode returns nothing, so its conditions are
    // tested beforehand to report 0 when no bars will be drawn.
    if (p.module <= 0 || p.height <= 0 || !BuildEanModuleString(value, symbol))
        return 0;
    DrawEanBarcode(painter, transform, value, layout.RowBarcodeDigits, layout.BarcodeReduction, p.module, p.height,
                   p.top, p.left);
    return p.height;
}

}  // namespace zel
