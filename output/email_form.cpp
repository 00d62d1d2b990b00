/*
 * Composes an email in a dialog and sends it by the mode chosen on its parameters page: a mailto
 * link, MAPI, SMTP or the mail program. An entry routine sets the form's public fields, loads the
 * account, fills the boxes, refreshes the controls and only then shows the form modally. The
 * outcome is kept in two members: formResult says the mail was dealt with, sent or skipped, and
 * sent says whether it went. Sending reads the boxes themselves, so parameters changed but not
 * saved already count. ComposeEmail also copies the outcome to the shared LastMailResult and
 * LastSendSucceeded.
 */
#include "output/email_form.h"

#include "archive/element_list.h"
#include "output/letter_editor_form.h"
#include "output/letter_model_list_form.h"
#include "output/output_commands.h"

#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "archive/workspace.h"
#include "core/einvoice_files.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/log_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shell_open.h"
#include "core/text_scrambler.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "output/email_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zel {

namespace {

// The two outcomes shared with callers, kept in one object so that the state reset can clear them
// together.
struct MailResults {
    bool result = false;
    bool sent = false;
};

// A function-local static is built on first use, so the references and the reset registration at
// namespace scope can use it whatever order they are initialised in.
MailResults& mailResults()
{
    static MailResults results;
    return results;
}

// The reset assigns into the existing object instead of replacing it, so the references
// LastMailResult and LastSendSucceeded stay valid.
StateResetRegistration resetMailResults([] { mailResults() = MailResults{}; });

// First entry of the provider list, standing for no choice: FillSmtpSettingsFromProvider passes an
// empty domain while index 0 is selected.
const QString kNoProvider = QStringLiteral("< Mittente >");

QPushButton* button(const char* caption, QWidget* parent)
{
    return new QPushButton(QString::fromUtf8(caption), parent);
}

// The account stores the index of the chosen entry, not its text, so the order of the items must
// not change. The box has no parent yet; the layout it is added to gives it one.
QComboBox* fixedCombo(std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox;
    for (const char* item : items)
        combo->addItem(QString::fromLatin1(item));
    return combo;
}

// One attachment path per line, trimmed, with blank lines dropped: "a.pdf", an empty line and "
// b.pdf " give two paths. Sending, preview and the subject button all use it, so they agree on
// which file is the first.
QStringList attachmentLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!IsBlank(line))
            lines << line.trimmed();
    return lines;
}

}  // namespace

// Bound to the member of the shared object, so an assignment to this name changes what the reset
// clears.
bool& LastMailResult = mailResults().result;
bool& LastSendSucceeded = mailResults().sent;

