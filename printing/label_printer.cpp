/*
 * Turns the global LabelLayout into drawn sheets, on a preview image or on a printer. PrintLabels
 * prepares the surface and hands it to RenderLabelSheets, which works out the scales, gathers the
 * items and, for each copy, gets a position from PlaceLabel and has LabelRun draw there. LabelRun
 * ties together the painter, the coordinate map and the last font, so the scales must be set
 * first, then the origin, then the drawing done. Item texts go through DrawLabelField, which
 * resolves notes, prefix, suffix and bracket codes. Layout, document header, document rows and
 * barcode error flags are shared globals read during the run.
 */
#include "printing/label_printer.h"

#include "archive/archive_model.h"
#include "archive/element_photos.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "output/print_preview.h"
#include "printing/barcodes.h"
#include "printing/document_renderer.h"
#include "printing/label_barcodes.h"
#include "printing/label_form.h"
#include "printing/label_layout.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

// A borrowed pointer that nothing here deletes: whoever sets it must keep the surface alive until
// it is set back to null. While it is set, PrintLabels skips the print dialog.
RenderSurface* labelPrinterSurface = nullptr;

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4, where lround would give 3 and 4.
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// The font last set on the canvas, so that it changes only when an item needs another.
struct FontCache {
    QString face;
    int size = 0;
    // The -1 here and in style cannot match a real request, because DrawFittedText raises the
    // colour to at least 0 and clamps the style to 0..15. After a reset the next text therefore
    // sets font and pen in full.
    int colour = -1;
    int style = -1;
};

// One print or preview run.
class LabelRun {
public:
    LabelRun(QPainter& painter, bool preview, const LabelPrintSource& source, const LabelPrintOptions& options)
        : painter_(painter), preview_(preview), source_(source), options_(options)
    {
    }

    // Has to run before any drawing, since it also gives the canvas its painter. The offset is in
    // device units and is added by the map, not scaled with the layout.
    void SetScales(double scaleX, double scaleY, int offset)
    {
        canvas_.painter = &painter_;
        canvas_.map.ScaleX = scaleX;
        canvas_.map.ScaleY = scaleY;
        canvas_.map.DeviceOffset = offset;
    }
    // Item positions in the layout are relative to their label, so moving the origin is what lets
    // DrawLabel use the same numbers for each label of the sheet.
    void SetOrigin(double x, double y)
    {
        canvas_.map.LeftSpace = x;
        canvas_.map.TopSpace = y;
        canvas_.map.Frames = options_.ShowDataBoxes && (options_.AlsoOnPrinter || preview_);
    }
    void DrawGuides();
    void DrawLabel(const ELEM* element, const ARTC* row);
    void DrawLabelField(const struct RecParEtc2& item, const QString& value, const ELEM* element, const ARTC* row);
    void DrawFittedText(const QString& text, int alignment, const QString& face, int colour, int size, int style,
                        double width, double y, double x);
    void DrawPicture(const QString& path, const LabelPicture& box, bool reportMissing);
    void ResetFontCache() { font_ = FontCache(); }
    // Called at the start of each sheet, so a missing picture is reported once per sheet instead
    // of once per label. The flag is shared: a second missing file on the same sheet stays silent.
    void ArmPictureError() { pictureErrorShown_ = false; }
    void SetNotes(const std::array<QString, 3>& notes) { notes_ = notes; }

private:
    int X(double x) const { return canvas_.map.X(x); }
    // A size in points as printed: through the painter's own scale (the PDF surface draws in
    // fractions of a point), so that the device's resolution gives the painter's units.
    void setPoints(QFont& font, int points) const
    {
        // m22 is the vertical scale of the painter. With a scale of 0.5, a 10 point text is set at
        // 20 so that it comes out at 10; a scale of 0 is taken as 1 to avoid the division.
        const double scale = std::abs(painter_.worldTransform().m22());
        font.setPointSizeF(points / (scale > 0 ? scale : 1));
    }
    int Y(double y) const { return canvas_.map.Y(y); }

    QPainter& painter_;
    bool preview_;
    // Source and options are held by reference and must outlive the run.
    const LabelPrintSource& source_;
    const LabelPrintOptions& options_;
    LabelCanvas canvas_;
    FontCache font_;
    bool pictureErrorShown_ = false;
    std::array<QString, 3> notes_;
};

