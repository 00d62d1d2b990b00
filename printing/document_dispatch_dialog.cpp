/*
 * Builds and drives the dialog that previews, prints, exports, mails or posts one document or a
 * range of them. The constructor creates and connects the widgets, PrepareDispatchDialog loads the
 * parameters and fits the controls to mode and kind, and OpenOnDocument then selects the document,
 * so the three belong in that order. Afterwards ChooseDocumentRange, ReloadSeriesNumbers and
 * RefreshDispatchDocument keep the controls in step with the range, the series and year, and the
 * document number. Choices travel largely through DispatchState, DocumentParameters and the
 * current-document globals rather than through arguments. Many decisions test whether a control is
 * hidden, so changing when a control is shown can change what a run does.
 */
#include "printing/document_dispatch_dialog.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/grid_fillers.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "accounting/recorded_posting.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "masterdata/record_editor.h"
#include "printing/dispatch_runs.h"
#include "printing/document_export_range.h"
#include "printing/document_field_values.h"
#include "documents/document_parameters.h"
#include "printing/document_renderer.h"
#include "documents/filconad_settings.h"
#include "documents/layout_extra_data.h"
#include "printing/layout_editor_form.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "printing/layout_model_list_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Eight digits are the most a document number field takes. QSpinBox clamps a larger value passed
// to setValue, so a higher number could not be selected here.
constexpr int kNumberLimit = 99999999;

// The default lower bound of 0 leaves room for "no document": a series without documents puts 0 in
// these fields, and RefreshDispatchDocument then reads nothing.
QSpinBox* numberSpin(int low = 0)
{
    auto* spin = new QSpinBox;
    spin->setRange(low, kNumberLimit);
    return spin;
}

