// The layout editor's page commands: the position and font tools of "Dimensioni", the end of the
// detail at the "Segue" text, the default images and the PDF twin of "Immagini", the number and year
// rule of "Preferenze", and the keys and painting of the grids.

#include "printing/layout_editor_form.h"

#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/text_utils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zel {

namespace {

int NearestInteger(double x)
{
    return int(RoundToInteger(x));
}

QString RealText(double value)
{
    return FormatNumber(11, true, value);
}

// A point at the origin is a position never set, not a place on the sheet.
bool IsPosition(double x, double y)
{
    return x != 0 || y != 0;
}

// The lower bound wins when the bounds cross: the minimum is taken first, so Bounded(5, 10, 3)
// gives 10, a case std::clamp leaves undefined.
double Bounded(double value, double lo, double hi)
{
    return std::max(lo, std::min(value, hi));
}

// These are the item positions of RadioPosizioni, so they must follow the order of the captions in
// BuildPositionTools: "Trasla", "Riduci", "Azzera".
constexpr int kMoveAction = 0;
constexpr int kScaleAction = 1;
constexpr int kClearAction = 2;

}  // namespace

// --- The position tools over the model ------------------------------------------------------------------

bool LayoutRegionToolValid(const LayoutRegionTool& t)
{
    // Each range must run forwards and end above zero, so a region whose end was left at 0 is
    // refused. A range of a single coordinate, such as from 20 to 20, is accepted.
    if (!(t.toX >= t.fromX && t.toX > 0 && t.toY >= t.fromY && t.toY > 0))
        return false;
    // Clearing uses neither amount, so the region alone decides.
    if (t.action == LayoutRegionAction::Clear)
        return true;
    // A move or reduction without any amount would leave the layout as it is. For Scale a negative
    // amountX passes the last test and enlarges: -50 gives a factor of 1.5.
    if (IsZero(t.amountX) && IsZero(t.amountY))
        return false;
    // A reduction of 100 % or more would turn lengths and sizes to nothing or below.
    return t.action != LayoutRegionAction::Scale || t.amountX < 100;
}

