/*
 * Shows the analysis of the current document in a modal dialog. The check boxes become options,
 * Compute fills the text grid grid_, and ShowGrid copies it into the table, whose delegate asks
 * the form for the colours of each data cell. Clicks on the labels arrive through the event filter
 * and either toggle an option or write a price list into the document's rows, and both end in a
 * new Compute. The window placement and the print mask live outside the dialog, so they carry over
 * from one opening to the next.
 */
#include "documents/document_analysis_form.h"

#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kAnalysisPrintSlot = 51;
// Windows colour values hold blue in the high byte and red in the low one, so 0x0000FF is red and
// 0x800000 a dark blue.
constexpr int kGreenColour = 0x008000;
constexpr int kRedColour = 0x0000FF;
constexpr int kNavyColour = 0x800000;
constexpr int kMaroonColour = 0x000080;

struct AnalysisFormState {
    QString DocumentAnalysisPrintMask;
    KeptWindowPlacement placement;
};
AnalysisFormState analysisFormState;
// The reset assigns a fresh value to the same object, so the DocumentAnalysisPrintMask reference
// bound to its member stays valid.
StateResetRegistration resetState([] { analysisFormState = AnalysisFormState(); });

// Draws each data cell with the form's colours; the current row keeps the selection's.
class AnalysisCellDelegate : public QStyledItemDelegate {
public:
    explicit AnalysisCellDelegate(TFormAnlDtt* form) : QStyledItemDelegate(form), form_(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        if (index.row() == 0) {
            o.font.setBold(true);
        } else if (index.row() != form_->StringGrid1->currentRow()) {
            // The background is filled first because the base class then draws the text over it.
            // The current row skips this step, otherwise the fill and text colour would compete
            // with the selection.
            const AnalysisCellColours c = form_->StringGrid1DrawCell(index.row(), index.column());
            painter->fillRect(option.rect, c.background);
            o.palette.setColor(QPalette::Text, c.text);
        }
        QStyledItemDelegate::paint(painter, o, index);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call so that it overrides an alignment taken from the item. Columns
        // from 3 on hold the figures, and their titles are aligned right with them.
        option->displayAlignment = Qt::AlignVCenter | (index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft);
    }

private:
    TFormAnlDtt* form_;
};

QLabel* clickableLabel(const QString& text, QObject* filter, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the filter object has to recognise the mouse release
    // itself.
    label->installEventFilter(filter);
    return label;
}

}  // namespace

QString& DocumentAnalysisPrintMask = analysisFormState.DocumentAnalysisPrintMask;

