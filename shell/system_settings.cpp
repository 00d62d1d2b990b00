/*
 * Shows the program's settings as pages in one dialog and writes them back when the user confirms.
 * A page code ties together the stack, the tree nodes, the search index and the help numbers, so
 * both the tree and the search end in ShowSettingsPage. Filling copies the global settings into
 * the widgets, a set of state rules then shows or hides what depends on other choices, and storing
 * copies the widgets back. ShowSystemSettings fixes the order: read the files, fill, run the
 * dialog, then either store and save, or read the files again to undo what the dialog changed.
 */
#include "shell/system_settings.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_numbers.h"
#include "accounting/journal_posting.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/form_inline_help.h"
#include "core/help_viewer.h"
#include "core/manual_document_form.h"
#include "core/io_checks.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/article_lookup.h"
#include "documents/document_commands.h"
#include "shell/company_data.h"
#include "shell/main_layout.h"
#include "shell/menus_by_rights.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

const QString kFormName = QStringLiteral("FormDatSys");

// The code is the key also used by the page map, the caption lists and the tree nodes; help is the
// number handed to the inline help.
struct PageInfo {
    int code;
    const char* caption;
    int help;
};

// A code missing here still shows its page, but with an empty caption after a search and with help
// number -1. The captions give the full path, while the tree nodes carry their own short texts.
const PageInfo kPages[] = {
    {10, "Menu", 96},
    {11, "Menu -> Principale", 94},
    {12, "Menu -> Sotto-menu", 93},
    {20, "Stampante Fiscale", 97},
    {30, "Arrotondamenti", 200},
    {31, "Arrotondamenti -> Cifre decimali", 92},
    {40, "Archivi", 400},
    {41, "Archivi -> Cartelle", 91},
    {50, "Salvataggio (backup)", 500},
    {51, "Salvataggio -> Cartelle di salvataggio", 90},
    {60, "Personalizza -> Dati Utente", 601},
    {70, "Prima Nota Contabile", 700},
    {71, "Prima Nota Contabile -> Incassi/Pagamenti...", 89},
    {72, "Prima Nota Contabile -> Conti Fatture Emesse", 80},
    {80, "Automatismi", 99},
    {81, "Automatismi -> Calcola", 87},
    {82, "Automatismi -> Gestire", 85},
    {83, "Automatismi -> Controlli", 84},
    {90, "Personalizza", 98},
    {91, "Personalizza -> Documenti", 88},
    {92, "Personalizza -> Interfaccia", 86},
    {93, "Personalizza -> Fatture Elettroniche", 81},
    {100, "Misure", 95},
    {101, "Misure -> Calcolo Quantità", 82},
};

// For example, code 41 gives help number 91. An unknown code gives -1, which is passed on to the
// inline help as it is.
int PageHelpNumber(int code)
{
    for (const PageInfo& page : kPages)
        if (page.code == code)
            return page.help;
    return -1;
}

// The position is the index into VisibleAreas and CheckAreas, so a change of order would attach
// the stored flags to other menus. Position 4 also gives the start menu its warehouse caption.
const char* const kAreaCaptions[kVisibleAreaCount] = {"Anagrafica", "Vendite",  "Acquisti", "E/Conto", "Magazzino",
                                                      "Prima Nota", "Scadenze", "Analisi",  "Archivi", "Tabelle"};

// Row order shared with FormatCodeSettings. The state rules address rows 2, 3, 4 and 11 by number,
// so moving a label means changing them too.
const char* const kFormatLabels[12] = {"Totali Documenti",       "Prezzi di Vendita", "Importi Prima Nota",
                                       "Importi Estratti Conto", "Importi Scadenze",  "Importi in \"Moneta 2\"",
                                       "Quantità ",              "Percentuali +",     "Percentuali -",
                                       "Importi",                "Costi di Acquisto", "Dimensioni"};

// Pointers to the global codes in the order of kFormatLabels, which lets filling and storing use
// the same loop. If the two orders differed, a code would be shown and saved under the wrong
// label.
std::array<int*, 12> FormatCodeSettings()
{
    return {&DocumentTotalsFormatCode, &SalesPriceFormatCode,   &JournalAmountFormatCode, &StatementAmountFormatCode,
            &DueDateAmountFormatCode,  &SecondCurrencyFormatCode, &QuantityFormatCode,    &PercentPlusFormatCode,
            &PercentMinusFormatCode,   &AmountFormatCode,         &PurchaseCostFormatCode, &DimensionFormatCode};
}
// This row stays hidden on the page. Its code is still loaded and stored with the others, and may
// then be replaced according to the chosen dimension unit.
constexpr int kDimensionRow = 11;
// "metri,000" among the dimension units.
constexpr int kDimensionUnitMetresThousandths = 1;
// Stored as the dimension code whenever the unit with id 1 is chosen, whatever the working copy
// holds.
constexpr int kDimensionFormatForThousandths = 15;

// The same order as the four captions in buildPage10; filling and storing go through these
// pointers by row.
std::array<QString*, 4> TitleSettings()
{
    return {&QuotesModuleTitle, &CustomerOrdersModuleTitle, &DeliveryNotesModuleTitle, &InvoicesModuleTitle};
}

// Used for filling the rows of page 41. Storing goes through SetWorkingFolders instead, which
// takes the five texts in this same order.
std::array<QString*, 5> WorkingFolderSettings()
{
    return {&ArchiveRootFolder, &JournalFolder, &DocPdfFolder, &ExchangeFolder, &XmlFolder};
}
// The row that has its own browse and default buttons, and the one folder field that the state
// rules leave open for typing.
constexpr int kExchangeRow = 3;

// One "S"/"N" letter per item; a missing letter counts as ticked.
bool IsLetterTicked(const QString& letters, int position)
{
    // Positions count from 1. Only an "N" clears the tick, so with the letters "SN" position 2 is
    // clear, while positions 1 and 3 are ticked.
    return !(position >= 1 && position <= letters.size() && letters[position - 1] == QLatin1Char('N'));
}

// Item i takes the letter at firstPosition + i. A purchase list starts at 7 and therefore reads
// position 9 for its third item.
void FillCheckList(QListWidget* list, const QString& letters, int firstPosition)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(IsLetterTicked(letters, firstPosition + i) ? Qt::Checked : Qt::Unchecked);
}

// The reverse of FillCheckList for one list: three items with the middle one cleared give "SNS".
QString CheckListLetters(const QListWidget* list)
{
    QString letters;
    for (int i = 0; i < list->count(); ++i)
        letters += list->item(i)->checkState() == Qt::Checked ? QLatin1Char('S') : QLatin1Char('N');
    return letters;
}

// Sales items fill positions 1 to 6, purchase items follow from 7.
QString PairLetters(const QListWidget* sales, const QListWidget* purchases)
{
    // The sales part is padded with "S" or cut to exactly six letters, so that the purchase
    // letters begin at position 7, where FillCheckList looks for them. Three sales letters "SNS"
    // would become "SNSSSS".
    return CheckListLetters(sales).leftJustified(6, QLatin1Char('S'), true) + CheckListLetters(purchases);
}

// The items start ticked, which agrees with the rule that a missing letter counts as ticked.
// LoadSystemSettingsPages then sets them from the stored letters.
QListWidget* MakeCheckList(const QStringList& items, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Limits the height to that of the rows, measured on the first one, plus a small margin. The
    // list needs at least one item for this, because Qt returns -1 as the height of a missing row.
    list->setMaximumHeight(list->sizeHintForRow(0) * static_cast<int>(items.size()) + 6);
    return list;
}

QDate DateOfKey(int key)
{
    int day = 0, month = 0, year = 0;
    SplitDateKey35(key, day, month, year);
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate(2001, 1, 1);
}

// The root is handed over as the alternative for a subfolder that does not exist. The outcome is
// then made relative to the data folder, the form in which the page shows it.
QString SubfolderDefault(const QString& root, const QString& subfolder)
{
    const QString folder = FolderIfExists(JoinSubfolderName(root, subfolder), root);
    return MakeDataRelativePathAlways(folder);
}

}  // namespace

// Returns an empty string for an unknown code. Used where no tree node is at hand: after a search
// and in the search memo file.
QString GetSystemSettingsPageCaption(int code)
{
    for (const PageInfo& page : kPages)
        if (page.code == code)
            return QString::fromUtf8(page.caption);
    return {};
}

// --- Construction ----------------------------------------------------------------------------------

void TFormDatSys::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done on showing and not in the constructor, with the grid styled after the general colours
    // so that its own style is the last one applied.
    ApplyWindowColours(this);
    ApplyGridStyle(GridDepartments);
}

