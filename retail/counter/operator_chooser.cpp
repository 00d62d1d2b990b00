/*
 * Asks which operator is working in a counter mode and leaves the answer in the shared
 * SelectedCounterOperator. The constructor loads the mode's parameter set, builds one sorted list
 * of names and shows it either as buttons or as a drop-down list, according to its length. Every
 * way of choosing ends in BitBtn1Click, which sets Chosen and closes the window.
 * ChooseCounterOperator then turns the selected text back into an operator number, so the
 * parameter set loaded by the constructor must still be the current one at that point.
 */
#include "retail/counter/operator_chooser.h"

#include "retail/retail_services.h"

#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// zeultima.dat: "Auto" of the chooser, on by default.
constexpr int kAutoSelectLine = 505;

// Its quotes sort it ahead of names that begin with a letter or digit. The number lookup gives 0
// for it as long as no active operator bears this very text.
const QString kGenericOperator = QStringLiteral("\"Utente generico\"");

}  // namespace

QString OperatorChooserCaption(CounterMode mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Selezionare l\u2019Utente che effettua la vendita");
    case 2: return QStringLiteral("Selezionare l\u2019Utente che effettua il carico da inventario");
    case 3: return QStringLiteral("Selezionare l\u2019Utente che effettua lo scarico della merce");
    case 4: return QStringLiteral("Selezionare l\u2019Utente che effettua lo Spostamento della Merce fra Magazzini");
    default: return QStringLiteral("Selezionare l\u2019Utente che effettua il carico");
    }
}

TFormScUtente::TFormScUtente(CounterMode mode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScUtente"));
    setWindowTitle(QStringLiteral("Seleziona Utente"));

    Label1 = new QLabel;
    Label1->setAlignment(Qt::AlignCenter);
    ComboBox1 = new QComboBox;
    ComboBox1->setToolTip(QStringLiteral("Elenco degli Utenti attivi"));
    ComboBox1->setMaxVisibleItems(24);
    ComboBox1->setMinimumWidth(260);
    CheckBox1 = new QCheckBox(QStringLiteral("Auto"));
    CheckBox1->setToolTip(QStringLiteral("Indica se la selezione deve avvenire in modo automatico dopo la scelta"));
    RadioGroup1 = new RadioGroupBox;
    BitBtn1 = new QPushButton(QStringLiteral("Seleziona"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"));

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(ComboBox1, 1);
    listRow->addWidget(CheckBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(listRow);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);

    // Must precede the filling of the list, which reads the operators' names from
    // CurrentCounterParameters.
    LoadCounterParameters(mode);
    Label1->setText(OperatorChooserCaption(mode));
    QStringList items{kGenericOperator};
    // Operators are numbered from 1 while the name array starts at 0, so operator 1 is found at
    // index 0.
    for (int n = 1; n <= kCounterOperatorCount; ++n)
        if (IsCounterOperatorOffered(n))
            items << CurrentCounterParameters.OperatorName[size_t(n - 1)];
    // A sorted list: the generic entry, beginning with a double quote, comes first.
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(0);

    // The count includes the generic entry: with 5 operators there are 6 items and buttons appear,
    // with 6 operators there are 7 and the list appears.
    listShown_ = items.size() > 6;
    ComboBox1->setVisible(listShown_);
    CheckBox1->setVisible(listShown_);
    BitBtn1->setVisible(listShown_);
    RadioGroup1->setVisible(!listShown_);
    if (!listShown_)
        RadioGroup1->setItems(items);
    CheckBox1->setChecked(PersonalisationFlag(kAutoSelectLine));
    if (listShown_)
        ComboBox1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // activated comes from a choice by the user and not from setCurrentIndex, so filling the box
    // can't close the window through "Auto".
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Select(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
}

void TFormScUtente::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this);
}

// Sorting has separated the items from their numbers, so the number is found again by comparing
// the text. The comparison is case-sensitive, unlike the sorting, and two active operators with
// the same name both yield the lower number.
int TFormScUtente::SelectedOperatorNumber() const
{
    QString text;
    if (listShown_) {
        if (ComboBox1->currentIndex() < 0)
            return 0;
        text = ComboBox1->currentText();
    } else {
        const int index = RadioGroup1->itemIndex();
        if (index < 0)
            return 0;
        text = RadioGroup1->items().value(index);
    }
    const CounterParameters& p = CurrentCounterParameters;
    for (int n = 1; n <= kCounterOperatorCount; ++n)
        if (p.OperatorActive[size_t(n - 1)] && p.OperatorName[size_t(n - 1)] == text)
            return n;
    return 0;
}

void TFormScUtente::BitBtn1Click()
{
    Chosen = true;
    accept();
}

void TFormScUtente::BitBtn2Click()
{
    reject();
}

void TFormScUtente::ComboBox1Select()
{
    // Without "Auto" a choice in the list only changes the selection, and the button has to
    // confirm it.
    if (CheckBox1->isChecked())
        BitBtn1Click();
}

void TFormScUtente::RadioGroup1Click()
{
    BitBtn1Click();
}

bool ChooseCounterOperator(CounterMode mode)
{
    TFormScUtente form(mode);
    ShowFormModal(form);
    // The tick is kept even when the window is closed without a choice.
    PersonalisationFlag(kAutoSelectLine) = form.CheckBox1->isChecked();
    // On a cancel the earlier operator stays in place. A result of true doesn't imply a named
    // operator, because the generic entry gives true with number 0.
    if (form.Chosen)
        SelectedCounterOperator = form.SelectedOperatorNumber();
    return form.Chosen;
}

}  // namespace zel
