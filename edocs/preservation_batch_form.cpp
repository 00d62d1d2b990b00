/*
 * Drives the dialog that takes a set of invoices through four steps: search and choose, deposit
 * report, archival package index, preservation manual. The search fills Found, the check list
 * shows its eligible rows, and the later steps go back from each checked item to its row in Found
 * through the number at the start of its text. ArrangeButtons derives what is visible from the
 * step, the checked items and the files on disk, so handlers change state first and call it last.
 * The arranging_ flag silences the widgets' signals while code sets their values.
 * ShowPreservationBatch fixes the order of a session: kind, Initialise, modal run, saving the
 * manager's data, freeing the references.
 */
#include "edocs/preservation_batch_form.h"

#include "archive/file_dialogs.h"
#include "archive/grid_fillers.h"
#include "archive/parameter_files.h"
#include "core/clock.h"
#include "core/company_sender_data.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/einvoice_files.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "edocs/einvoice_archive.h"
#include "edocs/einvoice_commands.h"
#include "edocs/einvoice_workflow.h"
#include "edocs/issued_einvoice_archive.h"
#include "edocs/received_einvoice_archive.h"
#include "documents/document_parameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The same upper bound as the default of PreservationSearch::to, so a fully open range and an
// unset one search alike.
constexpr int kHighestNumber = 99999999;

// What outlives a single opening of the dialog: the edition letter of the manual's template and
// the window placement.
struct PreservationFormSettings {
    QString PreservationManualEdition = QStringLiteral("Z");
    KeptWindowPlacement Placement;
};
PreservationFormSettings formSettings;
// Resets by assigning to the existing object, which keeps PreservationManualEdition, a reference
// to one of its members, valid.
StateResetRegistration resetFormSettings([] { formSettings = PreservationFormSettings(); });

// Created without a parent, like the other widgets here; the layout it is added to gives it one.
QSpinBox* NumberSpin(int low, int high)
{
    auto* spin = new QSpinBox;
    spin->setRange(low, high);
    return spin;
}

QLabel* Caption(const QString& text)
{
    return new QLabel(text);
}

// A step's page with the read-only preview of its file on top; the page's layout.
QVBoxLayout* PreviewPage(QWidget*& page, QPlainTextEdit*& preview)
{
    // The page and the preview are returned through the reference parameters, so the caller adds
    // its own rows below the preview. The stretch of 1 gives the preview the spare height.
    page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    preview = new QPlainTextEdit;
    preview->setReadOnly(true);
    layout->addWidget(preview, 1);
    return layout;
}

// A file field with "..." to choose the file and "Visualizza" to show it in the upper part.
QHBoxLayout* PreviewFileRow(QLineEdit*& file, QPushButton*& choose, QPushButton*& view)
{
    file = new QLineEdit;
    choose = new QPushButton(QStringLiteral("..."));
    view = new QPushButton(QStringLiteral("Visualizza"));
    view->setToolTip(QStringLiteral("Visualizza il contenuto del file nella parte alta della finestra"));
    auto* row = new QHBoxLayout;
    row->addWidget(file, 1);
    row->addWidget(choose);
    row->addWidget(view);
    return row;
}

// The series index that the opening proposes: the e-invoice series when set, else the current one.
int ProposedSeriesIndex()
{
    // The setting counts from 1 and the index from 0: 3 proposes index 2. A value outside 1 to 12
    // means no preference.
    if (EInvoiceDefaultSeries >= 1 && EInvoiceDefaultSeries <= 12)
        return EInvoiceDefaultSeries - 1;
    return HasSingleSeries() ? 0 : GetCurrentSeriesIndex();
}

}  // namespace

// A public name for the member kept in the settings. It is bound after formSettings is
// constructed, because objects of one source file are initialised in order of definition.
QString& PreservationManualEdition = formSettings.PreservationManualEdition;

