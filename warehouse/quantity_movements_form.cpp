/*
 * Lets the user search the movements behind the current stock quantity, see them in a grid with
 * their totals, sort and print them, and open one for editing. PrepareQuantityViewerForm puts the
 * dialog in its starting state; ExecuteQuantitySearch then turns the boxes into options, runs the
 * search and fills the grid, totals_ and span_. ShowTotals formats those two into totalsTexts_,
 * which feeds both the labels and the printed totals, so it has to run after each change to them.
 * The grid, filter and print mechanics come from LedgerBrowserDialog, while this class supplies
 * the column rules and the movement causes. The period and print mask outlast the dialog in
 * memory.
 */
#include "warehouse/quantity_movements_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/system_settings.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "masterdata/category_tables.h"
#include "output/grid_print_dialog.h"
#include "warehouse/stock_ledger_viewer.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/warehouse_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

// finishSearch and resizeEvent must be given the same count, or the first resize would fit other
// columns than the search did.
constexpr int kFittedColumns = 14;  // columns 0..13
constexpr int kPreviewSlot = 5;
constexpr int kTotalsNoteWidth1 = 13;
constexpr int kTotalsNoteWidth2 = 20;
const QString kHelpPage = QStringLiteral("magazzino\\visualizza_Qta_attuale.html");

// Lives at file level because each opening builds a new dialog. QuantityMovementsPrintMask refers
// into it, and a reset by assignment keeps that reference good.
LedgerBrowserMemory memory;
StateResetRegistration resetMemory([] { memory = LedgerBrowserMemory(); });

// The position is the cause code, repeated in brackets in the caption. CauseBoxes and the causes
// of the search options use the same index, so the order must not change.
const char* const kCauseCaptions[kQuantityCauses] = {
    "ddt (0)",       "fattura immediata (1)", "manuale (2)", "ddt (3)",      "fattura immediata (4)",
    "al dettaglio (5)", "produzione (6)",     "produzione (7)", "inserimento (8)", "modifica (9)",
    "modifica rapida (10)", "ricalcolo quantità (11)"};

// The causes of each side in the order their boxes are shown. Together the three lists hold each
// code from 0 to 11 exactly once; a code left out would have a box that is never placed on the
// page.
constexpr int kLoadCauses[4] = {0, 1, 2, 6};
constexpr int kSaleCauses[4] = {3, 4, 5, 7};
constexpr int kChangeCauses[4] = {8, 9, 10, 11};

bool isRightAligned(int column)
{
    return column == 0 || column == 5 || column >= 9;
}

// The same columns as isRightAligned except 12, which is aligned right but not sorted as a number.
bool isNumericSortColumn(int column)
{
    return column == 0 || column == 5 || column == 9 || column == 10 || column == 11 || column >= 13;
}

// Columns for which PickQuantityFilterValue has a list to offer: 2, 3 and 8 through the article or
// party picker, 13 to 16 through the categories. The two must be kept in step.
bool isPickableColumn(int column)
{
    return column == 2 || column == 3 || column == 8 || (column >= 13 && column <= 16);
}

QColor inkOfColumn(int c)
{
    return (c == 4 || c == 9)    ? QColor(0, 0, 128)
           : (c == 5 || c == 12) ? QColor(Qt::red)
           : c == 11             ? QColor(128, 0, 0)
                                 : QColor(Qt::black);
}

}  // namespace

QString& QuantityMovementsPrintMask = memory.printMask;

TFormPnMqta::TFormPnMqta(QWidget* parent)
    : LedgerBrowserDialog(parent, QStringLiteral("FormPnMqta"),
                          QStringLiteral("Visualizza i movimenti relativi alla Quantità Attuale"))
{
    buildSelectionPage();
    buildTotalsPage();
    buildPrintPage();
    Button_Ordina = new QPushButton(QStringLiteral("Ordina"));
    Button_Mod = new QPushButton(QStringLiteral("Modifica Mov."));
    Button_Mod->setToolTip(QStringLiteral("Consente di modificare i movimenti di magazzino relativi alla Quantità Attuale"));
    connect(Button_Mod, &QPushButton::clicked, this, [this] { ModifyQuantityMovement(); });
    buildResultFrame(kQuantitySearchColumns, {Button_Ordina, Button_Mod});
    // The clicked row decides whether its movement can be modified, so the button is brought up to
    // date at each click.
    connect(JvSg, &QTableWidget::cellClicked, this, [this] {
        UpdateModifyButton();
        JvSg->viewport()->update();
    });
}

