/*
 * Edits the option record of one archive in a modal dialog. The constructor copies the record into
 * options; the Build methods create the controls and register the searchable ones, FillControls
 * shows the copy in them and StoreControls reads them back. UpdateDependentControls hides what the
 * present choices make pointless and marks the search index as stale when the shown set changes.
 * The archive's own record takes the copy on "OK", which also saves it; the restore button borrows
 * that record for a moment and puts it back. Pages are known by a code, shared by the tree, the
 * stack, the help numbers and the search results.
 */
#include "shell/archive_parameters.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/field_roles.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/file_io.h"
#include "core/form_inline_help.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_positions.h"
#include "output/output_commands.h"
#include "printing/print_commands.h"
#include "shell/system_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace zel {

namespace {

// Gives the help topic of a whole page, which ShowOptionsPage loads into the help panel; the
// topics of single options are computed in SetHelpNumbers instead. A page code added to the dialog
// needs a case here too, otherwise it falls to 0.
int PageHelpNumber(int page)
{
    switch (page) {
    case 10: return 300;
    case 11: return 99;
    case 12: return 98;
    case 20: return 600;
    case 21: return 601;
    case 22: return 602;
    case 30: return 400;
    default: return 0;
    }
}

// The box accepts any text, since no validator is set: whether it holds a number is found out when
// StoreControls parses it. It is created without a parent and gets one when the caller puts it
// into a page's layout.
QLineEdit* NumberBox()
{
    auto* box = new QLineEdit;
    box->setMaximumWidth(120);
    return box;
}

}  // namespace

// The heading for a page reached through the search, and the middle column of the search memo
// file. The text repeats the captions of the tree built in the constructor, so a page renamed
// there has to be renamed here. An unknown code gives an empty string.
QString ArchiveParameterPagePath(int page)
{
    switch (page) {
    case 10: return QStringLiteral("Automatismi");
    case 11: return QStringLiteral("Automatismi -> Controllo");
    case 12: return QStringLiteral("Automatismi -> Ordinamento");
    case 20: return QStringLiteral("Personalizza");
    case 21: return QStringLiteral("Personalizza -> Archivi");
    case 22: return QStringLiteral("Personalizza -> Ricerca");
    case 30: return QStringLiteral("Gestire");
    default: return {};
    }
}

// A null archive is accepted: options then starts from an empty record, and the code that needs
// the archive tests the pointer first. The order of the body matters: pages, then signal
// connections, then help numbers and values, and last the choice of the page to show.
TFormSysArc::TFormSysArc(RecArchivio* edited, QWidget* parent)
    : QDialog(parent), options(edited ? edited->DAT : REC_DATILOC{}), archive(edited)
{
    setObjectName(QStringLiteral("FormSysArc"));
    setWindowTitle(QStringLiteral("Parametri Archivio ") + (archive ? GetArchiveTitleCapitalised(archive) : QString()));

    // Left panel: the tree and the option search.
    PageControlSx = new QTabWidget;
    TreeView1 = new QTreeWidget;
    TreeView1->setHeaderHidden(true);
    auto* search = new QWidget;
    EditCerca = new QLineEdit;
    EditCerca->setPlaceholderText(QStringLiteral("Frase da ricercare"));
    ListBoxCerca = new QListWidget;
    auto* searchLayout = new QVBoxLayout(search);
    searchLayout->addWidget(EditCerca);
    searchLayout->addWidget(ListBoxCerca, 1);
    PageControlSx->addTab(TreeView1, QStringLiteral("Gruppi"));
    PageControlSx->addTab(search, QStringLiteral("Cerca"));

    LabelPagina = new QLabel;
    QFont bold = LabelPagina->font();
    bold.setBold(true);
    LabelPagina->setFont(bold);
    PageControl1 = new QStackedWidget;

    // PageControl1 must exist by now, because AddPage puts the pages into it. The order of these
    // calls sets the index of each page in the stack and the order of the registered options,
    // which the search results and the memo file follow. The tree has an order of its own and
    // finds pages by code.
    BuildAutomaticPage();
    BuildCheckPage();
    BuildOrderPage();
    BuildPersonalisePage();
    BuildArchivesPage();
    BuildSearchPage();
    BuildManagePage();

    // The tree of the pages.
    auto* automatic = new QTreeWidgetItem(TreeView1, {QStringLiteral("Automatismi")});
    // The page code travels in the item's user data, and TreeView1Change reads it back from there.
    // An item without it would yield 0, which matches no page and would leave the previous one in
    // front.
    automatic->setData(0, Qt::UserRole, 10);
    new QTreeWidgetItem(automatic, {QStringLiteral("Controllo")});
    automatic->child(0)->setData(0, Qt::UserRole, 11);
    new QTreeWidgetItem(automatic, {QStringLiteral("Ordinamento")});
    automatic->child(1)->setData(0, Qt::UserRole, 12);
    auto* manage = new QTreeWidgetItem(TreeView1, {QStringLiteral("Gestire")});
    manage->setData(0, Qt::UserRole, 30);
    auto* personal = new QTreeWidgetItem(TreeView1, {QStringLiteral("Personalizza")});
    personal->setData(0, Qt::UserRole, 20);
    new QTreeWidgetItem(personal, {QStringLiteral("Archivi")});
    personal->child(0)->setData(0, Qt::UserRole, 21);
    new QTreeWidgetItem(personal, {QStringLiteral("Ricerca")});
    personal->child(1)->setData(0, Qt::UserRole, 22);
    TreeView1->expandAll();

    RichEditHelp = new QTextEdit;
    CheckBoxHelp = new QCheckBox(QStringLiteral("Help"));
    ButtonIngrandisci = new QPushButton(QStringLiteral("+"));
    ButtonIngrandisci->setFixedWidth(28);
    inlineHelp = new FormInlineHelp(this, QStringLiteral("FormSysArc"), RichEditHelp, CheckBoxHelp, ButtonIngrandisci);
    ButtonOK = new QPushButton(QStringLiteral("OK"));
    ButtonOK->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"));
    ButtonRipristina = new QPushButton(QStringLiteral("Ripristina"));
    ButtonHelp = new QPushButton(QStringLiteral("Help"));

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(LabelPagina);
    rightLayout->addWidget(PageControl1, 1);
    right->setMinimumWidth(525);
    auto* helpPanel = new QWidget;
    auto* helpLayout = new QVBoxLayout(helpPanel);
    helpLayout->addWidget(RichEditHelp, 1);
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(CheckBoxHelp);
    helpRow->addWidget(ButtonIngrandisci);
    helpRow->addStretch();
    helpLayout->addLayout(helpRow);
    auto* splitter = new QSplitter;
    splitter->addWidget(PageControlSx);
    splitter->addWidget(right);
    splitter->addWidget(helpPanel);
    splitter->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonRipristina);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnnulla);
    buttons->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    setMinimumWidth(555);
    resize(1100, 560);

    // A box takes clicks on its own caption, not on the empty room a layout gives it.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    // The signal is clicked, not toggled, so the setChecked calls in FillControls and
    // ButtonDefaultClick do not start an update; FillControls makes one itself when it has
    // finished. The "Help" box governs the help panel and no option, so it is left out.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            if (button != CheckBoxHelp && button != ButtonIngrandisci)
                connect(button, &QAbstractButton::clicked, this, &TFormSysArc::UpdateDependentControls);
        }
    }
    // This is the one text box that other controls depend on: the step between codes is shown for
    // more than one supplier code. As textChanged also reports setText, an update already runs
    // while FillControls is filling the boxes, and the one at its end settles the result.
    connect(EditNumCodFornit, &QLineEdit::textChanged, this, &TFormSysArc::UpdateDependentControls);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { TreeView1Change(item); });
    connect(EditCerca, &QLineEdit::textChanged, this, &TFormSysArc::EditCercaChange);
    connect(ListBoxCerca, &QListWidget::currentRowChanged, this, &TFormSysArc::ListBoxCercaClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSysArc::ButtonOKClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFormSysArc::ButtonAnnullaClick);
    connect(ButtonRipristina, &QPushButton::clicked, this, &TFormSysArc::ButtonRipristinaClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormSysArc::ButtonHelpClick);

    // Needs the pages complete, as it walks the registered options and looks at the parent each
    // control received from its layout.
    SetHelpNumbers();
    FillControls();
    inlineHelp->ApplyDisplaySetting();
    inlineHelp->ApplyHints();
    // Relies on the connection made above: selecting the item runs TreeView1Change, which brings
    // page 20 to the front, loads its help and writes the heading. Without it the stack would show
    // page 10, added first, under an empty heading.
    TreeView1->setCurrentItem(personal);
    PageControlSx->setCurrentIndex(0);
}

