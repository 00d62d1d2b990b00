/*
 * Lays the selected elements of an archive out as a grid of framed cells, each with a photo and
 * two text lines, on a screen image or on a printer. Prepare binds the archive, loads its settings
 * into the controls and draws. From then on the controls are the one holder of the settings, and
 * DrawPage and PrintOn read them afresh. Both use a geometry function for the grid,
 * CatalogueCellOrigin for the places and drawCell for the content. DrawPage also leaves the click
 * table and the geometry that PickAt and the paging buttons rely on, so it must run before them.
 */
#include "printing/photo_catalogue.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/named_configurations.h"
#include "archive/role_accessors.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace zel {

namespace {

// Ends the settings file. The reader stops at this line and takes every later value as empty.
constexpr char16_t kEndMarker[] = u"#FineDati#";
constexpr int kBlankLines = 20;
const char* const kBoxCaptions[8] = {"C. articolo", "C. a barre", "Descrizione", "Prezzo 1",
                                     "Prezzo 2",    "Prezzo 3",   "Prezzo 4",    "Prezzo 5"};
// The field role behind each box, in the order of the captions. Prepare uses these tables only for
// the captions, while CatalogueCellTexts has the same roles written out, so a change must be made
// in both places.
constexpr int kArticleBoxRoles[8] = {1, 2, 3, 6, 7, 8, 9, 10};
// For archives that are not article typed only the first five boxes have a role; Prepare hides the
// other three.
constexpr int kPartyBoxRoles[5] = {4, 5, 1, 8, 9};

// Relies on the default rounding mode, where ties go to the even number: 2.5 gives 2 and 3.5 gives
// 4.
int roundHalfEven(double x)
{
    return int(std::nearbyint(x));
}

QString roleValue(const RecArchivio* archive, const ELEM* element, int role)
{
    return GetElementPredefinedValueTrim(archive, element, role);
}

// Auto-default is switched off because a push button in a QDialog has it on by itself, and Enter
// in a spin box would then click a button.
QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

// Draws a text in its box, lowered a point at a time while too wide (down to 5 points), centred
// vertically, centred across when it fits and else from 3 pixels inside the left edge.
void drawFittedText(QPainter& painter, const QRect& box, const QString& text, int size)
{
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    const int width = box.width();
    // Size 8 tries 8, 7, 6 and 5 and stays at 5 even when the text is still too wide; the clip
    // below then cuts it at the box. A starting size under 6 is used as it is.
    for (;;) {
        // QFont takes only point sizes above zero, hence the floor of 1.
        font.setPointSize(std::max(size, 1));
        if (QFontMetrics(font, painter.device()).horizontalAdvance(text) <= width || size < 6)
            break;
        --size;
    }
    // The font and the clip are set for this text alone; without the save and restore the next
    // cell would be drawn inside this clip.
    painter.save();
    painter.setFont(font);
    painter.setClipRect(box);
    const QFontMetrics metrics(font, painter.device());
    const int textWidth = metrics.horizontalAdvance(text);
    const int x = textWidth < width ? box.left() + (width - textWidth) / 2 : box.left() + 3;
    const int y = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(x, y, text);
    painter.restore();
}

// Measured on the target device, because the same point size covers far more pixels on a printer
// than on the screen.
int lineHeightOf(const QFont& font, QPaintDevice* device, double factor)
{
    return roundHalfEven(QFontMetrics(font, device).height() * factor);
}

}  // namespace