void LabelRun::DrawGuides()
{
    const TLabelLayout& m = LabelLayout;
    if (!(options_.AlsoOnPrinter || preview_))
        return;
    // The guides are measured from the sheet's corner, not from a label. The origin stays at 0, 0
    // afterwards, so the caller must set it again before drawing a label.
    SetOrigin(0, 0);
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    if (options_.ShowPageSize) {
        // A page height of 1 or less counts as not given and is derived from the width in the
        // proportion 297 to 210, so a width of 210 gives 297.
        const double height = m.PageHeight <= 1 ? std::round(m.PageWidth * 297 / 210) : m.PageHeight;
        const QRect page(QPoint(X(0), Y(0)), QPoint(X(m.PageWidth), Y(height)));
        // The two dark strips right of and below the page are a shadow for the screen, so they are
        // left out on the printer even when the guides are printed.
        if (preview_) {
            painter_.fillRect(QRect(page.right() + 1, page.top() + 6, 6, page.height()), QColor(64, 64, 64));
            painter_.fillRect(QRect(page.left() + 6, page.bottom() + 1, page.width(), 6), QColor(64, 64, 64));
        }
        painter_.setPen(QColor(128, 128, 128));
        painter_.drawRect(page);
    }
    if (options_.ShowCutLines) {
        painter_.setPen(QColor(0, 128, 0));
        const int columns = std::max(m.Columns, 1);
        const int rows = std::max(m.Rows, 1);
        // Both loops include the end value because n labels need n + 1 lines: 3 columns draw 4
        // vertical lines.
        for (int c = 0; c <= columns; ++c) {
            const double x = m.LeftSpace + c * m.PitchAcross;
            painter_.drawLine(X(x), Y(m.InitialSpace), X(x), Y(m.InitialSpace + rows * m.PitchDown));
        }
        for (int r = 0; r <= rows; ++r) {
            const double y = m.InitialSpace + r * m.PitchDown;
            painter_.drawLine(X(m.LeftSpace), Y(y), X(m.LeftSpace + columns * m.PitchAcross), Y(y));
        }
    }
    painter_.restore();
    // This pen is set outside save and restore, so it replaces the colour the font cache
    // remembers. RenderLabelSheets resets the cache next to each call for that reason; without it
    // a coloured text could come out black.
    painter_.setPen(Qt::black);
}

// The y given is the vertical middle of the text, not its top or baseline, and y comes before x in
// the parameters. Font and pen are touched only when the cache differs; then the text is shrunk if
// allowed, aligned and clipped to its box.
void LabelRun::DrawFittedText(const QString& text, int alignment, const QString& face, int colour, int size, int style,
                              double width, double y, double x)
{
    if (IsBlank(text) || width < 1 || y < 1)
        return;
    // The style is a sum of bits: 1 bold, 2 italic, 4 underline, 8 strikeout. A style of 5 is bold
    // and underlined.
    style = std::clamp(style, 0, 15);
    colour = std::max(colour, 0);
    if (style != font_.style || size != font_.size || colour != font_.colour || face != font_.face) {
        QFont font = painter_.font();
        if (!face.isEmpty())
            font.setFamily(face);
        setPoints(font, std::max(size, 1));
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
        painter_.setFont(font);
        painter_.setPen(ColourFromWindowsValue(colour));
        font_ = {face, size, colour, style};
    }
    const int left = X(x);
    const int right = left + static_cast<int>(std::nearbyint(width * canvas_.map.ScaleX));
    const int boxWidth = right - left;
    QFontMetrics metrics(painter_.font(), painter_.device());
    if (!options_.TruncateTexts && metrics.horizontalAdvance(text) > boxWidth) {
        const int start = std::max(size, 1);
        // Shrinking stops at half the size, but not below 5 points: 12 may go down to 6, while 8
        // stops at 5 rather than 4. A size already at or below 5 is not reduced, and what still
        // does not fit is cut by the clip.
        const int floor = std::max(static_cast<int>(std::lround(start / 2.0)), 5);
        QFont font = painter_.font();
        int current = start;
        while (metrics.horizontalAdvance(text) > boxWidth && current > floor) {
            // The metrics must be rebuilt after each step, as the loop condition measures the text
            // with them.
            setPoints(font, --current);
            metrics = QFontMetrics(font, painter_.device());
        }
        painter_.setFont(font);
        font_.size = -1;  // the cached size is no longer the canvas's
    }
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const int top = Y(y) - textHeight / 2;
    // The small margins, 2 units on the left and 3 on the right, never exceed the spare room. With
    // no spare room the text starts at the left edge whatever the alignment, so that its beginning
    // stays readable.
    const int spare = boxWidth - textWidth;
    int start = spare > 0 ? left + std::min(2, spare) : left;
    if (spare > 0 && alignment == 3)
        start = right - textWidth - std::min(3, spare);
    else if (spare > 0 && alignment == 2)
        start = left + spare / 2;
    const QRect box(QPoint(left, top), QPoint(right, top + textHeight));
    // save and restore confine the clip to this text; otherwise the next item would be cut to this
    // box.
    painter_.save();
    painter_.setClipRect(box);
    painter_.drawText(QPoint(start, top + metrics.ascent()), text);
    painter_.restore();
    if (options_.ShowDataBoxes && (options_.AlsoOnPrinter || preview_)) {
        painter_.save();
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box);
        painter_.restore();
    }
}

