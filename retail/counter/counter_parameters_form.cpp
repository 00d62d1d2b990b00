/*
 * Builds and runs the settings dialog of the counter for one mode, with a tree and a phrase search
 * on the left that choose a page on the right. The constructor creates the pages, then the tree,
 * then the signal connections, and last fills the controls from CurrentCounterParameters and
 * DocumentParameters. Confirming only sets Confirmed: OpenCounterParametersForm, which loads the
 * parameters before the dialog exists, then takes the controls back into those two records and
 * writes the file. The visibility rules depend on the mode and on some check boxes, and they also
 * decide what the search can find.
 */
#include "retail/counter/counter_parameters_form.h"

#include "retail/retail_services.h"

#include "accounting/journal_choosers.h"
#include "accounting/journal_movement_codes.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/form_inline_help.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "documents/document_texts.h"
#include "documents/document_parameters.h"
#include "masterdata/category_tables.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Stands in for the grid's or the stored letters when the custom order is off. It must hold at
// least as many letters as the mode with the most columns, since ShowColumnOrder reads it by
// position without a further check.
const QString kAlphabeticalOrder = QString::fromUtf16(kDefaultCounterColumnOrder);

// The help number of each page.
int pageTag(int page)
{
    // Page 10 gives 93, which helpNumber turns into 193 in the sale-like modes. A page not listed
    // gives 0.
    switch (page) {
    case 10: return 93;
    case 20: return 96;
    case 21: return 97;
    case 22: return 98;
    case 30: return 94;
    default: return 0;
    }
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    // A table cell has no item until one is set, so item() can return null; such a cell reads as
    // an empty text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCellText(QTableWidget* grid, int row, int column, const QString& text, bool editable = true)
{
    // Creates the item on first use and hands it to the grid, which owns it from then on. Passing
    // editable as false removes the edit flag; a later call with true does not give it back.
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

QSpinBox* unlimitedSpinEdit()
{
    // A new QSpinBox accepts 0 to 99 and would silently cut a stored value outside that range, so
    // the range is widened before a value is set.
    auto* s = new QSpinBox;
    s->setRange(-999999, 999999);
    s->setMaximumWidth(90);
    return s;
}

QLineEdit* numberEdit()
{
    // The field takes any text while typing; the number is checked when the field is left
    // (EditNumberExit) and again when the form is stored.
    auto* e = new QLineEdit;
    e->setMaximumWidth(90);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

QString windowTitleOf(CounterMode mode)
{
    // A mode outside 1 to 4 gets the title for loading products.
    switch (mode) {
    case 1: return QStringLiteral("Parametri Vendita al Dettaglio");
    case 2: return QStringLiteral("Carico Merce da Inventario");
    case 3: return QStringLiteral("Parametri Scarico Merce");
    case 4: return QStringLiteral("Parametri Sposta Merce");
    default: return QStringLiteral("Parametri Carico Prodotti");
    }
}

QString severalOperatorsCaption(CounterMode mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Gestire più Utenti nella Vendita al Dettaglio");
    case 2: return QStringLiteral("Gestire più Utenti nel Carico Merce da Inventario");
    case 3: return QStringLiteral("Gestire più Utenti nello Scarico della Merce");
    case 4: return QStringLiteral("Gestire più Utenti nello Spostamento della Merce fra Magazzini");
    default: return QStringLiteral("Gestire più Utenti nel Carico dei Prodotti");
    }
}

}  // namespace

QString GetCounterParameterPageTitle(int page)
{
    // The " -> " in the titles of pages 21 and 22 has a second use: buildTree cuts the title there
    // to get the short text of the tree entry. Changing the separator here means changing it there
    // too.
    switch (page) {
    case 10: return QStringLiteral("Automatismi");
    case 20: return QStringLiteral("Personalizza");
    case 21: return QStringLiteral("Personalizza -> Pagamenti");
    case 22: return QStringLiteral("Personalizza -> Colonne");
    case 30: return QStringLiteral("Gestione Utenti");
    default: return {};
    }
}

// --- Construction ------------------------------------------------------------------------------------

TFormSysDet::TFormSysDet(CounterMode mode, QWidget* parent)
    : QDialog(parent), mode_(mode), saleLike_(IsSaleLikeMode(mode))
{
    // The object name must be set before the inline help is created below, which receives it as
    // its form name.
    setObjectName(QStringLiteral("FormSysDet"));
    setWindowTitle(windowTitleOf(mode));

    PageControl2 = new QTabWidget;
    TreeView1 = new QTreeWidget;
    TreeView1->setHeaderHidden(true);
    PageControl2->addTab(TreeView1, QStringLiteral("Gruppi"));
    auto* search = new QWidget;
    auto* sv = new QVBoxLayout(search);
    sv->addWidget(new QLabel(QStringLiteral("Frase da ricercare")));
    Edit_Cerca = new QLineEdit;
    Edit_Cerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    sv->addWidget(Edit_Cerca);
    ListBox_Cerca = new QListWidget;
    sv->addWidget(ListBox_Cerca, 1);
    PageControl2->addTab(search, QStringLiteral("Cerca"));
    PageControl2->setMinimumWidth(180);

    Label_Titolo = new QLabel;
    QFont titleFont = Label_Titolo->font();
    titleFont.setBold(true);
    Label_Titolo->setFont(titleFont);
    PageControl1 = new QStackedWidget;
    RichEdit_Help = new QTextEdit;
    RichEdit_Help->setMaximumHeight(90);
    Label_Help = new QLabel(QStringLiteral("Help"));
    CheckBox_Help = new QCheckBox;
    BitBtn_Help = new QPushButton(QStringLiteral("+"));
    BitBtn_Help->setMaximumWidth(32);
    // buildPages gives help numbers to the controls through help_, so this object has to exist
    // before the pages are built.
    help_ = new FormInlineHelp(this, objectName(), RichEdit_Help, CheckBox_Help, BitBtn_Help);
    help_->AddEnlargeTarget(Label_Help);
    buildPages();


    auto* right = new QWidget;
    right->setMinimumWidth(540);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(Label_Titolo);
    rightLayout->addWidget(PageControl1, 1);
    auto* helpBar = new QHBoxLayout;
    helpBar->addWidget(Label_Help);
    helpBar->addWidget(CheckBox_Help);
    helpBar->addStretch(1);
    helpBar->addWidget(BitBtn_Help);
    rightLayout->addLayout(helpBar);
    rightLayout->addWidget(RichEdit_Help);

    auto* splitter = new QSplitter;
    splitter->addWidget(PageControl2);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // Neither the tree nor the pages can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);

    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn5 = new QPushButton(QStringLiteral("Help"));
    Button_def = new QPushButton(QStringLiteral("Ripristina"));
    Button_def->setToolTip(QStringLiteral("Ripristina tutti i parametri di default del programma"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    GradientWidget* buttons = ButtonPanel(this, {Button_def}, {BitBtn1, BitBtn2, BitBtn5});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);
    setMinimumWidth(570);
    resize(860, 620);

    // The tree shows page 10 while the signals are still unconnected, so no help text is loaded at
    // this point; showEvent loads it when the dialog appears.
    buildTree();

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(Edit_Cerca, &QLineEdit::textChanged, this, [this] { Edit_CercaChange(); });
    connect(ListBox_Cerca, &QListWidget::itemClicked, this, [this] { ListBox_CercaClick(); });
    // Page changes arrive here from the tree as well as from the search list, so both bring up the
    // help of the page.
    connect(PageControl1, &QStackedWidget::currentChanged, this,
            [this] { help_->LoadHelpNumber(helpNumber(pageTag(CurrentParameterPage()))); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(Button_def, &QPushButton::clicked, this, [this] { Button_defClick(); });
    connect(Button_Su, &QPushButton::clicked, this, [this] { Button_SuClick(); });
    connect(Button_Giu, &QPushButton::clicked, this, [this] { Button_GiuClick(); });
    connect(Button_ColDef, &QPushButton::clicked, this, [this] { Button_ColDefClick(); });
    connect(StringGrid_Col, &QTableWidget::currentCellChanged, this, [this] { UpdateColumnMoveButtons(); });
    // The filters let eventFilter see the column grid losing the focus and keys typed on the
    // operators grid, for which no signal is connected here.
    StringGrid_Col->installEventFilter(this);
    StringGrid_Utenti->installEventFilter(this);
    connect(StringGrid_Utenti, &QTableWidget::currentCellChanged, this, [this] { StringGrid_UtentiClick(); });
    connect(StringGrid_Pag, &QTableWidget::currentCellChanged, this, [this] { StringGrid_UtentiClick(); });
    connect(CheckBox_Attivo, &QCheckBox::clicked, this, [this] { CheckBox_AttivoClick(); });
    connect(Button_Conto, &QPushButton::clicked, this, [this] { Button_ContoClick(); });
    connect(Button_CodMov, &QPushButton::clicked, this, [this] { Button_CodMovClick(); });
    // The clicked signal is emitted by the user's clicks and not by setChecked. Code that fills
    // the boxes therefore has to call ApplyVisibilityRules itself, as the constructor and
    // Button_defClick do.
    for (QCheckBox* box : {CheckBox_Pag, CheckBox_Pers, CheckBox_Utenti, CheckBox_Assoc, CheckBox_Attivo})
        connect(box, &QCheckBox::clicked, this, [this] { ApplyVisibilityRules(); });
    connect(RadioGroup_Sconto, &RadioGroupBox::itemClicked, this, [this] { ApplyVisibilityRules(); });
    // The help number is read from the group's property at the moment of the click, so the group's
    // help replaces the page's help when an item is chosen.
    for (RadioGroupBox* g : {RadioGroup_Stop, RadioGroup_Sconto, RadioGroup_Cat})
        connect(g, &RadioGroupBox::itemClicked, this,
                [this, g] { help_->LoadHelpNumber(g->property("helpNumber").toInt()); });
    // The first discount is formatted with the percent code, the other two with code 0, the same
    // codes FillCounterParametersForm uses. Edit and percent are captured by value because the
    // loop's variables are gone when the signal comes.
    for (std::size_t i = 0; i < Edit_Sc.size(); ++i) {
        QLineEdit* edit = Edit_Sc[i];
        const bool percent = i == 0;
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, percent] { EditNumberExit(edit, percent ? PercentPlusFormatCode : 0); });
    }
    connect(Edit_Qta, &QLineEdit::editingFinished, this, [this] { EditNumberExit(Edit_Qta, QuantityFormatCode); });
    // Enter belongs to the grids and edits.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // The controls must hold their values before ApplyVisibilityRules runs, as the rules read the
    // check boxes and the discount choice.
    FillCounterParametersForm();
    help_->ApplyDisplaySetting();
    ApplyVisibilityRules();
    PageControl2->setCurrentIndex(0);
}

TFormSysDet::~TFormSysDet() = default;

QWidget* TFormSysDet::addPage(int page)
{
    // Page numbers such as 21 are keys kept by book_, not positions in the stacked widget; pages
    // are therefore asked for through book_ and not by index.
    return book_.add(PageControl1, page, GetCounterParameterPageTitle(page));
}

void TFormSysDet::setHelp(QWidget* control, int tag, bool radioHint)
{
    // The tag is the number for the modes that are not sale-like; helpNumber shifts it when
    // needed. With radioHint the control also gets a hint taken from its help text.
    help_->SetHelpNumber(control, helpNumber(tag),
                         radioHint ? FormInlineHelp::Hint::FirstLineAndNumber : FormInlineHelp::Hint::None);
}

int TFormSysDet::helpNumber(int tag) const
{
    // The two families of modes have separate help texts, 100 apart: tag 103 stays 103 or becomes
    // 203. The tags in use (93 to 98, 101 to 119, 329 to 333) do not collide with their shifted
    // values, and a new tag should keep it so.
    return tag + (saleLike_ ? 100 : 0);
}

void TFormSysDet::buildPages()
{
    // Page 10.
    {
        QWidget* page = addPage(10);
        auto* v = new QVBoxLayout(page);
        // The group is created without choices: they are the captions of the columns in their
        // current order, which FillTypeUpToChoices supplies.
        RadioGroup_Stop = new RadioGroupBox(QStringLiteral(" Digitare dati fino a "));
        RadioGroup_Stop->setColumns(2);
        CheckBox_DigDescr = new QCheckBox(QStringLiteral("digitare la descrizione"));
        // One box and one stored flag, StockCheckWarning, serve two questions: stock below zero in
        // the sale-like modes, a product missing from the master data in the others.
        CheckBox_Giac = new QCheckBox(saleLike_
                                          ? QStringLiteral("Segnalare se la giacenza di un Prodotto è minore di zero")
                                          : QStringLiteral("Segnalare se un Prodotto non è in anagrafica"));
        v->addWidget(RadioGroup_Stop);
        v->addWidget(CheckBox_DigDescr);
        v->addWidget(CheckBox_Giac);
        v->addStretch(1);
    }
    // Page 20.
    {
        QWidget* page = addPage(20);
        auto* v = new QVBoxLayout(page);
        RadioGroup_Sconto = new RadioGroupBox(QStringLiteral(" Utilizza sconto "));
        // The position of each choice is what gets stored in DetailDiscountSource, and
        // ApplyVisibilityRules takes position 1 as the fixed discount. Inserting or reordering
        // choices would change the meaning of saved values.
        RadioGroup_Sconto->setItems({QStringLiteral("nessuno"), QStringLiteral("fisso"),
                                     QStringLiteral("degli articoli"), QStringLiteral("a fasce"),
                                     QStringLiteral("per quantità su ogni articolo")});
        auto* discounts = new QHBoxLayout;
        discounts->addWidget(RadioGroup_Sconto);
        auto* fixed = new QVBoxLayout;
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // member itself and not a copy.
        for (QLineEdit*& edit : Edit_Sc) {
            edit = numberEdit();
            fixed->addWidget(edit);
        }
        fixed->addStretch(1);
        discounts->addLayout(fixed);
        discounts->addStretch(1);
        v->addLayout(discounts);
        auto* g = new QGridLayout;
        Label_Qta = new QLabel(QStringLiteral("Inizializzare Quantità con il valore"));
        Edit_Qta = numberEdit();
        Label_Listino = new QLabel(QStringLiteral("Utilizzare Listino N. "));
        SpinEdit_Listino = unlimitedSpinEdit();
        Label_Lung = new QLabel(QStringLiteral("Lunghezza minima modulo di stampa"));
        SpinEdit_Lung = unlimitedSpinEdit();
        Label_Copie = new QLabel(QStringLiteral("Numero di copie da stampare"));
        SpinEdit_Copie = unlimitedSpinEdit();
        Label_Spazio = new QLabel(QStringLiteral("Spazio vuoto iniziale"));
        SpinEdit_Spazio = unlimitedSpinEdit();
        // Each label is paired with its control and the row number follows the order of this
        // table. The labels are members because the search index uses their texts as captions.
        const std::pair<QLabel*, QWidget*> rows[] = {{Label_Qta, Edit_Qta},
                                                     {Label_Listino, SpinEdit_Listino},
                                                     {Label_Lung, SpinEdit_Lung},
                                                     {Label_Copie, SpinEdit_Copie},
                                                     {Label_Spazio, SpinEdit_Spazio}};
        int r = 0;
        for (auto [label, control] : rows) {
            g->addWidget(label, r, 0);
            g->addWidget(control, r, 1);
            ++r;
        }
        g->setColumnStretch(2, 1);
        v->addLayout(g);
        v->addStretch(1);
    }
    // Page 21.
    {
        // This page is built in every mode, even where the tree gives no access to it, so that
        // filling and storing can use its controls without asking for the mode.
        QWidget* page = addPage(21);
        auto* v = new QVBoxLayout(page);
        CheckBox_Pag = new QCheckBox(QStringLiteral("Differenziare il tipo di Pagamento per la Prima Nota"));
        GroupBox_Pag = new QGroupBox(QStringLiteral(" Conti e Codici Movimenti associati ai diversi tipi pagamenti "));
        StringGrid_Pag = new QTableWidget(kCounterPaymentTypeCount, 3);
        StringGrid_Pag->setHorizontalHeaderLabels(
            {QStringLiteral("Pagamento"), QStringLiteral("Conto"), QStringLiteral("Codice")});
        StringGrid_Pag->verticalHeader()->setVisible(false);
        StringGrid_Pag->horizontalHeader()->setStretchLastSection(true);
        StringGrid_Pag->setColumnWidth(1, 220);
        Button_Conto = new QPushButton(QStringLiteral("Scegli Conto"));
        Button_Conto->setToolTip(QStringLiteral("Consente di ricercare il conto da movimentare"));
        Button_CodMov = new QPushButton(QStringLiteral("Codice Movimento"));
        Button_CodMov->setToolTip(QStringLiteral("Ricerca il codice movimento relativo al conto da movimentare"));
        auto* gv = new QVBoxLayout(GroupBox_Pag);
        gv->addWidget(StringGrid_Pag, 1);
        auto* bar = new QHBoxLayout;
        bar->addWidget(Button_Conto);
        bar->addWidget(Button_CodMov);
        bar->addStretch(1);
        gv->addLayout(bar);
        v->addWidget(CheckBox_Pag);
        v->addWidget(GroupBox_Pag, 1);
        v->addStretch(0);
    }
    // Page 22.
    {
        QWidget* page = addPage(22);
        auto* v = new QVBoxLayout(page);
        GroupBox_Col = new QGroupBox(QStringLiteral(" Ordine delle colonne "));
        // The grid starts without rows because their number depends on the mode; ShowColumnOrder
        // sets it.
        StringGrid_Col = new QTableWidget(0, 2);
        StringGrid_Col->setHorizontalHeaderLabels({QString(), QStringLiteral("Nome")});
        StringGrid_Col->verticalHeader()->setVisible(false);
        StringGrid_Col->horizontalHeader()->setStretchLastSection(true);
        // Column 0 carries the letter that identifies each column, and GridColumnOrder reads the
        // order from it. It is squeezed to a width of 1, so the user sees just the names while the
        // letters travel with the rows.
        StringGrid_Col->setColumnWidth(0, 1);
        // Rows can be moved but not typed over: an edited letter would corrupt the stored order.
        StringGrid_Col->setEditTriggers(QAbstractItemView::NoEditTriggers);
        StringGrid_Col->setSelectionBehavior(QAbstractItemView::SelectRows);
        StringGrid_Col->setSelectionMode(QAbstractItemView::SingleSelection);
        CheckBox_Pers = new QCheckBox(QStringLiteral("Personalizzate"));
        Button_Su = new QPushButton(QStringLiteral("Su"));
        Button_Su->setToolTip(QStringLiteral("Sposta verso sopra la colonna selezionata"));
        Button_Giu = new QPushButton(QStringLiteral("Giù"));
        Button_Giu->setToolTip(QStringLiteral("Sposta verso il basso la colonna selezionata"));
        Button_ColDef = new QPushButton(QStringLiteral("Default"));
        Button_ColDef->setToolTip(QStringLiteral("Ripristina l\u2019ordine delle colonne iniziale (default)"));
        auto* h = new QHBoxLayout(GroupBox_Col);
        h->addWidget(StringGrid_Col, 1);
        auto* side = new QVBoxLayout;
        side->addWidget(CheckBox_Pers);
        side->addWidget(Button_Su);
        side->addWidget(Button_Giu);
        side->addWidget(Button_ColDef);
        side->addStretch(1);
        h->addLayout(side);
        v->addWidget(GroupBox_Col, 1);
    }
    // Page 30.
    {
        QWidget* page = addPage(30);
        auto* v = new QVBoxLayout(page);
        CheckBox_Utenti = new QCheckBox(severalOperatorsCaption(mode_));
        CheckBox_Assoc = new QCheckBox(QStringLiteral("Associare agli Utenti registrati con password"));
        // The choices contain category captions looked up at run time and are set in
        // FillCounterParametersForm.
        RadioGroup_Cat = new RadioGroupBox(QStringLiteral(" Collegare il numero utente con la categoria ..."));
        RadioGroup_Cat->setColumns(4);
        GroupBox_Utenti = new QGroupBox(QStringLiteral(" Utenti "));
        StringGrid_Utenti = new QTableWidget(kCounterOperatorCount, 3);
        StringGrid_Utenti->setHorizontalHeaderLabels(
            {QStringLiteral("N."), QStringLiteral("Nome utente"), QStringLiteral("Attivo")});
        StringGrid_Utenti->verticalHeader()->setVisible(false);
        StringGrid_Utenti->setColumnWidth(0, 40);
        StringGrid_Utenti->setColumnWidth(1, 260);
        StringGrid_Utenti->horizontalHeader()->setStretchLastSection(true);
        CheckBox_Attivo = new QCheckBox(QStringLiteral("Utente Attivo"));
        auto* gv = new QVBoxLayout(GroupBox_Utenti);
        gv->addWidget(StringGrid_Utenti, 1);
        gv->addWidget(CheckBox_Attivo);
        v->addWidget(CheckBox_Utenti);
        v->addWidget(CheckBox_Assoc);
        v->addWidget(RadioGroup_Cat);
        v->addWidget(GroupBox_Utenti, 1);
    }

    // The help numbers are assigned last, since they need the pages and controls created above.
    for (int page : kCounterParameterPages)
        setHelp(ParameterPage(page), pageTag(page));
    setHelp(RadioGroup_Sconto, 101, true);
    for (QLineEdit* e : Edit_Sc)
        setHelp(e, 102);
    setHelp(Edit_Qta, 103);
    setHelp(SpinEdit_Listino, 104);
    setHelp(SpinEdit_Lung, 105);
    setHelp(SpinEdit_Copie, 106);
    setHelp(SpinEdit_Spazio, 107);
    setHelp(RadioGroup_Stop, 108, true);
    setHelp(CheckBox_Giac, 109);
    setHelp(CheckBox_DigDescr, 110);
    setHelp(CheckBox_Utenti, 111);
    setHelp(CheckBox_Attivo, 112);
    setHelp(StringGrid_Utenti, 113);
    setHelp(RadioGroup_Cat, 114, true);
    setHelp(CheckBox_Assoc, 115);
    setHelp(StringGrid_Pag, 116);
    setHelp(Button_Conto, 117);
    setHelp(Button_CodMov, 118);
    setHelp(CheckBox_Pag, 119);
    setHelp(GroupBox_Col, 329);
    setHelp(StringGrid_Col, 330);
    setHelp(Button_Su, 331);
    setHelp(Button_Giu, 332);
    setHelp(Button_ColDef, 333);
}

void TFormSysDet::buildTree()
{
    auto entry = [](QTreeWidgetItem* item, int page) {
        // Keeps the part after the last separator: "Personalizza -> Colonne" becomes "Colonne",
        // while "Automatismi" has no separator and stays whole. The page number goes into the
        // item's user data, where TreeView1Click and TreeEntry look for it.
        item->setText(0, GetCounterParameterPageTitle(page).section(QStringLiteral(" -> "), -1));
        item->setData(0, Qt::UserRole, page);
        return item;
    };
    auto* automatic = entry(new QTreeWidgetItem(TreeView1), 10);
    entry(new QTreeWidgetItem(TreeView1), 30);
    auto* personalise = entry(new QTreeWidgetItem(TreeView1), 20);
    // The payment page is offered in the sale-like modes alone; elsewhere TreeEntry(21) finds
    // nothing.
    if (saleLike_)
        entry(new QTreeWidgetItem(personalise), 21);
    entry(new QTreeWidgetItem(personalise), 22);
    TreeView1->expandAll();
    TreeView1->setCurrentItem(automatic);
    ShowParameterPage(10);
    Label_Titolo->setText(GetCounterParameterPageTitle(10));
}

// --- Pages ------------------------------------------------------------------------------------------

QWidget* TFormSysDet::ParameterPage(int page) const
{
    return book_.page(page);
}

bool TFormSysDet::ShowParameterPage(int page)
{
    return book_.show(page);
}

int TFormSysDet::CurrentParameterPage() const
{
    return book_.current();
}

QTreeWidgetItem* TFormSysDet::TreeEntry(int page) const
{
    // Walks the whole tree, nested entries included, and compares the stored page numbers. The
    // result is null for a page that has no entry in this mode.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == page)
            return *it;
    return nullptr;
}

bool TFormSysDet::Shows(const QWidget* control) const
{
    // The page stack hides the pages not chosen: only the state on the page counts.
    const QWidget* page = control;
    // Climbs from the control to the widget lying directly in the page stack. A control that is on
    // no page ends with null and counts as not shown.
    while (page && page->parentWidget() != PageControl1)
        page = page->parentWidget();
    // isVisibleTo tells whether the control would appear if its page were shown, so a control
    // inside a hidden group counts as hidden even when it was not hidden itself.
    return page && (control == page || control->isVisibleTo(page));
}

void TFormSysDet::TreeView1Click()
{
    const QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item)
        return;
    const int page = item->data(0, Qt::UserRole).toInt();
    if (ShowParameterPage(page))
        Label_Titolo->setText(GetCounterParameterPageTitle(page));
    // Loaded here too because a click on the entry of the page already shown does not change the
    // stack and sends no signal. The click then brings back the page's help after that of a single
    // control was read.
    help_->LoadHelpNumber(helpNumber(pageTag(page)));
}

// --- Filling and taking back ------------------------------------------------------------------------

void TFormSysDet::FillCounterParametersForm()
{
    const CounterParameters& p = CurrentCounterParameters;
    const DocumentParameterRecord& d = DocumentParameters;
    // The count must be set before ShowColumnOrder, which takes the number of rows from it.
    CounterColumnCount = CounterColumnCountOf(mode_);

    RadioGroup_Cat->setItems({QStringLiteral("Nessuna"), categoryCaption(0), categoryCaption(1), categoryCaption(2)});
    // Restoring the defaults is offered only while the reserved commands are enabled.
    Button_def->setVisible(ReservedCommandsEnabled);
    // The box comes first: ShowColumnOrder ignores the stored letters while it is unchecked.
    CheckBox_Pers->setChecked(p.CustomColumnOrder);
    ShowColumnOrder(p.ColumnOrder);

    // The choices must be in place before an index is selected. Those of RadioGroup_Stop were just
    // refilled by ShowColumnOrder and number one more than the columns, so an index saved with
    // more columns may no longer fit and is checked against the count.
    RadioGroup_Sconto->setItemIndex(ClampIndexToCount(d.DetailDiscountSource, RadioGroup_Sconto->count()));
    RadioGroup_Stop->setItemIndex(ClampIndexToCount(d.EntryStopColumn, RadioGroup_Stop->count()));
    RadioGroup_Cat->setItemIndex(ClampIndexToCount(p.OperatorCategoryLink, RadioGroup_Cat->count()));

    Edit_Sc[0]->setText(FormatNumber(PercentPlusFormatCode, true, p.FixedDiscount1));
    Edit_Sc[1]->setText(FormatNumber(0, true, p.FixedDiscount2));
    Edit_Sc[2]->setText(FormatNumber(0, true, p.FixedDiscount3));
    Edit_Qta->setText(FormatNumber(QuantityFormatCode, true, d.DefaultQuantity));
    SpinEdit_Listino->setValue(p.PriceListNumber);
    SpinEdit_Lung->setValue(p.MinimumFormLength);
    SpinEdit_Copie->setValue(p.CopiesToPrint);
    SpinEdit_Spazio->setValue(p.InitialBlankLines);

    CheckBox_DigDescr->setChecked(d.TypeArticleDescription);
    CheckBox_Giac->setChecked(d.StockCheckWarning);
    CheckBox_Pag->setChecked(p.PaymentTypesToJournal);
    CheckBox_Utenti->setChecked(p.SeveralOperators);
    CheckBox_Assoc->setChecked(p.OperatorsAreLoggedUsers);

    const QStringList payments = CounterPaymentTypeNames();
    for (int n = 0; n < kCounterPaymentTypeCount; ++n) {
        // The account cell holds the number, a blank and the name, for instance 12 followed by the
        // account's name. StoreCounterParametersForm takes back just the first two characters, so
        // the number has to stay at the start of the cell.
        const QString number = FormatTwoDigits(p.PaymentAccount[size_t(n)]);
        setCellText(StringGrid_Pag, n, 0, payments[n], false);
        setCellText(StringGrid_Pag, n, 1, number + QLatin1Char(' ') + GetAccountNameByNumber(number));
        setCellText(StringGrid_Pag, n, 2, p.PaymentMovementCode[size_t(n)]);
    }
    for (int n = 0; n < kCounterOperatorCount; ++n) {
        // Row 0 is operator 1: the grid and the arrays count from 0, the number shown counts from
        // 1.
        setCellText(StringGrid_Utenti, n, 0, QString::number(n + 1), false);
        setCellText(StringGrid_Utenti, n, 1, p.OperatorName[size_t(n)]);
        setCellText(StringGrid_Utenti, n, 2, FlagToSN(p.OperatorActive[size_t(n)]));
    }
}

bool TFormSysDet::StoreCounterParametersForm()
{
    // Moves the controls into the parameters in memory; writing the file is a separate step of
    // OpenCounterParametersForm. The result is true when a number could not be read, not when all
    // went well.
    CounterParameters& p = CurrentCounterParameters;
    DocumentParameterRecord& d = DocumentParameters;
    p.PriceListNumber = SpinEdit_Listino->value();
    p.MinimumFormLength = SpinEdit_Lung->value();
    p.CopiesToPrint = SpinEdit_Copie->value();
    p.InitialBlankLines = SpinEdit_Spazio->value();
    d.TypeArticleDescription = CheckBox_DigDescr->isChecked();
    d.StockCheckWarning = CheckBox_Giac->isChecked();
    p.CustomColumnOrder = CheckBox_Pers->isChecked();
    p.PaymentTypesToJournal = CheckBox_Pag->isChecked();
    p.SeveralOperators = CheckBox_Utenti->isChecked();
    p.OperatorsAreLoggedUsers = CheckBox_Assoc->isChecked();
    d.DetailDiscountSource = RadioGroup_Sconto->itemIndex();
    d.EntryStopColumn = RadioGroup_Stop->itemIndex();
    p.OperatorCategoryLink = RadioGroup_Cat->itemIndex();
    // Needs CustomColumnOrder assigned above. With the box unchecked the default letters are
    // stored, whatever order the grid shows.
    p.ColumnOrder = p.CustomColumnOrder ? GridColumnOrder() : kAlphabeticalOrder;

    // One flag goes through all the conversions below, so the user gets a single report at the end
    // instead of one for each field.
    bool error = false;
    p.FixedDiscount1 = ParseNumberFlag(Edit_Sc[0]->text(), PercentPlusFormatCode, error);
    p.FixedDiscount2 = ParseIntegerFlag(Edit_Sc[1]->text(), error);
    p.FixedDiscount3 = ParseIntegerFlag(Edit_Sc[2]->text(), error);
    d.DefaultQuantity = ParseNumberFlag(Edit_Qta->text(), QuantityFormatCode, error);
    for (int n = 0; n < kCounterOperatorCount; ++n) {
        p.OperatorName[size_t(n)] = cellText(StringGrid_Utenti, n, 1);
        // A blank cell counts as active, the same reading StringGrid_UtentiClick uses for the
        // check box.
        p.OperatorActive[size_t(n)] = StartsWithSOrBlank(cellText(StringGrid_Utenti, n, 2));
    }
    for (int n = 0; n < kCounterPaymentTypeCount; ++n) {
        // Takes the number from the front of the cell: "12 Cassa" gives 12, and "7 Cassa" gives "7
        // ", trimmed to 7. The account name is not stored.
        p.PaymentAccount[size_t(n)] = ParseIntegerFlag(cellText(StringGrid_Pag, n, 1).left(2).trimmed(), error);
        p.PaymentMovementCode[size_t(n)] = cellText(StringGrid_Pag, n, 2);
    }
    ReportNumericError(error, QString());
    return error;
}

void TFormSysDet::ApplyVisibilityRules()
{
    // Position 1 is the fixed discount, the one choice that uses the three percentage fields.
    const bool fixed = RadioGroup_Sconto->itemIndex() == 1;
    for (QLineEdit* e : Edit_Sc)
        e->setVisible(fixed);
    const bool custom = CheckBox_Pers->isChecked();
    for (QPushButton* b : {Button_Su, Button_Giu, Button_ColDef})
        b->setVisible(custom);
    const bool operators = CheckBox_Utenti->isChecked();
    GroupBox_Utenti->setVisible(operators);
    RadioGroup_Cat->setVisible(operators);
    CheckBox_Assoc->setVisible(operators);
    // The journal accounts by payment type concern mode 1 alone, which is narrower than the
    // sale-like test used for the tree. The group also needs its box checked.
    CheckBox_Pag->setVisible(mode_ == 1);
    GroupBox_Pag->setVisible(mode_ == 1 && CheckBox_Pag->isChecked());
    // The search lists visible controls, so a change of visibility makes its lines out of date;
    // they are built again at the next typed phrase.
    searchStale_ = true;
}

// --- The column grid --------------------------------------------------------------------------------

void TFormSysDet::ShowColumnOrder(const QString& letters)
{
    const int count = CounterColumnCount;
    // Stored letters are used only when the box is checked and there are enough of them. With 12
    // columns, a text of 10 letters would be read past its end below, so the default order
    // replaces it; surplus letters are ignored.
    const QString order = CheckBox_Pers->isChecked() && letters.size() >= count ? letters : kAlphabeticalOrder;
    StringGrid_Col->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        setCellText(StringGrid_Col, i, 0, QString(order.at(i)));
        setCellText(StringGrid_Col, i, 1, GetRetailColumnCaption(order.at(i)));
    }
    // The choices of the stopping column repeat these captions in the same order, so they are
    // refilled each time the grid changes.
    FillTypeUpToChoices();
    UpdateColumnMoveButtons();
}

