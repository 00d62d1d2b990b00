/*
 * Draws the current document through the loaded layout onto one surface: the preview image, the
 * printer or a PDF. RenderDocumentPages picks the surface from the flags in printState, and a
 * DocumentRender then sets the scale and draws the page furniture, the rows and the totals, in
 * that order. Positions stay in layout units until t_ turns them into device coordinates. Field
 * values come from functions that share CurrentFieldMemory, which carries partial totals and ditto
 * rows from row to row, so the order of the reads matters. A failure inside the drawing is thrown
 * as an exception and ends in Run, which drops the job and tells the user.
 */
#include "printing/document_renderer.h"

#include "archive/archive_model.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "output/print_preview.h"
#include "printing/barcodes.h"
#include "printing/document_field_values.h"
#include "printing/layout_catalogues.h"
#include "documents/layout_extra_data.h"
#include "documents/layout_model.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace zel {

namespace {

// The settings and results of a print are kept in one object so that a single assignment puts them
// back to their defaults. Other code reaches most of them through the references defined after the
// class.
struct PrintState {
    bool PrintToPreview = false;
    bool PrintToPrinter = true;
    int PrintCopyCount = 1;
    QString PdfTargetFileName;
    bool PdfCancelled = false;
    // Null leaves the choice to LayoutPartyArchive(); the renderer uses the archive for the
    // captions of the party fields.
    RecArchivio* PrintPartyArchive = nullptr;
    bool ShowFieldFrames = false;
    bool DetectPrintSheetSize = false;
    bool ThickPreviewLines = false;
    double RenderScaleX = 1;
    double RenderScaleY = 1;
    int RenderDeviceOffset = 0;
    int PreviewPageCount = 0;
    // Borrowed, not owned: the writer must outlive the render. While it is null a PDF render
    // returns false.
    QPdfWriter* PdfWriter = nullptr;
    // When set, it takes the place of the real printer in RenderDocumentPages. Also borrowed.
    RenderSurface* PrinterSurface = nullptr;
    // Created by the first call of DocumentPrinter and owned here.
    std::unique_ptr<QPrinter> Printer;
};

PrintState printState;
// The reset assigns into the existing object, so the references bound to its members stay valid.
// It also destroys the QPrinter, so a reference obtained from DocumentPrinter must not be kept
// across a reset.
StateResetRegistration resetPrintState([] { printState = PrintState(); });

// A drawing failure: the render stops, the job is dropped and "Durante la stampa" is shown with
// the page and the reason, in words the user can act on.
struct RenderFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The reason is set in the middle of a sentence, so it must come without a final full stop.
void ReportRenderFailure(int page, const QString& reason)
{
    ShowErrorWithDetail(QStringLiteral("Durante la stampa"),
                        QStringLiteral(" (pagina %1): ").arg(page) + reason
                            + QStringLiteral(". Il documento non è stato stampato."));
}

// --- Field values -----------------------------------------------------------------------------------

// A row value read for a test or a token is the one the row's own field prints, read from the memory
// as it was before the row, and it counts neither in the partial totals nor in the ditto rows.
QString peekRowFieldValue(int field, ARTC& row, bool notFreeGoods, const DocumentFieldMemory& beforeRow)
{
    // RowFieldValue may change the memory while it works out the value. The read therefore runs on
    // a copy of the state before the row, and the real state is put back afterwards.
    const DocumentFieldMemory kept = CurrentFieldMemory;
    CurrentFieldMemory = beforeRow;
    QString value = RowFieldValue(field, &row, notFreeGoods);
    CurrentFieldMemory = kept;
    return value;
}

// --- Small helpers ----------------------------------------------------------------------------------

int roundEven(double value)
{
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

// Red is in the lowest byte, the reverse of the usual RRGGBB order: 255 is pure red and 0xff0000
// pure blue. Negative values become black.
QColor windowsColour(int rgb)
{
    if (rgb < 0)
        rgb = 0;
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// 1 left, 2 centred, 3 right.
int headerDefaultAlignment(int n)
{
    // Used when the field's own alignment code does not end in 1, 2 or 3; see mapAlignment.
    return (n <= 15 || (n >= 27 && n <= 30) || (n >= 32 && n <= 34) || n == 42) ? 1 : 3;
}

int rowDefaultAlignment(int n)
{
    switch (n) {
    case 1: case 2: case 4: case 15: case 18: case 19: case 25: case 26: return 1;
    default: return n >= 31 && n <= 37 ? 1 : 3;
    }
}

int totalsDefaultAlignment(int n)
{
    return n >= 30 && n <= 33 ? 1 : 3;
}

// --- The render -------------------------------------------------------------------------------------

class DocumentRender {
public:
    // The layout is held by reference, not copied, so a change made to it while drawing is seen by
    // the following pages. The surface must outlive the render.
    DocumentRender(RenderSurface& surface, RenderTarget target) : surface_(surface), target_(target), m_(LayoutModel) {}
    bool Run();

private:
    // Set-up
    bool setUpScale();
    void resetFontCache();
    void applyFont(const QString& name, int size, int style, int colour);
    int measure(const QString& text) const;
    int deltaSize() const;

    // Drawing primitives
    void drawTextBox(QString text, int alignment, const QString& fontName, int colour, int size, int style,
                     double width, double y, double x);
    void drawField(const RecParDoc2& field, const QString& value, const QString& caption, int defaultAlignment,
                   double rowY, bool rowElement);
    QRect deviceRect(double x1, double y1, double x2, double y2) const;
    void drawPicture(const QImage& picture, const QRect& target);
    void drawImageSlot(int slot);
    void drawFigures();
    void drawStripes();
    void drawSeparator(double y);

    // Page parts
    void drawFurniture();
    void drawRows();
    bool drawOneRow(ARTC& row);
    void drawTotals();
    void startNewPage();

    // Rows
    bool rowPhotoExists(ARTC& row);
    bool drawRowPhoto(ARTC& row);
    void drawRowBarcode(ARTC& row);
    bool separatorDue(ARTC& row, bool photoDrawn);
    QString expandNameTokens(const QString& text, ARTC& row, bool notFreeGoods);
    void splitDescriptions(DetailRowList& into);

    RenderSurface& surface_;
    RenderTarget target_;
    DocumentLayout& m_;
    QPainter painter_;
    // LeftSpace is moved by drawRows while a row prints in another column and put back after it,
    // so page-level drawing finds the normal margin.
    LayoutDeviceTransform t_;
    // In layout units, and worked out from the width when the layout gives no height.
    double sheetHeight_ = 0;
    // This offset and halfWidth_ place the second copy of a sheet that carries the document twice.
    int halfHeight_ = 0;
    int halfWidth_ = 0;
    int pageNumber_ = 1;
    // The y to which the field offsets of the current row are added. It is 3 units below the top
    // of the row's band, which is why photos and separators subtract 3.
    double currentRowY_ = 0;
    double columnX_ = 0;
    // Added to RowPitch when moving to the next row. It is negative when a row takes less than the
    // full pitch.
    double extraRowHeight_ = 0;
    // How far the current row's content reaches, measured from the row and not from the top of the
    // page.
    double rowBottom_ = 0;
    double lastPhotoY_ = 0;
    // A separator that was due after a shortened row and is held back until a later row draws one
    // further down.
    double pendingSeparatorY_ = 0;
    // Device height of the last text box drawn. drawTextBox leaves it alone when it draws nothing,
    // so drawField sets it to 0 first to tell the two cases apart.
    int lastTextHeight_ = 0;
    // The field memory as it was before the current row counted anything; peeks start from it.
    DocumentFieldMemory rowStartMemory_;
    // Counts over the whole render, while rowsOnPage_ starts again on each page.
    int printedRows_ = 0;
    int rowsOnPage_ = 0;
    bool multiColumn_ = false;
    bool articleFields_ = false;
    bool frames_ = false;
    QFont font_;
    QColor textColour_ = Qt::black;
    // What font_ and textColour_ were last set to. applyFont changes only what differs, so code
    // that alters the font must keep these in step.
    QString cacheName_;
    int cacheSize_ = 0;
    int cacheStyle_ = -1;
    int cacheColour_ = -1;
};

int DocumentRender::deltaSize() const
{
    // The preview gets no size correction; the printer and the PDF each have their own in the
    // layout.
    switch (target_) {
    case RenderTarget::Printer: return m_.FontSizeDelta;
    case RenderTarget::Pdf: return m_.PdfFontSizeDelta;
    default: return 0;
    }
}

// Empties the cache so that the next text sets its name, size and style again. Style -1 cannot
// match a real style, as applyFont clamps those to 0..15.
void DocumentRender::resetFontCache()
{
    cacheName_.clear();
    cacheSize_ = 0;
    cacheStyle_ = -1;
    cacheColour_ = 0;
    textColour_ = Qt::black;  // so that the cached colour 0 is what the next text gets
}

// Sizes are points at the surface's logical resolution, so that a text keeps its size relative
// to the page on every target.
void DocumentRender::applyFont(const QString& name, int size, int style, int colour)
{
    // The style is a sum of bits: 1 bold, 2 italic, 4 underlined, 8 struck out, so 5 is bold and
    // underlined. A value above 15 becomes 15, which sets all four.
    style = std::clamp(style, 0, 15);
    if (colour < 0)
        colour = 0;
    if (style != cacheStyle_) {
        font_.setBold(style & 1);
        font_.setItalic(style & 2);
        font_.setUnderline(style & 4);
        font_.setStrikeOut(style & 8);
        cacheStyle_ = style;
    }
    // A size of 0 or less keeps the size in use. The comparison includes the correction of the
    // target, because cacheSize_ already holds it.
    if (size > 0 && size + deltaSize() != cacheSize_) {
        cacheSize_ = size + deltaSize();
        // A size of 10 at 96 dpi gives 13.33, so 13 pixels. The lower limit of 1 is there because
        // Qt refuses a pixel size of 0 or less.
        font_.setPixelSize(std::max(1, roundEven(cacheSize_ * surface_.LogicalDpi() / 72.0)));
    }
    if (colour != cacheColour_) {
        textColour_ = windowsColour(colour);
        cacheColour_ = colour;
    }
    // A blank name keeps the family in use.
    if (!name.trimmed().isEmpty() && name != cacheName_) {
        font_.setFamily(name.trimmed());
        cacheName_ = name;
    }
}

int DocumentRender::measure(const QString& text) const
{
    // For a PDF the width is taken 8 % larger than measured, 100 becoming 108. Alignment, font
    // reduction and the splitting of descriptions all work from this figure.
    const int width = QFontMetrics(font_).horizontalAdvance(text);
    return target_ == RenderTarget::Pdf ? roundEven(width * 1.08) : width;
}

bool DocumentRender::setUpScale()
{
    const QSizeF page = surface_.PageSize();
    // Without a usable height the sheet gets the proportions of an A4 page: a width of 210 gives
    // 297.
    sheetHeight_ = m_.SheetHeight < 2 ? roundEven(m_.SheetWidth * 297.0 / 210.0) : m_.SheetHeight;
    if (target_ == RenderTarget::Preview) {
        // The preview uses one scale for both axes and 98 % of the image width, which leaves room
        // at the right for the shadow drawn by Run. An image 1000 pixels wide with a sheet of 210
        // gives about 4.67 pixels per unit.
        t_.ScaleX = t_.ScaleY = page.width() * 0.98 / m_.SheetWidth;
        t_.DeviceOffset = 3;
    } else {
        // With the detection on, the user sees the printable size and can refuse; Run then draws
        // nothing.
        if (target_ == RenderTarget::Printer && DetectPrintSheetSize &&
            !AskYesNo(QStringLiteral("L x H pagina di stampa ") + QString::number(roundEven(page.width())) +
                      QStringLiteral(" x ") + QString::number(roundEven(page.height())) +
                      QStringLiteral(" Effettuo la stampa")))
            return false;
        t_.ScaleX = page.width() / m_.SheetWidth;
        // When the layout has no sheet height the horizontal scale serves for both axes, so shapes
        // keep their proportions.
        t_.ScaleY = m_.SheetHeight > 1 ? page.height() / m_.SheetHeight : t_.ScaleX;
        t_.DeviceOffset = 0;
    }
    t_.LeftSpace = m_.LeftSpace;
    t_.TopSpace = m_.TopSpace;
    t_.Frames = frames_;
    // Cut to whole units: a height of 297 puts the lower copy 148 units down.
    halfHeight_ = static_cast<int>(sheetHeight_) / 2;
    halfWidth_ = m_.SheetWidth / 2;
    // Copied to the shared print state so that code outside the class can convert positions with
    // the same scale.
    RenderScaleX = t_.ScaleX;
    RenderScaleY = t_.ScaleY;
    RenderDeviceOffset = t_.DeviceOffset;
    return true;
}

void DocumentRender::drawTextBox(QString text, int alignment, const QString& fontName, int colour, int size,
                                 int style, double width, double y, double x)
{
    text = TrimControlChars(text).trimmed();
    // With field frames on, an empty field still shows dots, otherwise the early return below
    // would leave out its frame too.
    if (frames_ && text.isEmpty())
        text = QStringLiteral("...");
    if (text.isEmpty() || width < 1 || y < 1)
        return;
    applyFont(fontName, size, style, colour);
    const int left = t_.X(x);
    const int right = left + roundEven(width * t_.ScaleX);
    const int boxWidth = right - left;
    int textWidth = measure(text);
    // The font shrinks one size at a time until the text fits or size 3 is reached; what still
    // does not fit is cut by the clip rectangle. cacheSize_ goes down with the font, so the next
    // text of normal size sees the difference and restores it.
    if (m_.AutoFontReduce) {
        while (textWidth > boxWidth && cacheSize_ > 3) {
            --cacheSize_;
            font_.setPixelSize(std::max(1, roundEven(cacheSize_ * surface_.LogicalDpi() / 72.0)));
            textWidth = measure(text);
        }
    }
    const QFontMetrics metrics(font_);
    const int height = metrics.height();
    const int top = t_.Y(y) - height / 2;
    const int bottom = top + height;
    lastTextHeight_ = height;
    // Right-aligned text stays up to 3 pixels off the edge: with a box of 100 and a text of 90 it
    // starts at 7. A text as wide as the box or wider starts at the left edge whatever its
    // alignment, so that its beginning stays readable.
    const int spare = boxWidth - textWidth;
    int start;
    if (textWidth < boxWidth && alignment == 3)
        start = right - textWidth - std::min(3, spare);
    else if (textWidth < boxWidth && alignment == 2)
        start = left + spare / 2;
    else
        start = left + std::min(2, std::max(spare, 0));
    painter_.setFont(font_);
    painter_.setPen(textColour_);
    painter_.setClipRect(QRect(left, top, boxWidth, bottom - top));
    painter_.drawText(QPoint(start, top + metrics.ascent()), text);
    // Without this the next drawing would be cut to the box of this text.
    painter_.setClipping(false);
    if (frames_) {
        textColour_ = Qt::black;
        cacheColour_ = 0;
        painter_.setPen(QPen(Qt::black, 1));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRect(left, top, boxWidth, bottom - top));
    }
}

QString ExpandFieldText(const QString& value, const QString& caption, int alignment, const RecParDoc2& field)
{
    // An alignment code of 100 or more asks for the caption before the value. A blank value drops
    // the caption, prefix and suffix, so no label stands alone. With code 101, caption "Data",
    // value "5", prefix "A" and suffix "B" the result is "A Data 5 B". Tokens are expanded last
    // and so work in each of these parts.
    QString text = value;
    if (alignment >= 100 && !IsBlank(caption))
        text = IsBlank(value) ? QString() : caption + QLatin1Char(' ') + value;
    if (!IsBlank(text) && !IsBlank(field.Prefisso))
        text = field.Prefisso + QLatin1Char(' ') + text;
    if (!IsBlank(text) && !IsBlank(field.Suffisso))
        text = text + QLatin1Char(' ') + field.Suffisso;
    return ExpandLayoutTokens(text);
}

int mapAlignment(int code, int defaultAlignment)
{
    // The hundreds only switch the caption on, so 102 is centred with caption. 100 leaves 0 here
    // and takes the default, as does a negative code.
    const int unit = code % 100;
    return unit >= 1 && unit <= 3 ? unit : defaultAlignment;
}

void DocumentRender::drawField(const RecParDoc2& f, const QString& value, const QString& caption,
                               int defaultAlignment, double rowY, bool rowElement)
{
    // A field prints its value in up to two places, each with its own font, position and
    // alignment. The value arrives ready made because reading a row field can change the partial
    // totals: it must be read once, however many copies are drawn.
    if (FieldIsPrintable(f)) {
        const QString text1 = ExpandFieldText(value, caption, f.Alln1, f);
        const QString text2 = ExpandFieldText(value, caption, f.Alln2, f);
        const int a1 = mapAlignment(f.Alln1, defaultAlignment);
        const int a2 = mapAlignment(f.Alln2, defaultAlignment);
        auto both = [&](double dx, double dy) {
            lastTextHeight_ = 0;
            drawTextBox(text1, a1, f.Cart1, f.Colr1, f.Size1, f.Styl1t, f.Lung1, f.y1 + rowY + dy, f.x1 + dx);
            const int height1 = lastTextHeight_;
            lastTextHeight_ = 0;
            drawTextBox(text2, a2, f.Cart2, f.Colr2, f.Size2, f.Styl2t, f.Lung2, f.y2 + rowY + dy, f.x2 + dx);
            // Only the original measures the row, since the copies lie half a sheet away. Heights
            // are converted back to layout units: 20 pixels at 4 per unit add 5 to the lower of
            // the two offsets.
            if (rowElement && (dx == 0 && dy == 0)) {
                const int height = std::max(height1, lastTextHeight_);
                if (height > 0 && t_.ScaleY > 0)
                    rowBottom_ = std::max(rowBottom_, std::max(f.y1, f.y2) + height / t_.ScaleY);
            }
        };
        both(0, 0);
        if (m_.DoubleVertical)
            both(0, halfHeight_);
        if (m_.DoubleHorizontal)
            both(halfWidth_, 0);
    }
    // The barcode has its own switch and is drawn even when the text of the field is off. A bar
    // width of 0.01 or less in the field means the layout's general one.
    if (!f.DisCodBarOk && f.hCodBar > 0) {
        const double module = f.sCodBar > 0.01 ? f.sCodBar : m_.BarcodeModule;
        if (module > 0) {
            QString text = ExpandLayoutTokens(value);
            // The limit counts characters after the tokens are expanded; 0 means no limit.
            if (m_.BarcodeMaxLength > 0)
                text = text.left(m_.BarcodeMaxLength);
            BuildCode128Barcode(painter_, t_, text, m_.BarcodeReduction, module, f.hCodBar, f.yCodBar, f.xCodBar);
            painter_.setBrush(Qt::NoBrush);
            resetFontCache();
        }
    }
}

QRect DocumentRender::deviceRect(double x1, double y1, double x2, double y2) const
{
    // The corners may be given in either order; swapping them keeps the width and height from
    // being negative.
    int l = t_.X(x1), r = t_.X(x2), top = t_.Y(y1), b = t_.Y(y2);
    if (l > r)
        std::swap(l, r);
    if (top > b)
        std::swap(top, b);
    return QRect(l, top, r - l, b - top);
}

void DocumentRender::drawPicture(const QImage& picture, const QRect& target)
{
    // The coordinates go to the printer routine as unsigned 16-bit numbers, so they are held at 0
    // first: -5 would otherwise wrap to 65531.
    if (target_ == RenderTarget::Printer && !m_.StretchDraw)
        StretchBitmapToPrinter(painter_, quint16(std::max(0, target.x())), quint16(std::max(0, target.y())),
                               quint16(std::max(0, target.width())), quint16(std::max(0, target.height())), picture);
    else
        painter_.drawImage(target, picture, picture.rect());
}

// The picture scaled by the tighter side of the box and centred on the axes asked for.
QRect fitPicture(const QRect& box, const QSize& picture, bool centreX, bool centreY)
{
    // A picture without size would cause a division by zero below.
    if (picture.width() <= 0 || picture.height() <= 0)
        return box;
    // A 400 x 100 picture in a 200 x 100 box gets the scale 0.5 and becomes 200 x 50; when centred
    // vertically it moves down by 25.
    const double scale = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    const int width = static_cast<int>(picture.width() * scale);
    const int height = static_cast<int>(picture.height() * scale);
    const int x = box.x() + (centreX ? (box.width() - width) / 2 : 0);
    const int y = box.y() + (centreY ? (box.height() - height) / 2 : 0);
    return QRect(x, y, width, height);
}

void DocumentRender::drawImageSlot(int slot)
{
    LayoutImage& image = m_.Images[slot];
    if (!image.Insert || IsBlank(image.FileName))
        return;
    QString path = image.FileName.trimmed();
    // A bare file name is looked for in the archive folder; a name with a folder is used as it
    // stands.
    if (ExtractFolderPart(path).isEmpty())
        path = BuildFilePath(ArchiveRootFolder, path);
    path = FindExistingPath(path);
    // A missing or unreadable picture is reported and left out, and the rest of the page is still
    // drawn.
    if (!FileExists(path)) {
        ShowError(QStringLiteral("File immagine \"") + image.FileName + QStringLiteral("\" non trovato"));
        return;
    }
    QImageReader reader(path);
    // Turns a photograph upright according to the orientation stored in the file.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        ShowError(QStringLiteral("Attenzione immagine vuota"));
        return;
    }
    // With no second corner at all the picture gets a height of 15 units. The value is written
    // into the layout itself, so later pages find it there.
    if (image.X2 < 1 && image.Y2 < 1)
        image.Y2 = image.Y1 + 15;
    // A missing side follows from the other by the proportions of the picture: 300 x 100 pixels
    // with Y1 10 and Y2 25 gives a width of 45. When both sides are given and no centring is asked
    // for, the picture is stretched to fill the box.
    int x2 = image.X2;
    int y2 = image.Y2;
    if (x2 < 1)
        x2 = image.X1 + roundEven(double(picture.width()) * (y2 - image.Y1) / picture.height());
    if (y2 < 1)
        y2 = image.Y1 + roundEven(double(picture.height()) * (x2 - image.X1) / picture.width());
    auto draw = [&](double dx, double dy) {
        const QRect box = deviceRect(image.X1 + dx, image.Y1 + dy, x2 + dx, y2 + dy);
        const QRect target = image.CentreX || image.CentreY
                                 ? fitPicture(box, picture.size(), image.CentreX, image.CentreY)
                                 : box;
        drawPicture(picture, target);
        if (frames_) {
            painter_.setPen(QPen(Qt::black, 1));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(box);
        }
    };
    draw(0, 0);
    if (m_.DoubleVertical)
        draw(0, halfHeight_);
    if (m_.DoubleHorizontal)
        draw(halfWidth_, 0);
}

void DocumentRender::drawFigures()
{
    const bool pdf = target_ == RenderTarget::Pdf;
    for (const LayoutFigure& figure : m_.Figures) {
        // Slots without a shape, a second corner or a thickness count as unused.
        if (figure.Shape <= 0 || figure.X2 <= 0 || figure.Y2 <= 0 || figure.Thickness <= 0)
            continue;
        int thickness = figure.Thickness;
        if (target_ == RenderTarget::Preview && ThickPreviewLines && !frames_)
            thickness += 2;
        auto draw = [&](double dx, double dy) {
            int x1 = t_.X(figure.X1 + dx), x2 = t_.X(figure.X2 + dx);
            int y1 = t_.Y(figure.Y1 + dy), y2 = t_.Y(figure.Y2 + dy);
            if (x1 > x2)
                std::swap(x1, x2);
            if (y1 > y2)
                std::swap(y1, y2);
            painter_.setPen(QPen(windowsColour(figure.LineColour), thickness));
            // Shapes 5 and 6 are the filled forms of 1, the rectangle, and 3, the rounded
            // rectangle.
            const bool filled = figure.Shape == 5 || figure.Shape == 6;
            painter_.setBrush(filled ? QBrush(windowsColour(figure.FillColour)) : QBrush(Qt::NoBrush));
            const int edge = pdf ? 2 : 0;
            const QRect rect(x1, y1, x2 - x1 + edge, y2 - y1 + edge);
            // The division is between whole numbers: a shorter side of 50 gives 12, not 12.5. The
            // radius drawn is half of that, so 6, and 3 in a PDF.
            double corner = std::min(x2 - x1, y2 - y1) / 4;
            if (pdf)
                corner /= 2;
            switch (figure.Shape) {
            case 1:
            case 5: painter_.drawRect(rect); break;
            case 2: painter_.drawLine(x1, y1, x2, y2); break;
            case 3:
            case 6: painter_.drawRoundedRect(rect, corner / 2, corner / 2); break;
            case 4: painter_.drawEllipse(QRect(x1, y1, x2 - x1, y2 - y1)); break;
            default: break;
            }
            // Qt fills shapes with the current brush, so it is cleared to keep the next outline
            // from being filled.
            painter_.setBrush(Qt::NoBrush);
        };
        draw(0, 0);
        if (m_.DoubleVertical)
            draw(0, halfHeight_);
        if (m_.DoubleHorizontal)
            draw(halfWidth_, 0);
    }
}

void DocumentRender::drawStripes()
{
    // Without a positive pitch the loop below would not advance and would not end.
    if (m_.RowPitch <= 0)
        return;
    const QColor colour = windowsColour(m_.StripeColour);
    painter_.setPen(QPen(colour, 1));
    painter_.setBrush(colour);
    auto draw = [&](double dx, double dy) {
        // The first row stays plain and the stripes then cover alternate rows. With a start of
        // 100, a pitch of 5 and an end of 130 they begin at 105.9 and 115.9; one at 125.9 would
        // pass the end and is left out.
        double y = m_.DetailStartY + 0.9 + m_.RowPitch;
        while (m_.DetailEndY >= y + m_.RowPitch) {
            painter_.drawRect(deviceRect(m_.StripeX1 + dx, y + dy, m_.StripeX2 + dx, y + m_.RowPitch + dy));
            y += 2.0 * m_.RowPitch;
        }
    };
    draw(0, 0);
    if (m_.DoubleVertical)
        draw(0, halfHeight_);
    if (m_.DoubleHorizontal)
        draw(halfWidth_, 0);
    painter_.setBrush(Qt::NoBrush);
}

void DocumentRender::drawSeparator(double y)
{
    painter_.setPen(QPen(windowsColour(m_.SeparatorColour), 1));
    auto draw = [&](double dx, double dy) {
        painter_.drawLine(t_.X(m_.SeparatorX1 + dx), t_.Y(y + dy), t_.X(m_.SeparatorX2 + dx), t_.Y(y + dy));
    };
    draw(0, 0);
    if (m_.DoubleVertical)
        draw(0, halfHeight_);
    if (m_.DoubleHorizontal)
        draw(halfWidth_, 0);
    painter_.setPen(Qt::black);
}

// --- Page furniture ---------------------------------------------------------------------------------

void DocumentRender::drawFurniture()
{
    // Comes before the first field value of the page is read.
    CurrentFieldMemory.StartPage();
    // With an extra last page the fourth picture is kept for that page, where Run draws it.
    // Pictures, stripes and figures go first because what is painted later covers them, and the
    // texts must stay on top.
    for (int slot = 0; slot < kLayoutImageSlots; ++slot)
        if (slot < 3 || !m_.ExtraLastPage)
            drawImageSlot(slot);
    if (m_.Stripes)
        drawStripes();
    drawFigures();

    for (int n = 1; n <= kLayoutHeaderSlots; ++n) {
        // These fields belong to the totals and are printed by drawTotals from the same list of
        // numbers. The two lists must stay in step, or a field prints twice or not at all.
        if ((n >= 16 && n <= 26) || n == 31)
            continue;
        const RecParDoc2& f = m_.HeaderFields[n - 1];
        const bool barcode = !f.DisCodBarOk && f.hCodBar > 0;
        if (!FieldIsPrintable(f) && !barcode)
            continue;
        const QString value = HeaderFieldValue(n);
        if (n == 14 || n == 35) {
            // Their texts print at a page break and with the totals; only the barcode goes here.
            RecParDoc2 barcodeOnly = f;
            barcodeOnly.DisParamOk = true;
            drawField(barcodeOnly, value, QString(), 1, 0, false);
            continue;
        }
        drawField(f, value, HeaderFieldCatalogue(n), headerDefaultAlignment(n), 0, false);
    }

    for (int n = 1; n <= kLayoutExtraDataSlots; ++n) {
        const RecParDoc2& f = m_.ExtraDataFields[n - 1];
        if (!FieldIsPrintable(f))
            continue;
        const QString question = ExtraDataCaption(n);
        // With field frames on, the question stands in for the answer, so that the user can tell
        // the fields apart.
        drawField(f, frames_ ? question : ExtraDataAnswer(n), question, 1, 0, false);
    }

    if (std::any_of(m_.EInvoiceFields.begin(), m_.EInvoiceFields.end(), FieldIsPrintable))
        for (int n = 1; n <= kLayoutEInvoiceSlots; ++n) {
            const RecParDoc2& f = m_.EInvoiceFields[n - 1];
            if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
                drawField(f, EInvoiceFieldValue(n, true), EInvoiceFieldCatalogue(n), 1, 0, false);
        }

    // The constants up to 210 go on each page, those from 211 with the totals. The split payment
    // text is skipped here because it depends on the document and is handled in drawTotals.
    for (int n = 1; n <= 210; ++n) {
        if (n == m_.SplitPaymentConstantRow)
            continue;
        const RecParDoc2& f = m_.ConstantFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, ReplaceCompanyLineTags(m_.ConstantTexts[n - 1]), QString(), 1, 0, false);
    }

