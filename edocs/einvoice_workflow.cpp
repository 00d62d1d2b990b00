/*
 * Takes an e-invoice through signing, sending by certified mail and time stamping with the
 * programs, links or internal mailer the user has set up. Settings go from a text file into the
 * form's controls, and the actions read them back from there, so unsaved edits count at once.
 * OpenEInvoiceWorkflow prepares one form by its mode and chooses the page; Arrange then derives
 * visibility, enabling and captions. RecordPath, SignatureActionRan, PecActionRan and
 * WorkflowStepReached link one step to the next, and WorkflowStepDone is the result handed back.
 */
#include "edocs/einvoice_workflow.h"

#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/shell_open.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "edocs/einvoice_archive.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/issued_einvoice_form.h"
#include "output/email_form.h"
#include "core/printing_hooks.h"
#include "documents/document_parameters.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace zel {

namespace {

// The defaults here are what a reset brings back. SignatureToolConfigured starts false and
// PecToolConfigured true; both hold until UpdateWorkflowAvailability works them out from the
// settings.
struct WorkflowState {
    QString DefaultSdiPecAddress = QStringLiteral("sdi01@pec.fatturapa.it");
    bool SignatureToolConfigured = false;
    bool PecToolConfigured = true;
    QString WorkflowIndexFileName;
    WorkflowProgramStarter starter;
};

WorkflowState workflowState;
// The reset assigns over the same object instead of making another, so the references bound to its
// members further down stay valid. It also drops an installed starter, after which programs start
// through QProcess again.
StateResetRegistration resetWorkflow([] { workflowState = WorkflowState(); });

QString FlagLine(bool flag)
{
    return flag ? QStringLiteral("1") : QString();
}

// An installed starter replaces the real start and gets the program name as given; NativePath is
// applied only on the way to QProcess. startDetached returns once the program is launched, so the
// result says nothing about how it ended.
bool StartProgram(const QString& program, const QStringList& arguments)
{
    if (workflowState.starter)
        return workflowState.starter(program, arguments);
    return QProcess::startDetached(NativePath(program), arguments);
}

// The program is started with the file as its one argument (no shell quoting); a program that
// cannot be started is said, not passed over.
void RunOutsideProgram(const QString& program, const QStringList& arguments)
{
    if (!StartProgram(program.trimmed(), arguments))
        ShowErrorWithDetail(QStringLiteral("Impossibile avviare il programma "), program.trimmed());
}

// fromUserInput completes an address typed without a scheme, so a link saved as a bare host name
// can be opened as well. A failed opening is told to the user, not to the caller.
void OpenOutsideLink(const QString& link)
{
    if (!ShellOpenUrl(QUrl::fromUserInput(link.trimmed())))
        ShowErrorWithDetail(QStringLiteral("Impossibile aprire l'indirizzo "), link.trimmed());
}

QLabel* AddField(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* extra = nullptr)
{
    auto* label = new QLabel(caption);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2);
    return label;
}

// Starts with a space because the window titles append it directly to their own text. With the
// number text 12 and an empty series suffix it begins " N.12 Anno ", followed by the year and the
// party's name.
QString DocumentNumberSuffix()
{
    return QStringLiteral(" N.") + GetDocumentNumberText() + FormatSeriesSuffix() + QStringLiteral(" Anno ") +
           QString::number(CurrentDocumentYear) + QStringLiteral(" di ") + BuildEInvoiceRecordKey().partyName;
}

}  // namespace

// Plain aliases: writing to one of these changes workflowState, and a reset changes what they
// show.
QString& DefaultSdiPecAddress = workflowState.DefaultSdiPecAddress;
bool& SignatureToolConfigured = workflowState.SignatureToolConfigured;
bool& PecToolConfigured = workflowState.PecToolConfigured;
QString& WorkflowIndexFileName = workflowState.WorkflowIndexFileName;

// Passing an empty starter brings the QProcess start back.
void InstallWorkflowProgramStarter(WorkflowProgramStarter starter)
{
    workflowState.starter = std::move(starter);
}

// A choice counts only with its own text: with SignWithProgram set, SignatureProgram blank and
// SignWithLink off the result is false, even if SignatureLink is filled. Whether the program
// exists is not tested here; that shows when it is started.
bool IsSignatureToolConfigured(const EInvoiceWorkflowSettings& s)
{
    return (s.SignWithProgram && IsNotBlank(s.SignatureProgram)) || (s.SignWithLink && IsNotBlank(s.SignatureLink));
}

// The internal mailer needs no text beside it, so its flag alone is enough.
bool IsPecToolConfigured(const EInvoiceWorkflowSettings& s)
{
    return (s.PecWithProgram && IsNotBlank(s.PecProgram)) || (s.PecWithLink && IsNotBlank(s.PecLink)) ||
           s.PecWithInternalMailer;
}

// Runs after a load and after a save, so the two shared flags follow the settings last read or
// written. A blank exchange system address is replaced in s itself, so the caller's copy changes.
void UpdateWorkflowAvailability(EInvoiceWorkflowSettings& s)
{
    SignatureToolConfigured = IsSignatureToolConfigured(s);
    PecToolConfigured = IsPecToolConfigured(s);
    if (IsBlank(s.SdiPecAddress))
        s.SdiPecAddress = DefaultSdiPecAddress;
}

QString WorkflowSettingsPath()
{
    return BuildFilePath(ArchiveRootFolder, QLatin1String(kWorkflowSettingsFile));
}