QString TFormSysDet::GridColumnOrder() const
{
    // Reads the letters from top to bottom: rows B, A, C give "BAC".
    QString letters;
    for (int i = 0; i < StringGrid_Col->rowCount(); ++i)
        letters += cellText(StringGrid_Col, i, 0).left(1);
    return letters;
}

void TFormSysDet::FillTypeUpToChoices()
{
    // "Nessuno" takes position 0, so position 3 means the third row of the grid. The stored
    // EntryStopColumn is such a position and not a column letter, so it follows the place in the
    // order rather than a given column.
    QStringList items{QStringLiteral("Nessuno")};
    for (int i = 0; i < StringGrid_Col->rowCount(); ++i)
        items << cellText(StringGrid_Col, i, 1);
    RadioGroup_Stop->setItems(items);
}

void TFormSysDet::UpdateColumnMoveButtons()
{
    // Without a current row the index is -1 and both buttons are disabled; on the first row only
    // "Giù" can work, on the last only "Su", given more than one row.
    const int row = StringGrid_Col->currentRow();
    Button_Su->setEnabled(row > 0);
    Button_Giu->setEnabled(row >= 0 && row < StringGrid_Col->rowCount() - 1);
}

void TFormSysDet::Button_SuClick()
{
    const int row = StringGrid_Col->currentRow();
    if (row <= 0)
        return;
    SwapGridRows(StringGrid_Col, row, row - 1);
    // The selection follows the moved row, so repeated clicks carry the same column further up.
    // The change of current cell also updates the two buttons.
    StringGrid_Col->setCurrentCell(row - 1, 1);
    FillTypeUpToChoices();
}