void TFormPnMqta::buildSelectionPage()
{
    auto* page = new QGridLayout(TabSeleziona);
    page->setContentsMargins(4, 4, 4, 4);
    page->setVerticalSpacing(2);

    QGroupBox* periodGroup = buildPeriodGroup(nullptr);
    // The period's fields keep their own width in the wide column; the room left is at their right.
    if (auto* period = qobject_cast<QGridLayout*>(periodGroup->layout()))
        period->setColumnStretch(5, 1);
    QGroupBox* numberGroup = buildNumberGroup(QStringLiteral(" Movimenti "));
    // The two numbers one under the other, so that the group stays narrow beside the wide column.
    delete numberGroup->layout();
    // Qt lets a widget have only one layout, so the old one has to be gone before this one is
    // installed. Deleting a layout does not delete the widgets in it, and they are placed again
    // here.
    auto* numbers = new QGridLayout(numberGroup);
    numbers->addWidget(CheckBox8, 0, 0);
    numbers->addWidget(SpinEdit2, 0, 1);
    numbers->addWidget(LabelToNumber, 1, 0, Qt::AlignRight);
    numbers->addWidget(SpinEdit3, 1, 1);
    numbers->setRowStretch(2, 1);

    auto* typeGroup = new QGroupBox(QStringLiteral(" Tipo Movimento "));
    auto* types = new QGridLayout(typeGroup);
    types->setVerticalSpacing(0);
    buildTypeCaptions();
    Label34 = new ClickLabel(QStringLiteral("Inserimento/Modifica Articolo"));
    QFont underlined = Label34->font();
    underlined.setUnderline(true);
    Label34->setFont(underlined);
    // On these labels clicked is a member that holds a function, not a Qt signal, so the handler
    // is assigned instead of connected.
    Label3->clicked = [this] { Label3Click(); };
    Label4->clicked = [this] { Label4Click(); };
    Label34->clicked = [this] { Label34Click(); };
    for (int c = 0; c < kQuantityCauses; ++c)
        CauseBoxes[c] = new QCheckBox(QString::fromUtf8(kCauseCaptions[c]));
    CheckBox35 = new QCheckBox(QStringLiteral("tutti"));
    CheckBox35->setChecked(true);
    // The table copies the pointers, so the labels and the "tutti" boxes must exist before it is
    // filled.
    const struct {
        ClickLabel* label;
        QCheckBox* all;
        const int* causes;
    } sides[] = {{Label3, CheckBox_ttAcqu, kLoadCauses}, {Label4, CheckBox_ttVend, kSaleCauses},
                 {Label34, CheckBox35, kChangeCauses}};
    // One column a side: its caption and "tutti" over its four causes, one under the other (the
    // causes are shown when "tutti" is cleared).
    for (int s = 0; s < 3; ++s) {
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(sides[s].label);
        head->addWidget(sides[s].all);
        head->addStretch(1);
        types->addLayout(head, 0, s);
        // Row 0 holds the caption, so the causes start at row 1. For the sales side, s is 1 and
        // its last cause, 7, goes to row 4 of column 1.
        for (int i = 0; i < 4; ++i)
            types->addWidget(CauseBoxes[sides[s].causes[i]], 1 + i, s);
    }
    // clicked comes only from the user, not from setChecked. The boxes can therefore be set by the
    // program without running these handlers.
    connect(CheckBox_ttAcqu, &QCheckBox::clicked, this, [this] { CheckBox_ttAcquClick(); });
    connect(CheckBox_ttVend, &QCheckBox::clicked, this, [this] { CheckBox_ttVendClick(); });
    connect(CheckBox35, &QCheckBox::clicked, this, [this] { CheckBox35Click(); });

    QGroupBox* filterGroup = buildTextFilterGroup();

    auto* optionGroup = new QGroupBox;
    auto* options = new QGridLayout(optionGroup);
    options->setVerticalSpacing(0);
    buildGroupingBoxes();
    options->addWidget(CheckBox21, 0, 0);
    options->addWidget(ComboBox4, 0, 1);
    options->addWidget(CheckBox25, 1, 0);
    options->addWidget(CheckBox30, 1, 1);
    options->addWidget(CheckBox01_01, 2, 0);

    QVBoxLayout* commands = buildSearchCommands(kHelpPage, [this] { ExecuteQuantitySearch(); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { chooseSettingsFile(QStringLiteral("~20"), true); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { chooseSettingsFile(QStringLiteral("~20"), false); });

    // The wide movement types share their column with the period and the text filters, the narrow
    // numbers and options take the one beside them, so that the page fits a small screen.
    page->addWidget(periodGroup, 0, 0);
    page->addWidget(numberGroup, 0, 1);
    page->addWidget(typeGroup, 1, 0);
    page->addWidget(optionGroup, 1, 1);
    page->addWidget(filterGroup, 2, 0);
    page->addLayout(commands, 0, 2, 3, 1);
}

void TFormPnMqta::buildTotalsPage()
{
    auto* page = new QGridLayout(TabTotali);
    page->setVerticalSpacing(2);
    // Builds a titled box with one caption and one value label for each column, and stores the
    // labels from values onward. The array behind values must have room for as many entries as
    // there are titles.
    const auto group = [](const QString& title, const QStringList& columns, QLabel** values) {
        auto* box = new QGroupBox(title);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < columns.size(); ++i) {
            auto* caption = new QLabel(columns[i]);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(caption, 0, i);
            values[i] = NewValueLabel();
            grid->addWidget(values[i], 1, i);
        }
        return box;
    };
    QGroupBox* loads = group(QStringLiteral(" Carico (acquisti) con ... "),
                             {QStringLiteral("DdT"), QStringLiteral("Fatture Immediate"), QStringLiteral("Manuale")},
                             CauseQuantity.data());
    // The sales labels follow the three load labels, so CauseQuantity 0 to 5 matches causes 0 to
    // 5. Production, causes 6 and 7, has its own labels among the totals.
    QGroupBox* sales = group(QStringLiteral(" Scarico (Vendite) con ... "),
                             {QStringLiteral("DdT"), QStringLiteral("Fatture Immediate"),
                              QStringLiteral("Vend. al Dettaglio")},
                             CauseQuantity.data() + 3);
    // Entries 0 to 3 here stand for causes 8 to 11.
    QGroupBox* changes = group(QStringLiteral(" Modifiche articolo "),
                               {QStringLiteral("Inserimento"), QStringLiteral("Modifica"),
                                QStringLiteral("Modifica Rapida"), QStringLiteral("Ricalcolo in P.N.Mag.")},
                               ChangeQuantity.data());

    auto* totalGroup = new QGroupBox(QStringLiteral(" Totali "));
    auto* totals = new QGridLayout(totalGroup);
    totals->setVerticalSpacing(0);
    ProductionLoadCaption = new QLabel;
    ProductionUnloadCaption = new QLabel;
    LoadQuantity = NewValueLabel();
    SaleQuantity = NewValueLabel();
    ChangesQuantity = NewValueLabel();
    NetQuantity = NewValueLabel();
    ProductionLoadQuantity = NewValueLabel();
    ProductionUnloadQuantity = NewValueLabel();
    const QStringList heads{QStringLiteral("Carico"), QStringLiteral("Vendita"), QStringLiteral("Modifiche")};
    QLabel* const values[] = {LoadQuantity, SaleQuantity, ChangesQuantity};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(heads[i]);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(caption, 0, i);
        totals->addWidget(values[i], 1, i);
    }
    // The production captions are kept as members because ShowTotals hides them together with
    // their values.
    for (QLabel* caption : {ProductionLoadCaption, ProductionUnloadCaption})
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(ProductionLoadCaption, 0, 3);
    totals->addWidget(ProductionLoadQuantity, 1, 3);
    totals->addWidget(ProductionUnloadCaption, 0, 4);
    totals->addWidget(ProductionUnloadQuantity, 1, 4);
    auto* net = new QLabel(QStringLiteral("Sommano"));
    net->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(net, 0, 5);
    totals->addWidget(NetQuantity, 1, 5);

    auto* analysisGroup = new QGroupBox(QStringLiteral(" Analisi dei risultati  "));
    auto* analysis = new QVBoxLayout(analysisGroup);
    analysis->setSpacing(4);
    buildAnalysisLabels();
    analysis->addWidget(Label37);
    analysis->addWidget(Label41);
    analysis->addWidget(CheckBox29);
    QVBoxLayout* buttons = buildFindButtons();

    page->addWidget(loads, 0, 0);
    page->addWidget(sales, 0, 1);
    page->addWidget(changes, 1, 0);
    page->addWidget(totalGroup, 1, 1);
    page->addWidget(analysisGroup, 2, 0, 1, 2);
    page->addLayout(buttons, 0, 2, 3, 1);
}