// Example with width 821, 4 columns, 10 elements, line height 12 and no row setting: 800 usable,
// cells 196 wide, a gap of 16 / 3 = 5, a step across of 200, photos 147 high, 3 rows, a step down
// of 176 and an image of 803 by 528.
CatalogueGeometry ScreenCatalogueGeometry(int clientWidth, int columns, int rowsSetting, int total, int lineHeight)
{
    CatalogueGeometry g;
    // No columns would divide by zero: one column is the least that can be drawn.
    g.columns = std::max(columns, 1);
    const int usable = clientWidth - 21;
    g.cellWidth = usable / g.columns - 4;
    // The width left over by the cells is shared among the gaps between them; a single column has
    // no gap, and the test avoids a division by zero.
    const int gap = g.columns > 1 ? int((usable - g.cellWidth * g.columns) / double(g.columns - 1)) : 0;
    g.stepAcross = gap + g.cellWidth - 1;
    g.photoHeight = roundHalfEven(g.cellWidth * 0.75);
    g.lineHeight = lineHeight;
    // Adding 0.49 before rounding makes this a round-up for the column counts the form allows:
    // with 4 columns, 8 elements give 2.49 and so 2 rows, 9 give 2.74 and so 3.
    g.rows = roundHalfEven(double(total) / g.columns + 0.49);
    // The row setting only lowers the count. At 0 there is no cap, and all the elements share one
    // tall page that is scrolled.
    if (rowsSetting > 0 && rowsSetting < g.rows)
        g.rows = rowsSetting;
    // With no elements the count above is 0; one row keeps the page size and the image height
    // above zero.
    g.rows = std::max(g.rows, 1);
    // The two text lines take 2 line heights, and the other 0.4 separates the cell from the one
    // below.
    g.stepDown = roundHalfEven(lineHeight * 2.4 + g.photoHeight);
    g.imageWidth = usable + 3;
    g.imageHeight = g.stepDown * g.rows;
    return g;
}

// Example with a page of 2000 by 3000, 5 columns and line height 50: margins of 100 and 120 leave
// 1800 by 2760, cells are 357 wide with a step of 361, photos are 268 high, and 2760 / 388 gives 7
// rows with a step down of 394.
CatalogueGeometry PaperCatalogueGeometry(int pageWidth, int pageHeight, int columns, int lineHeight)
{
    CatalogueGeometry g;
    g.columns = std::max(columns, 1);
    g.top = roundHalfEven(pageHeight * 0.04);
    const int height = pageHeight - 2 * g.top;
    g.left = roundHalfEven(pageWidth * 0.05);
    const int width = pageWidth - 2 * g.left;
    g.cellWidth = width / g.columns - 3;
    g.stepAcross = (g.columns > 1 ? roundHalfEven((width - g.cellWidth * g.columns) / double(g.columns - 1)) : 0)
                   + g.cellWidth;
    g.photoHeight = roundHalfEven(g.cellWidth * 0.75);
    g.lineHeight = lineHeight;
    // Only whole rows count, but at least one, even when a single cell is taller than the page.
    g.rows = std::max(int(height / (lineHeight * 2.4 + g.photoHeight)), 1);
    // Spreads the height left over across the rows, so that the grid fills the page down to its
    // bottom margin.
    g.stepDown = roundHalfEven(double(height) / g.rows);
    g.imageWidth = pageWidth;
    g.imageHeight = pageHeight;
    return g;
}

// Cells run from left to right and then down: with 4 columns and 3 rows, cell 6 is the second cell
// of the second row. Both drawing loops pass 1 to perPage(), which the first line leaves
// unchanged; 0 is taken as 1.
QPoint CatalogueCellOrigin(const CatalogueGeometry& g, int n)
{
    n = std::max(n % (g.columns * g.rows + 1), 1);
    const int c = (n - 1) % g.columns;
    const int r = (n - 1) / g.columns;
    return QPoint(g.left + c * g.stepAcross, g.top + r * g.stepDown);
}

// The separator depends on the code line alone, so a code without a price still ends in the dash.
QString CatalogueTexts::firstLine() const
{
    return (IsBlank(codeLine) ? QString() : codeLine + QStringLiteral(" ") + QStringLiteral(" - ")) + priceLine;
}

