/*
 * Runs the modal window that collects books, date kind, period, year and surcharge, passes them to
 * VatRegisters and shows the resulting text rows in a grid that can be printed. Calcola copies the
 * controls into a VatRegisterChoice, lets registers_ compute, then rebuilds the grid. Painting,
 * column fitting and printing afterwards read the layout and row ranges back from registers_, so
 * they follow the last calculation rather than the current ticks. Filling the book lists changes
 * the global document kind, which is why the window is opened between saving and restoring the
 * document context.
 */
#include "documents/vat_registers_form.h"

#include "archive/grid_fillers.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/document_kinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kSettlementPrintSlot = 51;
constexpr int kRegisterPrintSlot = 52;
// Windows colour values with red in the low byte: 0x8000 is a green of 128 and 255 is full red.
// ColourFromWindowsValue turns them into QColor at the end of StringGrid3DrawCell.
constexpr int kGreen = 0x8000;
constexpr int kRed = 255;

// Kept for the run, not saved: the date kind, the surcharge and each print slot's column mask.
struct VatRegistersFormState {
    int DateKind = 1;
    QString Surcharge;
    QString SettlementPrintMask;
    QString RegisterPrintMask;
    KeptWindowPlacement placement;
};
// One instance outlives the dialogs, which are created anew at each opening; the registration
// below puts it back to its defaults on a state reset.
VatRegistersFormState vatFormState;
StateResetRegistration resetVatFormState([] { vatFormState = VatRegistersFormState(); });

// Supplies alignment and colours at paint time, so the items hold nothing but text and a new
// calculation has no per-cell styling to redo.
class VatCellDelegate : public QStyledItemDelegate {
public:
    explicit VatCellDelegate(TFormRegIVA* form) : QStyledItemDelegate(form), form_(form) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the option from the model; the assignments
        // below would otherwise be overwritten. Row 0 holds the headings and keeps the base look.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == 0)
            return;
        const VatColumns& c = form_->Registers().Columns();
        // Relies on the amount roles being adjacent: in the default layout columns 7 to 10 align
        // right, and 0 to 6 align left.
        const bool amount = index.column() >= c.Taxable && index.column() <= c.PurchaseTax;
        option->displayAlignment = Qt::AlignTop | (amount ? Qt::AlignRight : Qt::AlignLeft);
        const auto [text, background] = form_->StringGrid3DrawCell(index.row(), index.column());
        option->palette.setColor(QPalette::Text, text);
        option->backgroundBrush = background;
    }

private:
    TFormRegIVA* form_;
};

QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // In a QDialog, Enter pressed in a line edit clicks an auto-default button, so without this
    // finishing the title or the surcharge could start an action.
    button->setAutoDefault(false);
    return button;
}

// The books of the current kind into the list; true when the kind has more than one.
bool FillBooks(int kind, QGroupBox* group, QListWidget* list)
{
    // The kind must be set before the two calls below, which take no kind argument. It is left
    // changed on return; OpenVatRegistersForm restores the context.
    CurrentDocumentKind = kind;
    FillBookCheckList(group, list);
    return !HasSingleSeries();
}

}  // namespace