// Changes the model in place and expects a tool that LayoutRegionToolValid has accepted. Fields
// and figures are judged point by point against the region; the measures of the sheet, the detail
// and the images follow only a Scale that spans the whole sheet along its axis. Positions typed in
// the pages must already be in the model, and the pages must be filled again afterwards.
void ApplyLayoutRegionTool(DocumentLayout& m, const LayoutRegionTool& t)
{
    // The borders belong to the region. A point at 0,0 is outside even when the region starts at
    // 0, so unset positions are neither moved nor scaled.
    auto inRegion = [&t](double x, double y) {
        return IsPosition(x, y) && x >= t.fromX && x <= t.toX && y >= t.fromY && y <= t.toY;
    };
    // The factor left after the reduction: 20 % gives 0.8. It serves both axes, so amountY has no
    // effect on a Scale.
    const double f = 1 - t.amountX / 100;
    // One point; for a field's part its length and size follow the X scaling.
    auto treat = [&](double& x, double& y, double* length, int* size) {
        // The test comes before either coordinate changes, so both are treated according to where
        // the point stood at the start.
        if (!inRegion(x, y))
            return;
        // A single coordinate at 0 counts as unset even when the other is set: moving (0, 50) by
        // 10 on both axes gives (0, 60).
        if (t.action == LayoutRegionAction::Move) {
            if (t.alongX && x != 0)
                x += t.amountX;
            if (t.alongY && y != 0)
                y += t.amountY;
            return;
        }
        if (t.alongX && x != 0) {
            x *= f;
            if (length)
                *length *= f;
            // The size follows the square root of the factor, so text shrinks less than the space
            // it gets. With 36 % the factor is 0.64: a length of 50 becomes 32, while a size of 20
            // becomes 16. A reduction along Y alone leaves both untouched.
            if (size)
                *size = NearestInteger(*size * std::sqrt(f));
        }
        if (t.alongY && y != 0)
            y *= f;
    };
    // The parameter is generic so that the same steps serve each block of RecParDoc2 fields,
    // whatever its container type.
    auto treatBlock = [&](auto& block) {
        for (RecParDoc2& field : block) {
            if (t.action == LayoutRegionAction::Clear) {
                // Either of the two positions inside the region empties the whole field, including
                // a second part that lies outside it. The position of the bar code alone does not
                // count.
                if (inRegion(field.x1, field.y1) || inRegion(field.x2, field.y2))
                    field = RecParDoc2();
                continue;
            }
            // The three positions of a field are tested separately, so a part inside the region
            // moves while another outside it stays where it was.
            treat(field.x1, field.y1, &field.Lung1, &field.Size1);
            treat(field.x2, field.y2, &field.Lung2, &field.Size2);
            // Only the position of the bar code changes; without pointers, treat has no length or
            // size to scale.
            treat(field.xCodBar, field.yCodBar, nullptr, nullptr);
        }
    };
    treatBlock(m.ExtraDataFields);
    treatBlock(m.HeaderFields);
    treatBlock(m.RowFields);
    treatBlock(m.TotalsFields);
    treatBlock(m.PartyFields);
    treatBlock(m.ConstantFields);
    treatBlock(m.EInvoiceFields);
    for (LayoutFigure& figure : m.Figures) {
        if (t.action == LayoutRegionAction::Clear) {
            // One corner inside is enough to remove the figure. A frame that surrounds the region,
            // or crosses it with no corner inside, stays: with a region from 50 to 100 on both
            // axes, a frame from (10, 10) to (200, 200) is kept.
            if (inRegion(figure.X1, figure.Y1) || inRegion(figure.X2, figure.Y1) || inRegion(figure.X1, figure.Y2) ||
                inRegion(figure.X2, figure.Y2))
                figure = LayoutFigure();
            continue;
        }
        // Each end is treated by itself, so a figure with one end in the region is stretched or
        // shortened. Moving X by 5 in a region that stops at X 50 turns a line from (10, 10) to
        // (60, 10) into one from (15, 10) to (60, 10).
        treat(figure.X1, figure.Y1, nullptr, nullptr);
        treat(figure.X2, figure.Y2, nullptr, nullptr);
    }
    if (t.action != LayoutRegionAction::Scale)
        return;
    auto scale = [f](int& value) { value = NearestInteger(value * f); };
    // The sheet narrows only when the region covers its full width; a reduction of one part must
    // not change the paper. The comparison needs the old width, so it comes before the scaling: 10
    // % on a sheet of 210 gives 189. The Y range plays no part here.
    if (t.alongX && t.fromX <= 1 && t.toX >= m.SheetWidth) {
        scale(m.SheetWidth);
        scale(m.LeftSpace);
        // Images have no region test of their own: they follow the sheet, so they change only
        // together with it.
        for (LayoutImage& image : m.Images) {
            scale(image.X1);
            scale(image.X2);
        }
    }
    // The height is judged independently of the width. Start, end and pitch of the detail must
    // shrink together to keep its number of rows: with a factor of 0.8, a detail from 100 to 220
    // at pitch 5 becomes 80 to 176 at pitch 4, still 24 rows. Rounding to whole numbers can shift
    // this slightly.
    if (t.alongY && t.fromY <= 1 && t.toY >= m.SheetHeight) {
        for (int* value : {&m.SheetHeight, &m.TopSpace, &m.DetailStartY, &m.DetailEndY, &m.RowPitch})
            scale(*value);
        for (LayoutImage& image : m.Images) {
            scale(image.Y1);
            scale(image.Y2);
        }
    }
}

// Two tests are needed because the name may come with or without an extension. "Doc_pdf.abc"
// matches only once its extension is removed, while in "Doc.v2_PDF" the ending itself would be
// taken for the extension, so only the test on the full name finds it. Case is ignored.
bool IsPdfTwinLayoutName(const QString& name)
{
    const QLatin1String twin("_PDF");
    return name.toUpper().endsWith(twin) || QFileInfo(name).completeBaseName().toUpper().endsWith(twin);
}

// --- Building the tools ---------------------------------------------------------------------------------

