/*
 * Shows a posting-settings text as four editable lines and turns the lines back into text.
 * InizioFrameDatPnco has to run first, since it sets the shared default pair and fills the account
 * lists that loading selects from. The default buttons then reload the lines from that pair or
 * store them in it, and FineFrameDatPnco hands the lines and the saved default back to the host.
 * Movement codes are looked up through a shared active account, so a line's account is activated
 * before its code is described or chosen.
 */
#include "accounting/journal_posting_frame.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "core/translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {
JournalFrameDefaults journalFrameDefaults;
// The reset assigns into the same object, so the reference exported below stays valid.
StateResetRegistration resetDefaults([] { journalFrameDefaults = JournalFrameDefaults(); });

// The order is that of the groups in the settings text: index i picks the caption, the controls
// and the group alike.
const char* const kLineCaptions[TFrameDatPnco::kLines] = {"Imponibile", "Imposta", "Totale", "Pagamento"};
}  // namespace

JournalFrameDefaults& JournalFrameDefaultTexts = journalFrameDefaults;

// Builds one grid row per line and connects its controls with the line's index, then the edit
// switch and the default buttons below the group.
TFrameDatPnco::TFrameDatPnco(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameDatPnco"));
    GroupBox4 = new QGroupBox(QStringLiteral(" Conti e codici di prima nota da movimentare "), this);
    auto* grid = new QGridLayout(GroupBox4);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < kLines; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(kLineCaptions[i]), GroupBox4);
        ComboBox[i] = new QComboBox(GroupBox4);
        ComboBox[i]->setToolTip(QStringLiteral("Conto da movimentare"));
        ComboBox[i]->setMinimumContentsLength(18);
        Edit[i] = new QLineEdit(GroupBox4);
        Edit[i]->setFont(bold);
        Edit[i]->setToolTip(QStringLiteral("Codice movimento"));
        Edit[i]->setMaximumWidth(80);
        CodeButton[i] = new QPushButton(QStringLiteral("..."), GroupBox4);
        CodeButton[i]->setToolTip(QStringLiteral("Elenco codici movimento"));
        // Without this, Enter pressed in a field of a dialog could trigger the button.
        CodeButton[i]->setAutoDefault(false);
        CodeButton[i]->setMaximumWidth(28);
        CodeLabel[i] = new QLabel(GroupBox4);
        CodeLabel[i]->setMinimumWidth(140);
        grid->addWidget(CheckBox[i], i, 0);
        grid->addWidget(ComboBox[i], i, 1);
        grid->addWidget(Edit[i], i, 2);
        grid->addWidget(CodeButton[i], i, 3);
        grid->addWidget(CodeLabel[i], i, 4);
        grid->setColumnStretch(4, 1);

        // clicked and activated report user actions only. Code that sets a tick with setChecked
        // must call AbilitaCompPnota itself, as the callers of LoadPostingSettings do.
        connect(CheckBox[i], &QCheckBox::clicked, this, [this] { AbilitaCompPnota(); });
        connect(ComboBox[i], &QComboBox::activated, this, [this, i] { RefreshCodeDescription(i); });
        connect(Edit[i], &QLineEdit::editingFinished, this, [this, i] { EditExit(i); });
        connect(CodeButton[i], &QPushButton::clicked, this, [this, i] { ChooseCodeClick(i); });
        // Lets eventFilter open the code list on a double click in the field.
        Edit[i]->installEventFilter(this);
    }

    CheckBoxModifica = new QCheckBox(QStringLiteral("Modifica"), this);
    auto newButton = [this](const char* caption, const char* hint) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setAutoDefault(false);
        if (hint)
            button->setToolTip(QString::fromUtf8(hint));
        return button;
    };
    ButtonLeggiDefault = newButton("Leggi da Default", "Legge ed assegna ai campi le impostazioni di default");
    ButtonAzzera = newButton("Azzera", "Cancella il contenuto di tutti i campi");
    ButtonSalvaDefault = newButton("Salva in default", "Salva i dati contenuti nei campi nelle impostazioni di default");
    ButtonInizializza = newButton("Inizializza", nullptr);
    LabelNota = new QLabel(QStringLiteral("Per utilizzare successivamente le eventuali variazioni apportate bisogna "
                                          "salvarli con il tasto \"Salva in default\""),
                           this);
    LabelNota->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxModifica);
    buttons->addWidget(ButtonLeggiDefault);
    buttons->addWidget(ButtonAzzera);
    buttons->addWidget(ButtonSalvaDefault);
    buttons->addWidget(ButtonInizializza);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox4);
    layout->addLayout(buttons);
    layout->addWidget(LabelNota);

    connect(CheckBoxModifica, &QCheckBox::clicked, this, &TFrameDatPnco::CheckBoxModificaClick);
    connect(ButtonLeggiDefault, &QPushButton::clicked, this, &TFrameDatPnco::LeggiDefaultClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFrameDatPnco::AzzeraClick);
    connect(ButtonSalvaDefault, &QPushButton::clicked, this, &TFrameDatPnco::SalvaDefaultClick);
    connect(ButtonInizializza, &QPushButton::clicked, this, &TFrameDatPnco::InizializzaClick);
    // The box starts unticked, so the frame opens with its lines disabled and the default buttons
    // hidden.
    ApplyModifica();
}

