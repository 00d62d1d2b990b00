/*
 * Lets the user pick the number, year and series of a document and shows whether one is already
 * stored under them. The choice lives in the global current-document variables: ApplyNumberChoice
 * copies the controls there, RefreshProposedNumber asks for a new number after a change of year or
 * series, and UpdateNumberDialogState reads the document and sets captions, warnings and buttons
 * to match. FillNumberDialog must run before the first UpdateNumberDialogState; two flags hold
 * back the signal handlers until then. ShowDocumentNumberDialog drives these steps, applies the
 * confirmed choice and remembers series and year for a run of insertions.
 */
#include "documents/number_dialog.h"

#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/ddt_deletion_form.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/header_party.h"
#include "documents/invoice_deletion_form.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

NumberDialogStateSet numberDialogState;
const StateResetRegistration resetNumberDialog([] { numberDialogState = NumberDialogStateSet(); });

// Shown in place of the party when the owner check fails. It also serves as a marker:
// UpdateNumberDialogState compares the party with it before enabling OK. It must not be blank, or
// the number would look free.
const QString kOtherUsersParty = QStringLiteral(">>> ??? <<<");
constexpr int kNumberJumpWarning = 100;
constexpr int kLargestPlainNumber = 999999;

QString doubledFirstAmpersand(QString text)
{
    const qsizetype at = text.indexOf(u'&');
    if (at >= 0)
        text.insert(at, u'&');
    return text;
}

// The warning of a posted document wraps over several lines and comes with its button: a dialog
// already shown grows to hold them instead of squeezing its other rows.
void GrowToContents(QDialog& dialog)
{
    QLayout* layout = dialog.layout();
    if (!layout)
        return;
    // Makes the layout take in widgets just shown or hidden before it is measured.
    layout->activate();
    int need = layout->totalMinimumSize().height();
    // The height of a word-wrapped label depends on the width it gets, which the minimum size
    // alone does not tell.
    if (layout->hasHeightForWidth())
        need = std::max(need, layout->totalHeightForWidth(dialog.width()));
    // Grows and does not shrink: with 360 needed, a height of 300 becomes 360 and one of 420
    // stays.
    if (dialog.height() < need)
        dialog.resize(dialog.width(), need);
}

}  // namespace

NumberDialogStateSet& NumberDialogState = numberDialogState;