// Builds the four pages first and connects the signals last, so the values set while building
// trigger no handler. It loads no data: Initialise must run before the dialog is shown.
TFormShaXml::TFormShaXml(int kind) : Kind(kind)
{
    setObjectName(QStringLiteral("FormShaXml"));
    setWindowTitle(QStringLiteral(
        "Creazione dell’impronta di un lotto di documenti in formato elettronico per la conservazione degli stessi"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    layout->addWidget(PageControl1, 1);

    // --- Step 1: the documents ---------------------------------------------------------------------
    auto* page1 = new QWidget;
    auto* p1 = new QVBoxLayout(page1);
    auto* rangeRow = new QHBoxLayout;
    SpinEdit3_Anno = NumberSpin(1900, 2999);
    // A typed year counts once it is complete: each year taken makes its folder.
    SpinEdit3_Anno->setKeyboardTracking(false);
    CheckBox1_Tutti = new QCheckBox(QStringLiteral("tutti"));
    Label_Da = Caption(QStringLiteral("da N."));
    SpinEdit1 = NumberSpin(1, kHighestNumber);
    Label_A = Caption(QStringLiteral("a N."));
    SpinEdit2 = NumberSpin(1, kHighestNumber);
    rangeRow->addWidget(Caption(QStringLiteral("Anno")));
    rangeRow->addWidget(SpinEdit3_Anno);
    rangeRow->addWidget(CheckBox1_Tutti);
    rangeRow->addWidget(Label_Da);
    rangeRow->addWidget(SpinEdit1);
    rangeRow->addWidget(Label_A);
    rangeRow->addWidget(SpinEdit2);
    rangeRow->addSpacing(16);
    CheckBox_Lotto = new QCheckBox(QStringLiteral("Lotto"));
    // The lowest batch number is 1, which is also what is used while the box is hidden.
    SpinEdit_Lotto = NumberSpin(1, 10000);
    CheckBox_FattPA = new QCheckBox(QStringLiteral("solo Fatture El."));
    rangeRow->addWidget(CheckBox_Lotto);
    rangeRow->addWidget(SpinEdit_Lotto);
    rangeRow->addWidget(CheckBox_FattPA);
    rangeRow->addStretch();
    p1->addLayout(rangeRow);

    auto* seriesRow = new QHBoxLayout;
    RadioButton_UnBoll = new QRadioButton(QStringLiteral("Bollettario"));
    ComboBox1 = new QComboBox;
    ComboBox1->setMinimumWidth(180);
    RadioButton_PiuBol = new QRadioButton(QStringLiteral("Più bollettari"));
    GroupBox_Boll = new QGroupBox(QStringLiteral(" dai Bollettari "));
    auto* bollLayout = new QVBoxLayout(GroupBox_Boll);
    CheckListBox_Boll = new QListWidget;
    CheckListBox_Boll->setMaximumHeight(70);
    bollLayout->addWidget(CheckListBox_Boll);
    seriesRow->addWidget(RadioButton_UnBoll);
    seriesRow->addWidget(ComboBox1);
    seriesRow->addWidget(RadioButton_PiuBol);
    seriesRow->addWidget(GroupBox_Boll);
    seriesRow->addStretch();
    p1->addLayout(seriesRow);

    Label_Msg = new QLabel;
    p1->addWidget(Label_Msg);
    auto* split = new QSplitter(Qt::Horizontal);
    GroupBox_Grid = new QGroupBox(QStringLiteral(" Nessun documento trovato "));
    auto* gridLayout = new QVBoxLayout(GroupBox_Grid);
    StringGrid1 = new QTableWidget;
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both headers are hidden because the titles are written into row 0, which is declared fixed
    // just below.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixedCells(StringGrid1, 1, 0);
    gridLayout->addWidget(StringGrid1);
    GroupBox_Lista = new QGroupBox;
    auto* listLayout = new QVBoxLayout(GroupBox_Lista);
    CheckListBox1 = new QListWidget;
    listLayout->addWidget(CheckListBox1);
    split->addWidget(GroupBox_Grid);
    split->addWidget(GroupBox_Lista);
    p1->addWidget(split, 1);
    PageControl1->addTab(page1, QStringLiteral("Documenti"));

    // --- Step 2: the deposit report ----------------------------------------------------------------
    QWidget* page2 = nullptr;
    QVBoxLayout* p2 = PreviewPage(page2, Memo_Rapp);
    auto* g2 = new QGridLayout;
    Ed_CrData = new QLineEdit;
    Button_CrData = new QPushButton(QStringLiteral("..."));
    Ed_CrOre = NumberSpin(0, 23);
    Ed_CrMin = NumberSpin(0, 59);
    Button_InitCr = new QPushButton(QStringLiteral("Inizializza"));
    Button_InitCr->setToolTip(QStringLiteral(
        "Inizializza i campi Data, Ore e Minuti di Creazione con la data e l’orario rilevati sul computer"));
    auto* dateRow = new QHBoxLayout;
    // The list type is spelled out because the elements are pointers to different widget classes
    // and a plain braced list could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{Ed_CrData, Button_CrData, Caption(QStringLiteral("Ore")),
                                                      Ed_CrOre, Caption(QStringLiteral("Minuti")), Ed_CrMin,
                                                      Button_InitCr})
        dateRow->addWidget(w);
    dateRow->addStretch();
    g2->addWidget(Caption(QStringLiteral("Data Creazione")), 0, 0);
    g2->addLayout(dateRow, 0, 1);
    Ed_Produttore = new QLineEdit;
    g2->addWidget(Caption(QStringLiteral("Produttore")), 1, 0);
    g2->addWidget(Ed_Produttore, 1, 1);
    QHBoxLayout* reportRow = PreviewFileRow(Ed_FileRapp, Button_FileRapp, Button_VisRapp);
    g2->addWidget(Caption(QStringLiteral("File Rapporto")), 2, 0);
    g2->addLayout(reportRow, 2, 1);
    p2->addLayout(g2);
    PageControl1->addTab(page2, QStringLiteral("Rapporto di Versamento"));

    // --- Step 3: the archival package index --------------------------------------------------------
    QWidget* page3 = nullptr;
    QVBoxLayout* p3 = PreviewPage(page3, Memo_Impr);
    auto* g3 = new QGridLayout;
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    g3->addWidget(Caption(QStringLiteral("Data chiusura")), 0, 0);
    g3->addWidget(DateTimePicker1, 0, 1, Qt::AlignLeft);
    QHBoxLayout* indexRow = PreviewFileRow(Ed_Fs5_FileImpr, Button_FileImpr, Button_VisImpr);
    g3->addWidget(Caption(QStringLiteral("File Indice")), 1, 0);
    g3->addLayout(indexRow, 1, 1);
    Ed_Fs5_File = new QLineEdit;
    // Filled only by archiving, with the name of the chosen time stamp file.
    Ed_Fs5_File->setReadOnly(true);
    g3->addWidget(Caption(QStringLiteral("File Marca Temporale")), 2, 0);
    g3->addWidget(Ed_Fs5_File, 2, 1);
    p3->addLayout(g3);
    auto* agent = new QGroupBox(QStringLiteral(" Responsabile della Conservazione "));
    auto* ga = new QGridLayout(agent);
    Ed_CognAg = new QLineEdit;
    Ed_NomeAg = new QLineEdit;
    Ed_DenEnte = new QLineEdit;
    CheckBox_Fisica = new QCheckBox(QStringLiteral("Persona Fisica"));
    CheckBox_Sincro = new QCheckBox(QStringLiteral("File Indice in Xml"));
    ga->addWidget(Caption(QStringLiteral("Cognome")), 0, 0);
    ga->addWidget(Ed_CognAg, 0, 1);
    ga->addWidget(Caption(QStringLiteral("Nome")), 0, 2);
    ga->addWidget(Ed_NomeAg, 0, 3);
    ga->addWidget(Caption(QStringLiteral("Ente")), 1, 0);
    ga->addWidget(Ed_DenEnte, 1, 1, 1, 3);
    ga->addWidget(CheckBox_Fisica, 2, 1);
    ga->addWidget(CheckBox_Sincro, 2, 3);
    p3->addWidget(agent);
    PageControl1->addTab(page3, QStringLiteral("Indice Pacchetto di Archiviazione"));

    // --- Step 4: the preservation manual -----------------------------------------------------------
    auto* page4 = new QWidget;
    auto* p4 = new QVBoxLayout(page4);
    GroupBox_Man = new QGroupBox(QStringLiteral(" Anteprima "));
    auto* manLayout = new QVBoxLayout(GroupBox_Man);
    RichEdit_Man = new QTextEdit;
    RichEdit_Man->setReadOnly(true);
    manLayout->addWidget(RichEdit_Man);
    p4->addWidget(GroupBox_Man, 1);
    auto* manRow = new QHBoxLayout;
    Button_ApriMan = new QPushButton(QStringLiteral("Apri Manuale"));
    CheckBox_MMod = new QCheckBox(QStringLiteral("Modifica Anteprima"));
    Button_SalvaMan = new QPushButton(QStringLiteral("Salva"));
    Button_StampaMan = new QPushButton(QStringLiteral("Stampa"));
    for (QWidget* w : std::initializer_list<QWidget*>{Button_ApriMan, CheckBox_MMod, Button_SalvaMan, Button_StampaMan})
        manRow->addWidget(w);
    manRow->addStretch();
    p4->addLayout(manRow);
    PageControl1->addTab(page4, QStringLiteral("Manuale di Conservazione"));

    // --- The buttons of the steps ------------------------------------------------------------------
    auto* buttons = new QHBoxLayout;
    Button_RicDoc2 = new QPushButton(QStringLiteral("Ricerca "));
    Button_CreaRapp = new QPushButton(QStringLiteral("Crea Rapporto "));
    Button_CreaImpr = new QPushButton(QStringLiteral("Crea Indice PdA"));
    Button_Firma = new QPushButton(QStringLiteral("Firma Indice"));
    Button_Marca = new QPushButton(QStringLiteral("Marca Temporale"));
    Button_Arch1 = new QPushButton(QStringLiteral("Archivia Indice"));
    Button_Avanti = new QPushButton(QStringLiteral("&Avanti"));
    BitBtn3_Cart = new QPushButton(QStringLiteral("Cartella"));
    Button_Help = new QPushButton(QStringLiteral("Help"));
    for (QPushButton* b : {Button_RicDoc2, Button_CreaRapp, Button_CreaImpr, Button_Firma, Button_Marca, Button_Arch1,
                           Button_Avanti})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BitBtn3_Cart);
    buttons->addWidget(Button_Help);
    layout->addLayout(buttons);
    resize(1100, 680);

    // Wraps each handler in a lambda so that it needs no parameter for the checked state that
    // clicked passes.
    const auto click = [this](QPushButton* b, void (TFormShaXml::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(Button_RicDoc2, &TFormShaXml::Button_RicDoc2Click);
    click(Button_CreaRapp, &TFormShaXml::Button_CreaRappClick);
    click(Button_CreaImpr, &TFormShaXml::Button_CreaImprClick);
    click(Button_Firma, &TFormShaXml::Button_FirmaClick);
    click(Button_Marca, &TFormShaXml::Button_MarcaClick);
    click(Button_Arch1, &TFormShaXml::Button_Arch1Click);
    click(Button_Avanti, &TFormShaXml::Button_AvantiClick);
    click(BitBtn3_Cart, &TFormShaXml::BitBtn3_CartClick);
    click(Button_Help, &TFormShaXml::Button_HelpClick);
    click(Button_InitCr, &TFormShaXml::Button_InitCrClick);
    click(Button_CrData, &TFormShaXml::Button_CrDataClick);
    click(Button_VisRapp, &TFormShaXml::Button_VisRappClick);
    click(Button_VisImpr, &TFormShaXml::Button_VisImprClick);
    click(Button_FileImpr, &TFormShaXml::Button_FileImprClick);
    click(Button_FileRapp, &TFormShaXml::Button_FileRappClick);
    click(Button_ApriMan, &TFormShaXml::Button_ApriManClick);
    click(Button_SalvaMan, &TFormShaXml::Button_SalvaManClick);
    click(Button_StampaMan, &TFormShaXml::Button_StampaManClick);
    // This reacts to toggled, so a change made by code, as in LoadManualPreview, also updates the
    // editor's read-only state.
    connect(CheckBox_MMod, &QCheckBox::toggled, this, [this] { CheckBox_MModClick(); });

    const auto arrange = [this] { ArrangeButtons(); };
    // Tabs count from 0 and steps from 1. The guard stops ShowStep, which itself sets the tab,
    // from calling itself again through this signal.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!arranging_)
            ShowStep(index + 1);
    });
    // The guard matters because SetDefaultRange writes the year back into this same box.
    connect(SpinEdit3_Anno, &QSpinBox::valueChanged, this, [this] {
        if (!arranging_)
            SetDefaultRange(false);
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (arranging_)
            return;
        // The combo's choice is mirrored into the check list.
        for (int i = 0; i < CheckListBox_Boll->count(); ++i)
            CheckListBox_Boll->item(i)->setCheckState(i == index ? Qt::Checked : Qt::Unchecked);
        SetDefaultRange(false);
    });
    for (QRadioButton* r : {RadioButton_UnBoll, RadioButton_PiuBol})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // Switching makes both radio buttons emit toggled; only the one being turned on acts.
            if (!on || arranging_)
                return;
            if (r == RadioButton_PiuBol) {
                // Several series have no single last number, so the range is opened to its full
                // width.
                SpinEdit1->setValue(1);
                SpinEdit2->setValue(kHighestNumber);
            } else {
                SetDefaultRange(false);
            }
            ArrangeButtons();
        });
    // The batch number is part of the file names, so they are rebuilt at each change.
    connect(SpinEdit_Lotto, &QSpinBox::valueChanged, this, [this] { PreservationFileNames(); });
    // CheckBox_Sincro belongs here because it changes the extension of the index file, and with it
    // whether that file exists and can be signed.
    for (QCheckBox* box : {CheckBox1_Tutti, CheckBox_Lotto, CheckBox_FattPA, CheckBox_Sincro, CheckBox_Fisica})
        connect(box, &QCheckBox::toggled, this, arrange);
    connect(CheckListBox1, &QListWidget::itemChanged, this, arrange);
    // A different index name may or may not exist on disk, so the sign and time stamp buttons are
    // decided again at each edit.
    connect(Ed_Fs5_FileImpr, &QLineEdit::textChanged, this, arrange);
}

