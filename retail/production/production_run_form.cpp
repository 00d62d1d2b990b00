/*
 * Runs the production window: articles and quantities typed or loaded in the entry grid become a
 * work bill, an explosion, a summary and a maximum producible quantity, or are posted to the
 * warehouse as a production run. The two OpenProductionRunForm functions check access, fill the
 * form and its settings, complete a run left interrupted, then show the window or post at once.
 * Each command turns the grid into the shared CurrentDocumentRows list, uses it and frees it, so
 * these lists must never be assumed to survive from one command to the next. A cell edit takes
 * effect when it is committed, on leaving the cell, on the entry key or at the start of a command
 * that needs it. The filling_ flag marks writes made by the program, so that they are not taken
 * for typing.
 */
#include "retail/production/production_run_form.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/quick_column_edit.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/clock.h"
#include "core/commit_first_delegate.h"
#include "core/format_codes.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/output_hooks.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_file_window.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/active_warehouse.h"
#include "documents/active_warehouse_form.h"
#include "documents/article_lookup.h"
#include "documents/document_posting_record.h"
#include "documents/text_import_parameters_form.h"
#include "documents/document_parameters.h"
#include "printing/print_commands.h"
#include "documents/goods/bill_of_materials.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "masterdata/element_photos.h"
#include "masterdata/grid_sort_dialog.h"
#include "masterdata/record_editor.h"
#include "retail/production/production_run.h"
#include "retail/production/production_run_posting.h"
#include "retail/retail_services.h"
#include "retail/row_entry_grid.h"
#include "retail/tool_buttons.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/stock_posting.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// History file that ArchivioStorico1Click passes to ShowRecordHistory.
constexpr char16_t kRunHistoryFile[] = u"LancProd.log";
// The slots are passed to PreviewGridForPrint, one for each printable grid, so the four layouts
// stay apart.
constexpr int kListPrintSlot = 23;
constexpr int kWorkBillPrintSlot = 24;
constexpr int kExplosionPrintSlot = 5;
constexpr int kSummaryPrintSlot = 26;
constexpr int kNavy = 0x800000;  // Windows colour values (BGR)
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
constexpr RowEntryColumns kRunEntryColumns{kRunCodeColumn, kRunDescriptionColumn};

// Builds the text of a category cell as number, dash and name: 12 with the name Legno gives
// "12-Legno", and 12 without a name gives just "12". A number outside 1 to 250 gives an empty
// text, so 0 reads as no category.
QString categoryText(int kind, int n)
{
    if (n < 1 || n > 250)
        return {};
    const QString name = FormatCategoryEntry(kind, n, 2).trimmed();
    return name.isEmpty() ? QString::number(n) : QString::number(n) + u'-' + name;
}

QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

// A null article yields an empty text instead of a lookup, which lets the article panel refresh
// itself on an empty row with the same calls.
QString roleText(RecArchivio* articles, const ELEM* article, int role)
{
    return article ? GetElementPredefinedValueTrim(articles, article, role) : QString();
}

// The category cell of a role's value, normalised to its kind's number and name.
QString roleCategoryText(RecArchivio* articles, const ELEM* article, int role, int kind)
{
    // toInt gives 0 when there are no digits to read, and categoryText turns that 0 into an empty
    // cell.
    return categoryText(kind, LeadingDigits(roleText(articles, article, role)).toInt());
}