void TFormModPdP::BuildPositionTools(QGridLayout* page)
{
    auto* group = new QGroupBox(QStringLiteral(" Posizioni "), TabDimensioni);
    auto* g = new QGridLayout(group);
    RadioPosizioni = new RadioGroupBox(group);
    RadioPosizioni->setItems({QStringLiteral("Trasla"), QStringLiteral("Riduci"), QStringLiteral("Azzera")});
    RadioPosizioni->setColumns(3);
    RadioPosizioni->setItemIndex(kMoveAction);
    g->addWidget(RadioPosizioni, 0, 0, 1, 4);
    CheckPosX = new QCheckBox(QStringLiteral("X"), group);
    CheckPosY = new QCheckBox(QStringLiteral("Y"), group);
    g->addWidget(CheckPosX, 1, 0);
    g->addWidget(CheckPosY, 1, 1);
    // Adds a caption and its box in two adjacent columns and records the pair in labels_. The
    // optional pointer hands the label back when its text must change later, as for LabelDiX.
    auto edit = [this, g, group](const QString& caption, int row, int column, QLabel** labelOut = nullptr) {
        auto* label = new QLabel(caption, group);
        auto* e = new QLineEdit(group);
        e->setMaximumWidth(80);
        label->setBuddy(e);
        g->addWidget(label, row, column);
        g->addWidget(e, row, column + 1);
        labels_.insert(e, label);
        // The number is reformatted when editing ends, by Enter or loss of focus, so a half-typed
        // value is not disturbed. Setting the text from code does not emit this signal, hence no
        // loop.
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(ReformatNumberOrWarn(e->text(), 11)); });
        if (labelOut)
            *labelOut = label;
        return e;
    };
    EditDaX = edit(QStringLiteral("da X"), 2, 0);
    EditAX = edit(QStringLiteral(" a X"), 2, 2);
    EditDaY = edit(QStringLiteral("da Y"), 3, 0);
    EditAY = edit(QStringLiteral(" a Y"), 3, 2);
    EditDiX = edit(QStringLiteral("trasla la X di"), 4, 0, &LabelDiX);
    EditDiY = edit(QStringLiteral(" di "), 4, 2, &LabelDiY);
    ButtonPosizioni = new QPushButton(QStringLiteral("Trasla"), group);
    g->addWidget(ButtonPosizioni, 5, 0, 1, 2);
    connect(ButtonPosizioni, &QPushButton::clicked, this, [this] { ButtonPosizioniClick(); });
    connect(RadioPosizioni, &RadioGroupBox::itemClicked, this, [this] { UpdatePositionToolControls(); });
    for (QCheckBox* box : {CheckPosX, CheckPosY})
        connect(box, &QCheckBox::toggled, this, [this] { UpdatePositionToolControls(); });

    // The group fills rows 0 to 6 of column 5; BuildFontTools starts at row 7 of the same column,
    // so a change of this span must be matched there.
    page->addWidget(group, 0, 5, 7, 1);
}

void TFormModPdP::BuildFontTools(QGridLayout* page)
{
    auto* column = new QVBoxLayout;
    auto* fonts = new QGroupBox(QStringLiteral(" Caratteri "), TabDimensioni);
    auto* g = new QGridLayout(fonts);
    ButtonFont = new QPushButton(QStringLiteral("Carattere"), fonts);
    connect(ButtonFont, &QPushButton::clicked, this, [this] { ChooseToolFont(); });
    EditFont = new QLineEdit(QStringLiteral("Arial"), fonts);
    // UpdateFontToolControls uses buttons and a radio group created further down, so the text must
    // not change before this method has built them. The initial "Arial" is set before the
    // connection and does not trigger it.
    connect(EditFont, &QLineEdit::textChanged, this, [this] { UpdateFontToolControls(); });
    RadioAssegna = new RadioGroupBox(fonts);
    RadioAssegna->setItems({QStringLiteral("tutti i dati"), QStringLiteral("il dettaglio")});
    RadioAssegna->setColumns(2);
    RadioAssegna->setItemIndex(0);
    ButtonAssegna = new QPushButton(QStringLiteral("Assegna"), fonts);
    connect(ButtonAssegna, &QPushButton::clicked, this, [this] { AssignFontToFields(); });
    g->addWidget(ButtonFont, 0, 0);
    g->addWidget(EditFont, 0, 1);
    g->addWidget(RadioAssegna, 1, 0, 1, 2);
    g->addWidget(ButtonAssegna, 2, 0);
    column->addWidget(fonts);

    auto* sizes = new QGroupBox(QStringLiteral(" Riduci / Aumenta i caratteri "), TabDimensioni);
    auto* s = new QGridLayout(sizes);
    RadioRiduciAumenta = new RadioGroupBox(sizes);
    RadioRiduciAumenta->setItems({QStringLiteral("riduci"), QStringLiteral("aumenta")});
    RadioRiduciAumenta->setColumns(2);
    RadioRiduciAumenta->setItemIndex(0);
    connect(RadioRiduciAumenta, &RadioGroupBox::itemClicked, this, [this] { UpdateFontToolControls(); });
    auto* percentLabel = new QLabel(QStringLiteral("in %"), sizes);
    SpinPercCaratteri = new QSpinBox(sizes);
    // The limit of 99 keeps the reduction factor above zero; 0 makes ScaleFontSizes return without
    // changes.
    SpinPercCaratteri->setRange(0, 99);
    percentLabel->setBuddy(SpinPercCaratteri);
    ButtonRiduciCaratteri = new QPushButton(QStringLiteral("Riduci"), sizes);
    connect(ButtonRiduciCaratteri, &QPushButton::clicked, this, [this] { ScaleFontSizes(); });
    s->addWidget(RadioRiduciAumenta, 0, 0, 1, 3);
    s->addWidget(percentLabel, 1, 0);
    s->addWidget(SpinPercCaratteri, 1, 1);
    s->addWidget(ButtonRiduciCaratteri, 1, 2);
    column->addWidget(sizes);
    column->addStretch(1);
    page->addLayout(column, 7, 5, 6, 1);
}