void TFormPnMqta::buildPrintPage()
{
    auto* page = new QGridLayout(TabStampa);
    page->addWidget(new QLabel(QStringLiteral("Selezionare i dati che si vogliono stampare:")), 0, 0);
    buildPrintColumnControls();
    page->addWidget(CheckListBox1, 1, 0, 5, 1);
    CheckBox14 = new QCheckBox(QStringLiteral("Stampare i Totali"));
    CheckBox16 = new QCheckBox(QStringLiteral("Stampare la Quantità Media Scaricata"));
    // Both notes start ticked; a grouped search later clears the one for the totals.
    CheckBox14->setChecked(true);
    CheckBox16->setChecked(true);
    page->addWidget(CheckBox14, 1, 1);
    page->addWidget(CheckBox16, 2, 1);
    auto* first = new QHBoxLayout;
    first->addWidget(CheckBox20);
    first->addWidget(SpinEdit4);
    first->addWidget(new QLabel(QStringLiteral("righe")));
    page->addLayout(first, 3, 1);
    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("Carattere di stampa")));
    font->addWidget(SpinEdit1);
    page->addLayout(font, 4, 1);
    page->addLayout(buildPrintButtons(kHelpPage, [this] { PrintQuantityMovements(); }, true), 0, 2, 6, 1);
    page->setColumnStretch(0, 1);
}

