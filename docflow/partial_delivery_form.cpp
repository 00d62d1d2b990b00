/*
 * The window that picks an order and the document that delivered part of it, and the entry points
 * that open it or run it unseen. Initialise fills both sides with books, last numbers and years,
 * RefreshParties shows the names of the two parties, and Choice turns the controls into the values
 * RunPartialDelivery takes. Filling the controls and reading names both work on the current
 * document globals, so the context is saved and restored around them. Initialise has to run before
 * the window is shown or Choice is read, since the constructor leaves the books empty.
 */
#include "docflow/partial_delivery_form.h"

#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "docflow/document_flow.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

QSpinBox* MakeSpin(int minimum, int maximum, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // The range also limits values set from code: a number of 0 becomes 1 here when the minimum is
    // 1.
    spin->setRange(minimum, maximum);
    spin->setMinimumWidth(90);
    return spin;
}

QPushButton* MakeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // In a dialog, a focused push button would otherwise take over the Enter key. With this off,
    // Enter stays with the button marked as default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Any kind but 7 is treated as a customer order, so orderKind_ is 3 or 7 throughout.
TFormMergDoc::TFormMergDoc(int orderKind, QWidget* parent) : QDialog(parent), orderKind_(orderKind == 7 ? 7 : 3)
{
    setObjectName(QStringLiteral("FormMergDoc"));
    setWindowTitle(QStringLiteral("Elimina dagli ordini gli articoli già consegnati"));
    Label1 = new QLabel(QStringLiteral("Serve per l'evasione parziale dell'ordine. Infatti mette a confronto "
                                       "l'ordine con il \nrelativo documento ed elimina gli articoli già "
                                       "consegnati ed elencati nel documento."),
                        this);
    RadioGroup4_DocCons = new RadioGroupBox(QStringLiteral("Articoli consegnati con"), this);
    RadioGroup4_DocCons->setItems({QStringLiteral("DdT"), QStringLiteral("Fattura")});
    RadioGroup4_DocCons->setColumns(2);
    RadioGroup4_DocCons->setItemIndex(0);

    GroupBoxOrd = new QGroupBox(QStringLiteral(" Ordine "), this);
    RadioGroup1_BolOrd = new RadioGroupBox(QStringLiteral(" Bollettario Ordine "), GroupBoxOrd);
    LabelOrd = new QLabel(QStringLiteral("Ordine N."), GroupBoxOrd);
    SpinEdit1_nOrd = MakeSpin(1, 99999999, GroupBoxOrd);
    LabelAnnoOrd = new QLabel(QStringLiteral("Anno"), GroupBoxOrd);
    SpinEdit2_AnnoOrd = MakeSpin(1900, 2400, GroupBoxOrd);
    LabelCliOrd1 = new QLabel(GroupBoxOrd);
    LabelCliOrd2 = new QLabel(GroupBoxOrd);

    GroupBoxDdt = new QGroupBox(QStringLiteral(" DdT di consegna "), this);
    RadioGroup2_BolDdt = new RadioGroupBox(QStringLiteral(" Bollettario DdT "), GroupBoxDdt);
    LabelDdt = new QLabel(QStringLiteral("DdT N."), GroupBoxDdt);
    SpinEdit3_nDdT = MakeSpin(1, 99999999, GroupBoxDdt);
    LabelAnnoDdt = new QLabel(QStringLiteral("Anno"), GroupBoxDdt);
    SpinEdit4_AnnoDdt = MakeSpin(1900, 2400, GroupBoxDdt);
    LabelCliDdt1 = new QLabel(GroupBoxDdt);
    LabelCliDdt2 = new QLabel(GroupBoxDdt);

    CheckBox1_VisCli = new QCheckBox(QStringLiteral("Visualizza Ragione Sociale"), this);
    CheckBox1_VisCli->setChecked(true);
    RadioGroup3 = new RadioGroupBox(QStringLiteral("Nell'Ordine:"), this);
    RadioGroup3->setItems(
        {QStringLiteral("Elimina gli articoli consegnati"), QStringLiteral("Sottrai gli articoli consegnati")});
    RadioGroup3->setItemIndex(0);
    CheckBox2 = new QCheckBox(QStringLiteral("Tieni conto del differente prezzo di vendita"), this);
    Label11 = new QLabel(QStringLiteral("N.B. Viene aggiornata la colonna consegnato nell’ordine"), this);
    Label11->setVisible(false);

    // The button carries the text of the chosen mode, so the user sees what it will do;
    // RadioGroup3Click keeps the two in step.
    BitBtn1 = MakeButton(RadioGroup3->items().at(0), this);
    BitBtn1->setDefault(true);
    BitBtn2 = MakeButton(QStringLiteral("Annulla"), this);
    BitBtn5 = MakeButton(QStringLiteral("Help"), this);

    // Lays out the order box and the delivery box alike: books on top, number and year in one row,
    // the two name lines below.
    const auto side = [](QGroupBox* box, RadioGroupBox* books, QLabel* numberLabel, QSpinBox* number,
                         QLabel* yearLabel, QSpinBox* year, QLabel* name1, QLabel* name2) {
        auto* grid = new QGridLayout(box);
        grid->addWidget(books, 0, 0, 1, 4);
        grid->addWidget(numberLabel, 1, 0);
        grid->addWidget(number, 1, 1);
        grid->addWidget(yearLabel, 1, 2);
        grid->addWidget(year, 1, 3);
        grid->addWidget(name1, 2, 0, 1, 4);
        grid->addWidget(name2, 3, 0, 1, 4);
        // Column 4 holds no widget and takes up the spare width, which keeps the fields together
        // on the left.
        grid->setColumnStretch(4, 1);
    };
    side(GroupBoxOrd, RadioGroup1_BolOrd, LabelOrd, SpinEdit1_nOrd, LabelAnnoOrd, SpinEdit2_AnnoOrd, LabelCliOrd1,
         LabelCliOrd2);
    side(GroupBoxDdt, RadioGroup2_BolDdt, LabelDdt, SpinEdit3_nDdT, LabelAnnoDdt, SpinEdit4_AnnoDdt, LabelCliDdt1,
         LabelCliDdt2);

    auto* documents = new QHBoxLayout;
    documents->addWidget(GroupBoxOrd, 1);
    documents->addWidget(GroupBoxDdt, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn5);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RadioGroup4_DocCons);
    layout->addLayout(documents);
    layout->addWidget(CheckBox1_VisCli);
    layout->addWidget(RadioGroup3);
    layout->addWidget(CheckBox2);
    layout->addWidget(Label11);
    layout->addLayout(buttons);

    // Delivered quantities are counted in the order's column instead of removing rows.
    const bool withDelivered = DeliveredQuantityOn;
    // These calls also matter to Choice, which treats a hidden option as switched off.
    RadioGroup3->setVisible(!withDelivered);
    CheckBox2->setVisible(!withDelivered);
    Label11->setVisible(withDelivered);

    connect(RadioGroup4_DocCons, &RadioGroupBox::itemClicked, this, &TFormMergDoc::RadioGroup4_DocConsClick);
    connect(RadioGroup3, &RadioGroupBox::itemClicked, this, &TFormMergDoc::RadioGroup3Click);
    connect(CheckBox1_VisCli, &QCheckBox::clicked, this, &TFormMergDoc::CheckBox1_VisCliClick);
    // A spin box sends valueChanged for values set from code too, so Initialise would trigger
    // several reads of half-filled choices if ready_ did not hold RefreshParties back.
    for (QSpinBox* spin : {SpinEdit1_nOrd, SpinEdit2_AnnoOrd, SpinEdit3_nDdT, SpinEdit4_AnnoDdt})
        connect(spin, &QSpinBox::valueChanged, this, &TFormMergDoc::RefreshParties);
    for (RadioGroupBox* books : {RadioGroup1_BolOrd, RadioGroup2_BolDdt})
        connect(books, &RadioGroupBox::itemClicked, this, &TFormMergDoc::RefreshParties);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMergDoc::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormMergDoc::BitBtn5Click);
}