// The widget comes back without a parent. It gets an owner when a layout or panel takes it in, so
// one that is created and never placed would not be freed with the dialog.
QPushButton* button(const QString& caption, const QString& hint = QString())
{
    auto* b = new QPushButton(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QCheckBox* checkBox(const QString& caption, const QString& hint = QString())
{
    auto* c = new QCheckBox(caption);
    if (!hint.isEmpty())
        c->setToolTip(hint);
    return c;
}

// Asks for the widget's own hidden flag rather than isVisible(), which is false as long as the
// dialog is not on screen or the widget's tab is not the current one. The set-up code runs before
// the dialog appears and chains one visibility to another, so isVisible() would give false
// throughout.
bool shown(const QWidget* w)
{
    return !w->isHidden();
}

// The subtype is taken from the document header read last, so the name follows that header and not
// kind_.
QString singularKindName()
{
    return GetDocumentSubtypeName(CurrentDocumentHeader.REC.TipoDocForn2);
}

}  // namespace

// The mode is normalised here, so the rest of the class can compare mode_ with 0 to 7 and needs no
// branch for other values. No document is looked up yet; the constructor creates the widgets and
// their connections.
TFormFattSt::TFormFattSt(int kind, int mode, QWidget* parent)
    : QDialog(parent), kind_(kind), mode_(NormalizeDispatchMode(mode))
{
    BitBtn1_St = button(QStringLiteral("Stampa"));
    BitBtn2 = button(QStringLiteral("Chiudi"));
    BitBtn5 = button(QStringLiteral("?"), QStringLiteral("Visualizza la guida in linea relativa a questa finestra"));
    BitBtn_Anteprima = button(QStringLiteral("Anteprima"));
    BitBtn_Pdf = button(QStringLiteral("-> PDF"), QStringLiteral("Crea un documento PDF "));
    Button_cl = button(QStringLiteral("Cliente"));
    Button_Email = button(QStringLiteral("Email"), QStringLiteral("Apre il gestore di email e vi allega il documento"));
    Button_Esporta = button(QStringLiteral("Esporta"),
                            QStringLiteral("Esporta su un file di testo il documento o i documenti selezionati"));
    Button_Apri = button(QStringLiteral("Apri"));
    Button_Fil2 = button(QStringLiteral("Filconad"), QStringLiteral("Aggiunge il documento che si sta stampando al filconad"));
    Button_Elct = button(QStringLiteral("Fattura El."), QStringLiteral("Crea il formato elettronico del documento selezionato"));
    Button_ApriPdf = button(QStringLiteral("..."), QStringLiteral("Apre la cartella contenete i file PDF"));
    BitBtn6b = button(QStringLiteral("Contabilizza"),
                      QStringLiteral("Consente di effettuare lo scarico e la contabilizzazione del documento"));
    // This button runs the same handler as BitBtn6 but sits in the bottom row.
    // UpdatePostingButtons brings it up in mode 5 and hides BitBtn6 at the same time, so one
    // posting button shows at most.
    BitBtn6b->hide();
    Button_pec = button(QStringLiteral("Invio pec"),
                        QStringLiteral("Consente di inviare tramite posta certificata il documento elettronico"));

    PageControl1 = new QTabWidget;
    TabSheet_Doc = buildDocumentPage();
    TabSheet_Mod = buildModulePage();
    TabSheet_Pn = buildJournalPage();
    TabSheet_Ant = buildAdvancePage();
    PageControl1->addTab(TabSheet_Doc, QStringLiteral("Documento"));
    PageControl1->addTab(TabSheet_Mod, QStringLiteral("Modulo"));
    PageControl1->addTab(TabSheet_Pn, QStringLiteral("Prima Nota"));
    PageControl1->addTab(TabSheet_Ant, QStringLiteral("Anticipo Fatture"));
    // The results of these two calls are not used: TabSheet_Exp, TabSheet_Dtv and TabSheet_Fil
    // have to be set by the time they return, because the addTab calls below need them.
    buildExportPages();
    buildFilconadPage();
    PageControl1->addTab(TabSheet_Exp, QStringLiteral("Dati Esporta"));
    PageControl1->addTab(TabSheet_Dtv, QStringLiteral("Dati Esporta"));
    PageControl1->addTab(TabSheet_Fil, QStringLiteral("Filconad/EDI"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    GradientWidget* buttons = ButtonPanel(this, {BitBtn5, Button_cl, Button_ApriPdf},
                                          {BitBtn1_St, BitBtn6b, Button_Fil2, Button_Elct, Button_pec, BitBtn_Pdf,
                                           Button_Email, Button_Esporta, Button_Apri, BitBtn_Anteprima, BitBtn2});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);
    // Connecting comes last because filling the widgets already emits signals, for example
    // currentIndexChanged when ComboBox_Per receives its items. A handler running then would reach
    // for controls that do not exist yet.
    connectHandlers();
}

QWidget* TFormFattSt::buildDocumentPage()
{
    auto* page = new QWidget;
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Bollettario "));
    RadioButton3 = new QRadioButton(QStringLiteral("un solo documento"));
    // The dialog starts on a single document. Plain radio buttons with the same parent exclude
    // each other in Qt, so checking one of the pair clears the other; the code reads RadioButton3
    // and takes its unchecked state as a range.
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("più documenti"));
    Label_DocN = new QLabel(QStringLiteral("Documento N."));
    SpinEdit4 = numberSpin();
    QFont bold = SpinEdit4->font();
    bold.setBold(true);
    SpinEdit4->setFont(bold);
    Label_Da = new QLabel(QStringLiteral("da numero"));
    SpinEdit1 = numberSpin();
    Label_A = new QLabel(QStringLiteral("a numero"));
    SpinEdit2 = numberSpin();
    SpinEdit5 = new QSpinBox;
    // A working year outside these limits would be clamped by the spin box, and applyYearAndSeries
    // would then write the clamped year back into CurrentDocumentYear.
    SpinEdit5->setRange(1980, 2099);
    Label_Per = new QLabel(QStringLiteral("periodo"));
    ComboBox_Per = new QComboBox;
    // The position in this list carries the meaning: 0 is any period, 1 to 12 the months, 13 to 16
    // the quarters, 17 the whole year, and the five days follow. ChooseDocumentRange and the
    // export request pass the position on, not the text.
    ComboBox_Per->addItems(DispatchPeriodItems());
    ComboBox_Per->setToolTip(QStringLiteral("Consente di scegliere un determinato periodo"));
    Label17 = new QLabel;
    Label17->setCursor(Qt::PointingHandCursor);
    Label4 = new QLabel;
    Label4->setFont(bold);
    Label_Agg = new QLabel(QStringLiteral("Già SCARICATO"));
    // An explicit hide survives the showing of the page. RefreshDispatchDocument shows the label
    // again for a document with posted areas.
    Label_Agg->hide();
    Label_Copie = new QLabel(QStringLiteral("N° di copie"));
    SpinEdit3 = new QSpinBox;
    SpinEdit3->setRange(1, 99);
    Label_Aggiornare = new QLabel(QStringLiteral("Aggiornare:"));
    CheckBox1_Mag = checkBox(QStringLiteral("Magazzino"));
    CheckBox2_Eco = checkBox(QStringLiteral("Estratto Conto Cliente"));
    CheckBox4_Sca = checkBox(QStringLiteral("Scadenzario Clienti"));
    CheckBox5_Pno = checkBox(QStringLiteral("Prima Nota Contabile"));
    Button4 = button(QStringLiteral("*"));
    Button4->setMaximumWidth(28);
    CheckBox13 = checkBox(QStringLiteral("Consenti Modifica"));
    CheckBox14 = checkBox(QStringLiteral("Crea anche il PDF"),
                          QStringLiteral("Consente di fare una copia in PDF del documento che si manda in stampa"));
    BitBtn6 = button(QStringLiteral("Contabilizza"),
                     QStringLiteral("Consente di effettuare solo lo scarico e la contabilizzazione del documento senza stamparla"));
    BitBtn6->hide();
    Button_Fil1 = button(QStringLiteral("Crea Filconad"));
    Button_EmailFil2 = button(QStringLiteral("Email"));
    Button_SoloMag = button(QStringLiteral("Magazzino"), QStringLiteral("Scarica solo il Magazzino"));
    GroupBox_Nst = new QGroupBox(QStringLiteral(" Non stampare ... "));
    CheckBox_Nps = checkBox(QStringLiteral("il peso"), QStringLiteral("Se spuntato non viene stampato il peso Totale"));
    CheckBox_Nid = checkBox(QStringLiteral("i prezzi"),
                            QStringLiteral("Se spuntato non vengono stampati i prezzi e gli importi nel dettaglio"));
    CheckBox_Ntt = checkBox(QStringLiteral("i totali"), QStringLiteral("Se spuntato non vengono stampati i totali"));
    auto* nst = new QHBoxLayout(GroupBox_Nst);
    for (QCheckBox* c : {CheckBox_Nps, CheckBox_Nid, CheckBox_Ntt})
        nst->addWidget(c);
    RadioGroup_EDI = new RadioGroupBox(QStringLiteral(" Esportare nel formato "));
    RadioGroup_EDI->setToolTip(QStringLiteral("Indica in che formato si vuole esportare il documento"));
    RadioGroup_EDI->setColumns(2);
    CheckBox6 = checkBox(QStringLiteral("Visualizzare le informazioni relative all'esportazione"));
    // Checked means that the export reports what it does. Button_EsportaClick asks for a silent
    // export when this box is shown and unchecked.
    CheckBox6->setChecked(true);

    auto* range = new QGridLayout;
    range->addWidget(RadioButton3, 0, 0);
    range->addWidget(Label_DocN, 0, 1);
    range->addWidget(SpinEdit4, 0, 2);
    range->addWidget(Label4, 0, 3);
    range->addWidget(Label17, 1, 2, 1, 2);
    range->addWidget(RadioButton4, 2, 0);
    range->addWidget(Label_Da, 2, 1);
    range->addWidget(SpinEdit1, 2, 2);
    range->addWidget(Label_A, 2, 3);
    range->addWidget(SpinEdit2, 2, 4);
    range->addWidget(new QLabel(QStringLiteral("Anno")), 3, 1);
    range->addWidget(SpinEdit5, 3, 2);
    range->addWidget(Label_Per, 3, 3);
    range->addWidget(ComboBox_Per, 3, 4);
    range->addWidget(Label_Agg, 1, 4);

    auto* updates = new QGridLayout;
    updates->addWidget(Label_Aggiornare, 0, 0);
    updates->addWidget(Button4, 0, 1);
    updates->addWidget(CheckBox1_Mag, 1, 0);
    updates->addWidget(CheckBox2_Eco, 1, 1);
    updates->addWidget(CheckBox4_Sca, 2, 0);
    updates->addWidget(CheckBox5_Pno, 2, 1);
    updates->addWidget(CheckBox13, 3, 0);
    updates->addWidget(CheckBox6, 3, 1);
    updates->addWidget(BitBtn6, 4, 0);
    updates->addWidget(Button_SoloMag, 4, 1);

    auto* copies = new QHBoxLayout;
    copies->addWidget(Label_Copie);
    copies->addWidget(SpinEdit3);
    copies->addWidget(CheckBox14);
    copies->addStretch();
    copies->addWidget(Button_Fil1);
    copies->addWidget(Button_EmailFil2);

    // The grids and rows above have no parent until this layout, installed on the page, takes them
    // in. From then on the page is the parent of their widgets and deletes them with itself.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(RadioGroup1);
    layout->addLayout(range);
    layout->addLayout(copies);
    layout->addWidget(RadioGroup_EDI);
    layout->addLayout(updates);
    layout->addWidget(GroupBox_Nst);
    layout->addStretch();
    return page;
}

QWidget* TFormFattSt::buildModulePage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    // Index m stands for module m + 1 in all four arrays, so index 5 is module 6. The name fields
    // are read-only: a name changes through Button1Click or when the parameters are loaded again.
    for (int m = 0; m < 6; ++m) {
        RadioButton_[std::size_t(m)] = new QRadioButton(QString::number(m + 1));
        Edit_[std::size_t(m)] = new QLineEdit;
        Edit_[std::size_t(m)]->setReadOnly(true);
        Label_[std::size_t(m)] = new QLabel;
        CheckBox_St[std::size_t(m)] = checkBox(
            QString(), QStringLiteral("Consente di stampare oltre al modulo selezionato anche il sesto modulo (Es. copia con codici a barre)"));
        grid->addWidget(RadioButton_[std::size_t(m)], m, 0);
        grid->addWidget(Edit_[std::size_t(m)], m, 1);
        grid->addWidget(Label_[std::size_t(m)], m, 2);
        grid->addWidget(CheckBox_St[std::size_t(m)], m, 3);
    }
    // The third module is the starting choice and also the fallback of ApplyDispatchDefaults for a
    // default module outside 1 to 6.
    RadioButton_[2]->setChecked(true);
    Edit_[5]->setToolTip(QStringLiteral("Questo modulo può essere fatto stampare in aggiunta alla stampa degli altri moduli"));
    Button1 = button(QStringLiteral("Sfoglia ..."), QStringLiteral("Consente di selezionare un nuovo modello di stampa del documento"));
    BitBtn3 = button(QStringLiteral("Modifica"), QStringLiteral("Consente la modifica dei dati relativi al modello di stampa attivo"));
    Button_def = button(QStringLiteral("Default"), QStringLiteral("Imposta il modulo selezionato come modulo di default"));
    CheckBox11 = checkBox(QStringLiteral("Utilizza anteprima in Sfoglia..."));
    CheckBox11->setChecked(true);
    auto* params = new QGroupBox(QStringLiteral(" Parametri utili solo nella fase di creazione del modulo di stampa "));
    CheckBox7 = checkBox(QStringLiteral("Visualizza la dimensione max dei dati"));
    CheckBox3 = checkBox(QStringLiteral("Visualizza in anteprima la versione Pdf del modulo"));
    CheckBox3->setChecked(true);
    auto* paramsLayout = new QVBoxLayout(params);
    paramsLayout->addWidget(CheckBox7);
    paramsLayout->addWidget(CheckBox3);
    Label_Aut = new QLabel(QStringLiteral("Automatismi, modulo:"));
    Label_Aut12 = new QLabel(QStringLiteral("1=Differite 2=Immediate"));
    Label_Aut6 = new QLabel(QStringLiteral("6=con Ritenuta d''acconto"));
    CheckBox5 = checkBox(QStringLiteral("Disabilita"));
    auto* automatisms = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Aut, Label_Aut12, Label_Aut6, CheckBox5})
        automatisms->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(Button_def);
    buttons->addWidget(CheckBox11);
    buttons->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addWidget(params);
    lower->addLayout(automatisms);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addLayout(lower);
    layout->addStretch();
    return page;
}

