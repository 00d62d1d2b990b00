/*
 * Shows the journal-posting text of one party in the posting frame and hands back the edited text.
 * ShowSupplierJournalEntries saves the active account, fills the frame, runs the form, reads the
 * frame back and restores the account. The text travels through the shared ChosenJournalEntryText,
 * while the return value tells only whether the user saved. EditDocumentJournalText applies this
 * to the current document header.
 */
#include "documents/supplier_journal_dialog.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_posting_frame.h"
#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/modal_forms.h"
#include "core/window_colours.h"
#include "documents/document_records.h"
#include "documents/header_party.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {
SupplierJournalState supplierJournalState;
// The reset assigns a fresh value to the same object, so the references to it and to its text
// member stay valid.
StateResetRegistration resetState([] { supplierJournalState = SupplierJournalState(); });
}  // namespace

SupplierJournalState& SupplierJournal = supplierJournalState;

QString& DocumentJournalDefaultText()
{
    // This is a reference, not a copy: writing through it changes the personalisation text itself.
    return PersonalisationText(113);
}
QString& ChosenJournalEntryText = supplierJournalState.ChosenJournalEntryText;

TFormRegPnot::TFormRegPnot(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRegPnot"));
    setWindowTitle(QStringLiteral("Registrazione di prima nota associate al fornitore"));
    StaticText1 = new QLabel(this);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    FrameDatPnco1 = new TFrameDatPnco(this);
    BitBtn1 = new QPushButton(QStringLiteral("Salva"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"), this);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(StaticText1);
    layout->addWidget(FrameDatPnco1, 1);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormRegPnot::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormRegPnot::BitBtn2Click);
}

void TFormRegPnot::BitBtn1Click()
{
    // Set only here, so closing the window in another way counts as not saved.
    saved_ = true;
    accept();
}

void TFormRegPnot::BitBtn2Click()
{
    reject();
}

void TFormRegPnot::FormShow()
{
    ApplyWindowColours(this, Panel1);
}

void TFormRegPnot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool ShowSupplierJournalEntries(RecArchivio* archive, const QString& entryText, const QString& party)
{
    // A null archive or a field number outside 1 to Arita ends the call before
    // ChosenJournalEntryText is touched; it then still holds an earlier result.
    if (!archive || archive->DAT.iNcRegPnot < 1 || archive->DAT.iNcRegPnot > archive->Arita)
        return false;
    TSaveContoAttivo savedAccount;
    SaveActiveAccount(savedAccount);
    bool saved = false;
    {
        // The inner block destroys the form and its frame before the active account is restored,
        // so the restore has the last word.
        TFormRegPnot form;
        form.StaticText1->setText(QStringLiteral(" Fornitore: ") + party);
        form.StaticText1->setVisible(!party.trimmed().isEmpty());
        TFrameDatPnco& frame = *form.FrameDatPnco1;
        frame.CheckBoxModifica->setChecked(SupplierJournal.ModifyTicked);
        frame.InizioFrameDatPnco(entryText, DocumentJournalDefaultText(), true, false);
        // Purchase invoices post no payment line.
        frame.CheckBox[3]->setChecked(false);
        frame.CheckBox[3]->setVisible(false);
        frame.AbilitaCompPnota();
        ShowFormModal(form);
        SupplierJournal.ModifyTicked = frame.CheckBoxModifica->isChecked();
        // Runs after "Annulla" too, so ChosenJournalEntryText may hold abandoned edits. Callers
        // must take it over only when the result is true.
        frame.FineFrameDatPnco(DocumentJournalDefaultText(), ChosenJournalEntryText);
        saved = form.Saved();
    }
    RestoreActiveAccount(savedAccount);
    return saved;
}

bool EditDocumentJournalText()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    if (!ShowSupplierJournalEntries(DocumentPartyArchive(), h.sRegPnotaDoc, h.DestFattNom1))
        return false;
    h.sRegPnotaDoc = ChosenJournalEntryText;
    return true;
}

}  // namespace zel