    RecArchivio* party = PrintPartyArchive ? PrintPartyArchive : LayoutPartyArchive();
    for (int n = 1; n <= kLayoutPartySlots; ++n) {
        const RecParDoc2& f = m_.PartyFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, PartyFieldValue(n), ArchiveFieldCaption(party, n), 1, 0, false);
    }

    // Field offsets count from the middle of the text, so the first row starts 3 units inside the
    // detail area.
    currentRowY_ = m_.DetailStartY + 3;
    // Set one photo pitch back so that the first photo of a page is not pushed down: with a row at
    // 103 and a pitch of 30 this is 73, and drawRows compares 103 with 73 + 30.
    lastPhotoY_ = currentRowY_ - m_.PhotoPitch;
}

// --- Rows -------------------------------------------------------------------------------------------

QString DocumentRender::expandNameTokens(const QString& text, ARTC& row, bool notFreeGoods)
{
    QString expanded = text;
    if (expanded.contains(QStringLiteral("[DB"), Qt::CaseInsensitive)) {
        // The text is dropped whole, not just the token, when the production module is off.
        if (!ProductionModuleOn)
            return QString();
        expanded = ExpandLayoutToken(expanded, QStringLiteral("DB"),
                                     [&](int n) { return BomComponentDescription(&row, n); });
    }
    // The values are peeked from the state before the row. The row's own fields have been read by
    // now, and a second counted read would add the row to the partial totals again.
    expanded = ExpandLayoutToken(expanded, QStringLiteral("DT"),
                                 [&](int n) { return peekRowFieldValue(n, row, notFreeGoods, rowStartMemory_); });
    return expanded;
}