void TFormShaXml::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    formSettings.Placement.Restore(this);
    ApplyWindowColours(this);
    ApplyGridStyle(StringGrid1);
}

// Accepting and rejecting a QDialog both pass through here, so the placement is saved however the
// dialog is closed, before the base class hides it.
void TFormShaXml::done(int result)
{
    formSettings.Placement.Save(this);
    QDialog::done(result);
}

// Puts every control into its opening state. The signals are silenced until all values are set,
// since one handler would otherwise work from another control's old value; the range and the file
// names are then computed once at the end.
void TFormShaXml::Initialise()
{
    arranging_ = true;
    PrepareEInvoiceYearFolder();
    // This snapshot is what SaveManagerSettingsIfChanged compares with on closing.
    OpeningSettings = LoadPreservationManagerSettings();
    ShowManagerSettings(OpeningSettings);
    GroupBox_Grid->hide();
    GroupBox_Lista->hide();
    ComboBox1->hide();
    GroupBox_Boll->hide();
    FillComboWithBooks(ComboBox1);
    int series = ProposedSeriesIndex();
    // The proposed series may not exist in this archive: index 4 with three books falls back to 0.
    if (series >= ComboBox1->count())
        series = 0;
    ComboBox1->setCurrentIndex(series);
    SpinEdit3_Anno->setValue(CurrentDocumentYear);
    FillBookCheckList(GroupBox_Boll, CheckListBox_Boll);
    // The check list starts with the same single series as the combo, so switching to several
    // series begins from the current choice.
    for (int i = 0; i < CheckListBox_Boll->count(); ++i)
        CheckListBox_Boll->item(i)->setCheckState(i == series ? Qt::Checked : Qt::Unchecked);
    // The state of every opening.
    CheckBox1_Tutti->setChecked(true);
    RadioButton_UnBoll->setChecked(true);
    CheckBox_Lotto->setChecked(false);
    SpinEdit_Lotto->setValue(1);
    CheckBox_FattPA->setChecked(true);
    StringGrid1->setRowCount(0);
    CheckListBox1->clear();
    Found.clear();
    Label_Msg->clear();
    // The flag is a plain bool, not a counter. SetDefaultRange and ShowStep both clear it when
    // they finish, so it must be released before they are called.
    arranging_ = false;
    // Forced, so the range is computed whatever year and series are remembered.
    SetDefaultRange(true);
    DateTimePicker1->setDate(CurrentDate());
    Button_InitCrClick();
    const CompanySenderRecord& company = CompanySenderData;
    // A natural person is shown as surname and name. The outer trim removes the joining space when
    // one of them is empty.
    Ed_Produttore->setText(
        company.flag(QStringLiteral("PersonaFisica"))
            ? (company.value(QStringLiteral("CedentePrestatore/Anagrafica/Cognome")).trimmed() + u' ' +
               company.value(QStringLiteral("CedentePrestatore/Anagrafica/Nome")).trimmed())
                  .trimmed()
            : company.value(QStringLiteral("CedentePrestatore/Anagrafica/Denominazione")).trimmed());
    ShowStep(1);
}