// The order matters: the defaults are set before loading, because a blank sRegistraz falls back on
// them, and the lists are filled before loading selects accounts in them. Visibility follows last,
// from the ticks just loaded.
void TFrameDatPnco::InizioFrameDatPnco(const QString& sRegistraz, const QString& cRegDef, bool purchases,
                                       bool retail)
{
    JournalFrameDefaultTexts.BuiltIn =
        retail ? kRetailPostingDefault : (purchases ? kPurchasePostingDefault : kSalesPostingDefault);
    JournalFrameDefaultTexts.Saved = cRegDef;
    FillAccountComboBox(ComboBox[0], true);
    for (int i = 1; i < kLines; ++i)
        CopyComboBoxItems(ComboBox[i], ComboBox[0]);
    LoadPostingSettings(sRegistraz);
    AbilitaCompPnota();
    ApplyModifica();
    TraduciComp();
}

// A default stored with "Salva in default" reaches the host only here. When the saved default is
// blank, sRegisDef keeps the value the caller passed in.
void TFrameDatPnco::FineFrameDatPnco(QString& sRegisDef, QString& result)
{
    result = ComposePostingSettings();
    if (!JournalFrameDefaultTexts.Saved.trimmed().isEmpty())
        sRegisDef = JournalFrameDefaultTexts.Saved;
}

// Controls are hidden, not emptied: an unticked line keeps its account and code, and
// ComposePostingSettings still writes them, as in N|01|EVC01|.
void TFrameDatPnco::AbilitaCompPnota()
{
    for (int i = 0; i < kLines; ++i) {
        // Hosts hide "Pagamento" where no payment is posted; isHidden tells it while the frame is
        // not on screen yet.
        const bool on = CheckBox[i]->isChecked() && !CheckBox[i]->isHidden();
        ComboBox[i]->setVisible(on);
        Edit[i]->setVisible(on);
        CodeButton[i]->setVisible(on);
        CodeLabel[i]->setVisible(on);
    }
}

void TFrameDatPnco::VisModifica(bool VisOk)
{
    // Only the box is shown or hidden. Its tick stays as it was, so if hidden while unticked it
    // leaves the lines disabled.
    CheckBoxModifica->setVisible(VisOk);
}

void TFrameDatPnco::TraduciComp()
{
    if (!IsTranslationActive())
        return;
    TranslateGroupBox(GroupBox4);
    for (int i = 0; i < kLines; ++i) {
        TranslateCheckBox(CheckBox[i]);
        TranslateComboBoxHint(ComboBox[i]);
        TranslateHint(Edit[i]);
        TranslateHint(CodeButton[i]);
    }
    TranslateCheckBox(CheckBoxModifica);
    for (QPushButton* button : {ButtonLeggiDefault, ButtonAzzera, ButtonSalvaDefault, ButtonInizializza})
        TranslateButton(button);
    LabelNota->setText(TranslateText(LabelNota->text()));
}

// Takes the fields off the front of a working copy, three per line, so the order of the calls is
// the format. With kPurchasePostingDefault the last group, N|01||, gives Pagamento an unticked
// box, account 01 and an empty code. Callers run AbilitaCompPnota afterwards to match the visible
// controls to the new ticks.
void TFrameDatPnco::LoadPostingSettings(const QString& text)
{
    QString line = text;
    // Only a text without any characters but spaces falls back; kClearedPostingSettings has flags
    // and separators, so it loads as it stands.
    if (line.trimmed().isEmpty())
        line = JournalFrameDefaultTexts.Saved.trimmed().isEmpty() ? JournalFrameDefaultTexts.BuiltIn
                                                                  : JournalFrameDefaultTexts.Saved;
    for (int i = 0; i < kLines; ++i) {
        CheckBox[i]->setChecked(StartsWithSOrBlank(TakePipeFieldTrimmed(line)));
        SelectComboItemByAccountPrefix(TakePipeFieldTrimmed(line), ComboBox[i]);
        Edit[i]->setText(TakePipeFieldTrimmed(line));
    }
    // Setting the fields from code raises none of the signals connected in the constructor, so the
    // descriptions are refreshed here.
    RefreshCodeDescriptions();
}

