/*
 * Lets the user correct a document's status mask by hand, with one check box for each of the bits
 * 1 to 5. ShowDocumentUpdatesDialog is the entry: for kinds 2 and 6 in postings mode it only flips
 * the mask. Otherwise FillFromMask turns the mask into captions and ticks, the form runs, and
 * BuildMask turns the ticks back into a mask after OK. The meaning of the boxes depends on the
 * mode and the global document kind, so that kind must be set before the call.
 */
#include "documents/status_flags_dialog.h"

#include "core/modal_forms.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/document_kinds.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

TFormScaric::TFormScaric()
{
    setObjectName(QStringLiteral("FormScaric"));
    setWindowTitle(QStringLiteral("Dati"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel;
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);
    for (int i = 0; i < 5; ++i) {
        CheckBoxes[i] = new QCheckBox;
        layout->addWidget(CheckBoxes[i]);
    }
    Label2 = new QLabel;
    Label2->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label2);
    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    JvXPButton1 = new QPushButton(QStringLiteral("Tutti"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    buttons->addWidget(JvXPButton1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addWidget(Panel1);
    for (QPushButton* b : {JvXPButton1, BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    setMinimumWidth(300);
}

void TFormScaric::FillFromMask(int mask, bool postings, const QString& transferText)
{
    const int kind = CurrentDocumentKind;
    const bool invoice = kind == 1 || kind == 5;
    QStringList captions;
    // Boxes that are hidden and unticked whatever the mask says.
    std::array<bool, 5> cleared{};
    // A box hidden through this array keeps its tick, so a bit that the dialog does not show still
    // comes back from BuildMask. A cleared box loses its bit on OK.
    std::array<bool, 5> visible{true, true, true, true, true};
    if (!postings) {
        Label1->setText(QStringLiteral("Documento:"));
        captions = {QStringLiteral("Stampato"), QStringLiteral("Creato in PDF"), QStringLiteral("Inviato per email"),
                    QStringLiteral("Inviato tramite pec"), QString()};
        cleared[4] = true;
    } else if (invoice) {
        Label1->setText(QStringLiteral("Aggiornamenti effettuati:"));
        captions = {QStringLiteral("Magazzino"), QStringLiteral("Estatto conto"), QStringLiteral("Prima Nota contabile"),
                    QStringLiteral("Scadenze"), QString()};
        cleared[4] = true;
    } else {
        Label1->setText(QStringLiteral("Documento trasferito"));
        captions = {QStringLiteral("negli Ordini"), QStringLiteral("nei DdT"), QStringLiteral("nelle Fatture"),
                    QStringLiteral("nella Vendita al Dettaglio"), QStringLiteral("da non trasferire")};
        // Kinds 3 and 4 differ in their targets: the fourth box shows for both, the first for kind
        // 4 alone.
        visible[0] = kind == 4;
        visible[3] = kind == 3 || kind == 4;
    }
    for (int i = 0; i < 5; ++i) {
        CheckBoxes[i]->setText(captions[i]);
        CheckBoxes[i]->setVisible(visible[i] && !cleared[i]);
        CheckBoxes[i]->setChecked(!cleared[i] && IsBitSet(mask, i + 1));
    }
    Label2->setText(transferText);
    // With an empty mask there is no transfer to describe, so the text stays hidden even when one
    // is given.
    Label2->setVisible(postings && !IsBlank(transferText) && mask != 0);
    JvXPButton1->setVisible(!postings || invoice);
}

int TFormScaric::BuildMask() const
{
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        mask += BitIfFlag(CheckBoxes[i]->isChecked(), i + 1);
    return mask;
}

void TFormScaric::JvXPButton1Click()
{
    // The second box decides for all: if it is unticked, the shown boxes become ticked, otherwise
    // they are cleared. Mixed ticks thus become uniform with one click.
    const bool on = !CheckBoxes[1]->isChecked();
    CheckBoxes[1]->setChecked(on);
    // Hidden boxes end up unticked in both directions, so this button never sets a bit that the
    // user cannot see.
    for (int i : {0, 2, 3, 4})
        CheckBoxes[i]->setChecked(!CheckBoxes[i]->isHidden() && on);
}

void TFormScaric::BitBtn1Click()
{
    accept();
}

void TFormScaric::BitBtn2Click()
{
    reject();
}

void TFormScaric::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
}

bool ShowDocumentUpdatesDialog(std::uint8_t& mask, bool postings, const QString& transferText)
{
    if (postings && (CurrentDocumentKind == 2 || CurrentDocumentKind == 6)) {
        // Every value other than 1 becomes 1: a mask of 3 turns into 1, and a second call then
        // gives 0.
        mask = mask == 1 ? 0 : 1;
        return true;
    }
    TFormScaric form;
    form.FillFromMask(mask, postings, transferText);
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    // Reached only after OK; on cancel the caller's mask is left as it was.
    mask = static_cast<std::uint8_t>(form.BuildMask());
    return true;
}

}  // namespace zel