// Builds both pages and the button panel and connects them; apart from the working year it loads
// nothing. Account, recipients and texts are put in by the entry routines before the form is
// shown.
TFormEmail::TFormEmail()
{
    setObjectName(QStringLiteral("FormEmail"));
    setWindowTitle(QStringLiteral("Gestore di Posta Elettronica"));
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages, 1);

    // Page "Mail".
    PageMail = new QWidget;
    auto* mail = new QVBoxLayout(PageMail);
    GroupRecipients = new QGroupBox(QStringLiteral("  Destinatari "));
    auto* recipients = new QGridLayout(GroupRecipients);
    // Creates one recipient row and stores its two widgets through the reference parameters into
    // the form's members.
    const auto recipientRow = [&](int row, const char* caption, QLineEdit*& edit, QPushButton*& book) {
        edit = new QLineEdit;
        book = button("...", GroupRecipients);
        book->setToolTip(QStringLiteral("Visualizza la Rubrica con gli indirizzi"));
        recipients->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        recipients->addWidget(edit, row, 1);
        recipients->addWidget(book, row, 2);
        // The capture copies the pointer assigned above, so the handler stays valid after this
        // helper and its reference parameters are gone.
        connect(book, &QPushButton::clicked, this, [edit] {
            // Starts as the present text, so the box keeps its content if the address book leaves
            // the variable untouched.
            QString chosen = edit->text();
            PickAddressBookEntry(edit->text(), chosen);
            edit->setText(chosen);
        });
    };
    recipientRow(0, "A ", EditTo, ButtonBookTo);
    recipientRow(1, "Cc", EditCc, ButtonBookCc);
    recipientRow(2, "Ccn", EditBcc, ButtonBookBcc);
    mail->addWidget(GroupRecipients);

    auto* groupSubject = new QGroupBox(QStringLiteral(" Oggetto "));
    auto* subject = new QHBoxLayout(groupSubject);
    EditSubject = new QLineEdit;
    ButtonReadTexts = button("Leggi", groupSubject);
    ButtonSubjectPick = button("Tab.", groupSubject);
    ButtonSubjectAdd = button("+", groupSubject);
    ButtonSubjectFileName = button("File", groupSubject);
    subject->addWidget(EditSubject, 1);
    for (QPushButton* b : {ButtonReadTexts, ButtonSubjectPick, ButtonSubjectAdd, ButtonSubjectFileName})
        subject->addWidget(b);
    mail->addWidget(groupSubject);
    connect(ButtonReadTexts, &QPushButton::clicked, this, &TFormEmail::ReadTextsClick);
    connect(ButtonSubjectPick, &QPushButton::clicked, this, [this] {
        QString chosen = EditSubject->text();
        PickMailSubject(EditSubject->text(), chosen);
        EditSubject->setText(chosen);
    });
    connect(ButtonSubjectAdd, &QPushButton::clicked, this, [this] {
        QString addition;
        PickMailSubjectAddition(EditSubject->text(), addition);
        // With no addition chosen the subject stays as it is, without a trailing space.
        if (!IsBlank(addition))
            EditSubject->setText(EditSubject->text() + QLatin1Char(' ') + addition);
    });
    connect(ButtonSubjectFileName, &QPushButton::clicked, this, &TFormEmail::AddAttachmentNameToSubject);

    auto* groupBody = new QGroupBox(QStringLiteral(" Testo email "));
    auto* body = new QVBoxLayout(groupBody);
    EditBody = new QPlainTextEdit;
    body->addWidget(EditBody);
    mail->addWidget(groupBody, 1);

    GroupAttachments = new QGroupBox(QStringLiteral(" Allegati "));
    auto* attachments = new QHBoxLayout(GroupAttachments);
    EditAttachments = new QPlainTextEdit;
    EditAttachments->setMaximumHeight(70);
    ButtonPreview = button("Anteprima", GroupAttachments);
    ButtonAddAttachment = button("Aggiungi", GroupAttachments);
    auto* attachmentButtons = new QVBoxLayout;
    attachmentButtons->addWidget(ButtonPreview);
    attachmentButtons->addWidget(ButtonAddAttachment);
    attachments->addWidget(EditAttachments, 1);
    attachments->addLayout(attachmentButtons);
    mail->addWidget(GroupAttachments);
    connect(ButtonPreview, &QPushButton::clicked, this, &TFormEmail::PreviewClick);
    connect(ButtonAddAttachment, &QPushButton::clicked, this, &TFormEmail::AddAttachmentClick);
    // Fires on typing and on setPlainText alike, so the buttons that need an existing first
    // attachment follow every change.
    connect(EditAttachments, &QPlainTextEdit::textChanged, this, &TFormEmail::UpdateAttachmentPreview);
    Pages->addTab(PageMail, QStringLiteral("Mail"));

    // Page "Parametri".
    PageParameters = new QWidget;
    auto* parameters = new QGridLayout(PageParameters);
    GroupSendMode = new QGroupBox(QStringLiteral(" Tipo invio "));
    auto* modes = new QVBoxLayout(GroupSendMode);
    // The captions are in the order of the mode numbers: the button's index is what SendMode
    // returns, what the account stores and what is compared with the kSendBy constants.
    const char* modeCaptions[4] = {"Richiama il gestore di posta con MAIL", "Richiama il gestore di posta con SHELL",
                                   "Richiama il gestore ... MAPI (outlook)", "Invio diretto SMTP da definire"};
    for (int i = 0; i < 4; ++i) {
        SendModes[i] = new QRadioButton(QString::fromUtf8(modeCaptions[i]));
        modes->addWidget(SendModes[i]);
        // clicked is not sent when code checks a button, so whoever loads an account must call
        // UpdateEmailModeControls afterwards.
        connect(SendModes[i], &QRadioButton::clicked, this, &TFormEmail::UpdateEmailModeControls);
    }
    CheckAllowChanges = new QCheckBox(QStringLiteral("Consenti la modifica dei Parametri"));
    connect(CheckAllowChanges, &QCheckBox::clicked, this, &TFormEmail::UpdateEmailModeControls);
    // Outside the groups it unlocks, so that it stays usable while they are disabled.
    auto* modeColumn = new QVBoxLayout;
    modeColumn->addWidget(GroupSendMode);
    modeColumn->addWidget(CheckAllowChanges);
    parameters->addLayout(modeColumn, 0, 0);

    GroupAccount = new QGroupBox(QStringLiteral(" Dati account "));
    auto* account = new QGridLayout(GroupAccount);
    ComboHost = new QComboBox;
    ComboHost->setEditable(true);
    ComboHost->addItems(SmtpHostPresets());
    EditUser = new QLineEdit;
    EditPassword = new QLineEdit;
    EditPassword->setEchoMode(QLineEdit::Password);
    CheckShowPassword = new QCheckBox(QStringLiteral("Visualizza"));
    connect(CheckShowPassword, &QCheckBox::toggled, this, [this](bool on) {
        EditPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    EditAddress = new QLineEdit;
    EditName = new QLineEdit;
    ComboDomain = new QComboBox;
    ComboDomain->addItem(kNoProvider);
    ComboDomain->addItems(SmtpProviderComboDomains());
    LabelUsingSmtp = new QLabel(QStringLiteral("utilizzando SMTP"));
    ButtonComplete = button("Completa i dati", GroupAccount);
    connect(ButtonComplete, &QPushButton::clicked, this, &TFormEmail::CompleteAccountFromAddress);
    account->addWidget(new QLabel(QStringLiteral("Mail")), 0, 0);
    account->addWidget(EditAddress, 0, 1);
    account->addWidget(ButtonComplete, 0, 2);
    account->addWidget(LabelUsingSmtp, 1, 0);
    account->addWidget(ComboDomain, 1, 1);
    account->addWidget(new QLabel(QStringLiteral("Nome")), 2, 0);
    account->addWidget(EditName, 2, 1);
    account->addWidget(new QLabel(QStringLiteral("Host SMTP")), 3, 0);
    account->addWidget(ComboHost, 3, 1);
    account->addWidget(new QLabel(QStringLiteral("Username")), 4, 0);
    account->addWidget(EditUser, 4, 1);
    account->addWidget(new QLabel(QStringLiteral("Password")), 5, 0);
    account->addWidget(EditPassword, 5, 1);
    account->addWidget(CheckShowPassword, 5, 2);

    GroupSmtp = new QGroupBox(QStringLiteral(" SMTP personalizzabile"));
    auto* smtp = new QGridLayout(GroupSmtp);
    // ApplySslDefaults and ApplyTlsDefaults select by position here: entry 1 is sslvSSLv23 and
    // entry 5 is sslvTLSv1_2. A new entry in the middle would change both those presets and the
    // stored accounts.
    ComboVersion = fixedCombo({"sslvSSLv2", "sslvSSLv23", "sslvSSLv3", "sslvTLSv1", "sslvTLSv1_1", "sslvTLSv1_2"});
    ComboMode = fixedCombo({"sslmUnassigned", "sslmClient", "sslmServer", "sslmBoth"});
    ComboUseTls = fixedCombo({"utUseExplicitTLS", "utUseImplicitTLS", "utUseRequireTLS", "utNoTLSSupport"});
    // The stored port is the position in this list: 0 is 465, 1 is 587 and 2 is 25.
    ComboPort = fixedCombo({"465", "587", "25"});
    ButtonSsl = button("SSL", GroupSmtp);
    ButtonTls = button("TLS", GroupSmtp);
    connect(ButtonSsl, &QPushButton::clicked, this, &TFormEmail::ApplySslDefaults);
    connect(ButtonTls, &QPushButton::clicked, this, &TFormEmail::ApplyTlsDefaults);
    smtp->addWidget(new QLabel(QStringLiteral("SSL Version")), 0, 0);
    smtp->addWidget(ComboVersion, 0, 1);
    smtp->addWidget(ButtonSsl, 0, 2);
    smtp->addWidget(new QLabel(QStringLiteral("SSL Mode")), 1, 0);
    smtp->addWidget(ComboMode, 1, 1);
    smtp->addWidget(ButtonTls, 1, 2);
    smtp->addWidget(new QLabel(QStringLiteral("Use TLS")), 2, 0);
    smtp->addWidget(ComboUseTls, 2, 1);
    smtp->addWidget(new QLabel(QStringLiteral("Porta")), 3, 0);
    smtp->addWidget(ComboPort, 3, 1);
    // Placed inside the account group, so it is hidden and disabled together with it.
    account->addWidget(GroupSmtp, 6, 0, 1, 3);
    parameters->addWidget(GroupAccount, 0, 1, 3, 1);

    // Belongs to the page and not to the account group, so parameters can also be saved in the
    // modes that hide that group.
    ButtonSaveParameters = button("Salva Parametri", PageParameters);
    connect(ButtonSaveParameters, &QPushButton::clicked, this, &TFormEmail::SaveEmailAccountFromForm);
    parameters->addWidget(ButtonSaveParameters, 3, 1);

    auto* groupHistory = new QGroupBox(QStringLiteral(" Storico Invii "));
    auto* history = new QHBoxLayout(groupHistory);
    SpinYear = new QSpinBox;
    SpinYear->setRange(1900, 9999);
    ButtonHistory = button("Storico", groupHistory);
    connect(ButtonHistory, &QPushButton::clicked, this, &TFormEmail::ShowHistory);
    history->addWidget(new QLabel(QStringLiteral("Relativo all'anno")));
    history->addWidget(SpinYear);
    history->addWidget(ButtonHistory);
    parameters->addWidget(groupHistory, 1, 0);

    GroupMapi = new QGroupBox(QStringLiteral(" MAPI (outlook) "));
    auto* mapi = new QHBoxLayout(GroupMapi);
    ComboMapi = fixedCombo({"0", "1", "2", "3", "4"});
    mapi->addWidget(new QLabel(QStringLiteral("Tipo")));
    mapi->addWidget(ComboMapi);
    parameters->addWidget(GroupMapi, 2, 0);
    Pages->addTab(PageParameters, QStringLiteral("Parametri"));

    // The button panel.
    auto* panel = new QHBoxLayout;
    ButtonSend = button("Invia", this);
    ButtonClose = button("Chiudi", this);
    ButtonSkip = button("Salta", this);
    ButtonSkip->setToolTip(QStringLiteral("Salta l'invio di questa email e passa alla successiva"));
    ButtonModels = button("Modelli", this);
    ButtonHelp = button("Help", this);
    ButtonSaveTexts = button("Salva", this);
    ButtonDefault = button("Default", this);
    ButtonPaste = button("Incolla", this);
    for (QPushButton* b : {ButtonSend, ButtonClose, ButtonSkip, ButtonModels, ButtonHelp, ButtonSaveTexts,
                           ButtonDefault, ButtonPaste})
        panel->addWidget(b);
    layout->addLayout(panel);
    connect(ButtonSend, &QPushButton::clicked, this, &TFormEmail::SendClick);
    // Closing this way leaves formResult as it was, which sets it apart from sending and skipping,
    // where it becomes true.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonSkip, &QPushButton::clicked, this, &TFormEmail::SkipClick);
    connect(ButtonModels, &QPushButton::clicked, this, &TFormEmail::ModelsClick);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("vendite/gestore_posta_elettronica.html")); });
    connect(ButtonSaveTexts, &QPushButton::clicked, this, &TFormEmail::SaveTextsClick);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormEmail::DefaultClick);
    connect(ButtonPaste, &QPushButton::clicked, this, &TFormEmail::PasteClick);
    SpinYear->setValue(WorkingYear);
    resize(820, 640);
}

