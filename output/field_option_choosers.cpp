/*
 * Modal choosers for single field settings, each kept as one integer. The Choose functions follow
 * one path: build a form, call Prepare to set the lists and select the current value, show it
 * modally, and write ChosenValue back only on OK. Cancel leaves the caller's value as it was and
 * returns false. TFormScTipo serves the simple lists with values counted from 1, while
 * TFormScAllineam packs two settings into one number, by a scheme that depends on its mode.
 */
#include "output/field_option_choosers.h"

#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

struct OptionKind {
    QString caption;
    QStringList items;
};

// The order of the items is part of the value: TFormScTipo returns the position plus 1, so
// inserting or reordering entries changes what existing values mean. "Non usare" stands last for
// that reason: the three data types are 1 to 3 in both lists.
OptionKind optionKind(int kind)
{
    const QStringList dataTypes{QStringLiteral("Alfanumerico"), QStringLiteral("Numerico"), QStringLiteral("Data")};
    switch (kind) {
    case kOptionShape:
        return {QStringLiteral("Tipo di disegno"),
                {QStringLiteral("Rettangolo"), QStringLiteral("Linea"), QStringLiteral("Rettangolo arrotondato"),
                 QStringLiteral("Ellisse"), QStringLiteral("Rettangolo pieno"),
                 QStringLiteral("Rettangolo arrotondato pieno")}};
    case kOptionTextTransform:
        return {QStringLiteral("Come trasformare i Dati (Es. via Pio IX)"),
                {QStringLiteral("nessuna trasformazione"), QStringLiteral("tutto in Maiuscolo (VIA PIO IX)"),
                 QStringLiteral("tutto in minuscolo (via pio ix)"), QStringLiteral("la Prima in maiuscolo (Via pio ix)"),
                 QStringLiteral("le Prime in Maiuscolo (Via Pio Ix)"), QStringLiteral("come gli Indirizzi (Via Pio IX)")}};
    case kOptionDateFormat:
        return {QStringLiteral("Come trasformare le Date (Es. 30/05/2017)"),
                {QStringLiteral("nessuna trasformazione"), QStringLiteral("gg mm aa (30 05 17)"),
                 QStringLiteral("gg mm aaaa (30 05 2017)"), QStringLiteral("mm gg aa (05 30 17)"),
                 QStringLiteral("mm gg aaaa (05 30 2017)"), QStringLiteral("aa mm gg (17 05 30)"),
                 QStringLiteral("aaaa mm gg (2017 05 30)"), QStringLiteral("aa gg mm (17 30 05)"),
                 QStringLiteral("aaaa gg mm (2017 30 05)")}};
    case kOptionDataTypeOrUnused:
        return {QStringLiteral("Tipo di dato"), dataTypes + QStringList{QStringLiteral("Non usare")}};
    case kOptionDecimals:
        return {QStringLiteral("Numero di cifre decimali"),
                {QStringLiteral("nessuna"), QStringLiteral("1 cifra)"), QStringLiteral("2 cifre)"),
                 QStringLiteral("3 cifre)"), QStringLiteral("4 cifre)"), QStringLiteral("5 cifre)"),
                 QStringLiteral("6 cifre)"), QStringLiteral("7 cifre)"), QStringLiteral("8 cifre)")}};
    default:
        return {QStringLiteral("Tipo di dato"), dataTypes};
    }
}

// An empty list gives an upper bound of 0 rather than -1, since std::clamp needs a lower bound
// that does not exceed the upper one.
int clampIndex(int index, int count)
{
    return std::clamp(index, 0, std::max(count - 1, 0));
}

// Hands the buttons back through the reference parameters so the form can translate them later.
// The row is created without a parent; the caller's addLayout takes ownership.
QHBoxLayout* okCancelRow(QPushButton*& ok, QPushButton*& cancel, QDialog* form)
{
    ok = new QPushButton(QStringLiteral("OK"), form);
    cancel = new QPushButton(QStringLiteral("Annulla"), form);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Colours are applied on each show, translations only when one is active. It works on the texts in
// place at that moment, so Prepare has to run before the form is shown.
void translateOnShow(QDialog* form, std::initializer_list<QWidget*> controls, std::initializer_list<QGroupBox*> groups)
{
    ApplyWindowColours(form);
    if (!IsTranslationActive())
        return;
    form->setWindowTitle(TranslateText(form->windowTitle()));
    for (QWidget* control : controls)
        TranslateButton(control);
    for (QGroupBox* group : groups)
        TranslateRadioGroup(group);
}

}  // namespace

TFormScTipo::TFormScTipo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormScTipo"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new RadioGroupBox(this);
    layout->addWidget(RadioGroup1);
    LabelNote = new QLabel(QStringLiteral("Negli spazi viene inserito il carattere di riempimento specificato"), this);
    LabelNote->setWordWrap(true);
    layout->addWidget(LabelNote);
    layout->addLayout(okCancelRow(ButtonOk, ButtonCancel, this));
}