TFormDatSys::TFormDatSys(QWidget* parent) : QDialog(parent)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Dati di Sistema"));

    auto* root = new QHBoxLayout(this);
    PageControlSx = new QTabWidget(this);
    PageControlSx->setFixedWidth(230);
    TreeView1 = new QTreeWidget;
    TreeView1->setHeaderHidden(true);
    PageControlSx->addTab(TreeView1, QStringLiteral("Gruppi"));
    auto* searchTab = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchTab);
    searchLayout->addWidget(new QLabel(QStringLiteral("Frase da ricercare")));
    EditCerca = new QLineEdit;
    EditCerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    searchLayout->addWidget(EditCerca);
    ListBoxCerca = new QListWidget;
    searchLayout->addWidget(ListBoxCerca);
    PageControlSx->addTab(searchTab, QStringLiteral("Cerca"));
    root->addWidget(PageControlSx);

    auto* right = new QVBoxLayout;
    LabelPagina = new QLabel;
    QFont bold = LabelPagina->font();
    bold.setBold(true);
    LabelPagina->setFont(bold);
    right->addWidget(LabelPagina);
    PageControl1 = new QStackedWidget;
    PageControl1->setMinimumWidth(590);
    // Must be the first widget in the stack. ShowSettingsPage goes to index 0 for a code that has
    // no page, so the blank widget has to hold that place.
    PageControl1->addWidget(new QWidget);  // no page
    right->addWidget(PageControl1, 1);

    auto* helpRow = new QHBoxLayout;
    CheckBoxHelp = new QCheckBox(QStringLiteral("Help"));
    ButtonIngrandisci = new QPushButton(QStringLiteral("+"));
    ButtonIngrandisci->setFixedWidth(28);
    helpRow->addWidget(CheckBoxHelp);
    helpRow->addWidget(ButtonIngrandisci);
    helpRow->addStretch();
    right->addLayout(helpRow);
    RichEditHelp = new QTextEdit;
    RichEditHelp->setFixedHeight(90);
    right->addWidget(RichEditHelp);
    // Takes over the text field, the switch and the enlarge button, so these three have to exist
    // by now.
    inlineHelp = new FormInlineHelp(this, kFormName, RichEditHelp, CheckBoxHelp, ButtonIngrandisci);

    auto* buttons = new QHBoxLayout;
    CheckBoxModifica = new QCheckBox(QStringLiteral("Modifica"));
    buttons->addWidget(CheckBoxModifica);
    buttons->addStretch();
    ButtonRipristina = new QPushButton(QStringLiteral("Ripristina"));
    ButtonRipristina->setToolTip(QStringLiteral("Ripristina tutti i parametri di default del programma"));
    ButtonHelp = new QPushButton(QStringLiteral("Help"));
    ButtonOK = new QPushButton(QStringLiteral("OK"));
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"));
    for (QPushButton* button : {ButtonRipristina, ButtonHelp, ButtonOK, ButtonAnnulla})
        buttons->addWidget(button);
    right->addLayout(buttons);
    root->addLayout(right, 1);

    // Needs the stack with its blank page in place, since addPage appends to it and the blank page
    // must keep index 0.
    buildPages();

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { TreeView1Change(item); });
    connect(EditCerca, &QLineEdit::textChanged, this, [this] { EditCercaChange(); });
    connect(ListBoxCerca, &QListWidget::currentRowChanged, this, [this](int row) { ListBoxCercaClick(row); });
    // A click on the row that is already current does not change the row and would send no signal
    // above. This second connection lets the user return to a result after having gone to another
    // page.
    connect(ListBoxCerca, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBoxCercaClick(ListBoxCerca->row(item)); });
    connect(CheckBoxModifica, &QCheckBox::clicked, this, [this] { CheckBoxModificaClick(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonRipristina, &QPushButton::clicked, this, [this] { ButtonRipristinaClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
    resize(900, 680);
}

TFormDatSys::~TFormDatSys() = default;

// Registers the page under its code and puts it in the stack, which becomes its owner. The map is
// what ShowSettingsPage, the search and the date check in StoreSystemSettingsPages look pages up
// in.
QWidget* TFormDatSys::addPage(int code)
{
    auto* page = new QWidget;
    pages_[code] = page;
    PageControl1->addWidget(page);
    return page;
}

// Notes a caption for the search together with its widget, whose visibility later decides whether
// the entry is offered. The text is the one at building time; captions changed afterwards are
// still searched under the old wording.
void TFormDatSys::index(int code, QWidget* widget, const QString& text)
{
    captions_[code].push_back({widget, text});
}

// Connects to clicked, which setChecked does not emit. Filling the pages therefore does not run
// the state rules once per box, and LoadSystemSettingsPages runs them at its end.
void TFormDatSys::bindCheck(QCheckBox* box, int code)
{
    connect(box, &QCheckBox::clicked, this, [this] { UpdateSystemSettingsControls(); });
    index(code, box, box->text());
}

// The ids run from 0 in the order of the items and are the very numbers kept in the settings, so
// inserting an item in the middle would change the meaning of stored values. Items fill the grid
// row by row: with 3 columns, item 5 lands in row 1, column 2. The button group is created here
// and handed back through the reference.
void TFormDatSys::fillRadioGroup(QGroupBox* group, QButtonGroup*& buttons, const QStringList& items, int code,
                                 int columns)
{
    buttons = new QButtonGroup(group);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group);
        buttons->addButton(radio, i);
        grid->addWidget(radio, i / columns, i % columns);
    }
    index(code, group, group->title());
    // idClicked comes from the user's clicks only, so checking a button from code does not run the
    // state rules.
    connect(buttons, &QButtonGroup::idClicked, this, [this] { UpdateSystemSettingsControls(); });
}

// The state rules touch widgets of many pages at once, so the whole set has to be built before
// they first run, even if the user opens a single page.
void TFormDatSys::buildPages()
{
    buildPage10();
    buildPage11();
    buildPage12();
    buildPage20();
    buildPage30();
    buildPage31();
    buildPage40();
    buildPage41();
    buildPage50();
    buildPage51();
    buildMorePages();
}

// Page 10.
void TFormDatSys::buildPage10()
{
    QWidget* page = addPage(10);
    GroupStartMenu = new QGroupBox(QStringLiteral(" Menu da aprire all'avvio del programma "));
    // Nine items with ids 0 to 8, the range to which LoadSystemSettingsPages limits
    // StartPageSetting. The text of item 5 is replaced when the page is filled.
    fillRadioGroup(GroupStartMenu, StartMenuGroup,
                   {"Ultimo", "Anagrafica", "Vendite", "Acquisti", "E/Conti", "Magazzino", "P.Nota", "Scadenze",
                    "Analisi"},
                   10, 3);
    // The same order as TitleSettings, because field i is filled from and stored to title i.
    const char* const captions[4] = {"Titolo \"Preventivi\"", "Titolo \"Ordini Clienti\"", "Titolo \"DdT\"",
                                     "Titolo \"Fatture\""};
    QLabel* labels[4];
    for (int i = 0; i < 4; ++i) {
        labels[i] = new QLabel(QString::fromUtf8(captions[i]));
        EditTitles[i] = new QLineEdit;
        index(10, labels[i], labels[i]->text());
    }
    SetPageLayout(page, Column({GroupStartMenu,
                                Grid({{labels[0], EditTitles[0]},
                                      {labels[1], EditTitles[1]},
                                      {labels[2], EditTitles[2]},
                                      {labels[3], EditTitles[3]}}),
                                Stretch()}));
}

// Page 11.
void TFormDatSys::buildPage11()
{
    QWidget* page = addPage(11);
    auto* layout = new QVBoxLayout(page);
    GroupMenuKind = new QGroupBox(QStringLiteral(" Attivare il menu ... "));
    auto* kind = new QHBoxLayout(GroupMenuKind);
    // Two independent boxes rather than a choice of one: both menus can be on, or neither.
    CheckOrizzontale = new QCheckBox(QStringLiteral("Orizzontale"));
    CheckVerticale = new QCheckBox(QStringLiteral("Verticale"));
    ImageMenuPreview = new QLabel;
    ImageMenuPreview->setFixedSize(160, 90);
    // The picture is stretched to the fixed size of the label, so previews of different sizes do
    // not move the layout.
    ImageMenuPreview->setScaledContents(true);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(CheckOrizzontale);
    boxes->addWidget(CheckVerticale);
    kind->addLayout(boxes);
    kind->addWidget(ImageMenuPreview);
    index(11, GroupMenuKind, GroupMenuKind->title());
    // Connected by hand instead of through bindCheck, because a click must also exchange the
    // preview picture. The state rules then show or hide the command groups of page 12.
    for (QCheckBox* box : {CheckOrizzontale, CheckVerticale}) {
        index(11, box, box->text());
        connect(box, &QCheckBox::clicked, this, [this] {
            UpdateMenuPreview();
            UpdateSystemSettingsControls();
        });
    }
    layout->addWidget(GroupMenuKind);
    auto* areas = new QGroupBox(QStringLiteral(" Visualizza i menu "));
    auto* grid = new QGridLayout(areas);
    for (int i = 0; i < kVisibleAreaCount; ++i) {
        CheckAreas[i] = new QCheckBox(QString::fromUtf8(kAreaCaptions[i]));
        // Ten captions in rows of five: area 7 stands in row 1, column 2.
        grid->addWidget(CheckAreas[i], i / 5, i % 5);
        index(11, CheckAreas[i], CheckAreas[i]->text());
        // Can be changed only while "Modifica" is ticked; the state rules enable and disable this
        // list as a whole.
        lockedControls_.push_back(CheckAreas[i]);
    }
    index(11, areas, areas->title());
    layout->addWidget(areas);
    layout->addStretch();
}

// Page 12.
void TFormDatSys::buildPage12()
{
    QWidget* page = addPage(12);
    auto* grid = new QGridLayout(page);
    const QStringList sales{"Vendita al dettaglio", "Registra Incassi", "Preventivi", "Ordini", "DdT", "Fatture"};
    // The groups go in pairs, sales at the even index and purchases at the odd one: 0 and 1
    // horizontal, 2 and 3 vertical, 4 and 5 transfers. Filling and storing rely on this numbering.
    const QStringList captions{" Tasti attivi nel menu Orizzontale delle Vendite ",
                               " Tasti attivi nel menu Orizzontale degli Acquisti ",
                               " Tasti attivi nel menu Verticale delle Vendite ",
                               " Tasti attivi nel menu Verticale degli Acquisti ",
                               " Opzioni \"Trasferisci\" attive nel menu delle Vendite ",
                               " Opzioni \"Trasferisci\" attive nel menu degli Acquisti "};
    // The place of an item is its letter position in the stored string, so reordering items would
    // give old settings another meaning. The fifth list begins with six blank items, because their
    // texts depend on the current document names and are set when the page is filled.
    const std::array<QStringList, 6> items{
        sales,
        QStringList{"Carico Manuale", "Registra Pagamenti", "Ordini", "DdT", "Fatture"},
        sales,
        QStringList{"Carico Manuale", "Carico da Inventario", "Registra Pagamenti", "Ordini", "DdT", "Fatture"},
        QStringList(6, QString()),
        QStringList{"Ordini  ->  DdT", "Ordini  ->  Fatture", "DdT  ->  Fatture"}};
    // Two columns, so a sales group and its purchase group stand side by side.
    for (int i = 0; i < 6; ++i) {
        GroupCommands[i] = new QGroupBox(captions[i]);
        auto* box = new QVBoxLayout(GroupCommands[i]);
        ListCommands[i] = MakeCheckList(items[i], GroupCommands[i]);
        box->addWidget(ListCommands[i]);
        grid->addWidget(GroupCommands[i], i / 2, i % 2);
        index(12, GroupCommands[i], captions[i]);
    }
}

// Page 20.
void TFormDatSys::buildPage20()
{
    QWidget* page = addPage(20);
    auto* layout = new QVBoxLayout(page);
    CheckFiscalPrinter = new QCheckBox(QStringLiteral("Gestire la stampa dello scontrino su stampante fiscale"));
    bindCheck(CheckFiscalPrinter, 20);
    layout->addWidget(CheckFiscalPrinter);
    GroupFiscalPrinter = new QGroupBox(QStringLiteral(" Parametri stampante fiscale "));
    index(20, GroupFiscalPrinter, GroupFiscalPrinter->title());
    auto* group = new QGridLayout(GroupFiscalPrinter);
    auto* kindLabel = new QLabel(QStringLiteral("Selezionare Tipo / Funzionamento "));
    index(20, kindLabel, kindLabel->text());
    // The stored printer kind is the index plus 10, so the three entries stand for the kinds 10,
    // 11 and 12. The state rules test these numbers; a new entry belongs at the end.
    ComboPrinterKind = new QComboBox;
    ComboPrinterKind->addItems(
        {QStringLiteral("Stampanti Fiscali o Registratori di cassa con collegamento XON-XOFF"),
         QStringLiteral("Registratori con modalità \"AutoRun\" per il programma \"WinEcrConf.exe\""),
         QStringLiteral("Linea Olivetti o altri che utilizzano il programma \"ELA Execute\"")});
    // The activated signal comes from a choice by the user and not from setCurrentIndex during
    // filling.
    connect(ComboPrinterKind, &QComboBox::activated, this, [this] { UpdateSystemSettingsControls(); });
    group->addWidget(kindLabel, 0, 0, 1, 3);
    group->addWidget(ComboPrinterKind, 1, 0, 1, 3);
    LabelFiscalFolder = new QLabel(QStringLiteral("Cartella di Scambio dati con la stampante fiscale"));
    index(20, LabelFiscalFolder, LabelFiscalFolder->text());
    EditFiscalFolder = new QLineEdit;
    ButtonFiscalFolder = new QPushButton(QStringLiteral("..."));
    ButtonFiscalFolder->setFixedWidth(28);
    // The same variable serves as the starting folder and receives the choice, so the field is
    // written back from it after the dialog.
    connect(ButtonFiscalFolder, &QPushButton::clicked, this, [this] {
        QString folder = EditFiscalFolder->text();
        ChooseFolderWithDialog(folder, LabelFiscalFolder->text(), folder);
        EditFiscalFolder->setText(folder);
    });
    group->addWidget(LabelFiscalFolder, 2, 0, 1, 3);
    group->addWidget(EditFiscalFolder, 3, 0, 1, 2);
    group->addWidget(ButtonFiscalFolder, 3, 2);

    GroupDepartments = new QGroupBox(QStringLiteral(" Reparti "));
    index(20, GroupDepartments, GroupDepartments->title());
    auto* departments = new QGridLayout(GroupDepartments);
    // Id 0 is the fixed department and id 1 the one depending on VAT; the grid shows only with id
    // 1, and DepartmentByVat is stored from the same test.
    DepartmentGroup = new QButtonGroup(GroupDepartments);
    auto* fixed = new QRadioButton(QStringLiteral("Fisso"));
    auto* byVat = new QRadioButton(QStringLiteral("Variabile in base all'IVA"));
    DepartmentGroup->addButton(fixed, 0);
    DepartmentGroup->addButton(byVat, 1);
    index(20, fixed, fixed->text());
    index(20, byVat, byVat->text());
    connect(DepartmentGroup, &QButtonGroup::idClicked, this, [this] { UpdateSystemSettingsControls(); });
    EditFixedDepartment = new QLineEdit;
    SetFieldCharacters(EditFixedDepartment, 6);
    // The radio button repeats the number while it is typed: entering 3 gives "Fisso 3".
    connect(EditFixedDepartment, &QLineEdit::textChanged, this,
            [this] { DepartmentGroup->button(0)->setText(QStringLiteral("Fisso ") + EditFixedDepartment->text()); });
    // Four rows, one for each element of VatDepartments that is filled and stored.
    GridDepartments = new QTableWidget(4, 2);
    GridDepartments->setHorizontalHeaderLabels({QStringLiteral("Reparto"), QStringLiteral("IVA")});
    GridDepartments->verticalHeader()->hide();
    for (int row = 0; row < 4; ++row) {
        // The department number is the row plus one and is not stored, so it is locked against
        // editing.
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        GridDepartments->setItem(row, 0, number);
        // The empty item must exist from the start: filling and storing call item(row, 1) without
        // checking for null.
        GridDepartments->setItem(row, 1, new QTableWidgetItem);
    }
    // Exactly the header and four rows with a little room for the frame, so the grid needs no
    // vertical scroll bar.
    GridDepartments->setFixedHeight(GridDepartments->horizontalHeader()->height()
                                    + 4 * GridDepartments->verticalHeader()->defaultSectionSize() + 4);
    GridDepartments->setFixedWidth(180);
    departments->addWidget(fixed, 0, 0);
    departments->addWidget(EditFixedDepartment, 0, 1);
    departments->addWidget(byVat, 1, 0, 1, 2);
    departments->addWidget(GridDepartments, 0, 2, 3, 1);
    group->addWidget(GroupDepartments, 4, 0, 1, 3);

    CheckReceiptCode = new QCheckBox(
        QStringLiteral("Stampare il \"Codice Articolo\" al posto della \"Descrizione Articolo\""));
    CheckReceiptUpper = new QCheckBox(QStringLiteral("Trasformare la descrizione o il codice in Maiuscolo"));
    CheckReceiptLength = new QCheckBox(QStringLiteral("Modificare il numero di caratteri della descrizione"));
    CheckReceiptCents = new QCheckBox(QStringLiteral("Esprimere gli importi in centesimi"));
    for (QCheckBox* box : {CheckReceiptCode, CheckReceiptUpper, CheckReceiptLength, CheckReceiptCents})
        bindCheck(box, 20);
    LabelReceiptLength = new QLabel(QStringLiteral("N. di caratteri"));
    index(20, LabelReceiptLength, LabelReceiptLength->text());
    EditReceiptLength = new QLineEdit;
    SetFieldCharacters(EditReceiptLength, 6);
    group->addWidget(CheckReceiptCode, 5, 0, 1, 3);
    group->addWidget(CheckReceiptUpper, 6, 0, 1, 3);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(CheckReceiptLength);
    lengthRow->addWidget(LabelReceiptLength);
    lengthRow->addWidget(EditReceiptLength);
    lengthRow->addStretch();
    group->addLayout(lengthRow, 7, 0, 1, 3);
    group->addWidget(CheckReceiptCents, 8, 0, 1, 3);
    LabelComPort = new QLabel(QStringLiteral("Impostare COM"));
    index(20, LabelComPort, LabelComPort->text());
    EditComPort = new QLineEdit;
    SetFieldCharacters(EditComPort, 6);
    auto* comRow = new QHBoxLayout;
    comRow->addWidget(LabelComPort);
    comRow->addWidget(EditComPort);
    comRow->addStretch();
    group->addLayout(comRow, 9, 0, 1, 3);
    GroupComInit = new QGroupBox(QStringLiteral(" Inizializzare la porta COM del pc "));
    // The ids 0 to 2 are the values of ComPortInitialisation.
    fillRadioGroup(GroupComInit, ComInitGroup, {"all'avvio", "ad ogni scontrino", "non inizializzare"}, 20, 3);
    group->addWidget(GroupComInit, 10, 0, 1, 3);
    layout->addWidget(GroupFiscalPrinter);
    layout->addStretch();
}

// Page 30.
void TFormDatSys::buildPage30()
{
    QWidget* page = addPage(30);
    GroupThousands = new QGroupBox(QStringLiteral(" Separatore delle migliaia "));
    // The ids 0 to 2 are the values of ThousandsSeparatorMode, in the order point, space, nothing.
    fillRadioGroup(GroupThousands, ThousandsGroup, {"punto", "spazio", "niente"}, 30, 3);
    CheckTruncateDecimals = new QCheckBox(QStringLiteral("Troncare la parte non visualizzata dei decimali"));
    CheckVatCent = new QCheckBox(QStringLiteral("Riportare eventuale arrotondamento di un centesimo nell'imposta"));
    // These two boxes also go under the "Modifica" lock and stay disabled until it is ticked.
    for (QCheckBox* box : {CheckTruncateDecimals, CheckVatCent}) {
        bindCheck(box, 30);
        lockedControls_.push_back(box);
    }
    SetPageLayout(page, Column({GroupThousands, CheckTruncateDecimals, CheckVatCent, Stretch()}));
}

// Page 31.
void TFormDatSys::buildPage31()
{
    QWidget* page = addPage(31);
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 12; ++i) {
        LabelFormats[i] = new QLabel(QString::fromUtf8(kFormatLabels[i]));
        EditFormats[i] = new QLineEdit;
        // The field shows a description and not the code, so it cannot be typed into. A mouse
        // press on it is caught by eventFilter and works like the button beside it.
        EditFormats[i]->setReadOnly(true);
        EditFormats[i]->installEventFilter(this);
        ButtonFormats[i] = new QPushButton(QStringLiteral("..."));
        ButtonFormats[i]->setFixedWidth(28);
        ButtonFormats[i]->setToolTip(QStringLiteral("Consente la modifica del tipo di arrotondamento"));
        // The dialog changes only the working copy of the code. The global setting is written by
        // StoreSystemSettingsPages, so cancelling leaves it alone.
        connect(ButtonFormats[i], &QPushButton::clicked, this, [this, i] {
            formatCodes[i] = ShowNumberFormatDialog(LabelFormats[i]->text(), formatCodes[i]);
            EditFormats[i]->setText(DescribeNumberFormatType(formatCodes[i]));
        });
        grid->addWidget(LabelFormats[i], i, 0);
        grid->addWidget(EditFormats[i], i, 1);
        grid->addWidget(ButtonFormats[i], i, 2);
    }
    grid->setRowStretch(12, 1);
    // One entry stands for the whole page and is tied to the page widget itself.
    // BuildSettingsSearchIndex exempts that widget from its visibility test.
    index(31, page, QStringLiteral("Arrotondamento, cifre decimali, precisione"));
}