// Brings the dialog to its starting state for an article and a party. The period is settled first
// because both the selection and the span need it, and the totals are emptied before ShowTotals so
// that the labels do not show old figures. The filter controls come last, since what they show
// depends on the boxes set before.
void TFormPnMqta::PrepareQuantityViewerForm(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    LoadCategoryTables(false);
    fillColumnChoices(QuantitySearchTitles(), {0, 5, 6});

    QDate from, to;
    openingPeriod(defaultPeriod, memory, from, to);
    prepareSelection(articleCode, party, from, to);
    for (QCheckBox* box : CauseBoxes)
        box->setChecked(true);
    clearResults(TrimAndRemoveControlChars);
    totals_ = QuantityTotals();
    resetSpan(from, to);
    ShowTotals();
    // The mask is the remembered one, so the print choices of an earlier opening can be taken up
    // again.
    preparePrintState(QuantityMovementsPrintMask);
    UpdateGroupingControls();
    PageControl1->setCurrentWidget(TabSeleziona);
    UpdateQuantityFilterControls();
}

// The base class reads the options common to its dialogs; only the causes are added here, box by
// box under the same index.
QuantitySearchOptions TFormPnMqta::Options() const
{
    QuantitySearchOptions o;
    readQueryOptions(o);
    for (int c = 0; c < kQuantityCauses; ++c)
        o.causes[c] = CauseBoxes[c]->isChecked();
    return o;
}

void TFormPnMqta::paintRow(int row)
{
    paintResultRow(row, {7, 8}, inkOfColumn, isRightAligned);
}

// Both the labels and totalsTexts_ get the same formatted texts, so paper and screen agree.
void TFormPnMqta::ShowTotals()
{
    const QuantityTotalsTexts t = ShowQuantityTotals(totals_, span_);
    totalsTexts_ = t;
    for (int i = 0; i < 6; ++i)
        CauseQuantity[i]->setText(t.quantities[i]);
    for (int i = 0; i < 4; ++i)
        ChangeQuantity[i]->setText(t.changes[i]);
    LoadQuantity->setText(t.loads);
    SaleQuantity->setText(t.sales);
    ChangesQuantity->setText(t.articleChanges);
    NetQuantity->setText(t.net);
    // Caption and value share one flag, so that neither is left standing without the other.
    ProductionLoadCaption->setVisible(t.productionLoadShown);
    ProductionLoadQuantity->setVisible(t.productionLoadShown);
    ProductionUnloadCaption->setVisible(t.productionUnloadShown);
    ProductionUnloadQuantity->setVisible(t.productionUnloadShown);
    ProductionLoadQuantity->setText(t.productionLoad);
    ProductionUnloadQuantity->setText(t.productionUnload);
    Label37->setText(t.averageLine);
    Label41->setText(t.periodLine);
    CheckBox29->setVisible(t.spanBoxShown);
}