// Builds the texts by archive type: the same box stands for another role in an article archive
// than in the rest. Unticked boxes leave their part empty, but the fallbacks are filled whatever
// the boxes say, since drawCell shows them in place of a missing photo.
CatalogueTexts CatalogueCellTexts(const RecArchivio* archive, const ELEM* element, const CatalogueBoxes& boxes)
{
    CatalogueTexts t;
    if (IsArchiveArticleTyped(archive)) {
        const QString price1 = roleValue(archive, element, 6);
        if (boxes[3] && !IsBlank(price1))
            t.priceLine = QStringLiteral("E ") + QStringLiteral(" ") + price1;
        // Each further price brings its own separator, and blank ones are skipped: prices 10 and
        // 12 give "E  10 /  12". Without price 1 the line begins with the slash.
        for (int i = 4; i < 8; ++i) {
            const QString price = roleValue(archive, element, kArticleBoxRoles[i]);
            if (boxes[std::size_t(i)] && !IsBlank(price))
                t.priceLine += QStringLiteral(" / ") + QStringLiteral(" ") + price;
        }
        if (boxes[0])
            t.codeLine = roleValue(archive, element, 1);
        // The bar code follows the article code after a dash, or stands alone when that code is
        // blank or its box is unticked.
        if (boxes[1])
            t.codeLine = (IsBlank(t.codeLine) ? QString() : t.codeLine + QStringLiteral(" ") + QStringLiteral(" - "))
                         + roleValue(archive, element, 2);
        if (boxes[2])
            t.description = roleValue(archive, element, 3);
        t.fallback1 = roleValue(archive, element, 1);
        t.fallback2 = roleValue(archive, element, 3);
        return t;
    }
    // From here on the archive is not article typed, and boxes 5 to 7 are not looked at.
    if (boxes[3])
        t.priceLine = roleValue(archive, element, 8);
    const QString vat = roleValue(archive, element, 9);
    // The trim drops the leading blanks of the label when nothing stands before it.
    if (boxes[4] && !IsBlank(vat))
        t.priceLine = (t.priceLine + QStringLiteral("  P.IVA ") + QStringLiteral(" ") + vat).trimmed();
    if (boxes[2])
        t.description = roleValue(archive, element, 1);
    if (boxes[0])
        t.codeLine = roleValue(archive, element, 4);
    if (boxes[1])
        t.codeLine = (t.codeLine + QStringLiteral("  ") + roleValue(archive, element, 5)).trimmed();
    t.fallback1 = roleValue(archive, element, 1);
    t.fallback2 = roleValue(archive, element, 2);
    return t;
}

QString CatalogueSettingsFile(const RecArchivio* archive)
{
    return GetCompanyScopedSysFile((archive ? archive->NOME_ARCH7 : QString()) + QStringLiteral("-CatMult"),
                                   QStringLiteral("dat"));
}

// Reads the values by position, one per line, so the order here must match WriteCatalogueSettings
// exactly. Once the file is open every setting is overwritten: a line that is blank or missing
// counts as 0 or unticked, not as the default.
void ReadCatalogueSettings(const QString& path, CatalogueSettings& s)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Splitting at the line feed leaves a carriage return on each line, which must go or the end
    // marker would not compare equal.
    QStringList lines = DecodeWindows1252(file.readAll()).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    int next = 0;
    bool errorFlag = false;
    // Does not step past the end marker, so every call after it returns an empty text again.
    const auto text = [&]() -> QString {
        if (next >= lines.size() || lines[next] == QString::fromUtf16(kEndMarker))
            return QString();
        return lines[next++].trimmed();
    };
    // The error flag is shared by all the numbers, so a file with several bad ones is reported
    // once, after the last value.
    const auto integer = [&]() {
        const QString t = text();
        return t.isEmpty() ? 0 : ParseIntegerFlag(t, errorFlag);
    };
    const auto flag = [&]() { return integer() > 0; };
    s.screenColumns = integer();
    s.screenFontSize = integer();
    s.screenRows = integer();
    for (int i = 0; i < 5; ++i)
        s.screenBoxes[std::size_t(i)] = flag();
    s.paperColumns = integer();
    s.paperFontSize = integer();
    for (int i = 0; i < 5; ++i)
        s.paperBoxes[std::size_t(i)] = flag();
    // Boxes 5 to 7 of both groups stand after everything else, so the first five of each group
    // keep their places in the file.
    for (int i = 5; i < 8; ++i)
        s.screenBoxes[std::size_t(i)] = flag();
    for (int i = 5; i < 8; ++i)
        s.paperBoxes[std::size_t(i)] = flag();
    ReportNumericError(errorFlag, QStringLiteral("FormCatMulti"));
}