// Page 40.
void TFormDatSys::buildPage40()
{
    QWidget* page = addPage(40);
    CheckMultiUser = new QCheckBox(QStringLiteral("Attivare la multiutenza (più postazioni sugli stessi dati)"));
    // Indexed and connected by hand, since its click has to run the network rules and not the
    // general ones that bindCheck would call.
    index(40, CheckMultiUser, CheckMultiUser->text());
    connect(CheckMultiUser, &QCheckBox::clicked, this, [this] { UpdateNetworkFolderControls(); });
    LabelStationCount = new QLabel(QStringLiteral("Numero postazioni"));
    EditStationCount = new QLineEdit;
    SetFieldCharacters(EditStationCount, 6);
    LabelStationName = new QLabel(QStringLiteral("Nome"));
    EditStationName = new QLineEdit;
    LabelStationNumber = new QLabel(QStringLiteral("Codice identificativo utente"));
    EditStationNumber = new QLineEdit;
    SetFieldCharacters(EditStationNumber, 6);
    for (QLabel* label : {LabelStationCount, LabelStationName, LabelStationNumber})
        index(40, label, label->text());
    auto* unique = new QLabel(
        QStringLiteral("Il codice identificativo utente deve essere univoco per ogni utente collegato al Server"));
    unique->setWordWrap(true);
    LabelModeAtRestart = new QLabel(QStringLiteral(
        "La multiutenza e il numero di postazioni valgono dal successivo avvio del programma."));
    LabelModeAtRestart->setWordWrap(true);
    CheckExchangeCopies = new QCheckBox(QStringLiteral("Cartella di scambio per la copia dei documenti"));
    CheckFieldsPerUser = new QCheckBox(QStringLiteral("Attivazione campi anagrafica diversi per Utente"));
    CheckDuplicateEInvoices = new QCheckBox(QStringLiteral("Duplica le Fatture El. nella cartella di Scambio"));
    for (QCheckBox* box : {CheckExchangeCopies, CheckFieldsPerUser, CheckDuplicateEInvoices})
        bindCheck(box, 40);
    CheckIntegrity = new QCheckBox(QStringLiteral("Controllare l'integrità degli archivi"));
    index(40, CheckIntegrity, CheckIntegrity->text());
    // The number of days beside this box depends on the network rules as well, because the check
    // is offered only in single use or on the server station.
    connect(CheckIntegrity, &QCheckBox::clicked, this, [this] { UpdateNetworkFolderControls(); });
    LabelIntegrityEvery = new QLabel(QStringLiteral("ogni"));
    EditIntegrityDays = new QLineEdit;
    SetFieldCharacters(EditIntegrityDays, 6);
    LabelIntegrityDays = new QLabel(QStringLiteral("giorni"));
    // Stays empty here; filling writes the connected users into it and shows it only when the
    // program is running in multi-user mode.
    LabelConnected = new QLabel;
    QGridLayout* grid = SetPageLayout(page, Grid({
        {Span(CheckMultiUser, 4)},
        {LabelStationCount, EditStationCount},
        {Span(LabelModeAtRestart, 4)},
        {LabelStationName, Span(EditStationName, 3)},
        {LabelStationNumber, EditStationNumber},
        {Span(unique, 4)},
        {Span(CheckExchangeCopies, 4)},
        {Span(CheckFieldsPerUser, 4)},
        {Span(CheckDuplicateEInvoices, 4)},
        {CheckIntegrity, LabelIntegrityEvery, EditIntegrityDays, LabelIntegrityDays},
        {Span(new QLabel(QStringLiteral("Utilizzabili solo nella versione multiutente")), 4)},
        {Span(LabelConnected, 4)},
    }));
    // The row after the last one takes the spare height and keeps the fields together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

// Page 41.
void TFormDatSys::buildPage41()
{
    QWidget* page = addPage(41);
    auto* grid = new QGridLayout(page);
    const char* const captions[5] = {"Cartella Dati", "Cartella prima nota", "Cartella doc. in Pdf",
                                     "Cartella di scambio", "Cartella Fatture El."};
    auto* others = new QLabel(QStringLiteral("Altre cartelle utilizzate dal programma"));
    // Counted separately from the folder index, because a heading and an extra button take rows of
    // their own. The folders 0 to 4 come to stand in rows 0, 2, 3, 4 and 6, with the heading in
    // row 1 and the exchange default button in row 5.
    int row = 0;
    for (int i = 0; i < 5; ++i) {
        if (i == 1)
            grid->addWidget(others, row++, 0, 1, 3);
        LabelFolders[i] = new QLabel(QString::fromUtf8(captions[i]));
        EditFolders[i] = new QLineEdit;
        index(41, LabelFolders[i], LabelFolders[i]->text());
        grid->addWidget(LabelFolders[i], row, 0);
        grid->addWidget(EditFolders[i], row, 1);
        if (i == kExchangeRow) {
            ButtonExchangeBrowse = new QPushButton(QStringLiteral("..."));
            ButtonExchangeBrowse->setFixedWidth(28);
            grid->addWidget(ButtonExchangeBrowse, row, 2);
            ++row;
            ButtonExchangeDefault =
                new QPushButton(QStringLiteral("Riporta lo stesso percorso del Server per la Cartella di scambio"));
            grid->addWidget(ButtonExchangeDefault, row, 1);
        }
        ++row;
    }
    // The chosen folder goes through MakeDataRelativePath before it is shown, as the field holds
    // the text that will be stored.
    connect(ButtonExchangeBrowse, &QPushButton::clicked, this, [this] {
        QString folder = EditFolders[kExchangeRow]->text();
        ChooseFolderWithDialog(folder, LabelFolders[kExchangeRow]->text(), folder);
        EditFolders[kExchangeRow]->setText(MakeDataRelativePath(folder, true));
    });
    connect(ButtonExchangeDefault, &QPushButton::clicked, this, [this] { ButtonExchangeDefaultClick(); });
    ButtonDefaultFolders = new QPushButton(QStringLiteral("Imposta di default le altre cartelle"));
    connect(ButtonDefaultFolders, &QPushButton::clicked, this, [this] { ButtonDefaultFoldersClick(); });
    grid->addWidget(ButtonDefaultFolders, row++, 1);
    // The folders' paths may be longer than the page is wide: they wrap at their separators.
    LabelOrigin = new QLabel;
    LabelProgram = new QLabel;
    LabelOrigin->setWordWrap(true);
    LabelProgram->setWordWrap(true);
    grid->addWidget(LabelOrigin, row++, 0, 1, 3);
    grid->addWidget(LabelProgram, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
}

void TFormDatSys::ShowProgramFolders(const QString& data, const QString& program)
{
    // A break allowed after every separator (a zero-width space), none inside a folder's name.
    const auto breakable = [](QString path) { return path.replace(u'/', QStringLiteral("/\u200B")); };
    // The zero-width spaces are meant for display alone. The labels must not be read back as
    // paths, because the text no longer equals the folder's name.
    LabelOrigin->setText(QStringLiteral("Origine  :   ") + breakable(data));
    LabelProgram->setText(QStringLiteral("Programma:   ") + breakable(program));
    // When the program runs from its data folder, the second line would repeat the first and is
    // hidden.
    LabelProgram->setVisible(program != data);
}

// Page 50.
void TFormDatSys::buildPage50()
{
    QWidget* page = addPage(50);
    auto* title = new QLabel(
        QStringLiteral("Parametri per le copie periodiche di salvataggio (backup) degli archivi del programma"));
    title->setWordWrap(true);
    index(50, title, title->text());
    CheckBackupEnabled = new QCheckBox(QStringLiteral("Effettuare il salvataggio dei dati"));
    bindCheck(CheckBackupEnabled, 50);
    GroupSave = new QGroupBox(QStringLiteral(" Salvare "));
    index(50, GroupSave, GroupSave->title());
    CheckAtStart = new QCheckBox(QStringLiteral("All'avvio del programma"));
    CheckAtExit = new QCheckBox(QStringLiteral("All'uscita del programma"));
    CheckDaily = new QCheckBox(QStringLiteral("Ogni giorno"));
    for (QCheckBox* box : {CheckAtStart, CheckAtExit, CheckDaily})
        bindCheck(box, 50);
    LabelHour = new QLabel(QStringLiteral("alle: ore"));
    EditHour = new QLineEdit;
    EditHour->setFixedWidth(40);
    LabelMinute = new QLabel(QStringLiteral("minuti"));
    EditMinute = new QLineEdit;
    EditMinute->setFixedWidth(40);
    index(50, LabelHour, LabelHour->text());
    index(50, LabelMinute, LabelMinute->text());
    QGridLayout* save = SetPageLayout(GroupSave, Grid({{CheckAtStart},
                                                       {CheckAtExit},
                                                       {CheckDaily, LabelHour, EditHour, LabelMinute, EditMinute}}));
    // Column 5 is empty and takes the spare width, so the hour and minute fields in columns 1 to 4
    // stay next to their box.
    save->setColumnStretch(5, 1);
    CheckConfirm = new QCheckBox(QStringLiteral("Chiedere conferma prima di effettuare il salvataggio"));
    CheckPhotos = new QCheckBox(QStringLiteral("Salvare anche le foto"));
    CheckChangedOnly = new QCheckBox(QStringLiteral("Ottimizzare il salvataggio salvando solo i dati modificati"));
    for (QCheckBox* box : {CheckConfirm, CheckPhotos, CheckChangedOnly})
        bindCheck(box, 50);
    SetPageLayout(page, Column({title, CheckBackupEnabled, GroupSave, CheckConfirm, CheckPhotos, CheckChangedOnly,
                                Stretch()}));
}

// Page 51.
void TFormDatSys::buildPage51()
{
    QWidget* page = addPage(51);
    auto* layout = new QVBoxLayout(page);
    GroupBackupFolders = new QGroupBox(QStringLiteral(" Cartelle di salvataggio periodico (backup) "));
    index(51, GroupBackupFolders, GroupBackupFolders->title());
    auto* grid = new QGridLayout(GroupBackupFolders);
    LabelIntervals = new QLabel(QStringLiteral("ogni quanti giorni salvare"));
    index(51, LabelIntervals, LabelIntervals->text());
    grid->addWidget(LabelIntervals, 0, 3);
    const char* const titles[3] = {"Prima directory di salvataggio", "Seconda directory di salvataggio",
                                   "Terza directory di salvataggio"};
    for (int n = 0; n < 3; ++n) {
        // Two rows for each folder, starting below the heading: the folders begin in rows 1, 3 and
        // 5, and the line with the last backup follows in the next row. Row 7 is therefore free
        // for the monthly box.
        const int row = 1 + 2 * n;
        CheckFolders[n] = new QCheckBox(QStringLiteral("Cartella ") + QString::number(n + 1));
        bindCheck(CheckFolders[n], 51);
        EditBackupFolders[n] = new QLineEdit;
        ButtonBrowseFolders[n] = new QPushButton(QStringLiteral("..."));
        ButtonBrowseFolders[n]->setFixedWidth(28);
        ButtonDefaultBackup[n] = new QPushButton(QStringLiteral("D"));
        ButtonDefaultBackup[n]->setFixedWidth(28);
        ButtonDefaultBackup[n]->setToolTip(QStringLiteral("Riporta il percorso di Default"));
        EditIntervals[n] = new QLineEdit;
        SetFieldCharacters(EditIntervals[n], 6);
        LabelLastBackup[n] = new QLabel(QStringLiteral("Ultimo salvataggio su questa cartella effettuato il"));
        DateLastBackup[n] = new QDateEdit;
        DateLastBackup[n]->setCalendarPopup(true);
        DateLastBackup[n]->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        auto* folderRow = new QHBoxLayout;
        folderRow->addWidget(EditBackupFolders[n]);
        folderRow->addWidget(ButtonBrowseFolders[n]);
        folderRow->addWidget(ButtonDefaultBackup[n]);
        grid->addWidget(CheckFolders[n], row, 0);
        grid->addLayout(folderRow, row, 1, 1, 2);
        grid->addWidget(EditIntervals[n], row, 3);
        auto* lastRow = new QHBoxLayout;
        lastRow->addWidget(LabelLastBackup[n]);
        lastRow->addWidget(DateLastBackup[n]);
        lastRow->addStretch();
        grid->addLayout(lastRow, row + 1, 1, 1, 3);
        // Captures the pointer to the title and not the array, which is gone once this method
        // returns. The string literal it points to lives as long as the program.
        connect(ButtonBrowseFolders[n], &QPushButton::clicked, this, [this, n, title = titles[n]] {
            QString folder = EditBackupFolders[n]->text();
            ChooseFolderWithDialog(folder, QString::fromUtf8(title), folder);
            EditBackupFolders[n]->setText(folder);
        });
        // The defaults are ".Salva1", ".Salva2" and ".Salva3"; the click changes only the field,
        // and the setting follows on OK.
        connect(ButtonDefaultBackup[n], &QPushButton::clicked, this,
                [this, n] { EditBackupFolders[n]->setText(QStringLiteral(".Salva") + QString::number(n + 1)); });
    }
    // The three labels have the same text, so one entry is enough for the search. It is tied to
    // the first label and is therefore found only while that one is shown.
    index(51, LabelLastBackup[0], LabelLastBackup[0]->text());
    CheckMonthly = new QCheckBox(QStringLiteral("Crea 12 differenti \"Cartella 3\" riferite ai 12 mesi dell'anno"));
    CheckMonthly->setToolTip(QStringLiteral("Viene creata una cartella differente per ogni mese"));
    bindCheck(CheckMonthly, 51);
    grid->addWidget(CheckMonthly, 7, 1, 1, 3);
    layout->addWidget(GroupBackupFolders);
    CheckSuffix = new QCheckBox(QStringLiteral("Differenziare le cartelle con il numero Azienda come suffisso"));
    bindCheck(CheckSuffix, 51);
    layout->addWidget(CheckSuffix);
    // Shown by the state rules when backups are switched off; the folders above are then disabled
    // and this line explains why.
    LabelBlocked = new QLabel(QStringLiteral(
        "Attenzione! I salvataggi periodici sono stati bloccati. Per sbloccarli modificare il relativo parametro."));
    LabelBlocked->setWordWrap(true);
    layout->addWidget(LabelBlocked);
    layout->addStretch();
}


// --- Tree, pages and help ----------------------------------------------------------------------------

void TFormDatSys::BuildSystemSettingsTree(bool networkOnly, bool fullTree)
{
    // Builds one of three trees: the two network pages, the full tree, or the fiscal printer
    // alone. networkOnly is tested first and wins when both arguments are true. Each branch sets
    // the node to open, so selected is not null at the end.
    TreeView1->clear();
    // The page code travels with the node as user data and is the only link from the tree to the
    // pages; the shown text can be changed freely.
    const auto node = [this](QTreeWidgetItem* parent, const QString& text, int code) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, code);
        return item;
    };
    QTreeWidgetItem* selected = nullptr;
    if (networkOnly) {
        QTreeWidgetItem* network = node(nullptr, QStringLiteral("Multiutenza"), 40);
        selected = node(network, QStringLiteral("Cartelle"), 41);
    } else if (fullTree) {
        QTreeWidgetItem* item = node(nullptr, QStringLiteral("Archivi"), 40);
        node(item, QStringLiteral("Cartelle"), 41);
        item = node(nullptr, QStringLiteral("Arrotondamenti"), 30);
        node(item, QStringLiteral("Cifre decimali"), 31);
        item = node(nullptr, QStringLiteral("Automatismi"), 80);
        node(item, QStringLiteral("Calcola"), 81);
        node(item, QStringLiteral("Controlli"), 83);
        node(item, QStringLiteral("Gestire"), 82);
        item = node(nullptr, QStringLiteral("Menu"), 10);
        node(item, QStringLiteral("Principale"), 11);
        node(item, QStringLiteral("Sotto-menu"), 12);
        selected = node(nullptr, QStringLiteral("Personalizza"), 90);
        node(selected, QStringLiteral("Documenti"), 91);
        node(selected, QStringLiteral("Interfaccia"), 92);
        node(selected, QStringLiteral("Dati Utente"), 60);
        node(selected, QStringLiteral("Fatture Elettroniche"), 93);
        item = node(nullptr, QStringLiteral("Prima Nota Contabile"), 70);
        node(item, QStringLiteral("Incassi/Pagamenti..."), 71);
        node(item, QStringLiteral("Conti Fatture Emesse"), 72);
        node(nullptr, QStringLiteral("Stampante Fiscale"), 20);
        item = node(nullptr, QStringLiteral("Salvataggio (backup)"), 50);
        node(item, QStringLiteral("Cartelle di salvataggio"), 51);
    } else {
        selected = node(nullptr, QStringLiteral("Stampante Fiscale"), 20);
    }
    TreeView1->expandAll();
    TreeView1->setCurrentItem(selected);
    // Selecting the node normally brings up its page through the signal. The direct call makes
    // sure of it when the node was already current and no signal was sent; showing the same page
    // twice changes nothing.
    TreeView1Change(selected);
}

