/*
 * Shows element photos in a small frame with a show/hide box and in a separate viewer dialog. A
 * picture file is read into memory and decoded once; a label then stretches the image into a
 * rectangle computed from the picture and panel sizes. The frame keeps a JPEG's own bytes beside
 * the decoded image, and both must change together. Clicking the frame writes its picture to a
 * temporary file and opens the viewer on that file.
 */
#include "masterdata/element_photos.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/element_photos.h"
#include "core/file_io.h"
#include "core/modal_forms.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/masterdata_calls.h"

#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zel {

namespace {

// Truncation toward zero, as the picture sizes are computed.
int truncated(double value)
{
    return int(value);
}

// The offsets turn negative when the picture is larger than the panel, which keeps its middle in
// view: a width of 800 in 600 starts at -100.
QRect centred(QSize picture, QSize panel)
{
    return QRect((panel.width() - picture.width()) / 2, (panel.height() - picture.height()) / 2, picture.width(),
                 picture.height());
}

// A picture file's image and, for a JPEG, its own bytes; a null image when it is not a picture.
QImage readPicture(const QString& path, QByteArray* jpegBytes)
{
    QFile file(NativePath(FindExistingPath(path)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before the image is read, while the buffer still stands at its start. The format is
    // recognised from the content, since a buffer has no file extension.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    // Only a JPEG that decoded hands its bytes back; for other formats the empty array makes
    // PictureAsJpeg encode the image.
    if (jpegBytes)
        *jpegBytes = !image.isNull() && format == "jpeg" ? bytes : QByteArray();
    return image;
}

}  // namespace

// Shrinks a picture that is too large but does not enlarge a small one.
QRect CentrePictureRect(QSize picture, QSize panel)
{
    if (picture.isEmpty())
        return {};
    QSize size = picture;
    if (picture.width() > panel.width() || picture.height() > panel.height()) {
        const int w = picture.width() - panel.width();
        const int h = picture.height() - panel.height();
        // The side that overruns the panel more sets the factor, less a margin of 4 pixels. A
        // picture of 1024 x 512 in a panel of 516 x 516 overruns in width, gets factor 0.5 and is
        // placed as 512 x 256 at (2, 130).
        const double factor = h < w ? double(panel.width() - 4) / picture.width()
                                    : double(panel.height() - 4) / picture.height();
        size = QSize(truncated(picture.width() * factor), truncated(picture.height() * factor));
    }
    return centred(size, panel);
}

QRect FitPictureRect(QSize picture, QSize window)
{
    if (picture.isEmpty())
        return {};
    // Unlike CentrePictureRect this enlarges too. A picture of 256 x 128 in 516 x 516 allows
    // factors 2 and 4; the smaller keeps both sides inside and gives 512 x 256.
    const double factor = std::min(double(window.width() - 4) / picture.width(),
                                   double(window.height() - 4) / picture.height());
    return centred(QSize(truncated(picture.width() * factor), truncated(picture.height() * factor)), window);
}

// --- TFrameVsFt -------------------------------------------------------------------------------------

TFrameVsFt::TFrameVsFt(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameVsFt"));
    setAutoFillBackground(true);
    SetWidgetBackground(this, 0xFFFFFF);
    Panel = new QWidget(this);
    Panel->setMinimumSize(40, 40);
    // Panel has no layout, so the label keeps the geometry that ShowOnPanel gives it.
    Image1 = new QLabel(Panel);
    Image1->setScaledContents(true);
    Image1->hide();
    Image1->installEventFilter(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Visualizza/Nasconde Foto"), this);
    CheckBox1->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Panel, 1);
    layout->addWidget(CheckBox1);
    // The clicked signal comes from the user and not from setChecked in code. The handler shows or
    // hides what is already loaded and reads no file.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool checked) {
        Image1->setVisible(checked && HasPicture());
        emit visibilityToggled(checked);
    });
}

bool TFrameVsFt::PictureShown() const
{
    // isHidden looks at the label's own state, so the answer holds even while the surrounding
    // window is not on screen.
    return CheckBox1->isChecked() && HasPicture() && !Image1->isHidden();
}

void TFrameVsFt::ClearPicture()
{
    image_ = QImage();
    jpegBytes_.clear();
    Image1->clear();
    Image1->hide();
}

void TFrameVsFt::ShowOnPanel(const QRect& rect)
{
    Image1->setGeometry(rect);
    Image1->setPixmap(QPixmap::fromImage(image_));
}

void TFrameVsFt::LeggiFoto(const RecArchivio* ArchAtt2, const ELEM* element, bool CentraOk)
{
    const bool visible = CheckBox1->isChecked() && element != nullptr;
    if (!visible) {
        Image1->hide();
        return;
    }
    LeggiFotoDaFile(GetElementPhotoPath(ArchAtt2, element));
    // Loading places the picture at its own size in the top left corner; centring is a second
    // step, made only when a picture was loaded.
    if (HasPicture() && CentraOk)
        CentraFoto();
}