void TFormSysDet::Button_GiuClick()
{
    const int row = StringGrid_Col->currentRow();
    // The last row has nothing below it: with 5 rows, row 4 stops here.
    if (row < 0 || row >= StringGrid_Col->rowCount() - 1)
        return;
    SwapGridRows(StringGrid_Col, row, row + 1);
    StringGrid_Col->setCurrentCell(row + 1, 1);
    FillTypeUpToChoices();
}

void TFormSysDet::Button_ColDefClick()
{
    // An empty text is shorter than any column count above zero, so ShowColumnOrder falls back to
    // the default letters. The custom box stays checked and the user can go on moving rows from
    // there.
    ShowColumnOrder(QString());
}

void TFormSysDet::StringGrid_ColExit()
{
    // The order enters the parameters in memory as soon as the grid is left, without waiting for
    // "OK"; the file is written only after confirmation.
    CurrentCounterParameters.ColumnOrder = CheckBox_Pers->isChecked() ? GridColumnOrder() : kAlphabeticalOrder;
    FillTypeUpToChoices();
    ApplyVisibilityRules();
}

// --- Operators and payment types ----------------------------------------------------------------------

void TFormSysDet::StringGrid_UtentiClick()
{
    const int row = StringGrid_Utenti->currentRow();
    // Without a current row the box is shown checked. setChecked does not emit clicked, so
    // following the selection never writes back into the grid.
    CheckBox_Attivo->setChecked(row < 0 || StartsWithSOrBlank(cellText(StringGrid_Utenti, row, 2)));
}

