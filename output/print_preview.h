#pragma once

// The shared page image of the previews and the window "Anteprima di Stampa" that shows it.

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QLabel;
class QScrollArea;

namespace zel {

// The one page image of the program's previews: the renderer that previews replaces it (the old
// one freed), draws into it and opens the preview window, which shows a copy.
extern std::unique_ptr<QImage>& PreviewPageBitmap;

// The layout coordinates of the last mouse release on the image, and the edit request.
extern int& PreviewPointX;
extern int& PreviewPointY;
extern bool& PreviewEditRequested;

// Opens the preview window modally on PreviewPageBitmap; returns at once when there is none.
// The scales and offsets turn an image pixel back into its layout's units.
// pending: the window's menu (edit request, point coordinates, clipboard copy, bitmap saving) and
// its remembered placement.
void ShowPrintPreviewImage(bool showEditCommand, const QString& caption, double scaleX, double scaleY, double offsetX,
                           double offsetY, double edge);

// The layout coordinates of pixel (x, y) with the mapping of the last opening.
int PreviewLayoutX(int x);
int PreviewLayoutY(int y);

// "Anteprima di Stampa": the image in a scroll box at its natural size.
class TFormAntpSt : public QDialog {
    Q_OBJECT
public:
    explicit TFormAntpSt(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    // A mouse release on the image at pixel (x, y).
    void Image1MouseUp(int x, int y);

    QScrollArea* ScrollBox1;
    QLabel* Image1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zel