// False means that the file could not be opened; results of the single writes are not looked at.
bool WriteCatalogueSettings(const QString& path, const CatalogueSettings& s)
{
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return false;
    writer.WriteInteger(s.screenColumns);
    writer.WriteInteger(s.screenFontSize);
    writer.WriteInteger(s.screenRows);
    for (int i = 0; i < 5; ++i)
        writer.WriteFlag(s.screenBoxes[std::size_t(i)]);
    writer.WriteInteger(s.paperColumns);
    writer.WriteInteger(s.paperFontSize);
    for (int i = 0; i < 5; ++i)
        writer.WriteFlag(s.paperBoxes[std::size_t(i)]);
    for (int i = 5; i < 8; ++i)
        writer.WriteFlag(s.screenBoxes[std::size_t(i)]);
    for (int i = 5; i < 8; ++i)
        writer.WriteFlag(s.paperBoxes[std::size_t(i)]);
    // The blank lines read back as 0 or unticked if a reader ever asks for more values than were
    // written.
    writer.WriteMemo(QStringList(kBlankLines, QStringLiteral(" ")), QString::fromUtf16(kEndMarker));
    writer.Close();
    return true;
}

// --- The form ------------------------------------------------------------------------------------------

TFormCatMulti::TFormCatMulti(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCatMulti"));
    setWindowTitle(QStringLiteral("Elenco ricercato"));
    PageControl1 = new QTabWidget(this);
    TabVisualizza = new QWidget;
    TabParametri = new QWidget;
    PageControl1->addTab(TabVisualizza, QStringLiteral("Visualizza"));
    PageControl1->addTab(TabParametri, QStringLiteral("Parametri"));

    ScrollBox1 = new QScrollArea(TabVisualizza);
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A QLabel has no click signal, so mouse presses on the page are caught by eventFilter.
    Image1->installEventFilter(this);
    ScrollBox1->setWidget(Image1);
    // The label must keep the size of the page image, because PickAt compares label positions
    // directly with image pixels.
    ScrollBox1->setWidgetResizable(false);
    // Never shown: it only holds the typeface that DrawPage and PrintOn start from before they set
    // their own sizes.
    FontVis = new QLabel(TabVisualizza);
    FontVis->setFont(QFont(QStringLiteral("Arial")));
    FontVis->hide();
    LabelConta = new QLabel(TabVisualizza);
    BitBtnPrec = button(QStringLiteral("Pagina precedente"), TabVisualizza);
    BitBtnSucc = button(QStringLiteral("Pagina successiva"), TabVisualizza);
    BitBtnStampa = button(QStringLiteral("Stampa"), TabVisualizza);
    BitBtnPersonalizza = button(QStringLiteral("Personalizza"), TabVisualizza);
    BitBtnChiudi = button(QStringLiteral("Chiudi"), TabVisualizza);
    auto* bar = new QHBoxLayout;
    bar->addWidget(BitBtnStampa);
    bar->addWidget(BitBtnPersonalizza);
    bar->addStretch(1);
    bar->addWidget(BitBtnPrec);
    bar->addWidget(LabelConta);
    bar->addWidget(BitBtnSucc);
    bar->addStretch(1);
    bar->addWidget(BitBtnChiudi);
    auto* viewLayout = new QVBoxLayout(TabVisualizza);
    viewLayout->addWidget(ScrollBox1, 1);
    viewLayout->addLayout(bar);

    // Builds one settings group and hands its controls back through the references. The paper
    // group passes no row pointer, since its rows follow from the page height.
    const auto group = [this](const QString& title, QSpinBox*& columns, QSpinBox** rows, QSpinBox*& font,
                              std::array<QCheckBox*, 8>& boxes) {
        auto* box = new QGroupBox(title, TabParametri);
        auto* grid = new QGridLayout(box);
        columns = new QSpinBox(box);
        // 0 can be entered, and the geometry functions treat it as one column.
        columns->setRange(0, 20);
        grid->addWidget(new QLabel(QStringLiteral("Colonne"), box), 0, 0);
        grid->addWidget(columns, 0, 1);
        int row = 1;
        if (rows) {
            *rows = new QSpinBox(box);
            (*rows)->setRange(0, 100);
            grid->addWidget(new QLabel(QStringLiteral("Righe"), box), row, 0);
            grid->addWidget(*rows, row++, 1);
        }
        font = new QSpinBox(box);
        font->setRange(4, 30);
        grid->addWidget(new QLabel(QStringLiteral("Dim. Carattere"), box), row, 0);
        grid->addWidget(font, row++, 1);
        // Two columns of four boxes: box 5 goes to the second row of the second column.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i] = new QCheckBox(QString::fromUtf8(kBoxCaptions[i]), box);
            grid->addWidget(boxes[i], row + int(i % 4), 2 + int(i / 4));
        }
        return box;
    };
    QGroupBox* screen = group(QStringLiteral(" Nella Visualizzazione "), SpinColVis, &SpinRigheVis, SpinFontVis, BoxesVis);
    QGroupBox* paper = group(QStringLiteral(" Nella Stampa "), SpinColSt, nullptr, SpinFontSt, BoxesSt);
    BitBtnOk = button(QStringLiteral("OK"), TabParametri);
    BitBtnLeggi = button(QStringLiteral("Leggi Configurazione"), TabParametri);
    BitBtnSalvaConf = button(QStringLiteral("Salva Configurazione"), TabParametri);
    auto* parButtons = new QHBoxLayout;
    parButtons->addWidget(BitBtnLeggi);
    parButtons->addWidget(BitBtnSalvaConf);
    parButtons->addStretch(1);
    parButtons->addWidget(BitBtnOk);
    auto* parLayout = new QVBoxLayout(TabParametri);
    parLayout->addWidget(screen);
    parLayout->addWidget(paper);
    parLayout->addStretch(1);
    parLayout->addLayout(parButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(1000, 680);
    // Puts the default settings into the controls, so they hold usable values even before Prepare
    // is called.
    ShowSettings(CatalogueSettings());

    connect(BitBtnPrec, &QPushButton::clicked, this, [this] { PrecedenteClick(); });
    connect(BitBtnSucc, &QPushButton::clicked, this, [this] { SuccessivaClick(); });
    connect(BitBtnStampa, &QPushButton::clicked, this, [this] { StampaClick(); });
    connect(BitBtnPersonalizza, &QPushButton::clicked, this, [this] { PersonalizzaClick(); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BitBtnLeggi, &QPushButton::clicked, this, [this] { LeggiConfigurazioneClick(); });
    // Connected last, so that adding the tabs above does not draw a page. Returning to the view
    // tab by hand redraws it with the current parameters, just as OK does.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabVisualizza)
            DrawPage();
    });
}