bool contains(const std::vector<int>& columns, int column)
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Inside a QDialog push buttons are auto-default unless told otherwise, and Enter would then press
// one of them. Here Enter belongs to the entry grid, where it moves from cell to cell.
QPushButton* makeButton(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// --- Building ---------------------------------------------------------------------------------------------

TFormDisLav::TFormDisLav(RecArchivio* articles, QWidget* parent) : QDialog(parent), articles_(articles)
{
    setObjectName(QStringLiteral("FormDisLav"));
    setWindowTitle(QStringLiteral("Produzione"));
    SetWeightDecimals();
    // The order matters. BuildMenus hangs the menu bar on the layout that BuildControls creates,
    // and PrepareGrid sets the visibility and state of actions and buttons made by both.
    BuildControls();
    BuildMenus();
    PrepareGrid();
    resize(1180, 720);
}

TFormDisLav::~TFormDisLav() = default;

// Creates the tool bar, the entry grid, the five pages and their connections. The layout is set
// last, and BuildMenus relies on it being there.
void TFormDisLav::BuildControls()
{
    ToolBar1 = MakeTextToolBar<TFormDisLav>(this, {
        {ToolButtonLancio, QStringLiteral("Lancio prod."), QStringLiteral("Lancio della produzione"),
         &TFormDisLav::Lanciodellaproduzione1Click},
        {ToolButtonDistinta, QStringLiteral("Distinta"), QStringLiteral("Distinta di Lavorazione"),
         &TFormDisLav::DistintadiLavorazione1Click},
        {ToolButtonStampa, QStringLiteral("Stampa"), QStringLiteral("Stampa"), &TFormDisLav::Stampa1Click},
        {ToolButtonCopia, QStringLiteral("Copia"), QStringLiteral("Copia su"), &TFormDisLav::Copiasu1Click},
        {ToolButtonIncolla, QStringLiteral("Incolla"), QStringLiteral("Incolla da"), &TFormDisLav::Copiada1Click},
        {ToolButtonSospendi, QStringLiteral("Sospendi"), QStringLiteral("Sospendi"), &TFormDisLav::Sospendi1Click},
        {ToolButtonRicerca, QStringLiteral("Ricerca"), QStringLiteral("Ricerca"), &TFormDisLav::Ricerca1Click},
        {ToolButtonRapida, QStringLiteral("Rapida"), QStringLiteral("Ricerca Rapida"),
         &TFormDisLav::RicercaRapida1Click},
        {ToolButtonDB, QStringLiteral("D. B."), QStringLiteral("Distinta Base"), &TFormDisLav::DistintaBase1Click},
        {ToolButtonGrafico, QStringLiteral("Grafico"), QStringLiteral("Grafico Esplosione D.B."),
         &TFormDisLav::GraficoEsplosioneDB1Click},
        {ToolButton_Foto, QStringLiteral(" Foto "), QStringLiteral("Foto dell'articolo"),
         &TFormDisLav::ToolButton_FotoClick},
        {ToolButton12, QStringLiteral("Analisi"), QStringLiteral("Analisi P. Nota"), &TFormDisLav::ToolButton12Click},
        {ToolButtonCalc, QStringLiteral("Calc"), QStringLiteral("Calcolatrice"), &TFormDisLav::Calcolatrice1Click},
        {ToolButtonEtc, QStringLiteral("Etc"), QStringLiteral("Stampa Etichette"), &TFormDisLav::StampaEtichette1Click},
        {ToolButton17, QStringLiteral("Esci"), QStringLiteral("Esci"), &TFormDisLav::ToolButton17Click}
    });

    StringGrid1 = MakeRowEntryGrid(this, kRunGridRows, kRunColumnCount);
    // The remembered cell is the pair of position and text against which a later commit decides
    // whether anything was changed. It can be bound only once the grid exists.
    edited_ = RememberedCell(StringGrid1);
    StringGrid1->setItemDelegate(new RowEntryCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            // Row 0 and column 0 are ordinary cells used as headings, so the style callback leaves
            // their colours alone and gives them only the alignment.
            const int column = index.column();
            if (column == kRunQuantityColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            if (column == 0 || index.row() == 0)
                return;
            int colour = CommonGridCellColour(index.row(), column, StringGrid1->currentRow(), -1, -1);
            if (column == kRunQuantityColumn)
                colour = ShiftColourBrightness(colour, -6);
            // Text colour 0 is black. The bill column is painted white on white, because it holds
            // a coded record number that the form needs but the user should not read;
            // SetColumnWidths also shrinks it to a sliver.
            int text = 0;
            if (column == kRunCodeColumn || column == kRunDescriptionColumn)
                text = kNavy;
            else if (column == kRunQuantityColumn)
                text = kMaroon;
            else if (column == kRunBomColumn)
                colour = text = 0xFFFFFF;
            option->backgroundBrush = ColourFromWindowsValue(colour);
            option->palette.setColor(QPalette::Text, ColourFromWindowsValue(text));
        },
        [this](int key) { GridKeyEnter(key); }, {}, this));
    StringGrid1->installEventFilter(this);
    // Moving to another cell is what commits the one just left, so the grid needs no confirm key.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { CurrentCellChanged(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { RefreshArticlePanel(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormDisLav::GridDoubleClick);
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Writes by the program raise filling_, and without this test filling a row from an
        // article would look like the user typing a code.
        if (filling_)
            return;
        // typed_ tells CommitCell that a person wrote in the code or description cell. That makes
        // a new code replace the article even on a row that already has a description.
        if (IsTypedEntry(edited_, item->row(), item->column(), kRunEntryColumns))
            typed_ = true;
        if (item->column() == kRunCodeColumn)
            UpdateCommands();
    });

    // " Info ".
    TabSheetInfo = new QWidget;
    // These labels are made without a parent; the page's layout adopts them when they are added,
    // and from then on the page owns them.
    auto label = [] {
        auto* l = new QLabel;
        l->setWordWrap(true);
        return l;
    };
    LabelPrezzi = label();
    LabelCosti = label();
    LabelDate = label();
    LabelQuantita = label();
    Label1_Mm = label();
    // A QLabel has no click signal, so the mouse release is caught in eventFilter to open the
    // warehouse choice.
    Label1_Mm->installEventFilter(this);
    LabelFornitori = label();
    ButtonMag = makeButton(QStringLiteral("Mag."), this);
    connect(ButtonMag, &QPushButton::clicked, this, &TFormDisLav::MagazzinoAttivo1Click);
    LabelMag = label();
    Button2 = makeButton(QStringLiteral("Visualizza Articolo"), this);
    connect(Button2, &QPushButton::clicked, this, &TFormDisLav::Button2Click);
    auto* info = new QGridLayout(TabSheetInfo);
    info->addWidget(LabelPrezzi, 0, 0, 2, 1);
    info->addWidget(LabelCosti, 0, 1);
    info->addWidget(LabelDate, 1, 1);
    info->addWidget(LabelQuantita, 0, 2);
    info->addWidget(Label1_Mm, 1, 2);
    info->addWidget(LabelFornitori, 2, 0, 1, 3);
    auto* mag = new QHBoxLayout;
    mag->addWidget(ButtonMag);
    mag->addWidget(LabelMag, 1);
    mag->addWidget(Button2);
    info->addLayout(mag, 3, 0, 1, 3);
    info->setRowStretch(4, 1);
    info->setColumnStretch(0, 1);
    info->setColumnStretch(1, 1);
    info->setColumnStretch(2, 1);

    // "Dati".
    TabSheetDati = new QWidget;
    Edit1 = new QLineEdit(TabSheetDati);
    SpinEdit1 = new QSpinBox(TabSheetDati);
    // A spin box runs from 0 to 99 by default and setValue clamps to the range, so without this a
    // stored run number of 1250 would be shown, and then saved, as 99.
    SpinEdit1->setRange(0, 999999999);
    DateTimePicker1 = new QDateEdit(TabSheetDati);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    Edit2 = new QLineEdit(TabSheetDati);
    SpinEdit2 = new QSpinBox(TabSheetDati);
    SpinEdit2->setRange(0, 999999999);
    CheckBox1 = new QCheckBox(QStringLiteral("Produrre considerando la Quantità esistente"), TabSheetDati);
    CheckBox2 = new QCheckBox(QStringLiteral("x confezioni"), TabSheetDati);
    CheckBox3 = new QCheckBox(QStringLiteral("decimali"), TabSheetDati);
    CheckBox3->setVisible(false);
    // Hiding the decimals box does not untick it: ComputeWorkBill reads its state whether or not
    // it can be seen.
    connect(CheckBox2, &QCheckBox::toggled, CheckBox3, &QCheckBox::setVisible);
    CheckBox_gmz = new QCheckBox(QStringLiteral("Segnalare se la giacenza di un articolo è minore di zero"), TabSheetDati);
    CheckBox_inProd = new QCheckBox(QStringLiteral("Utilizzare \"Stampato\" per indicare \"In Produzione\""), TabSheetDati);
    auto* dati = new QGridLayout(TabSheetDati);
    auto* run = new QFormLayout;
    run->addRow(QStringLiteral("Descrizione movimento"), Edit1);
    run->addRow(QStringLiteral("Numero"), SpinEdit1);
    run->addRow(QStringLiteral("Data"), DateTimePicker1);
    auto* bill = new QFormLayout;
    bill->addRow(QStringLiteral("Descrizione distinta"), Edit2);
    bill->addRow(QStringLiteral("Numero distinta"), SpinEdit2);
    dati->addLayout(run, 0, 0);
    dati->addLayout(bill, 0, 1);
    auto* checks = new QVBoxLayout;
    auto* packages = new QHBoxLayout;
    packages->addWidget(CheckBox2);
    packages->addWidget(CheckBox3);
    packages->addStretch(1);
    checks->addWidget(CheckBox1);
    checks->addLayout(packages);
    checks->addWidget(CheckBox_gmz);
    checks->addWidget(CheckBox_inProd);
    dati->addLayout(checks, 0, 2);
    dati->setRowStretch(1, 1);

    // "Distinta".
    TabSheetDistinta = new QWidget;
    StringGrid2 = MakeRowGrid(TabSheetDistinta, 2, kWorkBillColumnCount);
    // The result grids are read-only, since the next computation overwrites them and nothing is
    // read back from them into the run.
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ButtonAggiornaDistinta = makeButton(QStringLiteral("Aggiorna"), TabSheetDistinta);
    BitBtn3 = makeButton(QStringLiteral("Stampa"), TabSheetDistinta);
    Button_Ordina = makeButton(QStringLiteral("Ordina"), TabSheetDistinta);
    BitBtn4 = makeButton(QStringLiteral("Crea Ordine"), TabSheetDistinta);
    ButtonSceltaMagazzini = makeButton(QStringLiteral("Scelta Magazzini"), TabSheetDistinta);
    ButtonSpostaMerce = makeButton(QStringLiteral("Sposta Merce fra Magazzini"), TabSheetDistinta);
    ButtonStampaEtichette = makeButton(QStringLiteral("Stampa Etichette"), TabSheetDistinta);
    // The refresh buttons of the three result pages all call this handler, because one computation
    // fills the three grids together.
    connect(ButtonAggiornaDistinta, &QPushButton::clicked, this, &TFormDisLav::DistintadiLavorazione1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormDisLav::BitBtn3Click);
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormDisLav::Button_OrdinaClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormDisLav::BitBtn4Click);
    connect(ButtonSceltaMagazzini, &QPushButton::clicked, this, &TFormDisLav::SceltaMagazzini1Click);
    connect(ButtonSpostaMerce, &QPushButton::clicked, this, &TFormDisLav::SpostaMercefraMagazzini1Click);
    connect(ButtonStampaEtichette, &QPushButton::clicked, this, &TFormDisLav::StampaEtichette1Click);
    GroupBoxMax = new QGroupBox(QStringLiteral(" Max produzione dell'ordine "), TabSheetDistinta);
    LabelMax = new QLabel(QStringLiteral("-"), GroupBoxMax);
    LabelMax->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LabelInsuff = new QLabel(GroupBoxMax);
    LabelInsuff->setToolTip(QStringLiteral("Indica l'articolo che va per prima in sottoscorta"));
    auto* max = new QHBoxLayout(GroupBoxMax);
    max->addWidget(LabelMax);
    max->addWidget(LabelInsuff, 1);
    auto* billButtons = new QHBoxLayout;
    for (QPushButton* b : {ButtonAggiornaDistinta, BitBtn3, Button_Ordina, BitBtn4, ButtonSceltaMagazzini,
                           ButtonSpostaMerce, ButtonStampaEtichette})
        billButtons->addWidget(b);
    billButtons->addWidget(GroupBoxMax, 1);
    auto* billPage = new QVBoxLayout(TabSheetDistinta);
    billPage->addLayout(billButtons);
    billPage->addWidget(StringGrid2, 1);

    // "Esplosione".
    TabSheetEsplosione = new QWidget;
    StringGrid_espl = MakeRowGrid(TabSheetEsplosione, 2, kExplosionColumnCount);
    StringGrid_espl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ButtonAggiornaEspl = makeButton(QStringLiteral("Aggiorna"), TabSheetEsplosione);
    Button2_espl = makeButton(QStringLiteral("Stampa"), TabSheetEsplosione);
    connect(ButtonAggiornaEspl, &QPushButton::clicked, this, &TFormDisLav::DistintadiLavorazione1Click);
    connect(Button2_espl, &QPushButton::clicked, this, &TFormDisLav::Button2_esplClick);
    LabelMateriaPrima = new QLabel(TabSheetEsplosione);
    LabelProdottoFinito = new QLabel(TabSheetEsplosione);
    LabelPeso = new QLabel(TabSheetEsplosione);
    auto* explosionBar = new QHBoxLayout;
    explosionBar->addWidget(ButtonAggiornaEspl);
    explosionBar->addWidget(Button2_espl);
    explosionBar->addWidget(new QLabel(QStringLiteral("Costo"), TabSheetEsplosione));
    explosionBar->addWidget(LabelMateriaPrima);
    explosionBar->addWidget(LabelProdottoFinito);
    explosionBar->addWidget(LabelPeso);
    explosionBar->addStretch(1);
    auto* explosionPage = new QVBoxLayout(TabSheetEsplosione);
    explosionPage->addLayout(explosionBar);
    explosionPage->addWidget(StringGrid_espl, 1);

    // "Riepilogo".
    TabSheetRiepilogo = new QWidget;
    StringGrid_riep = MakeRowGrid(TabSheetRiepilogo, 2, kSummaryColumnCount);
    StringGrid_riep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ButtonAggiornaRiep = makeButton(QStringLiteral("Aggiorna"), TabSheetRiepilogo);
    Button2_riep = makeButton(QStringLiteral("Stampa"), TabSheetRiepilogo);
    connect(ButtonAggiornaRiep, &QPushButton::clicked, this, &TFormDisLav::DistintadiLavorazione1Click);
    connect(Button2_riep, &QPushButton::clicked, this, &TFormDisLav::Button2_riepClick);
    LabelMateriaPrimaRiep = new QLabel(TabSheetRiepilogo);
    LabelPesoRiep = new QLabel(TabSheetRiepilogo);
    auto* summaryBar = new QHBoxLayout;
    summaryBar->addWidget(ButtonAggiornaRiep);
    summaryBar->addWidget(Button2_riep);
    summaryBar->addWidget(LabelMateriaPrimaRiep);
    summaryBar->addWidget(LabelPesoRiep);
    summaryBar->addStretch(1);
    auto* summaryPage = new QVBoxLayout(TabSheetRiepilogo);
    summaryPage->addLayout(summaryBar);
    summaryPage->addWidget(StringGrid_riep, 1);

    // The result grids: colours and alignment of their columns.
    // A marked row (something to order, a finished product) takes the highlight colour.
    const auto resultStyle = [](QTableWidget* grid, std::vector<int> right, std::vector<int> darker,
                                std::function<int(int column)> text, std::function<bool(int row)> marked) {
        // The lists and functions are captured by value because the delegate goes on painting long
        // after BuildControls has returned. The delegate is parented to the grid and goes with it.
        grid->setItemDelegate(new StyledCellDelegate(
            [grid, right, darker, text, marked](QStyleOptionViewItem* option, const QModelIndex& index) {
                if (contains(right, index.column()))
                    option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
                if (index.column() == 0 || index.row() == 0)
                    return;
                // A marked row takes the highlight instead of the common colour, even when it is
                // the current row. The darker columns are still shaded afterwards, so they stand
                // out on marked rows too.
                int colour = marked(index.row()) ? TableRowColour
                                                 : CommonGridCellColour(index.row(), index.column(), grid->currentRow(),
                                                                        -1, -1);
                if (contains(darker, index.column()))
                    colour = ShiftColourBrightness(colour, -6);
                option->backgroundBrush = ColourFromWindowsValue(colour);
                option->palette.setColor(QPalette::Text, ColourFromWindowsValue(text(index.column())));
            },
            {}, grid));
    };
    // Columns 3, 4, 5, 6 and 10 hold numbers. The same list is repeated in BitBtn3Click for
    // printing and in Button_OrdinaClick for numeric sorting, so a column moved here must be moved
    // there as well.
    resultStyle(
        StringGrid2, {3, 4, 5, 6, 10}, {4, 6},
        [](int column) {
            return column == kBillCode || column == kBillDescription ? kNavy
                   : column == kBillNeeded                          ? kMaroon
                   : column == kBillToOrder                         ? kRed
                                                                    : 0;
        },
        [this](int row) { return !GridCellText(StringGrid2, row, kBillToOrder).isEmpty(); });
    // Here the mark depends on the text of column 1: a row is highlighted when it contains PF,
    // wherever in the cell that stands.
    resultStyle(
        StringGrid_espl, {1, 4, 6, 7, 8, 16, 17}, {4, 7},
        [](int column) { return column == 1 ? kRed : column == 2 || column == 3 ? kNavy : column == 4 ? kMaroon : 0; },
        [this](int row) { return GridCellText(StringGrid_espl, row, 1).contains(QStringLiteral("PF")); });
    // Summary rows are never highlighted, so the marking function answers false throughout.
    resultStyle(
        StringGrid_riep, {3, 6, 7, 8}, {3, 7},
        [](int column) { return column == 5 ? kRed : column == 1 || column == 2 ? kNavy : column == 3 ? kMaroon : 0; },
        [](int) { return false; });
    for (QTableWidget* grid : {StringGrid1, StringGrid2, StringGrid_espl, StringGrid_riep})
        ApplyGridStyle(grid);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(TabSheetInfo, QStringLiteral(" Info "));
    PageControl1->addTab(TabSheetDati, QStringLiteral("Dati"));
    PageControl1->addTab(TabSheetDistinta, QStringLiteral("Distinta"));
    PageControl1->addTab(TabSheetEsplosione, QStringLiteral("Esplosione"));
    PageControl1->addTab(TabSheetRiepilogo, QStringLiteral("Riepilogo"));
    // The result pages stay hidden until ComputeWorkBill has something to show. The tabs must
    // already be added, because the pages are found by their index.
    SetResultPagesVisible(false);
    // A page that has never been shown has no true width, so the columns are measured again
    // whenever the tab changes.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { SetColumnWidths(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(StringGrid1, 3);
    layout->addWidget(PageControl1, 2);
}