// Gives the index of the checked button, or 0, the mail program, when none is checked.
int TFormEmail::SendMode() const
{
    for (int i = 0; i < 4; ++i)
        if (SendModes[i]->isChecked())
            return i;
    return 0;
}

// Takes a snapshot of the boxes; text changed later, as SendEmailByMapiVariant does with an empty
// body, does not reach a message already taken.
MailMessage TFormEmail::Message() const
{
    MailMessage m;
    m.to = EditTo->text();
    m.cc = EditCc->text();
    m.bcc = EditBcc->text();
    m.subject = EditSubject->text();
    m.body = EditBody->toPlainText();
    m.attachments = attachmentLines(EditAttachments->toPlainText());
    return m;
}

// Fills the parameters page from the stored account. certifiedMode selects which of the two
// accounts is read, so it must be set before the call.
void TFormEmail::LoadEmailAccountIntoForm()
{
    const EmailAccount a = LoadEmailAccount(certifiedMode ? kCertifiedMailAccount : kMailAccount);
    // Stored numbers are forced into the range of their control: a send mode of 9 becomes 3 and -1
    // becomes 0. Without this an odd stored value would index past the four buttons or leave a box
    // without a selection.
    SendModes[std::clamp(a.sendMode, 0, 3)]->setChecked(true);
    ComboHost->setEditText(a.smtpHost);
    EditUser->setText(a.userName);
    // The account holds the password scrambled, and the same function is used in both directions:
    // here for the box and in AccountFromForm for the store.
    EditPassword->setText(ScrambleText(a.password));
    EditAddress->setText(a.senderAddress);
    // The box that reveals the password is offered only when none was stored, so it helps while
    // typing a new one.
    CheckShowPassword->setVisible(EditPassword->text().trimmed().isEmpty());
    EditName->setText(a.senderName);
    ComboVersion->setCurrentIndex(std::clamp(a.sslVersionIndex, 0, 5));
    ComboMode->setCurrentIndex(std::clamp(a.sslModeIndex, 0, 3));
    ComboUseTls->setCurrentIndex(std::clamp(a.useTlsIndex, 0, 3));
    ComboPort->setCurrentIndex(std::clamp(a.portIndex, 0, 2));
    ComboMapi->setCurrentIndex(std::clamp(a.mapiVariant, 0, 4));
}