// The page "Automatismi" (10).
void TFormSysArc::BuildAutomaticPage()
{
    // The Register calls below decide the help numbers by their order: the automatic code box is
    // 1001, its field list 1002, and so on to 1007 for the postal code box. Inserting an option in
    // the middle shifts the numbers after it, and the help topics must shift with them.
    auto* grid = new QGridLayout(AddPage(10));
    CheckInserCodAuto = new QCheckBox(QStringLiteral("Proporre un codice numerico in modo automatico durante l'inserimento"));
    LabelCampoCodice = new QLabel(QStringLiteral("Campo su cui proporre il codice numerico"));
    ComboCampoCodice = new QComboBox;
    LabelLunghezzaCodice = new QLabel(QStringLiteral("Lunghezza in caratteri del codice numerico"));
    EditLunghezzaCodice = NumberBox();
    CheckInsCodBarAuto = new QCheckBox(QStringLiteral("Proporre un codice a barre in modo automatico durante l'inserimento"));
    LabelCampoCodBar = new QLabel(QStringLiteral("Campo su cui proporre il codice numerico"));
    ComboCampoCodBar = new QComboBox;
    LabelProgressivoCodBar = new QLabel(QStringLiteral("Progressivo codice a barre (8/13 cifre)"));
    EditProgressivoCodBar = NumberBox();
    CheckAggiornareCap = new QCheckBox(QStringLiteral("Introdurre CAP Provincia e Regione in modo automatico"));
    grid->addWidget(CheckInserCodAuto, 0, 0, 1, 2);
    grid->addWidget(LabelCampoCodice, 1, 0);
    grid->addWidget(ComboCampoCodice, 1, 1);
    grid->addWidget(LabelLunghezzaCodice, 2, 0);
    grid->addWidget(EditLunghezzaCodice, 2, 1);
    grid->addWidget(CheckInsCodBarAuto, 3, 0, 1, 2);
    grid->addWidget(LabelCampoCodBar, 4, 0);
    grid->addWidget(ComboCampoCodBar, 4, 1);
    grid->addWidget(LabelProgressivoCodBar, 5, 0);
    grid->addWidget(EditProgressivoCodBar, 5, 1);
    grid->addWidget(CheckAggiornareCap, 6, 0, 1, 2);
    // The empty row after the last option takes the spare height, so the options stay together at
    // the top when the dialog grows. A new option row has to move this number down as well.
    grid->setRowStretch(7, 1);
    // The caption is what the search compares and what the memo file lists. For a list or a text
    // box it comes from the label beside it, and the label is passed as companion so that it shows
    // the same help topic.
    Register(CheckInserCodAuto, CheckInserCodAuto->text(), 10);
    Register(ComboCampoCodice, LabelCampoCodice->text(), 10, LabelCampoCodice);
    Register(EditLunghezzaCodice, LabelLunghezzaCodice->text(), 10, LabelLunghezzaCodice);
    Register(CheckInsCodBarAuto, CheckInsCodBarAuto->text(), 10);
    Register(ComboCampoCodBar, LabelCampoCodBar->text(), 10, LabelCampoCodBar);
    Register(EditProgressivoCodBar, LabelProgressivoCodBar->text(), 10, LabelProgressivoCodBar);
    Register(CheckAggiornareCap, CheckAggiornareCap->text(), 10);
}