// Tells drawRows whether to reserve space before the row is drawn. It checks the file only, so
// drawRowPhoto can still return false if the picture cannot be read.
bool DocumentRender::rowPhotoExists(ARTC& row)
{
    const ELEM* article = GetRowArticle(&row);
    if (!article || !ArticlesArchive)
        return false;
    const QString path = GetElementPhotoPath(ArticlesArchive.get(), article);
    return !path.isEmpty() && FileExists(path);
}

bool DocumentRender::drawRowPhoto(ARTC& row)
{
    const ELEM* article = GetRowArticle(&row);
    if (!article || !ArticlesArchive)
        return false;
    const QString path = GetElementPhotoPath(ArticlesArchive.get(), article);
    if (path.isEmpty() || !FileExists(path))
        return false;
    const QImage picture = QImageReader(path).read();
    if (picture.isNull())
        return false;
    // The photo starts at the top of the row's band. With its own pitch it may not overlap the one
    // before: a row at 110 would give 107, but with the last photo at 90 and a pitch of 30 it goes
    // to 120.
    double photoY = currentRowY_ - 3;
    if (m_.PhotoOwnPitch && !multiColumn_)
        photoY = std::max(photoY, lastPhotoY_ + m_.PhotoPitch);
    const double height = m_.PhotoHeight >= 1 ? m_.PhotoHeight : m_.RowPitch;
    rowBottom_ = std::max(rowBottom_, height);
    lastPhotoY_ = photoY;
    const double top = photoY + m_.PhotoSpaceAbove;
    auto draw = [&](double dx, double dy) {
        // Without a right edge the width follows the picture's proportions; with one, the picture
        // is fitted and centred in the box.
        if (m_.PhotoX2 < 1) {
            const double width = height * picture.width() / picture.height();
            drawPicture(picture, deviceRect(m_.PhotoX1 + dx, top + dy, m_.PhotoX1 + width + dx, top + height + dy));
        } else {
            const QRect box = deviceRect(m_.PhotoX1 + dx, top + dy, m_.PhotoX2 + dx, top + height + dy);
            drawPicture(picture, fitPicture(box, picture.size(), true, true));
        }
    };
    draw(0, 0);
    if (m_.DoubleVertical)
        draw(0, halfHeight_);
    if (m_.DoubleHorizontal)
        draw(halfWidth_, 0);
    return true;
}