void TFormSysDet::CheckBox_AttivoClick()
{
    const int row = StringGrid_Utenti->currentRow();
    // The grid cell is the value that gets stored; the check box is just a way to edit it for the
    // current row.
    if (row >= 0)
        setCellText(StringGrid_Utenti, row, 2, FlagToSN(CheckBox_Attivo->isChecked()));
}

void TFormSysDet::Button_ContoClick()
{
    const int row = StringGrid_Pag->currentRow();
    // The chooser leaves its result in the shared active account, read just below. When it is
    // cancelled the cell keeps its text.
    if (row < 0 || !ChooseActiveAccount(true))
        return;
    setCellText(StringGrid_Pag, row, 1, ActiveAccountNumber + QLatin1Char(' ') + ActiveAccountName);
}

void TFormSysDet::Button_CodMovClick()
{
    const int row = StringGrid_Pag->currentRow();
    if (row < 0)
        return;
    // ChooseMovementCode takes no argument, so the row's account is made the active one
    // beforehand. A blank answer leaves the code as it was.
    ActivateAccountFromText(cellText(StringGrid_Pag, row, 1));
    const QString code = ChooseMovementCode();
    if (!IsBlank(code))
        setCellText(StringGrid_Pag, row, 2, code);
}

void TFormSysDet::EditNumberExit(QLineEdit* edit, int code)
{
    const QString text = edit->text();
    const QString formatted = ReformatNumberOrWarn(text, code);
    // Setting the text moves the cursor and signals a change, so it is done only when the format
    // really differs.
    if (formatted != text)
        edit->setText(formatted);
}