void TFormDisLav::BuildMenus()
{
    // The actions kept in members are those whose state or visibility changes later, mainly in
    // UpdateCommands; the others stay as created and need no pointer.
    MainMenu = new QMenuBar(this);
    layout()->setMenuBar(MainMenu);
    auto add = [this](QMenu* menu, const QString& caption, auto handler) {
        return AddMenuItem(this, menu, caption, handler);
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    Lanciodellaproduzione1 = add(file, QStringLiteral("Lancio della produzione"), [this] { Lanciodellaproduzione1Click(); });
    DistintadiLavorazione1 = add(file, QStringLiteral("Distinta di Lavorazione"), [this] { DistintadiLavorazione1Click(); });
    // F8 recomputes the bill without the focus leaving the grid, one reason why ComputeWorkBill
    // commits the pending cell itself.
    DistintadiLavorazione1->setShortcut(QKeySequence(Qt::Key_F8));
    Stampa1 = add(file, QStringLiteral("Stampa"), [this] { Stampa1Click(); });
    StampaEtichette1 = add(file, QStringLiteral("Stampa Etichette"), [this] { StampaEtichette1Click(); });
    file->addSeparator();
    Copiasu1 = add(file, QStringLiteral("Copia su"), [this] { Copiasu1Click(); });
    Aggiungisu1 = add(file, QStringLiteral("Aggiungi su"), [this] { Aggiungisu1Click(); });
    add(file, QStringLiteral("Incolla da"), [this] { Copiada1Click(); });
    add(file, QStringLiteral("Importa Dati"), [this] { ImportaDati1Click(); });
    add(file, QStringLiteral("Parametri Importa Dati"), [this] { ParametriImportaDati1Click(); });
    Sospendi1 = add(file, QStringLiteral("Sospendi"), [this] { Sospendi1Click(); });
    add(file, QStringLiteral("Archivio Storico"), [this] { ArchivioStorico1Click(); });
    file->addSeparator();
    add(file, QStringLiteral("Esci"), [this] { ToolButton17Click(); });
    QMenu* rows = MainMenu->addMenu(QStringLiteral("Righe"));
    Cancella1 = add(rows, QStringLiteral("Cancella"), [this] { Cancella1Click(); });
    AzzeraDati1 = add(rows, QStringLiteral("Azzera"), [this] { AzzeraDati1Click(); });
    Daticolonna1 = add(rows, QStringLiteral("Dati colonna"), [this] { Daticolonna1Click(); });
    add(rows, QStringLiteral("Calcolatrice"), [this] { Calcolatrice1Click(); });
    add(rows, QStringLiteral("Ricerca"), [this] { Ricerca1Click(); });
    RicercaRapida1 = add(rows, QStringLiteral("Ricerca Rapida"), [this] { RicercaRapida1Click(); });
    DistintaBase1 = add(rows, QStringLiteral("Distinta Base"), [this] { DistintaBase1Click(); });
    add(rows, QStringLiteral("Grafico Esplosione D.B."), [this] { GraficoEsplosioneDB1Click(); });
    QMenu* items = MainMenu->addMenu(QStringLiteral("Articoli"));
    add(items, QStringLiteral("Inserisci"), [this] { Inserisci1Click(); });
    add(items, QStringLiteral("Modifica"), [this] { Modifica1Click(); });
    NuovoLottodiProd1 = add(items, QStringLiteral("Nuovo + Lotto di Prod."), [this] { NuovoLottodiProd1Click(); });
    add(items, QStringLiteral("Visualizza Articolo"), [this] { Button2Click(); });
    add(items, QStringLiteral("Analisi P. Nota"), [this] { ToolButton12Click(); });
    QMenu* stores = MainMenu->addMenu(QStringLiteral("Multi-Magazzino"));
    add(stores, QStringLiteral("Scelta Magazzino Attivo"), [this] { MagazzinoAttivo1Click(); });
    SceltaMagazzini1 = add(stores, QStringLiteral("Scelta Magazzini da Scaricare"), [this] { SceltaMagazzini1Click(); });
    SpostaMercefraMagazzini1 = add(stores, QStringLiteral("Sposta Merce fra Magazzini"),
                                   [this] { SpostaMercefraMagazzini1Click(); });
    QMenu* help = MainMenu->addMenu(QStringLiteral("Help"));
    add(help, QStringLiteral("Visualizza"), [this] { Visualizza1Click(); });
}

void TFormDisLav::PrepareGrid()
{
    // Keeps the captions and row numbers written below from reaching the itemChanged handler as
    // entries.
    filling_ = true;
    // Captions in column order: the fixed columns, the six extra ones, the categories and an empty
    // one for the bill column. The list must supply kRunColumnCount entries, since at() does not
    // accept an index past the end.
    QStringList headers{QString(), QStringLiteral("Codice"), QStringLiteral("Articolo da Produrre"),
                        QStringLiteral("Quantità"), QStringLiteral("U.M."), QStringLiteral("Rif.Doc.")};
    for (int i = 1; i <= 6; ++i)
        headers << GetExtraColumnCaptionOrC(i);
    for (int kind : kRunCategoryKinds)
        headers << categoryCaption(kind);
    headers << QString();
    for (int c = 0; c < kRunColumnCount; ++c)
        SetGridCellText(StringGrid1, 0, c, headers.at(c));
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        SetGridCellText(StringGrid1, r, 0, QString::number(r));
    StringGrid1->setCurrentCell(1, kRunCodeColumn);
    filling_ = false;
    // Makes the starting cell the baseline for the first commit; until this is done the remembered
    // cell does not match the prepared grid.
    RememberCurrentCell();
    // QAction::isVisible returns the action's own flag, while a widget's isVisible also depends on
    // its window being shown. The button therefore copies its state from the action, which can
    // answer before the form opens.
    RicercaRapida1->setVisible(articles_ && articles_->DAT.GestRicercaRapidaOk);
    ToolButtonRapida->setVisible(RicercaRapida1->isVisible());
    ToolButton_Foto->setVisible(articles_ && articles_->DAT.GestFotoOk);
    UpdateCommands();
}

// Shows or hides the three result pages together, as they are filled by the same computation and
// would be stale or empty one without the other.
void TFormDisLav::SetResultPagesVisible(bool visible)
{
    for (QWidget* page : {TabSheetDistinta, TabSheetEsplosione, TabSheetRiepilogo})
        PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
}

void TFormDisLav::SetColumnWidths()
{
    // In the entry grid the first five columns share the visible width and the rest lie to the
    // right, reached by scrolling. With 1000 pixels the number takes 60, the code 150, the
    // quantity 120 and the unit 40; the description gets 1000 - 370 - 6 = 624. The 0.37 is the sum
    // of the other four shares and must change with them.
    const int width = StringGrid1->viewport()->width();
    const int code = int(width * 0.15);
    StringGrid1->setColumnWidth(0, int(width * 0.06));
    StringGrid1->setColumnWidth(kRunCodeColumn, code);
    StringGrid1->setColumnWidth(kRunQuantityColumn, int(width * 0.12));
    StringGrid1->setColumnWidth(kRunUnitColumn, int(width * 0.04));
    StringGrid1->setColumnWidth(kRunDescriptionColumn, std::max(40, width - int(width * 0.37) - 6));
    for (int c = kRunReferenceColumn; c < kRunBomColumn; ++c)
        StringGrid1->setColumnWidth(c, code);
    SetGridColumnWidth(StringGrid1, kRunBomColumn, 3);
    // A page not shown yet has no width of its own: the pages' width stands for it.
    const int billWidth = std::max(StringGrid2->viewport()->width(), PageControl1->width() - 40);
    const int billCode = int(billWidth * 0.12);
    // Same scheme for the work bill: 0.06 is the number, 0.12 the code, 0.32 the columns from
    // kBillExisting to kBillToOrder and 0.05 the unit. On 1000 pixels about 444 remain for the
    // description, and never fewer than 40 on a narrow window.
    const int billDescription = std::max(40, billWidth - int(billWidth * (0.06 + 0.12 + 0.32 + 0.05)) - 6);
    StringGrid2->setColumnWidth(0, int(billWidth * 0.06));
    StringGrid2->setColumnWidth(kBillCode, billCode);
    StringGrid2->setColumnWidth(kBillDescription, billDescription);
    for (int c = kBillExisting; c <= kBillToOrder; ++c)
        StringGrid2->setColumnWidth(c, int(billWidth * 0.08));
    StringGrid2->setColumnWidth(kBillUnit, int(billWidth * 0.05));
    StringGrid2->setColumnWidth(kBillSupplierCode, billCode);
    StringGrid2->setColumnWidth(kBillSuppliers, billDescription);
    for (int c = kBillCost; c < kWorkBillColumnCount; ++c)
        StringGrid2->setColumnWidth(c, billCode);
}

void TFormDisLav::showEvent(QShowEvent* event)
{
    // The saved place is restored before the event goes on, and the columns are measured last,
    // when the grid has the width it will really have.
    placement_.Restore(this);
    SetWidgetBackground(this, WindowFormColour);
    RememberCurrentCell();
    QDialog::showEvent(event);
    SetColumnWidths();
}

void TFormDisLav::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormDisLav::done(int code)
{
    // Kept here so that a warehouse changed during the session is remembered however the window is
    // left. A run posted at once never shows the window and does not pass here; StoreRunSettings
    // records the warehouse for it.
    PersonalisationInteger(kRunActiveWarehouseLine) = GetActiveWarehouseCode();
    placement_.Save(this);
    QDialog::done(code);
}

// --- Settings ----------------------------------------------------------------------------------------------

void TFormDisLav::LoadRunSettings(const QString& description)
{
    // The description is taken from the caller if given, else from the saved settings, else it is
    // the plain word Produzione. The bill description falls back in the same way, without a
    // caller's value.
    const ProductionRunSettings s = LoadProductionRunSettings();
    Edit1->setText(TextOrDefault(description, TextOrDefault(s.description, QStringLiteral("Produzione"))));
    Edit2->setText(TextOrDefault(s.workBillDescription, QStringLiteral("Distinta di Lavorazione")));
    SpinEdit1->setValue(s.runNumber);
    SpinEdit2->setValue(s.workBillNumber);
    CheckBox1->setChecked(s.considerStock);
    CheckBox_gmz->setChecked(s.warnNegativeStock);
    CheckBox_inProd->setChecked(s.printedMeansInProduction);
    // The date is not a saved setting: a run opens with today's date.
    DateTimePicker1->setDate(CurrentDate());
    // The active warehouse is set before its caption is read, otherwise the label would show the
    // previous one. With no warehouses defined the label stays empty.
    SetActiveWarehouseCode(s.activeWarehouseCode);
    LabelMag->setText(WarehouseCount() >= 1 ? GetActiveWarehouseCaption() : QString());
}

void TFormDisLav::StoreRunSettings()
{
    // Starting from the saved settings and changing only what the form edits preserves any setting
    // without a control here. The run number saved is the one in the box, already moved on if a
    // run was posted.
    ProductionRunSettings s = LoadProductionRunSettings();
    s.description = Edit1->text();
    s.workBillDescription = Edit2->text();
    s.runNumber = SpinEdit1->value();
    s.workBillNumber = SpinEdit2->value();
    s.considerStock = CheckBox1->isChecked();
    s.warnNegativeStock = CheckBox_gmz->isChecked();
    s.printedMeansInProduction = CheckBox_inProd->isChecked();
    s.activeWarehouseCode = GetActiveWarehouseCode();
    StoreProductionRunSettings(s);
}

// Replaces the whole grid with the rows of a document. All of it happens under filling_, so the
// codes and descriptions arrive as the document has them and no article lookup is started.
void TFormDisLav::PutRowsIntoGrid(const std::vector<Rec_DettFatt2v>& rows, const QString& reference)
{
    filling_ = true;
    ClearStringGridFrom(StringGrid1, 1, kRunCodeColumn);
    DocumentReference = reference;
    // Keeps at least 100 empty lines below the loaded rows for further entry. In a grid of 500
    // lines, 399 rows fit as they are (499 is below 500), while 400 rows make it grow to 400 plus
    // kRunGridRows.
    if (int(rows.size()) + 100 >= StringGrid1->rowCount())
        StringGrid1->setRowCount(int(rows.size()) + kRunGridRows);
    // Lines added by the resize have no number yet, so the whole number column is written again.
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        SetCell(r, 0, QString::number(r));
    int row = 0;
    for (const Rec_DettFatt2v& d : rows) {
        ++row;
        double quantity = d.QTA1;
        SetCell(row, kRunCodeColumn, d.CODART);
        SetCell(row, kRunDescriptionColumn, d.DSCR);
        SetCell(row, kRunQuantityColumn, RoundAndFormatNumber(quantity, QuantityFormatCode, false));
        SetCell(row, kRunUnitColumn, d.UM3);
        SetCell(row, kRunReferenceColumn, DocumentReference);
        for (int i = 0; i < 6; ++i)
            SetCell(row, kRunFirstExtraColumn + i, d.ColAgg[size_t(i)]);
        // The kinds follow the column order 6, 3, 4, 5, not the order of the numbers, and must
        // match FillRowFromArticle, which fills the same columns from the archive.
        SetCell(row, kRunFirstCategoryColumn, categoryText(6, d.CodProd0));
        SetCell(row, kRunFirstCategoryColumn + 1, categoryText(3, d.CodProd1));
        SetCell(row, kRunFirstCategoryColumn + 2, categoryText(4, d.CodProd2));
        SetCell(row, kRunFirstCategoryColumn + 3, categoryText(5, d.CodProd3));
        // The bill record travels in the row as a checked code; DistintaBase1Click turns it back
        // into a number.
        SetCell(row, kRunBomColumn, MakeCheckedCodeFromNumber(d.nRecDbase));
    }
    filling_ = false;
    DistintaBase1->setVisible(IsProductionModuleOn() && BillOfMaterialsInDocuments);
    ToolButtonDB->setVisible(DistintaBase1->isVisible());
    // Taken after filling_ is lowered and the rows are in place, so that the loaded text, not the
    // earlier content, is the baseline for the next commit.
    RememberCurrentCell();
    UpdateCommands();
    RefreshArticlePanel();
}

// --- Cells --------------------------------------------------------------------------------------------------

QString TFormDisLav::Cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

// Writes a cell without it counting as typing. The previous state of filling_ is put back rather
// than cleared: inside a commit it was already true and must stay so until the commit ends, while
// from a plain command it returns to false.
void TFormDisLav::SetCell(int row, int column, const QString& text)
{
    const bool was = filling_;
    filling_ = true;
    SetGridCellText(StringGrid1, row, column, text);
    filling_ = was;
}

// Qt reports -1 when there is no current cell and 0 on the heading row; both become row 1, so
// callers always get a line that can hold an article.
int TFormDisLav::CurrentRow() const
{
    return std::max(StringGrid1->currentRow(), 1);
}

// Returns null without an archive, on a blank code and when the code is not found, so every caller
// has to test the result.
ELEM* TFormDisLav::CurrentArticle() const
{
    const QString code = Cell(CurrentRow(), kRunCodeColumn);
    return articles_ && !IsBlank(code) ? FindArticle(code, 1) : nullptr;
}

void TFormDisLav::RememberCurrentCell()
{
    edited_.Remember();
}

void TFormDisLav::CommitRememberedCell()
{
    // The commit runs only if the text differs from the one remembered. Just walking through a row
    // therefore changes nothing and starts no search.
    edited_.CommitIfChanged([this](int row, int column) { CommitCell(row, column); });
}

void TFormDisLav::CurrentCellChanged()
{
    if (filling_)
        return;
    // The selection changes made by a commit start no commit of their own.
    filling_ = true;
    CommitRememberedCell();
    filling_ = false;
    // Must follow the commit: the cell now current becomes the new baseline, including any text
    // the commit has just written into it.
    RememberCurrentCell();
    RefreshArticlePanel();
    // The delegate colours cells by the current row, so the rows left and entered both need
    // repainting.
    StringGrid1->viewport()->update();
}

// Applies the rule of the cell's column to the text just entered. Code and unit become upper case,
// a code or description may look up an article and fill the whole row, and a quantity is
// reformatted.
void TFormDisLav::CommitCell(int row, int column)
{
    const QString text = LeftCellText(StringGrid1, row, column, PlusCopy::Exact);
    SetCell(row, column, text);
    switch (column) {
    case kRunCodeColumn:
        SetCell(row, column, UpperCaseText(text));
        // The lookup runs for an empty description or a code typed by hand. A code changed in some
        // other way on a described row is kept together with its description.
        if (IsBlank(Cell(row, kRunDescriptionColumn)) || typed_)
            CommitCode(row);
        break;
    case kRunDescriptionColumn:
        // A description starts a search only on a row without a code. On a coded row it is free
        // text, and rewording it does not change the article.
        if (IsBlank(Cell(row, kRunCodeColumn)))
            CommitDescription(row);
        break;
    case kRunQuantityColumn:
        // A lone plus sign is left as it is, since it is not a number that can be reformatted.
        if (text != QStringLiteral("+"))
            SetCell(row, column, ReformatNumberOrWarn(text, QuantityFormatCode));
        break;
    case kRunUnitColumn:
        SetCell(row, column, UpperCaseText(text));
        break;
    default:
        break;
    }
    // The mark covers one commit only; left standing, it would make the next code cell look typed.
    typed_ = false;
    // A commit usually runs with filling_ raised, when itemChanged returns early, so the commands
    // are brought up to date here.
    UpdateCommands();
}

// Clears the selection marks, lets the archive search set them, and returns the first marked
// element in archive order, so with several marked the earliest wins. The archive must not be
// null; CommitCode and CommitDescription check it beforehand.
ELEM* TFormDisLav::SearchByText(const QString& text, bool byCode)
{
    // Marks left by an earlier search would otherwise be picked up as results of this one.
    for (ELEM& element : articles_->Elements)
        element.ValidoSel = false;
    if (!SearchArchiveForText(articles_, text, byCode, true))
        return nullptr;
    for (ELEM& element : articles_->Elements)
        if (element.ValidoSel)
            return &element;
    return nullptr;
}

// Lets the user pick an article through the search window, in its quick form if asked. The callers
// make sure there is an archive. Null means the search was not confirmed, and the row must then be
// left alone.
ELEM* TFormDisLav::SearchArticle(bool quick)
{
    for (ELEM& element : articles_->Elements)
        element.ValidoSel = false;
    if (!SearchArchiveElements(articles_, QStringLiteral("Articolo da inserire"), true, false,
                               false, false, false, quick))
        return nullptr;
    for (ELEM& element : articles_->Elements)
        if (element.ValidoSel)
            return &element;
    // A confirmed search that marked nothing falls back on the archive's current element, which
    // may itself be null.
    return articles_->PElemtr;
}

void TFormDisLav::CommitCode(int row)
{
    const QString code = Cell(row, kRunCodeColumn);
    if (IsBlank(code) || !articles_)
        return;
    // The exact code comes first, then the search by text, which may land on another article whose
    // code replaces the typed one. If neither finds anything the row keeps what was typed.
    if (ELEM* article = FindArticleByCode(code)) {
        // Only this path passes true, because only the exact lookup by code may take its quantity
        // from ArticleCodeQuantityFactor; articles found by searching start from 1.
        FillRowFromArticle(row, article, true);
        return;
    }
    if (ELEM* article = SearchByText(code, true))
        FillRowFromArticle(row, article, false);
}

void TFormDisLav::CommitDescription(int row)
{
    const QString text = Cell(row, kRunDescriptionColumn);
    if (IsBlank(text) || !articles_)
        return;
    if (ELEM* article = SearchByText(text, false))
        FillRowFromArticle(row, article, false);
}

// Overwrites the row with the article's data and is shared by typing, searching and creating an
// article. The quantity is the exception: one already entered is kept.
void TFormDisLav::FillRowFromArticle(int row, ELEM* article, bool packageLookup)
{
    const auto field = [&](int role) { return roleText(articles_, article, role); };
    const QString code = field(FieldRole::ArticleCode);
    SetCell(row, kRunCodeColumn, code);
    SetCell(row, kRunDescriptionColumn, field(FieldRole::ArticleDescription));
    // An empty quantity becomes 1, or the factor of the code just looked up when the archive has a
    // package code field: with a factor of 12 the row starts at 12.
    if (IsBlank(Cell(row, kRunQuantityColumn))) {
        const double quantity =
            packageLookup && ArticleArchiveHasField(FieldRole::ArticlePackageCode) ? ArticleCodeQuantityFactor : 1;
        SetCell(row, kRunQuantityColumn, FormatNumber(QuantityFormatCode, false, quantity));
    }
    SetCell(row, kRunUnitColumn, field(FieldRole::ArticleUnit));
    SetCell(row, kRunReferenceColumn, DocumentReference);
    // The six extra columns are read from the consecutive roles 73 to 78.
    for (int i = 0; i < 6; ++i)
        SetCell(row, kRunFirstExtraColumn + i, field(73 + i));
    SetCell(row, kRunFirstCategoryColumn, roleCategoryText(articles_, article, FieldRole::ArticleMerchandiseCategory, 6));
    SetCell(row, kRunFirstCategoryColumn + 1, roleCategoryText(articles_, article, FieldRole::ArticleCategoryA, 3));
    SetCell(row, kRunFirstCategoryColumn + 2, roleCategoryText(articles_, article, FieldRole::ArticleCategoryB, 4));
    // An active warehouse overrides the article's own. The index counts from 0 and the categories
    // from 1, so index 2 shows warehouse 3 with its name. Past 250 categoryText returns nothing
    // and the bare number is written, as 251 for index 250.
    if (ActiveWarehouse.on && WarehouseCount() >= 1)
        SetCell(row, kRunWarehouseColumn, categoryText(5, ActiveWarehouse.index + 1).isEmpty()
                                              ? QString::number(ActiveWarehouse.index + 1)
                                              : categoryText(5, ActiveWarehouse.index + 1));
    else
        SetCell(row, kRunWarehouseColumn, roleCategoryText(articles_, article, FieldRole::ArticleCategoryC, 5));
    // A bill bound to the row belonged to the article it held before, so the new article starts
    // without one.
    SetCell(row, kRunBomColumn, QString());
    if (IsBlank(code))
        ShowWarning(QStringLiteral("Articolo senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                   "questo articolo."));
    // The row was rewritten behind the remembered cell. Without taking its text again, the next
    // commit would see a difference nobody typed and look the article up once more.
    edited_.RetakeText(row);
    UpdateCommands();
    RefreshArticlePanel();
}

// Commits the cell and moves on in entry order: from code or description to the quantity, from any
// later column to the code of the next row. On the last row it stays where it is.
void TFormDisLav::GridKeyEnter(int key)
{
    Q_UNUSED(key);
    // The position is noted before the commit, which may open a search window and let the current
    // cell change.
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    filling_ = true;
    CommitRememberedCell();
    filling_ = false;
    // If the commit moved the current cell, that position stands and the usual step is skipped;
    // otherwise the user would be carried one cell too far.
    if (row < 1 || column < 1 || row != StringGrid1->currentRow() || column != StringGrid1->currentColumn()) {
        RememberCurrentCell();
        return;
    }
    if (column <= kRunDescriptionColumn)
        StringGrid1->setCurrentCell(row, kRunQuantityColumn);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kRunCodeColumn);
    RememberCurrentCell();
    RefreshArticlePanel();
}

bool TFormDisLav::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1) {
        // Keys the grid helper has dealt with stop here, so that the dialog does not act on them
        // too, for instance Enter.
        if (TakeRowGridKey(StringGrid1, event, kRunEntryColumns.code, kRunEntryColumns.description, typed_,
                           [this](int key) { GridKeyEnter(key); }))
            return true;
    } else if (watched == Label1_Mm && event->type() == QEvent::MouseButtonRelease) {
        SceltaMagazzini1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDisLav::GridDoubleClick(int row, int column)
{
    Q_UNUSED(column);
    // Double click is a shortcut to search on an empty row only; a row that already has a code is
    // never replaced this way.
    if (row < 1 || !IsBlank(Cell(row, kRunCodeColumn)))
        return;
    if (ToolButtonRapida->isVisible())
        RicercaRapida1Click();
    else
        Ricerca1Click();
}

// --- Panel and commands ------------------------------------------------------------------------------------

void TFormDisLav::RefreshArticlePanel()
{
    // Every label is rewritten even without an article. The lookups then return empty texts, so
    // figures of the previous row do not linger.
    ELEM* article = CurrentArticle();
    for (QWidget* w : std::initializer_list<QWidget*>{Button2, ToolButton_Foto, ToolButtonGrafico, ToolButtonDB})
        w->setEnabled(article != nullptr);
    DistintaBase1->setEnabled(article != nullptr);
    const auto field = [&](int role) { return roleText(articles_, article, role); };
    QStringList prices;
    // The five sale prices are reached by adding 0 to 4 to the first role, which holds only while
    // their roles have consecutive numbers.
    for (int i = 0; i < 5; ++i)
        prices << QStringLiteral("Prezzo %1: ").arg(i + 1) + field(FieldRole::ArticleSalePrice1 + i);
    prices << QStringLiteral("Prezzo medio: ") + field(FieldRole::ArticleAverageSalePrice);
    LabelPrezzi->setText(prices.join(u'\n'));
    LabelCosti->setText(QStringLiteral("Ultimo: ") + field(FieldRole::ArticleLastCost) + u'\n' + QStringLiteral("Penult.: ")
                        + field(FieldRole::ArticleSecondLastCost) + u'\n' + QStringLiteral("Terzult.: ")
                        + field(FieldRole::ArticleThirdLastCost) + u'\n' + QStringLiteral("Medio: ")
                        + field(FieldRole::ArticleHistoricalAverageCost) + QStringLiteral("   Medio attuale: ")
                        + field(FieldRole::ArticleCurrentAverageCost));
    LabelDate->setText(field(FieldRole::ArticleLastSupplyDate) + QStringLiteral("  ")
                       + field(FieldRole::ArticleSecondLastCostDate) + QStringLiteral("  ")
                       + field(FieldRole::ArticleThirdLastCostDate));
    LabelQuantita->setText(QStringLiteral("Q.tà attuale: ") + field(FieldRole::ArticleCurrentQuantity));
    QStringList stores;
    const int first = FirstWarehouseFieldNumber();
    // Warehouse quantities sit in consecutive fields starting at the first one. Without an
    // article, or when that first number is not positive, the list stays empty and so does the
    // label.
    for (int n = 0; article && first > 0 && n < WarehouseCount(); ++n) {
        // Blanks are removed and an empty field counts as 0, so each warehouse keeps its place: 5,
        // empty and 12 are shown as (5/0/12).
        QString q = GetElementFieldValue(articles_, article, first + n).remove(u' ');
        stores << (q.isEmpty() ? QStringLiteral("0") : q);
    }
    Label1_Mm->setText(stores.isEmpty() ? QString() : u'(' + stores.join(u'/') + u')');
    // Shortened while it does not fit the page.
    QString suppliers = field(FieldRole::ArticleSuppliers);
    const QFontMetrics metrics(LabelFornitori->font());
    // The page can be very narrow before it is laid out; assuming at least 200 pixels keeps the
    // names from being cut to almost nothing.
    const int room = std::max(TabSheetInfo->width(), 200) - 6;
    // Each pass drops five characters and adds three dots, a net loss of two. From the second pass
    // on the old dots are among the five dropped, so they never pile up. A text of 20 goes to 18,
    // 16, 14 and stops there at the latest, even if it still does not fit.
    while (suppliers.size() > 15 && metrics.horizontalAdvance(suppliers) > room)
        suppliers = suppliers.left(suppliers.size() - 5) + QStringLiteral("...");
    LabelFornitori->setText(suppliers);
}

void TFormDisLav::UpdateCommands()
{
    // Commands that work on the rows are enabled only when the grid holds at least one. Printing
    // the bill and creating the order are not in these lists: they depend on the last computation
    // and are set in ComputeWorkBill.
    const bool used = LastProductionRow(StringGrid1) >= 1;
    for (QAction* a : {Lanciodellaproduzione1, DistintadiLavorazione1, Stampa1, StampaEtichette1, Copiasu1, Aggiungisu1,
                       Sospendi1, Cancella1, AzzeraDati1, Daticolonna1, SceltaMagazzini1, SpostaMercefraMagazzini1})
        a->setEnabled(used);
    for (QWidget* w : std::initializer_list<QWidget*>{ToolButtonLancio, ToolButtonDistinta, ToolButtonStampa,
                                                      ToolButtonCopia, ToolButtonSospendi, ToolButtonEtc,
                                                      ButtonAggiornaDistinta, ButtonAggiornaEspl, ButtonAggiornaRiep,
                                                      ButtonSceltaMagazzini, ButtonSpostaMerce, ButtonStampaEtichette})
        w->setEnabled(used);
}

// --- Work bill ----------------------------------------------------------------------------------------------

void TFormDisLav::ComputeWorkBill()
{
    // The button or F8 can arrive while the last cell is still uncommitted, and its quantity would
    // then be missing from the bill.
    CommitRememberedCell();
    const ProductionRowsBuild rows = BuildProductionRows(StringGrid1, false, CheckBox1->isChecked());
    bool numericError = rows.numericError;
    // With no quantity to produce the bill grid is emptied and the numeric error reported. The
    // bill number does not advance, and the result pages are not opened.
    if (!rows.nonZero) {
        FreeDetailRows();
        StringGrid2->clearContents();
        StringGrid2->setRowCount(2);
        ReportNumericError(numericError, QStringLiteral("Distinta di lavorazione"));
        return;
    }
    // The explosion works on shared lists, so they are emptied first or the lines of the previous
    // computation would be added in.
    FreeWorkBillLists();
    ExplodeProductionRows(CurrentDocumentRows.head(), CheckBox1->isChecked(), true);
    LabelMax->setText(QString());
    LabelInsuff->setText(QString());
    WorkBillView view;
    view.packages = CheckBox2->isChecked();
    view.decimals = CheckBox3->isChecked();
    view.reference = DocumentReference;
    const WorkBillResult bill = FillWorkBillGrid(StringGrid2, CurrentDocumentRows.head(), view);
    const ExplosionTotals totals = FillExplosionGrid(StringGrid_espl, DocumentReference);
    AutoSizeGridColumnsDefault(StringGrid_espl, 0, kExplosionColumnCount - 1, 0, StringGrid_espl->rowCount() - 1, -1, false);
    // Merging comes between the two grids on purpose: the explosion page shows the separate lines,
    // the summary shows them merged. Run earlier, it would take the detail away from the first
    // page.
    MergeExplosionLines();
    FillSummaryGrid(StringGrid_riep, DocumentReference);
    AutoSizeGridColumnsDefault(StringGrid_riep, 0, kSummaryColumnCount - 1, 0, StringGrid_riep->rowCount() - 1, -1, false);
    const QString rawCost = QStringLiteral("Materia Prima ") + FormatNumber(AmountFormatCode, false, totals.rawMaterialCost);
    LabelMateriaPrima->setText(rawCost);
    LabelMateriaPrimaRiep->setText(rawCost);
    LabelProdottoFinito->setText(QStringLiteral("Prodotto Finito ")
                                 + FormatNumber(AmountFormatCode, false, totals.finishedCost));
    const QString weight = IsNonZero(totals.weight)
                               ? QStringLiteral("Peso totale ") + FormatNumber(WeightFormatCode, false, totals.weight)
                               : QString();
    LabelPeso->setText(weight);
    LabelPesoRiep->setText(weight);
    workBillListed_ = bill.listed > 0;
    BitBtn3->setEnabled(workBillListed_);
    BitBtn4->setEnabled(bill.toOrder);
    // With stock considered, an empty bill means the quantities on hand are being used, so the
    // user is told why the page is blank.
    if (CheckBox1->isChecked() && !workBillListed_)
        ShowInfo(QStringLiteral("Viene utilizzata la quantità esistente in magazzino"));

    // Second pass, for the maximum that can be produced. Rows and lists are built afresh with
    // other flags, since those of the first pass were made and merged for the bill.
    FreeWorkBillLists();
    const ProductionRowsBuild maximum = BuildProductionRows(StringGrid1, true, CheckBox1->isChecked());
    // An error in either pass counts, and it is reported once at the very end, after the pages are
    // complete.
    numericError = numericError || maximum.numericError;
    GroupBoxMax->setTitle(maximum.single ? QStringLiteral(" Max produzione dell'articolo ")
                                         : QStringLiteral(" Max produzione dell'ordine "));
    FreeWorkBillLists();
    // The maximum is worked out from an explosion that leaves stock out of account, whatever the
    // tick says.
    ExplodeProductionRows(CurrentDocumentRows.head(), false, false);
    ShowMaximumProduction();

    // ShowMaximumProduction has to run before this point, while the data of the second pass still
    // exists.
    FreeDetailRows();
    // Each bill computed uses up a number, so 41 becomes 42 for the next one.
    SpinEdit2->setValue(SpinEdit2->value() + 1);
    // The pages are made visible before one is selected. The view moves to the bill only from the
    // two input pages; someone reading the explosion or the summary stays there after a refresh.
    SetResultPagesVisible(true);
    if (PageControl1->currentWidget() == TabSheetInfo || PageControl1->currentWidget() == TabSheetDati)
        PageControl1->setCurrentWidget(TabSheetDistinta);
    SetColumnWidths();
    StringGrid1->setFocus();
    ReportNumericError(numericError, QStringLiteral("Distinta di lavorazione"));
}

void TFormDisLav::ShowMaximumProduction()
{
    // Takes no arguments because it reads the shared lists left by the explosion just before;
    // called at any other moment it would work on whatever they happen to hold.
    const MaximumProduction maximum = ComputeMaximumProduction();
    LabelMax->setText(FormatMaximumProduction(maximum));
    LabelInsuff->setText(FormatLimitingArticle(maximum.limitingCode));
}

// --- Posting ------------------------------------------------------------------------------------------------

namespace {

QString runSubject(const ProductionRunRequest& q)
{
    return QStringLiteral("La produzione N. ") + QString::number(q.number) + QStringLiteral(" del ")
           + FormatSystemDate(q.date) + QStringLiteral(" (") + q.reference + u')';
}

// A run completed now: says so, or what is still missing. False when something is.
bool reportCompletedRun(const InterruptedProductionRun& run)
{
    // The two failures differ in what the user may do: with the load missing nothing finished has
    // entered stock and a retry is suggested, while with only the unload missing the finished
    // products are already in stock.
    const QString subject = runSubject(run.request);
    if (!run.outcome.loaded) {
        ShowError(subject + QStringLiteral(", rimasta interrotta, non è stata completata: il carico dei prodotti "
                                           "finiti non è stato registrato. Riprovare"));
        return false;
    }
    if (!run.outcome.unloaded) {
        ShowError(subject + QStringLiteral(", rimasta interrotta: i prodotti finiti sono stati caricati, ma i "
                                           "componenti NON sono stati scaricati dal magazzino."));
        return false;
    }
    ReportPostingCompleted(subject + QStringLiteral(", rimasta interrotta, è stata completata"));
    return true;
}

}  // namespace

// Completes an interrupted run without a form, so the number is moved on in the saved settings
// rather than in a box. Returns false when completion is blocked or the run is still incomplete,
// and true when there was nothing to complete.
bool CompleteInterruptedProductionRunAtOpening()
{
    const InterruptedProductionRun run = CompleteInterruptedProductionRun();
    if (run.blocked)
        return false;
    if (!run.completed)
        return true;
    // Moves the saved number past the completed run, never backwards: after run 57 a saved 55
    // becomes 58, while a saved 60 stays.
    if (run.outcome.loaded && PersonalisationInteger(kRunNumberLine) <= run.request.number)
        PersonalisationInteger(kRunNumberLine) = run.request.number + 1;
    return reportCompletedRun(run);
}

// Serves both the opening of the form and the moment before posting. False tells PostProductionRun
// not to start a new run; at opening the result is not used, and the call serves to update the
// number and inform the user.
bool TFormDisLav::CompleteInterruptedRun(bool atOpening)
{
    const InterruptedProductionRun run = CompleteInterruptedProductionRun();
    if (run.blocked)
        return false;
    // At posting the number stands as typed, unless the run completed now took it.
    if (!run.completed && !atOpening)
        return true;
    // The number of a run posted, or completed now, is not given again: the one kept on disk with the
    // last run, or the next of the run just completed.
    const int next = std::max(ReadNextProductionRunNumber(), run.outcome.loaded ? run.request.number + 1 : 0);
    bool moved = false;
    // The number is only ever raised. If 58 is the next free one, a box showing 55 goes to 58 and
    // one showing 60 is left alone.
    if (SpinEdit1->value() < next) {
        SpinEdit1->setValue(next);
        PersonalisationInteger(kRunNumberLine) = next;
        moved = true;
    }
    if (!run.found)
        return true;
    const ProductionRunRequest& q = run.request;
    // A run was found but did not need completing. It is mentioned only if the number had to move,
    // to explain why the box changed.
    if (!run.completed) {
        if (moved)
            ShowInfo(runSubject(q) + QStringLiteral(" è stata registrata"));
        return true;
    }
    return reportCompletedRun(run);
}

// Posts the grid as one run: commit, complete any earlier run, build the rows, ask, pack
// everything into a request, post. Returns true once the finished products are loaded, even if the
// components could not be unloaded.
bool TFormDisLav::PostProductionRun()
{
    CommitRememberedCell();
    // A run left unfinished is completed first: the record holds one run.
    if (!CompleteInterruptedRun(false))
        return false;
    // Stock is not considered here even when the tick is set: what is posted is the quantity
    // written in the grid.
    const ProductionRowsBuild rows = BuildProductionRows(StringGrid1, false, false);
    ReportNumericError(rows.numericError, QString());
    // The conditions are tested in this order so that the question is asked only when there is
    // something to produce. Every exit from here on has to free the rows just built.
    if (!rows.nonZero || CurrentDocumentRows.empty() || !AskYesNo(QStringLiteral("Confermi Produzione Articoli"))) {
        FreeDetailRows();
        return false;
    }
    // The request carries all that posting needs, rows included, so it no longer depends on the
    // form or the shared list. The rows must be encoded before FreeDetailRows empties that list.
    ProductionRunRequest q;
    q.number = SpinEdit1->value();
    q.reference = ProductionRunReference(q.number);
    q.date = DateTimePicker1->date();
    q.description = Edit1->text();
    q.rows = EncodeRowsPayload(CurrentDocumentRows);
    q.warnNegativeStock = CheckBox_gmz->isChecked();
    q.logLine = q.description + QStringLiteral(" N. ") + QString::number(q.number) + QStringLiteral(" del ")
                + FormatSystemDate(q.date) + QStringLiteral(" Artc. ");
    const int last = LastProductionRow(StringGrid1);
    // Lists the codes in the log line, as in "Artc. A1, B2, ", separator after the last one
    // included.
    for (int row = 1; row <= last; ++row)
        q.logLine += Cell(row, kRunCodeColumn) + QStringLiteral(", ");
    FreeDetailRows();

    const ProductionRunOutcome outcome = RunProductionRunPosting(q);
    // Without the load the number stays in the box, so a new attempt uses the same one.
    if (!outcome.loaded) {
        ShowError(QStringLiteral("Produzione non eseguita: il carico dei prodotti finiti (") + q.reference
                  + QStringLiteral(") non è stato registrato in magazzino."));
        return false;
    }

    // The loads are in the ledger under this number even when the unload failed: it is never reused.
    SpinEdit1->setValue(q.number + 1);
    // Tells the caller of the form that a run went through; prepareRun clears it at each opening.
    ProductionRunPosted = true;
    if (outcome.unloaded)
        ShowInfo(QStringLiteral("Produzione articoli ultimata"));
    else
        ShowError(QStringLiteral("I prodotti finiti sono stati caricati (") + q.reference
                  + QStringLiteral("), ma i componenti NON sono stati scaricati dal magazzino."));
    return true;
}

// --- Printing ----------------------------------------------------------------------------------------------

QString TFormDisLav::PrintTitle(const QString& suffix) const
{
    return windowTitle() + u' ' + suffix + u' ' + Edit2->text() + QStringLiteral(" N. ")
           + FormatNumber(0, true, SpinEdit2->value()) + QStringLiteral("  ") + FormatSystemDate(DateTimePicker1->date());
}

QString TFormDisLav::PrintNote() const
{
    return Edit1->text() + QStringLiteral(" N. ") + ProductionRunReference(SpinEdit1->value());
}

void TFormDisLav::PrintGrid(QTableWidget* grid, int slot, const QString& suffix, int lastColumn,
                            const std::vector<int>& rightAligned)
{
    // An empty grid still prints its heading row, because the last row is never taken below 0.
    const int lastRow = std::max(LastUsedStringGridRow(grid, 1, 2), 0);
    // The preview gets a throwaway copy with only the used rows: 12 filled lines make a table of
    // 13 with the heading. The grid on screen is not touched.
    QTableWidget copy(lastRow + 1, lastColumn + 1);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastColumn; ++c)
            SetGridCellText(&copy, r, c, GridCellText(grid, r, c));
    QString mask;
    GridLeftAlignedColumns left;
    // The preview wants the left-aligned columns and the callers list the right-aligned ones, so
    // the set is the complement.
    for (int c = 0; c <= lastColumn; ++c)
        left.set(size_t(c), std::find(rightAligned.begin(), rightAligned.end(), c) == rightAligned.end());
    PreviewGridForPrint(&copy, slot, 0, PrintNote(), PrintTitle(suffix), mask, left, 0, lastRow, 0, lastColumn);
}

void TFormDisLav::Stampa1Click()
{
    // The entry grid is the only printed grid that can be edited, so it is the only one with a
    // pending cell to commit.
    CommitRememberedCell();
    PrintGrid(StringGrid1, kListPrintSlot, QString(), kRunColumnCount - 1, {0, kRunQuantityColumn});
}

void TFormDisLav::BitBtn3Click()
{
    PrintGrid(StringGrid2, kWorkBillPrintSlot, QString(), kWorkBillColumnCount - 1, {0, 3, 4, 5, 6, 10});
}

void TFormDisLav::Button2_esplClick()
{
    PrintGrid(StringGrid_espl, kExplosionPrintSlot, QStringLiteral("- Esplosione"), kExplosionColumnCount - 1,
              {0, 1, 4, 6, 7, 8, 16, 17});
}

void TFormDisLav::Button2_riepClick()
{
    PrintGrid(StringGrid_riep, kSummaryPrintSlot, QStringLiteral("- Riepilogo"), kSummaryColumnCount - 1,
              {0, 3, 6, 7, 8});
}

void TFormDisLav::Button_OrdinaClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    // Proposes the column the user is in, or the first after the row number when there is none.
    // The heading stays out of the sort because the range starts at row 1.
    const int column = std::max(StringGrid2->currentColumn(), 1);
    request.PreselectedColumn = column;
    request.NumericMode = contains({3, 4, 5, 6, 10}, column) ? 1 : 0;
    request.FirstRow = 1;
    request.LastRow = std::max(LastUsedStringGridRow(StringGrid2, 1, 2), 1);
    SortStringGridDialog(StringGrid2, request);
}