void DocumentRender::drawRowBarcode(ARTC& row)
{
    const ELEM* article = GetRowArticle(&row);
    // The height returned for the original counts towards the extent of the row; the copies would
    // add nothing new.
    double height = DrawArticleEanBarcode(painter_, t_, article, currentRowY_, 0, 0);
    if (m_.DoubleVertical)
        DrawArticleEanBarcode(painter_, t_, article, currentRowY_, 0, halfHeight_);
    if (m_.DoubleHorizontal)
        DrawArticleEanBarcode(painter_, t_, article, currentRowY_, halfWidth_, 0);
    rowBottom_ = std::max(rowBottom_, height);
    painter_.setBrush(Qt::NoBrush);
    resetFontCache();
}

bool DocumentRender::separatorDue(ARTC& row, bool photoDrawn)
{
    // The settings are tried in order of precedence: photos with their own pitch, then empty rows,
    // then amounts. The first one that is on decides alone.
    if (!m_.SeparatorLine)
        return false;
    if (m_.PhotoOwnPitch)
        return photoDrawn;
    ARTC* next = row.Pasucc;
    // The line comes before a row with neither code nor description, and after the last row.
    if (m_.SeparatorOnlyEmptyRows)
        return !next || (IsBlank(next->REC.CODART) && IsBlank(next->REC.DSCR));
    if (m_.SeparatorOnlyNonZero) {
        if (!next)
            return true;
        // SeparatorAfter chooses whose amount decides, this row's or the next one's. The amount is
        // worked out again before the test, so that an old figure is not used.
        ARTC& measured = m_.SeparatorAfter ? row : *next;
        ComputeRowAmount(measured);
        return IsNonZero(measured.Importo3);
    }
    return true;
}