// The page "Controllo" (11).
void TFormSysArc::BuildCheckPage()
{
    auto* grid = new QGridLayout(AddPage(11));
    CheckDuplInser = new QCheckBox(QStringLiteral("Controllare campo duplicato durante l'inserimento"));
    CheckDuplFinal = new QCheckBox(QStringLiteral("Controllare campo duplicato a fine inserimento"));
    LabelCampoDuplicato = new QLabel(QStringLiteral("Campo da controllare se duplicato "));
    ComboCampoDuplicato = new QComboBox;
    CheckDuplPivaCodFisc = new QCheckBox(
        QStringLiteral("Utilizza per il controllo dei duplicati i campi P.IVA e Codice Fiscale"));
    CheckControllarePiva = new QCheckBox(QStringLiteral("Controllare la Partita IVA"));
    CheckControllareCFis = new QCheckBox(QStringLiteral("Controllare il Codice Fiscale"));
    CheckScadenza = new QCheckBox(QStringLiteral("Controllo campo scadenza"));
    LabelGgPrima = new QLabel(QStringLiteral("gg prima"));
    EditGgPrima = NumberBox();
    CheckEmail = new QCheckBox(QStringLiteral("Segnalare l’assenza dell’indirizzo Email"));
    grid->addWidget(CheckDuplInser, 0, 0, 1, 2);
    grid->addWidget(CheckDuplFinal, 1, 0, 1, 2);
    grid->addWidget(LabelCampoDuplicato, 2, 0);
    grid->addWidget(ComboCampoDuplicato, 2, 1);
    grid->addWidget(CheckDuplPivaCodFisc, 3, 0, 1, 2);
    grid->addWidget(CheckControllarePiva, 4, 0, 1, 2);
    grid->addWidget(CheckControllareCFis, 5, 0, 1, 2);
    grid->addWidget(CheckScadenza, 6, 0);
    // The days box and its unit share the cell beside the expiry check. A nested layout gives its
    // widgets the page as parent, so the box still counts as an option of the page and gets help
    // number 1108 of its own.
    auto* days = new QHBoxLayout;
    days->addWidget(EditGgPrima);
    days->addWidget(LabelGgPrima);
    days->addStretch();
    grid->addLayout(days, 6, 1);
    grid->addWidget(CheckEmail, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    Register(CheckDuplInser, CheckDuplInser->text(), 11);
    Register(CheckDuplFinal, CheckDuplFinal->text(), 11);
    Register(ComboCampoDuplicato, LabelCampoDuplicato->text(), 11, LabelCampoDuplicato);
    Register(CheckDuplPivaCodFisc, CheckDuplPivaCodFisc->text(), 11);
    Register(CheckControllarePiva, CheckControllarePiva->text(), 11);
    Register(CheckControllareCFis, CheckControllareCFis->text(), 11);
    Register(CheckScadenza, CheckScadenza->text(), 11);
    Register(EditGgPrima, LabelGgPrima->text(), 11, LabelGgPrima);
    Register(CheckEmail, CheckEmail->text(), 11);
}

// The page "Ordinamento" (12).
void TFormSysArc::BuildOrderPage()
{
    // The two sort radio buttons share one help topic, because both have GroupOrdinamento as
    // parent: the group is 1201, and the lists and check box below it follow as 1202, 1203 and
    // 1204.
    auto* layout = new QVBoxLayout(AddPage(12));
    GroupOrdinamento = new QGroupBox(QStringLiteral(" Tipo di ordinamento dell'archivio  "));
    auto* kinds = new QVBoxLayout(GroupOrdinamento);
    RadioOrdinaNessuno = new QRadioButton(QStringLiteral("nessuno"));
    RadioOrdinaAvvio = new QRadioButton(QStringLiteral("in modo automatico all'avvio del programma"));
    kinds->addWidget(RadioOrdinaNessuno);
    kinds->addWidget(RadioOrdinaAvvio);
    layout->addWidget(GroupOrdinamento);
    auto* grid = new QGridLayout;
    LabelPrimoCampo = new QLabel(QStringLiteral("Primo campo rispetto a cui ordinare:"));
    ComboPrimoCampo = new QComboBox;
    LabelSecondoCampo = new QLabel(QStringLiteral("Eventuale secondo campo rispetto a cui ordinare:"));
    ComboSecondoCampo = new QComboBox;
    CheckCrescente = new QCheckBox(QStringLiteral("Ordinamento crescente"));
    grid->addWidget(LabelPrimoCampo, 0, 0);
    grid->addWidget(ComboPrimoCampo, 0, 1);
    grid->addWidget(LabelSecondoCampo, 1, 0);
    grid->addWidget(ComboSecondoCampo, 1, 1);
    grid->addWidget(CheckCrescente, 2, 0, 1, 2);
    layout->addLayout(grid);
    layout->addStretch();
    // "nessuno" alone would tell a reader of the search results nothing, so the group title goes
    // in front of it. A search for "ordinamento" then finds this entry too.
    Register(RadioOrdinaNessuno, GroupOrdinamento->title().trimmed() + QStringLiteral(" ") + RadioOrdinaNessuno->text(), 12);
    Register(RadioOrdinaAvvio, RadioOrdinaAvvio->text(), 12);
    Register(ComboPrimoCampo, LabelPrimoCampo->text(), 12, LabelPrimoCampo);
    Register(ComboSecondoCampo, LabelSecondoCampo->text(), 12, LabelSecondoCampo);
    Register(CheckCrescente, CheckCrescente->text(), 12);
}

// The page "Personalizza" (20).
void TFormSysArc::BuildPersonalisePage()
{
    auto* layout = new QVBoxLayout(AddPage(20));
    auto* labels = new QGroupBox(QStringLiteral(" Etichette "));
    auto* labelRow = new QHBoxLayout(labels);
    // Read-only, because the name is chosen in the label window opened by the button beside it and
    // is copied here afterwards.
    EditEtichette = new QLineEdit;
    EditEtichette->setReadOnly(true);
    ButtonEtichette = new QPushButton(QStringLiteral("Modifica"));
    ButtonModuli = new QPushButton(QStringLiteral("Modifica Moduli"));
    ButtonLettere = new QPushButton(QStringLiteral("Modelli Lettere"));
    labelRow->addWidget(EditEtichette, 1);
    labelRow->addWidget(ButtonEtichette);
    labelRow->addWidget(ButtonModuli);
    labelRow->addWidget(ButtonLettere);
    layout->addWidget(labels);
    CheckCommento = new QCheckBox(QStringLiteral("Visualizzare il commento nelle righe dell'anagrafica"));
    layout->addWidget(CheckCommento);
    GroupCartella = new QGroupBox(QStringLiteral(
        " Il nome della cartella di archiviazione per ogni elemento dell’archivio deve essere uguale al ... "));
    auto* folders = new QGridLayout(GroupCartella);
    // The captions stay empty here because they depend on the kind of archive; FillControls sets
    // them. The index is also the stored value of the option, and it gives the place in a grid of
    // two columns: 3 goes to row 1, column 1.
    for (int i = 0; i < 4; ++i) {
        RadioCartella[i] = new QRadioButton;
        folders->addWidget(RadioCartella[i], i / 2, i % 2);
    }
    layout->addWidget(GroupCartella);
    GroupNote = new QGroupBox(QStringLiteral(" Visualizzare gli avvisi delle note "));
    auto* notes = new QGridLayout(GroupNote);
    const std::array<const char*, 4> noteCaptions = {"No", "Si visualizzando le note", "Si visualizzando un messaggio",
                                                     "Si confermando la lettura dell'avviso"};
    for (int i = 0; i < 4; ++i) {
        RadioNote[i] = new QRadioButton(QString::fromUtf8(noteCaptions[i]));
        notes->addWidget(RadioNote[i], i / 2, i % 2);
    }
    layout->addWidget(GroupNote);
    layout->addStretch();
    Register(EditEtichette, labels->title().trimmed(), 20);
    Register(CheckCommento, CheckCommento->text(), 20);
    // One registered button stands for its whole group, under the group's title. The help number
    // goes to the group box as well, so the other three buttons need no entry.
    Register(RadioCartella[0], GroupCartella->title().trimmed(), 20);
    Register(RadioNote[0], GroupNote->title().trimmed(), 20);
    // The label window works on the archive itself, while "OK" replaces the archive's record with
    // the dialog's copy. The name must therefore be read back from the archive into both the box
    // and options, or the old one would overwrite the new one.
    connect(ButtonEtichette, &QPushButton::clicked, this, [this] {
        ShowLabelPrinter(archive, 0, 0, 0, 0, 0, 0);
        EditEtichette->setText(archive ? archive->DAT.NomeFEtichetteArc : QString());
        options.NomeFEtichetteArc = EditEtichette->text();
    });
    connect(ButtonModuli, &QPushButton::clicked, this, [this] { ShowModulePrinter(archive, 0, 0); });
    connect(ButtonLettere, &QPushButton::clicked, this, [this] { ShowLetterModelList(archive, false, false, false, false, false); });
}

// The page "Archivi" under "Personalizza" (21).
void TFormSysArc::BuildArchivesPage()
{
    auto* layout = new QVBoxLayout(AddPage(21));
    auto* names = new QGridLayout;
    EditNomeArchivio = new QLineEdit;
    LabelNomeFile = new QLabel;
    EditNomeElementi = new QLineEdit;
    EditNomeElemento = new QLineEdit;
    names->addWidget(new QLabel(QStringLiteral("Nome visualizzato")), 0, 0);
    names->addWidget(EditNomeArchivio, 0, 1);
    names->addWidget(LabelNomeFile, 0, 2);
    names->addWidget(new QLabel(QStringLiteral("Nome elementi (plurale)")), 1, 0);
    names->addWidget(EditNomeElementi, 1, 1);
    names->addWidget(new QLabel(QStringLiteral("Nome elemento (singolare)")), 2, 0);
    names->addWidget(EditNomeElemento, 2, 1);
    layout->addLayout(names);
    CheckSchede = new QCheckBox(QStringLiteral("Visualizzare i campi su schede aggiuntive"));
    layout->addWidget(CheckSchede);
    GroupSchede = new QGroupBox(QStringLiteral(" Nome delle schede aggiuntive "));
    auto* pages = new QGridLayout(GroupSchede);
    // The control arrays count from 0 and the option arrays from 1, so row i belongs to
    // NomiPagInsAnag[i + 1] and VisPagInsAnagOk[i + 1]. FillControls and StoreControls apply the
    // same shift.
    for (int i = 0; i < kAdditionalPageCount; ++i) {
        EditSchede[i] = new QLineEdit;
        CheckSchedaVisibile[i] = new QCheckBox;
        pages->addWidget(CheckSchedaVisibile[i], i, 0);
        pages->addWidget(EditSchede[i], i, 1);
    }
    ButtonDefault = new QPushButton(QStringLiteral("Default"));
    pages->addWidget(ButtonDefault, kAdditionalPageCount, 1, Qt::AlignRight);
    layout->addWidget(GroupSchede);
    GroupTipoArchivio = new QGroupBox(QStringLiteral(" Archivio di tipo ... "));
    auto* kind = new QHBoxLayout(GroupTipoArchivio);
    RadioProdotti = new QRadioButton(QStringLiteral("Prodotti"));
    RadioClientiFornitori = new QRadioButton(QStringLiteral("Clienti/Fornitori"));
    kind->addWidget(RadioProdotti);
    kind->addWidget(RadioClientiFornitori);
    layout->addWidget(GroupTipoArchivio);
    layout->addStretch();
    Register(EditNomeArchivio, QStringLiteral("Nome visualizzato"), 21);
    Register(EditNomeElementi, QStringLiteral("Nome elementi (plurale)"), 21);
    Register(EditNomeElemento, QStringLiteral("Nome elemento (singolare)"), 21);
    Register(CheckSchede, CheckSchede->text(), 21);
    // The first name box represents the group of additional page names. When the check box above
    // hides the group, OptionShown returns false for this entry and the search no longer offers
    // it.
    Register(EditSchede[0], GroupSchede->title().trimmed(), 21);
    Register(RadioProdotti, GroupTipoArchivio->title().trimmed(), 21);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormSysArc::ButtonDefaultClick);
}