// --- Commands ----------------------------------------------------------------------------------------

void TFormSysDet::BitBtn1Click()
{
    // OpenCounterParametersForm looks at this flag and not at the dialog's result; cancelling
    // leaves it unset.
    Confirmed = true;
    accept();
}

void TFormSysDet::BitBtn2Click()
{
    reject();
}

void TFormSysDet::BitBtn5Click()
{
    OpenHelpPage(saleLike_ ? QStringLiteral("utilita\\parametri_vendite_dett.html")
                           : QStringLiteral("utilita\\parametri_carico_prod.html"));
}

void TFormSysDet::Button_defClick()
{
    if (!AskYesNo(QStringLiteral("Confermi \"Ripristino\" parametri di default")))
        return;
    // The defaults replace the parameters in memory and the controls are filled from them; the
    // file changes only if the user then presses "OK". The visibility rules must follow because
    // filling the boxes sends no clicked signal.
    SetCounterParameterDefaults(mode_);
    FillCounterParametersForm();
    ApplyVisibilityRules();
}

// --- Search ----------------------------------------------------------------------------------------

void TFormSysDet::BuildParameterSearchIndex(bool includeHidden)
{
    // Each setting is listed with its page, and a spin box or edit is represented by its label,
    // which has the text to search. A new setting must be added here to be found.
    const std::pair<QWidget*, int> settings[] = {
        {RadioGroup_Stop, 10}, {CheckBox_DigDescr, 10}, {CheckBox_Giac, 10},  {CheckBox_Utenti, 30},
        {CheckBox_Assoc, 30},  {RadioGroup_Cat, 30},    {RadioGroup_Sconto, 20}, {Label_Qta, 20},
        {Label_Listino, 20},   {Label_Lung, 20},        {Label_Copie, 20},    {Label_Spazio, 20},
        {CheckBox_Pag, 21},    {GroupBox_Pag, 21},      {GroupBox_Col, 22},   {CheckBox_Pers, 22},
    };
    searchLines_.clear();
    for (auto [control, page] : settings) {
        // The typed search passes false and skips what the current mode or choices hide; the
        // search file passes true and takes everything.
        if (!includeHidden && !Shows(control))
            continue;
        QString caption;
        if (auto* box = qobject_cast<QCheckBox*>(control))
            caption = box->text();
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            caption = group->title();
        else if (auto* label = qobject_cast<QLabel*>(control))
            caption = label->text();
        // The page number comes after the bar, as in "Ordine delle colonne  |22". Edit_CercaChange
        // shows the part before the bar and ListBox_CercaClick reads the number after it.
        searchLines_ << caption.trimmed() + QStringLiteral("  |") + QString::number(page);
    }
    searchStale_ = false;
}