// Moves the program's current year and series to those chosen and proposes the numbers from 1 to
// the last one used. It does the full work only when year or series differ from the previous call,
// or when forced.
void TFormShaXml::SetDefaultRange(bool force)
{
    const int year = SpinEdit3_Anno->value();
    const bool many = RadioButton_PiuBol->isChecked();
    // -2 stands for several series: it can equal neither a combo index nor the initial -1. A combo
    // with nothing selected counts as series 0.
    const int series = many ? -2 : std::max(ComboBox1->currentIndex(), 0);
    // Year and series are unchanged, so a range typed by the user is kept and just the file names
    // are refreshed.
    if (!force && year == RememberedYear && series == RememberedSeries) {
        PreservationFileNames();
        return;
    }
    // The year must be current before the folder is prepared, because that call is given no year.
    if (year != CurrentDocumentYear) {
        CurrentDocumentYear = year;
        PrepareEInvoiceYearFolder();
    }
    RememberedYear = year;
    RememberedSeries = series;
    int next = kHighestNumber;
    // The next number depends on the series, so it is asked for only when there is one series;
    // otherwise the upper bound stays at the maximum.
    if (!many) {
        SetCurrentSeriesIndex(series);
        // The result arrives in CurrentDocumentNumber, read on the next line.
        GetNextDocumentNumber();
        next = CurrentDocumentNumber;
    }
    LoadCurrentDocumentParameters();
    // Setting the year below would otherwise re-enter this method through valueChanged.
    arranging_ = true;
    // The range ends at the number before the next free one. The clamp keeps the value within the
    // box's limits, so a result of 0 becomes 1.
    SpinEdit2->setValue(std::clamp(PreviousNumberIf(next, true), 1, kHighestNumber));
    SpinEdit1->setValue(1);
    SpinEdit3_Anno->setValue(CurrentDocumentYear);
    arranging_ = false;
    PreservationFileNames();
    ArrangeButtons();
}