// The inverse of LoadEmailAccountIntoForm, used for saving and for SMTP sending; a field added to
// one has to be added to the other. The password is scrambled in both uses.
EmailAccount TFormEmail::AccountFromForm() const
{
    EmailAccount a;
    a.sendMode = SendMode();
    a.smtpHost = ComboHost->currentText();
    a.userName = EditUser->text();
    a.password = ScrambleText(EditPassword->text());
    a.senderAddress = EditAddress->text();
    a.senderName = EditName->text();
    a.sslVersionIndex = ComboVersion->currentIndex();
    a.sslModeIndex = ComboMode->currentIndex();
    a.useTlsIndex = ComboUseTls->currentIndex();
    a.portIndex = ComboPort->currentIndex();
    a.mapiVariant = ComboMapi->currentIndex();
    return a;
}

// Stores the account under the same key it was loaded from, then writes the personalisation file,
// in that order so that the file contains the new values.
void TFormEmail::SaveEmailAccountFromForm()
{
    const EmailAccount a = AccountFromForm();
    StoreEmailAccount(certifiedMode ? kCertifiedMailAccount : kMailAccount, a);
    SavePersonalisationFile();
    ShowInfo(QStringLiteral("I parametri sono stati salvati"));
    // Opened for the parameters alone, the form has nothing left to do and closes; otherwise the
    // parameters are locked again and the user returns to the mail.
    if (parametersOnly) {
        reject();
        return;
    }
    CheckAllowChanges->setChecked(false);
    UpdateEmailModeControls();
    Pages->setCurrentWidget(PageMail);
}