void TFormModPdP::BuildImageDefaults()
{
    for (int i = 0; i < kLayoutImageSlots; ++i) {
        QWidget* group = CheckImmagine[std::size_t(i)]->parentWidget();
        // The cast is unchecked: the image groups must already exist, each with a grid layout
        // whose rows 4 and 5 are free for these buttons.
        auto* g = static_cast<QGridLayout*>(group->layout());
        ButtonLogoSx[std::size_t(i)] = new QPushButton(QStringLiteral("Logo a sinistra"), group);
        ButtonLogoSx[std::size_t(i)]->setToolTip(QStringLiteral("Inserisce il logo di default a sinistra"));
        ButtonLogoDx[std::size_t(i)] = new QPushButton(QStringLiteral("Logo a destra"), group);
        ButtonLogoDx[std::size_t(i)]->setToolTip(QStringLiteral("Inserisce il logo di default a destra"));
        connect(ButtonLogoSx[std::size_t(i)], &QPushButton::clicked, this, [this, i] { SetDefaultLogo(i, false); });
        connect(ButtonLogoDx[std::size_t(i)], &QPushButton::clicked, this, [this, i] { SetDefaultLogo(i, true); });
        g->addWidget(ButtonLogoSx[std::size_t(i)], 4, 0, 1, 2);
        g->addWidget(ButtonLogoDx[std::size_t(i)], 4, 2, 1, 2);
    }
    // The background belongs to the first image and the watermark to the second, because
    // SetFullPageBackground and SetDefaultWatermark write to those fixed slots.
    auto* first = static_cast<QGridLayout*>(CheckImmagine[0]->parentWidget()->layout());
    ButtonSfondo = new QPushButton(QStringLiteral("Sfondo"), CheckImmagine[0]->parentWidget());
    ButtonSfondo->setToolTip(QStringLiteral("Inserisce l’immagine sull’intera pagina come sfondo."));
    connect(ButtonSfondo, &QPushButton::clicked, this, [this] { SetFullPageBackground(); });
    first->addWidget(ButtonSfondo, 5, 0, 1, 2);
    ButtonDuplicatoPdf = new QPushButton(QStringLiteral("Duplicato PDF"), CheckImmagine[0]->parentWidget());
    ButtonDuplicatoPdf->setToolTip(
        QStringLiteral("Serve per creare il duplicato del documento esistente per la stampa in formato pdf"));
    connect(ButtonDuplicatoPdf, &QPushButton::clicked, this, [this] { UsePdfTwinPath(); });
    first->addWidget(ButtonDuplicatoPdf, 5, 2, 1, 2);
    auto* second = static_cast<QGridLayout*>(CheckImmagine[1]->parentWidget()->layout());
    ButtonFiligrana = new QPushButton(QStringLiteral("Filigrana"), CheckImmagine[1]->parentWidget());
    ButtonFiligrana->setToolTip(QStringLiteral("Inserisce l’immagine di default come filigrana del dettaglio"));
    connect(ButtonFiligrana, &QPushButton::clicked, this, [this] { SetDefaultWatermark(); });
    second->addWidget(ButtonFiligrana, 5, 0, 1, 2);
}

// --- Position tools ---------------------------------------------------------------------------------------