// Leaves the kind, series and number of this side in the current document globals; Initialise puts
// the year and the kind back afterwards.
void TFormMergDoc::initialiseSide(int kind, RadioGroupBox* books, QSpinBox* number, QSpinBox* year)
{
    CurrentDocumentKind = kind;
    FillRadioGroupWithBooks(books, 200, false);
    // The current series is kept when the list has it, otherwise the nearest one is taken: series
    // 5 with three books gives 2. The inner max keeps the upper bound at 0 for an empty list,
    // since std::clamp needs bounds in order.
    const int book = HasSingleSeries() ? 0 : std::clamp(GetCurrentSeriesIndex(), 0, std::max(0, books->count() - 1));
    books->setItemIndex(book);
    books->setVisible(!HasSingleSeries());
    SetCurrentSeriesIndex(book);
    // The last document of the book.
    GetNextDocumentNumber();
    // The call above leaves the next free number in CurrentDocumentNumber. A next number of 58
    // proposes 57, and in an empty book 1 gives 0, which is raised to 1.
    number->setValue(std::max(1, CurrentDocumentNumber - 1));
    year->setValue(std::clamp(CurrentDocumentYear, 1900, 2400));
}

// Fills both sides afresh, so any number, year or book already chosen is replaced. Callers that
// preset values must set them afterwards.
void TFormMergDoc::Initialise()
{
    ready_ = false;
    // Kept because filling a side may change the current year; putting it back lets both sides
    // start from the same one.
    const int year = CurrentDocumentYear;
    const int deliveryKind = PartialDeliveryKind(orderKind_, RadioGroup4_DocCons->itemIndex());
    initialiseSide(orderKind_, RadioGroup1_BolOrd, SpinEdit1_nOrd, SpinEdit2_AnnoOrd);
    CurrentDocumentYear = year;
    initialiseSide(deliveryKind, RadioGroup2_BolDdt, SpinEdit3_nDdT, SpinEdit4_AnnoDdt);
    CurrentDocumentYear = year;
    const bool invoice = deliveryKind == 1 || deliveryKind == 5;
    GroupBoxDdt->setTitle(invoice ? QStringLiteral(" Fattura di consegna ") : QStringLiteral(" DdT di consegna "));
    RadioGroup2_BolDdt->setTitle(invoice ? QStringLiteral(" Bollettario Fattura ")
                                         : QStringLiteral(" Bollettario DdT "));
    LabelDdt->setText(invoice ? QStringLiteral("Fattura N.") : QStringLiteral("DdT N."));
    CurrentDocumentKind = orderKind_;
    // From here on, changes to the controls refresh the names; the call below makes up for those
    // held back.
    ready_ = true;
    RefreshParties();
}