// Applies two independent conditions: the permission box enables the groups and shows the helper
// buttons, while the send mode decides which groups are visible at all. It must run after either
// is changed by code, since setChecked does not send the clicked signal it is connected to.
void TFormEmail::UpdateEmailModeControls()
{
    const bool allow = CheckAllowChanges->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(GroupSendMode), static_cast<QWidget*>(GroupAccount),
                       static_cast<QWidget*>(GroupSmtp), static_cast<QWidget*>(GroupMapi)})
        w->setEnabled(allow);
    for (QRadioButton* r : SendModes)
        r->setEnabled(allow);
    for (QWidget* w : {static_cast<QWidget*>(ButtonSaveParameters), static_cast<QWidget*>(ButtonComplete),
                       static_cast<QWidget*>(ButtonSsl), static_cast<QWidget*>(ButtonTls),
                       static_cast<QWidget*>(LabelUsingSmtp), static_cast<QWidget*>(ComboDomain)})
        w->setVisible(allow);
    const int mode = SendMode();
    // Account data is needed only for SMTP; the other modes hand the mail to a program on the
    // system.
    GroupAccount->setVisible(mode == kSendBySmtp);
    GroupMapi->setVisible(mode == kSendByMapi);
    // The title is built from its base text each time, so repeated calls do not pile up suffixes.
    QString caption = QStringLiteral(" Allegati ");
    switch (mode) {
    case kSendByShell: caption += QStringLiteral("(Shell) "); break;
    case kSendByMapi: caption += QStringLiteral("(Mapi) "); break;
    case kSendBySmtp: caption += QStringLiteral("SMTP personalizzabile "); break;
    default: caption += QStringLiteral("(Mail)");
    }
    GroupAttachments->setTitle(caption);
}

// Looks at the first attachment only: the preview and file name buttons are shown when that path
// is an existing file, and hidden for an empty list, a folder or a wrong path.
void TFormEmail::UpdateAttachmentPreview()
{
    const QStringList lines = attachmentLines(EditAttachments->toPlainText());
    const bool exists = !lines.isEmpty() && QFileInfo(lines.first()).isFile();
    ButtonPreview->setVisible(exists);
    ButtonSubjectFileName->setVisible(exists);
}

// Selects sslvSSLv23, sslmClient and implicit TLS. The kUse constants serve as positions in the
// list, so they must match its order; the port is left alone.
void TFormEmail::ApplySslDefaults()
{
    ComboVersion->setCurrentIndex(1);
    ComboMode->setCurrentIndex(1);
    ComboUseTls->setCurrentIndex(kUseImplicitTls);
}

// Selects sslvTLSv1_2, sslmUnassigned and explicit TLS, again without touching the port.
void TFormEmail::ApplyTlsDefaults()
{
    ComboVersion->setCurrentIndex(5);
    ComboMode->setCurrentIndex(0);
    ComboUseTls->setCurrentIndex(kUseExplicitTls);
}

// Host and port go in as they stand and come back possibly changed, together with the user name.
// The SSL and TLS boxes are not set here; the returned kind lets the caller choose their preset.
int TFormEmail::FillSmtpSettingsFromProvider()
{
    SmtpAccountFields fields;
    fields.host = ComboHost->currentText();
    fields.portIndex = ComboPort->currentIndex();
    const QString domain = ComboDomain->currentIndex() > 0 ? ComboDomain->currentText() : QString();
    const int kind = FillSmtpFieldsFromProvider(domain, EditAddress->text(), fields);
    ComboHost->setEditText(fields.host);
    ComboPort->setCurrentIndex(fields.portIndex);
    EditUser->setText(fields.userName);
    return kind;
}

// Replaces the sender name, even one typed by hand, with one derived from the address. A provider
// kind other than TLS gets the SSL preset.
void TFormEmail::CompleteAccountFromAddress()
{
    EditName->setText(SenderNameFromAddress(EditAddress->text()));
    if (FillSmtpSettingsFromProvider() == kSmtpKindTls)
        ApplyTlsDefaults();
    else
        ApplySslDefaults();
}

void TFormEmail::AddAttachmentNameToSubject()
{
    const QStringList lines = attachmentLines(EditAttachments->toPlainText());
    if (lines.isEmpty())
        return;
    // Only the last extension is cut: "/tmp/offerta.12.pdf" gives "offerta.12", so the subject
    // "Invio" becomes "Invio (offerta.12)". A file called ".pdf" has an empty base name and adds
    // nothing.
    const QString name = QFileInfo(lines.first()).completeBaseName();
    if (!name.isEmpty())
        EditSubject->setText(EditSubject->text() + QStringLiteral(" (") + name + QLatin1Char(')'));
}