// The item is null when the tree is cleared or loses its current node; the page on view then
// stays. The heading takes the node's short text, while a search puts the full caption there.
void TFormDatSys::TreeView1Change(QTreeWidgetItem* item)
{
    if (!item)
        return;
    ShowSettingsPage(item->data(0, Qt::UserRole).toInt());
    LabelPagina->setText(item->text(0));
}

// Brings a page forward and refreshes what may have become outdated while another page was open.
// Returns false when the code has no page; even then the code becomes current and its help is
// loaded.
bool TFormDatSys::ShowSettingsPage(int code)
{
    const auto found = pages_.find(code);
    currentPage = code;
    if (found == pages_.end()) {
        // A settings group without a page of its own yet: the area stays empty.
        PageControl1->setCurrentIndex(0);
        LoadHelpNumber(PageHelpNumber(code));
        return false;
    }
    PageControl1->setCurrentWidget(found->second);
    // These pages get the state rules again on opening, since what they show may depend on choices
    // made elsewhere in the dialog.
    if (code == 31 || code == 100 || code == 101)
        UpdateSystemSettingsControls();
    // The code descriptions follow the accounts they belong to.
    if (code == 71)
        RefreshJournalCodeLabels();
    if (code == 72)
        for (int row = 0; row < 3; ++row)
            RefreshPostingRowLabel(row);
    LoadHelpNumber(PageHelpNumber(code));
    return true;
}

