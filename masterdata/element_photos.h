#pragma once

// Element photos: one JPEG per element of an archive that manages photos (its name from
// GetElementPhotoPath). The reusable frame TFrameVsFt shows it in the record editor, the search and
// document forms; the viewer TFormCatImg "Visualizza Foto" shows one picture file in a window.

#include "core/window_positions.h"

#include <QByteArray>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;

namespace zel {

struct RecArchivio;
struct ELEM;

// Where a picture of `picture` size goes in a panel: fitted by the larger overflow when it is wider
// or taller than the panel (factor (panel - 4) / picture, sizes truncated), then centred.
QRect CentrePictureRect(QSize picture, QSize panel);
// The viewer's fit: the smaller of the two factors, then centred.
QRect FitPictureRect(QSize picture, QSize window);

// The viewer's fit-to-window option, a flag of the personalisation file.
inline constexpr int kPhotoViewerFitLine = 240;

class TFrameVsFt : public QFrame {
    Q_OBJECT
public:
    explicit TFrameVsFt(QWidget* parent = nullptr);

    // The photo of an element of ArchAtt2; hidden without an element or with the box unticked.
    void LeggiFoto(const RecArchivio* ArchAtt2, const ELEM* element, bool CentraOk);
    void LeggiFotoDaFile(const QString& nfFoto);
    // The picture from an image in memory (the clipboard).
    void SetPicture(const QImage& image);
    void CentraFoto();
    void TraduciComp();
    void ClearPicture();

    bool HasPicture() const { return !image_.isNull(); }
    bool PictureShown() const;
    const QImage& Picture() const { return image_; }
    // The picture as a JPEG file's bytes: the file's own bytes when it was loaded from a JPEG.
    QByteArray PictureAsJpeg() const;
    // Writes the picture as a JPEG file (creating its folder); false when it cannot be written.
    bool SavePicture(const QString& path) const;

    QWidget* Panel = nullptr;        // where the picture lies
    QLabel* Image1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "Visualizza/Nasconde Foto"

signals:
    void visibilityToggled(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowOnPanel(const QRect& rect);
    void Zoom();

    QImage image_;
    QByteArray jpegBytes_;
};

class TFormCatImg : public QDialog {
    Q_OBJECT
public:
    explicit TFormCatImg(QWidget* parent = nullptr);

    void LoadPicture(const QString& file);
    void FitPicture();
    void ToggleFit();  // "Ingrandisci/Riduci"

    QLabel* Image1 = nullptr;
    QImage Picture;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int code) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeptWindowPlacement placement_;
};

// Shows a picture file in the viewer (read right on the articles module needed).
void ShowPhotoFile(const QString& file);
// Finds an article by its code, makes it the articles archive's cursor (none when not found) and
// shows its photo. True when the article was found.
bool ShowArticlePhotoByCode(const QString& code);

}  // namespace zel