// The file carries no names: its twelve lines are told apart by position alone, in the order
// SaveEInvoiceWorkflowSettings writes them, so a new setting has to be added to both at the same
// place. When the file cannot be read, s keeps the caller's values, and the availability and the
// default address are still worked out from them; with a blank path nothing is touched.
void LoadEInvoiceWorkflowSettings(const QString& path, EInvoiceWorkflowSettings& s)
{
    if (IsBlank(path))
        return;
    TextFile file;
    file.OpenRead(path);
    if (CheckReadIOResult(QStringLiteral("CaricaDa"))) {
        // Each call takes the next line, so the statements below cannot be reordered. Only a line
        // that is exactly 1 means true; an empty line, as FlagLine writes for false, gives false.
        const auto flag = [&] { return file.ReadLine() == QLatin1String("1"); };
        const auto text = [&] { return TrimAndRemoveControlChars(file.ReadLine()); };
        s.SignWithProgram = flag();
        s.SignWithLink = flag();
        s.PecWithProgram = flag();
        s.PecWithLink = flag();
        s.SignatureProgram = text();
        s.SignatureLink = text();
        s.PecProgram = text();
        s.PecLink = text();
        s.TimeStampWithLink = flag();
        s.TimeStampLink = text();
        s.SdiPecAddress = text();
        s.PecWithInternalMailer = flag();
        file.Close();
    }
    UpdateWorkflowAvailability(s);
}

// A blank exchange system address is filled in s only after the writing: the file keeps an empty
// line there and the next load supplies the default again. A blank path returns false before
// anything is written or updated.
bool SaveEInvoiceWorkflowSettings(const QString& path, EInvoiceWorkflowSettings& s)
{
    if (IsBlank(path))
        return false;
    TextFile file;
    bool written = false;
    if (file.OpenRewrite(path)) {
        const auto text = [&](const QString& value) { file.WriteLine(TrimAndRemoveControlChars(value)); };
        for (bool flag : {s.SignWithProgram, s.SignWithLink, s.PecWithProgram, s.PecWithLink})
            file.WriteLine(FlagLine(flag));
        for (const QString& value : {s.SignatureProgram, s.SignatureLink, s.PecProgram, s.PecLink})
            text(value);
        file.WriteLine(FlagLine(s.TimeStampWithLink));
        text(s.TimeStampLink);
        text(s.SdiPecAddress);
        file.WriteLine(FlagLine(s.PecWithInternalMailer));
        written = file.Close();
    }
    // The check stands first so that it runs even when the file did not open; the other way round,
    // && would skip it. True therefore needs the opening, the closing and the check to have
    // succeeded.
    written = CheckWriteIOResult(QStringLiteral("SalvaIn")) && written;
    UpdateWorkflowAvailability(s);
    return written;
}

// --- The form ------------------------------------------------------------------------------------------