void TFormModPdP::UpdatePositionToolControls()
{
    const int action = RadioPosizioni->itemIndex();
    const bool clear = action == kClearAction;
    const bool scale = action == kScaleAction;
    const bool xVisible = !clear;
    CheckPosX->setVisible(xVisible);
    const bool xTicked = xVisible && CheckPosX->isChecked();
    const bool yTicked = CheckPosY->isChecked();
    // A reduction has one percentage for both axes, so the second amount is shown only for a move
    // along Y.
    SetVisibleWithLabel(EditDiY, xVisible && !scale && yTicked);
    // Y alone also needs this box for a reduction, since the factor is taken from the X amount.
    SetVisibleWithLabel(EditDiX, xTicked || yTicked);
    LabelDiX->setText(scale ? QStringLiteral("riduci in % di") : QStringLiteral("trasla la X di"));
    ButtonPosizioni->setText(clear ? QStringLiteral("Azzera") : scale ? QStringLiteral("Riduci") : QStringLiteral("Trasla"));
    ButtonPosizioni->setEnabled(xTicked || yTicked || clear);
}

void TFormModPdP::ButtonPosizioniClick()
{
    const int action = RadioPosizioni->itemIndex();
    LayoutRegionTool tool;
    tool.action = action == kClearAction   ? LayoutRegionAction::Clear
                  : action == kScaleAction ? LayoutRegionAction::Scale
                                           : LayoutRegionAction::Move;
    tool.alongX = tool.action != LayoutRegionAction::Clear && CheckPosX->isChecked();
    tool.alongY = CheckPosY->isChecked();
    bool readable = true;
    // A failed reading only lowers the flag, so all the boxes are read first and a single message
    // covers them.
    auto number = [&readable](const QLineEdit* edit) {
        double value = 0;
        if (!ParseNumber(edit->text(), value, 11))
            readable = false;
        return value;
    };
    tool.fromX = number(EditDaX);
    tool.toX = number(EditAX);
    tool.fromY = number(EditDaY);
    tool.toY = number(EditAY);
    // A hidden box counts as 0, so an amount left there from another action is neither applied nor
    // refused as unreadable.
    tool.amountX = EditDiX->isVisibleTo(this) ? number(EditDiX) : 0;
    tool.amountY = EditDiY->isVisibleTo(this) ? number(EditDiY) : 0;
    // The check comes before the pages are taken over, so a refused tool leaves the model as it
    // was.
    if (!readable || !LayoutRegionToolValid(tool)) {
        ShowError(QStringLiteral("Valori impostati non corretti"));
        return;
    }
    // The tools work on the model: the pages go into it first, so that nothing typed is lost, and a
    // page with a number that cannot be read stops them before anything changes.
    bool errorFlag = false;
    TakePagesIntoModel(errorFlag);
    if (errorFlag) {
        ReportNumericError(true, LayoutEditorPath);
        return;
    }
    ApplyLayoutRegionTool(LayoutModel, tool);
    // The pages still show the old positions. Without this refill, the next TakePagesIntoModel
    // would write them back over the result.
    FillLayoutEditorPages();
    LabelExtraDataRows();
    ShowInfo(QStringLiteral("Operazione terminata"));
}

// --- Font tools ---------------------------------------------------------------------------------------

void TFormModPdP::UpdateFontToolControls()
{
    // A blank name could only empty the font cells, so the command disappears; AssignFontToFields
    // repeats the test for itself.
    ButtonAssegna->setVisible(!EditFont->text().trimmed().isEmpty());
    ButtonRiduciCaratteri->setText(RadioRiduciAumenta->itemIndex() == 1 ? QStringLiteral("Aumenta")
                                                                          : QStringLiteral("Riduci"));
}

void TFormModPdP::ChooseToolFont()
{
    const QString current = EditFont->text().trimmed();
    QFontDialog dialog(QFont(current.isEmpty() ? QStringLiteral("Arial") : current), this);
    dialog.setWindowTitle(QStringLiteral("Carattere"));
    if (ShowFormModal(dialog) != QDialog::Accepted)
        return;
    // Only the family is taken over; the size and style picked in the dialog are dropped.
    EditFont->setText(dialog.currentFont().family());
    UpdateFontToolControls();
}

