/*
 * Lets the user tick the row fields to refresh and turns the ticks into a text of flags, where
 * flag i belongs to list item i. ShowRefreshDetailFieldsDialog fills the list, applies the
 * caller's flags, shows the form and reads the flags back only after a confirmation. The list has
 * to be filled before the flags are applied, because they are set on existing items and new items
 * start unchecked.
 */
#include "documents/refresh_fields_dialog.h"

#include "core/modal_forms.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

TFormpAggDet::TFormpAggDet()
{
    setObjectName(QStringLiteral("FormpAggDet"));
    setWindowTitle(QStringLiteral("Aggiorna Dettaglio"));
    auto* layout = new QVBoxLayout(this);
    // These widgets are made without a parent; the dialog or the group box takes them over, and
    // later deletes them, once their layout is attached to it.
    Label1 = new QLabel(QStringLiteral("Consente di aggiornare i campi delle righe dettaglio "));
    Label2 = new QLabel(QStringLiteral("con i dati letti dall’anagrafica Articoli"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    GroupBox1 = new QGroupBox(QStringLiteral(" Selezionare i campi che si vuole aggiornare "));
    auto* box = new QHBoxLayout(GroupBox1);
    CheckListBox1 = new QListWidget;
    CheckListBox1->setMinimumSize(240, 260);
    box->addWidget(CheckListBox1, 1);
    auto* side = new QVBoxLayout;
    Button_SelTutti = new QPushButton(QStringLiteral("Seleziona tutti"));
    Button_DeselTutti = new QPushButton(QStringLiteral("Deseleziona tutti"));
    side->addWidget(Button_SelTutti);
    side->addWidget(Button_DeselTutti);
    side->addStretch(1);
    box->addLayout(side);
    layout->addWidget(GroupBox1, 1);

    Panel1 = new GradientWidget;
    auto* bottom = new QHBoxLayout(Panel1);
    BitBtn_Aggiorna = new QPushButton(QStringLiteral("Aggiorna"));
    BitBtn_Annulla = new QPushButton(QStringLiteral("Annulla"));
    bottom->addStretch(1);
    bottom->addWidget(BitBtn_Aggiorna);
    bottom->addWidget(BitBtn_Annulla);
    layout->addWidget(Panel1);

    connect(Button_SelTutti, &QPushButton::clicked, this, [this] { CheckAllFields(true); });
    connect(Button_DeselTutti, &QPushButton::clicked, this, [this] { CheckAllFields(false); });
    connect(BitBtn_Aggiorna, &QPushButton::clicked, this, [this] { BitBtn_AggiornaClick(); });
    connect(BitBtn_Annulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormpAggDet::FillFieldList(const QString& fields)
{
    CheckListBox1->clear();
    QString rest = fields;
    // "A|B|" gives the items A and B: the loop stops when nothing is left, so the last bar adds no
    // item. An empty name between two bars still becomes an item, which keeps the later flags on
    // their fields.
    do {
        const int bar = rest.indexOf(QLatin1Char('|'));
        const QString name = bar < 0 ? rest : rest.left(bar);
        rest = bar < 0 ? QString() : rest.mid(bar + 1);
        auto* item = new QListWidgetItem(name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    } while (!rest.isEmpty());
}

void TFormpAggDet::ApplyFieldChoice(const QString& choice)
{
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        // A choice shorter than the list leaves the remaining items unchecked: "NS" on three
        // fields checks only the second one.
        const bool on = choice.isEmpty() || (i < choice.size() && choice.at(i) == QLatin1Char('S'));
        CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Writes a flag for unchecked items too. With three fields and no tick the result is "NNN" and not
// an empty text, which ApplyFieldChoice would read as everything checked.
QString TFormpAggDet::ReadFieldChoice() const
{
    QString choice;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        choice += CheckListBox1->item(i)->checkState() == Qt::Checked ? QLatin1Char('S') : QLatin1Char('N');
    return choice;
}

void TFormpAggDet::CheckAllFields(bool checked)
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Takes the text now on each widget as the source to translate, so it counts on a form that still
// has the captions given by the constructor.
void TFormpAggDet::TranslateRefreshFieldsForm()
{
    if (!IsTranslationActive())
        return;
    setWindowTitle(TranslateText(windowTitle()));
    Label1->setText(TranslateText(Label1->text()));
    Label2->setText(TranslateText(Label2->text()));
    TranslateGroupBox(GroupBox1);
    for (QWidget* b : {static_cast<QWidget*>(Button_SelTutti), static_cast<QWidget*>(Button_DeselTutti),
                       static_cast<QWidget*>(BitBtn_Aggiorna), static_cast<QWidget*>(BitBtn_Annulla)})
        TranslateButton(b);
}

void TFormpAggDet::BitBtn_AggiornaClick()
{
    // The caller looks at this flag and not at the dialog result, so it must be set before the
    // dialog closes. Any other way of closing leaves it false.
    Confirmed = true;
    accept();
}

void TFormpAggDet::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    TranslateRefreshFieldsForm();
    QDialog::showEvent(event);
}

bool ShowRefreshDetailFieldsDialog(const QString& fields, QString& choice)
{
    TFormpAggDet form;
    form.Confirmed = false;
    form.FillFieldList(fields);
    form.ApplyFieldChoice(choice);
    ShowFormModal(form);
    if (!form.Confirmed)
        return false;
    choice = form.ReadFieldChoice();
    return true;
}

}  // namespace zel