// --- Commands -----------------------------------------------------------------------------------------------

void TFormDisLav::Lanciodellaproduzione1Click()
{
    PostProductionRun();
}

void TFormDisLav::DistintadiLavorazione1Click()
{
    ComputeWorkBill();
}

void TFormDisLav::ParametriImportaDati1Click()
{
    ShowDetailImportParameters();
}

void TFormDisLav::StampaEtichette1Click()
{
    // Label printing takes its rows from the shared list, so the rows are built for it and freed
    // afterwards, even when there was nothing to print.
    CommitRememberedCell();
    const ProductionRowsBuild rows = BuildProductionRows(StringGrid1, false, false);
    if (rows.nonZero && !CurrentDocumentRows.empty())
        ShowLabelPrinter(articles_, 1, 0, 0, 0, 0, 1);
    FreeDetailRows();
}

void TFormDisLav::Ricerca1Click()
{
    if (!articles_)
        return;
    if (ELEM* article = SearchArticle(false))
        FillRowFromArticle(CurrentRow(), article, false);
}

void TFormDisLav::RicercaRapida1Click()
{
    if (!articles_)
        return;
    // The row is fixed before the search window opens. After a find the cursor goes to the code of
    // the next row, so several articles can be picked one after another.
    const int row = CurrentRow();
    if (ELEM* article = SearchArticle(true)) {
        FillRowFromArticle(row, article, false);
        if (row + 1 < StringGrid1->rowCount())
            StringGrid1->setCurrentCell(row + 1, kRunCodeColumn);
    }
}