void LabelRun::DrawLabelField(const RecParEtc2& item, const QString& rawValue, const ELEM* element, const ARTC* row)
{
    const TLabelLayout& m = LabelLayout;
    QString value = rawValue;
    const QString key = rawValue.trimmed().toUpper();
    // An item whose whole text is NOTE-1, NOTE-2 or NOTE-3, in any case and with spaces around, is
    // replaced by that note of the current copies row. A note is empty when copies are not edited,
    // so the item then prints nothing.
    for (int n = 1; n <= 3; ++n)
        if (key == QStringLiteral("NOTE-%1").arg(n))
            value = notes_[std::size_t(n - 1)];
    if (!item.DisParamOk && item.Lung1 >= 1) {
        // Only the last two digits carry the alignment, so 103 means 3, right. Values outside 1..3
        // fall back to the layout's default.
        int alignment = item.Alln1 % 100;
        if (alignment < 1 || alignment > 3)
            alignment = m.DefaultAlignment == LabelTextAlignment::Right     ? 3
                        : m.DefaultAlignment == LabelTextAlignment::Centred ? 2
                                                                            : 1;
        QString text = value.trimmed();
        // Prefix and suffix are added only to a text that is not empty, so an empty field leaves
        // no lone label such as a currency or a unit. They are added before the codes are resolved
        // and may therefore contain codes themselves.
        if (!text.isEmpty()) {
            if (!IsBlank(item.Prefisso))
                text = item.Prefisso + u' ' + text;
            if (!IsBlank(item.Suffisso))
                text = text + u' ' + item.Suffisso;
        }
        text = SubstituteLabelCodes(text, source_.archive, element, row);
        DrawFittedText(text, alignment, item.Cart1, item.Colr1, item.Size1, item.Styl1, item.Lung1, item.y1, item.x1);
    }
    if (!item.DisCodBarOk && item.hCodBar > 0) {
        const double module = item.sCodBar <= 0.01 ? m.Module : item.sCodBar;
        if (module <= 0)
            return;
        // The barcode encodes the value without prefix and suffix. The length limit is applied
        // after the codes are replaced, so it counts the characters really encoded.
        QString code = SubstituteLabelCodes(value, source_.archive, element, row);
        if (m.BarcodeLengthLimit > 0)
            code = code.left(m.BarcodeLengthLimit);
        DrawCode128Symbol(canvas_, code, m.ModuleReduction, module, item.hCodBar, item.yCodBar, item.xCodBar);
        painter_.setBrush(Qt::NoBrush);
        // The symbol is drawn with the same painter, so the cached font and pen may no longer be
        // the ones in use.
        ResetFontCache();
    }
}