TFormRegIVA::TFormRegIVA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRegIVA"));
    setWindowTitle(QStringLiteral("Registri IVA Vendite, Acquisti e/o Liquidazione IVA"));

    auto* choose = new QGroupBox(QStringLiteral(" Calcolare "), this);
    CheckBox_Vend = new QCheckBox(QStringLiteral("IVA Vendite"), choose);
    CheckBox_Acqu = new QCheckBox(QStringLiteral("IVA Acquisti"), choose);
    CheckBox_Liqu = new QCheckBox(QStringLiteral("Liquidazione IVA"), choose);
    for (QCheckBox* box : {CheckBox_Vend, CheckBox_Acqu, CheckBox_Liqu})
        box->setChecked(true);
    auto* chooseLayout = new QVBoxLayout(choose);
    chooseLayout->addWidget(CheckBox_Vend);
    chooseLayout->addWidget(CheckBox_Acqu);
    chooseLayout->addWidget(CheckBox_Liqu);
    chooseLayout->addStretch(1);

    const auto bookGroup = [this](const QString& title, QListWidget*& list, QPushButton*& toggle) {
        auto* group = new QGroupBox(title, this);
        list = new QListWidget(group);
        list->setMinimumWidth(170);
        list->setMaximumHeight(96);
        toggle = MakeButton(QStringLiteral("Tutti"), group);
        auto* layout = new QVBoxLayout(group);
        layout->addWidget(list);
        layout->addWidget(toggle);
        return group;
    };
    GroupBox_Vend = bookGroup(QStringLiteral(" Utilizzare i bollettari Vendita "), CheckListBox_Vend, Button_AttDis_Vend);
    GroupBox_Acqu = bookGroup(QStringLiteral(" Utilizzare i bollettari Acquisti "), CheckListBox_Acqu,
                              Button_AttDis_Acqu);

    auto* parameters = new QWidget(this);
    auto* grid = new QGridLayout(parameters);
    grid->setContentsMargins(0, 0, 0, 0);
    Edit3_Titolo = new QLineEdit(parameters);
    Edit3_Titolo->setMinimumWidth(320);
    CheckBox_Crea = new QCheckBox(QStringLiteral("Crea titolo"), parameters);
    CheckBox_Crea->setChecked(true);
    SpeedButton_Crea = MakeButton(QStringLiteral("Crea titolo"), parameters);
    Label25 = new QLabel(QStringLiteral("Come \"Data\" utilizzare:"), parameters);
    // QLabel has no clicked signal, so the form watches the label's mouse events in eventFilter.
    Label25->installEventFilter(this);
    ComboBox1 = new QComboBox(parameters);
    ComboBox1->addItems(VatDateKindItems());
    SpinEdit3_Anno = new QSpinBox(parameters);
    SpinEdit3_Anno->setRange(1900, 2999);
    ComboBox_Per = new QComboBox(parameters);
    ComboBox_Per->addItems(VatPeriodItems());
    Edit_Magg = new QLineEdit(parameters);
    Edit_Magg->setMaximumWidth(90);
    grid->addWidget(new QLabel(QStringLiteral("Titolo"), parameters), 0, 0);
    grid->addWidget(Edit3_Titolo, 0, 1, 1, 3);
    grid->addWidget(CheckBox_Crea, 0, 4);
    grid->addWidget(SpeedButton_Crea, 0, 5);
    grid->addWidget(Label25, 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Anno"), parameters), 1, 2);
    grid->addWidget(SpinEdit3_Anno, 1, 3);
    grid->addWidget(ComboBox_Per, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maggiorazione %"), parameters), 2, 2);
    grid->addWidget(Edit_Magg, 2, 3);
    grid->setRowStretch(3, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(choose);
    top->addWidget(GroupBox_Vend);
    top->addWidget(GroupBox_Acqu);
    top->addWidget(parameters);
    top->addStretch(1);

    StringGrid3 = new QTableWidget(0, 11, this);
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    // The view does not take ownership of its delegate; the form does, as the parent given in the
    // delegate's constructor.
    StringGrid3->setItemDelegate(new VatCellDelegate(this));
    StringGrid3->setVisible(false);

    Button_Calc = MakeButton(QStringLiteral("Calcola"), this);
    Button_St = MakeButton(QStringLiteral("Stampa"), this);
    Button_Calcolatrice = MakeButton(QStringLiteral("Calcolatrice"), this);
    BitBtn2 = MakeButton(QStringLiteral("Chiudi"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Calc);
    buttons->addWidget(Button_St);
    buttons->addWidget(Button_Calcolatrice);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid3, 1);
    layout->addLayout(buttons);
    resize(1180, 700);

    connect(Button_Calc, &QPushButton::clicked, this, &TFormRegIVA::ComputeVatRegisters);
    connect(Button_St, &QPushButton::clicked, this, &TFormRegIVA::Button_StClick);
    connect(Button_Calcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_AttDis_Vend, &QPushButton::clicked, this, &TFormRegIVA::Button_AttDis_VendClick);
    connect(Button_AttDis_Acqu, &QPushButton::clicked, this, &TFormRegIVA::Button_AttDis_AcquClick);
    connect(SpeedButton_Crea, &QPushButton::clicked, this, &TFormRegIVA::SpeedButton_CreaClick);
    connect(Edit_Magg, &QLineEdit::editingFinished, this, &TFormRegIVA::Edit_MaggExit);
    // The clicked signal comes from the user's action and not from setChecked, unlike the year and
    // period signals below, which also fire when code changes the value.
    for (QCheckBox* box : {CheckBox_Vend, CheckBox_Acqu, CheckBox_Liqu, CheckBox_Crea})
        connect(box, &QCheckBox::clicked, this, &TFormRegIVA::CheckBoxClick);
    connect(SpinEdit3_Anno, &QSpinBox::valueChanged, this, &TFormRegIVA::CheckBoxClick);
    connect(ComboBox_Per, &QComboBox::currentIndexChanged, this, &TFormRegIVA::CheckBoxClick);

    // The opening state.
    SpinEdit3_Anno->setValue(CurrentDocumentYear);
    Edit_Magg->setText(vatFormState.Surcharge);
    // The clamp keeps the index on an existing item, since QComboBox would otherwise end up with
    // no selection and report -1 as the date kind.
    ComboBox1->setCurrentIndex(std::clamp(vatFormState.DateKind, 0, ComboBox1->count() - 1));
    // Sales books belong to kind 1 and purchase books to kind 5. The results feed
    // UpdateVisibility, so both calls must precede it; the year's signal may already have run it
    // with the earlier values.
    salesBooks_ = FillBooks(1, GroupBox_Vend, CheckListBox_Vend);
    purchaseBooks_ = FillBooks(5, GroupBox_Acqu, CheckListBox_Acqu);
    ShowToggleCaption(Button_AttDis_Vend, allSales_);
    ShowToggleCaption(Button_AttDis_Acqu, allPurchases_);
    BuildTitle();
    UpdateVisibility();
}

// Turns list positions into book letters: with rows 0 and 2 ticked the result is "AC", with none
// ticked it is empty. The rows must therefore stay in book order, without sorting or gaps. A
// hidden list is read just the same.
QString TFormRegIVA::CheckedBookLetters(const QListWidget* list)
{
    QString letters;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            letters += QChar(u'A' + i);
    return letters;
}

// A settlement needs both sides, so it brings up both book groups even when neither register is
// ticked. A side with a single book has nothing to choose and its group stays hidden.
void TFormRegIVA::UpdateVisibility()
{
    const bool sales = CheckBox_Vend->isChecked();
    const bool purchases = CheckBox_Acqu->isChecked();
    const bool settlement = CheckBox_Liqu->isChecked();
    GroupBox_Vend->setVisible(salesBooks_ && (sales || settlement));
    GroupBox_Acqu->setVisible(purchaseBooks_ && (purchases || settlement));
    Button_Calc->setVisible(sales || purchases || settlement);
    // Tests isHidden rather than isVisible, because a child of a dialog not yet on screen reports
    // itself as not visible even when it is meant to be shown.
    Button_St->setVisible(!Button_Calc->isHidden() && gridShown_);
    SpeedButton_Crea->setVisible(!CheckBox_Crea->isChecked());
}

void TFormRegIVA::BuildTitle()
{
    Edit3_Titolo->setText(BuildVatRegisterTitle(CheckBox_Vend->isChecked(), CheckBox_Acqu->isChecked(),
                                                CheckBox_Liqu->isChecked(), ComboBox_Per->currentIndex(),
                                                SpinEdit3_Anno->value()));
}

// Shared by the tick boxes, the year and the period. With automatic titles on, any of these
// changes replaces a title typed by hand; with it off, the text stays until SpeedButton_Crea is
// pressed.
void TFormRegIVA::CheckBoxClick()
{
    UpdateVisibility();
    if (CheckBox_Crea->isChecked())
        BuildTitle();
}

void TFormRegIVA::SpeedButton_CreaClick()
{
    BuildTitle();
}

// The caption names what the next click will do, not the present state: when all books are on, it
// offers to turn them off.
void TFormRegIVA::ShowToggleCaption(QPushButton* button, bool on)
{
    button->setText(on ? QStringLiteral("Disattiva tutti") : QStringLiteral("Attiva tutti"));
    button->setToolTip(on ? QStringLiteral("Consente di disattivare tutti i bollettari")
                          : QStringLiteral("Consente di attivare tutti i bollettari"));
}

namespace {

// Flips the remembered flag without looking at the individual ticks: if it is true and the user
// has unticked one book, the next click unticks the rest. With fewer than two books, neither flag
// nor ticks change, so the caption stays as it was.
void ToggleBooks(QListWidget* list, bool& all)
{
    if (list->count() < 2)
        return;
    all = !all;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

void TFormRegIVA::Button_AttDis_VendClick()
{
    ToggleBooks(CheckListBox_Vend, allSales_);
    ShowToggleCaption(Button_AttDis_Vend, allSales_);
}

void TFormRegIVA::Button_AttDis_AcquClick()
{
    ToggleBooks(CheckListBox_Acqu, allPurchases_);
    ShowToggleCaption(Button_AttDis_Acqu, allPurchases_);
}

void TFormRegIVA::Edit_MaggExit()
{
    // Setting the text from code does not emit editingFinished, so this cannot call itself again.
    Edit_Magg->setText(ReformatNumberText(Edit_Magg->text(), PercentPlusFormatCode, true));
}

void TFormRegIVA::Label25Click()
{
    if (gridShown_)
        FitColumns();
}

// Measures the columns up to the purchase tax over the rows in use. The lower limit of 1 keeps a
// valid row range when nothing follows the headings and LastRow is 0.
void TFormRegIVA::FitColumns()
{
    AutoSizeGridColumnsDefault(StringGrid3, 0, registers_.Columns().PurchaseTax, 0,
                               std::max(1, registers_.LastRow()), -1, false);
}

void TFormRegIVA::ComputeVatRegisters()
{
    VatRegisterChoice choice;
    choice.Sales = CheckBox_Vend->isChecked();
    choice.Purchases = CheckBox_Acqu->isChecked();
    choice.Settlement = CheckBox_Liqu->isChecked();
    choice.SalesBooks = CheckedBookLetters(CheckListBox_Vend);
    choice.PurchaseBooks = CheckedBookLetters(CheckListBox_Acqu);
    choice.DateKind = ComboBox1->currentIndex();
    choice.Period = ComboBox_Per->currentIndex();
    choice.Year = SpinEdit3_Anno->value();
    choice.Surcharge = Edit_Magg->text();
    // Remembered before the checks below, so the date kind is kept for the next opening even when
    // the calculation does not go ahead.
    vatFormState.DateKind = choice.DateKind;
    // Without a period the registers would be empty and the settlement would say there is nothing to pay.
    if (choice.Period <= 0) {
        ShowWarning(QStringLiteral("Scegliere il periodo da calcolare nella casella \"< Periodo >\": un mese, un "
                                   "trimestre, l'intero anno o un giorno"));
        ComboBox_Per->setFocus();
        return;
    }
    // On refused access the previous rows stay in registers_ and in the grid, which still match
    // each other.
    if (!registers_.ComputeVatRegisters(choice))
        return;

    // Read after the calculation, since the settlement-only layout may have a different column
    // count and different role positions from the previous run.
    const VatColumns& c = registers_.Columns();
    StringGrid3->setUpdatesEnabled(false);
    // Old items must go first: the loop below skips empty cells, so text from the previous
    // calculation would otherwise remain in them.
    StringGrid3->clearContents();
    StringGrid3->setColumnCount(c.Count);
    StringGrid3->setRowCount(registers_.RowCount());
    for (int r = 0; r < registers_.RowCount(); ++r)
        for (int col = 0; col < c.Count; ++col)
            if (!registers_.cell(r, col).isEmpty())
                StringGrid3->setItem(r, col, new QTableWidgetItem(registers_.cell(r, col)));
    SetGridFixedCells(StringGrid3, 1, 0);
    StringGrid3->setUpdatesEnabled(true);
    StringGrid3->setVisible(true);
    // Must be set before UpdateVisibility, which shows the print button once there is a grid to
    // print.
    gridShown_ = true;
    ApplyGridStyle(StringGrid3);
    FitColumns();
    UpdateVisibility();
}

void TFormRegIVA::Button_StClick()
{
    const VatColumns& c = registers_.Columns();
    const int lastRow = LastUsedStringGridRow(StringGrid3, c.Party, c.Taxable);
    GridLeftAlignedColumns left;
    left.set(size_t(c.Party));
    // The layout of the last calculation decides the print slot, mask and column range; ticks
    // changed since then have no effect here. The settlement prints up to the Tax column, a
    // register up to its last column.
    if (registers_.SettlementOnly()) {
        PreviewGridForPrint(StringGrid3, kSettlementPrintSlot, 0, QString(), Edit3_Titolo->text(),
                            vatFormState.SettlementPrintMask, left, 0, lastRow, 0, c.Tax);
        return;
    }
    for (int column : {c.Date, c.DocType, c.DocDate})
        left.set(size_t(column));
    // Every column of the register, the two tax columns too, until the user chooses otherwise.
    if (IsBlank(vatFormState.RegisterPrintMask))
        vatFormState.RegisterPrintMask = QString(c.Count, u'S');
    PreviewGridForPrint(StringGrid3, kRegisterPrintSlot, 0, QString(), Edit3_Titolo->text(),
                        vatFormState.RegisterPrintMask, left, 0, lastRow, 0, c.Count - 1);
}

std::pair<QColor, QColor> TFormRegIVA::StringGrid3DrawCell(int row, int column) const
{
    const VatColumns& c = registers_.Columns();
    const auto within = [row](int first, int last) { return row >= first && row <= last; };
    int text = 0;
    // The first match wins. The sales tax column is green even in a purchase row, and a sales row
    // is green even in the purchase tax column. A side without rows has the range 0 to 0, which
    // matches just the heading row that the delegate skips.
    if (column == c.SalesTax || within(registers_.FirstSalesRow(), registers_.LastSalesRow()))
        text = kGreen;
    else if (column == c.PurchaseTax || within(registers_.FirstPurchaseRow(), registers_.LastPurchaseRow()))
        text = kRed;
    // Odd rows are white and even rows take TableRowColour2. The shift below is applied to the
    // row's own colour, so the stripes remain visible inside the two shaded columns.
    int background = row % 2 == 1 ? 0xFFFFFF : TableRowColour2;
    if (column == c.PurchaseTax)
        background = ShiftColourBrightness(background, -12);
    else if (column == c.Party)
        background = ShiftColourBrightness(background, -6);
    return {ColourFromWindowsValue(text), ColourFromWindowsValue(background)};
}

void TFormRegIVA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive more than one show event while open; the flag limits restoring the
    // placement to the first, so a window the user has moved does not jump back.
    if (!placementKept_) {
        placementKept_ = true;
        vatFormState.placement.Restore(this);
    }
    ApplyWindowColours(this);
    ApplyGridStyle(StringGrid3);
}

// Accept, reject and the window's close button all end here, which makes it the one place to save
// the state. The placement is saved just when it was restored first, so a form that was never
// shown leaves the stored one alone.
void TFormRegIVA::done(int result)
{
    if (placementKept_)
        vatFormState.placement.Save(this);
    placementKept_ = false;
    vatFormState.Surcharge = Edit_Magg->text();
    QDialog::done(result);
}

bool TFormRegIVA::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label25 && event->type() == QEvent::MouseButtonRelease)
        Label25Click();
    // The event is passed on rather than consumed, so the label still gets its normal handling.
    return QDialog::eventFilter(watched, event);
}

void OpenVatRegistersForm()
{
    RecDocContext context;
    // Saved before the form exists, because its constructor already changes CurrentDocumentKind
    // and each calculation reads invoices through the current header. The inner block destroys the
    // form before the caller's context is put back.
    SaveDocumentContext(context);
    {
        TFormRegIVA form;
        ShowFormModal(form);
    }
    RestoreDocumentContext(context);
}

}  // namespace zel