TFormF23Xml::TFormF23Xml(int mode) : Mode(mode)
{
    setObjectName(QStringLiteral("FormF23Xml"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget;
    // Has no place in a layout and stays hidden: it only holds whether the settings may be edited,
    // and its toggled signal runs Arrange.
    CheckBox_Modifica = new QCheckBox(QStringLiteral("Modifica parametri"), this);
    CheckBox_Modifica->hide();

    // Signature page.
    TabFirma = new QWidget;
    auto* signature = new QVBoxLayout(TabFirma);
    GroupBox_DocFirma = new QGroupBox;
    auto* docSignature = new QGridLayout(GroupBox_DocFirma);
    Label_DocFirma = new QLabel;
    docSignature->addWidget(Label_DocFirma, 0, 0, 1, 3);
    Ed_FileFirma = new QLineEdit;
    Ed_FileFirma->setReadOnly(true);
    Button_CopiaFirma = new QPushButton(QStringLiteral("copia"));
    Label_FileFirma = AddField(docSignature, 1, QStringLiteral("File Xml da firmare"), Ed_FileFirma, Button_CopiaFirma);
    signature->addWidget(GroupBox_DocFirma);
    GroupBox_ParFirma = new QGroupBox(QStringLiteral("Per la Firma digitale utilizzare"));
    auto* parSignature = new QGridLayout(GroupBox_ParFirma);
    Radio_FirmaProgramma = new QRadioButton(QStringLiteral("Il programma"));
    Radio_FirmaLink = new QRadioButton(QStringLiteral("Il link"));
    auto* signatureChoice = new QButtonGroup(this);
    signatureChoice->addButton(Radio_FirmaProgramma);
    signatureChoice->addButton(Radio_FirmaLink);
    Ed_FirmaProgramma = new QLineEdit;
    Button_FirmaProgramma = new QPushButton(QStringLiteral("..."));
    Ed_FirmaLink = new QLineEdit;
    parSignature->addWidget(Radio_FirmaProgramma, 0, 0);
    parSignature->addWidget(Ed_FirmaProgramma, 0, 1);
    parSignature->addWidget(Button_FirmaProgramma, 0, 2);
    parSignature->addWidget(Radio_FirmaLink, 1, 0);
    parSignature->addWidget(Ed_FirmaLink, 1, 1);
    Button_AbilitaFirma = new QPushButton(QStringLiteral("Abilita modifiche"));
    Button_SalvaFirma = new QPushButton(QStringLiteral("Salva modifiche"));
    parSignature->addWidget(Button_AbilitaFirma, 2, 0);
    parSignature->addWidget(Button_SalvaFirma, 2, 1, Qt::AlignLeft);
    signature->addWidget(GroupBox_ParFirma);
    signature->addStretch();

    // PEC page.
    TabPec = new QWidget;
    auto* pec = new QVBoxLayout(TabPec);
    GroupBox_DocPec = new QGroupBox;
    auto* docPec = new QGridLayout(GroupBox_DocPec);
    Label_DocPec = new QLabel;
    docPec->addWidget(Label_DocPec, 0, 0, 1, 3);
    Ed_DocInvio = new QLineEdit;
    Ed_DocInvio->setReadOnly(true);
    Button_CopiaPec = new QPushButton(QStringLiteral("copia"));
    AddField(docPec, 1, QStringLiteral("Documento da inviare"), Ed_DocInvio, Button_CopiaPec);
    pec->addWidget(GroupBox_DocPec);
    GroupBox_ParPec = new QGroupBox(QStringLiteral("Per l'invio tramite pec utilizzare"));
    auto* parPec = new QGridLayout(GroupBox_ParPec);
    Radio_PecProgramma = new QRadioButton(QStringLiteral("Il programma"));
    Radio_PecLink = new QRadioButton(QStringLiteral("Il link"));
    Radio_PecInterno = new QRadioButton(QStringLiteral("Gestore interno di posta elettronica"));
    // One group for the three ways of sending, so ReadSettings returns at most one mail flag set.
    // The signature radios have a group of their own, which keeps a choice on one page from
    // clearing the other.
    auto* pecChoice = new QButtonGroup(this);
    for (QRadioButton* radio : {Radio_PecProgramma, Radio_PecLink, Radio_PecInterno})
        pecChoice->addButton(radio);
    Ed_PecProgramma = new QLineEdit;
    Button_PecProgramma = new QPushButton(QStringLiteral("..."));
    Ed_PecLink = new QLineEdit;
    Ed_IndirizzoSdi = new QLineEdit;
    Button_ParametriAcc = new QPushButton(QStringLiteral("Parametri acc."));
    parPec->addWidget(Radio_PecProgramma, 0, 0);
    parPec->addWidget(Ed_PecProgramma, 0, 1);
    parPec->addWidget(Button_PecProgramma, 0, 2);
    parPec->addWidget(Radio_PecLink, 1, 0);
    parPec->addWidget(Ed_PecLink, 1, 1);
    parPec->addWidget(Radio_PecInterno, 2, 0);
    parPec->addWidget(Button_ParametriAcc, 2, 1, Qt::AlignLeft);
    AddField(parPec, 3, QStringLiteral("indirizzo pec SDI dove inviare la mail"), Ed_IndirizzoSdi);
    Button_AbilitaPec = new QPushButton(QStringLiteral("Abilita modifiche"));
    Button_SalvaPec = new QPushButton(QStringLiteral("Salva modifiche"));
    parPec->addWidget(Button_AbilitaPec, 4, 0);
    parPec->addWidget(Button_SalvaPec, 4, 1, Qt::AlignLeft);
    pec->addWidget(GroupBox_ParPec);
    pec->addStretch();

    // Time-stamp page.
    TabMarca = new QWidget;
    auto* stamp = new QVBoxLayout(TabMarca);
    GroupBox_Marca = new QGroupBox(QStringLiteral("Per la Marcatura Temporale utilizzare"));
    auto* stampGrid = new QGridLayout(GroupBox_Marca);
    CheckBox_MarcaLink = new QCheckBox(QStringLiteral("Il link"));
    Ed_MarcaLink = new QLineEdit;
    stampGrid->addWidget(CheckBox_MarcaLink, 0, 0);
    stampGrid->addWidget(Ed_MarcaLink, 0, 1);
    Button_AbilitaMarca = new QPushButton(QStringLiteral("Abilita modifiche"));
    Button_SalvaMarca = new QPushButton(QStringLiteral("Salva modifiche"));
    stampGrid->addWidget(Button_AbilitaMarca, 1, 0);
    stampGrid->addWidget(Button_SalvaMarca, 1, 1, Qt::AlignLeft);
    stamp->addWidget(GroupBox_Marca);
    stamp->addStretch();

    PageControl->addTab(TabFirma, QStringLiteral("Firma digitale"));
    PageControl->addTab(TabPec, QStringLiteral("Invio tramite pec"));
    PageControl->addTab(TabMarca, QStringLiteral("Marcatura Temporale"));
    layout->addWidget(PageControl);

    auto* actions = new QHBoxLayout;
    // These two have no caption yet: Arrange writes it, since the text depends on the tool chosen.
    Button_Firma = new QPushButton;
    Button_Pec = new QPushButton;
    Button_Marca = new QPushButton(QStringLiteral("Apri link per Marcatura Temporale"));
    Button_Archivia = new QPushButton(QStringLiteral("Archivia documento firmato"));
    Button_Contrassegna = new QPushButton(QStringLiteral("Contrassegna come inviato"));
    Button_Fase3 = new QPushButton(QStringLiteral("Fase 3 - Invio tramite pec"));
    Button_Visualizza = new QPushButton(QStringLiteral("Visualizza"));
    Button_Contabilizza = new QPushButton(QStringLiteral("Contabilizza"));
    Button_Help = new QPushButton(QStringLiteral("Help"));
    Button_Cartella = new QPushButton(QStringLiteral("Cartella"));
    for (QPushButton* b : {Button_Firma, Button_Pec, Button_Marca, Button_Archivia, Button_Contrassegna, Button_Fase3,
                           Button_Visualizza, Button_Contabilizza, Button_Help, Button_Cartella})
        actions->addWidget(b);
    actions->addStretch();
    layout->addLayout(actions);
    RichEdit_Info = new QTextEdit;
    RichEdit_Info->setReadOnly(true);
    RichEdit_Info->setMaximumHeight(150);
    layout->addWidget(RichEdit_Info);
    resize(760, 560);

    // Adapts handlers without parameters to clicked, which carries a bool. MarkAsSent takes an
    // argument of its own and is therefore connected separately.
    const auto on = [this](QPushButton* button, void (TFormF23Xml::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(Button_Firma, &TFormF23Xml::SignatureActionClick);
    on(Button_Pec, &TFormF23Xml::SendEInvoiceByInternalMail);
    on(Button_Marca, &TFormF23Xml::TimeStampActionClick);
    on(Button_Archivia, &TFormF23Xml::Button_ArchiviaClick);
    connect(Button_Contrassegna, &QPushButton::clicked, this, [this] { MarkAsSent(false); });
    on(Button_Fase3, &TFormF23Xml::Button_Fase3Click);
    on(Button_Visualizza, &TFormF23Xml::Button_VisualizzaClick);
    on(Button_Contabilizza, &TFormF23Xml::Button_ContabilizzaClick);
    on(Button_Help, &TFormF23Xml::Button_HelpClick);
    on(Button_Cartella, &TFormF23Xml::Button_CartellaClick);
    // The pages share the edit and save handlers because the edit state and the settings file are
    // common to them: a save on one page writes the fields of the other two as well.
    for (QPushButton* b : {Button_AbilitaFirma, Button_AbilitaPec, Button_AbilitaMarca})
        on(b, &TFormF23Xml::Button_AbilitaClick);
    for (QPushButton* b : {Button_SalvaFirma, Button_SalvaPec, Button_SalvaMarca})
        on(b, &TFormF23Xml::Button_SalvaModificheClick);
    on(Button_FirmaProgramma, &TFormF23Xml::Button_FirmaProgrammaClick);
    on(Button_PecProgramma, &TFormF23Xml::Button_PecProgrammaClick);
    on(Button_ParametriAcc, &TFormF23Xml::Button_ParametriAccClick);
    connect(Button_CopiaFirma, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Ed_FileFirma->text()); });
    connect(Button_CopiaPec, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Ed_DocInvio->text()); });
    // Changing the choice in a group toggles two radios, so Arrange runs twice. That does no harm,
    // as it only derives the look from the present state.
    for (QRadioButton* radio :
         {Radio_FirmaProgramma, Radio_FirmaLink, Radio_PecProgramma, Radio_PecLink, Radio_PecInterno})
        connect(radio, &QRadioButton::toggled, this, [this] { Arrange(); });
    connect(CheckBox_MarcaLink, &QCheckBox::toggled, this, [this] { Arrange(); });
    // A path or link typed here decides whether an action button is enabled. The exchange system
    // address is left out because nothing in Arrange depends on its text.
    for (QLineEdit* edit : {Ed_FirmaProgramma, Ed_FirmaLink, Ed_PecProgramma, Ed_PecLink, Ed_MarcaLink})
        connect(edit, &QLineEdit::textChanged, this, [this] { Arrange(); });
    connect(CheckBox_Modifica, &QCheckBox::toggled, this, [this] { Arrange(); });
}