void LabelRun::DrawPicture(const QString& path, const LabelPicture& box, bool reportMissing)
{
    QImage image;
    // A file that exists but cannot be decoded is handled like a missing one: the box stays empty
    // and the label goes on.
    if (!QFileInfo::exists(path) || !image.load(path)) {
        if (reportMissing && !pictureErrorShown_) {
            pictureErrorShown_ = true;
            ShowError(QStringLiteral("File immagine \"") + path + QStringLiteral("\" non trovato"));
        }
        return;
    }
    // A bottom below 1 means that the box has none, and it is taken from the image's proportions.
    const int y2 = box.Y2 < 1 ? PictureBottom(box.Y1, box.X1, box.X2, image.width(), image.height()) : box.Y2;
    QRect target(QPoint(X(box.X1), Y(box.Y1)), QPoint(X(box.X2), Y(y2)));
    if (!LabelLayout.StretchPictures && image.width() > 0 && image.height() > 0) {
        // The smaller ratio makes the whole image fit, and the rest of the box is split evenly. An
        // image of 400 x 200 in a target of 100 x 100 gets scale 0.25, becomes 100 x 50 and starts
        // 25 below the top.
        const double scale =
            std::min(double(target.width()) / image.width(), double(target.height()) / image.height());
        const int width = static_cast<int>(image.width() * scale);
        const int height = static_cast<int>(image.height() * scale);
        target = QRect(target.left() + (target.width() - width) / 2, target.top() + (target.height() - height) / 2,
                       width, height);
    }
    painter_.drawImage(target, image);
}

// The order is the stacking order: pictures, EAN symbol and photo go down first so that the texts
// drawn later lie on top of them. A photo that cannot be loaded is skipped without a message,
// unlike a layout picture.
void LabelRun::DrawLabel(const ELEM* element, const ARTC* row)
{
    const TLabelLayout& m = LabelLayout;
    const RecArchivio* archive = source_.archive;
    const QString record = element ? element->STR_ELEM.text() : QString();
    for (const LabelPicture& picture : m.Pictures)
        if (picture.Insert && !IsBlank(picture.FileName))
            DrawPicture(BuildFilePathKeepFullName(ArchiveRootFolder, picture.FileName), picture, true);
    if (m.PrintEan) {
        const QString value = m.EanFromValue ? m.EanValue : GetArchiveFieldText(archive, record, m.EanField).trimmed();
        DrawEanSymbol(canvas_, value);
        painter_.setBrush(Qt::NoBrush);
    }
    if (m.Photo.Insert && element) {
        const QString photo = GetElementPhotoPath(archive, element);
        if (!photo.isEmpty())
            DrawPicture(photo, m.Photo, false);
    }
    for (int n = 1; n <= kLabelItems; ++n)
        DrawLabelField(m.Constants[std::size_t(n - 1)], m.ConstantTexts[std::size_t(n - 1)], element, row);
    if (source_.documentRows)
        for (int n = 1; n <= kLabelItems; ++n) {
            DrawLabelField(m.HeaderItems[std::size_t(n - 1)], LabelHeaderValue(n), element, row);
            DrawLabelField(m.RowItems[std::size_t(n - 1)], LabelRowValue(n, row), element, row);
        }
    for (int n = 1; n <= kLabelFieldItems; ++n) {
        const RecParEtc2& item = m.Fields[std::size_t(n - 1)];
        // An item with neither a text width nor a barcode height draws nothing, so its archive
        // field is not even read.
        if (item.Lung1 < 1 && item.hCodBar <= 0)
            continue;
        DrawLabelField(item, GetArchiveFieldText(archive, record, n).trimmed(), element, row);
    }
}

QString WithName(const QString& name, const QString& value, bool withNames)
{
    // A blank value stays without its name, so that no name is printed with nothing after it.
    return withNames && !IsBlank(value) ? name + u' ' + value : value;
}

QString PriceText(double value)
{
    return FormatNumber(IsSalesDocument() ? SalesPriceFormatCode : PurchaseCostFormatCode, true, value);
}

}  // namespace