TFormNumFat::TFormNumFat(bool modifyMode, bool multipleInsertAllowed, int partyToMatch)
    : ModifyMode(modifyMode), MultipleInsertAllowed(multipleInsertAllowed), PartyToMatch(partyToMatch)
{
    setObjectName(QStringLiteral("FormNumFat"));
    setWindowTitle(QStringLiteral("Numero Documento"));
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* numbers = new QGridLayout;
    SpinEdit1 = new QSpinBox;
    // 0 is a valid entry and stands for no document: nothing is read for it, and it cannot be
    // confirmed for insertion.
    SpinEdit1->setRange(0, 99999999);
    SpinEdit2 = new QSpinBox;
    SpinEdit2->setRange(0, 9999);
    numbers->addWidget(new QLabel(QStringLiteral("N. progressivo ")), 0, 0);
    numbers->addWidget(SpinEdit1, 0, 1);
    CheckBox_Mod = new QCheckBox(QStringLiteral("cambia N."));
    CheckBox_Mod->setToolTip(QStringLiteral("Consente la modifica del numero progressivo"));
    numbers->addWidget(CheckBox_Mod, 0, 2);
    numbers->addWidget(new QLabel(QStringLiteral("Anno ")), 1, 0);
    numbers->addWidget(SpinEdit2, 1, 1);
    BitBtn3 = new QPushButton(QStringLiteral("Aggiorna numero progressivo"));
    numbers->addWidget(BitBtn3, 2, 0, 1, 3);
    top->addLayout(numbers);
    auto* series = new QVBoxLayout;
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Bollettario "));
    series->addWidget(RadioGroup1);
    Button1_def = new QPushButton(QStringLiteral("Default"));
    Button1_def->setToolTip(QStringLiteral("Imposta di default il bollettario attivo"));
    series->addWidget(Button1_def);
    top->addLayout(series);
    main->addLayout(top);

    auto* owner = new QHBoxLayout;
    Label4 = new QLabel(QStringLiteral("Intestato a:"));
    Label3_VisCli = new QLabel;
    Label_NomeDoc = new QLabel;
    owner->addWidget(Label4);
    owner->addWidget(Label3_VisCli, 1);
    owner->addWidget(Label_NomeDoc);
    main->addLayout(owner);
    Label_agg = new QLabel(QStringLiteral(
        "Attenzione: il documento è già stato aggiornato. Prima di modificarlo cancellare gli aggiornamenti "
        "con il pulsante sottostante"));
    Label_agg->setWordWrap(true);
    Label_agg->setStyleSheet(QStringLiteral("color: red"));
    main->addWidget(Label_agg);
    Button_CancAgg = new QPushButton(QStringLiteral("Cancella  Aggiornamenti"));
    Button_CancAgg->setToolTip(QStringLiteral("Cancella gli aggiornamenti già effettuati prima di modificare il documento"));
    main->addWidget(Button_CancAgg);

    CheckBox2 = new QCheckBox(QStringLiteral("Effettuare più inserimenti in successione"));
    CheckBox1 = new QCheckBox(QStringLiteral("Utilizzando sempre lo stesso Cliente"));
    CheckBox3 = new QCheckBox(QStringLiteral("Visualizza comunque"));
    CheckBox3->setToolTip(QStringLiteral(
        "Consente la visualizzazione del documento anche se non è intestato allo stesso cliente o fornitore"));
    main->addWidget(CheckBox2);
    main->addWidget(CheckBox1);
    main->addWidget(CheckBox3);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn4 = new QPushButton(QStringLiteral("Help"));
    buttons->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4})
        buttons->addWidget(b);
    main->addLayout(buttons);
    // Has to follow the addLayout calls on main, because the buttons become children of the form
    // only when their layouts are attached to it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    if (TouchScreenMode) {
        for (QSpinBox* spin : {SpinEdit1, SpinEdit2}) {
            QFont font = spin->font();
            font.setPointSize(24);
            spin->setFont(font);
        }
    }

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(Button1_def, &QPushButton::clicked, this, [this] { Button1_defClick(); });
    connect(Button_CancAgg, &QPushButton::clicked, this, [this] { Button_CancAggClick(); });
    // A new number only needs the document behind it looked up. The flag is set at the end of the
    // first UpdateNumberDialogState.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] {
        if (NumberControlsReady)
            UpdateNumberDialogState();
    });
    // Year and series each lead to a new proposal, which replaces a number typed before.
    connect(SpinEdit2, &QSpinBox::valueChanged, this, [this] {
        if (DialogFilled)
            RefreshProposedNumber();
    });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] {
        if (DialogFilled)
            RefreshProposedNumber();
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] {
        if (NumberControlsReady)
            UpdateNumberDialogState();
    });
    connect(CheckBox_Mod, &QCheckBox::toggled, this, [this] { UpdateNumberEnabling(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { UpdateNumberEnabling(); });
}

void TFormNumFat::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this);
    QDialog::showEvent(event);
}

// A hidden group means there is one series, index 0. A group with nothing selected reports a
// negative index, which also becomes 0.
int TFormNumFat::ChosenSeries() const
{
    return RadioGroup1->isHidden() ? 0 : std::max(RadioGroup1->itemIndex(), 0);
}