// The page "Ricerca" under "Personalizza" (22).
void TFormSysArc::BuildSearchPage()
{
    auto* grid = new QGridLayout(AddPage(22));
    EditNumElementi = NumberBox();
    CheckInversa = new QCheckBox(QStringLiteral("ordina in senso inverso"));
    CheckRicercaRapida = new QCheckBox(QStringLiteral("Attiva la Ricerca Rapida"));
    LabelFiltro = new QLabel(QStringLiteral("utilizza il filtro caratteri "));
    EditFiltro = new QLineEdit;
    ButtonFiltro = new QPushButton(QStringLiteral("..."));
    CheckChiediFiltro = new QCheckBox(QStringLiteral("chiedi filtro"));
    CheckSoloLettNum = new QCheckBox(QStringLiteral("Nella \"Ricerca\" considerare solo le lettere e i numeri"));
    auto* shown = new QLabel(QStringLiteral("Mostra solo i primi o gli ultimi N. elementi"));
    grid->addWidget(shown, 0, 0);
    grid->addWidget(EditNumElementi, 0, 1);
    grid->addWidget(CheckInversa, 0, 2);
    grid->addWidget(CheckRicercaRapida, 1, 0);
    grid->addWidget(LabelFiltro, 2, 0);
    grid->addWidget(EditFiltro, 2, 1);
    grid->addWidget(ButtonFiltro, 2, 2, Qt::AlignLeft);
    grid->addWidget(CheckChiediFiltro, 3, 1);
    grid->addWidget(CheckSoloLettNum, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    Register(EditNumElementi, shown->text(), 22);
    Register(CheckInversa, CheckInversa->text(), 22);
    Register(CheckRicercaRapida, CheckRicercaRapida->text(), 22);
    Register(EditFiltro, LabelFiltro->text(), 22, LabelFiltro);
    Register(CheckChiediFiltro, CheckChiediFiltro->text(), 22);
    Register(CheckSoloLettNum, CheckSoloLettNum->text(), 22);
    // The box takes whatever the picker leaves in result, an empty string included. The filter
    // reaches options later, when StoreControls reads the box.
    connect(ButtonFiltro, &QPushButton::clicked, this, [this] {
        QString result;
        PickQuickSearchValue(archive, EditFiltro->text(), result);
        EditFiltro->setText(result);
    });
}

// The page "Gestire" (30).
void TFormSysArc::BuildManagePage()
{
    // The four number boxes of this page apply to product archives. UpdateDependentControls hides
    // them for other kinds, and StoreControls still reads their text while they are hidden, so the
    // stored numbers survive.
    auto* grid = new QGridLayout(AddPage(30));
    CheckFoto = new QCheckBox(QStringLiteral("Gestire le foto degli elementi"));
    CheckColore = new QCheckBox(QStringLiteral("Gestire il colore dello sfondo nell'anagrafica"));
    LabelNumDescr = new QLabel(QStringLiteral("N. di campi descrizione utilizzati"));
    EditNumDescr = NumberBox();
    LabelNumCodFornit = new QLabel(QStringLiteral("N. codice artc. Fornitore da gestire"));
    EditNumCodFornit = NumberBox();
    LabelPasCodFornit = new QLabel(QStringLiteral("passo fra i codici"));
    EditPasCodFornit = NumberBox();
    LabelNumMagazzini = new QLabel(QStringLiteral("Numero magazzini"));
    EditNumMagazzini = NumberBox();
    grid->addWidget(CheckFoto, 0, 0, 1, 2);
    grid->addWidget(CheckColore, 1, 0, 1, 2);
    grid->addWidget(LabelNumDescr, 2, 0);
    grid->addWidget(EditNumDescr, 2, 1);
    grid->addWidget(LabelNumCodFornit, 3, 0);
    grid->addWidget(EditNumCodFornit, 3, 1);
    grid->addWidget(LabelPasCodFornit, 4, 0);
    grid->addWidget(EditPasCodFornit, 4, 1);
    grid->addWidget(LabelNumMagazzini, 5, 0);
    grid->addWidget(EditNumMagazzini, 5, 1);
    grid->setRowStretch(6, 1);
    Register(CheckFoto, CheckFoto->text(), 30);
    Register(CheckColore, CheckColore->text(), 30);
    Register(EditNumDescr, LabelNumDescr->text(), 30, LabelNumDescr);
    Register(EditNumCodFornit, LabelNumCodFornit->text(), 30, LabelNumCodFornit);
    Register(EditPasCodFornit, LabelPasCodFornit->text(), 30, LabelPasCodFornit);
    Register(EditNumMagazzini, LabelNumMagazzini->text(), 30, LabelNumMagazzini);
}

TFormSysArc::~TFormSysArc() = default;

// Asks whether the option would be visible if its page were in front. A plain isVisible would be
// false for the pages behind the current one. Groups between the control and the page count too,
// so a control in a hidden group is not shown. A page code that was never added gives false.
bool TFormSysArc::OptionShown(const OptionControl& option) const
{
    for (std::size_t i = 0; i < pageCodes_.size(); ++i) {
        if (pageCodes_[i] == option.page)
            return option.control->isVisibleTo(PageControl1->widget(static_cast<int>(i)));
    }
    return false;
}

// Keeps pageCodes_ in step with the stack: entry i is the code of the widget at index i, which
// OptionShown and ShowOptionsPage rely on. A page put into PageControl1 without going through here
// would shift the match for those added after it.
QWidget* TFormSysArc::AddPage(int code)
{
    auto* page = new QWidget;
    PageControl1->addWidget(page);
    pageCodes_.push_back(code);
    return page;
}

// The order of the calls is part of the result, because help numbers, search results and the memo
// file follow it. The caption is copied now, so a later change of the control's text does not
// reach it. It must not contain "|", which separates caption and page in the search index.
void TFormSysArc::Register(QWidget* control, const QString& caption, int page, QWidget* companion)
{
    optionControls_.push_back({control, caption.trimmed(), page, companion});
}

// Each option has its own help page, numbered by its page code and its place there (1101 the first
// option of page 11). An option inside a group is helped through the group; a label through the
// option it names. The sort, note and folder groups and the field lists carry their number in
// their hint.
void TFormSysArc::SetHelpNumbers()
{
    using Hint = FormInlineHelp::Hint;
    // The list is compared with the target after the step from control to group, so it names the
    // groups and not the radio buttons inside them.
    const std::vector<QWidget*> numberedHints = {GroupOrdinamento,  GroupNote,        GroupCartella,
                                                 ComboCampoDuplicato, ComboCampoCodice, ComboCampoCodBar,
                                                 ComboPrimoCampo,   ComboSecondoCampo};
    std::map<int, int> placeOnPage;
    std::map<QWidget*, int> numbers;
    for (const OptionControl& option : optionControls_) {
        QWidget* target = option.control;
        // Looks at the direct parent alone. A control wrapped in another widget inside a group
        // would get a number of its own.
        if (auto* group = qobject_cast<QGroupBox*>(target->parentWidget()))
            target = group;
        // The first option of a group takes the number; later ones find the group already numbered
        // and do not advance the place. On page 12 the second radio button is skipped this way,
        // and the next list gets 1202 instead of 1203.
        if (!numbers.count(target)) {
            const int number = option.page * 100 + ++placeOnPage[option.page];
            numbers[target] = number;
            const bool withNumber =
                std::find(numberedHints.begin(), numberedHints.end(), target) != numberedHints.end();
            inlineHelp->SetHelpNumber(target, number, withNumber ? Hint::FirstLineAndNumber : Hint::FirstLine);
        }
        if (option.companion)
            inlineHelp->SetHelpNumber(option.companion, numbers[target]);
    }
}

// Reads the dialog's copy, not the radio buttons: a click on "Prodotti" is seen here after
// StoreControls has run. Code that must follow the click at once looks at RadioProdotti itself
// while its group is shown.
bool TFormSysArc::ProductType() const
{
    return options.TipoArchArticoliOk;
}

// Fields count from 1 and list rows from 0, so field 7 is selected as row 6. A number outside
// 1..Arita selects the first row. Without an archive, or with an archive that has no fields, the
// list stays empty.
void TFormSysArc::FillFieldList(QComboBox* combo, int field)
{
    combo->clear();
    const int count = archive ? archive->Arita : 0;
    for (int n = 1; n <= count; ++n)
        combo->addItem(FormatTwoDigits(n) + QStringLiteral("  ") + archive->DatiCampi[n].NomeCampo);
    combo->setCurrentIndex(field >= 1 && field <= count ? field - 1 : 0);
}

// The inverse of FillFieldList: takes the text up to the first blank, so "07  Nome" gives "07" and
// then 7. The entries must keep starting with the number followed by a blank, or the wrong field
// is stored.
int TFormSysArc::ChosenField(const QComboBox* combo) const
{
    return ParseIntegerOrZero(combo->currentText().section(QLatin1Char(' '), 0, 0));
}

// Shows options in the controls, at the start and again after a restore of the defaults. Changes
// not yet moved into options by StoreControls are overwritten.
void TFormSysArc::FillControls()
{
    const REC_DATILOC& d = options;
    const int fields = archive ? archive->Arita : 0;
    // Tests the fields an archive may lack: expiry date, e-mail and background colour. A number of
    // 0 or beyond Arita means there is no such field, and its check box is hidden and unticked.
    const auto within = [fields](int n) { return n >= 1 && n <= fields; };
    FillFieldList(ComboCampoDuplicato, d.CAMPO_EL_CONTR);
    FillFieldList(ComboCampoCodice, d.NUMC_CODICE_AUT);
    FillFieldList(ComboCampoCodBar, d.NumCCodBarAuto);
    FillFieldList(ComboPrimoCampo, d.N1CAMPO_ORDINA);
    FillFieldList(ComboSecondoCampo, d.N2CAMPO_ORDINA);

    CheckInserCodAuto->setChecked(d.InserCodAutoOk);
    EditLunghezzaCodice->setText(QString::number(d.LUNG_CODICE_AUT));
    CheckInsCodBarAuto->setChecked(d.InsCodBarAutoOk);
    // Zero is shown as an empty box. Rounding to a whole number prints all the digits; the default
    // text of a double has six significant ones, so 1234567890123 would appear as 1.23457e+12 and
    // be read back as another number.
    EditProgressivoCodBar->setText(d.UltimoCodBar == 0 ? QString() : QString::number(std::llround(d.UltimoCodBar)));
    const bool hasCap = archive && HasPredefinedFieldAlias(archive, FieldRole::PartyPostalCode);
    const bool hasVat = archive && HasPredefinedFieldAlias(archive, FieldRole::PartyVatNumber);
    const bool hasFiscal = archive && HasPredefinedFieldAlias(archive, FieldRole::PartyFiscalCode);
    // The option appears ticked when it is set and the archive has a postal code field.
    // StoreControls saves the box as it stands, so confirming without touching it switches the
    // option off for an archive that lacks the field. The VAT number and fiscal code checks below
    // work the same way.
    CheckAggiornareCap->setChecked(d.AggiornareCapOk && hasCap);

    CheckDuplInser->setChecked(d.ContrDuplInserOk);
    CheckDuplFinal->setChecked(d.ContrDuplFinalOk);
    CheckDuplPivaCodFisc->setChecked(d.ContrDuplPivaCodFiscOk);
    CheckControllarePiva->setChecked(d.ControllarePivaOk && hasVat);
    CheckControllareCFis->setChecked(d.ControllareCFisOk && hasFiscal);
    // Hiding alone would not be enough, since StoreControls reads the tick of a hidden box too.
    // The field test is therefore repeated for the tick.
    CheckScadenza->setVisible(within(d.iNcScadenza));
    CheckScadenza->setChecked(d.GestScadenzaOk && within(d.iNcScadenza));
    EditGgPrima->setText(QString::number(d.ggAvvisoScadenza));
    CheckEmail->setVisible(within(d.iNcEmail));
    CheckEmail->setChecked(d.SegnErrIndEmailOk && within(d.iNcEmail));

    // Any value other than 1 is shown as "nessuno", and StoreControls then writes 0 for it.
    RadioOrdinaNessuno->setChecked(d.TP_ORDINA_AUTO != 1);
    RadioOrdinaAvvio->setChecked(d.TP_ORDINA_AUTO == 1);
    CheckCrescente->setChecked(d.ORDINA_CRESCENTE_OK);

    EditEtichette->setText(d.NomeFEtichetteArc);
    CheckCommento->setChecked(d.VisCommTabAnaOk);
    // The position in the list is the stored value: 2 means the bar code for products and the
    // company name for the other kinds. The captions follow the kind held in options and change
    // when the controls are filled again, not on a click of the kind buttons.
    const QStringList folderCaptions =
        ProductType() ? QStringList{QStringLiteral("Codice ") + GetArticleNameSingular(), QStringLiteral("Personalizzato"),
                                    QStringLiteral("Codice a Barre"), QStringLiteral("Descrizione")}
                      : QStringList{QStringLiteral("Codice"), QStringLiteral("Personalizzato"), QStringLiteral("Rag. Sociale"),
                                    QStringLiteral("Cod. Fiscale")};
    for (int i = 0; i < 4; ++i) {
        RadioCartella[i]->setText(folderCaptions[i]);
        RadioCartella[i]->setChecked(d.TpGestCartInCampo == i);
        RadioNote[i]->setChecked(d.TpVisMessNote == i);
    }
    // Shown when the notes entry of the correspondence table points to a field. The order of the
    // tests matters: the pointer first, then a positive index, and only then the table access.
    GroupNote->setVisible(archive && d.NcNote > 0 && archive->DAT.CorrCampiDef3[d.NcNote] > 0);

    EditNomeArchivio->setText(d.NomeFArchivio7);
    LabelNomeFile->setText(archive ? archive->NOME_ARCH7 : QString());
    EditNomeElementi->setText(d.NomeElementi2p);
    EditNomeElemento->setText(d.NomeElemento1s);
    CheckSchede->setChecked(d.GestNomiPagInsAnagOk);
    for (int i = 0; i < kAdditionalPageCount; ++i) {
        EditSchede[i]->setText(d.NomiPagInsAnag[i + 1]);
        CheckSchedaVisibile[i]->setChecked(d.VisPagInsAnagOk[i + 1]);
    }
    // The kind can be chosen for a personal archive alone. Elsewhere the hidden group tells the
    // other methods to take the kind from options.
    GroupTipoArchivio->setVisible(archive && archive->TipoArc7 == APersonale78);
    RadioProdotti->setChecked(d.TipoArchArticoliOk);
    RadioClientiFornitori->setChecked(!d.TipoArchArticoliOk);

    EditNumElementi->setText(QString::number(d.NumElemRicerca));
    CheckInversa->setChecked(d.RicercaInversaOk);
    CheckRicercaRapida->setVisible(d.EsisteCampoRicercaRapidaOk);
    CheckRicercaRapida->setChecked(d.ParGestireRicercaRapidaOk && d.EsisteCampoRicercaRapidaOk);
    EditFiltro->setText(d.StrRicercaRapida);
    CheckChiediFiltro->setChecked(d.ChiediTabRicRapidaOk);
    CheckSoloLettNum->setChecked(d.RicSoloLettNumAttOk);

    CheckFoto->setChecked(d.GestFotoOk);
    CheckColore->setVisible(within(d.iNcColSfo));
    CheckColore->setChecked(d.GestColoreOk && within(d.iNcColSfo));
    EditNumDescr->setText(QString::number(d.NumDescrDoc));
    EditNumCodFornit->setText(QString::number(d.NumCodFornit));
    EditPasCodFornit->setText(QString::number(d.PasCodFornit));
    EditNumMagazzini->setText(QString::number(d.NumMagazzini));

    ButtonRipristina->setVisible(ReservedCommandsEnabled);
    // Must come last: it reads the ticks and the hidden states set above, and shows or hides the
    // controls that depend on them.
    UpdateDependentControls();
}

// Works from the controls alone, apart from the kind of archive, so it can run after each click.
// It asks isHidden, which reports a control's own state; isVisible would also be false while the
// dialog is not yet open or another page is in front. Where one visibility depends on another, the
// first has to be set before it is read.
void TFormSysArc::UpdateDependentControls()
{
    const bool product = !GroupTipoArchivio->isHidden() ? RadioProdotti->isChecked() : ProductType();
    const bool duplicates = CheckDuplInser->isChecked() || CheckDuplFinal->isChecked();
    const bool vatShown = !product;
    CheckControllarePiva->setVisible(vatShown);
    CheckControllareCFis->setVisible(vatShown);
    CheckAggiornareCap->setVisible(vatShown);
    // The choice of the fiscal fields makes sense with a duplicate check on and outside product
    // archives. While it is shown and ticked it replaces the single field list. If the kind
    // changes to products the tick remains on the hidden box, but no longer counts, and the list
    // comes back.
    CheckDuplPivaCodFisc->setVisible(vatShown && duplicates);
    const bool byFiscalFields = !CheckDuplPivaCodFisc->isHidden() && CheckDuplPivaCodFisc->isChecked();
    LabelCampoDuplicato->setVisible(duplicates && !byFiscalFields);
    ComboCampoDuplicato->setVisible(duplicates && !byFiscalFields);

    const bool code = CheckInserCodAuto->isChecked();
    LabelCampoCodice->setVisible(code);
    ComboCampoCodice->setVisible(code);
    LabelLunghezzaCodice->setVisible(code);
    EditLunghezzaCodice->setVisible(code);
    const bool barcode = CheckInsCodBarAuto->isChecked();
    LabelCampoCodBar->setVisible(barcode);
    ComboCampoCodBar->setVisible(barcode);
    LabelProgressivoCodBar->setVisible(barcode);
    EditProgressivoCodBar->setVisible(barcode);

    for (QWidget* w : std::initializer_list<QWidget*>{LabelNumCodFornit, EditNumCodFornit, LabelNumDescr, EditNumDescr,
                                                      LabelNumMagazzini, EditNumMagazzini})
        w->setVisible(product);
    // A step needs at least two codes: with "1" in the box it stays hidden, with "3" it appears.
    const bool step = product && ParseIntegerOrZero(EditNumCodFornit->text()) > 1;
    LabelPasCodFornit->setVisible(step);
    EditPasCodFornit->setVisible(step);

    const bool sorted = !RadioOrdinaNessuno->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{LabelPrimoCampo, ComboPrimoCampo, LabelSecondoCampo,
                                                      ComboSecondoCampo, CheckCrescente})
        w->setVisible(sorted);

    const bool expiry = !CheckScadenza->isHidden() && CheckScadenza->isChecked();
    LabelGgPrima->setVisible(expiry);
    EditGgPrima->setVisible(expiry);
    GroupSchede->setVisible(CheckSchede->isChecked());
    const bool quick = !CheckRicercaRapida->isHidden() && CheckRicercaRapida->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{LabelFiltro, EditFiltro, ButtonFiltro, CheckChiediFiltro})
        w->setVisible(quick);

    // The search index follows what is shown.
    QString snapshot;
    // One digit for each registered option, in their order, such as "1100..." when the first two
    // are shown. This must follow the last setVisible above. Comparing it with the previous string
    // avoids a rebuild of the index after clicks that hide or show nothing.
    for (const OptionControl& option : optionControls_)
        snapshot += OptionShown(option) ? QLatin1Char('1') : QLatin1Char('0');
    if (snapshot != visibilitySnapshot_) {
        visibilitySnapshot_ = snapshot;
        searchIndexDirty = true;
    }
}