void TFormEmail::SendClick()
{
    // A mail that could not go keeps the form open with what was typed: the reason was said, the
    // user may set the server and send again, skip it or close.
    sent = SendEmailByChosenMode();
    if (!sent)
        return;
    // Set only after a successful sending, so a failed try followed by closing does not count as
    // done.
    formResult = true;
    accept();
}

// Reports the mail as dealt with but not sent: ComposeEmail then returns true while
// LastSendSucceeded is false, which lets a caller tell a skipped mail from a sent one.
void TFormEmail::SkipClick()
{
    formResult = true;
    sent = false;
    accept();
}

// Sends what is in the boxes now and returns whether the chosen route accepted it. On failure the
// user has been told why in the shell, MAPI and mail program branches, before the result goes back
// to SendClick.
bool TFormEmail::SendEmailByChosenMode()
{
    const MailMessage m = Message();
    const int mode = SendMode();
    bool ok = false;
    switch (mode) {
    case kSendByShell:
        // The link is taken as already percent-encoded, so an escape such as %20 is not encoded a
        // second time. The result says only whether the link could be opened, not whether the mail
        // left the program.
        ok = ShellOpenUrl(QUrl::fromEncoded(BuildMailtoLink(m).toUtf8(), QUrl::TolerantMode));
        if (!ok)
            ShowErrorOnEveryTry(QStringLiteral("Nell'invio dell'email: nessun programma del sistema apre i "
                                               "collegamenti \"mailto\"; impostare il programma di posta del "
                                               "sistema, oppure scegliere \"SMTP\" nella pagina \"Parametri\" e "
                                               "indicare l'\"Host SMTP\""));
        break;
    case kSendByMapi:
        ok = SendEmailByMapiVariant();
        break;
    case kSendBySmtp: {
        // The settings come from the boxes and not from the stored account, so a new server can be
        // tried before it is saved.
        ok = SendEmailBySmtp(SmtpSettingsOfAccount(AccountFromForm()), m);
        break;
    }
    default: {
        int toolExit = 0;
        // Code 0 means success; the tool's own exit code is collected only to word the failure
        // message.
        const int code = HandOffToMailProgram(m, false, &toolExit);
        ok = code == 0;
        if (!ok)
            ShowErrorOnEveryTry(QStringLiteral("Nell'invio dell'email: "), MailHandOffFailureText(code, toolExit, m));
        break;
    }
    }
    // Reached in every mode and after failures too, so the history lists attempts, not only mails
    // that went. The year comes from the spin box on the parameters page, the same one ShowHistory
    // reads.
    AppendEmailHistory(certifiedMode, SpinYear->value(), m, mode);
    return ok;
}

// Takes its own message instead of the caller's, because it may change the body first.
bool TFormEmail::SendEmailByMapiVariant()
{
    MailMessage m = Message();
    // An empty body is replaced by two blanks in the box itself, and the message body is then read
    // back from there.
    if (m.body.isEmpty())
        EditBody->setPlainText(QStringLiteral("  "));
    m.body = EditBody->toPlainText();
    const int variant = ComboMapi->currentIndex();
    // Variants 2 and 4 pass the To recipients only.
    int toolExit = 0;
    // The list holds "0" to "4" in order, so the index is the variant itself: 2 and 4 pass true
    // here, while 0, 1 and 3 pass false.
    const int code = HandOffToMailProgram(m, variant == 2 || variant == 4, &toolExit);
    if (code != 0)
        ShowErrorOnEveryTry(QStringLiteral("Nell'invio dell'email ["),
                            MapiErrorText(code) + QStringLiteral("]: ") + MailHandOffFailureText(code, toolExit, m));
    return code == 0;
}

// Uses the same certified flag and year as the entry written after sending, so it opens the
// history that a sending from this form would extend.
void TFormEmail::ShowHistory()
{
    ShowLogFileViewer(QStringLiteral("Storico invio mail anno ") + QString::number(SpinYear->value()),
                      GetEmailHistoryFileName(certifiedMode, SpinYear->value()), QString(), GetEmailHistoryHeader(),
                      false);
}

void TFormEmail::ReadTextsClick()
{
    if (!PickFileWithDialog(QStringLiteral("Leggere il testo da ..."), QString(), QString(), false, false, QString(),
                            QString(), QStringLiteral("Testo Email|*.Tem"), QStringLiteral("Tem"), SysFolder))
        return;
    // Only the subject and the body are taken over; the recipients and attachments in the form
    // stay as they are.
    QString subject, body;
    LeggiDatiEmail(ChosenFilePath, subject, body);
    EditSubject->setText(subject);
    EditBody->setPlainText(body);
}

void TFormEmail::SaveTextsClick()
{
    if (!PickFileWithDialog(QStringLiteral("Salvare il testo su..."), QString(), QString(), false, true, QString(),
                            QString(), QStringLiteral("Testo Email|*.Tem"), QStringLiteral("Tem"), SysFolder))
        return;
    SalvaDatiEmail(ChosenFilePath, EditSubject->text(), EditCc->text(), EditBcc->text(), EditTo->text(), false, false,
                   EditBody->toPlainText());
}

