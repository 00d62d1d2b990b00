/*
 * Lets the user pick the active warehouse and switch it on or off, working on the shared
 * ActiveWarehouse state. ShowActiveWarehouseDialog fills the controls from that state before the
 * form is shown, and only the "OK" handler writes them back, so a cancelled dialog leaves the
 * state as it was. The window colours are applied when the form is shown.
 */
#include "documents/active_warehouse_form.h"

#include "archive/grid_fillers.h"
#include "core/modal_forms.h"
#include "core/window_colours.h"
#include "documents/active_warehouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

TFormMagDef::TFormMagDef(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMagDef"));
    setWindowTitle(QStringLiteral("Scelta Magazzino Attivo"));
    Label2 = new QLabel(QStringLiteral("Magazzino da movimentare"), this);
    ComboBox_mm = new QComboBox(this);
    ComboBox_mm->setToolTip(QStringLiteral("Magazzino di default per gli articoli ricercati ed inseriti nel dettaglio"));
    ComboBox_mm->setMinimumContentsLength(24);
    Label2->setBuddy(ComboBox_mm);
    CheckBox_mm =
        new QCheckBox(QStringLiteral("Assegnare questo magazzino ai nuovi articoli ricercati ed inseriti nel dettaglio"), this);
    CheckBox_mm->setToolTip(QStringLiteral("Fissa il Magazzino di default per gli articoli ricercati e inseriti nel dettaglio"));
    Button1_si = new QPushButton(QStringLiteral("OK"), this);
    Button4_annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    // In a QDialog push buttons are auto-default unless told otherwise; with this off, Enter
    // pressed in the list or the check box does not trigger either button.
    Button1_si->setAutoDefault(false);
    Button4_annulla->setAutoDefault(false);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    buttons->addWidget(Button1_si);
    buttons->addWidget(Button4_annulla);
    auto* row = new QHBoxLayout;
    row->addWidget(Label2);
    row->addWidget(ComboBox_mm, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(row);
    layout->addWidget(CheckBox_mm);
    layout->addStretch(1);
    layout->addWidget(Panel1);

    connect(Button1_si, &QPushButton::clicked, this, &TFormMagDef::Button1_siClick);
    connect(Button4_annulla, &QPushButton::clicked, this, &TFormMagDef::Button4_annullaClick);
}

void TFormMagDef::FillFromActiveWarehouse()
{
    FillComboWithWarehouses(ComboBox_mm);
    // An empty list is skipped because clamp needs an upper bound not below the lower one, and
    // count() - 1 would be -1.
    if (ComboBox_mm->count() > 0)
        ComboBox_mm->setCurrentIndex(std::clamp(ActiveWarehouse.index, 0, ComboBox_mm->count() - 1));
    CheckBox_mm->setChecked(ActiveWarehouse.on);
}

void TFormMagDef::Button1_siClick()
{
    // An empty combo box reports -1; it is stored as 0 to keep the index valid.
    ActiveWarehouse.index = std::max(0, ComboBox_mm->currentIndex());
    ActiveWarehouse.on = CheckBox_mm->isChecked();
    accept();
}

void TFormMagDef::Button4_annullaClick()
{
    reject();
}

void TFormMagDef::FormShow()
{
    ApplyWindowColours(this, Panel1);
}

void TFormMagDef::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool ShowActiveWarehouseDialog()
{
    TFormMagDef form;
    form.FillFromActiveWarehouse();
    // The handler has already stored the choice when this returns, so the result only tells
    // whether "OK" was used.
    return ShowFormModal(form) == QDialog::Accepted;
}

}  // namespace zel