// Returns whether a photo was drawn.
bool DocumentRender::drawOneRow(ARTC& row)
{
    const bool notFreeGoods = !IsFreeGoodsRow(row.REC.DSCR);
    const double rowY = currentRowY_;
    // Must come before the first field of the row is read, since the peeks below rely on the state
    // without this row.
    rowStartMemory_ = CurrentFieldMemory;

    // A row with a description, no code and no other printable value is an annotation and can take
    // a smaller pitch. The fields are peeked, because an ordinary row reads them again below and
    // must be counted once.
    if (m_.AnnotationOwnPitch && !m_.SplitLongDescriptions && IsBlank(row.REC.CODART) && !IsBlank(row.REC.DSCR)) {
        bool annotation = true;
        for (int n = 3; n <= kLayoutRowSlots && annotation; ++n)
            if (n != 31 && FieldIsPrintable(m_.RowFields[n - 1]) &&
                !IsBlank(peekRowFieldValue(n, row, notFreeGoods, rowStartMemory_)))
                annotation = false;
        if (annotation) {
            // Annotations print in row field 31 if it has a width, otherwise in field 2. The
            // change of position is made on a copy, so the layout keeps its own.
            const RecParDoc2& own = m_.RowFields[30];
            int fieldNumber = 31;
            RecParDoc2 field = own;
            if (!(own.Lung1 > 0 || own.Lung2 > 0)) {
                fieldNumber = 2;
                field = m_.RowFields[1];
                field.y1 = field.y2 = 0;
            }
            drawField(field, RowFieldValue(fieldNumber, &row, notFreeGoods), row.REC.DSCR, 1, rowY, true);
            // Cancels the normal pitch when drawRows adds it: a row pitch of 10 and an annotation
            // pitch of 4 give -6, and the next row starts 4 lower.
            extraRowHeight_ = m_.AnnotationPitch - m_.RowPitch;
            if (separatorDue(row, false))
                pendingSeparatorY_ = currentRowY_ + m_.AnnotationPitch - 3 + m_.SeparatorSpace + 0.5;
            return false;
        }
    }

    for (int n = 1; n <= kLayoutRowSlots; ++n) {
        // Field 31 is for annotation rows only and was dealt with above.
        if (n == 31)
            continue;
        const RecParDoc2& f = m_.RowFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, RowFieldValue(n, &row, notFreeGoods), LineFieldCatalogue(n), rowDefaultAlignment(n), rowY,
                      true);
    }
    for (int n = 1; n <= kLayoutNameSlots; ++n) {
        const RecParDoc2& f = m_.NameFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, expandNameTokens(m_.NameTexts[n - 1], row, notFreeGoods), QString(), 1, rowY, true);
    }
    if (articleFields_) {
        RecArchivio* articles = ArticlesArchive.get();
        const ELEM* article = GetRowArticle(&row);
        for (int n = 1; n <= kLayoutArticleSlots; ++n) {
            const RecParDoc2& f = m_.ArticleFields[n - 1];
            if (!FieldIsPrintable(f) && (f.DisCodBarOk || f.hCodBar <= 0))
                continue;
            const QString value = ArticleFieldValue(n, article);
            drawField(f, value, ArchiveFieldCaption(articles, n), 1, rowY, true);
        }
    }
    bool photoDrawn = false;
    if (m_.PhotoInsert)
        photoDrawn = drawRowPhoto(row);
    if (m_.RowBarcode)
        drawRowBarcode(row);

    const bool due = separatorDue(row, photoDrawn);
    // A row is shortened only if the row pitch is at least twice both the annotation pitch and the
    // height of its content. With a row pitch of 10 and an annotation pitch of 4, content of 6
    // keeps the full pitch, while content of 4 moves the next row up by 6.
    const bool fullPitch = !m_.AnnotationOwnPitch || m_.SplitLongDescriptions ||
                           m_.RowPitch < 2 * m_.AnnotationPitch || m_.RowPitch < 2 * rowBottom_ ||
                           extraRowHeight_ != 0;
    if (fullPitch) {
        if (due) {
            // Normally the line goes at the bottom of the row's band; with photos on their own
            // pitch it goes at the top.
            const double y = (photoDrawn && m_.PhotoOwnPitch ? currentRowY_ - 3 : currentRowY_ + m_.RowPitch - 3) +
                             m_.SeparatorSpace;
            // A line held back from a shortened row is drawn now if it lies above the new one.
            if (pendingSeparatorY_ > m_.DetailStartY && pendingSeparatorY_ < y) {
                drawSeparator(pendingSeparatorY_);
                pendingSeparatorY_ = 0;
            }
            drawSeparator(y);
        }
    } else {
        const double h = std::max<double>(m_.AnnotationPitch, rowBottom_);
        extraRowHeight_ = h - m_.RowPitch;
        if (due)
            pendingSeparatorY_ = currentRowY_ + h - 3 + m_.SeparatorSpace + 0.5;
    }
    return photoDrawn;
}

