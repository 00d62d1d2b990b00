#include "output/print_preview.h"

#include "core/global_state.h"
#include "core/modal_forms.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

struct PreviewState {
    std::unique_ptr<QImage> PreviewPageBitmap;
    int PreviewPointX = 0;
    int PreviewPointY = 0;
    bool PreviewEditRequested = false;
    double ScaleX = 1;
    double ScaleY = 1;
    double OffsetX = 0;
    double OffsetY = 0;
    double Edge = 0;
};

PreviewState preview;
StateResetRegistration resetPreview([] { preview = PreviewState(); });

int layoutCoordinate(int pixel, double scale, double offset, double edge)
{
    const double quotient = scale == 0 ? 0 : pixel / scale;
    return static_cast<int>(std::lround(quotient - offset - edge));
}

}  // namespace

std::unique_ptr<QImage>& PreviewPageBitmap = preview.PreviewPageBitmap;
int& PreviewPointX = preview.PreviewPointX;
int& PreviewPointY = preview.PreviewPointY;
bool& PreviewEditRequested = preview.PreviewEditRequested;

int PreviewLayoutX(int x)
{
    return layoutCoordinate(x, preview.ScaleX, preview.OffsetX, preview.Edge);
}

int PreviewLayoutY(int y)
{
    return layoutCoordinate(y, preview.ScaleY, preview.OffsetY, preview.Edge);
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
    Image1->installEventFilter(this);
    ScrollBox1->setWidget(Image1);
    ScrollBox1->setWidgetResizable(false);
    layout->addWidget(ScrollBox1);
    resize(1000, 700);
}

void TFormAntpSt::SetImage(const QImage& image)
{
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
}

void TFormAntpSt::Image1MouseUp(int x, int y)
{
    PreviewPointX = PreviewLayoutX(x);
    PreviewPointY = PreviewLayoutY(y);
    Image1->setToolTip(QString::number(PreviewPointX) + QLatin1Char(',') + QString::number(PreviewPointY));
}

bool TFormAntpSt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        Image1MouseUp(at.x(), at.y());
    }
    return QDialog::eventFilter(watched, event);
}

void ShowPrintPreviewImage(bool showEditCommand, const QString& caption, double scaleX, double scaleY, double offsetX,
                           double offsetY, double edge)
{
    Q_UNUSED(showEditCommand);  // pending: "Modifica Modulo" and the double click
    PreviewEditRequested = false;
    preview.ScaleX = scaleX;
    preview.ScaleY = scaleY;
    preview.OffsetX = offsetX;
    preview.OffsetY = offsetY;
    preview.Edge = edge > 1 ? edge - 2 : edge;
    if (!PreviewPageBitmap)
        return;
    TFormAntpSt form;
    form.SetImage(*PreviewPageBitmap);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    ShowFormModal(form);
}

}  // namespace zel