CatalogueSettings TFormCatMulti::SettingsFromControls() const
{
    CatalogueSettings s;
    s.screenColumns = SpinColVis->value();
    s.screenRows = SpinRigheVis->value();
    s.screenFontSize = SpinFontVis->value();
    s.paperColumns = SpinColSt->value();
    s.paperFontSize = SpinFontSt->value();
    for (std::size_t i = 0; i < 8; ++i) {
        s.screenBoxes[i] = BoxesVis[i]->isChecked();
        s.paperBoxes[i] = BoxesSt[i]->isChecked();
    }
    return s;
}

// The spin boxes limit what they are given: a font size of 0 from a short file becomes 4, and 25
// columns become 20.
void TFormCatMulti::ShowSettings(const CatalogueSettings& s)
{
    SpinColVis->setValue(s.screenColumns);
    SpinRigheVis->setValue(s.screenRows);
    SpinFontVis->setValue(s.screenFontSize);
    SpinColSt->setValue(s.paperColumns);
    SpinFontSt->setValue(s.paperFontSize);
    for (std::size_t i = 0; i < 8; ++i) {
        BoxesVis[i]->setChecked(s.screenBoxes[i]);
        BoxesSt[i]->setChecked(s.paperBoxes[i]);
    }
}

// Walks the list from the archive's current element, so selected elements before it are left out.
// A negative limit means no limit. The pointers still belong to the archive's list.
std::vector<ELEM*> TFormCatMulti::selectedFromStart(int limit) const
{
    std::vector<ELEM*> elements;
    if (!archive_)
        return elements;
    for (ELEM* e = archive_->PElemtr; e && (limit < 0 || int(elements.size()) < limit); e = e->Psucc)
        if (e->ValidoSel)
            elements.push_back(e);
    return elements;
}