void DocumentRender::startNewPage()
{
    const QBrush brush = painter_.brush();
    const bool landscape = target_ == RenderTarget::Pdf && m_.DoubleHorizontal;
    // The exception leaves drawRows as well and reaches Run, which aborts the job.
    if (!surface_.NewPage(landscape))
        throw RenderFailure("la stampante non ha accettato una nuova pagina");
    // The number must be raised before the furniture is drawn, because its fields can print it.
    ++pageNumber_;
    CurrentFieldMemory.PageNumber = pageNumber_;
    if (target_ == RenderTarget::Pdf) {
        painter_.setBrush(brush);
        resetFontCache();
    }
    drawFurniture();
    // A zero here lets drawRows notice a page on which no row could be placed.
    rowsOnPage_ = 0;
}

// Each description wider than row field 2 cut into pieces that fit, each further piece a row of its
// own that keeps the article, so that what is bound to the article prints again beside it.
void DocumentRender::splitDescriptions(DetailRowList& into)
{
    const RecParDoc2& field = m_.RowFields[1];
    // The font must be set first, as measure works with the current one. The cut follows the font
    // and width of the field's first text.
    applyFont(field.Cart1, field.Size1, field.Styl1t, field.Colr1);
    const int limit = roundEven(field.Lung1 * t_.ScaleX);
    auto fits = [&](const QString& text) { return measure(text) <= limit; };
    static const QString kBreaks = QStringLiteral(" !,-.:;?");
    for (ARTC* source = CurrentDocumentRows.head(); source; source = source->Pasucc) {
        ARTC copy;
        copy.REC = source->REC;
        copy.PArtc3 = source->PArtc3;
        const QString description = source->REC.DSCR;
        if (fits(description)) {
            into.append(copy);
            continue;
        }
        ELEM* article = source->PArtc3 ? source->PArtc3 : GetRowArticle(source);
        QString rest = description;
        bool first = true;
        while (!rest.isEmpty()) {
            QString piece;
            if (fits(rest)) {
                piece = rest;
                rest.clear();
            } else {
                int n = rest.size() - 1;
                while (n > 1 && !fits(rest.left(n)))
                    --n;
                // Not even one character fits, so the rest goes out in one piece; otherwise the
                // loop would not end.
                if (n < 1 || !fits(rest.left(n))) {
                    piece = rest;
                    rest.clear();
                } else {
                    // The cut goes back to just after the last space or punctuation mark. If only
                    // the first 10 characters of "Vite zincata M8" fit, the piece is "Vite" and
                    // "zincata M8" remains. A word without a break is cut where the width ends.
                    int cut = -1;
                    for (int i = n - 1; i >= 0 && cut < 0; --i)
                        if (kBreaks.contains(rest[i]))
                            cut = i;
                    if (cut >= 0)
                        n = cut + 1;
                    piece = rest.left(n);
                    rest = rest.mid(n);
                }
            }
            piece = piece.trimmed();
            // The first piece keeps the whole record, quantities and amounts included. The further
            // rows carry only text and article, so nothing is counted twice.
            if (first) {
                copy.REC.DSCR = piece;
                into.append(copy);
                first = false;
            } else if (!piece.isEmpty()) {
                ARTC extra;
                extra.REC.DSCR = piece;
                extra.PArtc3 = article;
                into.append(extra);
            }
        }
    }
}