void TFrameVsFt::LeggiFotoDaFile(const QString& nfFoto)
{
    const bool visible = CheckBox1->isChecked() && FileExists(nfFoto);
    if (!visible) {
        ClearPicture();
        return;
    }
    QByteArray bytes;
    const QImage image = readPicture(nfFoto, &bytes);
    if (image.isNull()) {
        // Not a picture: nothing is shown.
        ClearPicture();
        return;
    }
    image_ = image;
    jpegBytes_ = bytes;
    ShowOnPanel(QRect(QPoint(0, 0), image_.size()));
    Image1->show();
}

void TFrameVsFt::SetPicture(const QImage& image)
{
    image_ = image;
    // A picture set from memory has no file bytes. Those of the previous one must go, or
    // PictureAsJpeg would return the old photo.
    jpegBytes_.clear();
    if (image_.isNull()) {
        ClearPicture();
        return;
    }
    ShowOnPanel(QRect(QPoint(0, 0), image_.size()));
    Image1->setVisible(CheckBox1->isChecked());
}

void TFrameVsFt::CentraFoto()
{
    if (!HasPicture())
        return;
    ShowOnPanel(CentrePictureRect(image_.size(), Panel->size()));
}

void TFrameVsFt::TraduciComp()
{
    if (IsTranslationActive())
        CheckBox1->setText(TranslateText(QStringLiteral("Visualizza/Nasconde Foto")));
}

// A loaded JPEG is returned byte for byte, so saving it again costs no quality. Other pictures are
// encoded now, and no picture gives an empty array.
QByteArray TFrameVsFt::PictureAsJpeg() const
{
    if (!jpegBytes_.isEmpty())
        return jpegBytes_;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image_.isNull())
        image_.save(&buffer, "JPEG");
    return bytes;
}

bool TFrameVsFt::SavePicture(const QString& path) const
{
    const QByteArray bytes = PictureAsJpeg();
    if (bytes.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(NativePath(path)).absolutePath());
    return ReplaceFileContents(path, bytes);
}

void TFrameVsFt::Zoom()
{
    if (!PictureShown())
        return;
    // The viewer loads from a path, so the picture goes through a temporary file. That also covers
    // one set by SetPicture, which may have no file of its own.
    const QString temporary = GetTempPhotoPath();
    if (SavePicture(temporary))
        ShowPhotoFile(temporary);
    TakeIOResult();
}

bool TFrameVsFt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        Zoom();
        // Consuming the press keeps it from reaching the frame's mousePressEvent, which would open
        // the viewer a second time.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TFrameVsFt::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    Zoom();
}

// --- TFormCatImg ------------------------------------------------------------------------------------

TFormCatImg::TFormCatImg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCatImg"));
    setWindowTitle(QStringLiteral("Visualizza Foto"));
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    resize(640, 480);
}

void TFormCatImg::LoadPicture(const QString& file)
{
    Picture = FileExists(file) ? readPicture(file, nullptr) : QImage();
    Image1->setPixmap(Picture.isNull() ? QPixmap() : QPixmap::fromImage(Picture));
    Image1->setVisible(!Picture.isNull());
}

void TFormCatImg::FitPicture()
{
    if (Picture.isNull())
        return;
    // With the flag off the picture keeps its own size and may extend beyond the window. The flag
    // lives outside the form, so the choice made with ToggleFit carries over to the next viewer.
    const QRect rect = PersonalisationFlag(kPhotoViewerFitLine)
                           ? FitPictureRect(Picture.size(), size())
                           : QRect(centred(Picture.size(), size()));
    Image1->setGeometry(rect);
}

void TFormCatImg::ToggleFit()
{
    PersonalisationFlag(kPhotoViewerFitLine) = !PersonalisationFlag(kPhotoViewerFitLine);
    FitPicture();
}

void TFormCatImg::showEvent(QShowEvent* event)
{
    // The placement is restored before the picture is fitted at the end, so the fit uses the size
    // the window really gets.
    placement_.Restore(this);
    QDialog::showEvent(event);
    if (IsTranslationActive())
        setWindowTitle(TranslateText(QStringLiteral("Visualizza Foto")));
    FitPicture();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormCatImg::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

void TFormCatImg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitPicture();
}

void TFormCatImg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        close();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TFormCatImg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Ingrandisci/Riduci"), this, &TFormCatImg::ToggleFit);
    menu.addAction(QStringLiteral("Chiudi"), this, &QDialog::close);
    menu.exec(event->globalPos());
}

bool TFormCatImg::eventFilter(QObject* watched, QEvent* event)
{
    // Only the left button is taken here; a right click passes on and can still open the context
    // menu.
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowPhotoFile(const QString& file)
{
    if (!CheckModuleAccess(3, false, true))
        return;
    TFormCatImg viewer;
    viewer.LoadPicture(file);
    viewer.FitPicture();
    ShowFormModal(viewer);
}

bool ShowArticlePhotoByCode(const QString& code)
{
    RecArchivio* articles = ArticlesArchive.get();
    if (!articles)
        return false;
    ELEM* article = MasterDataOwnerServices().FindArticleByCode(code);
    // Set before the test, so after a failed search the archive's current element is null and not
    // the previous article.
    articles->PElemtr = article;
    if (!article)
        return false;
    ShowPhotoFile(GetElementPhotoPath(articles, article));
    // True means the article was found, not that a photo appeared: ShowPhotoFile returns without a
    // viewer when module access is refused.
    return true;
}

}  // namespace zel