// Resets what an earlier run left behind, then loads settings and captions before the first
// drawing, which needs all of them.
void TFormCatMulti::Prepare(RecArchivio* archive, bool showPrint)
{
    archive_ = archive;
    chosen_ = false;
    offset_ = 0;
    clicks_.clear();
    // The cap bounds the size of the screen image, which could otherwise hold every element on one
    // page. PrintOn does not use this total.
    total_ = archive && archive->PElemtr
                 ? std::clamp(CountSelectedElements(archive->PElemtr), 0, kCatalogueScreenLimit)
                 : 0;
    // Starts from the defaults, which stay in force when the archive has no settings file yet.
    CatalogueSettings settings;
    ReadCatalogueSettings(CatalogueSettingsFile(archive), settings);
    ShowSettings(settings);
    const bool articles = IsArchiveArticleTyped(archive);
    for (std::size_t i = 0; i < 8; ++i) {
        const bool shown = articles || i < 5;
        QString caption = QString::fromUtf8(kBoxCaptions[i]);
        // Role 0 marks a box without a field, which skips the lookup and keeps the fixed caption,
        // as does a role with no field in this archive.
        const int role = articles ? kArticleBoxRoles[i] : (i < 5 ? kPartyBoxRoles[i] : 0);
        const int field = role ? GetPredefinedFieldNumber(archive, role) : 0;
        if (field > 0)
            caption = GetArchiveFieldName(archive, field).trimmed();
        for (QCheckBox* box : {BoxesVis[i], BoxesSt[i]}) {
            box->setText(caption);
            box->setVisible(shown);
        }
    }
    BitBtnStampa->setVisible(showPrint);
    PageControl1->setCurrentWidget(TabVisualizza);
    // Drawn explicitly, because the tab signal does not fire when the view tab is already the
    // current one.
    DrawPage();
}

void TFormCatMulti::DrawPage()
{
    try {
        QFont font = FontVis->font();
        font.setPointSize(std::clamp(SpinFontVis->value(), 4, 30));
        // Font metrics depend on the device, so the text is measured on an image like the one the
        // page is drawn on.
        QImage probe(1, 1, QImage::Format_RGB32);
        const int lineHeight = roundHalfEven(QFontMetrics(font, &probe).boundingRect(QStringLiteral("W")).height() * 1.01);
        // The page is drawn to the width inside the view's frame (it keeps room for the vertical
        // scroll bar itself); before the view is laid out, to the form's width less its margins.
        const int clientWidth = ScrollBox1->testAttribute(Qt::WA_Resized) ? ScrollBox1->contentsRect().width()
                                                                          : width() - 40;
        geometry_ = ScreenCatalogueGeometry(clientWidth, SpinColVis->value(), SpinRigheVis->value(), total_, lineHeight);
        page_ = QImage(std::max(geometry_.imageWidth, 1), std::max(geometry_.imageHeight, 1), QImage::Format_RGB32);
        page_.fill(Qt::white);
        // The old entries belong to the previous page, and a click must not reach an element that
        // is no longer shown.
        clicks_.clear();
        QPainter painter(&page_);
        painter.setFont(font);
        const CatalogueBoxes boxes = SettingsFromControls().screenBoxes;
        const std::vector<ELEM*> elements = selectedFromStart(total_);
        int i = 0;
        // The list is gathered from the start each time, and the offset skips the pages before.
        // The counter i gives the cell number on this page, from 1.
        for (std::size_t k = std::size_t(offset_); k < elements.size() && i < geometry_.perPage(); ++k) {
            ++i;
            const QPoint origin = CatalogueCellOrigin(geometry_, i);
            drawCell(painter, geometry_, origin, elements[k], boxes, font.pointSize(), true);
            // The rectangle covers the photo area only, so a click on the text lines picks
            // nothing.
            clicks_.push_back({QRect(origin.x(), origin.y(), geometry_.cellWidth + 1, geometry_.photoHeight + 1),
                               elements[k]});
        }
        // The painter must let go of the image before it is turned into a pixmap.
        painter.end();
        Image1->setPixmap(QPixmap::fromImage(page_));
        Image1->resize(page_.size());
        // Shows the number of the last element on the page: with an offset of 12, 12 cells and 30
        // elements it reads 24/30.
        LabelConta->setText(QString::number(i + offset_) + QStringLiteral("/") + QString::number(total_));
        BitBtnPrec->setEnabled(offset_ > 0);
        BitBtnSucc->setEnabled(offset_ + geometry_.perPage() < total_);
        // When everything fits on one page both buttons disappear instead of staying disabled.
        const bool paging = BitBtnPrec->isEnabled() || BitBtnSucc->isEnabled();
        BitBtnPrec->setVisible(paging);
        BitBtnSucc->setVisible(paging);
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Durante la visualizzazione"));
    }
}