void TFormModPdP::AssignFontToFields()
{
    const QString name = EditFont->text().trimmed();
    if (name.isEmpty())
        return;
    const bool all = RadioAssegna->itemIndex() != 1;
    // ScaleFontSizes goes through the same nine grids in its own list, so a grid added to one list
    // belongs in the other too. Grid 3 is the detail.
    const std::initializer_list<int> allGrids = {3, 1, 2, 4, 5, 6, 8, 9, 10};
    const std::initializer_list<int> detailOnly = {3};
    for (int grid : all ? allGrids : detailOnly) {
        const int rows = LayoutGridRowCount(grid);
        // Row 0 holds the headings. Within the rows, only cells that already name a font are
        // replaced, so a part without a font stays blank.
        for (int row = 1; row < rows; ++row)
            for (int column : {int(kColFont1), int(kColFont2)})
                if (!GetLayoutGridCell(row, column, grid).trimmed().isEmpty())
                    SetLayoutGridCell(row, column, grid, name);
    }
    if (all)
        ShowInfo(QStringLiteral("Operazione (Assegna caratteri a tutti) terminata"));
    else
        CurrentDialogHost().Beep();
}

void TFormModPdP::ScaleFontSizes()
{
    const int percent = SpinPercCaratteri->value();
    if (percent == 0)
        return;
    const bool enlarge = RadioRiduciAumenta->itemIndex() == 1;
    // The percentage applies directly to the size, without the square root used by
    // ApplyLayoutRegionTool. Equal steps do not cancel out: 50 % down and then 50 % up takes 20 to
    // 10 and then to 15.
    const double factor = enlarge ? 1 + percent / 100.0 : 1 - percent / 100.0;
    for (int grid : {1, 2, 3, 4, 5, 6, 8, 9, 10}) {
        const int rows = LayoutGridRowCount(grid);
        for (int row = 1; row < rows; ++row)
            for (int column : {int(kColSize1), int(kColSize2)}) {
                const QString text = GetLayoutGridCell(row, column, grid);
                double size = 0;
                // Blank and unreadable sizes are left as typed, without stopping the other cells.
                if (IsBlank(text) || !ParseNumber(text, size, 0))
                    continue;
                SetLayoutGridCell(row, column, grid, FormatIntegerBlankZero(NearestInteger(size * factor)));
            }
    }
    ShowInfo(enlarge ? QStringLiteral("Aumento dei caratteri effettuato")
                     : QStringLiteral("Riduzione dei caratteri effettuata"));
}

// --- Other commands of the pages ------------------------------------------------------------------------

void TFormModPdP::SetDetailEndAtSegue()
{
    constexpr int kSegueRow = 14;
    const double segueY = ParseNumberOrZero(GetLayoutGridCell(kSegueRow, kColY1, 1), 11);
    // The detail ends one unit below the text, and the text is then set one unit to the right of
    // the X in row 2 of the detail grid. With a text at Y 240 and that X at 12, the end becomes
    // 241 and the text goes to X 13.
    SpinFineDettaglio->setValue(NearestInteger(segueY + 1));
    const double detailX = ParseNumberOrZero(GetLayoutGridCell(2, kColX1, 3), 11);
    SetLayoutGridCell(kSegueRow, kColX1, 1, RealText(detailX + 1));
}

void TFormModPdP::SetDefaultLogo(int image, bool right)
{
    const auto i = std::size_t(image);
    const double minX = FiguresMinX1();
    const double maxX = FiguresMaxX2();
    // The logo takes half of the width spanned by the figures: from 10 to 200 the middle is 105,
    // so the left logo runs from 10 to 105 and the right one from 105 to 200. The boxes of an
    // image are ordered X1, X2, Y1, Y2.
    const double middle = (minX + maxX) / 2;
    EditImmagine[i]->setText(QStringLiteral("Logo1.bmp"));
    SpinImmagine[i][0]->setValue(NearestInteger(right ? middle : minX));
    SpinImmagine[i][1]->setValue(NearestInteger(right ? maxX : middle));
    SpinImmagine[i][2]->setValue(1);
    SpinImmagine[i][3]->setValue(42);
    CheckCentraX[i]->setChecked(true);
    CheckCentraY[i]->setChecked(false);
}

void TFormModPdP::SetDefaultWatermark()
{
    EditImmagine[1]->setText(QStringLiteral("Logo1-f.bmp"));
    SpinImmagine[1][0]->setValue(NearestInteger(FiguresMinX1() + 3));
    SpinImmagine[1][1]->setValue(NearestInteger(FiguresMaxX2()));
    // The height comes from the detail limits as they are now: 100 and 230 give 103 and 242. If
    // the limits change later, the watermark does not follow until the command is run again.
    SpinImmagine[1][2]->setValue(SpinInizioDettaglio->value() + 3);
    SpinImmagine[1][3]->setValue(SpinFineDettaglio->value() + 12);
    CheckCentraX[1]->setChecked(true);
    CheckCentraY[1]->setChecked(true);
}

