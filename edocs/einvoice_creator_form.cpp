/*
 * Runs the window that prepares, edits, creates and shows the electronic invoice of the current
 * document. ShowEInvoiceCreator prepares the form, shows it modally, then stores the page's data
 * and the error list; its buttons leave through LeaveWith, which puts the way out in
 * CreatorExitCode for the caller. The data live in the shared CurrentEInvoiceData, which Data()
 * refreshes from the page in mode 0. Creating the file goes through the writer, whose error count
 * decides whether the invoice is recorded as issued.
 */
#include "edocs/einvoice_creator_form.h"

#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/dialog_parts.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/shell_hooks.h"
#include "core/shell_open.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "core/xml_view_form.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_log.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "edocs/einvoice_commands.h"
#include "edocs/einvoice_data_page.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_form_data.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/einvoice_xml_tree.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/legacy_einvoice_data.h"
#include "documents/document_parameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Must stand before the references further down that are bound to its members, since objects of
// one source file are set up in the order they are written.
EInvoiceCreatorRunState runState;
EInvoiceCheckPages checkPages;
KeptWindowPlacement creatorPlacement;

FormHolder<TFormDocXml> creatorForm;
// The states are overwritten in place, not replaced, so the public references bound to them stay
// valid after a reset.
StateResetRegistration resetCreator([] {
    runState = EInvoiceCreatorRunState();
    checkPages = EInvoiceCheckPages();
    creatorPlacement = KeptWindowPlacement();
    creatorForm.Reset();
});

// Below this width the data panel starts at the left edge instead of being centred.
constexpr int kDataPanelWidth = 763;

QPushButton* Button(const QString& caption, const QString& hint = QString())
{
    auto* button = new QPushButton(caption);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

bool IsSalesInvoice()
{
    return CurrentDocumentKind == 1;
}

// Protection takes precedence: a document that may not be edited is marked as protected even when
// its modified flag is set.
QString CreatorCaption()
{
    QString caption = EInvoiceCreatorCaption();
    if (!DetailFormState.EditPermission)
        caption += QStringLiteral(" <<<Doc. Protetto>>>");
    else if (DetailFormState.Modified)
        caption += QStringLiteral(" [modific.]");
    return TranslateText(caption);
}

// Splits at CR LF alone. A file ending in a line break would give one empty line too many, so "a",
// "b" and a final break give two lines, not three. An empty path or a file that can't be opened
// gives an empty list.
QStringList FileLines(const QString& path)
{
    QStringList lines;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
    }
    return lines;
}

}  // namespace

int& CreatorExitCode = runState.CreatorExitCode;
bool& SendByPecOnly = runState.SendByPecOnly;
QString& LegacyEInvoiceDataPath = runState.LegacyEInvoiceDataPath;
QString& ConvertedEInvoiceData = runState.ConvertedEInvoiceData;
EInvoiceCheckPages& EInvoiceCheckPageSettings = checkPages;

// Checks the first payment row in the order mode, amount, bank, and reports the first thing
// missing. "MP05   bonifico" with an amount but no bank cells asks for the bank; "MP01   contanti"
// with an amount gives no message. Without the tick in CheckBox_24 nothing is checked. The result
// is a warning text, empty when there is nothing to say.
QString PaymentDataWarning(const EInvoiceFormData& form)
{
    if (!form.CheckBox_24)
        return QString();
    const auto cell = [&](int column) { return EInvoiceTableCell(form.StringGrid_242, 1, column).trimmed(); };
    const QString mode = cell(1);
    const QString where = QStringLiteral(" nella prima riga della tabella \"Dati Pagamenti\" della pagina \"Dati\"");
    QString missing;
    if (mode.isEmpty()) {
        missing = QStringLiteral("indicare la \"Modalità\" (es. MP01 contanti, MP05 bonifico)") + where;
    } else if (cell(5).isEmpty()) {
        missing = QStringLiteral("indicare l'\"Importo\"") + where;
    } else {
        // Transfers, bank receipts and direct debits need the bank they go through.
        static const char* const bankModes[] = {"MP05", "MP12", "MP19", "MP20", "MP21"};
        const bool bankMode = std::any_of(std::begin(bankModes), std::end(bankModes),
                                          [&](const char* m) { return mode.contains(QLatin1String(m)); });
        // One filled cell among these five is enough for the bank to count as given.
        const bool noBank = cell(12).isEmpty() && cell(6).isEmpty() && cell(7).isEmpty() && cell(8).isEmpty() &&
                            cell(9).isEmpty();
        if (bankMode && noBank)
            missing = QStringLiteral("la modalità ") + mode.left(4)
                      + QStringLiteral(" richiede la banca: indicare \"Banca (Istituto Finanziario)\" e \"IBAN\"")
                      + where
                      + QStringLiteral(", oppure una volta per tutte in \"Dati Azienda\", pagina \"Fattura Elettronica\"");
    }
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("Controllare i dati relativi ai Pagamenti: ") + missing;
}