LabelPlace PlaceLabel(int n)
{
    const TLabelLayout& m = LabelLayout;
    const int columns = std::max(m.Columns, 1);
    const int rows = std::max(m.Rows, 1);
    LabelPlace place;
    // The remainder is taken by columns x rows + 1, so the last label keeps its number. With 3
    // columns and 8 rows, 24 stays 24, while 25 gives 0 and is raised to 1. Label 5 then falls in
    // column 2, row 2.
    place.n = std::max(n % (columns * rows + 1), 1);
    place.column = (place.n - 1) % columns + 1;
    place.row = (place.n - 1) / columns + 1;
    place.x = m.LeftSpace;
    // A margin is added on top of the pitch and belongs to its own column; it is not summed over
    // the columns before it. The first column ignores its margin, and columns beyond kLabelMargins
    // have the pitch alone. Rows below follow the same rule.
    if (place.column > 1 && place.column <= kLabelMargins)
        place.x += m.ColumnMargins[std::size_t(place.column - 1)] + (place.column - 1) * m.PitchAcross;
    else if (place.column > 1)
        place.x += (place.column - 1) * m.PitchAcross;
    place.y = m.InitialSpace;
    if (place.row > 1 && place.row <= kLabelMargins)
        place.y += m.RowMargins[std::size_t(place.row - 1)] + (place.row - 1) * m.PitchDown;
    else if (place.row > 1)
        place.y += (place.row - 1) * m.PitchDown;
    return place;
}

int RoundLabelCopies(double value)
{
    return RoundHalfEven(value);
}

int PictureBottom(int y1, int x1, int x2, int imageWidth, int imageHeight)
{
    // Without a width there is no proportion to keep, and the box collapses to its top. Otherwise,
    // with y1 10, x from 20 to 60 and an image of 800 x 600, the height is 600 * 40 / 800 = 30 and
    // the bottom 40.
    if (imageWidth <= 0)
        return y1;
    return y1 + static_cast<int>(std::lround(double(imageHeight) * (x2 - x1) / imageWidth));
}

QString SubstituteLabelCodes(const QString& text, const RecArchivio* archive, const ELEM* element, const ARTC* row)
{
    QString result = text.trimmed();
    const QString record = element ? element->STR_ELEM.text() : QString();
    // The order matters: a code that arrives inside an archive field is still resolved if its kind
    // comes later, so a CE value containing [DT2] ends up as row value 2.
    for (const QString& kind : {QStringLiteral("CE"), QStringLiteral("TS"), QStringLiteral("DT")}) {
        const QString opening = u'[' + kind;
        // The search restarts from the beginning after each replacement, so a value containing a
        // code of its own kind would be found again. The limit of 30 ends such a loop.
        for (int replaced = 0; replaced < 30; ++replaced) {
            const qsizetype at = result.indexOf(opening);
            if (at < 0)
                break;
            const qsizetype close = result.indexOf(u']', at);
            if (close < 0)
                break;
            bool ok = false;
            // In [CE12] the number starts 3 characters after the bracket and ends before the
            // closing one. A number that is missing, unreadable or below 1 ends the work on this
            // kind, and later codes of the same kind stay as written.
            const int n = result.mid(at + 3, close - at - 3).toInt(&ok);
            if (!ok || n < 1)
                break;
            QString value;
            if (kind == QLatin1String("CE"))
                value = GetArchiveFieldText(archive, record, n);
            else if (row && kind == QLatin1String("TS"))
                value = LabelHeaderValue(n);
            else if (row)
                value = LabelRowValue(n, row);
            result.replace(at, close - at + 1, value.trimmed());
        }
    }
    return result.trimmed();
}

QString LabelHeaderValue(int n)
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const int kind = CurrentDocumentKind;
    // Kind 5 is absent from this list, so its header values 8 to 10 come out empty.
    const bool destination = kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7;
    QString value;
    switch (n) {
    case 1: value = h.NomeDoc; break;
    case 2: value = FormatDocumentNumberPlain(); break;
    case 3: value = FormatDateDdMmYyyy(h.DGG, h.DMM, h.DAA); break;
    case 4: value = h.DestFattNom1; break;
    case 5: value = h.DestFattNom2; break;
    case 6: value = h.DestFattInd; break;
    case 7: value = h.Cap + u' ' + h.DestFattCit + u' ' + h.Prov; break;
    case 8: value = destination ? h.DestMercNom : QString(); break;
    case 9: value = destination ? h.DestMercInd : QString(); break;
    case 10: value = destination ? h.DestMercCit : QString(); break;
    case 11: value = h.PartitaIva; break;
    case 12: value = h.CodiceFisc; break;
    case 13: value = GetUserName(h.NumUtenteIns5); break;
    case 47: value = GetUserName(h.NumUtenteMod5); break;
    default:
        // The answers fill the numbers between the two user names: 14 reads index 0 and 46 reads
        // index 32.
        if (n >= 14 && n <= 46)
            value = h.RISPOSTE3[std::size_t(n - 14)];
        break;
    }
    return WithName(LabelHeaderItemName(n), value, LabelLayout.PrintHeaderNames);
}