void TFormDisLav::Inserisci1Click()
{
    InsertArticleFromTools(articles_);
}

void TFormDisLav::Modifica1Click()
{
    ModifySearchedArticles(articles_);
}

void TFormDisLav::NuovoLottodiProd1Click()
{
    if (!articles_ || !IsProductionModuleOn())
        return;
    // A new article is recognised by the archive's last element being a different one after the
    // editor closes. If it is the same, nothing was added and the row is left alone.
    const ELEM* lastBefore = articles_->Elements.last();
    OpenRecordEditorForSearched(articles_, 3);
    ELEM* lastAfter = articles_->Elements.last();
    if (lastAfter == lastBefore || !lastAfter)
        return;
    // Only the new article may stay marked, or the marks of the search that opened the editor
    // would be taken as selected too.
    for (ELEM& element : articles_->Elements) {
        element.ValidoGrd = false;
        element.ValidoSel = false;
    }
    articles_->PElemtr = lastAfter;
    lastAfter->ValidoSel = true;
    FillRowFromArticle(CurrentRow(), lastAfter, false);
}

void TFormDisLav::Button2Click()
{
    ELEM* article = CurrentArticle();
    if (article && OpenRecordEditorForElement(articles_, article, 0, 0, false))
        RefreshArticlePanel();
}