// Moves the controls into options and leaves the archive untouched. An unreadable number does not
// stop it: the remaining values are still stored, one message is given at the end, and the result
// is false.
bool TFormSysArc::StoreControls()
{
    REC_DATILOC& d = options;
    bool wrong = false;
    const auto number = [&wrong](const QLineEdit* box) { return ParseIntegerFlag(box->text(), wrong); };
    // 1.
    d.LUNG_CODICE_AUT = number(EditLunghezzaCodice);
    d.ggAvvisoScadenza = number(EditGgPrima);
    d.NumElemRicerca = number(EditNumElementi);
    d.NumDescrDoc = number(EditNumDescr);
    d.NumCodFornit = number(EditNumCodFornit);
    // The step is at least 1, so 0 or a negative entry is stored as 1.
    d.PasCodFornit = std::max(1, number(EditPasCodFornit));
    d.NumMagazzini = number(EditNumMagazzini);
    // 2.
    d.InserCodAutoOk = CheckInserCodAuto->isChecked();
    d.InsCodBarAutoOk = CheckInsCodBarAuto->isChecked();
    d.AggiornareCapOk = CheckAggiornareCap->isChecked();
    d.ContrDuplInserOk = CheckDuplInser->isChecked();
    d.ContrDuplFinalOk = CheckDuplFinal->isChecked();
    // Unlike its neighbours, this tick counts only while the box is shown. With both duplicate
    // checks off, or for products, false is stored even if the hidden box is still ticked.
    d.ContrDuplPivaCodFiscOk = !CheckDuplPivaCodFisc->isHidden() && CheckDuplPivaCodFisc->isChecked();
    d.ControllarePivaOk = CheckControllarePiva->isChecked();
    d.ControllareCFisOk = CheckControllareCFis->isChecked();
    d.GestScadenzaOk = CheckScadenza->isChecked();
    d.SegnErrIndEmailOk = CheckEmail->isChecked();
    d.ORDINA_CRESCENTE_OK = CheckCrescente->isChecked();
    d.VisCommTabAnaOk = CheckCommento->isChecked();
    d.GestNomiPagInsAnagOk = CheckSchede->isChecked();
    for (int i = 0; i < kAdditionalPageCount; ++i) {
        d.VisPagInsAnagOk[i + 1] = CheckSchedaVisibile[i]->isChecked();
        d.NomiPagInsAnag[i + 1] = EditSchede[i]->text();
    }
    d.RicercaInversaOk = CheckInversa->isChecked();
    d.ParGestireRicercaRapidaOk = CheckRicercaRapida->isChecked();
    d.ChiediTabRicRapidaOk = CheckChiediFiltro->isChecked();
    d.RicSoloLettNumAttOk = CheckSoloLettNum->isChecked();
    d.GestFotoOk = CheckFoto->isChecked();
    d.GestColoreOk = CheckColore->isChecked();
    // 3.
    d.TP_ORDINA_AUTO = RadioOrdinaAvvio->isChecked() ? 1 : 0;
    // Only a selected button writes its index. When the stored value matched none of the four and
    // nothing was chosen, the option keeps that value.
    for (int i = 0; i < 4; ++i) {
        if (RadioNote[i]->isChecked())
            d.TpVisMessNote = i;
        if (RadioCartella[i]->isChecked())
            d.TpGestCartInCampo = i;
    }
    // With the group hidden no choice was offered, so the kind already in options stays as it is.
    if (!GroupTipoArchivio->isHidden())
        d.TipoArchArticoliOk = RadioProdotti->isChecked();
    // 4.
    d.CAMPO_EL_CONTR = ChosenField(ComboCampoDuplicato);
    d.NUMC_CODICE_AUT = ChosenField(ComboCampoCodice);
    d.NumCCodBarAuto = ChosenField(ComboCampoCodBar);
    d.N1CAMPO_ORDINA = ChosenField(ComboPrimoCampo);
    d.N2CAMPO_ORDINA = ChosenField(ComboSecondoCampo);
    // 5.
    bool barcodeWrong = false;
    d.UltimoCodBar = ParseNumberFlag(EditProgressivoCodBar->text(), 0, barcodeWrong);
    // The bar code has a flag of its own, and joining the two here keeps an error found in one of
    // the earlier boxes.
    wrong = wrong || barcodeWrong;
    d.NomeFArchivio7 = EditNomeArchivio->text();
    d.NomeElementi2p = EditNomeElementi->text();
    d.NomeElemento1s = EditNomeElemento->text();
    d.StrRicercaRapida = EditFiltro->text().trimmed();
    d.NomeFEtichetteArc = EditEtichette->text();
    // 6.
    ReportNumericError(wrong, QString());
    return !wrong;
}