// After a confirmation, overwrites the texts file the form was opened with. ComposeEmail reads
// that file on opening, so the next mail using the same one starts from these texts.
void TFormEmail::DefaultClick()
{
    if (!AskYesNo(QStringLiteral("Confermi il salvataggio come \"Default\" della presente email")))
        return;
    SalvaDatiEmail(textsFile, EditSubject->text(), EditCc->text(), EditBcc->text(), EditTo->text(), false, false,
                   EditBody->toPlainText());
}

void TFormEmail::PasteClick()
{
    // Clearing first makes the paste replace the whole body instead of inserting at the cursor;
    // with no text on the clipboard the body ends up empty.
    EditBody->clear();
    EditBody->paste();
}

void TFormEmail::AddAttachmentClick()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Aggiungi");
    request.filter = QStringLiteral("All files (*.*)|*.*");
    const std::optional<QString> chosen = RunFileDialog(request);
    // A cancelled dialog gives no value. appendPlainText starts a new line, so each file gets the
    // line of its own that attachmentLines expects.
    if (chosen && !chosen->isEmpty())
        EditAttachments->appendPlainText(*chosen);
    UpdateAttachmentPreview();
}

void TFormEmail::PreviewClick()
{
    // The file may have been deleted since the buttons were last updated, so they are refreshed
    // and the path is tested again before opening.
    UpdateAttachmentPreview();
    const QStringList lines = attachmentLines(EditAttachments->toPlainText());
    if (!lines.isEmpty() && QFileInfo(lines.first()).isFile())
        ViewEInvoiceFile(lines.first());
}

void TFormEmail::ModelsClick()
{
    // Without an archive there is no record to fill a model from, as when the form was opened by
    // ComposeEmailWithBody; the button then does nothing.
    if (archive == nullptr)
        return;
    // The selection is reduced to the single record the mail is about: all flags are cleared
    // first, then the record becomes the current one and is selected. Records left selected from
    // an earlier search would otherwise stay in it.
    SetAllSelectedFlags(archive->PE(), false);
    archive->PElemtr = element;
    SelectCursorElement(archive);
    ShowLetterModelList(archive, true, false, true, true, false);
    // The body is replaced only if a letter was really chosen; leaving the list keeps what was
    // typed.
    if (LetterChosenForEmail)
        EditBody->setPlainText(LetterEditorPlainText());
}

void TFormEmail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this);
    placement_.Restore(this);
    if (IsTranslationActive())
        setWindowTitle(TranslateMessage(windowTitle()));
    // The provider choice is not part of the account, so each showing starts without one and the
    // address decides until the user picks a domain.
    ComboDomain->setCurrentIndex(0);
}

void TFormEmail::done(int code)
{
    // Saved before the base class hides the window; accept and reject both pass through here.
    placement_.Save(this);
    QDialog::done(code);
}

// --- Entry routines --------------------------------------------------------------------------------

bool ComposeEmail(const QString& to, const QString& cc, const QString& bcc, const QString& subject,
                  const QString& body, const QString& attachments, const QString& textsFile, bool showSkip,
                  bool certifiedMail, bool parametersOnly, ELEM* element, RecArchivio* archive)
{
    TFormEmail form;
    // The mode fields come before anything else, because LoadEmailAccountIntoForm picks the
    // account by certifiedMode.
    form.certifiedMode = certifiedMail;
    form.parametersOnly = parametersOnly;
    form.textsFile = textsFile;
    form.element = element;
    form.archive = archive;
    form.LoadEmailAccountIntoForm();
    form.ButtonSkip->setVisible(showSkip && !parametersOnly);
    form.ButtonDefault->setVisible(!certifiedMail && !parametersOnly);
    form.SpinYear->setValue(WorkingYear);
    // Opened for the parameters alone, the page starts unlocked; for a mail it starts locked.
    form.CheckAllowChanges->setChecked(parametersOnly);
    form.EditTo->setText(to);
    form.EditCc->setText(cc);
    form.EditBcc->setText(bcc);
    form.EditSubject->setText(subject);
    form.EditBody->setPlainText(body);
    // The attachments arrive in one string divided by pipes. TakePipeField takes the first field
    // off the rest on each turn, so "a.pdf|b.pdf" becomes two lines; the loop ends when the rest
    // is blank, and an empty string gives none.
    QString rest = attachments;
    QStringList lines;
    while (!IsBlank(rest))
        lines << TakePipeField(rest);
    form.EditAttachments->setPlainText(lines.join(QLatin1Char('\n')));
    // A texts file wins over the arguments: subject and body are replaced, and Cc and Ccn too,
    // which become empty when their switch is off. The To address given by the caller stays.
    if (!IsBlank(textsFile)) {
        QString fileSubject, fileBody;
        LeggiDatiEmail(textsFile, fileSubject, fileBody);
        form.EditSubject->setText(fileSubject);
        form.EditBody->setPlainText(fileBody);
        form.EditCc->setText(MailTexts.ccOn ? MailTexts.cc : QString());
        form.EditBcc->setText(MailTexts.bccOn ? MailTexts.bcc : QString());
    }
    // Needed here because setting the boxes by code sends no clicked signal; it comes after the
    // account and the permission box are set, since it reads both.
    form.UpdateEmailModeControls();
    form.UpdateAttachmentPreview();
    const bool mailPage = !parametersOnly;
    // With parametersOnly the mail page is hidden along with the buttons that act on it, leaving
    // just the parameters.
    form.Pages->setTabVisible(form.Pages->indexOf(form.PageMail), mailPage);
    for (QPushButton* b : {form.ButtonSend, form.ButtonPaste, form.ButtonSaveTexts})
        b->setVisible(mailPage);
    form.Pages->setCurrentWidget(mailPage ? form.PageMail : form.PageParameters);
    ShowFormModal(form);
    LastMailResult = form.formResult;
    // Both conditions are needed: a skipped mail has formResult true and sent false, and so counts
    // as dealt with but not as sent.
    LastSendSucceeded = form.formResult && form.sent;
    return form.formResult;
}