// arranging_ keeps the signals of these calls from running Arrange on half-filled controls, so the
// caller has to bring the layout up to date afterwards. Flags that exclude each other on screen
// are ranked program, link, internal mailer: a file with both PecWithProgram and
// PecWithInternalMailer set shows the program, and the next save writes only that one of the two.
void TFormF23Xml::ShowSettings(const EInvoiceWorkflowSettings& s)
{
    arranging_ = true;
    Radio_FirmaProgramma->setChecked(s.SignWithProgram);
    Radio_FirmaLink->setChecked(!s.SignWithProgram && s.SignWithLink);
    Radio_PecProgramma->setChecked(s.PecWithProgram);
    Radio_PecLink->setChecked(!s.PecWithProgram && s.PecWithLink);
    Radio_PecInterno->setChecked(!s.PecWithProgram && !s.PecWithLink && s.PecWithInternalMailer);
    Ed_FirmaProgramma->setText(s.SignatureProgram);
    Ed_FirmaLink->setText(s.SignatureLink);
    Ed_PecProgramma->setText(s.PecProgram);
    Ed_PecLink->setText(s.PecLink);
    CheckBox_MarcaLink->setChecked(s.TimeStampWithLink);
    Ed_MarcaLink->setText(s.TimeStampLink);
    Ed_IndirizzoSdi->setText(s.SdiPecAddress);
    arranging_ = false;
}

// Returns what the controls hold now, saved or not. Hidden fields are read too, so a stored link
// survives while the program is the chosen way.
EInvoiceWorkflowSettings TFormF23Xml::ReadSettings() const
{
    EInvoiceWorkflowSettings s;
    s.SignWithProgram = Radio_FirmaProgramma->isChecked();
    s.SignWithLink = Radio_FirmaLink->isChecked();
    s.PecWithProgram = Radio_PecProgramma->isChecked();
    s.PecWithLink = Radio_PecLink->isChecked();
    s.PecWithInternalMailer = Radio_PecInterno->isChecked();
    s.SignatureProgram = Ed_FirmaProgramma->text();
    s.SignatureLink = Ed_FirmaLink->text();
    s.PecProgram = Ed_PecProgramma->text();
    s.PecLink = Ed_PecLink->text();
    s.TimeStampWithLink = CheckBox_MarcaLink->isChecked();
    s.TimeStampLink = Ed_MarcaLink->text();
    s.SdiPecAddress = Ed_IndirizzoSdi->text();
    return s;
}