void TFormDisLav::DistintaBase1Click()
{
    // A code still pending would refill the row, and so unbind the bill, at its later commit.
    CommitRememberedCell();
    const int row = CurrentRow();
    ELEM* article = CurrentArticle();
    if (!article)
        return;
    const QString bill = Cell(row, kRunBomColumn).trimmed();
    // An empty cell and a code that converts to 0 both mean no bill bound, which the editor
    // expects as kNoBomRecord.
    int number = bill.isEmpty() ? kNoBomRecord : CheckedCodeToNumber(bill);
    if (number == 0)
        number = kNoBomRecord;
    if (!EditDocumentRowBom(articles_, article, number))
        return;
    // Only numbers from 1 to kNoBomRecord - 1 are real records; with any other the cell is emptied
    // and the row is unbound. An editor closed without confirming has already returned above, and
    // the earlier binding stays.
    SetCell(row, kRunBomColumn, number > 0 && number < kNoBomRecord ? MakeCheckedCodeFromNumber(number) : QString());
}

void TFormDisLav::GraficoEsplosioneDB1Click()
{
    if (ELEM* article = CurrentArticle())
        ShowBomTree(articles_, article);
}

void TFormDisLav::ToolButton_FotoClick()
{
    // When no photo could be shown the button goes off, and the next refresh of the panel turns it
    // on again for a row with an article.
    ToolButton_Foto->setEnabled(ShowArticlePhotoByCode(Cell(CurrentRow(), kRunCodeColumn).trimmed()));
}