bool PaymentDataNeedCheck(const EInvoiceFormData& form)
{
    return !PaymentDataWarning(form).isEmpty();
}

// Matters for sales documents of a series above 0. Without alphanumeric numbering the number can't
// carry a suffix, so the answer is true at once. Otherwise "12" is true and "12/B" false; an empty
// number is true as well, since all_of holds for an empty range.
bool SeriesSuffixMissing()
{
    if (!IsSalesInvoice() || GetCurrentSeriesIndex() <= 0)
        return false;
    if (!DocumentParameters.AlphanumericNumbering)
        return true;
    const QString number = CurrentDocumentHeader.REC.ALFN_FATT2.trimmed();
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

// The signature line needs both flags; with either one false the text goes straight from checking
// to sending by PEC.
QString EInvoiceCreatedMessage(bool signatureStep, bool publicAdministration)
{
    QStringList lines = {QStringLiteral("Fattura Elettronica in formato XML creata con successo."), QStringLiteral(" "),
                         QStringLiteral("Adesso bisogna:"),
                         QStringLiteral("- controllare formalmente la Fattura Elettronica sul sito di controllo del "
                                        "Sistema di Interscambio (Controlla)")};
    if (signatureStep && publicAdministration)
        lines << QStringLiteral("- firmare digitalmente la Fattura Elettronica controllata")
              << QStringLiteral("- inviare la Fattura firmata tramite PEC allo SDI");
    else
        lines << QStringLiteral("- inviare la Fattura Elettronica tramite PEC allo SDI");
    // Translated line by line before joining, so the translation is looked up for each sentence
    // and not for the whole text.
    for (QString& line : lines)
        line = TranslateText(line);
    return lines.join(QStringLiteral("\r\n"));
}

// Builds the pages and connects the buttons once; the form is used again for later documents, so
// whatever depends on the document is set in PrepareForDocument. Widgets created without a parent
// get one when their layout is installed, and the form then deletes them.
TFormDocXml::TFormDocXml()
{
    setObjectName(QStringLiteral("FormDocXml"));
    setWindowTitle(QStringLiteral("Creazione Documento Elettronico in formato Xml"));
    auto* layout = new QVBoxLayout(this);

    // The file of the document.
    auto* fileRow = new QHBoxLayout;
    Label_Xml = new QLabel;
    Edit_nfXml1 = new QLineEdit;
    Edit_nfXml1->setReadOnly(true);
    Edit_nfXml1->setToolTip(QStringLiteral("File Xml del documento"));
    fileRow->addWidget(Label_Xml);
    fileRow->addWidget(Edit_nfXml1, 1);
    layout->addLayout(fileRow);

    PageControl1 = new QTabWidget;
    // "Dati": the data page in its scroll box.
    TabSheet_Dati = new QWidget;
    auto* dati = new QVBoxLayout(TabSheet_Dati);
    Label19 = new QLabel;
    dati->addWidget(Label19);
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setWidgetResizable(true);
    DataPage = new TEInvoiceDataPage;
    DataPage->setMaximumWidth(kDataPanelWidth + 240);
    ScrollBox1->setWidget(DataPage);
    dati->addWidget(ScrollBox1, 1);
    PageControl1->addTab(TabSheet_Dati, QStringLiteral("Dati"));

    TabSheet_Err = new QWidget;
    auto* err = new QVBoxLayout(TabSheet_Err);
    Memo_Err = new QPlainTextEdit;
    Memo_Err->setReadOnly(true);
    Button4 = Button(QStringLiteral("Stampa"));
    err->addWidget(Memo_Err, 1);
    err->addWidget(Button4, 0, Qt::AlignLeft);
    PageControl1->addTab(TabSheet_Err, QStringLiteral("Errori"));

    TabSheet_Xml = new QWidget;
    auto* xml = new QVBoxLayout(TabSheet_Xml);
    TreeView1 = new QTreeWidget;
    TreeView1->setHeaderHidden(true);
    CheckBox5 = new QCheckBox(QStringLiteral("Espandi"));
    xml->addWidget(TreeView1, 1);
    xml->addWidget(CheckBox5, 0, Qt::AlignLeft);
    PageControl1->addTab(TabSheet_Xml, QStringLiteral("Xml"));

    TabSheet_Txt = new QWidget;
    auto* txt = new QVBoxLayout(TabSheet_Txt);
    Memo_Xml = new QPlainTextEdit;
    Memo_Xml->setReadOnly(true);
    Memo_Xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* txtBar = new QHBoxLayout;
    SpinEdit1 = new QSpinBox;
    // The range is wider than most texts, so SpinEdit1Change has to cope with numbers beyond the
    // last line; 0 stands for no line.
    SpinEdit1->setRange(0, 999999);
    Label2 = new QLabel;
    Button6 = Button(QStringLiteral("Stampa "));
    Button5 = Button(QStringLiteral("Specifiche Tecniche"));
    txtBar->addWidget(SpinEdit1);
    txtBar->addWidget(Label2, 1);
    txtBar->addWidget(Button6);
    txtBar->addWidget(Button5);
    txt->addWidget(Memo_Xml, 1);
    txt->addLayout(txtBar);
    PageControl1->addTab(TabSheet_Txt, QStringLiteral("Testo"));
    layout->addWidget(PageControl1, 1);

    // The commands on the file.
    auto* fileBar = new QHBoxLayout;
    BitBtn1 = Button(QStringLiteral("Crea Xml"),
                     QStringLiteral("Crea il documento in formato Elettronico nella cartella di scambio"));
    Button_StXml = Button(QStringLiteral("Anteprima"));
    Button_copy = Button(QStringLiteral("Copia percorso file Xml"));
    Button_contr1 = Button(QStringLiteral("Controlla"));
    CheckBox_Strumenti = new QCheckBox(QStringLiteral("Vis. pagina Strumenti"));
    Button_ApriCart = Button(QStringLiteral("Cartella"));
    Button_Firma = Button(QStringLiteral("Firma digitale"));
    Button_pec = Button(QStringLiteral("Invio -> pec"));
    Button1x = Button(QStringLiteral("Leggi "));
    Label_Inviata = new QLabel(QStringLiteral("Fattura Elettronica già inviata al SdI: per correggerla emettere una "
                                              "Nota di Credito"));
    Label_Inviata->setObjectName(QStringLiteral("Label_Inviata"));
    Label_Inviata->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, Label_Inviata, Button_StXml, Button_copy, Button_contr1,
                                                      CheckBox_Strumenti, Button_ApriCart, Button_Firma, Button_pec,
                                                      Button1x})
        fileBar->addWidget(w);
    // On a small screen the commands go on to a second line.
    layout->addLayout(FlowRowOf(fileBar));

    // The other commands and the ways out.
    auto* bottom = new GradientWidget;
    auto* bar = new QHBoxLayout(bottom);
    Button_Mitt = Button(QStringLiteral("Visualizza Dati Mittente"));
    Button3 = Button(QStringLiteral("Visualizza Specifiche Tecniche"));
    JvXPButton1 = Button(QStringLiteral("Help"));
    JvXPButton4 = Button(QStringLiteral("Calcolatrice"));
    BitBtn_St = Button(QStringLiteral("Stampa"));
    Button_Salva = Button(QStringLiteral("Salva doc."));
    Button_Dett = Button(QStringLiteral("&Dettaglio"));
    BitBtn2 = Button(QStringLiteral("Chiudi"));
    for (QWidget* w : {Button_Mitt, Button3, JvXPButton1, JvXPButton4})
        bar->addWidget(w);
    bar->addStretch();
    for (QWidget* w : {BitBtn_St, Button_Salva, Button_Dett, BitBtn2})
        bar->addWidget(w);
    layout->addWidget(bottom);
    ApplyWindowColours(this, bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button_StXml, &QPushButton::clicked, this, [this] { Button_StXmlClick(); });
    connect(Button_copy, &QPushButton::clicked, this, [this] { Button_copyClick(); });
    connect(Button_contr1, &QPushButton::clicked, this, [this] { Button_contr1Click(); });
    connect(Button_ApriCart, &QPushButton::clicked, this, [this] { Button_ApriCartClick(); });
    connect(Button_Firma, &QPushButton::clicked, this, [this] { LeaveWith(kCreatorExitSignOrSend, false); });
    connect(Button_pec, &QPushButton::clicked, this, [this] { LeaveWith(kCreatorExitSignOrSend, true); });
    connect(BitBtn_St, &QPushButton::clicked, this, [this] { LeaveWith(kCreatorExitPrint); });
    connect(Button_Salva, &QPushButton::clicked, this, [this] { Button_SalvaClick(); });
    connect(Button_Dett, &QPushButton::clicked, this, [this] { LeaveWith(kCreatorExitDetail); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { LeaveWith(kCreatorExitClose); });
    connect(Button_Mitt, &QPushButton::clicked, this, [this] { Button_MittClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("vendite\\fattura_pa.html")); });
    connect(JvXPButton4, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    // Listens to clicked and not toggled, so it answers the user and not a change made by the
    // program.
    connect(CheckBox5, &QCheckBox::clicked, this, [this] { CheckBox5Click(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
    // A new progressive names another file.
    connect(DataPage->Ed_ProgrFile1, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires when the program fills the field. During preparation the refresh
        // would call Data() and read a half-filled page back over the data being shown.
        if (Mode == 0 && !preparing_)
            RefreshEInvoiceFileDisplay();
    });
    Button1x->hide();
}

// In mode 0 each call copies the page into CurrentEInvoiceData, so it is more than a getter. In
// the other modes the data tab is hidden and the prepared data are returned as they are. The
// reference is to the shared object, so a later call changes what an earlier caller sees.
EInvoiceFormData& TFormDocXml::Data()
{
    if (Mode == 0)
        DataPage->ReadData(CurrentEInvoiceData);
    return CurrentEInvoiceData;
}

// Clears what the last opening left, fills the data, then shows the existing file if there is one.
// The page must be filled before RefreshEInvoiceFileDisplay, which reads it back through Data() in
// mode 0.
void TFormDocXml::PrepareForDocument(int mode)
{
    Mode = mode;
    XmlCreated = false;
    // While this is false LoadXmlTree keeps quiet about a file it can't read, which is the normal
    // case for an invoice not yet created.
    FormShown = false;
    LastRunErrorCount = 0;
    Writer = FatturaPAWriterState();
    CreatorExitCode = 0;
    SendByPecOnly = false;
    CheckBox_Strumenti->setChecked(EInvoiceCreator.ShowCheckToolsPage);
    EInvoiceSent = IsSalesInvoice() && CurrentIssuedEInvoiceProgress().sent;

    // The preparation must not put payment modes into the rows.
    DataPage->CheckBox_Riporta->setChecked(false);
    // Holds back the file name handler while ShowData fills the fields one after another.
    preparing_ = true;
    CurrentEInvoiceData = EInvoiceFormData();
    PrepareEInvoiceData(CurrentEInvoiceData);
    DataPage->ShowData(CurrentEInvoiceData);
    preparing_ = false;

    const bool editor = mode == 0;
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet_Dati), editor);
    Button_Dett->setVisible(editor);
    Button_Salva->setVisible(editor);
    setWindowTitle(CreatorCaption());
    BitBtn2->setText(DetailFormState.Modified && editor ? QStringLiteral("Annulla") : QStringLiteral("Chiudi"));

    ShowErrorLines(EInvoicePreparation.ErrorList);
    // Uses CurrentEInvoiceData directly, since the page has just been filled from it.
    const QString path = FatturaPAFileName(CurrentEInvoiceData);
    ShowTextLines(FileLines(path));
    LoadXmlTree(path);
    RefreshEInvoiceFileDisplay();

    if (editor) {
        PageControl1->setCurrentWidget(TabSheet_Dati);
        if (EInvoicePreparation.DataChangeable)
            DataPage->CheckBox_AltriDoc->setFocus();
    } else {
        PageControl1->setCurrentWidget(TabSheet_Xml);
    }
    // Switched on again once the page is filled, so it applies to the user's own changes;
    // ShowEInvoiceCreator switches it off after the window closes.
    DataPage->CheckBox_Riporta->setChecked(true);
}