// The copy goes into the archive before the quick search state is worked out and the options are
// saved, since both calls take the archive and must find the new values in it. Without an archive
// the dialog still closes as confirmed, with nothing saved.
void TFormSysArc::ButtonOKClick()
{
    StoreControls();
    if (archive) {
        // The value in use of the letters-and-digits search is never written: the next load of the
        // options sets it again from the stored default.
        archive->DAT = options;
        UpdateQuickSearchEnabled(archive);
        SaveArchiveOptions(archive);
    }
    // ShowArchiveParameters asks for this flag besides the accepted result, so it has to be set
    // before the dialog closes.
    okFlag = true;
    WriteSearchMemoFile();
    accept();
}

// Dropping the edits takes no undo, because the changes made in the controls have not reached the
// archive. The search memo file is written here as well, since it depends on the captions and not
// on the options.
void TFormSysArc::ButtonAnnullaClick()
{
    WriteSearchMemoFile();
    reject();
}

// Fills in the suggested page names for the chosen kind and ticks every page. Only the controls
// change; "OK" or a restore moves them into options. The kind is taken from the radio button while
// that choice is shown, so the names fit a choice not yet stored.
void TFormSysArc::ButtonDefaultClick()
{
    const bool product = !GroupTipoArchivio->isHidden() ? RadioProdotti->isChecked() : ProductType();
    QStringList names;
    if (product)
        names = {"Prezzi di Vendita", "Costi di Acquisto", "Informazioni", "Quantità", "Vendita"};
    else
        names = {"Indirizzo", "Riferimenti", "Fatturato", "Fattura Elettronica",
                 archive && archive->TipoArc7 == AFornitori7 ? "Acquisti" : "Vendita"};
    // Both name lists have five entries, and kAdditionalPageCount must not exceed that: the access
    // by index does not extend the list. A further page needs a name in each list.
    for (int i = 0; i < kAdditionalPageCount; ++i) {
        EditSchede[i]->setText(names[i]);
        CheckSchedaVisibile[i]->setChecked(true);
    }
}