void TFormPnMqta::UpdateQuantityFilterControls()
{
    showTextFilterRows(isPickableColumn, 8);
    showTypesUnlessAll(CheckBox_ttAcqu, causeGroup(kLoadCauses));
    showTypesUnlessAll(CheckBox_ttVend, causeGroup(kSaleCauses));
    showTypesUnlessAll(CheckBox35, causeGroup(kChangeCauses));
}

// Taking the array by reference to exactly four elements makes the compiler refuse a list of
// another length. The result holds pointers to the boxes, so changes made through it act on the
// page itself.
LedgerBrowserDialog::TypeBoxes TFormPnMqta::causeGroup(const int (&causes)[4]) const
{
    return {CauseBoxes[causes[0]], CauseBoxes[causes[1]], CauseBoxes[causes[2]], CauseBoxes[causes[3]]};
}

// The three "tutti" handlers differ only in the box and the cause list they pass. A box paired
// with the wrong list would change the causes of another side.
void TFormPnMqta::CheckBox_ttAcquClick()
{
    allTypesClicked(CheckBox_ttAcqu, causeGroup(kLoadCauses));
}

void TFormPnMqta::CheckBox_ttVendClick()
{
    allTypesClicked(CheckBox_ttVend, causeGroup(kSaleCauses));
}

void TFormPnMqta::CheckBox35Click()
{
    allTypesClicked(CheckBox35, causeGroup(kChangeCauses));
}

// The captions act on the causes of their side without passing the "tutti" box along.
void TFormPnMqta::Label3Click()
{
    toggleTypes(causeGroup(kLoadCauses));
}

void TFormPnMqta::Label4Click()
{
    toggleTypes(causeGroup(kSaleCauses));
}

void TFormPnMqta::Label34Click()
{
    toggleTypes(causeGroup(kChangeCauses));
}

void TFormPnMqta::PickQuantityFilterValue(int filterRow)
{
    QLineEdit* edit = FilterEdit[filterRow];
    // The choices start at column 2, so index 0 is column 2 and index 11 is column 13.
    const int column = FilterColumn[filterRow]->currentIndex() + 2;
    // The category list opens only if the first picker did not take the column. Columns 13 to 16
    // become 16 to 19 here: column 14 gives 16 + 14 - 13 = 17.
    if (!pickArticleOrPartyValue(column, 8, edit) && column >= 13 && column <= 16)
        pickCategoryValue(ArticlesArchive.get(), 16 + column - 13, edit);
}

void TFormPnMqta::ExecuteQuantitySearch()
{
    // A named object, so that the wait lasts until the function returns and covers the filling of
    // the grid too.
    const SearchWait wait(QStringLiteral("Ricerca Movimenti"));
    // Has to come before Options(), which fills the causes from the cause boxes alone and not from
    // the "tutti" boxes.
    tickTypesOfAll(CheckBox_ttAcqu, causeGroup(kLoadCauses));
    tickTypesOfAll(CheckBox_ttVend, causeGroup(kSaleCauses));
    tickTypesOfAll(CheckBox35, causeGroup(kChangeCauses));

    clearResults(TrimAndRemoveControlChars);
    const QuantitySearchOptions o = Options();
    const QuantitySearchResult result = RunQuantitySearch(o);
    showResultRows(result.rows);
    // Totals and span must come from the same result, because ShowTotals formats them together.
    totals_ = result.totals;
    span_ = result.span;
    const int count = int(result.rows.size());
    showResultCount(QuantitySearchCountText(count), count > 0);
    if (o.grouping) {
        // Column 0 cannot be the grouping key: a groupColumn of 0 becomes 1, and one past the last
        // column becomes the last. The list of print columns is indexed by grid column, so the key
        // can be compared with c directly.
        const int key = std::clamp(o.groupColumn, 1, kQuantitySearchColumns - 1);
        for (int c = 0; c < CheckListBox1->count(); ++c)
            CheckListBox1->item(c)->setCheckState(c == key ? Qt::Checked : Qt::Unchecked);
        // A grouped result is set to print its key column alone, without the totals.
        CheckBox14->setChecked(false);
    }
    ShowTotals();
    finishSearch(o.grouping, kFittedColumns);
}