void TFormNumFat::FillNumberDialog(bool numberSet, bool electronicMode)
{
    FillRadioGroupWithBooks(RadioGroup1, 0, false);
    const bool several = !HasSingleSeries();
    RadioGroup1->setVisible(several);
    Button1_def->setVisible(several);
    {
        const QSignalBlocker block1(SpinEdit1);
        const QSignalBlocker block2(SpinEdit2);
        SpinEdit1->setValue(PreviousNumberIf(CurrentDocumentNumber, ModifyMode));
        // Read back from the spin box, so the value is the one actually shown after the box has
        // applied its limits.
        LastProposedNumber = SpinEdit1->value();
        SpinEdit2->setValue(CurrentDocumentYear);
    }
    // An electronic document of kind 1 with its own default series comes first, then the current
    // series if the caller has set the number, then the general default. EInvoiceDefaultSeries
    // counts from 1, so 2 selects index 1, and 0 means none is set.
    int series = GetDefaultSeriesIndex();
    if (electronicMode && CurrentDocumentKind == 1 && EInvoiceDefaultSeries > 0)
        series = EInvoiceDefaultSeries - 1;
    else if (numberSet)
        series = GetCurrentSeriesIndex();
    // An index that does not fit the list selects the first entry.
    RadioGroup1->setItemIndex(series >= 0 && series < RadioGroup1->count() ? series : 0);
    setWindowTitle(QStringLiteral("Seleziona Anno e N. progressivo: ") + GetDocumentSubtypeName(-1));
    DialogFilled = true;
    UpdateNumberEnabling();
    // The earlier proposal was made before the series was selected here, so it is asked for again
    // with the year and series now in the controls. A number set by the caller is kept.
    if (!numberSet)
        RefreshProposedNumber();
}

void TFormNumFat::RefreshProposedNumber()
{
    // GetNextDocumentNumber works on the global variables, so the year and series chosen have to
    // be there first.
    ApplyNumberChoice(false);
    GetNextDocumentNumber();
    {
        // Unblocked, the change would run UpdateNumberDialogState from the signal and read the
        // document once more than the call below.
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(PreviousNumberIf(CurrentDocumentNumber, ModifyMode));
    }
    LastProposedNumber = SpinEdit1->value();
    UpdateNumberDialogState();
}

void TFormNumFat::ApplyNumberChoice(bool withWarnings)
{
    // The signal is blocked because UpdateNumberDialogState itself calls this method; otherwise
    // putting the number back would start a nested update.
    const auto putBack = [this] {
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(LastProposedNumber);
    };
    // With 120 proposed, 220 passes without a question and 221 asks about a jump of 101. Answering
    // no does not stop the method: the proposed number goes back into the box and is applied.
    if (withWarnings && SpinEdit1->value() > LastProposedNumber + kNumberJumpWarning) {
        if (!AskYesNo(QStringLiteral("Attenzione! Nel numero progressivo esiste un salto di ")
                      + QString::number(SpinEdit1->value() - LastProposedNumber) + QStringLiteral(". Continuo")))
            putBack();
    }
    // Asked whatever withWarnings says, so it can also appear while the number is being edited.
    if (SpinEdit1->value() > kLargestPlainNumber
        && !AskYesNo(QStringLiteral("Attenzione! Numero progressivo troppo grande. Continuo")))
        putBack();
    CurrentDocumentNumber = SpinEdit1->value();
    CurrentDocumentYear = SpinEdit2->value();
    SetCurrentSeriesIndex(ChosenSeries());
}

