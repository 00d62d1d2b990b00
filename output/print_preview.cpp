/*
 * Shows the page image held in shared preview state in a modal window, where the user can read off
 * a point, copy the image or save it as a bitmap. ShowPrintPreviewImage stores the pixel-to-layout
 * mapping first and then opens the window on a copy of the image, so a renderer must have filled
 * PreviewPageBitmap before the call. Mouse events on the image reach the form through its event
 * filter; a release leaves the converted point in the shared state, and the edit command leaves a
 * flag there. Both outlive the window, so the caller reads them after the modal call returns.
 * Saving runs from the file dialog through EncodeWindowsBitmap to the file on disk.
 */
#include "output/print_preview.h"

#include "archive/file_dialogs.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/translation.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

// Everything the previews share sits in one object, so a single assignment puts it all back to the
// start values, unit scales and zero offsets included.
struct PreviewState {
    std::unique_ptr<QImage> PreviewPageBitmap;
    int PreviewPointX = 0;
    int PreviewPointY = 0;
    bool PreviewEditRequested = false;
    QString PreviewImageFileName;
    double ScaleX = 1;
    double ScaleY = 1;
    double OffsetX = 0;
    double OffsetY = 0;
    double Edge = 0;
};

PreviewState preview;
// Resetting assigns into the existing object instead of making another one: the page image is
// freed, and the public references bound to the members below stay valid.
StateResetRegistration resetPreview([] { preview = PreviewState(); });

// Divides by the scale first and then takes off offset and edge, which are therefore in layout
// units, not pixels. Pixel 300 with scale 2, offset 10 and edge 3 gives 150 - 10 - 3 = 137. A zero
// scale counts as quotient 0, which avoids the division and yields just the negated offset and
// edge.
int layoutCoordinate(int pixel, double scale, double offset, double edge)
{
    const double quotient = scale == 0 ? 0 : pixel / scale;
    return static_cast<int>(std::lround(quotient - offset - edge));
}

const QString kSavePictureFilter =
    QStringLiteral("All (*.jpg;*.bmp)|*.jpg;*.bmp;|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");

// Low byte first, the byte order of bitmap files, whatever the machine's own order is: 0x1234 is
// stored as 34 12. The array must already reach past at + 1.
void putLittle16(QByteArray& bytes, int at, quint16 value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char(value >> 8);
}

void putLittle32(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

}  // namespace

// These references are bound once to the members of the object above, so writing through them and
// writing to the object are the same thing.
std::unique_ptr<QImage>& PreviewPageBitmap = preview.PreviewPageBitmap;
int& PreviewPointX = preview.PreviewPointX;
int& PreviewPointY = preview.PreviewPointY;
bool& PreviewEditRequested = preview.PreviewEditRequested;
QString& PreviewImageFileName = preview.PreviewImageFileName;

int PreviewLayoutX(int x)
{
    return layoutCoordinate(x, preview.ScaleX, preview.OffsetX, preview.Edge);
}

int PreviewLayoutY(int y)
{
    return layoutCoordinate(y, preview.ScaleY, preview.OffsetY, preview.Edge);
}