// Works out the file name from the present data and sets the buttons by whether that file exists.
// The path field is left empty for a missing file, and the handlers that copy, preview or check
// take their path from this field.
void TFormDocXml::RefreshEInvoiceFileDisplay()
{
    const QString path = FatturaPAFileName(Data());
    const bool exists = FileExists(path);
    Edit_nfXml1->setText(exists ? path : QString());
    Label_Xml->setText(exists ? ExtractFileNamePart(path) : QString());
    Edit_nfXml1->setVisible(exists);

    const bool preview = !Edit_nfXml1->text().isEmpty();
    const bool sales = IsSalesInvoice();
    Button_StXml->setVisible(preview);
    Button_copy->setVisible(preview);
    Button_contr1->setVisible(preview && sales);
    CheckBox_Strumenti->setVisible(preview && sales);
    // Sending and signing exclude each other: with both tools configured and both options on, the
    // PEC button shows and the signature button stays hidden.
    const bool pec = preview && sales && PecToolConfigured && EInvoicePecOption;
    Button_pec->setVisible(pec);
    Button_Firma->setVisible(preview && sales && SignatureToolConfigured && EInvoiceSignatureOption && !pec);
    Button1x->setVisible(false);
    // A new file can be made until one was sent, also for a posted document: a first file with errors
    // must not leave the invoice without a correct one.
    BitBtn1->setVisible(sales && !EInvoiceSent);
    Label_Inviata->setVisible(sales && EInvoiceSent);
    // The expected name is shown here even when the file does not exist yet.
    Label19->setText(QStringLiteral("Dati aggiuntivi relativi al documento elettronico  ") +
                     ExtractFileNamePart(path));
}