void DocumentRender::drawRows()
{
    DetailRowList split;
    DetailRowList kept;
    const bool splitting = m_.SplitLongDescriptions && FieldIsPrintable(m_.RowFields[1]);
    if (splitting) {
        splitDescriptions(split);
        // The split rows take the place of the document's own for the drawing, because the row
        // functions read the shared list.
        kept = std::move(CurrentDocumentRows);
        CurrentDocumentRows = std::move(split);
    }
    // The document's own rows come back whatever happens below.
    struct Restore {
        // The destructor also runs when a RenderFailure leaves the method. kept must be declared
        // before this object, as locals are destroyed in reverse order.
        bool active;
        DetailRowList& kept;
        ~Restore()
        {
            if (active)
                CurrentDocumentRows = std::move(kept);
        }
    } restore{splitting, kept};

    const int rowCount = CountDetailRows();
    const double leftSpace = m_.LeftSpace;
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        // Nine tenths of the pitch are enough: with an end of 200 and a pitch of 10, a row at 191
        // still fits and one at 192 does not.
        bool fits = m_.DetailEndY >= currentRowY_ + 0.9 * m_.RowPitch;
        // A row with a photo first moves below the previous photo and then needs a whole photo
        // pitch before the end of the detail area.
        if (m_.PhotoInsert && m_.PhotoOwnPitch && !multiColumn_ && rowPhotoExists(*row)) {
            if (currentRowY_ < lastPhotoY_ + m_.PhotoPitch)
                currentRowY_ = roundEven(lastPhotoY_ + m_.PhotoPitch + m_.RowPitch);
            fits = m_.DetailEndY >= currentRowY_ + m_.PhotoPitch;
        }
        if (!fits) {
            // A page without a single row would be followed by another just like it, and so
            // without end. The preview stops at its first page anyway.
            if (target_ != RenderTarget::Preview && rowsOnPage_ == 0)
                throw RenderFailure("l'area del dettaglio del modulo non contiene neppure una riga: controllare il modulo di stampa");
            t_.LeftSpace = leftSpace;
            RecParDoc2 note = m_.HeaderFields[13];
            note.DisCodBarOk = true;  // its barcode went with the page furniture
            drawField(note, HeaderFieldValue(14), QString(), 1, 0, false);
            // The preview shows one page and estimates the rest from the rows that fitted: 45 rows
            // with 20 on the page give 45 / 20 + 1 = 3. The test for 0 avoids a division by zero.
            if (target_ == RenderTarget::Preview) {
                PreviewPageCount = printedRows_ == 0 ? 1 : rowCount / printedRows_ + 1;
                break;
            }
            startNewPage();
            cacheStyle_ = -1;
            cacheColour_ = -1;
            lastPhotoY_ = currentRowY_ - m_.PhotoPitch;
        }
        // Both are set while the row is drawn and must not carry over from the one before.
        extraRowHeight_ = 0;
        rowBottom_ = 0;
        t_.LeftSpace = multiColumn_ ? columnX_ : leftSpace;
        drawOneRow(*row);
        t_.LeftSpace = leftSpace;
        ++printedRows_;
        ++rowsOnPage_;
        if (multiColumn_) {
            // With 3 columns the rows go to columns 0, 1 and 2, and the third brings k back to 0.
            // Only then does y move down, so a page break falls between whole lines and a new page
            // starts in the first column.
            const int k = printedRows_ % m_.ColumnCount;
            if (k != 0) {
                columnX_ = roundEven(leftSpace + k * m_.ColumnWidth);
            } else {
                currentRowY_ += m_.RowPitch + extraRowHeight_;
                columnX_ = leftSpace;
            }
        } else {
            currentRowY_ += m_.RowPitch + extraRowHeight_;
        }
    }
}

// --- Totals -----------------------------------------------------------------------------------------

void DocumentRender::drawTotals()
{
    auto constant = [&](int n) {
        const RecParDoc2& f = m_.ConstantFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, ReplaceCompanyLineTags(m_.ConstantTexts[n - 1]), QString(), 1, 0, false);
    };
    for (int n = 211; n <= kLayoutConstantSlots; ++n)
        if (n != m_.SplitPaymentConstantRow)
            constant(n);
    // Printed only when the document is under split payment, whichever slot the layout uses for
    // it.
    if (m_.SplitPaymentConstantRow >= 1 && m_.SplitPaymentConstantRow <= kLayoutConstantSlots &&
        CurrentDocumentHeader.REC.SplitPaymentOk)
        constant(m_.SplitPaymentConstantRow);
    for (int n : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 31}) {
        const RecParDoc2& f = m_.HeaderFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, HeaderFieldValue(n), HeaderFieldCatalogue(n), headerDefaultAlignment(n), 0, false);
    }
    // Has to precede the reading of the totals fields.
    CurrentFieldMemory.PrepareSecondCurrencyTotals();
    // Going from last to first, a field with a lower number is painted over a higher one where
    // they overlap.
    for (int n = kLayoutTotalsSlots; n >= 1; --n) {
        const RecParDoc2& f = m_.TotalsFields[n - 1];
        if (FieldIsPrintable(f) || (!f.DisCodBarOk && f.hCodBar > 0))
            drawField(f, TotalsFieldValue(n), TotalsFieldCatalogue(n), totalsDefaultAlignment(n), 0, false);
    }
    const RecParDoc2& pages = m_.HeaderFields[34];
    if (FieldIsPrintable(pages)) {
        RecParDoc2 textOnly = pages;
        textOnly.DisCodBarOk = true;
        // On paper this is the true count, known because the totals are drawn after the rows. The
        // preview has only its estimate, which is 0 when the rows fitted on one page, hence the
        // minimum of 1.
        const int count = target_ == RenderTarget::Preview ? std::max(PreviewPageCount, 1) : pageNumber_;
        drawField(textOnly, QString::number(count), HeaderFieldCatalogue(35), headerDefaultAlignment(35), 0, false);
    }
}

// --- The whole render -------------------------------------------------------------------------------

bool DocumentRender::Run()
{
    frames_ = ShowFieldFrames;
    // Less than two columns or no real width falls back to one row per line.
    multiColumn_ = m_.MultiColumn && m_.ColumnCount >= 2 && m_.ColumnWidth > 1;
    columnX_ = m_.LeftSpace;
    PreviewPageCount = 0;
    printedRows_ = 0;
    articleFields_ = std::any_of(m_.ArticleFields.begin(), m_.ArticleFields.end(), FieldIsPrintable);
    pageNumber_ = 1;
    // Rows marked as deleted go before the rows are counted and drawn.
    DeleteMarkedRows(false, false);

    if (!painter_.begin(surface_.Device())) {
        surface_.Abort();
        if (target_ == RenderTarget::Pdf)
            PdfCancelled = true;
        ReportRenderFailure(pageNumber_, target_ == RenderTarget::Pdf ? QStringLiteral("il file PDF non si può scrivere")
                                                                      : QStringLiteral("la stampante non è disponibile"));
        return false;
    }
    // Scales the painter so that the rest of the class can draw in the units of PageSize.
    if (surface_.PainterScale() != 1)
        painter_.scale(surface_.PainterScale(), surface_.PainterScale());
    try {
        if (setUpScale()) {
            font_ = QFont(QStringLiteral("Arial"));
            // The cache is filled to match the font just made; a difference between the two would
            // leave a text in the wrong font.
            cacheName_ = QStringLiteral("Arial");
            cacheSize_ = PrintFontSize + deltaSize();
            font_.setPixelSize(std::max(1, roundEven(cacheSize_ * surface_.LogicalDpi() / 72.0)));
            painter_.setBrush(Qt::NoBrush);
            if (target_ == RenderTarget::Preview) {
                const int right = roundEven(m_.SheetWidth * t_.ScaleX) + t_.DeviceOffset;
                const int bottom = roundEven(sheetHeight_ * t_.ScaleY) + t_.DeviceOffset;
                const int left = t_.DeviceOffset;
                const int top = t_.DeviceOffset;
                // Two black bars, 6 pixels off, form the shadow; the white sheet is painted after
                // them and covers the part that lies beneath it.
                painter_.fillRect(QRect(right, top + 6, 6, bottom - top), Qt::black);
                painter_.fillRect(QRect(left + 6, bottom, right - left, 6), Qt::black);
                painter_.fillRect(QRect(left, top, right - left, bottom - top), Qt::white);
                painter_.setPen(QColor(128, 128, 128));
                painter_.drawRect(QRect(left, top, right - left, bottom - top));
            }
            cacheStyle_ = -1;
            cacheColour_ = 0;
            textColour_ = Qt::black;
            // Must run before the first field is read, so that nothing is carried over from an
            // earlier copy or render.
            CurrentFieldMemory.StartRender();
            CurrentFieldMemory.PageNumber = pageNumber_;
            painter_.setPen(Qt::black);

            drawFurniture();
            rowsOnPage_ = 0;
            // A layout without a detail area prints just the furniture and the totals.
            if (m_.DetailStartY < m_.DetailEndY)
                drawRows();
            drawTotals();

            // The extra page comes after the totals and holds only the fourth picture; it is not
            // in the page count already printed.
            if (m_.ExtraLastPage && target_ != RenderTarget::Preview && m_.Images[3].Insert &&
                !IsBlank(m_.Images[3].FileName)) {
                if (!surface_.NewPage(target_ == RenderTarget::Pdf && m_.DoubleHorizontal))
                    throw RenderFailure("la stampante non ha accettato una nuova pagina");
                ++pageNumber_;
                CurrentFieldMemory.PageNumber = pageNumber_;
                drawImageSlot(3);
            }
        }
        painter_.end();
        return true;
    } catch (const RenderFailure& failure) {
        // The painter is closed before the job is dropped, since it is still drawing on that
        // device. This handler must stay ahead of the general one, which would otherwise catch
        // RenderFailure too and lose its reason.
        painter_.end();
        surface_.Abort();
        if (target_ == RenderTarget::Pdf)
            PdfCancelled = true;
        ReportRenderFailure(pageNumber_, QString::fromUtf8(failure.what()));
        return false;
    } catch (const std::exception&) {
        painter_.end();
        surface_.Abort();
        if (target_ == RenderTarget::Pdf)
            PdfCancelled = true;
        ReportRenderFailure(pageNumber_, QStringLiteral("la pagina non si è potuta disegnare"));
        // Other exceptions get a general text, because their own is not written for the user.
        return false;
    }
}

}  // namespace