// Written here rather than by Qt's BMP writer, which turns 16-bit images into 24 bits and
// few-colour 8-bit images into 4 bits.
QByteArray EncodeWindowsBitmap(const QImage& source, int bitsPerPixel)
{
    QImage image;
    switch (bitsPerPixel) {
    case 1:
        image = source.convertToFormat(QImage::Format_Mono);
        break;
    case 8:
        image = source.convertToFormat(QImage::Format_Indexed8);
        break;
    default:
        // Any depth other than 1, 8 or 16 is written as 32, so a request for 24 gives a 32-bit
        // file. The 16-bit case also starts from RGB32 pixels and is packed in the row loop.
        bitsPerPixel = bitsPerPixel == 16 ? 16 : 32;
        image = source.convertToFormat(QImage::Format_RGB32);
        break;
    }
    const int width = image.width();
    const int height = image.height();
    // An 8-bit file reserves all 256 palette entries even when the image uses fewer; the unused
    // ones stay zero.
    const int colours = bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
    // Rows are padded to a multiple of four bytes, as the format demands. Ten pixels at 8 bits are
    // 80 bits: (80 + 31) / 32 = 3 words, so 12 bytes of which 10 are used.
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const int headerBytes = 14 + 40 + colours * 4;
    // Filling with zeros matters: the fields not set below, among them the compression (0 means
    // uncompressed), the row padding and the fourth byte of palette entries and 32-bit pixels,
    // rely on it.
    QByteArray bytes(headerBytes + rowBytes * height, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLittle32(bytes, 2, quint32(bytes.size()));
    putLittle32(bytes, 10, quint32(headerBytes));
    putLittle32(bytes, 14, 40);
    putLittle32(bytes, 18, quint32(width));
    // A positive height tells readers that the rows are stored from the bottom up, so it must stay
    // in step with the row loop below.
    putLittle32(bytes, 22, quint32(height));
    putLittle16(bytes, 26, 1);
    putLittle16(bytes, 28, quint16(bitsPerPixel));
    putLittle32(bytes, 34, quint32(rowBytes * height));
    putLittle32(bytes, 46, quint32(colours));
    const QList<QRgb> table = image.colorTable();
    // The second bound keeps the loop inside a colour table shorter than the palette reserved for
    // it.
    for (int i = 0; i < colours && i < table.size(); ++i) {
        const int at = 54 + i * 4;
        bytes[at] = char(qBlue(table[i]));
        bytes[at + 1] = char(qGreen(table[i]));
        bytes[at + 2] = char(qRed(table[i]));
    }
    // Rows bottom-up.
    for (int y = 0; y < height; ++y) {
        char* row = bytes.data() + headerBytes + (height - 1 - y) * rowBytes;
        const uchar* line = image.constScanLine(y);
        if (bitsPerPixel == 1 || bitsPerPixel == 8) {
            // Copies only the bytes that hold pixels, here (10 + 7) / 8 = 2 for ten pixels at 1
            // bit; the rest of the row keeps its zero padding.
            std::copy(line, line + (width * bitsPerPixel + 7) / 8, row);
            continue;
        }
        const auto* pixels = reinterpret_cast<const QRgb*>(line);
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixels[x];
            if (bitsPerPixel == 16) {
                // Five bits per channel with red on top, the layout of uncompressed 16-bit
                // bitmaps. Pure red becomes 31 << 10 = 0x7C00 and is written as 00 7C.
                const quint16 packed = quint16(((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3));
                row[x * 2] = char(packed & 0xff);
                row[x * 2 + 1] = char(packed >> 8);
            } else {
                row[x * 4] = char(qBlue(p));
                row[x * 4 + 1] = char(qGreen(p));
                row[x * 4 + 2] = char(qRed(p));
            }
        }
    }
    return bytes;
}

void StretchBitmapToPrinter(QPainter& target, quint16 x, quint16 y, quint16 width, quint16 height,
                            const QImage& bitmap)
{
    target.drawImage(QRect(x, y, width, height), bitmap, bitmap.rect());
}

TFormAntpSt::TFormAntpSt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAntpSt"));
    setWindowTitle(QStringLiteral("Anteprima di Stampa"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is a plain QLabel, so its mouse events are picked up in eventFilter instead of in
    // a subclass.
    Image1->installEventFilter(this);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    ScrollBox1->setWidget(Image1);
    // Keeps the scroll area from stretching the label: it stays at the size SetImage gives it, so
    // a mouse position on the label is also a pixel of the image.
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1);

    PopupMenu1 = new QMenu(this);
    ModificaModulo1 = PopupMenu1->addAction(QStringLiteral("Modifica Modulo"), this, [this] { ModificaModulo1Click(); });
    CoordinatePunto1 =
        PopupMenu1->addAction(QStringLiteral("Coordinate punto"), this, [this] { CoordinatePunto1Click(); });
    CopiaInAppunti1 = PopupMenu1->addAction(QStringLiteral("Copia in appunti"), this, [this] { CopiaInAppunti1Click(); });
    SalvaMonocromatica1 =
        PopupMenu1->addAction(QStringLiteral("Salva immagine monocromatica"), this, [this] { SaveImage(1); });
    PopupMenu1->addSeparator();
    SalvaColori8 = PopupMenu1->addAction(QStringLiteral("Salva immagine a colori (8 bit)"), this, [this] { SaveImage(8); });
    SalvaColori16 =
        PopupMenu1->addAction(QStringLiteral("Salva immagine a colori (16 bit)"), this, [this] { SaveImage(16); });
    SalvaColori32 =
        PopupMenu1->addAction(QStringLiteral("Salva immagine a colori (32 bit)"), this, [this] { SaveImage(32); });
    ModificaModulo1->setVisible(false);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
    resize(1000, 700);
}

void TFormAntpSt::SetImage(const QImage& image)
{
    // The QImage is kept beside the pixmap because copying and saving work from it, not from what
    // the label shows.
    image_ = image;
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
}

void TFormAntpSt::SetEditCommandVisible(bool visible)
{
    ModificaModulo1->setVisible(visible);
}

// Runs for the release of any mouse button, since the filter does not look at which one it was.
// The point stays in the shared state for CoordinatePunto1Click and for the caller.
void TFormAntpSt::Image1MouseUp(int x, int y)
{
    PreviewPointX = PreviewLayoutX(x);
    PreviewPointY = PreviewLayoutY(y);
    Image1->setToolTip(FormatNumber(0, false, PreviewPointX) + QLatin1Char(',') + FormatNumber(0, false, PreviewPointY));
}

void TFormAntpSt::Image1DblClick()
{
    // The visibility of the menu entry doubles as the permission to edit, so a double click does
    // nothing in previews opened without the edit command.
    if (ModificaModulo1->isVisible())
        ModificaModulo1Click();
}

void TFormAntpSt::ModificaModulo1Click()
{
    // The flag, not the dialog result, is what tells the caller that editing was asked for.
    PreviewEditRequested = true;
    accept();
}

void TFormAntpSt::CoordinatePunto1Click()
{
    ShowInfoRaw(TranslateMessage(QStringLiteral("Le coordinate del punto sono")) + QStringLiteral(": x = ") +
                QString::number(PreviewPointX) + QStringLiteral("     y = ") + QString::number(PreviewPointY));
}

void TFormAntpSt::CopiaInAppunti1Click()
{
    WaitCursor wait;
    QGuiApplication::clipboard()->setImage(image_);
}

void TFormAntpSt::SaveImage(int bits)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.folder = GetExchangeFolder();
    request.fileName = PreviewImageFileName;
    request.filter = kSavePictureFilter;
    const std::optional<QString> chosen = RunFileDialog(request);
    if (!chosen || chosen->isEmpty())
        return;
    // The bytes written are those of a bitmap whatever filter was picked, so the extension is made
    // to match: "pagina.jpg" is saved as "pagina.bmp".
    const QString path = ReplaceExtension(*chosen, QStringLiteral("bmp"));
    {
        WaitCursor wait;
        if (!ReplaceFileContents(path, EncodeWindowsBitmap(image_, bits))) {
            TakeIOResult();
            ShowErrorWithDetail(QStringLiteral("Impossibile salvare l'immagine "), path);
            return;
        }
    }
    // Reached only after a successful write; a cancelled or failed save leaves the offered name as
    // it was.
    PreviewImageFileName = *chosen;
}