QString LabelRowValue(int n, const ARTC* row)
{
    if (!row)
        return {};
    const Rec_DettFatt2v& r = row->REC;
    // The factor is the part of the price left after the three discounts. With 0.72, value 13
    // shows a discount of 28 and a price of 50 becomes 36 in value 16.
    const double factor = GetDiscountFactor(r.SC1, r.SC2, r.SC_3);
    // Free goods rows lose only the two amounts, values 17 and 18; quantity and unit prices are
    // still given.
    const bool freeGoods = IsFreeGoodsRow(r.DSCR);
    QString value;
    switch (n) {
    case 1: value = r.CODART; break;
    case 2: value = r.DSCR; break;
    case 3: value = r.UM3; break;
    case 8: value = FormatNumber(QuantityFormatCode, true, r.QTA1); break;
    case 9: value = FormatNumber(QuantityFormatCode, true, r.Ncolli); break;
    case 10: value = FormatNumber(PercentPlusFormatCode, true, r.SC1); break;
    case 11: value = FormatIntegerBlankZero(r.SC2); break;
    case 12: value = FormatIntegerBlankZero(r.SC_3); break;
    case 13: value = FormatNumber(PercentPlusFormatCode, true, (1 - factor) * 100); break;
    case 14:
        // The discounts are chained as in 20+10+5, leaving out a zero second or third one. The
        // first decides: when it is zero the value is empty even if the others are set.
        if (!IsZero(r.SC1)) {
            value = FormatNumber(PercentPlusFormatCode, true, r.SC1);
            if (r.SC2 != 0)
                value += u'+' + QString::number(r.SC2);
            if (r.SC_3 != 0)
                value += u'+' + QString::number(r.SC_3);
        }
        break;
    case 15: value = PriceText(r.PRZ); break;
    case 16: value = PriceText(factor * r.PRZ); break;
    case 17: value = freeGoods ? QString() : FormatNumber(AmountFormatCode, true, r.QTA1 * r.PRZ); break;
    case 18: value = freeGoods ? QString() : FormatNumber(AmountFormatCode, true, factor * r.QTA1 * r.PRZ); break;
    case 19: value = PriceText(r.CstUlt); break;
    case 20: value = FormatNumber(PercentPlusFormatCode, true, r.IVA3); break;
    case 21: value = FormatIntegerBlankZero(r.CodProd0); break;
    case 22: value = FormatIntegerBlankZero(r.CodProd1); break;
    case 23: value = FormatIntegerBlankZero(r.CodProd2); break;
    case 24: value = FormatIntegerBlankZero(r.CodProd3); break;
    default:
        // 25 to 30 read the additional columns 0 to 5. Numbers without a case, such as 4 to 7,
        // give an empty value.
        if (n >= 25 && n <= 30)
            value = r.ColAgg[std::size_t(n - 25)];
        break;
    }
    return WithName(LabelRowItemName(n), value, LabelLayout.PrintRowNames);
}

// --- The sheet loop -----------------------------------------------------------------------------------

namespace {

// Both pointers are borrowed from the live archive and document lists, which must not change while
// the run uses them.
struct LabelSourceItem {
    const ELEM* element = nullptr;
    const ARTC* row = nullptr;
};

std::vector<LabelSourceItem> LabelSources(const LabelPrintSource& source)
{
    std::vector<LabelSourceItem> items;
    if (source.documentRows) {
        // Rows for which no article is found are left out here, so they take up neither a label
        // nor a line of the copies grid. The single element option has no effect on document rows.
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc)
            if (const ELEM* article = GetRowArticle(row))
                items.push_back({article, row});
        return items;
    }
    if (!source.archive)
        return items;
    for (const ELEM* e = source.archive->PElemtr; e; e = e->Psucc) {
        if (!e->ValidoSel)
            continue;
        items.push_back({e, nullptr});
        if (source.singleElement)
            break;
    }
    return items;
}