void TFormSysArc::ButtonRipristinaClick()
{
    if (!AskYesNoAround(QStringLiteral("Confermi"), QStringLiteral(" \"Ripristino\" "), QStringLiteral("parametri di default")))
        return;
    // The defaults go into the dialog's copy: the archive keeps its options until "OK".
    StoreControls();
    if (archive) {
        // The function that sets the defaults works on an archive, so the archive's record is lent
        // to it: it receives the edited copy, is changed, is read back into options and then gets
        // its own content again. Storing the controls first keeps the edits in whatever options
        // the defaults leave alone.
        const REC_DATILOC kept = archive->DAT;
        archive->DAT = options;
        SetArchiveSharedOptionDefaults(archive);
        options = archive->DAT;
        archive->DAT = kept;
    }
    FillControls();
}

// Opens the same manual page whichever option page is in front; help for single options is in the
// panel on the right.
void TFormSysArc::ButtonHelpClick()
{
    OpenHelpPage(QStringLiteral("utilita\\parametri\\arch_vari.html"));
}

// Serves both the tree and the search results. It does not move the tree's selection, and the
// heading is left to the caller, because the two write it differently. A code with no page keeps
// the current page in front.
void TFormSysArc::ShowOptionsPage(int page)
{
    for (std::size_t i = 0; i < pageCodes_.size(); ++i) {
        if (pageCodes_[i] == page)
            PageControl1->setCurrentIndex(static_cast<int>(i));
    }
    inlineHelp->LoadHelpNumber(PageHelpNumber(page));
}