void TFormNumFat::UpdateNumberDialogState()
{
    ApplyNumberChoice(false);
    QString party;
    QString name;
    bool posted = false;
    bool ownersDocument = true;
    // For number 0 the party stays empty, and the rest of the method treats the number as free.
    if (CurrentDocumentNumber > 0) {
        // The read clamps the number to 1; the choice stays as typed.
        const int number = CurrentDocumentNumber;
        ReadCurrentDocument();
        CurrentDocumentNumber = number;
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        party = h.DestFattNom1;
        name = h.NomeDoc;
        posted = h.ScaricatoMag != 0;
        // The document still counts as existing, but its party is masked, and ownersDocument keeps
        // the user from deleting its updates.
        if (!party.trimmed().isEmpty() && !IsDocumentOwnerSilent()) {
            party = kOtherUsersParty;
            ownersDocument = false;
        }
    }
    // Set before the visibility of Label_agg is decided, since that test reads the button's
    // enabled state.
    Button_CancAgg->setEnabled(posted && ownersDocument);
    Label3_VisCli->setText(doubledFirstAmpersand(party));
    Label_NomeDoc->setText(doubledFirstAmpersand(name));
    // The party text alone decides whether a document exists: a blank one means the number can be
    // used for a new document.
    const bool exists = !party.trimmed().isEmpty();
    Label4->setVisible(exists);
    CheckBox2->setVisible(!exists && MultipleInsertAllowed);
    // Follows the visibility of CheckBox2, on which that of CheckBox1 depends.
    UpdateNumberEnabling();
    Button_CancAgg->setVisible(exists
                               && (IsDocumentKindInSet(DocumentKindSet::Invoices)
                                   || IsDocumentKindInSet(DocumentKindSet::DeliveryNotes)));
    // The warning appears only together with a usable button. For a posted document outside the
    // two sets above both stay hidden, and the caption below is then "Modifica".
    Label_agg->setVisible(!Button_CancAgg->isHidden() && Button_CancAgg->isEnabled());
    const int documentParty = CurrentDocumentKey.NOMECLIFATT;
    // Offered when the document belongs to another party than the one asked for. With party 12
    // wanted and 15 found, the box appears and OK stays disabled until it is ticked.
    CheckBox3->setVisible(ModifyMode && PartyToMatch != 0 && exists && documentParty != PartyToMatch);
    if (exists) {
        const QString caption = Label_agg->isHidden() ? QStringLiteral("Modifica") : QStringLiteral("Visualizza");
        BitBtn1->setText(caption);
        BitBtn1->setToolTip(caption + QStringLiteral(" il documento"));
        CheckBox3->setText(caption + QStringLiteral(" comunque"));
    } else {
        BitBtn1->setText(QStringLiteral("Inserisci"));
        BitBtn1->setToolTip(QStringLiteral("Consente l'inserimento di un nuovo documento"));
    }
    // When inserting, an existing document does not block OK; number and year just have to be
    // above zero.
    if (!ModifyMode) {
        BitBtn1->setEnabled(CurrentDocumentNumber > 0 && CurrentDocumentYear > 0);
    } else {
        // Without a party to match, an existing document can be opened unless its party is masked.
        if (PartyToMatch == 0)
            BitBtn1->setEnabled(exists && party != kOtherUsersParty);
        else
            BitBtn1->setEnabled(ownersDocument && exists
                                && (documentParty == PartyToMatch || (!CheckBox3->isHidden() && CheckBox3->isChecked())));
    }
    // From here on, changes of the number box and of CheckBox3 lead back into this method.
    NumberControlsReady = true;
    // Comes last because the height needed depends on which widgets were shown above.
    GrowToContents(*this);
}

void TFormNumFat::UpdateNumberEnabling()
{
    // While inserting, the proposed number is locked until "cambia N." is ticked; when modifying,
    // the number is how the document is found.
    SpinEdit1->setEnabled(ModifyMode || CheckBox_Mod->isChecked());
    BitBtn3->setVisible(CheckBox_Mod->isChecked());
    // isHidden gives the widget's own flag, which is already right before the dialog is on screen.
    CheckBox1->setVisible(!CheckBox2->isHidden() && CheckBox2->isChecked());
}

void TFormNumFat::BitBtn1Click()
{
    // The caller asks for this flag besides the accepted result, so a dialog accepted in another
    // way does not count as confirmed.
    DialogConfirmed = true;
    accept();
}

void TFormNumFat::Button_CancAggClick()
{
    ApplyNumberChoice(false);
    const int kind = CurrentDocumentKind;
    if (kind == 1 || kind == 5)
        ShowInvoiceDeletionDialog(kind, true, true, CurrentDocumentNumber, CurrentDocumentYear, ChosenSeries());
    else
        ShowDdtDeletionDialog(kind, true, true, CurrentDocumentNumber, CurrentDocumentYear, ChosenSeries());
    // Reads the document again, so the warning, the button and the caption follow what the
    // deletion dialog has left.
    UpdateNumberDialogState();
}

void TFormNumFat::BitBtn2Click()
{
    reject();
}