void TFormMergDoc::RefreshParties()
{
    if (!ready_)
        return;
    const bool show = CheckBox1_VisCli->isChecked();
    // Cleared before the test, so unticking the box also removes the names already shown.
    for (QLabel* label : {LabelCliOrd1, LabelCliOrd2, LabelCliDdt1, LabelCliDdt2})
        label->clear();
    if (!show)
        return;
    // Reading the parties makes their documents current, which must not be noticed outside this
    // method.
    RecDocContext context;
    SaveDocumentContext(context);
    const PartialDeliveryChoice c = Choice();
    QString name1, name2;
    ReadDocumentPartyForDelivery(c.OrderKind, c.OrderBook, c.OrderNumber, c.OrderYear, &name1, &name2);
    LabelCliOrd1->setText(name1);
    LabelCliOrd2->setText(name2);
    // The same two strings can be used again because the call sets both in each case, to empty
    // when there is no party, so an order name cannot appear on the delivery side.
    ReadDocumentPartyForDelivery(PartialDeliveryKind(c.OrderKind, c.DeliveryKindIndex), c.DeliveryBook,
                                 c.DeliveryNumber, c.DeliveryYear, &name1, &name2);
    LabelCliDdt1->setText(name1);
    LabelCliDdt2->setText(name2);
    RestoreDocumentContext(context);
}

PartialDeliveryChoice TFormMergDoc::Choice() const
{
    PartialDeliveryChoice c;
    c.OrderKind = orderKind_;
    // A group without a selection gives -1, which becomes the first item here and in the book
    // groups.
    c.DeliveryKindIndex = std::max(0, RadioGroup4_DocCons->itemIndex());
    c.OrderBook = std::max(0, RadioGroup1_BolOrd->itemIndex());
    c.OrderNumber = SpinEdit1_nOrd->value();
    c.OrderYear = SpinEdit2_AnnoOrd->value();
    c.DeliveryBook = std::max(0, RadioGroup2_BolDdt->itemIndex());
    c.DeliveryNumber = SpinEdit3_nDdT->value();
    c.DeliveryYear = SpinEdit4_AnnoDdt->value();
    // isHidden tells whether the control itself was hidden, whatever the state of the window.
    // isVisible would be false in a preset run, where the window never opens, and the chosen mode
    // would be lost.
    c.Subtract = !RadioGroup3->isHidden() && RadioGroup3->itemIndex() == 1;
    c.StrictPrice = !CheckBox2->isHidden() && CheckBox2->isChecked();
    return c;
}