int CopiesOf(const LabelSourceItem& item, const LabelPrintSource& source, const LabelPrintOptions& options, int& printed,
             std::array<QString, 3>& notes)
{
    notes = {};
    if (source.documentRows && options.EditedCopies) {
        ++printed;
        // The grid is matched by position: the nth item of LabelSources takes the nth line, so
        // both must follow the same order. Items past the end of the grid get 0 copies, not the
        // default number.
        if (printed <= int(options.CopiesRows.size())) {
            const LabelCopiesRow& row = options.CopiesRows[std::size_t(printed - 1)];
            notes = row.notes;
            return row.copies;
        }
        return 0;
    }
    switch (options.CopiesMode) {
    // Packages and quantity need a document row; labels made from archive elements get 0 copies in
    // these two modes.
    case 3: return item.row ? RoundLabelCopies(item.row->REC.Ncolli) : 0;
    case 2: return item.row ? RoundLabelCopies(item.row->REC.QTA1) : 0;
    case 1: {
        bool error = false;
        const int copies = ParseIntegerFlag(GetElementFieldText(source.archive, item.element, options.CopiesField)
                                                .trimmed(),
                                            error);
        // A field that is not a valid number prints no label for that element. A negative count
        // has the same effect, since the copy loop does not start.
        return error ? 0 : copies;
    }
    default: return options.ExactCopies;
    }
}

}  // namespace

int RenderLabelSheets(RenderSurface& surface, bool preview, const LabelPrintSource& source,
                      const LabelPrintOptions& options)
{
    const TLabelLayout& m = LabelLayout;
    QPainter painter;
    // Failures are thrown, so callers must catch them. The painter is local and is therefore ended
    // by the unwinding before the caller handles the surface.
    if (!painter.begin(surface.Device()))
        throw std::runtime_error("label surface");
    // The page size and the scales below are in the surface's units, finer than the device's on a PDF.
    if (surface.PainterScale() != 1)
        painter.scale(surface.PainterScale(), surface.PainterScale());
    painter.setBrush(Qt::NoBrush);
    LabelRun run(painter, preview, source, options);

    double scaleX = 0;
    double scaleY = 0;
    const QSizeF page = surface.PageSize();
    if (preview) {
        // The preview leaves 2 % of the width free, which makes room for the page shadow, and uses
        // one scale for both axes. On the printer a factor of at least 1 is used as it is;
        // otherwise the page is fitted, and the height gets its own scale only with several rows
        // and a known page height.
        scaleX = scaleY = m.PageWidth > 0 ? page.width() * 0.98 / m.PageWidth : 0;
    } else if (m.PrintFactor >= 1) {
        scaleX = scaleY = m.PrintFactor;
    } else {
        scaleX = m.PageWidth > 0 ? page.width() / m.PageWidth : 0;
        scaleY = m.Rows > 1 && m.PageHeight > 1 ? page.height() / m.PageHeight : scaleX;
    }
    run.SetScales(scaleX, scaleY, preview ? 3 : 0);

    const int perSheet = std::max(m.Columns, 1) * std::max(m.Rows, 1);
    // Labels already taken are skipped by starting the count there: with 5 used, the first label
    // goes to position 6. If the whole sheet is used, the first label opens a new one.
    int position = options.FirstSheetPartlyUsed && options.UsedLabels >= 1 ? options.UsedLabels : 0;
    int sheets = 0;
    int pages = 1;
    int printed = 0;
    run.ResetFontCache();
    run.ArmPictureError();
    run.DrawGuides();
    for (const LabelSourceItem& item : LabelSources(source)) {
        std::array<QString, 3> notes;
        const int copies = CopiesOf(item, source, options, printed, notes);
        run.SetNotes(notes);
        for (int copy = 0; copy < copies; ++copy) {
            if (position < perSheet) {
                ++position;
            } else {
                // The preview shows one sheet, so it ends at the first label that would need a
                // second.
                if (preview)
                    return pages;
                // With the page feed blocked, the count of pages stays as it is, while the pause,
                // the guides and the positions still start over as for a new sheet.
                if (!options.NoPageFeed) {
                    if (!surface.NewPage(false))
                        throw std::runtime_error("label page");
                    ++pages;
                }
                // The counter moves only when pauses are on. With a pause every 10, the message
                // appears at the tenth change of sheet and the count restarts.
                if (options.PauseSheets && ++sheets >= options.PauseEvery) {
                    ShowInfo(QStringLiteral("Pausa inserimento fogli"));
                    sheets = 0;
                }
                run.ResetFontCache();
                run.ArmPictureError();
                run.DrawGuides();
                position = 1;
            }
            const LabelPlace place = PlaceLabel(position);
            run.SetOrigin(place.x, place.y);
            run.DrawLabel(item.element, item.row);
        }
    }
    return pages;
}