// References into printState, so resetting the object resets these as well. They must stay below
// its definition, as objects in one file are initialised in the order they are written.
bool& PrintToPreview = printState.PrintToPreview;
bool& PrintToPrinter = printState.PrintToPrinter;
int& PrintCopyCount = printState.PrintCopyCount;
QString& PdfTargetFileName = printState.PdfTargetFileName;
bool& PdfCancelled = printState.PdfCancelled;
RecArchivio*& PrintPartyArchive = printState.PrintPartyArchive;
bool& ShowFieldFrames = printState.ShowFieldFrames;
bool& DetectPrintSheetSize = printState.DetectPrintSheetSize;
bool& ThickPreviewLines = printState.ThickPreviewLines;
double& RenderScaleX = printState.RenderScaleX;
double& RenderScaleY = printState.RenderScaleY;
int& RenderDeviceOffset = printState.RenderDeviceOffset;
int& PreviewPageCount = printState.PreviewPageCount;

// --- Surfaces ---------------------------------------------------------------------------------------

ImageRenderSurface::ImageRenderSurface(QPaintDevice* image, QSizeF size) : image_(image), size_(size) {}

QPaintDevice* PrinterRenderSurface::Device()
{
    return &printer_;
}

QSizeF PrinterRenderSurface::PageSize() const
{
    // The printable area in pixels at the printer's resolution. LogicalDpi gives the same
    // resolution, so text and positions grow together.
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
}

double PrinterRenderSurface::LogicalDpi() const
{
    return printer_.resolution();
}

bool PrinterRenderSurface::NewPage(bool landscape)
{
    (void)landscape;
    return printer_.newPage();
}

void PrinterRenderSurface::Abort()
{
    printer_.abort();
}

QPaintDevice* PdfRenderSurface::Device()
{
    return &writer_;
}

QSizeF PdfRenderSurface::PageSize() const
{
    // PageSize and LogicalDpi multiply by this factor and PainterScale divides by it, so the three
    // must use the same value. At 1.332 a width of 595 points becomes about 792.5 units, which the
    // painter brings back to 595.
    const double factor = PdfScaleFactor < 0.01 ? 1.332 : PdfScaleFactor;
    return writer_.pageLayout().paintRectPoints().size().toSizeF() * factor;
}

double PdfRenderSurface::LogicalDpi() const
{
    return 72 * (PdfScaleFactor < 0.01 ? 1.332 : PdfScaleFactor);
}

double PdfRenderSurface::PainterScale() const
{
    return 1 / (PdfScaleFactor < 0.01 ? 1.332 : PdfScaleFactor);
}

bool PdfRenderSurface::NewPage(bool landscape)
{
    // Set before newPage, because the orientation takes effect from the next page.
    writer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return writer_.newPage();
}

QPrinter& DocumentPrinter()
{
    // Made on first use, since a QPrinter needs the application object to exist and cannot be
    // built with the static data.
    if (!printState.Printer)
        printState.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printState.Printer;
}

void SetRenderPdfWriter(QPdfWriter* writer)
{
    printState.PdfWriter = writer;
}

void SetRenderPrinterSurface(RenderSurface* surface)
{
    // Passing null goes back to the document printer.
    printState.PrinterSurface = surface;
}

bool RenderDocumentPagesOn(RenderSurface& surface, RenderTarget target)
{
    // A new object for each render, so no font, row or page counter is carried over.
    DocumentRender render(surface, target);
    return render.Run();
}

bool RenderDocumentPages()
{
    // The preview wins over the printer, and the PDF is reached only with both flags off.
    // PrintToPrinter starts as true, so a PDF print must clear it.
    if (PrintToPreview) {
        if (!PreviewPageBitmap)
            return false;
        ImageRenderSurface surface(PreviewPageBitmap.get(), PreviewPageBitmap->size());
        return RenderDocumentPagesOn(surface, RenderTarget::Preview);
    }
    if (PrintToPrinter) {
        if (printState.PrinterSurface)
            return RenderDocumentPagesOn(*printState.PrinterSurface, RenderTarget::Printer);
        PrinterRenderSurface surface(DocumentPrinter());
        return RenderDocumentPagesOn(surface, RenderTarget::Printer);
    }
    if (!printState.PdfWriter)
        return false;
    PdfRenderSurface surface(*printState.PdfWriter);
    return RenderDocumentPagesOn(surface, RenderTarget::Pdf);
}

QString PreviewPageCountCaption()
{
    // Empty for a single page, and also for 0, which means that the rows did not overflow.
    if (PreviewPageCount < 2)
        return QString();
    return QStringLiteral("Anteprima di Stampa (Totale Pagine ") + QString::number(PreviewPageCount) +
           QLatin1Char(')');
}

// --- Tokens -----------------------------------------------------------------------------------------

QString ExpandLayoutToken(QString text, const QString& code, const std::function<QString(int)>& value)
{
    const QString opening = QLatin1Char('[') + code;
    // The search starts from the beginning each time, so a value that contains its own token would
    // be replaced for ever; the count puts a limit on it.
    for (int replaced = 0; replaced < 301; ++replaced) {
        const int start = text.indexOf(opening, 0, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const int end = text.indexOf(QLatin1Char(']'), start);
        if (end < 0)
            break;
        bool ok = false;
        // The 3 skips the bracket and a code of two letters, so code must have exactly two. In "n.
        // [TS5]" the bracket is at 3 and its end at 7, which leaves "5".
        const int n = text.mid(start + 3, end - start - 3).toInt(&ok);
        // A token without a positive number ends the expansion for this code and stays in the
        // text, as do those after it.
        if (!ok || n <= 0)
            break;
        text.replace(start, end - start + 1, TrimControlChars(value(n)).trimmed());
    }
    return text;
}

QString ExpandLayoutTokens(const QString& text)
{
    if (!text.contains(QLatin1Char('[')))
        return text;
    // The codes are expanded one after the other, so a header value that itself contains a TD, TT
    // or EL token is expanded too, but a TS token brought in by a later code is not.
    QString expanded = ExpandLayoutToken(text, QStringLiteral("TS"), [](int n) { return HeaderFieldValue(n); });
    expanded = ExpandLayoutToken(expanded, QStringLiteral("TD"), [](int n) { return ExtraDataAnswer(n); });
    expanded = ExpandLayoutToken(expanded, QStringLiteral("TT"), [](int n) { return TotalsFieldValue(n); });
    return ExpandLayoutToken(expanded, QStringLiteral("EL"), [](int n) { return EInvoiceFieldValue(n, true); });
}

}  // namespace zel