// The form is disabled while the file is read so that no command can start meanwhile. It is
// enabled again and the wait cursor released before an error box can appear, because the user has
// to answer that box.
void TFormDocXml::LoadXmlTree(const QString& path)
{
    WaitCursor wait;
    setEnabled(false);
    XmlTreeNode root;
    const bool read = ReadXmlElementTree(path, root);
    FillXmlTreeWidget(TreeView1, root);
    if (CheckBox5->isChecked())
        TreeView1->expandAll();
    setEnabled(true);
    wait.release();
    if (!read && FormShown)
        ShowError(QStringLiteral("Nella lettura del file Xml ") + path);
}

// The list is kept beside the text shown, because printing it and saving it on leaving both use
// ErrorLines.
void TFormDocXml::ShowErrorLines(const QStringList& lines)
{
    ErrorLines = lines;
    Memo_Err->setPlainText(lines.join(u'\n'));
}

void TFormDocXml::ShowTextLines(const QStringList& lines)
{
    textLines_ = lines;
    Memo_Xml->setPlainText(lines.join(u'\n'));
    // The chosen line number may stay the same while the text changes, in which case the spin box
    // sends no signal; the label is therefore refreshed here.
    SpinEdit1Change();
}

// Checks the name, warns, writes the file, shows the result and, when the writer counted no
// errors, records the invoice. A refused file name stops before anything is written, while the
// payment and series warnings let the creation go on.
void TFormDocXml::BitBtn1Click()
{
    EInvoiceFormData& form = Data();
    const QString path = FatturaPAFileName(form);
    if (!CheckEInvoiceFileName(ExtractBaseName(path), CurrentDocumentYear, CurrentDocumentNumber,
                               GetCurrentSeriesIndex()))
        return;
    if (const QString payments = PaymentDataWarning(form); !payments.isEmpty())
        ShowWarning(payments);
    if (SeriesSuffixMissing())
        ShowWarning(QStringLiteral("Con più bollettari o sezionali utilizzare il suffisso sul numero documento (es. "
                                   "1/B, 2/B, ...)"));
    // Set before the file is displayed, because ShowXmlWithStylesheet below receives this flag.
    CreateViewableEInvoiceCopy = DataPage->CheckBox1->isChecked();

    WriteFatturaPAXml(Writer, form, EInvoiceCreatorCaption());
    if (Mode == 0)
        DataPage->Ed_ProgrFile1->setText(form.Ed_ProgrFile1);  // without its blanks
    // Means that a run took place, not that it succeeded; it has to be read together with
    // LastRunErrorCount, as Button_SalvaClick and ShowEInvoiceCreator do.
    XmlCreated = true;
    LastRunErrorCount = Writer.errorCount;
    // The name is worked out again after the writer ran, because it may have tidied the
    // progressive in form, and the name depends on the data.
    const QString written = FatturaPAFileName(form);
    ShowErrorLines(Writer.errorLines);
    ShowTextLines(Writer.xmlLines);
    LoadXmlTree(written);
    RefreshEInvoiceFileDisplay();

    const bool clean = Writer.errorCount == 0;
    if (clean) {
        PageControl1->setCurrentWidget(TabSheet_Xml);
        ShowInfoRaw(EInvoiceCreatedMessage(EInvoiceSignatureOption, form.RadioButton_UPA6));
    }
    // isHidden tells whether the button itself was hidden, which RefreshEInvoiceFileDisplay has
    // just decided from the file's existence; isVisible would also depend on the windows around
    // it.
    if (Button_StXml->isEnabled() && !Button_StXml->isHidden())
        ShowXmlWithStylesheet(written, InvoiceStylesheetPath(ContrVers1_1Xml(written)), EInvoiceDisplayName(),
                              CreateViewableEInvoiceCopy, clean);
    // A file with errors would be rejected: it is neither filed into the year folder nor recorded.
    if (!clean)
        return;
    // Reached with an error count of 0. The path written is used for the record, its bare name for
    // the log, and the full path also goes to the clipboard, ready for pasting.
    RecordIssuedEInvoiceCreated(written, EInvoiceDisplayName(), !form.RadioButton_UPA6);
    LogDocumentOperation(QStringLiteral("Creazione xml = ") + ExtractFileNamePart(written));
    QGuiApplication::clipboard()->setText(written);
}