void TFormSysDet::Edit_CercaChange()
{
    // The index is built at the first use and again after a change of visibility, not at each key
    // typed.
    if (searchLines_.size() < 2 || searchStale_)
        BuildParameterSearchIndex(false);
    const QString phrase = Edit_Cerca->text().trimmed().toUpper();
    // Clearing the phrase leaves the previous results in the list, as the return comes before they
    // are emptied.
    if (IsBlank(phrase))
        return;
    ListBox_Cerca->clear();
    foundLines_.clear();
    for (const QString& line : searchLines_) {
        if (!line.toUpper().contains(phrase))
            continue;
        ListBox_Cerca->addItem(line.section(QLatin1Char('|'), 0, 0).trimmed());
        // foundLines_ grows together with the visible list, so the same row number addresses both
        // and leads from a clicked caption to its page.
        foundLines_ << line;
    }
}

void TFormSysDet::ListBox_CercaClick()
{
    const int row = ListBox_Cerca->currentRow();
    if (row < 0 || row >= foundLines_.size())
        return;
    const int page = foundLines_[row].section(QLatin1Char('|'), -1).toInt();
    // The title changes only when the page could be shown; its help is loaded by the signal of the
    // page stack.
    if (ShowParameterPage(page))
        Label_Titolo->setText(GetCounterParameterPageTitle(page));
}