void SetLabelPrinterSurface(RenderSurface* surface)
{
    labelPrinterSurface = surface;
}

void PrintLabels(bool preview, const LabelPrintSource& source, const LabelPrintOptions& options)
{
    // The flags are global, so they are cleared here; otherwise errors of an earlier run would be
    // reported again at the end of this one.
    BarcodeErrorFlags = BarcodeErrors();
    const TLabelLayout& m = LabelLayout;
    if (preview) {
        const int screen = GetMaxReportWidth();
        // With a report width of 1000 and a page 210 wide, the base is 920 and the height 1301 in
        // the proportion 297 to 210. The extra 2 % makes the image 938 x 1327.
        const int base = static_cast<int>(std::lround(screen * 0.92 * m.PageWidth / 210));
        const double ratio = m.PageHeight <= 1 || m.PageWidth <= 0 ? 297.0 / 210 : m.PageHeight / m.PageWidth;
        const int height = static_cast<int>(std::lround(ratio * base));
        const QSize size(static_cast<int>(std::lround(base * 1.02)),
                         static_cast<int>(std::lround((height == 0 ? base : height) * 1.02)));
        // The image must be at least 1 x 1, as QImage gives a null image for an empty size and
        // nothing could be painted on it.
        PreviewPageBitmap = std::make_unique<QImage>(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        PreviewPageBitmap->fill(Qt::white);
        ImageRenderSurface surface(PreviewPageBitmap.get(), QSizeF(size));
        {
            WaitCursor wait;
            try {
                RenderLabelSheets(surface, true, source, options);
            } catch (const std::exception&) {
                // what was drawn stays on the preview
            }
        }
        // Repeats the preview scale and the offset of 3 used by RenderLabelSheets, so that the
        // preview window receives the mapping the image was drawn with. The two places must change
        // together.
        const double scale = m.PageWidth > 0 ? size.width() * 0.98 / m.PageWidth : 0;
        ShowPrintPreviewImage(false, QString(), scale, scale, m.LeftSpace, m.InitialSpace, 3);
    } else {
        std::unique_ptr<QPrinter> printer;
        // Declared after the printer so that it is destroyed before the printer it was built on.
        std::unique_ptr<PrinterRenderSurface> printerSurface;
        RenderSurface* surface = labelPrinterSurface;
        if (!surface) {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            QPrintDialog dialog(printer.get());
            if (ShowFormModal(dialog) != QDialog::Accepted)
                return;
            printerSurface = std::make_unique<PrinterRenderSurface>(*printer);
            surface = printerSurface.get();
        }
        bool failed = false;
        {
            WaitCursor wait;
            try {
                RenderLabelSheets(*surface, false, source, options);
            } catch (const std::exception&) {
                failed = true;
            }
        }
        // A job that failed half way is dropped, so that a partial print does not look complete.
        if (failed) {
            surface->Abort();
            ShowError(QStringLiteral("Durante la stampa"));
        }
    }
    // At most one message is shown, and the digit error takes precedence over the symbol error.
    if (BarcodeErrorFlags.digit)
        ShowError(QStringLiteral("Nella stampa del codice a barre (num)"));
    else if (BarcodeErrorFlags.symbol)
        ShowError(QStringLiteral("Nella stampa del codice a barre (Code)"));
}

}  // namespace zel