// Needs Mode and the current document, and goes before Arrange, whose copy buttons depend on the
// text of these fields. In modes 4 to 7 DocumentText stays empty and adds nothing to the captions;
// mode 4 puts the index file in the signature field instead of an invoice.
void TFormF23Xml::FillDocumentFields()
{
    DocumentText = Mode >= 4 && Mode <= 7 ? QString() : DocumentNumberSuffix();
    Label_DocPec->setText(QStringLiteral("Documento ") + DocumentText);
    Label_DocFirma->setText(Mode == 1 || Mode == 3 ? QStringLiteral("Documento ") + DocumentText : QString());
    if (Mode == 4) {
        Label_FileFirma->setText(QStringLiteral("Nome file Indice"));
        Ed_FileFirma->setText(WorkflowIndexFileName);
    } else {
        Label_FileFirma->setText(QStringLiteral("File Xml da firmare"));
    }
    if (IsDocumentMode()) {
        const IssuedEInvoiceFiles files = GetIssuedEInvoiceFiles();
        RecordPath = files.recordPath;
        Ed_FileFirma->setText(files.xmlPath);
        // The signed file is offered for sending only when the signature option is on and the
        // record names one; with the option off, the plain XML goes out even if a signed file is
        // recorded.
        Ed_DocInvio->setText(EInvoiceSignatureOption && IsNotBlank(files.signedPath) ? files.signedPath
                                                                                     : files.xmlPath);
    }
}

// The one place that derives the form's look: handlers change a field or a flag and then call it.
// It can be repeated at will, as it keeps no state of its own besides the guard, which stops
// signals raised meanwhile, or during ShowSettings, from entering it again.
void TFormF23Xml::Arrange()
{
    if (arranging_)
        return;
    arranging_ = true;
    const bool P = IsParameterMode();
    const bool D = IsDocumentMode();
    const bool S = OnSignaturePage;
    const bool E = CheckBox_Modifica->isChecked();
    // Taken from the controls and not from the file, so an action button becomes usable as soon as
    // its path or link is typed.
    const EInvoiceWorkflowSettings s = ReadSettings();

    GroupBox_DocFirma->setVisible(!P);
    GroupBox_DocPec->setVisible(!P);
    // Only modes 0 and 3 let the user change page by the tabs; in the others the page set by the
    // Show methods stays in front.
    PageControl->tabBar()->setVisible(Mode == 0 || Mode == 3);

    Button_Firma->setVisible(S && Mode != 5 && !P);
    Button_Firma->setEnabled(IsSignatureToolConfigured(s));
    if (s.SignWithProgram) {
        Button_Firma->setText(QStringLiteral("Apri programma per la Firma digitale"));
        Button_Firma->setToolTip(
            QStringLiteral("Apre il programma associato per effettuare la Firma digitale del documento"));
    } else {
        Button_Firma->setText(QStringLiteral("Collegati al sito per la Firma digitale"));
        Button_Firma->setToolTip(
            QStringLiteral("Consente di collegarsi al sito per effettuare la Firma digitale del documento"));
    }
    Button_Pec->setVisible(!S && Mode != 5 && !P);
    Button_Pec->setEnabled(IsPecToolConfigured(s));
    // The internal mailer is asked first here and last in SendEInvoiceByInternalMail; the result
    // agrees because the radios allow one way at a time. With no way chosen the web page caption
    // appears, on a disabled button.
    Button_Pec->setText(s.PecWithInternalMailer ? QStringLiteral("Apri gestore interno per invio pec")
                        : s.PecWithProgram      ? QStringLiteral("Apri programma per invio pec")
                                                : QStringLiteral("Apri pagina web per invio pec"));
    Button_Marca->setVisible(Mode == 5 && !P);
    Button_Marca->setEnabled(s.TimeStampWithLink && IsNotBlank(s.TimeStampLink));
    Button_Archivia->setVisible(S && D && !P);
    // Archiving opens up once the signature action has run in this form, as marking by hand does
    // after the mail action; what was done in an earlier window does not count.
    Button_Archivia->setEnabled(SignatureActionRan);
    Button_Contrassegna->setVisible(!S && D && !P);
    Button_Contrassegna->setEnabled(PecActionRan);
    // Mode 3 covers signing and sending in one window. Step 2 is reached when Button_ArchiviaClick
    // has recorded the signed file, and ShowPecPage raises it to 3, so the button shows just
    // between the two and takes the place of Button_Visualizza.
    const bool phase3 = Mode == 3 && WorkflowStepReached == 2 && !P;
    Button_Fase3->setVisible(phase3);
    Button_Visualizza->setVisible(D && !phase3 && !P);
    Button_Contabilizza->setVisible((Mode == 2 || Mode == 8) && !P && CurrentDocumentKind == 1 &&
                                    CurrentDocumentHeader.REC.ScaricatoMag == 0);
    Button_Help->setVisible(D && !P);
    Button_Cartella->setVisible(!P);
    Button_CopiaFirma->setVisible(IsNotBlank(Ed_FileFirma->text()));
    Button_CopiaPec->setVisible(IsNotBlank(Ed_DocInvio->text()));

    // Outside editing only the chosen way is visible, locked, so the page reads as a statement of
    // what will be used. While editing, the alternatives appear as well.
    const auto choice = [E](QRadioButton* radio) {
        radio->setVisible(E || radio->isChecked());
        radio->setEnabled(E);
    };
    for (QRadioButton* radio :
         {Radio_FirmaProgramma, Radio_FirmaLink, Radio_PecProgramma, Radio_PecLink, Radio_PecInterno})
        choice(radio);
    Button_ParametriAcc->setVisible(Radio_PecInterno->isVisible() && Radio_PecInterno->isChecked());
    // The text follows its radio, while the file picker also needs editing to be on: a locked path
    // can be read but not replaced.
    const auto pathField = [E](QRadioButton* radio, QLineEdit* edit, QPushButton* pick) {
        edit->setVisible(radio->isChecked());
        edit->setEnabled(E);
        if (pick)
            pick->setVisible(radio->isChecked() && E);
    };
    pathField(Radio_FirmaProgramma, Ed_FirmaProgramma, Button_FirmaProgramma);
    pathField(Radio_FirmaLink, Ed_FirmaLink, nullptr);
    pathField(Radio_PecProgramma, Ed_PecProgramma, Button_PecProgramma);
    pathField(Radio_PecLink, Ed_PecLink, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{Ed_IndirizzoSdi, CheckBox_MarcaLink, Ed_MarcaLink})
        w->setEnabled(E);
    for (QPushButton* b : {Button_AbilitaFirma, Button_AbilitaPec, Button_AbilitaMarca})
        b->setVisible(!E);
    for (QPushButton* b : {Button_SalvaFirma, Button_SalvaPec, Button_SalvaMarca})
        b->setVisible(E);

    // Caption of the window by the page in front.
    // The parameter modes keep their own caption whichever page they show.
    if (S && !P)
        setWindowTitle(Mode == 4 ? QStringLiteral("Firma digitale del'Indice PdA ") + WorkflowIndexFileName
                                 : QStringLiteral("Fase 2 - Firma digitale del documento Xml") + DocumentText);
    else if (Mode == 5)
        setWindowTitle(QStringLiteral("Fase 5 - Marcatura Temporale del'Indice PdA ") + WorkflowIndexFileName);
    else if (Mode == 6)
        setWindowTitle(QStringLiteral("Parametrizzazione della Firma digitale"));
    else if (Mode == 7)
        setWindowTitle(QStringLiteral("Parametrizzazione dell’Invio tramite pec"));
    else
        setWindowTitle(QStringLiteral("Fase 3 - Trasmissione al SdI del documento") + DocumentText);
    arranging_ = false;
}