// Only observes: the event goes on to the base class and from there to the label. In a double
// click the first release arrives before the double-click event, so the point is already stored
// when the edit command closes the window.
bool TFormAntpSt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            Image1MouseUp(at.x(), at.y());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Image1DblClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAntpSt::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    QDialog::showEvent(event);
}

// Accepting, rejecting and closing a visible dialog all pass through here, which makes it the one
// place needed to save the position.
void TFormAntpSt::done(int result)
{
    placement_.Save(this);
    QDialog::done(result);
}

void ShowPrintPreviewImage(bool showEditCommand, const QString& caption, double scaleX, double scaleY, double offsetX,
                           double offsetY, double edge)
{
    // Cleared before the early return, so a caller never reads an edit request left over from an
    // earlier opening.
    PreviewEditRequested = false;
    preview.ScaleX = scaleX;
    preview.ScaleY = scaleY;
    preview.OffsetX = offsetX;
    preview.OffsetY = offsetY;
    // An edge above 1 is lowered by 2 before it enters the mapping, while smaller ones are taken
    // as they are: 5 becomes 3, 1 stays 1.
    preview.Edge = edge > 1 ? edge - 2 : edge;
    if (!PreviewPageBitmap)
        return;
    TFormAntpSt form;
    form.SetImage(*PreviewPageBitmap);
    form.SetEditCommandVisible(showEditCommand);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    ShowFormModal(form);
}

}  // namespace zel