void TFormDocXml::Button_StXmlClick()
{
    CreateViewableEInvoiceCopy = DataPage->CheckBox1->isChecked();
    const QString path = Edit_nfXml1->text();
    ShowXmlWithStylesheet(path, InvoiceStylesheetPath(ContrVers1_1Xml(path)), EInvoiceDisplayName(),
                          CreateViewableEInvoiceCopy, true);
}

// The path is copied first so that it can be pasted into the page that opens. The tick must be
// stored before FatturaPaCheckPageUrl is called, since that function chooses the address by it.
void TFormDocXml::Button_contr1Click()
{
    QGuiApplication::clipboard()->setText(Edit_nfXml1->text());
    EInvoiceCreator.ShowCheckToolsPage = CheckBox_Strumenti->isChecked();
    ShellOpenUrl(QUrl(FatturaPaCheckPageUrl()));
}

void TFormDocXml::Button_copyClick()
{
    QGuiApplication::clipboard()->setText(Edit_nfXml1->text());
}

void TFormDocXml::Button_ApriCartClick()
{
    ShellOpenPath(XmlFolder);
}

void TFormDocXml::Button_MittClick()
{
    ShellServices().ShowCompanySettings(false, false, true);
}

// Opens the file at the path FindExistingPath returns, but the error names the path first asked
// for. Two buttons, one at the bottom and one on the text page, share this handler.
void TFormDocXml::Button3Click()
{
    const QString path = GetHelpFolderFile(GetFatturaPaSpecPdfName());
    const QString found = FindExistingPath(path);
    if (FileExists(found))
        ShellOpenPath(found);
    else
        ShowError(QStringLiteral("File non trovato: ") + path);
}