// Replaces both names, including any typed or chosen by hand, with those derived from year and
// batch number. They carry no extension; the path methods add it.
void TFormShaXml::PreservationFileNames()
{
    const int year = SpinEdit3_Anno->value();
    const int batch = SpinEdit_Lotto->value();
    BatchId = PreservationBatchId(year, batch);
    Ed_Fs5_FileImpr->setText(PreservationIndexBaseName(year, batch));
    Ed_FileRapp->setText(DepositReportBaseName(year, batch));
}

bool TFormShaXml::AnyItemChecked() const
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

// The one place where the index path is formed. Writing, viewing, signing and time-stamping go
// through it, so they agree on the folder and on the extension chosen by the check box.
QString TFormShaXml::IndexFilePath() const
{
    return BuildFilePathWithExtension(EInvoiceYearFolder, Ed_Fs5_FileImpr->text().trimmed(),
                                      CheckBox_Sincro->isChecked() ? QStringLiteral("Xml") : QStringLiteral("txt"));
}

QString TFormShaXml::ReportFilePath() const
{
    return BuildFilePathWithExtension(EInvoiceYearFolder, Ed_FileRapp->text().trimmed(), QStringLiteral("Xml"));
}

// Recomputes visibility from scratch and keeps no state of its own, so it can be called after any
// change. While arranging_ is set it does nothing, and whoever set the flag must see that it runs
// afterwards.
void TFormShaXml::ArrangeButtons()
{
    if (arranging_)
        return;
    const bool checked = AnyItemChecked();
    // With a single series there is nothing to choose, so all the series controls disappear.
    const bool several = GetSeriesCount() > 1;
    RadioButton_UnBoll->setVisible(several);
    RadioButton_PiuBol->setVisible(several);
    ComboBox1->setVisible(several && RadioButton_UnBoll->isChecked());
    GroupBox_Boll->setVisible(several && RadioButton_PiuBol->isChecked());
    const bool range = !CheckBox1_Tutti->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Da, SpinEdit1, Label_A, SpinEdit2})
        w->setVisible(range);
    SpinEdit_Lotto->setVisible(CheckBox_Lotto->isChecked());

    Button_RicDoc2->setVisible(Step == 1);
    Button_RicDoc2->setToolTip(CheckBox1_Tutti->isChecked()
                                   ? QStringLiteral("Consente la ricerca di tutti i documenti relativi all’anno ") +
                                         QString::number(SpinEdit3_Anno->value())
                                   : QStringLiteral("Consente la ricerca e la visualizzazione dei documenti"));
    Button_CreaRapp->setVisible(Step == 2 && checked);
    Button_CreaImpr->setVisible(Step == 3 && checked);
    // The step is tested first, so the disk is consulted only on the index page.
    const bool indexExists = Step == 3 && FileExists(IndexFilePath());
    Button_Firma->setVisible(indexExists);
    Button_Marca->setVisible(indexExists);
    Button_Arch1->setVisible(Step == 3 && checked);
    // Going forward with this button requires at least one checked document, and the last step has
    // no successor.
    Button_Avanti->setVisible(checked && Step < 4);
    // A non-empty LoadedManual means that a real manual, not the information text, is in the
    // preview.
    CheckBox_MMod->setVisible(!LoadedManual.isEmpty());
    Button_SalvaMan->setVisible(!LoadedManual.isEmpty() && CheckBox_MMod->isChecked());
    // isHidden reports the state set explicitly on the button. isVisible would also be false
    // whenever the page itself is not showing, as on steps 1 to 3.
    Button_StampaMan->setVisible(!Button_SalvaMan->isHidden());
}

// The single way to change step, used by the tabs, the forward button and the file-writing steps.
// Out-of-range values are clamped to 1 to 4.
void TFormShaXml::ShowStep(int step)
{
    Step = std::clamp(step, 1, 4);
    arranging_ = true;
    PageControl1->setCurrentIndex(Step - 1);
    arranging_ = false;
    // The manual is read only when its page is reached, not when the dialog opens.
    if (Step == 4)
        LoadManualPreview();
    ArrangeButtons();
}

// An empty result makes the search use the current series. That is the case with a single series,
// and also when several are allowed but none is checked.
QString TFormShaXml::SeriesLettersToSearch() const
{
    if (GetSeriesCount() <= 1)
        return QString();
    if (RadioButton_PiuBol->isChecked()) {
        QString letters;
        // An item's position in the list is taken as the series index, so the list must keep the
        // order of the series.
        for (int i = 0; i < CheckListBox_Boll->count(); ++i)
            if (CheckListBox_Boll->item(i)->checkState() == Qt::Checked)
                letters += SeriesLetterFromIndex(i);
        return letters;
    }
    return QString(SeriesLetterFromIndex(std::max(ComboBox1->currentIndex(), 0)));
}

// Counterpart of ShowManagerSettings. A new field has to be added to both and to the comparison
// operator, or a change to it would not be noticed and saved.
PreservationManagerSettings TFormShaXml::ReadManagerSettings() const
{
    PreservationManagerSettings s;
    s.manager.surname = Ed_CognAg->text();
    s.manager.name = Ed_NomeAg->text();
    s.manager.organisation = Ed_DenEnte->text();
    s.manager.naturalPerson = CheckBox_Fisica->isChecked();
    s.sincroIndex = CheckBox_Sincro->isChecked();
    return s;
}