void TFormDisLav::ToolButton12Click()
{
    ShowStockLedgerSearch(Cell(CurrentRow(), kRunCodeColumn).trimmed(), QString(), 0);
}

void TFormDisLav::Calcolatrice1Click()
{
    // The result is written through SetCell, so it does not count as typing.
    CalculateIntoCurrentCell(StringGrid1, [this](int row, int column, const QString& text) { SetCell(row, column, text); });
}

void TFormDisLav::Cancella1Click()
{
    const int row = CurrentRow();
    // The rows below move up one place, and each cell rewritten would otherwise pass for an entry.
    filling_ = true;
    RemoveGridRow(StringGrid1, row, kRunColumnCount);
    filling_ = false;
    // The current cell now holds another row's text. Without taking it as the new baseline,
    // leaving the cell would commit it as a change.
    RememberCurrentCell();
    UpdateCommands();
    RefreshArticlePanel();
}

void TFormDisLav::AzzeraDati1Click()
{
    if (!ConfirmDeleteAllRows())
        return;
    filling_ = true;
    ClearGridRows(StringGrid1, kRunCodeColumn);
    filling_ = false;
    RememberCurrentCell();
    UpdateCommands();
    RefreshArticlePanel();
}

void TFormDisLav::Daticolonna1Click()
{
    const int column = StringGrid1->currentColumn();
    if (column < 1)
        return;
    // Every column but the quantity is edited as text, which keeps codes and category cells from
    // being treated as numbers.
    QSet<int> textColumns;
    for (int c = 1; c < kRunColumnCount; ++c)
        if (c != kRunQuantityColumn)
            textColumns.insert(c);
    filling_ = true;
    QuickEditGridColumn(StringGrid1, column == kRunQuantityColumn ? QuantityFormatCode : 1, LastProductionRow(StringGrid1),
                        textColumns);
    filling_ = false;
    RememberCurrentCell();
}