// Modes 4 to 7 have one text each; the others follow the page, so OnSignaturePage must be set
// before the call. When the text is absent or cannot be loaded, the pane shows the path where it
// was looked for.
void TFormF23Xml::LoadInfoPane()
{
    QString name;
    switch (Mode) {
    case 4: name = QStringLiteral("FormF23Xml03.rtf"); break;
    case 5: name = QStringLiteral("FormF23Xml04.rtf"); break;
    case 6: name = QStringLiteral("FormF23Xml06.rtf"); break;
    case 7: name = QStringLiteral("FormF23Xml07.rtf"); break;
    default:
        name = OnSignaturePage ? QStringLiteral("FormF23Xml01.rtf") : QStringLiteral("FormF23Xml02.rtf");
    }
    const QString path = GetHelpFolderFile(name);
    if (!FileExists(path) || !LoadRichTextFile(path, RichEdit_Info->document())) {
        RichEdit_Info->clear();
        RichEdit_Info->setPlainText(path);
    }
}

// OnSignaturePage is set first because Arrange and LoadInfoPane go by it and not by the tab in
// front.
void TFormF23Xml::ShowSignaturePage()
{
    OnSignaturePage = true;
    PageControl->setCurrentWidget(TabFirma);
    Arrange();
    LoadInfoPane();
}

void TFormF23Xml::ShowPecPage()
{
    OnSignaturePage = false;
    // max keeps a step already reached from being lowered. Arriving at 3 also makes Arrange hide
    // the button that leads to this page in mode 3.
    WorkflowStepReached = std::max(WorkflowStepReached, 3);
    PageControl->setCurrentWidget(TabPec);
    Arrange();
    LoadInfoPane();
}

// OnSignaturePage false stands for both the mail and the time stamp page; Arrange and LoadInfoPane
// tell the latter by mode 5.
void TFormF23Xml::ShowTimeStampPage()
{
    OnSignaturePage = false;
    PageControl->setCurrentWidget(TabMarca);
    Arrange();
    LoadInfoPane();
}

// Asks for the file again at each click and keeps its record path, which Button_ArchiviaClick
// needs to record the signed result. A program receives the file as its argument; a link is opened
// without it, so there the path in the field, with its copy button, is what the user has to go by.
void TFormF23Xml::SignatureActionClick()
{
    if (!OnSignaturePage)
        return;
    QString file;
    if (Mode == 4) {
        file = WorkflowIndexFileName;
    } else {
        const IssuedEInvoiceFiles files = GetIssuedXmlFileForSignature();
        file = files.xmlPath;
        RecordPath = files.recordPath;
    }
    Ed_FileFirma->setText(file);
    const EInvoiceWorkflowSettings s = ReadSettings();
    if (s.SignWithProgram && IsNotBlank(s.SignatureProgram))
        RunOutsideProgram(s.SignatureProgram, {NativePath(file)});
    else if (s.SignWithLink && IsNotBlank(s.SignatureLink))
        OpenOutsideLink(s.SignatureLink);
    SignatureActionRan = true;
    Arrange();
}