// The check boxes and radio buttons are connected to clicked, which Qt emits for the user's action
// and not for setChecked, so code that ticks them has to call the matching update itself, as the
// handler of Button4 does. The spin boxes and the period list also signal changes made by code,
// which is why their handlers test DispatchState.EventsOn.
void TFormFattSt::connectHandlers()
{
    connect(BitBtn1_St, &QPushButton::clicked, this, [this] { BitBtn1_StClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn_Anteprima, &QPushButton::clicked, this, [this] { BitBtn_AnteprimaClick(); });
    connect(BitBtn_Pdf, &QPushButton::clicked, this, [this] { BitBtn_PdfClick(); });
    connect(Button_cl, &QPushButton::clicked, this, [this] { OpenDocumentParty(); });
    connect(Button_Email, &QPushButton::clicked, this, [this] { Button_EmailClick(); });
    connect(Button_Esporta, &QPushButton::clicked, this, [this] { Button_EsportaClick(); });
    connect(Button_Apri, &QPushButton::clicked, this, [this] { Button_ApriClick(); });
    connect(Button_ApriPdf, &QPushButton::clicked, this, [this] { Button_ApriPdfClick(); });
    connect(Button_Fil2, &QPushButton::clicked, this, [this] { Button_FilconadClick(); });
    connect(Button_Fil1, &QPushButton::clicked, this, [this] { Button_FilconadClick(); });
    connect(Button_EmailFil2, &QPushButton::clicked, this, [this] { MailFilconadFile(); });
    connect(Button_Elct, &QPushButton::clicked, this, [this] { Button_ElctClick(); });
    connect(Button_pec, &QPushButton::clicked, this, [this] { Button_pecClick(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn6b, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(Button_SoloMag, &QPushButton::clicked, this, [this] { Button_SoloMagClick(); });
    connect(Button4, &QPushButton::clicked, this, [this] {
        ToggleUpdateChoices();
        UpdatePostingButtons();
    });
    for (QCheckBox* box : {CheckBox1_Mag, CheckBox2_Eco, CheckBox4_Sca, CheckBox5_Pno})
        connect(box, &QCheckBox::clicked, this, [this] { UpdatePostingButtons(); });
    connect(CheckBox13, &QCheckBox::clicked, this, [this] { UpdateAllowEditControls(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { ReloadSeriesNumbers(true); });
    connect(SpinEdit5, &QSpinBox::valueChanged, this, [this] { SpinEdit5Change(); });
    connect(SpinEdit4, &QSpinBox::valueChanged, this, [this] { RefreshDispatchDocument(); });
    for (QRadioButton* r : {RadioButton3, RadioButton4})
        connect(r, &QRadioButton::clicked, this, [this] { ChooseDocumentRange(); });
    connect(ComboBox_Per, &QComboBox::currentIndexChanged, this, [this] { ComboBox_PerChange(); });
    connect(RadioGroup_EDI, &RadioGroupBox::itemClicked, this, [this] { ChooseDocumentRange(); });
    for (int m = 0; m < 6; ++m)
        connect(RadioButton_[std::size_t(m)], &QRadioButton::clicked, this, [this] { HighlightSelectedModule(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Button_def, &QPushButton::clicked, this, [this] { Button_defClick(); });
    connect(CheckBox5, &QCheckBox::clicked, this, [this] { CheckBox5Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    connectJournalAndAdvance();
}

// Hiding the tab keeps the page in the control, so its index can still be found and pageVisible
// can be asked later. Pages are identified by widget and not by caption, since two of them are
// both called "Dati Esporta".
void TFormFattSt::setPageVisible(QWidget* page, bool visible)
{
    PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
}

bool TFormFattSt::pageVisible(QWidget* page) const
{
    return PageControl1->isTabVisible(PageControl1->indexOf(page));
}

// Copies the year and the series from the controls to the globals that the document functions work
// with, so it has to run before a document is read by number. With no series selected the index is
// -1 and becomes 0.
void TFormFattSt::applyYearAndSeries()
{
    CurrentDocumentYear = SpinEdit5->value();
    SetCurrentSeriesIndex(HasSingleSeries() ? 0 : std::max(0, RadioGroup1->itemIndex()));
}

// --- Set-up -----------------------------------------------------------------------------------------

void TFormFattSt::PrepareDispatchDialog()
{
    // Both flags go off so that filling the controls starts no lookup. SetupDispatchDialogForMode
    // switches EventsOn on again at its end, but SeriesReloadOn stays off, and ReloadSeriesNumbers
    // returns at once until OpenOnDocument turns it on.
    DispatchState.EventsOn = false;
    DispatchState.SeriesReloadOn = false;
    DispatchState.UpdateOnly = false;
    // The export tables are read late: on the first visit to an export page, or by
    // Button_EsportaClick when the format needs them.
    DispatchState.ExportParametersLoaded = false;
    FillJournalAccountLists();
    // The file name has to be set before LoadDispatchDefaults, which reads that file, and the
    // parameters have to be loaded before SetupDispatchDialogForMode, which takes texts and ticks
    // from them.
    DispatchState.ParametersFile = GetDocumentParamsFileName(kind_);
    LoadDispatchDefaults();
    LoadJournalPostingSettings(QString());
    SetupDispatchDialogForMode();
    ChooseDocumentRange();
    // For kinds 2 and 6 the wording speaks of unloading alone. Both buttons run BitBtn6Click, so
    // BitBtn6b takes over the caption chosen for BitBtn6.
    if (kind_ == 2 || kind_ == 6) {
        BitBtn6->setText(QStringLiteral("Scarica"));
        BitBtn6->setToolTip(QStringLiteral("Consente di effettuare lo scarico del documento"));
        BitBtn6b->setToolTip(QStringLiteral("Consente di effettuare solo lo scarico del documento senza stamparlo"));
    } else {
        BitBtn6->setText(QStringLiteral("Contabilizza"));
        BitBtn6->setToolTip(QStringLiteral("Consente di effettuare lo scarico e la contabilizzazione del documento"));
        BitBtn6b->setToolTip(
            QStringLiteral("Consente di effettuare solo lo scarico e la contabilizzazione del documento senza stamparlo"));
    }
    BitBtn6b->setText(BitBtn6->text());
}

void TFormFattSt::OpenOnDocument(int number)
{
    // Relies on PrepareDispatchDialog having run: when a number is given, the parameter file is
    // not read again here, and the ticks and module names come from what was loaded then.
    DispatchState.HelpPage = DispatchHelpPage(mode_, kind_);
    Button_Esporta->setVisible(mode_ == 0);
    PageControl1->setCurrentWidget(TabSheet_Doc);
    DispatchState.EventsOn = true;
    DispatchState.SeriesReloadOn = true;
    // Fills the number fields with the last number of the current year and series, which also
    // serves as the upper end of a range when a particular document is preselected below.
    ReloadSeriesNumbers(false);
    UpdateAllowEditControls();
    if (number > 0) {
        // valueChanged is emitted only if the number differs from the one already in the field.
        // With 120 as the last number and 120 requested, setValue stays quiet, and the explicit
        // refresh still updates the controls.
        SpinEdit4->setValue(number);
        RefreshDispatchDocument();
    } else {
        // Without a number the dialog goes back to the working series. The reload then reads the
        // parameters again and moves to the last document.
        const bool events = DispatchState.EventsOn;
        DispatchState.EventsOn = false;
        RadioGroup1->setItemIndex(HasSingleSeries() ? 0 : GetCurrentSeriesIndex());
        DispatchState.EventsOn = events;
        ReloadSeriesNumbers(true);
    }
    // Taken after the reload above, which may have replaced the parameters. The automatisms box
    // appears when at least one rule can apply: modules 1 and 2 for kind 1, or module 6 for
    // documents with withholding.
    const DocumentParameterRecord& p = DocumentParameters;
    const bool first = p.Module1DeferredModule2Immediate && kind_ == 1;
    const bool second = p.WithholdingEnabled && p.Module6ForWithholding;
    CheckBox5->setVisible(first || second);
    Label_Aut12->setVisible(first);
    Label_Aut6->setVisible(second);
    Label_Aut->setVisible(first || second);
    // moduleChoice passes the tick on as "automatisms disabled", so a hidden box has to be ticked;
    // otherwise a rule could still pick the module while the user has no control to switch it off.
    if (CheckBox5->isHidden())
        CheckBox5->setChecked(true);
    Button_Elct->setVisible(kind_ == 1 && mode_ == 3);
    Button_pec->setVisible(kind_ == 1 && (mode_ == 1 || mode_ == 4) && EInvoicePecOption);
    // In this mode the run starts by itself, without waiting for a button. The export list and the
    // Filconad page are not needed for it and stay unfilled.
    if (mode_ == 4) {
        RunPecSendForDocumentRange(*this);
        return;
    }
    if (mode_ == 0) {
        RadioGroup_EDI->setItems(ExportFormatItems(kind_));
        // The stored value is a position in the list of this kind, and lists differ in length
        // between kinds. A position at or beyond the end falls back to the first entry.
        const int stored = ExportFormatForSlot(DocumentKindSlot(kind_));
        RadioGroup_EDI->setItemIndex(stored < RadioGroup_EDI->count() ? stored : 0);
    } else {
        RadioGroup_EDI->setItemIndex(0);
    }
    if (mode_ == 5 && shown(CheckBox1_Mag) && !CheckBox1_Mag->isChecked())
        ToggleUpdateChoices();
    ChooseDocumentRange();
    if (FilconadPageVisible())
        FillFilconadPage();
}

void TFormFattSt::SetupDispatchDialogForMode()
{
    // Events are off while the year and series fields are filled, because SpinEdit5Change would
    // otherwise react to the value set below. The reload flag is put back as it was found, so a
    // first set-up does not enable reloading.
    DispatchState.EventsOn = false;
    const bool reload = DispatchState.SeriesReloadOn;
    DispatchState.SeriesReloadOn = false;
    FillRadioGroupWithBooks(RadioGroup1, 0, false);
    SpinEdit5->setValue(CurrentDocumentYear);
    Label4->setText(singularKindName());
    setWindowTitle(DispatchModeCaption(mode_) + u' ' + singularKindName());
    RadioGroup1->setVisible(!HasSingleSeries());
    RadioGroup1->setItemIndex(HasSingleSeries() ? 0 : GetCurrentSeriesIndex());

    // Visibility spreads from two boxes: CheckBox2_Eco (kind 1) decides for the due dates, the
    // journal and the journal page, and CheckBox1_Mag (kinds 1 and 2) for its label and the "*"
    // button. The parents have to be set first, since the lines that follow ask whether they are
    // shown.
    const bool printLike = mode_ == 1 || mode_ == 5;
    CheckBox2_Eco->setVisible(kind_ == 1 && printLike);
    CheckBox4_Sca->setVisible(shown(CheckBox2_Eco));
    CheckBox5_Pno->setVisible(shown(CheckBox2_Eco));
    CheckBox1_Mag->setVisible((kind_ == 1 || kind_ == 2) && printLike);
    Button4->setVisible(shown(CheckBox1_Mag));
    Label_Aggiornare->setVisible(shown(CheckBox1_Mag));
    setPageVisible(TabSheet_Pn, shown(CheckBox5_Pno));

    GroupBox_Nst->setVisible(mode_ == 1);
    CheckBox14->setVisible(mode_ == 1);
    SpinEdit3->setVisible(mode_ == 1);
    Label_Copie->setVisible(mode_ == 1);
    BitBtn1_St->setVisible(mode_ == 1);
    BitBtn_Pdf->setVisible(mode_ == 1 || mode_ == 2 || mode_ == 6);
    Button_Email->setVisible(mode_ == 1 || mode_ == 7);
    Button_Apri->setVisible(mode_ == 0 || mode_ == 3 || mode_ == 6 || mode_ == 7);
    // One folder button is enough: in mode 6 both conditions for the PDF button and Button_Apri
    // hold and Button_Apri wins, while in modes 1 and 2 the small "..." button appears.
    Button_ApriPdf->setVisible(shown(BitBtn_Pdf) && !shown(Button_Apri));
    switch (mode_) {
    case 0: Button_Apri->setToolTip(QStringLiteral("Apre la Cartella di Scambio dove vengono salvati i documenti esportati")); break;
    case 3:
        Button_Apri->setToolTip(QStringLiteral(
            "Apre la Cartella di Scambio dove vengono salvati i documenti in formato elettronico (Fatture Elettroniche)"));
        break;
    case 6:
    case 7: Button_Apri->setToolTip(QStringLiteral("Apre la Cartella di Scambio dove vengono salvati i file in PDF")); break;
    default: break;
    }
    const bool singleOnly = mode_ == 2 || mode_ == 3 || mode_ == 4;
    RadioButton3->setVisible(!singleOnly);
    RadioButton4->setVisible(!singleOnly);
    Label_DocN->setVisible(singleOnly);
    // The two radio buttons are hidden in these modes, so an earlier choice of a range could not
    // be undone by the user. Checking the box from code emits no clicked signal;
    // ChooseDocumentRange is called further down.
    if (singleOnly)
        RadioButton3->setChecked(true);

    // The stock box is named after what it updates. Kind 2 without StockDdtAsInvoice reads
    // "Quantità Attuale"; with the parameter on, both kinds read "Q.tà+Magazzino"; kind 1 without
    // it reads "Magazzino".
    if (kind_ == 2 && !DocumentParameters.StockDdtAsInvoice)
        CheckBox1_Mag->setText(QStringLiteral("Quantità Attuale"));
    else
        CheckBox1_Mag->setText(DocumentParameters.StockDdtAsInvoice ? QStringLiteral("Q.tà+Magazzino")
                                                                     : QStringLiteral("Magazzino"));
    if (IsPurchaseDocumentKind(kind_)) {
        Button_cl->setText(QStringLiteral("Fornitore"));
        Button_cl->setToolTip(QStringLiteral("Visualizza l'anagrafica del Fornitore"));
    } else {
        Button_cl->setText(QStringLiteral("Cliente"));
        Button_cl->setToolTip(QStringLiteral("Visualizza l'anagrafica del Cliente destinatario del documento"));
    }
    Button_SoloMag->setVisible(mode_ == 1 && (kind_ == 1 || kind_ == 2) && ReservedCommandsEnabled);
    // Has to come after the visibility lines above, because ApplyDispatchDefaults sets the area
    // boxes only if they are shown. The value 255 stands for "no document yet", so the ticks
    // follow the parameters alone.
    ApplyDispatchDefaults(255);
    ChooseDocumentRange();
    HighlightSelectedModule();
    DispatchState.SeriesReloadOn = reload;
    DispatchState.EventsOn = true;
}

void TFormFattSt::ChooseDocumentRange()
{
    // Fits the controls to one document or a range, to the mode, the period and the export format.
    // It is called again after any of these changes, and the order matters: several lines ask for
    // the visibility set a few lines earlier.
    const bool events = DispatchState.EventsOn;
    DispatchState.EventsOn = false;
    const bool single = RadioButton3->isChecked();
    const bool many = !single;
    SpinEdit2->setVisible(many);
    Label_A->setVisible(many);
    Label17->setVisible(single);
    SpinEdit4->setVisible(single);
    Button_cl->setVisible(single);
    Button_Elct->setEnabled(single);
    Button_pec->setEnabled(single);
    BitBtn_Anteprima->setVisible(single);

    // The visibility of an area box serves as the test for the document kind: CheckBox1_Mag is
    // shown for kinds 1 and 2, CheckBox2_Eco for kind 1 alone. With InDdtPrint on, the Filconad
    // buttons are therefore offered for kind 2 as well.
    const QWidget* reference = FilconadSettings.InDdtPrint ? static_cast<QWidget*>(CheckBox1_Mag)
                                                            : static_cast<QWidget*>(CheckBox2_Eco);
    const bool filconad = mode_ == 1 && single && shown(reference);
    Button_Fil1->setVisible(filconad);
    Button_EmailFil2->setVisible(filconad);
    Button_Fil2->setVisible(mode_ == 2);
    Button_Fil3->setVisible(!shown(Button_Fil2));
    setPageVisible(TabSheet_Fil, shown(Button_Fil1) || shown(Button_Fil2));
    BitBtn1_St->setVisible(mode_ == 1);

    RadioGroup_EDI->setVisible(mode_ == 0);
    // Asked after RadioGroup_EDI has been shown or hidden, because SelectedExportFormat answers 0
    // for a hidden group. Formats 4 to 6 are the ones with the information box.
    const int item = SelectedExportFormat();
    CheckBox6->setVisible(mode_ == 0 && item >= 4 && item <= 6);
    // This line can take the label away but not bring it up, since its present state is part of
    // the condition. Showing it is left to RefreshDispatchDocument, which knows the document.
    Label_Agg->setVisible(shown(Label_Agg) && single && (kind_ == 1 || kind_ == 2) && mode_ == 1);

    const bool periods = many && (mode_ == 0 || mode_ == 1);
    ComboBox_Per->setVisible(periods);
    Label_Per->setVisible(periods);
    const int period = ComboBox_Per->currentIndex();
    // A chosen period replaces the lower limit. With item 1 selected for a range, SpinEdit2 is
    // disabled, SpinEdit1 and its label disappear, and the remaining caption changes from "a
    // numero" to "fino al numero".
    const bool periodChosen = periods && period > kPeriodAny;
    SpinEdit2->setEnabled(!periodChosen);
    SpinEdit1->setVisible(many && SpinEdit2->isEnabled());
    Label_Da->setVisible(shown(SpinEdit1));
    Label_A->setText(shown(SpinEdit1) ? QStringLiteral("a numero") : QStringLiteral("fino al numero"));
    Label_Per->setText(PeriodLabelText(period));
    UpdateExportPages();
    UpdateAdvanceTab();
    (void)events;
    DispatchState.EventsOn = true;
}

void TFormFattSt::ReloadSeriesNumbers(bool withParameters)
{
    // Until OpenOnDocument turns the flag on, changes to series and year made by the set-up code
    // end here.
    if (!DispatchState.SeriesReloadOn)
        return;
    // The three number fields are set below with events off. SpinEdit4 still calls
    // RefreshDispatchDocument through its signal, but no document is read then; the single full
    // refresh comes at the end.
    DispatchState.EventsOn = false;
    applyYearAndSeries();
    // The parameters are read again after applyYearAndSeries, so that the file name is asked for
    // with the chosen year and series already in force.
    if (withParameters) {
        DispatchState.ParametersFile = GetDocumentParamsFileName(kind_);
        LoadDispatchDefaults();
        ApplyDispatchDefaults(255);
    }
    GetNextDocumentNumber();
    // The last document is the one before the next free number: a next number of 121 gives 120. If
    // the next number is 1, the result is 0 and no document is read.
    DispatchState.LastNumber = CurrentDocumentNumber - 1;
    const int last = std::max(0, DispatchState.LastNumber);
    SpinEdit1->setValue(last);
    SpinEdit2->setValue(last);
    SpinEdit4->setValue(last);
    DispatchState.EventsOn = true;
    RefreshDispatchDocument();
}

// Loading replaces the whole DocumentParameters record and also resets the module choice and the
// extra-module ticks in the dialog. Names typed into the fields are not touched until
// ApplyDispatchDefaults runs.
void TFormFattSt::LoadDispatchDefaults()
{
    ReadDocumentParameterFile(DispatchState.ParametersFile);
    DispatchState.SelectedModule = DocumentParameters.DefaultPrintModule;
    // The mask starts at its highest bit: module 1 is 32, module 2 is 16, down to module 6 with 1.
    // A mask of 33 therefore ticks modules 1 and 6.
    for (int m = 0; m < 6; ++m)
        CheckBox_St[std::size_t(m)]->setChecked((DocumentParameters.PrintModulesMask & (32 >> m)) != 0);
}

// Brings the controls back to the parameters, also when another document is chosen. A module name
// or module picked in the dialog lasts beyond that only if StoreDispatchChoices has copied it to
// DocumentParameters and DispatchState.
void TFormFattSt::ApplyDispatchDefaults(int postedAreas)
{
    const DocumentParameterRecord& p = DocumentParameters;
    SpinEdit3->setValue(std::max(1, p.PrintCopies));
    for (int m = 0; m < 6; ++m)
        Edit_[std::size_t(m)]->setText(p.PrintModuleName[std::size_t(m)]);
    const int module = DispatchState.SelectedModule;
    RadioButton_[std::size_t(module >= 1 && module <= 6 ? module - 1 : 2)]->setChecked(true);
    // An area is ticked if its parameter asks for it and the document does not carry its bit: 1
    // stock, 2 statement, 4 journal, 8 due dates. For 5 the stock and journal boxes come unticked
    // and the other two follow the parameters. 255 is not read as a mask but as "no document".
    // Hidden boxes keep their old tick, so readers have to test visibility too.
    const auto take = [postedAreas](QCheckBox* box, bool wanted, int bit) {
        if (shown(box))
            box->setChecked(wanted && (postedAreas == 255 || (postedAreas & bit) == 0));
    };
    take(CheckBox1_Mag, p.PostStockOnPrint, 1);
    take(CheckBox2_Eco, p.PostStatementOnPrint, 2);
    take(CheckBox5_Pno, p.PostJournalOnPrint, 4);
    take(CheckBox4_Sca, p.PostDueDatesOnPrint, 8);
    CheckBox7->setChecked(ShowFieldFrames);
    CheckBox_Nps->setVisible(HasPredefinedField(ArticlesArchive.get(), 48));
    if (shown(CheckBox_Nps))
        CheckBox_Nps->setChecked(NoWeight);
    // setChecked does not emit clicked, so the posting buttons and the journal line controls are
    // brought up to date by hand.
    UpdatePostingButtons();
    UpdateJournalLineControls();
}

void TFormFattSt::RefreshDispatchDocument()
{
    // Everything that belongs to the previous document is cleared before the new one is read. If
    // the number is 0, the document is missing or it is not usable, the dialog is left without a
    // name and with both electronic buttons disabled.
    Label17->clear();
    Label_Agg->hide();
    Button_Elct->setEnabled(false);
    Button_pec->setEnabled(false);
    Label4->setText(singularKindName());
    if (DispatchState.EventsOn && shown(SpinEdit4)) {
        CurrentDocumentNumber = SpinEdit4->value();
        bool usable = false;
        if (CurrentDocumentNumber > 0) {
            // Year and series have to be in the globals before the read, as together with the
            // number they determine which document is fetched. A document whose STATO1 is not 'N'
            // is treated as not usable.
            applyYearAndSeries();
            usable = ReadCurrentDocument() && CurrentDocumentKey.STATO1 == 'N' && IsDocumentOwnerSilent();
        }
        if (usable) {
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            Label17->setText(DoubleFirstAmpersand(h.DestFattNom1.trimmed()));
            Label4->setText(DoubleFirstAmpersand(h.NomeDoc.trimmed().isEmpty() ? singularKindName() : h.NomeDoc.trimmed()));
            // The areas of a posting that a kill or a power cut interrupted are offered again, whatever
            // the document marks: a mark may reach the disk without what it marks, and the run finds
            // what is whole and only marks it.
            const int interrupted = ReadDocumentPostingRecord(DocumentPostingRecordPath(QStringLiteral("PsC"))).intended;
            // Removing the interrupted bits makes those areas count as not posted. A document
            // marked 15 with an interrupted journal posting (4) gives 15 & ~4 = 11, so the journal
            // box is offered again and the other three stay unticked. The mask 15 lets through the
            // four area bits alone.
            ApplyDispatchDefaults(h.ScaricatoMag & ~(interrupted & 15));
            if (h.ScaricatoMag != 0 && (kind_ == 1 || kind_ == 2) && mode_ == 1)
                Label_Agg->show();
            // Mode 2 ticks the PDF copy for every document, mode 1 only while StampatoDoc3 is
            // still 0, and any other value leaves the box unticked.
            if (shown(CheckBox14)) {
                const int automatic = DocumentParameters.AutoPdfMode;
                CheckBox14->setChecked(automatic == 2 || (automatic == 1 && h.StampatoDoc3 == 0));
            }
            const bool electronic = RadioButton3->isChecked() && h.FatturaPaOk;
            Button_Elct->setEnabled(electronic);
            Button_pec->setEnabled(electronic);
            // A document can carry its own journal settings, which replace those loaded by
            // PrepareDispatchDialog. With the journal page hidden they are not needed.
            if (pageVisible(TabSheet_Pn))
                LoadJournalPostingSettings(h.sRegPnotaDoc);
        }
    }
    Label6->setText(Label17->text());
    UpdateAdvanceTab();
}

void TFormFattSt::StoreDispatchChoices()
{
    // Hands the dialog's choices to the globals before a document is rendered. Nothing is written
    // to disk here; Button_defClick is the place that stores the module names and the default
    // module in the parameter file.
    DispatchState.Copies = SpinEdit3->value();
    PrintCopyCount = DispatchState.Copies;
    DispatchState.SelectedModule = SelectedModuleNumber();
    for (int m = 0; m < 6; ++m)
        DocumentParameters.PrintModuleName[std::size_t(m)] = Edit_[std::size_t(m)]->text();
    ShowFieldFrames = CheckBox7->isChecked();
    NoWeight = CheckBox_Nps->isChecked();
    NoPrices = CheckBox_Nid->isChecked();
    NoTotals = CheckBox_Ntt->isChecked();
    applyYearAndSeries();
}

void TFormFattSt::StoreLastingChoices()
{
    // Keeps the choices meant for the next opening, as opposed to those StoreDispatchChoices sets
    // for a run. The export entry is saved as a position in the list, which works because each
    // document kind has its own slot and OpenOnDocument reads it back the same way.
    NoWeight = CheckBox_Nps->isChecked();
    StoredNoWeight() = NoWeight;
    if (mode_ == 0)
        SetExportFormatForSlot(DocumentKindSlot(kind_), std::max(0, RadioGroup_EDI->itemIndex()));
    // Until the books have been loaded the combo box has no meaningful selection, and storing its
    // index would replace the remembered book with 0.
    if (dueDateBooksLoaded_)
        DueDateBookIndex() = std::max(0, ComboBox1->currentIndex());
}

// --- Modules ----------------------------------------------------------------------------------------

int TFormFattSt::SelectedModuleNumber() const
{
    // Module 6 is the answer when none of the first five is checked, so the result lies between 1
    // and 6 and can be used as an array index after subtracting 1.
    for (int m = 0; m < 5; ++m)
        if (RadioButton_[std::size_t(m)]->isChecked())
            return m + 1;
    return 6;
}

ModuleChoice TFormFattSt::moduleChoice() const
{
    // Works from DispatchState and the header read last, not from the radio buttons. For the
    // choice on screen to count, StoreDispatchChoices has to run first, and the document has to be
    // the current one.
    ModuleChoice c;
    c.selectedModule = DispatchState.SelectedModule;
    c.kind = kind_;
    c.subtype = CurrentDocumentHeader.REC.TipoDocForn2;
    c.withholdingRate = CurrentDocumentHeader.REC.PercRitAcc;
    c.associateDeferred = DocumentParameters.Module1DeferredModule2Immediate;
    c.associateWithholding = DocumentParameters.Module6ForWithholding;
    c.withholdingManaged = DocumentParameters.WithholdingEnabled;
    c.automatismsDisabled = CheckBox5->isChecked();
    return c;
}

QString TFormFattSt::ResolveModuleLayoutName(int module, bool pdfVariant) const
{
    // A module below 1 asks for the automatic choice; 1 and above is taken as given, and the rules
    // for deferred invoices and withholding are then not applied.
    if (module < 1)
        module = ResolveAutomaticModule(moduleChoice());
    return ModuleLayoutFileName(DocumentParameters.PrintModuleName, module, pdfVariant);
}

QString TFormFattSt::ResolvePreviewLayoutName(int module) const
{
    // The PDF variant is used for the preview only if its layout file is found; otherwise the
    // normal layout of the same module is shown, so a module without a PDF variant can still be
    // previewed.
    if (CheckBox3->isChecked()) {
        const QString pdf = ResolveModuleLayoutName(module, true);
        if (FileExists(FindExistingPath(LayoutFilePath(RemoveExtension(pdf), QStringLiteral("Pdp")))))
            return pdf;
    }
    return ResolveModuleLayoutName(module, false);
}

void TFormFattSt::HighlightSelectedModule()
{
    const int selected = SelectedModuleNumber();
    for (int m = 0; m < 6; ++m) {
        const bool on = m + 1 == selected;
        QPalette edit = Edit_[std::size_t(m)]->palette();
        edit.setColor(QPalette::Base, on ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
        Edit_[std::size_t(m)]->setPalette(edit);
        QPalette label = Label_[std::size_t(m)]->palette();
        label.setColor(QPalette::WindowText, on ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        Label_[std::size_t(m)]->setPalette(label);
        // The selected module loses its extra-print box. BitBtn1_StClick prints extra modules
        // whose box is shown and ticked, so the selected one is not printed a second time, while
        // its tick is kept for when another module is chosen.
        CheckBox_St[std::size_t(m)]->setVisible(!on);
    }
}

void TFormFattSt::SelectModule(int module)
{
    // A number outside 1 to 6 leaves the present choice as it is. Otherwise the extra-module ticks
    // are cleared as well, so a run after this call prints the given module alone.
    if (module < 1 || module > 6)
        return;
    RadioButton_[std::size_t(module - 1)]->setChecked(true);
    for (QCheckBox* box : CheckBox_St)
        box->setChecked(false);
    HighlightSelectedModule();
}

namespace {

// While modules 1 and 2 are tied to deferred and immediate invoices, the label says so. Module 1
// with the description "Base" becomes "(F.Differita) -> Base", and without a description "(Modulo
// Fattura Differita)". Other modules, or no association, return the description unchanged.
QString describedModule(int module, QString description, bool associated)
{
    if (!associated || (module != 1 && module != 2))
        return description;
    if (description.trimmed().isEmpty())
        return module == 1 ? QStringLiteral("(Modulo Fattura Differita)") : QStringLiteral("(Modulo Fattura Immediata)");
    return (module == 1 ? QStringLiteral("(F.Differita) -> ") : QStringLiteral("(F.Immediata) -> ")) + description;
}

}  // namespace

void TFormFattSt::ShowModuleDescriptions()
{
    const bool associated = DocumentParameters.Module1DeferredModule2Immediate && !CheckBox5->isChecked() && kind_ == 1;
    // Descriptions are read from the layout files, so this is done when the labels are marked
    // stale and not at each visit to the page. The flag is cleared before the work starts.
    if (DispatchState.ModuleLabelsStale) {
        DispatchState.ModuleLabelsStale = false;
        // With several users the parameter file is read again first. The write further down stores
        // the whole record, and an outdated copy would overwrite what someone else has saved in
        // the meantime.
        if (MultiUserMode)
            LoadDispatchDefaults();
        if (ListPrintModuleFiles(false)) {
            for (int m = 0; m < 6; ++m)
                Edit_[std::size_t(m)]->setText(DocumentParameters.PrintModuleName[std::size_t(m)]);
            LoadLayoutExtraDataCaptions(Edit_[std::size_t(SelectedModuleNumber() - 1)]->text(), QStringLiteral("Pdp"), false);
            WriteDocumentParameterFile(DispatchState.ParametersFile);
        }
        for (int m = 0; m < 6; ++m) {
            const QString name = Edit_[std::size_t(m)]->text().trimmed();
            const QString description =
                name.isEmpty() ? QString() : LoadLayoutDescription(FindExistingPath(LayoutFilePath(name, QStringLiteral("Pdp"))));
            Label_[std::size_t(m)]->setText(describedModule(m + 1, description, associated));
        }
    }
    // Modules that a rule assigns cannot be picked by hand: 1 and 2 are locked while the rule for
    // deferred and immediate invoices is active, 6 while the withholding rule is. Ticking
    // "Disabilita", or a rule that does not apply, unlocks them.
    const bool firstOn = CheckBox5->isHidden() || CheckBox5->isChecked() || Label_Aut12->isHidden();
    const bool sixthOn = CheckBox5->isHidden() || CheckBox5->isChecked() || Label_Aut6->isHidden();
    for (int m : {0, 1}) {
        Edit_[std::size_t(m)]->setEnabled(firstOn);
        RadioButton_[std::size_t(m)]->setEnabled(firstOn);
    }
    Edit_[5]->setEnabled(sixthOn);
    RadioButton_[5]->setEnabled(sixthOn);
}

void TFormFattSt::UpdateModuleDescription()
{
    // Takes the description from LayoutModel, as the layout picker or editor left it, instead of
    // reading the file again. With the preview option of the picker off, the annotation is cleared
    // and the label shows the fixed text of describedModule or nothing.
    const int module = SelectedModuleNumber();
    if (!CheckBox11->isChecked())
        LayoutModel.Annotation.clear();
    const bool associated = DocumentParameters.Module1DeferredModule2Immediate && !CheckBox5->isChecked() && kind_ == 1;
    Label_[std::size_t(module - 1)]->setText(describedModule(module, LayoutModel.Annotation, associated));
}

void TFormFattSt::Button1Click()
{
    const int module = SelectedModuleNumber();
    QLineEdit* edit = Edit_[std::size_t(module - 1)];
    QString chosen;
    ChooseLayoutModelFile(CheckBox11->isChecked(), false, edit->text(), chosen, QString::number(module));
    // The new name goes into the field only. DocumentParameters, from which layouts are resolved,
    // receives it through StoreDispatchChoices.
    if (chosen != edit->text()) {
        edit->setText(chosen);
        UpdateModuleDescription();
    }
}

void TFormFattSt::BitBtn3Click()
{
    EditLayoutModel(Edit_[std::size_t(SelectedModuleNumber() - 1)]->text(), QStringLiteral("Pdp"), 0, 0, 0,
                    DocumentParameters.LockExtraData);
    // The editor works on the same ShowFieldFrames global, so the box is set again from it
    // afterwards.
    CheckBox7->setChecked(ShowFieldFrames);
    UpdateModuleDescription();
}

void TFormFattSt::Button_defClick()
{
    // The order is what keeps both sides: the file is read again so that other users' changes are
    // in the record, then the dialog's choices are laid over it, and then the record is written.
    // Reading after StoreDispatchChoices would throw those choices away.
    if (MultiUserMode)
        LoadDispatchDefaults();
    StoreDispatchChoices();
    DocumentParameters.DefaultPrintModule = DispatchState.SelectedModule;
    LoadLayoutExtraDataCaptions(Edit_[std::size_t(DispatchState.SelectedModule - 1)]->text(), QStringLiteral("Pdp"), true);
    WriteDocumentParameterFile(DispatchState.ParametersFile);
}

void TFormFattSt::CheckBox5Click()
{
    // The bracketed texts of modules 1 and 2 depend on this box, so the labels are marked stale to
    // have them built again.
    DispatchState.ModuleLabelsStale = true;
    ShowModuleDescriptions();
}

// --- Posting choices --------------------------------------------------------------------------------

void TFormFattSt::UpdatePostingButtons()
{
    // A tick counts only on a shown box, because hidden ones may keep a tick from before. Disabled
    // boxes do count: "Consenti Modifica" locks the choice, not the posting.
    const bool any = (shown(CheckBox1_Mag) && CheckBox1_Mag->isChecked())
                     || (shown(CheckBox2_Eco) && CheckBox2_Eco->isChecked())
                     || (shown(CheckBox4_Sca) && CheckBox4_Sca->isChecked())
                     || (shown(CheckBox5_Pno) && CheckBox5_Pno->isChecked());
    BitBtn6->setVisible(any);
    BitBtn6b->setVisible(any && mode_ == 5);
    if (shown(BitBtn6b))
        BitBtn6->hide();
    setPageVisible(TabSheet_Mod, mode_ == 1 || mode_ == 6 || mode_ == 7);
    // "-> PDF" posts the ticked areas too: its hint says so before the click.
    const QString areas = DispatchPostingAreas(*this);
    BitBtn_Pdf->setToolTip(areas.isEmpty() ? QStringLiteral("Crea un documento PDF ")
                                           : QStringLiteral("Crea un documento PDF e contabilizza il documento (") +
                                                 areas + QStringLiteral("), chiedendo conferma"));
}

void TFormFattSt::ToggleUpdateChoices()
{
    // The stock box leads. If it is unticked, all shown areas become ticked, even when some
    // already were; if it is ticked, all are cleared. Hidden boxes end up unticked either way. The
    // posting buttons are not updated here, so the handler of Button4 does it afterwards.
    const bool on = !CheckBox1_Mag->isChecked() && shown(CheckBox1_Mag);
    CheckBox1_Mag->setChecked(on);
    for (QCheckBox* box : {CheckBox2_Eco, CheckBox4_Sca, CheckBox5_Pno})
        box->setChecked(shown(box) && on);
}

void TFormFattSt::UpdateAllowEditControls()
{
    // Two separate locks are applied: CheckBox12 opens the journal line controls and shows their
    // buttons, CheckBox13 opens the area boxes. Both change what can be edited and leave ticks and
    // values alone.
    const bool journalEdit = CheckBox12->isChecked();
    for (int l = 0; l < 3; ++l) {
        for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxLine[std::size_t(l)], ComboBoxLine[std::size_t(l)],
                                                          EditLine[std::size_t(l)], SpeedButtonLine[std::size_t(l)],
                                                          LabelLine[std::size_t(l)]})
            w->setEnabled(journalEdit);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Button_LeggiDef, Button_SalvaDef, Button_Iniz, Button_Azzera,
                                                      Label_PnHelp1, Label_PnHelp2})
        w->setVisible(journalEdit);
    const bool anyBox = shown(CheckBox1_Mag) || shown(CheckBox2_Eco) || shown(CheckBox4_Sca) || shown(CheckBox5_Pno);
    CheckBox13->setVisible(anyBox && mode_ != 0);
    const bool edit = CheckBox13->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1_Mag, CheckBox2_Eco, CheckBox4_Sca, CheckBox5_Pno,
                                                      Label_Aggiornare})
        w->setEnabled(edit);
}

void TFormFattSt::OpenDocumentParty()
{
    if (!DispatchState.EventsOn || SpinEdit4->value() <= 0)
        return;
    // The header in memory may belong to another document after a run, so the one in the number
    // field is read again before its party is looked up.
    applyYearAndSeries();
    CurrentDocumentNumber = SpinEdit4->value();
    if (!ReadCurrentDocument() || !IsDocumentOwnerSilent())
        return;
    RecArchivio* archive = IsPurchaseDocumentKind(kind_) ? SuppliersArchive.get() : CustomersArchive.get();
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The search uses NOMECLIFATT, while the message below shows DestFattNom1, the name the dialog
    // displays. An archive that is not there gives the same "non trovato" message as a party that
    // is not found.
    ELEM* party = archive ? FindPartyForDocument(archive, h.NOMECLIFATT, true) : nullptr;
    if (!party) {
        ShowErrorRaw(u'"' + h.DestFattNom1.trimmed() + QStringLiteral("\" non trovato"));
        return;
    }
    OpenRecordEditorForElement(archive, party, 0, 0, true);
}

// --- Buttons ----------------------------------------------------------------------------------------

void TFormFattSt::BitBtn1_StClick()
{
    // Set back explicitly because the dialog can stay open after BitBtn6Click, which leaves the
    // flag true.
    DispatchState.UpdateVerb = false;
    if (!CheckJournalAccounts())
        return;
    // The main print comes first and the ticked extra modules follow in rising order. With module
    // 3 selected and 1 and 6 ticked, the order is 3, 1, 6.
    PrintWithSelectedModule(*this, false);
    for (int m = 1; m <= 6; ++m)
        if (shown(CheckBox_St[std::size_t(m - 1)]) && CheckBox_St[std::size_t(m - 1)]->isChecked())
            PrintExtraModule(*this, m);
}

void TFormFattSt::BitBtn6Click()
{
    DispatchState.UpdateVerb = true;
    // With no area ticked the run would write nothing: that is said, and the form stays open for a
    // choice (an area already posted comes unticked, and is posted again only when ticked).
    QStringList areas;
    bool anyArea = false;
    for (QCheckBox* area : {CheckBox1_Mag, CheckBox2_Eco, CheckBox4_Sca, CheckBox5_Pno}) {
        if (!shown(area))
            continue;
        areas << u'"' + area->text() + u'"';
        anyArea = anyArea || area->isChecked();
    }
    // If no area box is shown at all there is nothing the user could tick, so the warning is
    // skipped and the run goes ahead.
    if (!anyArea && !areas.isEmpty()) {
        const QString tick = QStringLiteral("nessuna area da aggiornare è spuntata (") + areas.join(QStringLiteral(", "))
                             + QStringLiteral("): nulla è stato scritto.");
        if (RadioButton3->isChecked() && shown(Label_Agg))
            ShowWarningRaw(QStringLiteral("Il documento N. ") + QString::number(SpinEdit4->value()) + QStringLiteral(" di \"")
                           + CurrentDocumentHeader.REC.DestFattNom1.trimmed() + QStringLiteral("\" è già scaricato e ")
                           + tick + QStringLiteral(" Per aggiornarlo di nuovo spuntare l'area."));
        else
            ShowWarningRaw(QStringLiteral("Nulla da aggiornare: ") + tick);
        return;
    }
    if (!CheckJournalAccounts())
        return;
    // UpdateOnly is shared state and is true just for the length of the run. It is cleared before
    // the result is examined, so the early return below cannot leave it on for a later print.
    DispatchState.UpdateOnly = true;
    PrintWithSelectedModule(*this, false);
    DispatchState.UpdateOnly = false;
    // A run that updated nothing (a document already unloaded left as it was, nothing of its kind
    // to post, a document skipped) says so, and the form stays for another choice.
    if (DispatchState.UpdatedDocuments == 0) {
        ShowWarningRaw(NothingUpdatedText());
        return;
    }
    accept();
}

QString TFormFattSt::NothingUpdatedText() const
{
    // A range is named by its two limits, a single document by number and name. The single case
    // reads the current header, whose ScaricatoMag decides between "already unloaded" and plainly
    // "not updated".
    if (!RadioButton3->isChecked())
        return QStringLiteral("Nulla da aggiornare: nessun documento da N. ") + QString::number(SpinEdit1->value())
               + QStringLiteral(" a N. ") + QString::number(SpinEdit2->value())
               + QStringLiteral(" è stato aggiornato; nulla è stato scritto.");
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const QString named = QStringLiteral("il documento N. ") + QString::number(SpinEdit4->value()) + QStringLiteral(" di \"")
                          + h.DestFattNom1.trimmed() + u'"';
    return QStringLiteral("Nulla da aggiornare: ") + named
           + (h.ScaricatoMag != 0 ? QStringLiteral(" è già scaricato e non è stato aggiornato di nuovo")
                                  : QStringLiteral(" non è stato aggiornato"))
           + QStringLiteral("; nulla è stato scritto.");
}

void TFormFattSt::Button_SoloMagClick()
{
    DispatchState.UpdateVerb = true;
    // As in BitBtn6Click, the flag surrounds the run and is cleared right after it. The area boxes
    // are not consulted here; the second argument is what sets this run apart from the others.
    DispatchState.UpdateOnly = true;
    PrintWithSelectedModule(*this, true);
    DispatchState.UpdateOnly = false;
    accept();
}

void TFormFattSt::BitBtn_AnteprimaClick()
{
    // Year and series, then the document, then the choices: ResolvePreviewLayoutName(0) picks the
    // module from the header just read and from the module number StoreDispatchChoices has just
    // recorded.
    applyYearAndSeries();
    const int number = shown(SpinEdit4) ? SpinEdit4->value() : SpinEdit1->value();
    if (!ReadDispatchDocument(number) || !IsDocumentOwnerSilent())
        return;
    StoreDispatchChoices();
    PrintOneDispatchedDocument(*this, ResolvePreviewLayoutName(0), DispatchState.FilconadAfterPreview);
}

void TFormFattSt::BitBtn_PdfClick()
{
    CreatePdfForRange(*this);
}

void TFormFattSt::Button_EmailClick()
{
    MailDocumentRange(*this);
    PdfCopyWhenAsked(*this);
}

void TFormFattSt::Button_EsportaClick()
{
    const DispatchRange range = GetDispatchRange(*this);
    if (range.empty())
        return;
    // Parameters are read again from the file, so the export works from the stored values and not
    // from changes made in the dialog since. The extra-module ticks are reset along with them.
    LoadDispatchDefaults();
    ExportRangeRequest request;
    request.item = SelectedExportFormat();
    // Formats 2 and 7 work from the tables on the export pages. If those pages were never opened
    // the tables are still empty, so they are loaded first; if they were, the user's edits are
    // used as they stand.
    if (request.item == 2 || request.item == 7) {
        if (!DispatchState.ExportParametersLoaded)
            ReadExportParameters();
        ExtractExportParameters(ExportTablesFromPages());
    }
    request.first = range.first;
    request.last = range.last;
    request.single = RadioButton3->isChecked();
    request.periodOn = DispatchState.PeriodFilterOn;
    request.periodItem = ComboBox_Per->currentIndex();
    // The information box exists for formats 4 to 6. For the others it is hidden and its tick is
    // ignored, so they are not exported silently.
    request.silent = shown(CheckBox6) && !CheckBox6->isChecked();
    ExportDocumentRange(request);
}

void TFormFattSt::Button_ElctClick()
{
    CreateEInvoicesForRange(*this);
}

void TFormFattSt::Button_pecClick()
{
    RunPecSendForDocumentRange(*this);
}

void TFormFattSt::Button_FilconadClick()
{
    CreateFilconadForDocument(*this);
}

void TFormFattSt::Button_ApriClick()
{
    // The exchange folder is the answer unless the mode or format writes elsewhere: mode 3 uses
    // the XML folder, format 3 the folder of the second exchange file name, formats 4 to 6 that of
    // the first.
    QString folder = GetExchangeFolder();
    if (mode_ == 3)
        folder = XmlFolder;
    else if (mode_ == 0 && shown(RadioGroup_EDI)) {
        const int item = SelectedExportFormat();
        if (item == 3)
            folder = ExtractFolderPart(GetExchangeFileName2());
        else if (item >= 4 && item <= 6)
            folder = ExtractFolderPart(GetExchangeFileName1());
    }
    ExploreFolder(folder);
}

void TFormFattSt::Button_ApriPdfClick()
{
    ExploreFolder(GetExchangeFolder());
}

void TFormFattSt::BitBtn5Click()
{
    // The Filconad page has its own help page; elsewhere the page chosen by mode and kind in
    // OpenOnDocument is used, and an empty name opens nothing.
    const QString page = PageControl1->currentWidget() == TabSheet_Fil ? QStringLiteral("filconad.html")
                                                                       : DispatchState.HelpPage;
    if (!page.isEmpty())
        OpenHelpPage(page);
}

void TFormFattSt::ComboBox_PerChange()
{
    // Choosing a period changes which number fields apply, so the whole range logic runs again.
    if (DispatchState.EventsOn)
        ChooseDocumentRange();
}

void TFormFattSt::SpinEdit5Change()
{
    if (!DispatchState.EventsOn)
        return;
    CurrentDocumentYear = SpinEdit5->value();
    // Before the dialog is on screen just the year is recorded; OpenOnDocument reloads the numbers
    // itself. Once it is visible, a new year brings its own parameters and last number.
    if (isVisible())
        ReloadSeriesNumbers(true);
}

void TFormFattSt::PageChanged()
{
    // Pages are filled when they are opened, so opening the dialog does not have to read layouts
    // and tables nobody looks at. The export tables are read once per preparation, since a second
    // read would discard edits made on the page.
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet_Mod)
        ShowModuleDescriptions();
    else if (page == TabSheet_Pn)
        ShowJournalLineDescriptions();
    else if (page == TabSheet_Ant)
        ShowAdvanceTab();
    else if ((page == TabSheet_Exp || page == TabSheet_Dtv) && !DispatchState.ExportParametersLoaded)
        ReadExportParameters();
    else if (page == TabSheet_Fil) {
        UpdateFilconadEditControls();
        ShowFilconadParameters();
    }
}

bool TFormFattSt::FilconadPageVisible() const
{
    return pageVisible(TabSheet_Fil);
}

int TFormFattSt::SelectedExportFormat() const
{
    // Position and format number are different things: the list depends on the document kind, so
    // the number is looked up from the entry's text. A hidden group or no selection counts as
    // format 0.
    if (RadioGroup_EDI->isHidden())
        return 0;
    const int index = RadioGroup_EDI->itemIndex();
    const QStringList items = RadioGroup_EDI->items();
    if (index < 0 || index >= items.size())
        return 0;
    return ExportFormatNumber(items[index]);
}

}  // namespace zel