void TFormDisLav::MagazzinoAttivo1Click()
{
    if (ShowActiveWarehouseDialog())
        LabelMag->setText(GetActiveWarehouseCaption());
}

// Opens the warehouse movement window on the rows of the grid, either to choose where each article
// is taken from or to move goods. Only the first mode writes anything back to the grid.
void TFormDisLav::ChooseWarehouses(int mode)
{
    CommitRememberedCell();
    BuildProductionRows(StringGrid1, false, false);
    // The working list holds the coded rows only; the choice goes back to those rows in order.
    CollectRowWarehouseNumbers();
    const QDate date = DateTimePicker1->date();
    if (ShowWarehouseMovementDialog(mode, SpinEdit1->value(), date.day(), true, Edit1->text(), date.year(), date.month())
        && mode == kWarehouseLoadChoice) {
        QString list = WarehouseMovementList;
        const int last = LastProductionRow(StringGrid1);
        for (int row = 1; row <= last; ++row) {
            // Rows without a code have no entry in the list, and taking one for them would shift
            // all that follow. With rows 1 and 3 coded and the list 2|5, row 1 gets warehouse 2
            // and row 3 gets 5. An empty entry converts to 0 and clears the cell.
            if (IsBlank(Cell(row, kRunCodeColumn)))
                continue;
            SetCell(row, kRunWarehouseColumn, categoryText(5, TakePipeField(list).trimmed().toInt()));
        }
    }
    FreeDetailRows();
}

void TFormDisLav::SceltaMagazzini1Click()
{
    ChooseWarehouses(kWarehouseLoadChoice);
}

void TFormDisLav::SpostaMercefraMagazzini1Click()
{
    ChooseWarehouses(kWarehouseMove);
}

void TFormDisLav::ArchivioStorico1Click()
{
    ShowRecordHistory(windowTitle(), QString::fromUtf16(kRunHistoryFile));
}

void TFormDisLav::Visualizza1Click()
{
    OpenHelpPage(QStringLiteral("magazzino\\lancio_prod.html"));
}

void TFormDisLav::ToolButton17Click()
{
    close();
}

// --- Entry --------------------------------------------------------------------------------------------------

namespace {

bool prepareRun(RecArchivio* articles)
{
    // Cleared before the access checks, so an opening that is refused cannot be mistaken for a run
    // posted earlier.
    ProductionRunPosted = false;
    FreeWorkBillLists();
    if (!articles || !CheckModuleAccess(ModuleProduction, true, true))
        return false;
    return true;
}

// Shows or posts the run, then keeps the settings and lets every list go.
void finishRun(TFormDisLav& form, bool postAtOnce, bool suspendable)
{
    // The rows are already in the grid and the settings loaded, as completing an interrupted run
    // compares its number with the one in the box.
    form.RefreshArticlePanel();
    WarnProductionModuleOff();
    form.CompleteInterruptedRun(true);
    if (postAtOnce) {
        form.PostProductionRun();
    } else {
        form.Sospendi1->setVisible(suspendable);
        // A tool bar shows its widgets through their actions.
        for (QAction* action : form.ToolBar1->actions())
            if (form.ToolBar1->widgetForAction(action) == form.ToolButtonSospendi)
                action->setVisible(suspendable);
        // A suspended run is resumed only into a form opened empty; rows handed over by a caller
        // must not be mixed with it.
        if (suspendable)
            form.ResumeSuspendedRun();
        form.StringGrid1->setFocus();
        ShowFormModal(form);
        PersonalisationInteger(kRunActiveWarehouseLine) = GetActiveWarehouseCode();
    }
    // Done on both paths and after posting, so the number saved is the next one to use.
    form.StoreRunSettings();
    FreeWorkBillLists();
    FreeDetailRows();
}

}  // namespace

void OpenProductionRunForm(RecArchivio* articles, int loadList, int automatic, const QString& description)
{
    if (!prepareRun(articles))
        return;
    TFormDisLav form(articles);
    // The list is loaded before the settings, and suspending is offered only when no list was
    // asked for.
    if (loadList)
        LoadProductionTempList(form, GetProductionTempListPath());
    form.LoadRunSettings(description);
    finishRun(form, automatic != 0, loadList == 0);
}

void OpenProductionRunForm(RecArchivio* articles, const std::vector<Rec_DettFatt2v>& rows, const QString& reference,
                           bool postAtOnce, const QString& description)
{
    if (!prepareRun(articles))
        return;
    TFormDisLav form(articles);
    form.PutRowsIntoGrid(rows, reference);
    form.LoadRunSettings(description);
    // The rows came from a document, so this run can never be suspended or replaced by a suspended
    // one.
    finishRun(form, postAtOnce, false);
}

}  // namespace zel