void TFormModPdP::SetFullPageBackground()
{
    const double width = SpinLarghezzaFoglio->value();
    const double height = SpinAltezzaFoglio->value();
    SpinImmagine[0][0]->setValue(NearestInteger(Bounded(FiguresMinX1(), 1, 10)));
    // The image follows the outline of the figures but is held near the sheet's edges. On a sheet
    // 210 wide the right side stays between 198 and 209, so figures ending at 190 still give 198.
    // The file name is left as it is.
    SpinImmagine[0][1]->setValue(NearestInteger(Bounded(FiguresMaxX2(), width - 12, width - 1)));
    SpinImmagine[0][2]->setValue(NearestInteger(Bounded(FiguresMinY1(), 1, 6)));
    SpinImmagine[0][3]->setValue(NearestInteger(Bounded(FiguresMaxY2(true), height - 12, height - 3)));
    CheckCentraX[0]->setChecked(false);
    CheckCentraY[0]->setChecked(false);
}

void TFormModPdP::UsePdfTwinPath()
{
    // This only turns the editor to the other path and refreshes what depends on it; the method
    // itself writes no layout file.
    LayoutEditorPath = LayoutEditorPdfPath;
    SetEditorCaption();
    UpdateLayoutImageControls();
}

void TFormModPdP::SetNumberYearRule()
{
    // Row 9 of grid 1 is the document number. The loop looks in grid 6 for a constant "N." to its
    // left at the same height and stops at the first one found.
    constexpr int kNumberRow = 9;
    const double numberX = ParseNumberOrZero(GetLayoutGridCell(kNumberRow, kColX1, 1), 11);
    const double numberY = ParseNumberOrZero(GetLayoutGridCell(kNumberRow, kColY1, 1), 11);
    for (int row = 1; row < LayoutGridRowCount(6); ++row) {
        if (GetLayoutGridCell(row, kColCaption, 6).trimmed() != QLatin1String("N."))
            continue;
        const double x = ParseNumberOrZero(GetLayoutGridCell(row, kColX1, 6), 11);
        const double y = ParseNumberOrZero(GetLayoutGridCell(row, kColY1, 6), 11);
        // Once the number has taken over the constant's X, that constant is no longer to its left,
        // so running the command again does not widen the number twice.
        if (!(x < numberX) || IsNonZero(y - numberY))
            continue;
        // The number takes the place of the constant and prints "N." itself.
        const double length = ParseNumberOrZero(GetLayoutGridCell(kNumberRow, kColLung1, 1), 11);
        SetLayoutGridCell(row, kColLung1, 6, QString());
        SetLayoutGridCell(kNumberRow, kColX1, 1, RealText(x));
        // The right end stays in place: a number at X 110 with length 30 and a constant at X 100
        // give X 100 and length 40, both ending at 140.
        SetLayoutGridCell(kNumberRow, kColLung1, 1, RealText(length + numberX - x));
        CheckNPrima->setChecked(true);
        break;
    }
    // The year and the digit count are set whether or not a constant was found.
    CheckAnno->setChecked(true);
    SpinCifreNumero->setValue(0);
}

void TFormModPdP::PickFigureNote()
{
    if (CurrentLayoutGrid != kDrawingGrid || CurrentLayoutRow < 1)
        return;
    const QString current = GetLayoutGridCell(CurrentLayoutRow, 1, kDrawingGrid);
    QString result = current;
    PickValueFromTable(QStringLiteral("Tipo Figura"), QStringLiteral("Descrizione"), QStringLiteral("TpFigura.tab"),
                       result, -1, true, true, false, current);
    // The picker reports its outcome through this shared flag, so it must be read straight after
    // the call; a cancelled choice leaves the note unchanged.
    if (TableChoiceConfirmed)
        SetLayoutGridCell(CurrentLayoutRow, 1, kDrawingGrid, result);
    FocusLayoutGrid(kDrawingGrid);
}

// --- Grid keys and painting -----------------------------------------------------------------------------