void TFormPnMqta::SortQuantityGrid(int column)
{
    // Sorting stops at the last filled row, so that empty rows below the results are not mixed in.
    sortRows(column, LastFilledRow(), isNumericSortColumn(column));
}

// --- Printing ------------------------------------------------------------------------------------------

QStringList TFormPnMqta::totalsLines(int w1, int w2) const
{
    // The texts are those kept by the last ShowTotals, so nothing is calculated again for the
    // print.
    return QuantityTotalsPrintLines(totalsTexts_, CheckBox14->isChecked(), CheckBox16->isChecked(), w1, w2);
}

void TFormPnMqta::PrintQuantityMovements()
{
    PrintJob job;
    // The job gets the address of the remembered mask, so a change made through it is still there
    // at the next opening.
    job.mask = &QuantityMovementsPrintMask;
    // With the box ticked the number of rows comes from the spin box, otherwise from the filled
    // part of the grid.
    job.rows = CheckBox20->isChecked() ? SpinEdit4->value() : LastFilledRow();
    job.columns = kQuantitySearchColumns;
    job.previewSlot = kPreviewSlot;
    for (int c : {1, 2, 3, 4, 6, 8})
        job.left.set(std::size_t(c));
    // The note is needed if either box is ticked; totalsLines reads the same two boxes to choose
    // its lines.
    job.totalsNote = CheckBox14->isChecked() || CheckBox16->isChecked();
    job.noteWidth1 = kTotalsNoteWidth1;
    job.noteWidth2 = kTotalsNoteWidth2;
    job.textDivisor1 = 6.0;
    job.textDivisor2 = 4.0;
    // The function reads the dialog through this, so the job must not be used after the dialog is
    // gone.
    job.totalsLines = [this](int w1, int w2) { return totalsLines(w1, w2); };
    printResults(job);
}

// --- Settings ------------------------------------------------------------------------------------------

LedgerBrowserDialog::SettingsBoxes TFormPnMqta::settingsBoxes() const
{
    // The two lists carry no names, so a box is known only by its place. Adding or moving one in
    // the middle shifts those behind it, and the causes do not stand in code order: c[0] is
    // followed by c[6], c[7] and c[8] before c[1].
    const std::array<QCheckBox*, kQuantityCauses>& c = CauseBoxes;
    return {{FilterStarts[0], FilterOn[0], FilterOn[1], FilterOn[2], FilterStarts[2], CheckBox14, CheckBox16,
            FilterContains[0], FilterContains[1], FilterContains[2], c[0], CheckBox20, CheckBox21, c[6], c[7], c[8],
            CheckBox25, FilterNot[0], FilterNot[1], FilterNot[2], CheckBox29, c[1], CheckBox30, c[2], c[3], c[4],
            c[5], CheckBox8, FilterStarts[1]},
            {CheckBox_ttAcqu, CheckBox_ttVend, c[8], c[9], c[10], c[11], CheckBox35, CheckBox01_01}};
}

// --- The editor of one movement ------------------------------------------------------------------------

void TFormPnMqta::ModifyQuantityMovement()
{
    // Keeps a call that does not come from the button under the same condition. isHidden is true
    // only for a button hidden itself, not for one whose parent window is not shown.
    if (Button_Mod->isHidden())
        return;
    int number = 0, year = 0;
    // Number and year are filled in from the current row, and the editor opens only when that
    // succeeds. The two texts are for a year or a number that is not valid.
    if (currentRowMovement(QStringLiteral("Anno non corretto"), QStringLiteral("Numenro movimento non corretto"), number,
                           year))
        ShowQuantityMovementEditor(number, year);
}

// --- Events --------------------------------------------------------------------------------------------

void TFormPnMqta::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resize events also arrive before a search has filled the grid, when there are no results to
    // fit.
    if (resultsPresent_)
        fitColumns(kFittedColumns);
}

void ShowQuantityMovements(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    // Asked before the dialog is built, so that a refusal costs nothing and leaves the remembered
    // period alone.
    if (!LedgerBrowserDialog::MayOpen())
        return;
    // The dialog is a local object, so ShowKeepingPeriod has to return only when the user has
    // finished with it. It is given memory, from which openingPeriod works at the next opening.
    TFormPnMqta form;
    form.PrepareQuantityViewerForm(articleCode, party, defaultPeriod);
    form.ShowKeepingPeriod(memory);
}

}  // namespace zel
