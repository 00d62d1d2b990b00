#pragma once

// The photo catalogue "Elenco ricercato": the selected elements of an archive with their photos,
// page by page on the screen (a click on a photo picks the element) and all of them on paper.

#include "core/window_positions.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace zel {

struct ELEM;
struct RecArchivio;

// The screen shows at most this many elements; the print takes them all.
inline constexpr int kCatalogueScreenLimit = 1200;

// The boxes of one group: "C. articolo", "C. a barre", "Descrizione", "Prezzo 1" .. "Prezzo 5".
using CatalogueBoxes = std::array<bool, 8>;

struct CatalogueGeometry {
    int left = 1;
    int top = 1;
    int columns = 1;
    int rows = 1;
    int cellWidth = 0;
    int photoHeight = 0;
    int lineHeight = 0;
    int stepAcross = 0;
    int stepDown = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int perPage() const { return columns * rows; }
};

// The screen page: a column count below 1 counts as 1.
CatalogueGeometry ScreenCatalogueGeometry(int clientWidth, int columns, int rowsSetting, int total, int lineHeight);
CatalogueGeometry PaperCatalogueGeometry(int pageWidth, int pageHeight, int columns, int lineHeight);
// The origin of cell n (from 1) of a page.
QPoint CatalogueCellOrigin(const CatalogueGeometry& g, int n);

struct CatalogueTexts {
    QString codeLine;
    QString priceLine;
    QString description;
    QString fallback1;
    QString fallback2;
    // The line under the photo: code line + " " + " - " (when there is one) + price line.
    QString firstLine() const;
};
CatalogueTexts CatalogueCellTexts(const RecArchivio* archive, const ELEM* element, const CatalogueBoxes& boxes);

// The settings of the two groups.
struct CatalogueSettings {
    int screenColumns = 4;
    int screenRows = 3;
    int screenFontSize = 8;
    CatalogueBoxes screenBoxes{true, true, true, true, false, false, false, false};
    int paperColumns = 5;
    int paperFontSize = 8;
    CatalogueBoxes paperBoxes{true, true, true, true, false, false, false, false};
};
// "<archive>-CatMult" + company suffix + ".dat" in the system folder.
QString CatalogueSettingsFile(const RecArchivio* archive);
// A file that cannot be opened leaves the settings as they are; a bad number is reported with the
// form's name.
void ReadCatalogueSettings(const QString& path, CatalogueSettings& settings);
bool WriteCatalogueSettings(const QString& path, const CatalogueSettings& settings);

class TFormCatMulti : public QDialog {
    Q_OBJECT
public:
    explicit TFormCatMulti(QWidget* parent = nullptr);

    // The opening steps on the archive's selected elements from its list start.
    void Prepare(RecArchivio* archive, bool showPrint);
    CatalogueSettings SettingsFromControls() const;
    void ShowSettings(const CatalogueSettings& settings);

    // Draws the page at the current offset.
    void DrawPage();
    // The click on the page image (image coordinates); true when an element was picked.
    bool PickAt(QPoint at);
    // All selected elements on the printer; the number printed.
    int PrintOn(QPrinter& printer);

    void PrecedenteClick();
    void SuccessivaClick();
    void StampaClick();
    void PersonalizzaClick();
    void OkClick();
    void LeggiConfigurazioneClick();

    int total() const { return total_; }
    int offset() const { return offset_; }
    bool chosen() const { return chosen_; }
    const CatalogueGeometry& geometry() const { return geometry_; }
    struct ClickCell {
        QRect photo;
        ELEM* element = nullptr;
    };
    const std::vector<ClickCell>& clickTable() const { return clicks_; }
    const QImage& pageImage() const { return page_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabVisualizza = nullptr;
    QWidget* TabParametri = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LabelConta = nullptr;
    QLabel* FontVis = nullptr;
    QPushButton* BitBtnPrec = nullptr;
    QPushButton* BitBtnSucc = nullptr;
    QPushButton* BitBtnStampa = nullptr;
    QPushButton* BitBtnPersonalizza = nullptr;
    QPushButton* BitBtnChiudi = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnLeggi = nullptr;
    QPushButton* BitBtnSalvaConf = nullptr;
    QSpinBox* SpinColVis = nullptr;
    QSpinBox* SpinRigheVis = nullptr;
    QSpinBox* SpinFontVis = nullptr;
    std::array<QCheckBox*, 8> BoxesVis{};
    QSpinBox* SpinColSt = nullptr;
    QSpinBox* SpinFontSt = nullptr;
    std::array<QCheckBox*, 8> BoxesSt{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

private:
    void drawCell(QPainter& painter, const CatalogueGeometry& g, QPoint origin, const ELEM* element,
                  const CatalogueBoxes& boxes, int fontSize, bool screen);
    std::vector<ELEM*> selectedFromStart(int limit) const;

    RecArchivio* archive_ = nullptr;
    int total_ = 0;
    int offset_ = 0;
    bool chosen_ = false;
    CatalogueGeometry geometry_;
    std::vector<ClickCell> clicks_;
    QImage page_;
    KeptWindowPlacement placement_;
};

// The selected elements from the archive's cursor on, with a print button when showPrint; true
// when the user picked an element's picture (that element becomes the only selected and shown one
// and the cursor).
bool ShowPhotoCatalogue(RecArchivio* archive, bool showPrint);

}  // namespace zel