// Shortcut for a mail with just a recipient and a body, without the skip button; it passes no
// texts file, so the body given here is what the form shows.
bool ComposeEmailWithBody(const QString& to, const QString& body)
{
    return ComposeEmail(to, QString(), QString(), QString(), body, QString(), QString(), false, false, false, nullptr,
                        nullptr);
}

// Walks the archive's linked list and sorts the selected records into those with an address and
// those without. The archive must not be null; EmailSearchedRecords tests it before calling.
SearchedAddresses CollectSearchedAddresses(const RecArchivio* archive)
{
    SearchedAddresses found;
    for (const ELEM* e = archive->PE(); e != nullptr; e = e->Psucc) {
        if (!e->ValidoSel)
            continue;
        const QString address = GetElementFieldValue(archive, e, archive->DAT.iNcEmail).trimmed();
        if (!address.isEmpty()) {
            // A comma follows every address, the last one too: two records give "A,B,". The count
            // is kept separately, so nobody has to work it out from the commas.
            found.addresses += address + QLatin1Char(',');
            ++found.count;
        } else {
            // The separator goes before every name but the first, giving "N1 -N2"; these names are
            // only shown in the warning.
            if (!found.withoutAddress.isEmpty())
                found.withoutAddress += QStringLiteral(" -");
            found.withoutAddress += GetElementPredefinedValue(archive, e, 1).trimmed();
        }
    }
    return found;
}

// Lets the user search records, collects their addresses and opens one form for a single mail to
// all of them. It returns false when the search gives no result or no record has an address,
// otherwise the form's result; LastMailResult and LastSendSucceeded are not touched.
bool EmailSearchedRecords(RecArchivio* archive)
{
    if (archive == nullptr)
        return false;
    if (!MasterDataServices().SearchArchiveElements(
            archive, GetElementNamePlural(archive) + QStringLiteral(" a cui inviale l'Email"), false, true, false,
            false, false, false))
        return false;
    const SearchedAddresses found = CollectSearchedAddresses(archive);
    if (found.count == 0) {
        ShowWarningAround(QStringLiteral("Non vi sono indirizzi email fra "), GetElementNamePluralWithArticle(archive),
                          QStringLiteral(" ricercati"));
        return false;
    }
    // Shown only if the archive asks for it, and it does not stop the mail: the records that have
    // an address are still written to.
    if (archive->DAT.SegnErrIndEmailOk && !found.withoutAddress.isEmpty())
        ShowWarningWithDetail(QStringLiteral("Non hanno l'indirizzo Email: "), found.withoutAddress);

    TFormEmail form;
    form.searchedMode = true;
    form.archive = archive;
    form.SpinYear->setValue(WorkingYear);
    form.ButtonSkip->setVisible(false);
    form.LoadEmailAccountIntoForm();
    // Mass mails have a texts file of their own, and the Default button writes back to this same
    // one.
    form.textsFile = GetMassMailTextsFile();
    QString subject, body;
    LeggiDatiEmail(form.textsFile, subject, body);
    form.EditSubject->setText(subject);
    form.EditBody->setPlainText(body);
    // Several addresses go into Ccn, so that recipients do not see one another, and To gets the
    // address from the mail texts. A single address goes straight into To, and Ccn is emptied.
    if (found.count > 1) {
        form.EditTo->setText(MailTexts.furtherRecipient);
        form.EditBcc->setText(found.addresses);
    } else {
        form.EditTo->setText(found.addresses);
        form.EditBcc->clear();
    }
    form.EditCc->setText(MailTexts.cc);
    form.EditAttachments->clear();
    // Run after loading the account, because the visible groups and the attachment title depend on
    // the send mode it has just selected.
    form.UpdateEmailModeControls();
    form.UpdateAttachmentPreview();
    form.Pages->setCurrentWidget(form.PageMail);
    ShowFormModal(form);
    return form.formResult;
}

}  // namespace zel