QString TFormMergDoc::HelpPage() const
{
    return orderKind_ == 7 ? QStringLiteral("acquisti\\evasione_parziale_ac.html")
                           : QStringLiteral("vendite\\evasione_parziale.html");
}

void TFormMergDoc::RadioGroup4_DocConsClick()
{
    // The other delivery kind has its own books and numbers, so everything is filled again, the
    // order side included.
    Initialise();
}

void TFormMergDoc::RadioGroup3Click()
{
    BitBtn1->setText(RadioGroup3->items().value(std::max(0, RadioGroup3->itemIndex())));
}

void TFormMergDoc::CheckBox1_VisCliClick()
{
    RefreshParties();
}

void TFormMergDoc::BitBtn1Click()
{
    RecDocContext context;
    // The run leaves the order as the current document, so the caller's context is kept around it.
    // The window closes whatever the result.
    SaveDocumentContext(context);
    RunPartialDelivery(Choice());
    RestoreDocumentContext(context);
    accept();
}

void TFormMergDoc::BitBtn5Click()
{
    OpenHelpPage(HelpPage());
}

// With preset the form is never shown: it serves to fill and limit the values, and the run starts
// at once. Without preset the window opens and the values after orderKind are not used.
void StartPartialDelivery(bool preset, int orderKind, int deliveryKindIndex, int deliveryBook, int orderBook,
                          int deliveryNumber, int year, int orderNumber)
{
    // Taken up before the context is saved, so the restore at the end does not undo it.
    if (WorkingYear > 0)
        CurrentDocumentYear = WorkingYear;
    RecDocContext context;
    SaveDocumentContext(context);
    TFormMergDoc form(orderKind);
    // The run of the summary reads no party names.
    form.CheckBox1_VisCli->setChecked(!preset);
    // The stored choices are plain integers, so they are limited to the two items each group has.
    form.RadioGroup4_DocCons->setItemIndex(std::clamp(PersonalisationInteger(kPartialDeliveryKindLine), 0, 1));
    form.RadioGroup3->setItemIndex(std::clamp(PersonalisationInteger(kPartialDeliveryModeLine), 0, 1));
    // Called directly so the button text matches the mode just restored.
    form.RadioGroup3Click();
    form.Initialise();
    CurrentDocumentKind = form.OrderKind();
    LoadCurrentDocumentParameters();
    if (preset) {
        form.RadioGroup4_DocCons->setItemIndex(std::clamp(deliveryKindIndex, 0, 1));
        // Needed again because the delivery kind may differ from the remembered one. It has to
        // come before the numbers and years are set, since it overwrites them.
        form.Initialise();
        form.SpinEdit1_nOrd->setValue(orderNumber);
        form.SpinEdit2_AnnoOrd->setValue(year);
        form.SpinEdit3_nDdT->setValue(deliveryNumber);
        form.SpinEdit4_AnnoDdt->setValue(year);
        // A book outside the list, such as -1, leaves the one Initialise chose; the same goes for
        // the delivery book below.
        if (orderBook >= 0 && orderBook < form.RadioGroup1_BolOrd->count())
            form.RadioGroup1_BolOrd->setItemIndex(orderBook);
        if (deliveryBook >= 0 && deliveryBook < form.RadioGroup2_BolDdt->count())
            form.RadioGroup2_BolDdt->setItemIndex(deliveryBook);
        // The mode comes from the remembered choice, as the caller passes none.
        RunPartialDelivery(form.Choice());
    } else {
        ShowFormModal(form);
        // Remembered after the window closes, also when it was cancelled. A preset run does not
        // come here, so it leaves the user's choices alone.
        PersonalisationInteger(kPartialDeliveryKindLine) = std::max(0, form.RadioGroup4_DocCons->itemIndex());
        PersonalisationInteger(kPartialDeliveryModeLine) = std::max(0, form.RadioGroup3->itemIndex());
    }
    RestoreDocumentContext(context);
}

void OpenPartialDeliveryForm(int kind)
{
    StartPartialDelivery(false, kind, 0, 0, 0, 0, 0, 0);
}

}  // namespace zel