void TFormDocXml::Button4Click()
{
    PrintXmlErrorList(ErrorLines);
}

// The text page is read from disk again when the document window returns true; otherwise the lines
// shown stay as they are.
void TFormDocXml::Button6Click()
{
    const QString path = FatturaPAFileName(Data());
    if (ShowRtfDocumentWindow(QStringLiteral("Documento in formato elettronico - ") + ExtractFileNamePart(path), path,
                              true, false, false))
        ShowTextLines(FileLines(path));
}

void TFormDocXml::CheckBox5Click()
{
    if (CheckBox5->isChecked())
        TreeView1->expandAll();
    else
        TreeView1->collapseAll();
}

// Lines are counted from 1: the value 1 shows textLines_ at 0. With 0, or a number past the last
// line, the label is emptied.
void TFormDocXml::SpinEdit1Change()
{
    const int n = SpinEdit1->value();
    Label2->setText(n >= 1 && n <= textLines_.size() ? textLines_.at(n - 1) : QString());
}

void TFormDocXml::Button_SalvaClick()
{
    // A protected document has nothing to save: leaving is right once its e-invoice was filed in this
    // opening; before that the button would close both windows having done nothing, so it says why.
    if (!DetailFormState.EditPermission && !(XmlCreated && LastRunErrorCount == 0)) {
        ShowInfo(QStringLiteral("Il documento è protetto: non ci sono modifiche da salvare.\nLa Fattura Elettronica non "
                                "è stata archiviata: ") +
                 (XmlCreated ? QStringLiteral("il file creato ha degli errori (pagina \"Errori\"); correggerli e "
                                              "usare di nuovo \"Crea Xml\".")
                             : QStringLiteral("per crearla e archiviarla usare \"Crea Xml\".")));
        return;
    }
    LeaveWith(kCreatorExitSave);
}