// Serves screen and paper alike, with all sizes taken from the geometry. The frame encloses the
// photo area and two text lines below it.
void TFormCatMulti::drawCell(QPainter& painter, const CatalogueGeometry& g, QPoint origin, const ELEM* element,
                             const CatalogueBoxes& boxes, int fontSize, bool screen)
{
    const CatalogueTexts texts = CatalogueCellTexts(archive_, element, boxes);
    const int w = g.cellWidth;
    const int h = g.photoHeight;
    const int L = g.lineHeight;
    const int x = origin.x();
    const int y = origin.y();
    painter.setPen(Qt::black);
    painter.drawRect(QRect(x - 1, y - 1, w + 2, h + 2 * L + 2));
    QImage photo;
    const QString photoPath = GetElementPhotoPath(archive_, element);
    if (QFileInfo::exists(photoPath))
        photo.load(photoPath);
    // A file that exists but cannot be decoded leaves the image null, and the cell falls back to
    // text just as with no file.
    if (!photo.isNull() && photo.width() > 0 && photo.height() > 0) {
        // The smaller ratio fits the whole photo without distortion and also enlarges small ones:
        // 300 by 300 in a cell of 200 by 150 becomes 150 by 150, set 26 pixels in from the left.
        const double scale = std::min(double(w) / photo.width(), double(h) / photo.height());
        const int pw = int(photo.width() * scale);
        int ph = int(photo.height() * scale);
        const int px = x + (w - pw) / 2 + 1;
        const int py = y + (h - ph) / 2 + 1;
        if (screen)
            ph -= 3;
        // At least one pixel high, since a very flat photo could otherwise end at zero or below
        // after the screen reduction.
        painter.drawImage(QRect(px, py, pw, std::max(ph, 1)), photo);
    } else {
        // The two texts fill the middle half of the photo area, a quarter each, 6 points larger
        // than the lines below.
        drawFittedText(painter, QRect(x, y + h / 4, w - 3, h / 4), texts.fallback1, fontSize + 6);
        drawFittedText(painter, QRect(x, y + h / 2, w - 3, h / 4), texts.fallback2, fontSize + 6);
    }
    drawFittedText(painter, QRect(x, y + h, w, L), texts.firstLine(), fontSize);
    drawFittedText(painter, QRect(x, y + h + L, w, L), texts.description, fontSize);
}

// Edges count as inside. The table and the geometry come from the same DrawPage call and must stay
// in step.
bool TFormCatMulti::PickAt(QPoint at)
{
    for (const ClickCell& cell : clicks_) {
        if (at.x() < cell.photo.left() || at.x() > cell.photo.left() + geometry_.cellWidth || at.y() < cell.photo.top()
            || at.y() > cell.photo.top() + geometry_.photoHeight)
            continue;
        // Clearing comes first: done after the next two lines, it would unselect the picked
        // element again.
        SetAllVisibleAndSelectedFlags(archive_->PE(), false);
        cell.element->ValidoSel = true;
        cell.element->ValidoGrd = true;
        // Makes the pick the current element, which is where a later walk through the selection
        // would start.
        archive_->PElemtr = cell.element;
        chosen_ = true;
        accept();
        return true;
    }
    return false;
}

bool TFormCatMulti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        // Every press on the image is consumed, whichever button it is and whether or not it hits
        // a photo.
        PickAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCatMulti::PrecedenteClick()
{
    // The page size may have grown since the offset was reached: offset 4 with 12 per page goes
    // back to 0, not below it.
    offset_ = std::max(offset_ - geometry_.perPage(), 0);
    PageControl1->setCurrentWidget(TabVisualizza);
    DrawPage();
}

