#pragma once

// The shared page image of the previews and the window "Anteprima di Stampa" that shows it.

#include "core/window_positions.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPainter;
class QScrollArea;

namespace zel {

// The one page image of the program's previews: the renderer that previews replaces it (the old
// one freed), draws into it and opens the preview window, which shows a copy.
extern std::unique_ptr<QImage>& PreviewPageBitmap;

// The layout coordinates of the last mouse release on the image, and the edit request.
extern int& PreviewPointX;
extern int& PreviewPointY;
extern bool& PreviewEditRequested;
// The name the save dialog offers; callers may preset it, a save keeps the name chosen.
extern QString& PreviewImageFileName;

// Opens the preview window modally on PreviewPageBitmap; returns at once when there is none.
// The scales and offsets turn an image pixel back into its layout's units.
void ShowPrintPreviewImage(bool showEditCommand, const QString& caption, double scaleX, double scaleY, double offsetX,
                           double offsetY, double edge);

// The layout coordinates of pixel (x, y) with the mapping of the last opening.
int PreviewLayoutX(int x);
int PreviewLayoutY(int y);

// The image as a Windows bitmap file of 1, 8, 16 or 32 bits per pixel.
QByteArray EncodeWindowsBitmap(const QImage& image, int bitsPerPixel);

// Draws the whole image scaled into the rectangle (device units) of the painter's device.
void StretchBitmapToPrinter(QPainter& target, quint16 x, quint16 y, quint16 width, quint16 height,
                            const QImage& bitmap);

// "Anteprima di Stampa": the image in a scroll box at its natural size, with its popup menu.
class TFormAntpSt : public QDialog {
    Q_OBJECT
public:
    explicit TFormAntpSt(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    void SetEditCommandVisible(bool visible);
    // A mouse release on the image at pixel (x, y).
    void Image1MouseUp(int x, int y);
    void Image1DblClick();

    // The menu entries.
    void ModificaModulo1Click();
    void CoordinatePunto1Click();
    void CopiaInAppunti1Click();
    // bits: 1, 8, 16, or 32 for the image as shown.
    void SaveImage(int bits);

    QScrollArea* ScrollBox1;
    QLabel* Image1;
    QMenu* PopupMenu1;
    QAction* ModificaModulo1;
    QAction* CoordinatePunto1;
    QAction* CopiaInAppunti1;
    QAction* SalvaMonocromatica1;
    QAction* SalvaColori8;
    QAction* SalvaColori16;
    QAction* SalvaColori32;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QImage image_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