// The code is set before close(), because closing ends in done(), which takes a code of 0 to mean
// a plain close. SendByPecOnly changes only on the way out to signing or sending, where it tells
// the two buttons apart.
void TFormDocXml::LeaveWith(int exitCode, bool byPec)
{
    CreatorExitCode = exitCode;
    if (exitCode == kCreatorExitSignOrSend)
        SendByPecOnly = byPec;
    close();
}

// QDialog comes through here for Esc and the title bar's close box as well. Those set no code, so
// a 0 is turned into the plain close, and the window's place is saved whichever way was taken.
void TFormDocXml::done(int result)
{
    creatorPlacement.Save(this);
    if (CreatorExitCode == 0)
        CreatorExitCode = kCreatorExitClose;
    QDialog::done(result);
}

// The saved placement is restored first, then the data panel is aligned by the width of the scroll
// box and the columns of both tables are fitted to their contents.
void TFormDocXml::showEvent(QShowEvent* event)
{
    creatorPlacement.Restore(this);
    ApplyWindowColours(this);
    // A narrow box shows the panel from its left edge.
    ScrollBox1->setAlignment(ScrollBox1->viewport()->width() < kDataPanelWidth ? Qt::AlignLeft | Qt::AlignTop
                                                                                : Qt::AlignHCenter | Qt::AlignTop);
    for (QTableWidget* grid : {static_cast<QTableWidget*>(DataPage->StringGrid_242),
                               static_cast<QTableWidget*>(DataPage->StringGrid_25)})
        grid->resizeColumnsToContents();
    QDialog::showEvent(event);
}

TFormDocXml& EInvoiceCreatorFormInstance()
{
    return creatorForm.Get();
}

// Lets code outside the form ask for a refresh. It uses Existing() and not Get(), so nothing
// happens when there is no form.
void RefreshEInvoiceFileDisplay()
{
    if (TFormDocXml* form = creatorForm.Existing())
        form->RefreshEInvoiceFileDisplay();
}

// Mode 9 converts a data file and returns its result without a window; mode 0 is the editor and
// other modes show the XML without the data page. For a window the result is true when a file was
// created in this opening and its last run had no errors, so closing without creating gives false
// even if an older file exists.
bool ShowEInvoiceCreator(int mode)
{
    if (mode == 9) {
        // The conversion of the previous version's data: no window.
        ConvertedEInvoiceData.clear();
        return LoadLegacyEInvoiceDataFile(LegacyEInvoiceDataPath, ConvertedEInvoiceData);
    }
    TFormDocXml& form = EInvoiceCreatorFormInstance();
    form.PrepareForDocument(mode);
    // Covers just the time the window is open, so that reading errors are reported to a user who
    // can see the form.
    form.FormShown = true;
    ShowFormModal(form);
    form.FormShown = false;
    if (CreatorExitCode == 0)
        CreatorExitCode = kCreatorExitClose;
    form.DataPage->CheckBox_Riporta->setChecked(false);
    EInvoiceCreator.ShowCheckToolsPage = form.CheckBox_Strumenti->isChecked();
    // The page's data are stored whichever button was used to leave, "Chiudi" included. In other
    // modes the page is not edited, so there is nothing to store.
    if (mode == 0)
        StoreDocumentEInvoiceData(form.Data());
    SaveXmlErrorList(form.ErrorLines);
    return form.XmlCreated && form.LastRunErrorCount == 0;
}

// The exit code is added to state, not assigned: a caller that passes 0 gets the code itself back.
// It is cleared first so that a code from an earlier opening can't be added again.
void EditCurrentDocumentEInvoiceData(int& state)
{
    CreatorExitCode = 0;
    ShowEInvoiceCreator(0);
    if (CreatorExitCode != 0)
        state += CreatorExitCode;
}

}  // namespace zel