void TFormShaXml::ShowManagerSettings(const PreservationManagerSettings& s)
{
    Ed_CognAg->setText(s.manager.surname);
    Ed_NomeAg->setText(s.manager.name);
    Ed_DenEnte->setText(s.manager.organisation);
    CheckBox_Fisica->setChecked(s.manager.naturalPerson);
    CheckBox_Sincro->setChecked(s.sincroIndex);
}

// Writes the shared file only if the user changed something, then moves the snapshot forward so
// that a second call without changes writes nothing.
void TFormShaXml::SaveManagerSettingsIfChanged()
{
    const PreservationManagerSettings now = ReadManagerSettings();
    if (!(now == OpeningSettings)) {
        SavePreservationManagerSettings(now);
        OpeningSettings = now;
    }
}

// Gathers the batch from the controls as they stand now, so edits made after the search, including
// manager data not yet saved, are taken into account.
PreservationBatch TFormShaXml::BuildBatch() const
{
    PreservationBatch batch;
    batch.year = SpinEdit3_Anno->value();
    batch.batch = SpinEdit_Lotto->value();
    batch.electronicOnly = CheckBox_FattPA->isChecked();
    const QDate closing = DateTimePicker1->date();
    batch.closingDate = FormatDateText(closing.day(), closing.month(), closing.year());
    batch.creationDate = Ed_CrData->text();
    batch.creationHours = Ed_CrOre->value();
    batch.creationMinutes = Ed_CrMin->value();
    batch.producer = Ed_Produttore->text();
    batch.manager = ReadManagerSettings().manager;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem* item = CheckListBox1->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        QString text = item->text();
        // The list can be shorter than Found, as unlisted rows have no item, so the item's
        // position cannot be used. The text "3 | ..." gives 3, which is Found[2].
        const int row = TakePipeInteger(text);
        // A number that leads to no row is passed over, so the access below stays within bounds.
        if (row < 1 || row > int(Found.size()))
            continue;
        batch.rows.push_back(PreservationRowFromGrid(Found[size_t(row - 1)].cells, row));
    }
    return batch;
}