// Writes the fields in the order LoadPostingSettings takes them; a change to one needs the same
// change in the other. Only the account's number is kept from the list entry, not its whole text.
QString TFrameDatPnco::ComposePostingSettings() const
{
    QString text;
    for (int i = 0; i < kLines; ++i) {
        text += AppendPipeField(FlagToSN(CheckBox[i]->isChecked()));
        text += AppendPipeField(ExtractAccountPrefix(ComboBox[i]->currentText()));
        text += AppendPipeField(Edit[i]->text().trimmed());
    }
    return text;
}

void TFrameDatPnco::RefreshCodeDescriptions()
{
    for (int i = 0; i < kLines; ++i)
        RefreshCodeDescription(i);
}

void TFrameDatPnco::RefreshCodeDescription(int line)
{
    // The index also comes from public callers, so one outside 0 to 3 is ignored before it reaches
    // the arrays.
    if (line < 0 || line >= kLines)
        return;
    // The code's description is read from the file of the line's account type.
    ActivateAccountFromText(ComboBox[line]->currentText());
    CodeLabel[line]->setText(GetMovementCodeDescription(Edit[line]->text()));
}

// The buttons and the note are children of the frame, not of GroupBox4, so disabling the group
// does not touch them and they are hidden separately.
void TFrameDatPnco::ApplyModifica()
{
    const bool on = CheckBoxModifica->isChecked();
    GroupBox4->setEnabled(on);
    for (QPushButton* button : {ButtonLeggiDefault, ButtonAzzera, ButtonSalvaDefault, ButtonInizializza})
        button->setVisible(on);
    LabelNota->setVisible(on);
}

void TFrameDatPnco::CheckBoxModificaClick()
{
    ApplyModifica();
}

void TFrameDatPnco::LeggiDefaultClick()
{
    // Picks the same text a blank setting would load, and replaces the lines without asking.
    LoadPostingSettings(JournalFrameDefaultTexts.Saved.trimmed().isEmpty() ? JournalFrameDefaultTexts.BuiltIn
                                                                           : JournalFrameDefaultTexts.Saved);
    AbilitaCompPnota();
}

void TFrameDatPnco::AzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento campi")))
        return;
    // Ticks all four lines and passes empty accounts and codes. The saved default is left alone,
    // so "Leggi da Default" can still bring it back.
    LoadPostingSettings(kClearedPostingSettings);
    AbilitaCompPnota();
}

void TFrameDatPnco::SalvaDefaultClick()
{
    // Changes only the shared pair in memory; the host receives it from FineFrameDatPnco.
    JournalFrameDefaultTexts.Saved = ComposePostingSettings();
    AbilitaCompPnota();
}

void TFrameDatPnco::InizializzaClick()
{
    // Goes past the saved default to the one chosen by InizioFrameDatPnco, without overwriting the
    // saved text.
    LoadPostingSettings(JournalFrameDefaultTexts.BuiltIn);
    AbilitaCompPnota();
}

void TFrameDatPnco::EditExit(int line)
{
    if (line < 0 || line >= kLines)
        return;
    const QString code = NormalizeMovementCode(Edit[line]->text(), true);
    // Rewriting an unchanged text would needlessly move the cursor and clear the field's undo
    // history.
    if (code != Edit[line]->text())
        Edit[line]->setText(code);
    // Runs even when the code is unchanged by normalising, since the user may have typed a
    // different one.
    RefreshCodeDescription(line);
}

bool TFrameDatPnco::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < kLines; ++i) {
            if (watched == Edit[i]) {
                ChooseCodeClick(i);
                // Consumes the double click, so the field does not also select the word under the
                // cursor.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameDatPnco::ChooseCodeClick(int line)
{
    // The list of codes depends on the line's account, so without one there is nothing to open.
    if (line < 0 || line >= kLines || ComboBox[line]->currentText().trimmed().isEmpty())
        return;
    ActivateAccountFromText(ComboBox[line]->currentText());
    const QString code = ChooseMovementCode();
    // An empty result leaves the line's present code and description untouched.
    if (code.isEmpty())
        return;
    Edit[line]->setText(code);
    // setText does not raise editingFinished, so EditExit will not run for this change and the
    // description is set directly.
    CodeLabel[line]->setText(ChosenMovementCodeDescription);
}

}  // namespace zel