// When the signed file is not recorded the step stays undone and the fields keep their values.
// After a success the file to send is rebuilt from the archive record's signed name, so the mail
// page attaches the signed file instead of the plain XML it was filled with.
void TFormF23Xml::Button_ArchiviaClick()
{
    if (!RecordIssuedSignedFile(RecordPath))
        return;
    ShowInfo(QStringLiteral("Fase 2 - Archiviazione documento da Conservare conclusa"));
    WorkflowStepDone = true;
    Ed_DocInvio->setText(BuildFilePath(EInvoiceYearFolder, IssuedEInvoiceArchive.Record.SignedFileName.trimmed()));
    WorkflowStepReached = std::max(WorkflowStepReached, 2);
    Arrange();
}

// Serves all three ways of sending, not just the internal mailer. An outside program is started
// without arguments and a link opened as it stands, so neither receives the invoice nor reports
// back: the document is then marked by hand with Button_Contrassegna. Only the internal mailer
// leads to the marking by itself.
void TFormF23Xml::SendEInvoiceByInternalMail()
{
    if (OnSignaturePage)
        return;
    const EInvoiceWorkflowSettings s = ReadSettings();
    if (s.PecWithProgram && IsNotBlank(s.PecProgram)) {
        RunOutsideProgram(s.PecProgram, {});
    } else if (s.PecWithLink && IsNotBlank(s.PecLink)) {
        OpenOutsideLink(s.PecLink);
    } else if (s.PecWithInternalMailer) {
        const QString attachment = Ed_DocInvio->text();
        // A mail without the invoice would reach the exchange system empty: it is not composed.
        if (IsBlank(attachment) || !FileExists(attachment.trimmed())) {
            ShowWarning(QStringLiteral("Manca l’allegato: la Fattura Elettronica del documento non è archiviata ")
                        + (IsBlank(attachment) ? QString() : QStringLiteral("(") + attachment.trimmed() + QStringLiteral(") "))
                        + QStringLiteral("- crearla con \"Crea Xml\" dal documento e ripetere l’invio"));
            PecActionRan = true;
            Arrange();
            return;
        }
        QString cc = DocumentParameters.PecCcEnabled ? DocumentParameters.PecCcAddresses : QString();
        if (DocumentParameters.PecCcToCustomer) {
            // The lookup reads the document again: the one in memory stays as it is.
            const FileRec_TestFatt2v header = CurrentDocumentHeader;
            RecDocContext context;
            DocumentServices().SaveDocumentContext(context);
            RecArchivio* archive = nullptr;
            const QString email =
                GetDocumentPartyEmail(archive, CurrentDocumentNumber, CurrentDocumentYear, GetCurrentSeriesIndex());
            // The context goes back before the header is copied over it, so the header ends as it
            // was before the lookup whatever the restoring puts there. The subject and the marking
            // further down rely on the current document being unchanged.
            DocumentServices().RestoreDocumentContext(context);
            CurrentDocumentHeader = header;
            // The separator is added only behind an existing list: without fixed copy addresses
            // the customer's address stands alone.
            if (IsNotBlank(cc))
                cc += QStringLiteral(" ") + QStringLiteral(",");
            cc += email;
        }
        const QString bcc = DocumentParameters.PecBccEnabled ? DocumentParameters.PecBccAddresses : QString();
        // With the number text 12, an empty series suffix and the year 2000 the subject reads
        // "Invio Fattura Elettronica N. 12-2000".
        const QString subject = QStringLiteral("Invio Fattura Elettronica") + QStringLiteral(" N. ") +
                                GetDocumentNumberText() + FormatSeriesSuffix() + QStringLiteral("-") +
                                QString::number(CurrentDocumentYear);
        const QString body = QStringLiteral("Invio Fattura Elettronica ") + Label_DocPec->text();
        // ComposeEmail reports through this shared flag. It is cleared first so that a success
        // left by an earlier mail cannot mark this document as sent.
        LastSendSucceeded = false;
        ComposeEmail(s.SdiPecAddress, cc, bcc, subject, body, attachment, QString(), false, true, false, nullptr,
                     nullptr);
        if (LastSendSucceeded)
            MarkAsSent(true);
    }
    // Says that the action was run, not that a mail left: it enables the button for marking by
    // hand, which asks for confirmation.
    PecActionRan = true;
    WorkflowStepReached = std::max(WorkflowStepReached, 3);
    Arrange();
}

// silent is for a send already known to have succeeded. Otherwise the user has to confirm, because
// an outside program or page tells nothing of its result, and a refusal leaves the record and
// WorkflowStepDone as they were.
void TFormF23Xml::MarkAsSent(bool silent)
{
    if (!silent && !AskYesNo(QStringLiteral("Confermi che l’invio tramite pec è stato eseguito correttamente")))
        return;
    RecordIssuedTransmission();
    WorkflowStepDone = true;
    if (!silent)
        ShowInfo(QStringLiteral("La Fase, relativa alla Trasmissione del documento, è stata aggiornata"));
}

// Only opens the page: no step is recorded, and WorkflowStepDone keeps its value.
void TFormF23Xml::TimeStampActionClick()
{
    OpenOutsideLink(Ed_MarcaLink->text());
}

void TFormF23Xml::Button_Fase3Click()
{
    ShowPecPage();
}

void TFormF23Xml::Button_VisualizzaClick()
{
    EditIssuedEInvoiceArchiveRecord();
}