void TFormSysDet::WriteParameterSearchFile()
{
    const QString path = GetSearchMemoFileName(2);
    // The file is refreshed but never created here: when it does not exist there is nothing to do.
    if (!FileExists(path))
        return;
    BuildParameterSearchIndex(true);
    // The index now contains hidden settings too, so it is marked out of date and the next typed
    // phrase builds the visible ones again.
    searchStale_ = true;
    TextFile file;
    if (!file.OpenRewrite(path)) {
        // The result is taken and dropped: a search file that cannot be opened does not stop the
        // dialog from closing.
        TakeIOResult();
        return;
    }
    for (const QString& line : searchLines_) {
        const int page = line.section(QLatin1Char('|'), -1).toInt();
        // Three fields separated by bars: the caption, the full title of the page and a fixed 4,
        // for instance "Ordine delle colonne   |   Personalizza -> Colonne   |   4".
        file.WriteLine(line.section(QLatin1Char('|'), 0, 0).trimmed() + QStringLiteral("   |   ") +
                       GetCounterParameterPageTitle(page) + QStringLiteral("   |   4"));
    }
    file.Close();
    TakeIOResult();
}

// --- Events ----------------------------------------------------------------------------------------

bool TFormSysDet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid_Col && event->type() == QEvent::FocusOut) {
        StringGrid_ColExit();
    } else if (watched == StringGrid_Utenti && event->type() == QEvent::KeyPress) {
        // Typing into a row makes its operator active.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Accepts one character with a code from 48 to 122, which is "0" to "z": "5" is 53 and
        // passes, while a space (32), Enter and the arrows do not.
        if (text.size() == 1 && text.at(0).unicode() >= 48 && text.at(0).unicode() <= 122) {
            CheckBox_Attivo->setChecked(true);
            // Called directly because setChecked does not emit clicked; without it the cell would
            // keep its old value.
            CheckBox_AttivoClick();
        }
    }
    // Both cases above only watch: the event still goes on, so the grid handles the key or the
    // loss of focus as usual.
    return QDialog::eventFilter(watched, event);
}