void TFormCatMulti::SuccessivaClick()
{
    // The same test as for the button in DrawPage, so the offset cannot pass the last element.
    if (offset_ + geometry_.perPage() < total_)
        offset_ += geometry_.perPage();
    PageControl1->setCurrentWidget(TabVisualizza);
    DrawPage();
}

// Returns 0 without a message when the printer cannot be started. After an error midway the result
// is the number of cells drawn until then, although the job is aborted.
int TFormCatMulti::PrintOn(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int printed = 0;
    try {
        // Declared inside the try block, so it is already destroyed when the catch shows its
        // message.
        WaitCursor wait;
        QFont font = FontVis->font();
        font.setPointSize(std::clamp(SpinFontSt->value(), 4, 30));
        painter.setFont(font);
        painter.setPen(Qt::black);
        // In printer pixels, the unit the painter draws in; only the width and height are used.
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        const int lineHeight = lineHeightOf(font, &printer, 1.1);
        const CatalogueGeometry g = PaperCatalogueGeometry(page.width(), page.height(), SpinColSt->value(), lineHeight);
        const CatalogueBoxes boxes = SettingsFromControls().paperBoxes;
        // No limit here: the print can hold more elements than the screen's total.
        const std::vector<ELEM*> elements = selectedFromStart(-1);
        int cell = 0;
        for (ELEM* element : elements) {
            // The new page is started only when another element needs it, so a last page that is
            // exactly full is not followed by an empty one: 70 elements at 35 per page give two
            // pages.
            if (cell == g.perPage()) {
                printer.newPage();
                cell = 0;
            }
            ++cell;
            drawCell(painter, g, CatalogueCellOrigin(g, cell), element, boxes, font.pointSize(), false);
            ++printed;
            LabelConta->setText(QString::number(printed) + QStringLiteral("/") + QString::number(elements.size()));
        }
        painter.end();
        wait.release();
        LabelConta->setText(QStringLiteral("Stampa effettuata"));
    } catch (const std::exception&) {
        printer.abort();
        ShowError(QStringLiteral("Durante la stampa"));
    }
    return printed;
}

void TFormCatMulti::StampaClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    PrintOn(printer);
}

void TFormCatMulti::PersonalizzaClick()
{
    PageControl1->setCurrentWidget(TabParametri);
}

void TFormCatMulti::OkClick()
{
    PageControl1->setCurrentWidget(TabVisualizza);
    DrawPage();
}

void TFormCatMulti::LeggiConfigurazioneClick()
{
    const QString path = ChooseConfigurationFile(QString(), QString(), QString(), QStringLiteral("~19"), QString(),
                                                 QString(), QString(), false, false, true);
    if (path.isEmpty())
        return;
    // Starting from the controls keeps the present values when the chosen file cannot be opened.
    CatalogueSettings settings = SettingsFromControls();
    ReadCatalogueSettings(path, settings);
    // Nothing is drawn yet; the page follows when the view tab comes back.
    ShowSettings(settings);
}

void TFormCatMulti::showEvent(QShowEvent* event)
{
    placement_.Restore(this);
    QDialog::showEvent(event);
    // Prepare drew the page before the form was on screen, so it is drawn again for the place and
    // size just restored.
    DrawPage();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormCatMulti::done(int code)
{
    // Saved before the base class hides the form.
    placement_.Save(this);
    QDialog::done(code);
}

bool ShowPhotoCatalogue(RecArchivio* archive, bool showPrint)
{
    // The tests run in this order because the later ones read the archive's members.
    if (!archive || !archive->PElemtr || !EnsureArchivesLoaded(archive->TipoArc7))
        return false;
    TFormCatMulti form;
    form.Prepare(archive, showPrint);
    ShowFormModal(form);
    // Written however the form was closed, so changed parameters are kept even without OK, and a
    // configuration read from another file becomes this archive's own.
    WriteCatalogueSettings(CatalogueSettingsFile(archive), form.SettingsFromControls());
    // The answer is the pick, not the dialog's result code.
    return form.chosen();
}

}  // namespace zel