namespace {

bool IsNumericColumn(int grid, int column)
{
    // In the drawing grid, columns 3 to 6 are X1, Y1, X2 and Y2. The field grids are tested by
    // ranges, which rely on the order of the column constants: a column inserted inside a range
    // becomes numeric too.
    if (grid == kDrawingGrid)
        return column >= 3 && column <= 6;
    return (column >= kColLung1 && column <= kColY1) || (column >= kColStyle1 && column <= kColAlign1) ||
           (column >= kColLung2 && column <= kColY2) || (column >= kColStyle2 && column <= kColBarModule);
}

// Headings: X in maroon, Y in navy, L in red; texts left, numbers right; the first column of each
// group of the field grids shaded.
class LayoutGridDelegate : public CommitFirstDelegate {
public:
    LayoutGridDelegate(int grid, std::function<void(int)> onKey, QObject* parent)
        : CommitFirstDelegate(std::move(onKey), parent), grid_(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        CommitFirstDelegate::initStyleOption(option, index);
        // The style of each cell depends on the text in row 0 of its column, so changing a heading
        // can also change the alignment of the cells below it.
        const QString heading = index.model()->index(0, index.column()).data().toString();
        if (index.row() == 0) {
            QColor colour;
            // The first match decides, so a heading with both X and L is maroon, not red.
            if (heading.contains(u'X'))
                colour = QColor(128, 0, 0);
            else if (heading.contains(u'Y'))
                colour = QColor(0, 0, 128);
            else if (heading.contains(u'L'))
                colour = QColor(255, 0, 0);
            if (colour.isValid())
                option->palette.setColor(QPalette::Text, colour);
        }
        bool left = false;
        for (const char* text : {"Campo", "Carat", "Note", "Disegno", "Prefisso", "Suffisso"})
            left = left || heading.contains(QLatin1String(text));
        option->displayAlignment = (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        static constexpr int kGroupColumns[] = {1, 5, 10, 14, 19, 24};
        if (grid_ != kDrawingGrid && index.row() > 0 &&
            std::find(std::begin(kGroupColumns), std::end(kGroupColumns), index.column()) != std::end(kGroupColumns))
            option->backgroundBrush = QColor(236, 236, 236);
    }

private:
    int grid_;
};

}  // namespace

void TFormModPdP::InstallGridBehaviour(QTableWidget* table, int grid)
{
    // A view does not own its delegate, so the table is made its parent and deletes it. The lambda
    // carries the grid number, which tells GridCellKey which table the key came from.
    table->setItemDelegate(new LayoutGridDelegate(grid, [this, grid](int key) { GridCellKey(grid, key); }, table));
    table->installEventFilter(this);
}

void TFormModPdP::CommitLayoutGridCell(int grid, int row, int column)
{
    QTableWidget* table = LayoutGrid(grid);
    // Headings and the caption column are not editable data. The test also stops the -1 that Qt
    // returns when no cell is current.
    if (!table || row < 1 || column < 1 || row >= table->rowCount() || column >= table->columnCount())
        return;
    QString text = GridCellText(table, row, column);
    // A lone "+" repeats the cell above. Row 1 is excluded because the cell above it is a heading.
    // The copied text still passes through the column rules below.
    if (row > 1 && text.trimmed() == QLatin1String("+"))
        text = GridCellText(table, row - 1, column);
    else
        text = TrimAndRemoveControlChars(text);
    if (IsNumericColumn(grid, column))
        text = ReformatNumberOrWarn(text, 11);
    if (grid != kDrawingGrid && (column == kColSwitchedOff || column == kColBarOff))
        text = NormaliseSNOrBlank(text);
    SetGridCellText(table, row, column, text);
    if (grid == kDrawingGrid) {
        // A vertical line has one X and a horizontal line one Y, so entering the first end fills
        // in the second: X1 goes to X2, or Y1 to Y2. The copy runs one way only; a second end
        // typed afterwards is kept.
        const QString note = GridCellText(table, row, 1).toUpper();
        if (column == 3 && note.contains(QLatin1String("VERTICALE")))
            SetGridCellText(table, row, 5, text);
        else if (column == 4 && note.contains(QLatin1String("ORIZZONTALE")))
            SetGridCellText(table, row, 6, text);
    }
}

void TFormModPdP::GridCellKey(int grid, int key)
{
    QTableWidget* table = LayoutGrid(grid);
    if (!table)
        return;
    const int row = table->currentRow();
    const int column = table->currentColumn();
    // The cell is committed before the move, while row and column still refer to the one just
    // edited.
    CommitLayoutGridCell(grid, row, column);
    // Tab goes right and any other key reported here goes down; at the last column or row the
    // current cell stays put instead of wrapping.
    if (key == Qt::Key_Tab) {
        if (column + 1 < table->columnCount())
            table->setCurrentCell(row, column + 1);
    } else if (row + 1 < table->rowCount()) {
        table->setCurrentCell(row + 1, column);
    }
}

}  // namespace zel