// Displays Found and takes just the counts from the result, so Found must be assigned before the
// call.
void TFormShaXml::ShowSearchResult(const PreservationSearchResult& result)
{
    const QStringList& headers = PreservationGridHeaders();
    StringGrid1->clear();
    StringGrid1->setColumnCount(kPreservationGridColumns);
    // One more than the rows found, for the titles in row 0; the document at index r goes into
    // grid row r + 1.
    StringGrid1->setRowCount(int(Found.size()) + 1);
    for (int c = 0; c < kPreservationGridColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, headers[c]);
    // Each new item and each check state would otherwise emit itemChanged and rearrange the
    // buttons; the caller does that once at the end.
    QSignalBlocker block(CheckListBox1);
    CheckListBox1->clear();
    for (size_t r = 0; r < Found.size(); ++r) {
        const PreservationFoundDocument& row = Found[r];
        for (int c = 0; c < kPreservationGridColumns; ++c)
            SetGridCellText(StringGrid1, int(r) + 1, c, row.cells[c]);
        if (!row.listed)
            continue;
        auto* item = new QListWidgetItem(row.itemText, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Documents with a file that are not yet preserved start checked. The others can still be
        // checked by hand.
        item->setCheckState(row.checked() ? Qt::Checked : Qt::Unchecked);
    }
    ApplyGridStyle(StringGrid1);
    StringGrid1->resizeColumnsToContents();
    // The two path columns are wider than the window can show in full, so each gets 60% of the
    // visible width: 600 of 1000 pixels. This has to follow the automatic sizing, which would
    // override it.
    const int wide = StringGrid1->viewport()->width() * 60 / 100;
    StringGrid1->setColumnWidth(kColFileToPreserve, wide);
    StringGrid1->setColumnWidth(kColRecordFile, wide);
    GroupBox_Grid->setTitle(result.found() == 0 ? QStringLiteral(" Nessun documento trovato ")
                                                : QStringLiteral(" Elenco documenti trovati (") +
                                                      QString::number(result.found()) + QStringLiteral(") "));
    GroupBox_Lista->setTitle(PreservationSearchCaption(result));
    Label_Msg->setText(PreservationSearchMessage(result));
    GroupBox_Grid->setVisible(!Found.empty());
    GroupBox_Lista->setVisible(!Found.empty());
}

void TFormShaXml::WriteLinesToPage(const PreservationFileLines& file, const QString& path, QPlainTextEdit* memo,
                                   int page)
{
    // The preview is filled before saving, so the text can be read even if the file cannot be
    // written.
    memo->setPlainText(file.lines.join(u'\n'));
    if (!SavePreservationFile(path, file.lines))
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare il file "), path);
    // Comes after the save because showing the step rearranges the buttons, and the sign and time
    // stamp buttons depend on the index file being on disk.
    ShowStep(page);
    // The report or index is written even when some documents are missing; their progressive
    // numbers are then listed for the user.
    if (!file.missing.isEmpty())
        ShowErrorAround(QStringLiteral("Per i seguenti numeri progressivi ("), file.missing,
                        QStringLiteral(") non è stato trovato il file documento"));
}

// --- Handlers --------------------------------------------------------------------------------------

void TFormShaXml::Button_RicDoc2Click()
{
    PreservationSearch search;
    search.kind = Kind;
    search.year = SpinEdit3_Anno->value();
    // With "tutti" checked the bounds keep their defaults, 1 to 99999999, and whatever the hidden
    // boxes contain is ignored.
    if (!CheckBox1_Tutti->isChecked()) {
        search.from = SpinEdit1->value();
        search.to = SpinEdit2->value();
    }
    search.seriesLetters = SeriesLettersToSearch();
    search.electronicOnly = CheckBox_FattPA->isChecked();
    const PreservationSearchResult result = SearchPreservationDocuments(search, DocumentRefs);
    // Replaces the previous search's rows, and the list must be rebuilt at once: its old items
    // carry numbers that refer to the old rows.
    Found = result.rows;
    ShowSearchResult(result);
    ArrangeButtons();
}

void TFormShaXml::Button_CreaRappClick()
{
    WriteLinesToPage(BuildDepositReportXml(BuildBatch()), ReportFilePath(), Memo_Rapp, 2);
}

void TFormShaXml::Button_CreaImprClick()
{
    // One batch serves both formats. The check box that selects the builder also selects the
    // extension in IndexFilePath, so content and file name match.
    const PreservationBatch batch = BuildBatch();
    WriteLinesToPage(CheckBox_Sincro->isChecked() ? BuildPreservationIndexXml(batch, CurrentDateTime())
                                                  : BuildPreservationIndexText(batch),
                     IndexFilePath(), Memo_Impr, 3);
}

void TFormShaXml::Button_FirmaClick()
{
    // The workflow is not given a path as an argument, so the global must be set before it is
    // opened.
    WorkflowIndexFileName = IndexFilePath();
    OpenEInvoiceWorkflow(4);
    // The workflow may have changed files in the folder, so the buttons are decided again.
    ArrangeButtons();
}

void TFormShaXml::Button_MarcaClick()
{
    // The time stamp names the index in front of the user, not the one of the last signature.
    WorkflowIndexFileName = IndexFilePath();
    OpenEInvoiceWorkflow(5);
    ArrangeButtons();
}

void TFormShaXml::Button_Arch1Click()
{
    // Sales and purchase invoices keep their time stamp in separate archive records, so picking,
    // reading the name and recording must all follow the same branch.
    const bool sales = Kind != 5;
    const bool chosen = sales ? PickIssuedTimeStampFile(EInvoiceYearFolder) : PickReceivedTimeStampFile(EInvoiceYearFolder);
    // Without a chosen time stamp file no record is touched.
    if (!chosen)
        return;
    const QString name =
        sales ? IssuedEInvoiceArchive.Record.TimeStampFileName : ReceivedEInvoiceArchive.Record.TimeStampFileName;
    Ed_Fs5_File->setText(name);
    QString done;
    QString failed;
    int doneCount = 0;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem* item = CheckListBox1->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        QString text = item->text();
        const int row = TakePipeInteger(text);
        // Tested before Found is indexed; an item that leads to no row is counted as failed
        // instead of being skipped silently.
        const bool inside = row >= 1 && row <= int(Found.size());
        const QString recordPath = inside ? Found[size_t(row - 1)].cells[kColRecordFile] : QString();
        // The conditions are evaluated in order, so a record is updated only when the row exists
        // and names a record file. One failure does not stop the remaining documents.
        const bool recorded = inside && !IsBlank(recordPath) &&
                              (sales ? RecordIssuedTimeStamp(recordPath, name) : RecordReceivedTimeStamp(recordPath, name));
        const QString number = QString::number(row);
        if (recorded) {
            // Numbers are collected for the messages: successes as "1 + 4 + 7", failures as "2 -
            // 5".
            done = done.isEmpty() ? number : done + QStringLiteral(" + ") + number;
            ++doneCount;
        } else {
            failed = failed.isEmpty() ? number : failed + QStringLiteral(" - ") + number;
        }
    }
    // Failures are reported first and separately, so a partly successful run shows both messages.
    if (!failed.isEmpty())
        ShowErrorAround(QStringLiteral("Per i seguenti numeri progressivi ("), failed,
                        QStringLiteral(") non è stato possibile aggiornare il file archiviazione"));
    if (doneCount >= 2)
        ShowInfoWithDetail(QStringLiteral("Archiviazione terminata. Archiviati i documenti: "), done);
    else if (doneCount == 1)
        ShowInfo(QStringLiteral("Archiviazione terminata. Archiviato un solo documento"));
    else
        ShowWarning(QStringLiteral(">>> Nessun documento Archiviato <<<"));
}

void TFormShaXml::Button_AvantiClick()
{
    if (Step < 4)
        ShowStep(Step + 1);
}

void TFormShaXml::BitBtn3_CartClick()
{
    ExploreFolder(EInvoiceYearFolder);
}

void TFormShaXml::Button_HelpClick()
{
    OpenHelpPage(QStringLiteral("vendite\\conservazione_fatture_pa.html"));
}

void TFormShaXml::Button_InitCrClick()
{
    // The clock is read once, so date, hour and minute belong to the same moment even around
    // midnight.
    const QDateTime now = CurrentDateTime();
    Ed_CrData->setText(FormatDateText(now.date().day(), now.date().month(), now.date().year()));
    Ed_CrOre->setValue(now.time().hour());
    Ed_CrMin->setValue(now.time().minute());
}

void TFormShaXml::Button_CrDataClick()
{
    // The current text is the starting value, and what the calculator returns replaces it.
    Ed_CrData->setText(ShowDateCalculator(Ed_CrData->text(), false, true));
}

void TFormShaXml::Button_VisRappClick()
{
    // Shows the file on disk under the name now in the field, which may differ from the text last
    // generated in this dialog.
    const QString path = ReportFilePath();
    QFile file(NativePath(FindExistingPath(path)));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarningAround(QStringLiteral("Rapporto di Versamento ["), ExtractFileNamePart(path),
                          QStringLiteral("] non trovato"));
        return;
    }
    Memo_Rapp->setPlainText(QString::fromUtf8(file.readAll()));
}