void TFormScTipo::Prepare(int kind, int value)
{
    const OptionKind option = optionKind(kind);
    setWindowTitle(option.caption);
    RadioGroup1->setTitle(option.caption);
    RadioGroup1->setItems(option.items);
    RadioGroup1->setColumns(kind == kOptionDateFormat ? 2 : 1);
    LabelNote->setVisible(kind == kOptionDateFormat);
    // Values start at 1, indexes at 0. With the nine date formats, value 3 selects index 2, "gg mm
    // aaaa"; 0 becomes index 0, and 12 becomes index 8, which OK returns as 9. The items must be
    // set first, as their count limits the index.
    RadioGroup1->setItemIndex(clampIndex(value - 1, RadioGroup1->count()));
    adjustSize();
}

int TFormScTipo::ChosenValue() const
{
    return RadioGroup1->itemIndex() + 1;
}

void TFormScTipo::showEvent(QShowEvent* event)
{
    translateOnShow(this, {ButtonOk, ButtonCancel}, {RadioGroup1});
    QDialog::showEvent(event);
}

bool ChooseFieldOption(int& value, int kind)
{
    TFormScTipo form;
    form.Prepare(kind, value);
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    value = form.ChosenValue();
    return true;
}

bool ChooseShapeType(int& value)
{
    return ChooseFieldOption(value, kOptionShape);
}

// A value of 4, "Non usare", opened without withUnused is clamped to the third entry, "Data", and
// OK then returns 3.
bool ChooseFieldDataType(int& value, bool withUnused)
{
    return ChooseFieldOption(value, withUnused ? kOptionDataTypeOrUnused : kOptionDataType);
}

bool ChooseTextTransform(int& value)
{
    return ChooseFieldOption(value, kOptionTextTransform);
}

bool ChooseDateFormat(int& value)
{
    return ChooseFieldOption(value, kOptionDateFormat);
}

// The value is the number of digits plus 1: "nessuna" is 1 and two digits are 3.
bool ChooseDecimalDigits(int& value)
{
    return ChooseFieldOption(value, kOptionDecimals);
}

TFormScAllineam::TFormScAllineam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormScAllineam"));
    setWindowTitle(QStringLiteral("Scelta Allineamento"));
    auto* layout = new QVBoxLayout(this);
    RadioGroupSpacing = new RadioGroupBox(QStringLiteral(" Spaziare parola "), this);
    RadioGroupSpacing->setItems(
        {QStringLiteral("no"), QStringLiteral("si, con uno spazio"), QStringLiteral("si, con due spazi")});
    RadioGroupAlignment = new RadioGroupBox(QStringLiteral(" Allinemanto "), this);
    CheckFieldName = new QCheckBox(QStringLiteral("Stampare ache il nome del campo"), this);
    layout->addWidget(RadioGroupSpacing);
    layout->addWidget(RadioGroupAlignment);
    layout->addWidget(CheckFieldName);
    layout->addLayout(okCancelRow(ButtonOk, ButtonCancel, this));
}

void TFormScAllineam::Prepare(int value, int mode, bool showFieldName)
{
    // Kept for ChosenValue, which must pack the number the way it is unpacked here. Anything other
    // than 1 counts as mode 0.
    mode_ = mode == 1 ? 1 : 0;
    if (mode_ == 0) {
        RadioGroupSpacing->setVisible(false);
        RadioGroupAlignment->setItems({QStringLiteral("default"), QStringLiteral("a sinistra"),
                                       QStringLiteral("centrato"), QStringLiteral("a destra")});
        CheckFieldName->setVisible(showFieldName);
        // The hundreds hold the field-name flag: 102 ticks the box and selects index 2,
        // "centrato". The box is set even while hidden, so 102 keeps its 100 when the form is
        // confirmed.
        CheckFieldName->setChecked(value >= 100);
        RadioGroupAlignment->setItemIndex(ClampIndexToCount(value % 100, 4));
    } else {
        RadioGroupSpacing->setVisible(true);
        CheckFieldName->setVisible(false);
        CheckFieldName->setChecked(false);
        RadioGroupAlignment->setItems(
            {QStringLiteral("a sinistra"), QStringLiteral("centrato"), QStringLiteral("a destra")});
        // Tens hold the spacing and units the alignment: 21 gives two spaces and "centrato". This
        // list has no "default", so left is 0 here but 1 in mode 0.
        RadioGroupSpacing->setItemIndex(ClampIndexToCount(value / 10, 3));
        RadioGroupAlignment->setItemIndex(ClampIndexToCount(value % 10, 3));
    }
    adjustSize();
}

int TFormScAllineam::ChosenValue() const
{
    // A negative index counts as 0, so it cannot lower the packed number into a neighbouring
    // setting.
    const int alignment = std::max(RadioGroupAlignment->itemIndex(), 0);
    if (mode_ == 1)
        return std::max(RadioGroupSpacing->itemIndex(), 0) * 10 + alignment;
    return (CheckFieldName->isChecked() ? 100 : 0) + alignment;
}

void TFormScAllineam::showEvent(QShowEvent* event)
{
    translateOnShow(this, {ButtonOk, ButtonCancel, CheckFieldName}, {RadioGroupSpacing, RadioGroupAlignment});
    QDialog::showEvent(event);
}

bool ChooseFieldAlignment(int& value, int mode, bool showFieldName)
{
    TFormScAllineam form;
    form.Prepare(value, mode, showFieldName);
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    value = form.ChosenValue();
    return true;
}

}  // namespace zel
