/*
 * Lets the user pick a category kind and a measure, then shows the summary of the chosen documents
 * in a modal window that can print, sort and search it. OpenCategorySummaryOfRefs runs the
 * chooser, keeps the choice for the run and passes it to ShowCategorySummary, which builds the
 * grid and writes its totals before the window exists. The window copies the cells into its table
 * once, so sorting changes the table while summary_ keeps the order of the document list. Sort and
 * search are both bounded by lastDataRow_, and the last search hit reaches the cell colours
 * through the delegate.
 */
#include "docflow/category_summary_form.h"

#include "archive/masterdata_hooks.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"
#include "masterdata/grid_sort_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kCategoryPrintSlot = 52;
// Windows colour values hold blue in the high byte: 0x800000 is navy and 0x0000FF is red. They
// have to pass through ColourFromWindowsValue before they become a QColor.
constexpr int kNavyColour = 0x800000;
constexpr int kRedColour = 0x0000FF;

// Outlives the window, so a summary opened later in the run can take the place where the previous
// one was closed.
struct CategoryFormState {
    KeptWindowPlacement placement;
};
CategoryFormState categoryFormState;
StateResetRegistration resetCategoryFormState([] { categoryFormState = CategoryFormState(); });

QString KindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// BitBtn2Click marks the same two columns for the printout; change both together or screen and
// paper will differ.
bool IsLeftAligned(int column)
{
    return column == 2 || column == kCategoryNameColumn;
}

// Asks the form for the colours at each paint, so a new current row or search hit needs only a
// repaint of the viewport. The form is also the parent, which keeps form_ valid for the delegate's
// lifetime.
class CategoryCellDelegate : public QStyledItemDelegate {
public:
    explicit CategoryCellDelegate(TFormRpCatM* form) : QStyledItemDelegate(form), form_(form) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The title row leaves here with its default alignment and colours; JvSgDrawCell is meant
        // for data cells.
        if (index.row() == 0) {
            option->font.setBold(true);
            return;
        }
        option->displayAlignment = Qt::AlignVCenter | (IsLeftAligned(index.column()) ? Qt::AlignLeft : Qt::AlignRight);
        const auto [text, background] = form_->JvSgDrawCell(index.row(), index.column());
        option->palette.setColor(QPalette::Text, text);
        option->backgroundBrush = background;
    }

private:
    TFormRpCatM* form_;
};

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
// of them. The chooser makes OK its default explicitly.
QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// --- The chooser ----------------------------------------------------------------------------------

