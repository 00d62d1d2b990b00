/*
 * Lets the user pick one delivery note and then deletes it or takes its stock posting back.
 * ShowDdtDeletionDialog enters the document context, runs the form and, once confirmed, leaves the
 * work to UndoDdtUpdates. The form's LoadDocument reads the chosen note and sets the party name,
 * warnings and buttons by whether its stock was posted. The mode is fixed at construction:
 * updatesOnly_ decides which of the two action buttons is visible.
 */
#include "documents/ddt_deletion_form.h"

#include "core/document_hooks.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/posting_reversal.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zel {

TFormDdtCan::TFormDdtCan(int kind, bool updatesOnly, QWidget* parent)
    : DocumentChoiceDialog(kind, parent), updatesOnly_(updatesOnly)
{
    filling_ = true;
    BuildChoiceControls(QStringLiteral("FormDdtCan"));
    CheckBox8 = new QCheckBox(QStringLiteral("Visualizza"));
    CheckBox8->setChecked(true);
    CheckBox6 = new QCheckBox(QStringLiteral("Cancella solo aggiornamento"));
    // Hidden, it only records the mode; what CheckBox6Click shows goes by updatesOnly_.
    CheckBox6->setChecked(updatesOnly);
    CheckBox6->hide();
    Label1_att = new QLabel;
    Label2_att = new QLabel;
    for (QLabel* label : {Label1_att, Label2_att})
        label->setPalette(Label1->palette());
    LayOutChoice(NumberRow({CheckBox8}), {Label1_att, Label2_att, CheckBox6});

    StartChoice();
    if (updatesOnly) {
        Label1_att->setText(QStringLiteral("Attenzione! Il documento non è stato ancora scaricato quindi"));
        Label2_att->setText(QStringLiteral("non è possibile cancellare gli aggiornamenti"));
    } else {
        Label1_att->setText(QStringLiteral("Attenzione! Viene cancellato solo il documento e non gli aggiornamenti "));
        Label2_att->setText(QStringLiteral("perché il documento non è stato ancora scaricato"));
    }

    ConnectChoice();
    // Connected after the boxes have their starting values, so that setting those runs no handler.
    connect(CheckBox8, &QCheckBox::toggled, this, [this] { SpinEdit5Change(); });
    connect(CheckBox6, &QCheckBox::toggled, this, [this] { CheckBox6Click(); });
    filling_ = false;
}

QString TFormDdtCan::helpPage() const
{
    return IsPurchaseDocumentKind(kind_) ? QStringLiteral("acquisti\\cancella_ddt_ac.html")
                                         : QStringLiteral("vendite\\cancella_ddt.html");
}

void TFormDdtCan::LoadDocument()
{
    Label17->clear();
    Label1->clear();
    Label1_att->show();
    Label2_att->show();
    BitBtn1->setText(QStringLiteral("Cancella Documento"));
    ClearDocumentHeader();
    if (CheckBox8->isChecked() && !SpinEdit4->isHidden()) {
        if (SpinEdit4->value() < 1) {
            BitBtn6->setEnabled(false);
        } else {
            ApplyChoice();
            const bool read = ReadCurrentDocument() && IsDocumentStored();
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            // A nonzero ScaricatoMag marks a posted note; it is looked at only after a successful
            // read of a stored note, never in the header just cleared.
            const bool posted = read && h.ScaricatoMag != 0;
            if (read && IsDocumentOwnerSilent()) {
                Label17->setText(DoubledFirstAmpersand(h.DestFattNom1));
                if (posted) {
                    Label1->setText(QStringLiteral("Documento già SCARICATO"));
                    BitBtn1->setText(QStringLiteral("Cancella Documento e Aggiornamenti"));
                    Label1_att->hide();
                    Label2_att->hide();
                }
            }
            // Taking back a posting needs one, so an unposted or missing note leaves the button
            // disabled.
            BitBtn6->setEnabled(posted);
        }
    } else {
        // No note was read, so whether it is posted is unknown here and the button is left
        // enabled.
        BitBtn6->setEnabled(true);
    }
    CheckBox6Click();
}

void TFormDdtCan::CheckBox6Click()
{
    BitBtn6->setVisible(updatesOnly_);
    BitBtn1->setVisible(!updatesOnly_);
}

void ShowDdtDeletionDialog(int kind, bool updatesOnly, bool preset, int number, int year, int series)
{
    RecDocContext context;
    if (!EnterDocumentChoice(kind, context))
        return;
    // An undo a kill cut short is completed before the documents are shown.
    CompleteInterruptedPostingUndo();
    bool confirmed = false;
    {
        TFormDdtCan form(kind, updatesOnly);
        confirmed = ShowDocumentChoice(form, preset, number, year, series);
    }
    // UndoDdtUpdates is given only the mode, so the chosen note must still be the current
    // document: the caller's context is restored after it.
    if (confirmed)
        UndoDdtUpdates(updatesOnly);
    RestoreDocumentContext(context);
}

}  // namespace zel