TFormAnlDtt::TFormAnlDtt(const QString& caption, bool sales, QWidget* parent) : QDialog(parent), sales_(sales)
{
    setObjectName(QStringLiteral("FormAnlDtt"));
    setWindowTitle(caption);

    LabelIva = new QLabel(QStringLiteral("N.B. Prezzi e costo IVA esclusa"), this);
    StringGrid1 = new QTableWidget(kAnalysisStartRows, kAnalysisColumns, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setItemDelegate(new AnalysisCellDelegate(this));
    SetGridFixedCells(StringGrid1, 1, 0);

    CheckBox1 = new QCheckBox(this);
    Label1 = clickableLabel(QStringLiteral("Analizza anche gli importi = 0"), this, this);
    CheckBox2 = new QCheckBox(this);
    Label2 = clickableLabel(QStringLiteral("Raggruppa ") + GetArticleNamePlural(), this, this);
    CheckBox3 = new QCheckBox(this);
    CheckBox3->setChecked(true);
    Label4 = clickableLabel(QStringLiteral("CalcolaTotali"), this, this);
    LabelListino = new QLabel(QStringLiteral("Applica il Listino:"), this);
    for (int i = 0; i < 5; ++i) {
        QLabel* label = Label_list[size_t(i)] = clickableLabel(QStringLiteral(" %1 ").arg(i + 1), this, this);
        label->setFrameShape(QFrame::Box);
        label->setToolTip(QStringLiteral("Applica a tutti gli articoli i prezzi del listino %1").arg(i + 1));
    }
    const bool lists = AnalysisOffersPriceLists(sales_);
    LabelListino->setVisible(lists);
    for (QLabel* label : Label_list)
        label->setVisible(lists);

    BitBtn1 = new QPushButton(QStringLiteral("Stampa"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"), this);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press Stampa
    // or Chiudi.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto* options = new QHBoxLayout;
    options->addWidget(CheckBox1);
    options->addWidget(Label1);
    options->addSpacing(12);
    options->addWidget(CheckBox2);
    options->addWidget(Label2);
    options->addSpacing(12);
    options->addWidget(CheckBox3);
    options->addWidget(Label4);
    options->addStretch(1);
    options->addWidget(LabelListino);
    for (QLabel* label : Label_list)
        options->addWidget(label);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(LabelIva);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(options);
    layout->addWidget(Panel1);

    // Uses clicked and not toggled: the label handlers call toggle(), which does not emit clicked,
    // and then compute themselves. With toggled, each click on a label would compute twice.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::clicked, this, &TFormAnlDtt::CheckBox2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAnlDtt::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormAnlDtt::BitBtn2Click);
    resize(980, 560);
}

void TFormAnlDtt::Compute()
{
    DocumentAnalysisOptions options;
    options.sales = sales_;
    options.includeZeroAmounts = CheckBox1->isChecked();
    options.groupByArticle = CheckBox2->isChecked();
    options.totals = CheckBox3->isChecked();
    // The text grid is made at least as long as the table, so ShowGrid does not cut table rows and
    // leftovers of a longer result are overwritten with blanks.
    grid_.setRowCount(std::max(grid_.rowCount(), StringGrid1->rowCount()));
    ComputeDocumentAnalysis(grid_, options);
    ShowGrid();
}

void TFormAnlDtt::ShowGrid()
{
    // Repainting is suspended while the cells are filled, and must be switched on again at the end
    // or the table would stay frozen.
    StringGrid1->setUpdatesEnabled(false);
    StringGrid1->setRowCount(grid_.rowCount());
    for (int r = 0; r < grid_.rowCount(); ++r) {
        for (int c = 0; c < kAnalysisColumns; ++c)
            SetGridCellText(StringGrid1, r, c, grid_.at(r, c));
    }
    StringGrid1->setUpdatesEnabled(true);
}

void TFormAnlDtt::BitBtn1Click()
{
    // The same three text columns that the delegate aligns left on screen.
    GridLeftAlignedColumns left;
    left.set(0);
    left.set(1);
    left.set(2);
    // The last used row is passed, not the row count, because the grid has at least 101 rows and
    // its tail is usually blank.
    PreviewGridForPrint(StringGrid1, kAnalysisPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(),
                        DocumentAnalysisPrintMask, left, 0, LastUsedStringGridRow(StringGrid1, 0, -1), 0,
                        StringGrid1->columnCount() - 1);
}

void TFormAnlDtt::BitBtn2Click()
{
    // accept() goes through the done() override, which saves the window placement.
    accept();
}

void TFormAnlDtt::CheckBox2Click()
{
    Compute();
}

void TFormAnlDtt::Label1Click()
{
    CheckBox1->toggle();
    Compute();
}

void TFormAnlDtt::Label2Click()
{
    CheckBox2->toggle();
    Compute();
}

void TFormAnlDtt::Label4Click()
{
    CheckBox3->toggle();
    Compute();
}

void TFormAnlDtt::Label_listClick(int list)
{
    // This changes the prices in the document itself, and closing the dialog does not take them
    // back. The new Compute is needed because the grid holds texts made from the old prices.
    ApplyPriceListToDocumentRows(list);
    Compute();
}

AnalysisCellColours TFormAnlDtt::StringGrid1DrawCell(int row, int column) const
{
    int text = 0;  // black
    if (column == 5) {
        text = kNavyColour;
    } else if (column == 7 || column == 8) {
        text = kMaroonColour;
    } else if (column == 9 || column == 10) {
        // The sign is read from the formatted text, so a blank cell, such as the mark-up of a
        // grouped row, stays black.
        const QString value = row < grid_.rowCount() ? grid_.at(row, column).trimmed() : QString();
        if (!value.isEmpty()) {
            // The sales side gains with a positive margin, the purchase side with a negative increase.
            const bool positive = !value.startsWith(QLatin1Char('-'));
            // A text without a leading minus counts as positive: "-5" is red on a sales document
            // and green on a purchase one.
            text = positive == sales_ ? kGreenColour : kRedColour;
        }
    }
    // Odd rows are white and even rows take the table's row colour. The amount and total cost
    // columns are shifted slightly from whichever applies, so the striping remains visible in
    // them.
    int background = row % 2 == 1 ? 0xFFFFFF : TableRowColour;
    if (column == 6 || column == 8)
        background = ShiftColourBrightness(background, -6);
    return {ColourFromWindowsValue(text), ColourFromWindowsValue(background)};
}

void TFormAnlDtt::FormShow()
{
    analysisFormState.placement.Restore(this);
    // Marks that a placement is in use, so the next FormClose has one to save.
    placementKept_ = true;
    ApplyWindowColours(this, Panel1);
    ApplyGridStyle(StringGrid1);
    FormResize();
}

void TFormAnlDtt::FormClose()
{
    // Closing the window reaches this twice, from closeEvent and again from done(), which
    // QDialog::closeEvent calls through reject(). The flag lets only the first call save.
    if (placementKept_)
        analysisFormState.placement.Save(this);
    placementKept_ = false;
}

void TFormAnlDtt::FormResize()
{
    // Code, unit and description take what the eight number columns leave, the description the most.
    const int width = StringGrid1->viewport()->width();
    // With a width of 960 the figures get 60 each, the code 106 and the unit 34, which leaves 960
    // - 106 - 34 - 480 - 2 = 338 for the description. In a narrow window the minimums win and the
    // columns together exceed the viewport.
    const int number = std::max(50, width / 16);
    const int code = std::max(60, width / 9);
    const int unit = std::max(30, width / 28);
    StringGrid1->setColumnWidth(0, code);
    StringGrid1->setColumnWidth(2, unit);
    for (int c = 3; c < kAnalysisColumns; ++c)
        StringGrid1->setColumnWidth(c, number);
    StringGrid1->setColumnWidth(1, std::max(100, width - code - unit - 8 * number - 2));
}

void TFormAnlDtt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormAnlDtt::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TFormAnlDtt::done(int result)
{
    // Runs before QDialog::done hides the window, so the placement is taken while the dialog is
    // still on screen.
    FormClose();
    QDialog::done(result);
}

void TFormAnlDtt::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

bool TFormAnlDtt::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the handling of the release at the label. Other events and other objects
    // go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1) {
            Label1Click();
            return true;
        }
        if (watched == Label2) {
            Label2Click();
            return true;
        }
        if (watched == Label4) {
            Label4Click();
            return true;
        }
        for (int i = 0; i < 5; ++i) {
            if (watched == Label_list[size_t(i)]) {
                // The labels are indexed from 0, the price lists from 1.
                Label_listClick(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowDocumentAnalysis(const QString& caption, bool sales)
{
    TFormAnlDtt form(caption, sales);
    // The constructor leaves the table empty, so the first result is computed here, before the
    // dialog is shown.
    form.Compute();
    ShowFormModal(form);
}

}  // namespace zel