// The item is null when the tree has no current item. The heading is the item's own text, such as
// "Controllo", while a search result shows the full path "Automatismi -> Controllo".
void TFormSysArc::TreeView1Change(QTreeWidgetItem* item)
{
    if (!item)
        return;
    ShowOptionsPage(item->data(0, Qt::UserRole).toInt());
    LabelPagina->setText(item->text(0));
}

// Each entry joins caption and page code, as in "Controllare la Partita IVA|11". Options hidden at
// this moment are left out, so the search does not lead to a page where the option cannot be seen.
void TFormSysArc::BuildSearchIndex()
{
    searchIndex.clear();
    std::vector<int> pages;
    for (const OptionControl& option : optionControls_) {
        if (!OptionShown(option))
            continue;
        searchIndex << option.caption + QStringLiteral("|") + QString::number(option.page);
    }
    searchIndexDirty = false;
}

// The index is rebuilt here, on the next typed character after a change, rather than on each
// click. Results already listed stay as they are until the text changes. An empty or blank phrase
// empties the list.
void TFormSysArc::EditCercaChange()
{
    if (searchIndexDirty)
        BuildSearchIndex();
    ListBoxCerca->clear();
    // Row n of the list belongs to entry n here, so both are cleared together and grow together.
    searchResultPages.clear();
    const QString wanted = TrimUpperCase(EditCerca->text());
    if (wanted.isEmpty())
        return;
    for (const QString& line : searchIndex) {
        const QString caption = line.section(QLatin1Char('|'), 0, 0);
        // Both sides are in upper case, so "iva" finds "Controllare la Partita IVA". The phrase
        // may stand anywhere in the caption, even inside a word.
        if (!UpperCaseText(caption).contains(wanted))
            continue;
        ListBoxCerca->addItem(caption);
        searchResultPages.push_back(line.section(QLatin1Char('|'), 1).toInt());
    }
}

// Runs when the current row changes, by mouse or keyboard. The row is -1 when there is no current
// one, and the test also covers a row that has no page recorded yet.
void TFormSysArc::ListBoxCercaClick(int row)
{
    if (row < 0 || row >= static_cast<int>(searchResultPages.size()))
        return;
    const int page = searchResultPages[static_cast<std::size_t>(row)];
    ShowOptionsPage(page);
    LabelPagina->setText(ArchiveParameterPagePath(page));
}

// Refreshes a file that already exists and does not create one. It lists every registered option,
// hidden ones included, unlike the search index. A line reads "Controllare la Partita IVA   |
// Automatismi -> Controllo   |   3". A failure to open or write it is not reported, and the dialog
// closes all the same.
void TFormSysArc::WriteSearchMemoFile()
{
    const QString path = GetSearchMemoFileName(4);
    if (!FileExists(path))
        return;
    TextFile file;
    if (!file.OpenRewrite(path)) {
        TakeIOResult();
        return;
    }
    for (const OptionControl& option : optionControls_)
        file.WriteLine(option.caption + QStringLiteral("   |   ") + ArchiveParameterPagePath(option.page) +
                       QStringLiteral("   |   3"));
    file.Close();
    TakeIOResult();
}

// The tests run from left to right: the pointer is checked before its type is read, and the
// archives are loaded before access to the module is examined. If one fails no dialog is opened,
// and the result is false, as after a cancel.
bool ShowArchiveParameters(RecArchivio* archive)
{
    if (!archive || !EnsureArchivesLoaded(archive->TipoArc7) || !CheckModuleAccess(17, true, true))
        return false;
    TFormSysArc form(archive);
    int width = 0, height = 0, left = 0, top = 0;
    // A saved width below the minimum of the dialog is raised to 555. Without a saved placement
    // the size set in the constructor remains.
    if (LoadWindowPlacementIfSaved(QStringLiteral("FormSysArc"), width, height, left, top))
        ApplyWindowOuterGeometry(&form, std::max(width, 555), height, left, top);
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted && form.okFlag;
    const QRect placed = WindowOuterGeometry(&form);
    // Runs after a cancel too, so the placement is remembered either way. The arguments are
    // interleaved: the new size, then the loaded left, top, height and width, then the new left
    // and top. If nothing had been loaded, the old values are zeros.
    SaveWindowPositionIfChanged(QStringLiteral("FormSysArc"), placed.width(), placed.height(), left, top, height, width,
                                placed.left(), placed.top());
    return confirmed;
}

}  // namespace zel