void TFormSysDet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Position, grid style and hints are applied at the first showing; later ones keep what the
    // user has changed since.
    if (placed_)
        return;
    placed_ = true;
    RestoreParameterBookPlacement(this, 570);
    for (QTableWidget* grid : {StringGrid_Pag, StringGrid_Col, StringGrid_Utenti})
        ApplyGridStyle(grid);
    // Set again after the grid style, so that the column of letters stays narrow whatever the
    // style did to the widths.
    StringGrid_Col->setColumnWidth(0, 1);
    help_->ApplyHints();
    // The first page was chosen before the signals were connected, so its help is loaded here.
    help_->LoadHelpNumber(helpNumber(pageTag(CurrentParameterPage())));
}

void TFormSysDet::done(int result)
{
    // Accepting and rejecting both end here. If the dialog closes while the grid still has the
    // focus, the order is taken now, since no loss of focus has reported it.
    if (StringGrid_Col->hasFocus())
        StringGrid_ColExit();
    WriteParameterSearchFile();
    // A dialog that was never shown has no position restored, and saving it would replace the
    // user's placement with the initial size.
    if (placed_)
        SaveParameterBookPlacement(this);
    QDialog::done(result);
}

// --- Opening ----------------------------------------------------------------------------------------

void OpenCounterParametersForm(CounterMode mode)
{
    // Without access to the module nothing is loaded and no dialog appears.
    if (!CheckModuleAccess(17, true, true))
        return;
    // The form's constructor fills its controls from the parameters in memory, so they must be
    // loaded for this mode first.
    LoadCounterParameters(mode);
    TFormSysDet form(mode);
    // Choosing an account or a movement code in the dialog changes the active account shared with
    // the rest of the program. It is kept here and put back at the end, after "OK" as well as
    // after cancelling.
    SaveActiveAccount(form.SavedAccount);
    ShowFormModal(form);
    if (form.Confirmed) {
        // The controls are read after the dialog has closed but while the form still exists, and
        // the save below writes what this call put in memory.
        form.StoreCounterParametersForm();
        // "OK" must not close as if saved when nothing was written.
        bool saved = false;
        // A refused save and an IoError both leave saved false, so they lead to the same message
        // with the file's path.
        try {
            saved = SaveCounterParameters(mode);
        } catch (const IoError&) {
        }
        if (!saved)
            ShowError(QStringLiteral("Impossibile scrivere il file ") + GetCounterParameterFilePath(mode));
    }
    RestoreActiveAccount(form.SavedAccount);
}

}  // namespace zel