// Arrange follows because the button shows only while the header's ScaricatoMag is 0, and the
// dialog may have changed that.
void TFormF23Xml::Button_ContabilizzaClick()
{
    PrintingServices().ShowDocumentDispatchDialog(1, CurrentDocumentNumber, 5);
    Arrange();
}

void TFormF23Xml::Button_HelpClick()
{
    OpenHelpPage(OnSignaturePage ? QStringLiteral("vendite\\firma_digitale.html")
                                 : QStringLiteral("vendite\\invio_pec.html"));
}

void TFormF23Xml::Button_CartellaClick()
{
    ExploreFolder(EInvoiceYearFolder);
}

// The box's toggled signal does the rest: Arrange unlocks the fields and swaps the edit buttons
// for the save buttons.
void TFormF23Xml::Button_AbilitaClick()
{
    CheckBox_Modifica->setChecked(true);
}

// Saving may fill a blank exchange system address in s, so the controls are shown again from s. A
// parameter mode has nothing more to do and closes; in the others unchecking the box locks the
// fields, and its signal runs the Arrange that ShowSettings held back.
void TFormF23Xml::Button_SalvaModificheClick()
{
    EInvoiceWorkflowSettings s = ReadSettings();
    SaveEInvoiceWorkflowSettings(WorkflowSettingsPath(), s);
    ShowSettings(s);
    if (IsParameterMode()) {
        accept();
        return;
    }
    CheckBox_Modifica->setChecked(false);
}

void TFormF23Xml::Button_FirmaProgrammaClick()
{
    // Any file may be chosen: on Linux a program has no extension to filter by.
    if (PickFileToOpen(QStringLiteral("Programma da utilizzare per la firma digitale"), Ed_FirmaProgramma->text(),
                       ProgramFolder, QStringLiteral("File  |*"), QString()))
        Ed_FirmaProgramma->setText(ChosenFilePath);
}

// Setting the path raises textChanged, and through Arrange that enables the mail button at once.
// When no file is picked the field keeps its text.
void TFormF23Xml::Button_PecProgrammaClick()
{
    if (PickFileToOpen(QStringLiteral("Programma di posta elettronica"), Ed_PecProgramma->text(), ProgramFolder,
                       QStringLiteral("File  |*"), QString()))
        Ed_PecProgramma->setText(ChosenFilePath);
}

// Opens the mail window without recipients, text or attachment. The third switch, false when an
// invoice is sent, is true here.
void TFormF23Xml::Button_ParametriAccClick()
{
    ComposeEmail(QString(), QString(), QString(), QString(), QString(), QString(), QString(), false, true, true,
                 nullptr, nullptr);
}

// --- Entry points ----------------------------------------------------------------------------------------

bool OpenEInvoiceWorkflow(int mode)
{
    // These modes work without a document and empty the current header, so a caller cannot count
    // on the document it had loaded.
    if (mode == 6 || mode == 7)
        ClearDocumentHeader();
    TFormF23Xml form(mode);
    PrepareEInvoiceYearFolder();
    EInvoiceWorkflowSettings settings;
    LoadEInvoiceWorkflowSettings(WorkflowSettingsPath(), settings);
    form.ShowSettings(settings);
    form.OnSignaturePage = mode == 1 || mode == 3 || mode == 4;
    form.FillDocumentFields();
    // Needed before the next test, which reads the enabled state that Arrange gives the action
    // buttons from the settings just shown.
    form.Arrange();
    const bool nothingUsable =
        form.OnSignaturePage ? !form.Button_Firma->isEnabled() : !form.Button_Pec->isEnabled();
    // Opens the settings for editing when the page's tool cannot be used. In mode 1 with
    // SignWithProgram set and no path, Button_Firma is disabled, so the box is checked and the
    // path can be entered straight away.
    form.CheckBox_Modifica->setChecked(nothingUsable || form.IsParameterMode());
    form.Arrange();
    // Mode 6 was not among those that set OnSignaturePage above; ShowSignaturePage turns it on
    // here, before its text is loaded.
    if (form.OnSignaturePage || mode == 6)
        form.ShowSignaturePage();
    else if (mode == 5)
        form.ShowTimeStampPage();
    else
        form.ShowPecPage();
    // With the internal mailer mode 8 does not show this window: the mail is composed at once and
    // LastSendSucceeded keeps what that left in it. With a program or a link the window is shown,
    // since the user has to confirm the sending.
    if (mode == 8 && form.Radio_PecInterno->isChecked()) {
        form.SendEInvoiceByInternalMail();
        return form.WorkflowStepDone;
    }
    ShowFormModal(form);
    // Replaces the mailer's own flag with the outcome of the step, so a document marked by hand
    // counts as sent for SendEInvoiceByPecAndMarkDocument.
    LastSendSucceeded = form.WorkflowStepDone;
    return form.WorkflowStepDone;
}

// Clears the flag first because the internal route can end before a mail is composed, as when the
// attachment is absent, and would leave an old value standing. The header is saved only if
// MarkDocumentOutput reports a change; true means that the document was sent or marked as sent,
// even when there was nothing to save.
bool SendEInvoiceByPecAndMarkDocument()
{
    LastSendSucceeded = false;
    OpenEInvoiceWorkflow(8);
    if (!LastSendSucceeded)
        return false;
    bool applied = false;
    MarkDocumentOutput(4, applied);
    if (applied)
        SaveDocumentHeaderAndKey();
    return true;
}

}  // namespace zel