void TFormShaXml::Button_VisImprClick()
{
    const QString path = IndexFilePath();
    // Looks up the path through FindExistingPath before opening; if it cannot be opened, the
    // preview keeps its previous content.
    QFile file(NativePath(FindExistingPath(path)));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarningAround(QStringLiteral("File Indice PdA ["), ExtractFileNamePart(path), QStringLiteral("] non trovato"));
        return;
    }
    Memo_Impr->setPlainText(QString::fromUtf8(file.readAll()));
}

void TFormShaXml::Button_FileImprClick()
{
    const QString extension = CheckBox_Sincro->isChecked() ? QStringLiteral("Xml") : QStringLiteral("txt");
    // The chosen path comes back in ChosenFilePath. Only its base name is kept, since
    // IndexFilePath adds the year's folder and the extension: "X.Xml" becomes "X".
    if (PickFileToOpen(QStringLiteral("Nome file Indice"), Ed_Fs5_FileImpr->text(), EInvoiceYearFolder,
                       DefaultExtensionFilter(extension), extension))
        Ed_Fs5_FileImpr->setText(ExtractBaseName(ExtractFileNamePart(ChosenFilePath)));
}

void TFormShaXml::Button_FileRappClick()
{
    // The report page chooses the report file, as the index page chooses the index.
    if (PickFileToOpen(QStringLiteral("Nome file Rapporto di Versamento"), Ed_FileRapp->text(), EInvoiceYearFolder,
                       DefaultExtensionFilter(QStringLiteral("Xml")), QStringLiteral("Xml")))
        Ed_FileRapp->setText(ExtractBaseName(ExtractFileNamePart(ChosenFilePath)));
}

QString TFormShaXml::ManualFilePath() const
{
    // One manual per year: for 2024 the name is "Manuale_Conservazione_2024.rtf" in the e-invoice
    // folder.
    return BuildFilePath(EInvoiceYearFolder,
                         QStringLiteral("Manuale_Conservazione_") + QString::number(SpinEdit3_Anno->value()) +
                             QStringLiteral(".rtf"));
}

// Shows the year's manual if it exists, otherwise an information text from the help folder,
// otherwise nothing. Only the first case sets LoadedManual, which is what allows editing, saving
// and printing.
void TFormShaXml::LoadManualPreview()
{
    // Coming back to this step must not reload the file, or changes typed into the preview and not
    // yet saved would be lost.
    if (!LoadedManual.isEmpty() && FileExists(LoadedManual))
        return;
    const QString manual = ManualFilePath();
    QString shown;
    // Cleared before trying, so that after a failed load the information text cannot be saved over
    // a manual.
    LoadedManual.clear();
    if (FileExists(manual) && LoadRichTextFile(manual, RichEdit_Man->document())) {
        LoadedManual = manual;
        shown = manual;
    } else {
        const QString info = GetHelpFolderFile(QStringLiteral("Info_Manuale_Cons.rtf"));
        if (FileExists(info) && LoadRichTextFile(info, RichEdit_Man->document()))
            shown = info;
        else
            RichEdit_Man->clear();
    }
    GroupBox_Man->setTitle(QStringLiteral(" Anteprima: ") + ExtractBaseName(ExtractFileNamePart(shown)) +
                           QStringLiteral(" "));
    // Each newly loaded text starts read-only. If the box was already unchecked no signal is
    // emitted, hence the explicit call that follows.
    CheckBox_MMod->setChecked(false);
    ArrangeButtons();
}

void TFormShaXml::Button_ApriManClick()
{
    const QString manual = ManualFilePath();
    // The template is copied only when the year has no manual yet, so an existing one with the
    // user's changes is not overwritten.
    if (!FileExists(manual)) {
        // The edition letter completes the template's name: the default "Z" gives "Iso_NZ.tpc".
        const QString model =
            GetHelpPagesFolderFile(QStringLiteral("Iso_N") + PreservationManualEdition + QStringLiteral(".tpc"));
        if (!CopyFileOverwrite(model, manual)) {
            TakeIOResult();
            ShowErrorWithDetail(QStringLiteral("Impossibile creare il manuale di conservazione "), manual);
            return;
        }
    }
    // Forgetting the loaded name forces LoadManualPreview to read the file again, instead of
    // returning early.
    LoadedManual.clear();
    LoadManualPreview();
    ShellOpenFile(manual);
}

void TFormShaXml::CheckBox_MModClick()
{
    RichEdit_Man->setReadOnly(!CheckBox_MMod->isChecked());
    ArrangeButtons();
}

void TFormShaXml::Button_SalvaManClick()
{
    if (LoadedManual.isEmpty())
        return;
    // Saves to the path the text was loaded from, so the content goes back to its own file even if
    // the year box has changed since.
    if (!SaveRichTextFile(LoadedManual, RichEdit_Man->document()))
        ShowErrorWithDetail(QStringLiteral("Impossibile salvare il file "), LoadedManual);
}

void TFormShaXml::Button_StampaManClick()
{
    QPrinter printer;
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    // Prints the document held in the preview, including changes not yet saved. Cancelling the
    // print dialog prints nothing.
    if (ShowFormModal(dialog) == QDialog::Accepted)
        RichEdit_Man->document()->print(&printer);
}

// --- Entry point -----------------------------------------------------------------------------------

void ShowPreservationBatch(int kind)
{
    TFormShaXml form(kind);
    // Set before Initialise, because the folder, series and numbering calls made there are given
    // no kind.
    CurrentDocumentKind = kind;
    // -1 matches no year and no series index, so nothing counts as already remembered.
    form.RememberedYear = -1;
    form.RememberedSeries = -1;
    form.Initialise();
    ShowFormModal(form);
    // Runs after any way of closing, as the modal result is not examined: the manager's data is
    // kept even if the user just closes the window.
    form.SaveManagerSettingsIfChanged();
    // The references collected by the searches belong to the form and are released here, while it
    // still exists.
    FreeDocumentRefs(form.DocumentRefs);
}

}  // namespace zel