void TFormNumFat::BitBtn3Click()
{
    ApplyNumberChoice(true);
    // Taken after the warnings, because a refused number has been replaced by the proposed one.
    const int chosen = CurrentDocumentNumber;
    // The counter holds the last number used: inserting, the chosen one is the next.
    if (!ModifyMode)
        CurrentDocumentNumber = chosen - 1;
    // The number is passed through the global variable, hence the swap around this call. Inserting
    // with 57 chosen, the variable holds 56 here and 57 again afterwards; when modifying it holds
    // 57 throughout.
    WriteLastDocumentNumber();
    CurrentDocumentNumber = chosen;
}

void TFormNumFat::BitBtn4Click()
{
    OpenHelpPage(HelpPage);
}

void TFormNumFat::Button1_defClick()
{
    // Kept per kind slot, so the default of one kind of document leaves the others as they are.
    ProposedSeriesIndexes[size_t(GetDocumentKindSlot())] = ChosenSeries();
}

bool ShowDocumentNumberDialog(bool modifyMode, bool numberSet, bool multipleInsertAllowed, int partyToMatch,
                              const QString& helpPage, bool electronicMode)
{
    TFormNumFat form(modifyMode, multipleInsertAllowed, partyToMatch);
    if (!numberSet)
        GetNextDocumentNumber();
    // When modifying, the number box is enabled anyway, so the box that unlocks it is not needed.
    form.CheckBox_Mod->setVisible(!modifyMode);
    form.FillNumberDialog(numberSet, electronicMode);
    form.HelpPage = helpPage;
    // Needed even after FillNumberDialog: with numberSet true no refresh has run, so this is the
    // first lookup of the document and the call that makes the number controls ready.
    form.UpdateNumberDialogState();
    if (multipleInsertAllowed && !form.CheckBox2->isHidden() && PartySession.MultipleInsertMode)
        form.CheckBox2->setChecked(true);
    // During a run of insertions the dialog opens with the series and year of the previous round.
    // Negative values mean nothing is remembered, and the final refresh proposes a number for the
    // restored choice.
    if (PartySession.MultipleInsertMode) {
        if (NumberDialogState.RememberedSeries >= 0 && NumberDialogState.RememberedSeries < form.RadioGroup1->count())
            form.RadioGroup1->setItemIndex(NumberDialogState.RememberedSeries);
        if (NumberDialogState.RememberedYear >= 0)
            form.SpinEdit2->setValue(NumberDialogState.RememberedYear);
        form.RefreshProposedNumber();
    }
    form.CheckBox1->setChecked(PartySession.SamePartyMode);
    form.CheckBox1->setText(QStringLiteral("Utilizzando sempre lo stesso ")
                            + (IsSalesDocument() ? QStringLiteral("Cliente") : QStringLiteral("Fornitore")));

    const bool confirmed = ShowFormModal(form) == QDialog::Accepted && form.DialogConfirmed;
    // Label4 is shown for existing documents only. The test must use isHidden, since after closing
    // the dialog its children are no longer visible.
    NumberDialogState.OfferedExisting = confirmed && !form.Label4->isHidden();
    if (confirmed) {
        // The jump warning comes here, after the dialog has closed; a refusal carries on with the
        // proposed number.
        form.ApplyNumberChoice(true);
        if (multipleInsertAllowed && !form.CheckBox2->isHidden() && form.CheckBox2->isChecked()) {
            PartySession.MultipleInsertMode = true;
            PartySession.SamePartyMode = !form.CheckBox1->isHidden() && form.CheckBox1->isChecked();
        }
        // Loaded once the kind, year and series are final, because the gap check below depends on
        // these parameters.
        LoadCurrentDocumentParameters();
        // The check stops before the chosen number: for 57 it is given 56.
        if (DocumentParameters.CheckNumberingGaps)
            CheckDocumentKeyGaps(CurrentDocumentNumber - 1);
    } else {
        SetCurrentSeriesIndex(form.ChosenSeries());
    }
    if (PartySession.MultipleInsertMode) {
        NumberDialogState.RememberedSeries = form.ChosenSeries();
        NumberDialogState.RememberedYear = form.SpinEdit2->value();
    } else {
        // Outside a run both are cleared, so the next run starts from the usual defaults.
        NumberDialogState.RememberedSeries = -1;
        NumberDialogState.RememberedYear = -1;
    }
    return confirmed;
}

}  // namespace zel