void TFormDatSys::LoadHelpNumber(int number)
{
    inlineHelp->LoadHelpNumber(number);
}

void TFormDatSys::CheckBoxHelpClick()
{
    inlineHelp->SwitchClick();
}

// Gives two kinds of fields a mouse action: a double click on a posting code opens its selection,
// and a press on a format description clicks the button beside it. Returning true keeps the event
// from the field, which would otherwise place the cursor or select text. Everything else goes to
// the base class.
bool TFormDatSys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int row = 0; row < 3; ++row) {
            if (watched == EditPostCodes[row]) {
                PickPostingCode(row);
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 12; ++i) {
            if (watched == EditFormats[i]) {
                ButtonFormats[i]->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDatSys::ButtonHelpClick()
{
    OpenHelpPage(QStringLiteral("utilita\\dati_sistema.html"));
}

// --- Search ------------------------------------------------------------------------------------------

void TFormDatSys::BuildSettingsSearchIndex(bool allCaptions)
{
    // Rebuilds the index as lines of the form "Ogni giorno  |  50". Visibility is asked relative
    // to the caption's own page, so pages that are not in front are still searched, while details
    // hidden by the state rules are left out. With allCaptions the hidden ones are taken as well.
    searchIndex.clear();
    for (const auto& [code, captions] : captions_) {
        const auto page = pages_.find(code);
        for (const Caption& caption : captions) {
            // Only what the user can see, and the details of a group only while the group shows.
            if (!allCaptions && page != pages_.end() && !caption.widget->isVisibleTo(page->second)
                && caption.widget != page->second)
                continue;
            QString text = caption.text;
            // The bar separates the caption from the page code, and the readers split at the first
            // one. A bar inside a caption would leave no readable code behind it.
            text.replace(QLatin1Char('|'), QLatin1Char(' '));
            text = text.trimmed();
            // The captions of this page are meant to follow the word "Gestire", so it is put in
            // front to let a search for it find them.
            if (code == 82)
                text.prepend(QStringLiteral("Gestire "));
            searchIndex << text + QStringLiteral("  |  ") + QString::number(code);
        }
    }
    searchIndexDirty = false;
}

// Filters the index while the user types. Both sides are turned to upper case, so case does not
// matter. The index is rebuilt first if the state rules have run since the last time. An empty
// phrase leaves the earlier results in place.
void TFormDatSys::EditCercaChange()
{
    if (searchIndex.size() < 2 || searchIndexDirty)
        BuildSettingsSearchIndex(false);
    const QString wanted = EditCerca->text().trimmed().toUpper();
    if (wanted.isEmpty())
        return;
    // Clearing and filling the list could change its current row, and the connected handler would
    // then jump to a page while the user is still typing.
    const QSignalBlocker block(ListBoxCerca);
    ListBoxCerca->clear();
    searchTwins.clear();
    for (const QString& line : searchIndex) {
        if (!line.toUpper().contains(wanted))
            continue;
        // The list shows the caption without the code. The full line goes into searchTwins at the
        // same position, where ListBoxCercaClick finds it by row number; the two must grow
        // together.
        ListBoxCerca->addItem(line.section(QLatin1Char('|'), 0, 0));
        searchTwins << line;
    }
}

// A row outside the list, such as -1 when no row is current, is ignored. Otherwise the code behind
// the bar is read from the twin line: "Ogni giorno  |  50" opens page 50.
void TFormDatSys::ListBoxCercaClick(int row)
{
    if (row < 0 || row >= searchTwins.size())
        return;
    const int code = searchTwins[row].section(QLatin1Char('|'), 1).trimmed().toInt();
    ShowSettingsPage(code);
    LabelPagina->setText(GetSystemSettingsPageCaption(code));
}

// Refreshes a file that is already there and creates none. It takes its captions from the built
// form, so it has to run while the form still exists.
void TFormDatSys::WriteSearchMemoFile()
{
    const QString file = GetSearchMemoFileName(3);
    if (!FileExists(FindExistingPath(file)))
        return;
    // The file lists hidden captions too, so the complete index is built. That would offer hidden
    // settings in the dialog's own search, hence the dirty mark at the end.
    BuildSettingsSearchIndex(true);
    TextFile out;
    if (out.OpenRewrite(FindExistingPath(file))) {
        for (const QString& line : searchIndex) {
            const QString caption = line.section(QLatin1Char('|'), 0, 0).trimmed();
            const int code = line.section(QLatin1Char('|'), 1).trimmed().toInt();
            out.WriteLine(caption + QStringLiteral("   |   ") + GetSystemSettingsPageCaption(code)
                          + QStringLiteral("   |   1"));
        }
        out.Close();
    }
    // The result is dropped: failing to write this file is not reported and does not stop the
    // closing of the settings.
    TakeIOResult();
    searchIndexDirty = true;
}

// --- Fill and store ----------------------------------------------------------------------------------

void TFormDatSys::LoadSystemSettingsPages()
{
    // Page 10: the warehouse item takes the caption of its area box.
    if (QAbstractButton* button = StartMenuGroup->button(std::clamp(StartPageSetting, 0, 8)))
        button->setChecked(true);
    // Copies the caption from the area box, so the start menu and page 11 use the same word.
    StartMenuGroup->button(5)->setText(CheckAreas[4]->text());
    const auto titles = TitleSettings();
    for (int i = 0; i < 4; ++i)
        EditTitles[i]->setText(*titles[i]);

    // Page 11.
    CheckOrizzontale->setChecked(HorizontalMenuOn);
    CheckVerticale->setChecked(VerticalMenuOn);
    for (int i = 0; i < kVisibleAreaCount; ++i)
        CheckAreas[i]->setChecked(VisibleAreas[i]);

    // Page 12: the sales transfers by the current names of the document kinds.
    const QString quotes = GetQuoteNamePlural(), orders = GetOrderNamePlural(), notes = GetDeliveryNoteNamePlural(),
                  invoices = GetInvoiceNamePlural();
    // The transfers are listed in the order of the letter positions 1 to 6; the names may change
    // but the order must not.
    const QString arrow = QStringLiteral(" -> ");
    const QStringList transfers{quotes + arrow + orders, quotes + arrow + notes,  quotes + arrow + invoices,
                                orders + arrow + notes,  orders + arrow + invoices, notes + arrow + invoices};
    for (int i = 0; i < 6; ++i)
        ListCommands[4]->item(i)->setText(transfers[i]);
    // One string serves two lists. For pair 1 the vertical command letters fill list 2 from
    // position 1 and list 3 from position 7, the reverse of PairLetters.
    const std::array<const QString*, 3> letters{&HorizontalCommandFlags, &VerticalCommandFlags, &TransferChoiceText};
    for (int pair = 0; pair < 3; ++pair) {
        FillCheckList(ListCommands[2 * pair], *letters[pair], 1);
        FillCheckList(ListCommands[2 * pair + 1], *letters[pair], 7);
    }

    // Page 20.
    CheckFiscalPrinter->setChecked(FiscalReceiptPrinting);
    // Kind 11 selects entry 1. A value outside 10 to 12 is drawn to the nearest entry, and that
    // entry is what a later OK stores.
    ComboPrinterKind->setCurrentIndex(std::clamp(FiscalPrinterKind - 10, 0, 2));
    EditFiscalFolder->setText(FiscalPrinterExchangeFolder);
    EditFixedDepartment->setText(QString::number(MainDepartment));
    DepartmentGroup->button(DepartmentByVat ? 1 : 0)->setChecked(true);
    for (int row = 0; row < 4; ++row)
        GridDepartments->item(row, 1)->setText(QString::number(VatDepartments[row]));
    CheckReceiptCode->setChecked(ReceiptShowsArticleCode);
    CheckReceiptUpper->setChecked(FiscalTextUpperCase);
    // The box has no setting of its own: a length of 0 means that the description is left as it
    // is. Storing follows the same rule and writes 0 when the box is clear.
    CheckReceiptLength->setChecked(ReceiptDescriptionLength != 0);
    EditReceiptLength->setText(QString::number(ReceiptDescriptionLength));
    CheckReceiptCents->setChecked(FiscalAmountsInCents);
    EditComPort->setText(QString::number(FiscalPrinterComPort));
    // The limits keep a stored number that has no button from leaving the group without a
    // selection.
    if (QAbstractButton* button = ComInitGroup->button(std::clamp(ComPortInitialisation, 0, 2)))
        button->setChecked(true);

    // Page 30 and the working copies of page 31.
    if (QAbstractButton* button = ThousandsGroup->button(std::clamp(ThousandsSeparatorMode, 0, 2)))
        button->setChecked(true);
    CheckTruncateDecimals->setChecked(RoundToDisplayedDecimals);
    CheckVatCent->setChecked(CarryVatRoundingCent);
    // The codes are copied because the format dialog edits them before the user has confirmed
    // anything.
    const auto codes = FormatCodeSettings();
    for (int i = 0; i < 12; ++i) {
        formatCodes[i] = *codes[i];
        EditFormats[i]->setText(DescribeNumberFormatType(formatCodes[i]));
    }

    // Page 40: the mode and count as the next start will take them.
    const InstallationChoice installation = ReadInstallationChoice();
    CheckMultiUser->setChecked(installation.multiUser);
    EditStationCount->setText(QString::number(installation.stationCount));
    EditStationName->setText(StationName);
    EditStationNumber->setText(QString::number(StationNumber));
    CheckExchangeCopies->setChecked(DocumentCopyToExchangeFolder);
    CheckFieldsPerUser->setChecked(PerUserFieldActivation);
    CheckDuplicateEInvoices->setChecked(DuplicateEInvoicesToExchange);
    CheckIntegrity->setChecked(ArchiveIntegrityCheck);
    EditIntegrityDays->setText(QString::number(IntegrityCheckIntervalDays));
    // Goes by the running mode, since stations can be connected only in the present session.
    LabelConnected->setVisible(MultiUserMode);
    if (MultiUserMode)
        LabelConnected->setText(QStringLiteral("Codici Utenti collegati: ") + ListConnectedStations());

    // Page 41.
    const auto folders = WorkingFolderSettings();
    for (int i = 0; i < 5; ++i)
        EditFolders[i]->setText(*folders[i]);
    ShowProgramFolders(DataFolder, ProgramFolder);

    // Pages 50 and 51.
    CheckBackupEnabled->setChecked(AutomaticBackupOn);
    CheckAtStart->setChecked(BackupAtStart);
    CheckAtExit->setChecked(BackupAtExit);
    CheckDaily->setChecked(BackupDaily);
    EditHour->setText(QString::number(BackupHour));
    EditMinute->setText(QString::number(BackupMinute));
    CheckConfirm->setChecked(ConfirmBeforeBackup);
    CheckPhotos->setChecked(BackupPhotos);
    CheckChangedOnly->setChecked(BackupChangedDataOnly);
    for (int n = 0; n < 3; ++n) {
        CheckFolders[n]->setChecked(BackupFolderEnabled[n]);
        EditBackupFolders[n]->setText(BackupFolders[n]);
        EditIntervals[n]->setText(QString::number(BackupFolderIntervalDays[n]));
        // Keys without a real date receive a substitute here; the state rules hide those date
        // fields.
        DateLastBackup[n]->setDate(DateOfKey(LastBackupDays[n]));
    }
    CheckMonthly->setChecked(MonthlyBackupFolder3);
    CheckSuffix->setChecked(CompanyNumberInBackupFolders);

    loadMorePages();

    // Filling has sent no clicked signals, so the dependent widgets still have their old state.
    // Both rule sets have to run after the last value has been set, as they read the boxes and not
    // the settings.
    UpdateSystemSettingsControls();
    UpdateNetworkFolderControls();
    // Offered by the filling alone, where production is handled; every later run of the state rules
    // hides it, and its value is stored back either way.
    GroupRawMaterial->setVisible(ServerOrSingle());
}

void TFormDatSys::StoreSystemSettingsPages()
{
    // Collects unreadable numbers from the whole dialog. Storing carries on in spite of them, and
    // a single message follows at the end.
    bool numericError = false;

    // 1. Menus.
    HorizontalMenuOn = CheckOrizzontale->isChecked();
    VerticalMenuOn = CheckVerticale->isChecked();
    for (int i = 0; i < kVisibleAreaCount; ++i)
        VisibleAreas[i] = CheckAreas[i]->isChecked();
    // The three strings are put together from the list pairs in the order in which filling took
    // them apart.
    HorizontalCommandFlags = PairLetters(ListCommands[0], ListCommands[1]);
    VerticalCommandFlags = PairLetters(ListCommands[2], ListCommands[3]);
    TransferChoiceText = PairLetters(ListCommands[4], ListCommands[5]);

    // 2-3. The posting settings of sales invoices and the company header lines.
    storePostingAndHeaderLines();

    // 4. The fiscal printer.
    for (int row = 0; row < 4; ++row)
        VatDepartments[row] = ParseIntegerFlag(GridDepartments->item(row, 1)->text(), numericError);
    // Turns the list index back into the kinds 10 to 12.
    FiscalPrinterKind = ComboPrinterKind->currentIndex() + 10;

    // 5. The check boxes.
    FiscalReceiptPrinting = CheckFiscalPrinter->isChecked();
    ReceiptShowsArticleCode = CheckReceiptCode->isChecked();
    FiscalTextUpperCase = CheckReceiptUpper->isChecked();
    FiscalAmountsInCents = CheckReceiptCents->isChecked();
    RoundToDisplayedDecimals = CheckTruncateDecimals->isChecked();
    CarryVatRoundingCent = CheckVatCent->isChecked();
    DocumentCopyToExchangeFolder = CheckExchangeCopies->isChecked();
    PerUserFieldActivation = CheckFieldsPerUser->isChecked();
    DuplicateEInvoicesToExchange = CheckDuplicateEInvoices->isChecked();
    // The integrity check is kept only if the program is running in multi-user mode; in single use
    // it is stored as off even when ticked.
    ArchiveIntegrityCheck = CheckIntegrity->isChecked() && MultiUserMode;
    AutomaticBackupOn = CheckBackupEnabled->isChecked();
    BackupAtStart = CheckAtStart->isChecked();
    BackupAtExit = CheckAtExit->isChecked();
    BackupDaily = CheckDaily->isChecked();
    ConfirmBeforeBackup = CheckConfirm->isChecked();
    BackupPhotos = CheckPhotos->isChecked();
    BackupChangedDataOnly = CheckChangedOnly->isChecked();
    for (int n = 0; n < 3; ++n)
        BackupFolderEnabled[n] = CheckFolders[n]->isChecked();
    MonthlyBackupFolder3 = CheckMonthly->isChecked();
    CompanyNumberInBackupFolders = CheckSuffix->isChecked();
    // Has to come before the format codes, whose last step depends on the dimension unit.
    storeMeasuresAndFlags();

    // 6. The format codes; the dimension code follows the dimension unit.
    const auto codes = FormatCodeSettings();
    // The working copies take effect here for the first time, the hidden dimension row included.
    for (int i = 0; i < 12; ++i)
        *codes[i] = formatCodes[i];
    if (std::max(DimensionUnitGroup->checkedId(), 0) == kDimensionUnitMetresThousandths)
        DimensionFormatCode = kDimensionFormatForThousandths;

    // 7. The backup folders.
    for (int n = 0; n < 3; ++n)
        BackupFolders[n] = EditBackupFolders[n]->text().trimmed();

    // 8-9. The working folders; the journal already loaded stays that of the old folder.
    if (EditFolders[1]->text() != JournalFolder)
        ShowInfo(QStringLiteral("Uscire e rientrare nel programma per consentire il caricamento dei dati"));
    // Comes after the comparison above, which needs the old JournalFolder to notice a change. The
    // texts go in the order data, journal, Pdf, exchange, electronic invoices.
    SetWorkingFolders(EditFolders[0]->text(), EditFolders[1]->text(), EditFolders[2]->text(),
                      EditFolders[kExchangeRow]->text(), EditFolders[4]->text());

    // 10. The texts.
    FiscalPrinterExchangeFolder = EditFiscalFolder->text().trimmed();
    // The titles are stored exactly as typed, unlike the folder texts, which are trimmed.
    const auto titles = TitleSettings();
    for (int i = 0; i < 4; ++i)
        *titles[i] = EditTitles[i]->text();
    StationName = EditStationName->text();
    storeMoreTexts();

    // 11. The numbers, the colours and the radio groups.
    storeMoreNumbers(numericError);
    MainDepartment = ParseIntegerFlag(EditFixedDepartment->text(), numericError);
    // With the box clear the field is not even read, so a leftover text in the hidden field cannot
    // raise a numeric error.
    ReceiptDescriptionLength =
        CheckReceiptLength->isChecked() ? ParseIntegerFlag(EditReceiptLength->text(), numericError) : 0;
    FiscalPrinterComPort = ParseIntegerFlag(EditComPort->text(), numericError);
    IntegrityCheckIntervalDays = ParseIntegerFlag(EditIntegrityDays->text(), numericError);
    BackupHour = ParseIntegerFlag(EditHour->text(), numericError);
    BackupMinute = ParseIntegerFlag(EditMinute->text(), numericError);
    for (int n = 0; n < 3; ++n)
        BackupFolderIntervalDays[n] = ParseIntegerFlag(EditIntervals[n]->text(), numericError);
    // Only noted in the form. ShowSystemSettings compares it with the saved choice and writes it,
    // and the running mode stays as it is.
    installationChoice.multiUser = CheckMultiUser->isChecked();
    // Kept within 1 to 99, so an empty or zero count becomes 1.
    installationChoice.stationCount = std::clamp(ParseIntegerFlag(EditStationCount->text(), numericError), 1, 99);
    // The number within the stations of the installation as it will start next.
    const int stations = installationChoice.multiUser ? installationChoice.stationCount : std::max(StationCount, 1);
    // Limited by the number of stations: with 3 stations, a typed 7 becomes 3 and a 0 becomes 1.
    // When multi-user is not ticked, the limit is the current station count, at least 1.
    StationNumber = std::clamp(ParseIntegerFlag(EditStationNumber->text(), numericError), 1, stations);
    // Station 1 is the server, so this has to follow the limited number and not the typed one.
    IsServerStation = StationNumber == 1;
    // checkedId returns -1 when no button is checked; the stored value is then 0, the first item.
    StartPageSetting = std::max(StartMenuGroup->checkedId(), 0);
    DepartmentByVat = DepartmentGroup->checkedId() == 1;
    ComPortInitialisation = std::max(ComInitGroup->checkedId(), 0);
    ThousandsSeparatorMode = std::max(ThousandsGroup->checkedId(), 0);
    storeMoreNumbersAndLists(numericError);

    // 12. A last-backup date the user could see and move.
    for (int n = 0; n < 3; ++n) {
        // A date is shown only for an enabled folder with a usable key. Without this test the
        // substitute date from DateOfKey would be stored as a last backup that did not take place.
        // Visibility is asked relative to the page, because by now the dialog is closed and
        // another page may have been in front.
        if (DateLastBackup[n]->isVisibleTo(pages_[51])) {
            const QDate date = DateLastBackup[n]->date();
            // The reverse of DateOfKey.
            LastBackupDays[n] = MakeDateKey35(date.day(), date.month(), date.year());
        }
    }

    // 13-14.
    if (numericError)
        ReportNumericError(true, QString());
    // Runs at the very end, when the settings it may look at have their new values.
    WarnMissingCashVatAccounts();
}

// --- State rules -------------------------------------------------------------------------------------

void TFormDatSys::UpdateSystemSettingsControls()
{
    // The search offers only visible captions, so a change of visibility makes the index outdated.
    // It is rebuilt at the next search and not here, as this method runs on nearly each click.
    searchIndexDirty = true;

    // The fiscal printer.
    const int kind = ComboPrinterKind->currentIndex() + 10;
    // Hides the parameters as a group. The widgets inside still get their own state below, so they
    // are right when the group appears again.
    GroupFiscalPrinter->setVisible(CheckFiscalPrinter->isChecked());
    GridDepartments->setVisible(DepartmentGroup->checkedId() == 1);
    DepartmentGroup->button(0)->setText(QStringLiteral("Fisso ") + EditFixedDepartment->text());
    // Kinds 11 and 12 exchange files through a folder, while kind 10 uses the COM port. The folder
    // row and the port settings therefore exclude each other.
    GroupComInit->setVisible(kind != 11 && kind != 12);
    for (QWidget* widget : std::initializer_list<QWidget*>{LabelFiscalFolder, EditFiscalFolder, ButtonFiscalFolder})
        widget->setVisible(kind == 11 || kind == 12);
    CheckReceiptCents->setVisible(kind == 11);
    LabelComPort->setVisible(kind == 10);
    EditComPort->setVisible(kind == 10);
    // The caption names what is being shortened, the code or the description. It is set from code
    // after the dialog's texts exist, so it has to be translated here.
    CheckReceiptLength->setText(CheckReceiptCode->isChecked()
                                    ? TranslateText(QStringLiteral("Modificare il numero di caratteri del Codice"))
                                    : TranslateText(QStringLiteral("Modificare il numero di caratteri della Descrizione")));
    LabelReceiptLength->setVisible(CheckReceiptLength->isChecked());
    EditReceiptLength->setVisible(CheckReceiptLength->isChecked());

    // The backups.
    const bool enabled = CheckBackupEnabled->isChecked();
    GroupSave->setVisible(enabled);
    for (QWidget* widget : std::initializer_list<QWidget*>{CheckConfirm, CheckPhotos, CheckChangedOnly})
        widget->setVisible(enabled);
    // With backups off these fields are left alone, because the surrounding group is hidden
    // anyway.
    if (enabled) {
        for (QWidget* widget : std::initializer_list<QWidget*>{LabelHour, EditHour, LabelMinute, EditMinute})
            widget->setVisible(CheckDaily->isChecked());
    }
    // Disabled and not hidden, so that the user can still read the configured folders next to the
    // notice that backups are blocked.
    GroupBackupFolders->setEnabled(enabled);
    LabelBlocked->setVisible(!enabled);
    bool anyFolder = false;
    for (int n = 0; n < 3; ++n) {
        const bool on = CheckFolders[n]->isChecked();
        anyFolder = anyFolder || on;
        // With backups off the rows keep their last visibility; they are disabled through their
        // group.
        if (enabled) {
            for (QWidget* widget : std::initializer_list<QWidget*>{EditBackupFolders[n], ButtonBrowseFolders[n],
                                                                   ButtonDefaultBackup[n], EditIntervals[n]})
                widget->setVisible(on);
        }
        // A key of 100 or less counts as no date, so a folder without an earlier backup shows no
        // line for it. This decision also controls whether StoreSystemSettingsPages takes the date
        // over.
        const bool dated = on && LastBackupDays[n] > 100;
        LabelLastBackup[n]->setVisible(dated);
        DateLastBackup[n]->setVisible(dated);
    }
    // The twelve monthly folders are variants of folder 3 and are offered only while that one is
    // on.
    CheckMonthly->setVisible(CheckFolders[2]->isChecked());
    LabelIntervals->setVisible(anyFolder);
    CheckSuffix->setVisible(anyFolder);

    // Page 31: the journal rows show, the dimension row never.
    for (int row : {2, 3, 4}) {
        LabelFormats[row]->setVisible(true);
        EditFormats[row]->setVisible(true);
        ButtonFormats[row]->setVisible(true);
    }
    // The dimension code is set through the dimension unit, so the user gets no way to edit it
    // here.
    LabelFormats[kDimensionRow]->setVisible(false);
    EditFormats[kDimensionRow]->setVisible(false);
    ButtonFormats[kDimensionRow]->setVisible(false);

    // The menus.
    GroupMenuKind->setVisible(true);
    // The button lists of a menu make sense only while that menu is switched on. The transfer
    // groups are not touched here.
    GroupCommands[0]->setVisible(CheckOrizzontale->isChecked());
    GroupCommands[1]->setVisible(CheckOrizzontale->isChecked());
    GroupCommands[2]->setVisible(CheckVerticale->isChecked());
    GroupCommands[3]->setVisible(CheckVerticale->isChecked());
    GroupCommands[0]->setTitle(QStringLiteral(" Tasti attivi nel menu Orizzontale delle Vendite "));
    GroupCommands[1]->setTitle(QStringLiteral(" Tasti attivi nel menu Orizzontale degli Acquisti "));

    // Comes before the "Modifica" lock, so that the lock has the last word on the controls it
    // holds.
    updateMorePages();

    // The "Modifica" lock.
    for (QWidget* widget : lockedControls_)
        widget->setEnabled(CheckBoxModifica->isChecked());
}

void TFormDatSys::UpdateNetworkFolderControls()
{
    // Mixes two sources on purpose: the captions and the integrity check follow the mode the
    // program is running in, while the station fields follow the box, so the user can prepare them
    // before the restart.
    LabelFolders[0]->setText(MultiUserMode ? QStringLiteral("Cartella Server") : QStringLiteral("Cartella Dati"));
    for (QWidget* widget : std::initializer_list<QWidget*>{LabelStationName, EditStationName, LabelStationNumber,
                                                           EditStationNumber, LabelStationCount, EditStationCount})
        widget->setEnabled(CheckMultiUser->isChecked());
    // Offered in single use and on the server station; the other stations do not see it.
    const bool integrityShown = !MultiUserMode || IsServerStation;
    CheckIntegrity->setVisible(integrityShown);
    for (QWidget* widget : std::initializer_list<QWidget*>{LabelIntegrityEvery, EditIntegrityDays, LabelIntegrityDays})
        widget->setVisible(integrityShown && CheckIntegrity->isChecked());
    CheckFieldsPerUser->setVisible(MultiUserMode);
    // These folders cannot be typed in; they change through the default button. The exchange
    // folder at index 3 is left out and stays editable.
    for (int i : {0, 1, 2, 4})
        EditFolders[i]->setEnabled(false);
    searchIndexDirty = true;
}

void TFormDatSys::UpdateMenuPreview()
{
    // Builds the picture's name from the two boxes: both ticked give "menu-o-v.png", none gives
    // "menu.png". Edition 2 has its own pictures with "O-" in front.
    QString style = QStringLiteral("menu");
    if (CheckOrizzontale->isChecked())
        style += QStringLiteral("-o");
    if (CheckVerticale->isChecked())
        style += QStringLiteral("-v");
    if (EditionCode == 2)
        style.prepend(QStringLiteral("O-"));
    const QString file = FindExistingPath(GetHelpPagesFolderFile(style + QStringLiteral(".png")));
    const QPixmap picture(file);
    // Without a usable picture the label is hidden, so a picture set earlier does not remain on
    // view for the wrong combination.
    ImageMenuPreview->setVisible(FileExists(file) && !picture.isNull());
    if (!picture.isNull())
        ImageMenuPreview->setPixmap(picture);
}

// --- Buttons -----------------------------------------------------------------------------------------

void TFormDatSys::CheckBoxModificaClick()
{
    // The lock is applied at the end of the state rules, so running them is enough to enable or
    // disable the protected boxes.
    UpdateSystemSettingsControls();
}

void TFormDatSys::ButtonOKClick()
{
    // Only marks the wish to save. The storing is done by ShowSystemSettings after the dialog has
    // closed.
    okFlag = true;
    accept();
}

// Puts the defaults into the global settings at once and fills the pages from them. No file is
// written here, so cancelling afterwards still brings the saved values back, because
// ShowSystemSettings reads the files again.
void TFormDatSys::ButtonRipristinaClick()
{
    if (!AskYesNo(QStringLiteral("Confermi \"Ripristino\" parametri di default")))
        return;
    SetSystemParameterDefaults();
    SetPersonalisationDefaults();
    LoadSystemSettingsPages();
}

// Derives the other folders from the data folder in the first row: the journal goes to the data
// folder itself, the rest to the subfolders DocPdf, Pdf and Xml. Only the fields change; OK stores
// them.
void TFormDatSys::ButtonDefaultFoldersClick()
{
    const QString root = EditFolders[0]->text();
    EditFolders[1]->setText(root);
    EditFolders[2]->setText(SubfolderDefault(root, QStringLiteral("DocPdf")));
    EditFolders[kExchangeRow]->setText(SubfolderDefault(root, QStringLiteral("Pdf")));
    EditFolders[4]->setText(SubfolderDefault(root, QStringLiteral("Xml")));
}

void TFormDatSys::ButtonExchangeDefaultClick()
{
    // Sets the exchange folder to the same value as the general default button, without touching
    // the other folders.
    EditFolders[kExchangeRow]->setText(SubfolderDefault(EditFolders[0]->text(), QStringLiteral("Pdf")));
}

// --- Opening -----------------------------------------------------------------------------------------

void ShowSystemSettings(bool networkOnly, bool fullTree)
{
    // Without the right to this module nothing is loaded or written.
    if (!CheckModuleAccess(17, true, true))
        return;
    TFormDatSys form;
    // The pages make other accounts active to show their codes.
    TSaveContoAttivo savedAccount;
    // Taken before the form is filled, since that is when other accounts become active.
    SaveActiveAccount(savedAccount);
    form.okFlag = false;
    // Annulla restores the personalisation by reading back what is written here.
    LoadSystemParameters();
    LoadSharedPersonalisationFile();
    LoadNumProgrPNota(false);
    // Writes the state as it is before the dialog, after the shared file and the journal number
    // have been loaded. Reading this file again is what undoes the changes on cancel, so it must
    // happen before the user can change anything.
    SavePersonalisationFile();

    // The tree opens its first page before the pages hold values. The filling that follows sets
    // them and runs the state rules again.
    form.BuildSystemSettingsTree(networkOnly, fullTree);
    form.LoadSystemSettingsPages();
    form.inlineHelp->ApplyDisplaySetting();
    // Needed once by hand, because ticking the menu boxes from code does not send the signal that
    // exchanges the picture.
    form.UpdateMenuPreview();
    form.PageControlSx->setCurrentIndex(0);
    form.TreeView1->setFocus();

    KeptWindowPlacement placement;
    placement.Restore(&form);
    // A restored window may be narrower than the pages need; the width is raised to 620 and the
    // height kept.
    if (form.width() < 620)
        form.resize(620, form.height());
    ShowFormModal(form);
    placement.Save(&form);
    // Done after OK and after cancel alike, while the widgets still carry their captions.
    form.WriteSearchMemoFile();
    // Before the personalisation file is written: it keeps the active account.
    RestoreActiveAccount(savedAccount);

    if (form.okFlag) {
        // Storing comes first, because the saving calls after it write the global settings and not
        // the widgets.
        form.StoreSystemSettingsPages();
        CheckCommittedStockFields();
        SaveSystemParameters();
        SaveSharedPersonalisationFile();
        SavePersonalisationFile();
        // The installation settings are written only when the choice differs from the saved one,
        // so the notice about the next start does not appear after every OK.
        if (!(form.installationChoice == ReadInstallationChoice())) {
            if (SaveInstallationChoice(form.installationChoice))
                ShowInfo(QStringLiteral("La multiutenza e il numero di postazioni valgono dal successivo avvio del "
                                        "programma"));
            else
                ShowErrorWithDetail(QStringLiteral("Impossibile salvare le impostazioni della multiutenza in "),
                                    GetInstallationSettingsPath());
        }
        // The company data have a file of their own and are saved only if the header lines were
        // changed.
        if (form.headerLinesChanged)
            SaveCompanyData();
    } else {
        // Replaces whatever the dialog changed in memory, such as restored defaults, with the
        // saved values.
        LoadPersonalisationFile();
        LoadSystemParameters();
    }
    // Repeated because the branches above can move the active account again: on cancel the
    // personalisation file, which contains it, has just been read. The caller thus finds the
    // account that was active before.
    RestoreActiveAccount(savedAccount);
}

}  // namespace zel