TFormSc_Cat::TFormSc_Cat(const QString& title, const std::vector<int>& kinds, int measure, QWidget* parent)
    : QDialog(parent), kinds_(kinds)
{
    setObjectName(QStringLiteral("FormSc_Cat"));
    setWindowTitle(QStringLiteral("Seleziona"));
    LabelTitle = new QLabel(title, this);
    LabelTitle->setVisible(!title.isEmpty());
    RadioGroupKind = new RadioGroupBox(QStringLiteral(" Categoria da riepilogare "), this);
    QStringList captions;
    // The captions follow the order of kinds_, because ChosenKind turns the index of the radio
    // button back into a kind through that vector.
    for (int kind : kinds_)
        captions << KindCaption(kind);
    RadioGroupKind->setItems(captions);
    RadioGroupKind->setItemIndex(captions.isEmpty() ? -1 : 0);
    RadioGroupMeasure = new RadioGroupBox(QStringLiteral(" Riepilogo ... "), this);
    QStringList measures;
    for (int m = 0; m < kCategoryMeasureCount; ++m)
        measures << CategoryMeasureCaption(m);
    RadioGroupMeasure->setItems(measures);
    RadioGroupMeasure->setColumns(kCategoryMeasureCount);
    // A measure outside the range picks the nearest one: 7 selects 3 and -1 selects 0.
    RadioGroupMeasure->setItemIndex(std::clamp(measure, 0, kCategoryMeasureCount - 1));
    BitBtnOk = MakeButton(QStringLiteral("OK"), this);
    BitBtnOk->setDefault(true);
    BitBtnAnnulla = MakeButton(QStringLiteral("Annulla"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitle);
    layout->addWidget(RadioGroupKind);
    layout->addWidget(RadioGroupMeasure);
    layout->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// With kinds 6 and 0 offered, the second button has index 1 and gives kind 0. No selection gives
// -1, which ChooseSummaryCategory treats like a cancel.
int TFormSc_Cat::ChosenKind() const
{
    const int index = RadioGroupKind->itemIndex();
    return index >= 0 && index < int(kinds_.size()) ? kinds_[size_t(index)] : -1;
}

int TFormSc_Cat::ChosenMeasure() const
{
    return std::max(0, RadioGroupMeasure->itemIndex());
}

// The measure passed in is preselected, while kind is only written. Both keep their values unless
// the function returns true, so a caller can pass its remembered choice directly.
bool ChooseSummaryCategory(const QString& title, int& kind, int& measure)
{
    const std::vector<int> kinds = OfferedCategoryKinds();
    if (kinds.empty()) {
        ShowError(QStringLiteral("Nessuna categoria risulta definita"));
        return false;
    }
    TFormSc_Cat form(title, kinds, measure);
    if (ShowFormModal(form) != QDialog::Accepted || form.ChosenKind() < 0)
        return false;
    kind = form.ChosenKind();
    measure = form.ChosenMeasure();
    return true;
}

// --- The summary window ---------------------------------------------------------------------------

TFormRpCatM::TFormRpCatM(const CategorySummaryGrid& summary, QWidget* parent) : QDialog(parent), summary_(summary)
{
    setObjectName(QStringLiteral("FormRpCatM"));
    setWindowTitle(QStringLiteral("Riepilogo per \"") + KindCaption(summary_.Kind) + u'"');
    JvSg = new QTableWidget(0, summary_.columnCount(), this);
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvSg->setSelectionMode(QAbstractItemView::SingleSelection);
    JvSg->setItemDelegate(new CategoryCellDelegate(this));

    BitBtn2 = MakeButton(QStringLiteral("Stampa"), this);
    Button_Ordina = MakeButton(QStringLiteral("Ordina"), this);
    Button_trov = MakeButton(QStringLiteral("Trova"), this);
    Button_succ = MakeButton(QStringLiteral("Successivo"), this);
    Button_succ->setEnabled(false);
    Button_OptCol = MakeButton(QStringLiteral("Colonne"), this);
    Button_OptCol->setToolTip(
        QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));
    BitBtn3 = MakeButton(QStringLiteral("Help"), this);
    BitBtn1 = MakeButton(QStringLiteral("Chiudi"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, Button_Ordina, Button_trov, Button_succ, Button_OptCol, BitBtn3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvSg, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    connect(BitBtn2, &QPushButton::clicked, this, &TFormRpCatM::BitBtn2Click);
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormRpCatM::Button_OrdinaClick);
    connect(Button_trov, &QPushButton::clicked, this, &TFormRpCatM::Button_trovClick);
    connect(Button_succ, &QPushButton::clicked, this, &TFormRpCatM::Button_succClick);
    connect(Button_OptCol, &QPushButton::clicked, this, &TFormRpCatM::Button_OptColClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormRpCatM::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // The data rows end where the blank row above the totals begins.
    lastDataRow_ = 0;
    // With five documents in rows 1 to 5, row 6 is blank and "Totali" stands in row 7, so 7 - 2
    // gives 5. Searching from the bottom finds the totals before a data row that happens to hold
    // the same text.
    for (int r = summary_.rowCount() - 1; r >= 1; --r) {
        if (summary_.at(r, kCategoryNameColumn) == QLatin1String("Totali")) {
            lastDataRow_ = r - 2;
            break;
        }
    }
    // Without usable totals the number of documents serves as the last row index, since row 0
    // holds the titles. With no documents it stays 0 and sorting does nothing.
    if (lastDataRow_ <= 0)
        lastDataRow_ = summary_.DocumentRows;
    ShowCells();
    SetGridFixedCells(JvSg, 1, 0);
}

// Painting is suspended during the fill so that the table is not redrawn cell by cell.
void TFormRpCatM::ShowCells()
{
    JvSg->setUpdatesEnabled(false);
    JvSg->setRowCount(summary_.rowCount());
    for (int r = 0; r < summary_.rowCount(); ++r)
        for (int c = 0; c < summary_.columnCount(); ++c)
            SetGridCellText(JvSg, r, c, summary_.at(r, c));
    JvSg->setUpdatesEnabled(true);
}

// Category 1 is written in navy and the column after it in red. When the kind has a single
// category, that second column is "Altri".
std::pair<QColor, QColor> TFormRpCatM::JvSgDrawCell(int row, int column) const
{
    const int text = column == kCategoryFirstColumn ? kNavyColour : column == kCategoryFirstColumn + 1 ? kRedColour : 0;
    int background = CommonGridCellColour(row, column, JvSg->currentRow(), hitRow_, hitColumn_);
    if (column == kCategoryNameColumn)
        background = ShiftColourBrightness(background, -6);
    return {ColourFromWindowsValue(text), ColourFromWindowsValue(background)};
}

void TFormRpCatM::BitBtn2Click()
{
    GridLeftAlignedColumns left;
    left.set(2);
    left.set(kCategoryNameColumn);
    // The grid is padded with blank rows up to a minimum, so the last used row bounds the
    // printout, not the row count. At least row 1 is included, even when nothing is filled below
    // the titles.
    PreviewGridForPrint(JvSg, kCategoryPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(),
                        CategorySummaryPrintMask(), left, 0, std::max(1, LastUsedStringGridRow(JvSg, 0, -1)), 0,
                        JvSg->columnCount() - 1);
}

void TFormRpCatM::Button_OrdinaClick()
{
    if (lastDataRow_ < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    // Stopping at the last data row keeps the blank row and the totals in place below the sorted
    // documents.
    request.LastRow = lastDataRow_;
    // currentColumn is -1 while no cell is current; the first column is offered then.
    request.PreselectedColumn = std::max(0, JvSg->currentColumn());
    SortStringGridDialog(JvSg, request);
    JvSg->viewport()->update();
}

// Starts a new search, where Button_succClick passes false to continue one. The grid's current
// cell is taken as the hit; -1 clears the mark, and "Successivo" stays disabled until something is
// found.
void TFormRpCatM::Button_trovClick()
{
    const bool found = FindPhraseInJvGrid(true, JvSg, 1, lastDataRow_);
    hitRow_ = found ? JvSg->currentRow() : -1;
    hitColumn_ = found ? JvSg->currentColumn() : -1;
    Button_succ->setEnabled(found);
    JvSg->viewport()->update();
}

void TFormRpCatM::Button_succClick()
{
    const bool found = FindPhraseInJvGrid(false, JvSg, 1, lastDataRow_);
    hitRow_ = found ? JvSg->currentRow() : -1;
    hitColumn_ = found ? JvSg->currentColumn() : -1;
    Button_succ->setEnabled(found);
    JvSg->viewport()->update();
}

void TFormRpCatM::Button_OptColClick()
{
    AutoSizeGridColumnsDefault(JvSg, 0, JvSg->columnCount() - 1, 0, JvSg->rowCount() - 1, -1, false);
}

void TFormRpCatM::BitBtn3Click()
{
    OpenHelpPage(QString());
}

void TFormRpCatM::FormShow()
{
    // Show events can come more than once for the same window. The flag restores the placement
    // only at the first, so a later one does not move a window the user has placed.
    if (!placementKept_) {
        placementKept_ = true;
        categoryFormState.placement.Restore(this);
    }
    ApplyWindowColours(this);
    ApplyGridStyle(JvSg);
    Button_OptColClick();
}

// Saves only after a matching restore. Clearing the flag makes a second call do nothing and lets
// the next show restore again.
void TFormRpCatM::FormClose()
{
    if (placementKept_)
        categoryFormState.placement.Save(this);
    placementKept_ = false;
}

void TFormRpCatM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    JvSg->setFocus();
}

void TFormRpCatM::done(int result)
{
    // Closing, Escape and "Chiudi" all end here through reject. The placement is read before
    // QDialog::done hides the window.
    FormClose();
    QDialog::done(result);
}

void TFormRpCatM::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The resize in the constructor comes before the window is visible; FormShow sizes the columns
    // for that case.
    if (isVisible())
        Button_OptColClick();
}

void ShowCategorySummary(const DocumentRefList& refs, int kind, int measure)
{
    LoadCurrentDocumentParameters();
    CategorySummaryGrid summary = BuildCategorySummary(refs, kind, measure);
    // The totals must be in the cells before the form is built, because its constructor copies the
    // summary and looks for the "Totali" row there.
    ReportNumericError(WriteCategorySummaryTotals(summary.Cells, summary.FormatCode),
                       QString::fromLatin1(kCategoryTotalsContext));
    TFormRpCatM form(summary);
    ShowFormModal(form);
}

void OpenCategorySummaryOfRefs(const DocumentRefList& refs, const QString& title)
{
    int kind = LastCategorySummaryKind;
    int measure = std::clamp(LastCategorySummaryMeasure, 0, kCategoryMeasureCount - 1);
    if (!ChooseSummaryCategory(title, kind, measure))
        return;
    // Stored only after OK, so a cancelled chooser leaves the remembered choice as it was.
    LastCategorySummaryKind = kind;
    LastCategorySummaryMeasure = measure;
    ShowCategorySummary(refs, kind, measure);
}

}  // namespace zel
