/*
 * Runs the search window of the stock ledger, from the choice of the filters to the printing of
 * what was found. The window gathers its controls into a LedgerSearchOptions, hands it to
 * RunLedgerSearch and keeps the totals, the span and the totals-row flag of the result. The totals
 * page, the sorting and the printing work from those kept values and from the grid's own text, so
 * a change to a cell's layout reaches them too. PrepareLedgerSearchForm has to run before the
 * window is shown, because it fills the column lists and empties the grid and the totals. A row
 * can then be edited in place, with the totals corrected by the difference, or the rows can be
 * saved as an article list.
 */
#include "warehouse/stock_ledger_search_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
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
#include "core/manual_document_form.h"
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
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "masterdata/category_tables.h"
#include "output/grid_print_dialog.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_viewer.h"
#include "warehouse/stock_movement_editors.h"
#include "warehouse/warehouse_forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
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
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

constexpr int kPreviewSlot = 5;
// Starting widths in characters for the printed totals note: the first for the line of the six
// movement types, the second for the load, sale and difference lines. LedgerTotalsPrintLines
// widens them when a figure needs more room.
constexpr int kTotalsNoteWidth1 = 11;
constexpr int kTotalsNoteWidth2 = 13;
// The format code with which WriteLedgerArticles parses the VAT of an article.
constexpr int kDateSerialFormatCode = 30;
const QString kFormName = QStringLiteral("FormPnMric");

// Outlives the window, which is built anew at each opening: the period and the print mask of one
// opening are found here by the next.
LedgerBrowserMemory memory;
// The reset assigns a fresh value into the same object instead of replacing it, so
// LedgerSearchPrintMask, a reference into it, stays valid.
StateResetRegistration resetMemory([] { memory = LedgerBrowserMemory(); });

bool isRightAligned(int column)
{
    return column == 0 || column == 5 || column == 7 || column == 8 || column == 9 || column == 24 || column == 29;
}

// Columns that sort by value, so that 9 comes before 10; the others sort as text.
bool isNumericSortColumn(int column)
{
    return column == 0 || column == 5 || column == 7 || column == 8 || column == 9 || (column >= 24 && column <= 28);
}

// Columns whose filter value can be picked from a list. The set has to agree with the branches of
// PickLedgerFilterValue: 2, 3 and 11 for articles and parties, 12 to 15 for article categories, 16
// to 18 for customer categories.
bool isPickableColumn(int column)
{
    return column == 2 || column == 3 || (column >= 11 && column <= 18);
}

QColor inkOfColumn(int c)
{
    return c == 7 ? QColor(0, 0, 128) : c == 8 ? QColor(128, 0, 0) : c == 9 ? QColor(Qt::red) : QColor(Qt::black);
}

// The printout aligns its columns by this list, while the grid uses isRightAligned; a column whose
// alignment changes may need both.
GridLeftAlignedColumns leftAlignedPrintColumns()
{
    GridLeftAlignedColumns set;
    for (int c : {1, 2, 3, 4, 6, 11, 19, 20, 21, 22, 23})
        set.set(std::size_t(c));
    return set;
}

// The integer at the start of the type column (its first word).
int typeOfCell(const QString& text)
{
    // Text without a number at its start gives 0, which is also a valid movement type, so a blank
    // cell reads as type 0.
    return text.trimmed().section(u' ', 0, 0).toInt();
}

// Reads the number in front of a category cell, which holds the number followed by the name: "12
// Viti" gives 12. A blank cell, or one that does not start with a digit, gives 0, the value for no
// category.
int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

}  // namespace

// Bound to the print mask inside the remembered state, so a change made through this name is kept
// for the next opening and is undone by the state reset.
QString& LedgerSearchPrintMask = memory.printMask;

// Composes the totals note for the printout from the texts of the totals page. w1 is the column
// width of the six-type table and w2 that of the load, sale and difference table; both are minimum
// widths. With the three flags off the list is empty, without even the heading.
QStringList LedgerTotalsPrintLines(const LedgerTotalsTexts& t, bool quantities, bool amounts, bool profit, int w1,
                                   int w2)
{
    QStringList lines;
    if (!quantities && !amounts && !profit)
        return lines;
    // A figure is never cut: its columns widen to hold the widest with a blank before it.
    const auto widen = [](int width, const QString& figure) {
        // One character more than the figure keeps a blank in front of it: "1.234.567,89" has 12
        // characters, so a width of 11 becomes 13, while "5,00" leaves it at 11.
        return std::max(width, int(figure.trimmed().size()) + 1);
    };
    // Figures that will not be printed are left out of the measure, so large amounts do not widen
    // a note that shows quantities alone. The captions are not measured either.
    for (const QString& q : t.quantities)
        w1 = quantities ? widen(w1, q) : w1;
    for (const QString& a : t.amounts)
        w1 = amounts ? widen(w1, a) : w1;
    for (const QString& figure : {t.loadQuantity, t.saleQuantity, t.quantityDifference})
        w2 = quantities ? widen(w2, figure) : w2;
    for (const QString& figure : {t.loadAmount, t.saleAmount, t.amountDifference})
        w2 = amounts ? widen(w2, figure) : w2;
    // Both helpers trim before they pad, so blanks already in a figure do not shift it. Each cell
    // then takes exactly one column width, which keeps the lines aligned in a fixed-pitch font.
    const auto left = [](const QString& text, int width) { return PadRightBlanksCut(text.trimmed(), width); };
    const auto right = [](const QString& text, int width) { return PadLeftBlanksCut(text.trimmed(), width); };
    lines << QStringLiteral(" ") << QStringLiteral("Totali: ");
    QString header = left(QStringLiteral(" "), w1);
    // The captions follow the movement types 0 to 5, the order of the quantities and amounts
    // arrays: three for loads, then three for sales. The two rows below rely on that order.
    for (const char* caption : {"Fatture Differite", "Fatture Immediate", "Manuale", "Fatture Differite",
                                "Fatture Immediate", "Vend. al Dettaglio"})
        header += right(QString::fromUtf8(caption), w1);
    lines << header;
    if (quantities) {
        QString line = left(QStringLiteral("Quantità"), w1);
        for (const QString& q : t.quantities)
            line += right(q, w1);
        lines << line;
    }
    if (amounts) {
        QString line = left(QStringLiteral("Importo"), w1);
        for (const QString& a : t.amounts)
            line += right(a, w1);
        lines << line;
    }
    if (quantities || amounts) {
        lines << QStringLiteral(" ");
        lines << left(QString(), w2) + right(QStringLiteral("Carico"), w2) + right(QStringLiteral("Vendita"), w2)
                     + right(QStringLiteral("differenza"), w2);
    }
    if (quantities)
        lines << left(QStringLiteral("Quantità"), w2) + right(t.loadQuantity, w2) + right(t.saleQuantity, w2)
                     + right(t.quantityDifference, w2);
    if (amounts)
        lines << left(QStringLiteral("Importo"), w2) + right(t.loadAmount, w2) + right(t.saleAmount, w2)
                     + right(t.amountDifference, w2);
    // The two profit lines are whole sentences made by ShowLedgerTotals, so they go in unpadded
    // after a blank line.
    if (profit)
        lines << QStringLiteral(" ") << t.profitLine << t.averageProfitLine;
    return lines;
}

// --- The form ----------------------------------------------------------------------------------------

TFormPnMric::TFormPnMric(QWidget* parent)
    : LedgerBrowserDialog(parent, kFormName, QStringLiteral("Prima Nota Magazzino - Ricerca"))
{
    // The pages come first and the result frame last, since buildResultFrame is given the three
    // buttons created just before it.
    buildSelectionPage();
    buildTotalsPage();
    buildPrintPage();
    Button_Ordina = new QPushButton(QStringLiteral("Ordina"));
    Button_CpSu = new QPushButton(QStringLiteral("Copia su Lista"));
    Button_CpSu->setToolTip(QStringLiteral("Copia su file gli articoli visualizzati per poterli successivamente "
                                           "richiamare da qualsiasi documento"));
    Button_Mod = new QPushButton(QStringLiteral("Modifica Reg."));
    Button_Mod->setToolTip(QStringLiteral("Consente di modificare i dati della prima nota relativi alla riga attiva"));
    connect(Button_CpSu, &QPushButton::clicked, this, [this] { CopyLedgerArticlesToFile(); });
    connect(Button_Mod, &QPushButton::clicked, this, [this] { ModifyLedgerEntry(); });
    buildResultFrame(kLedgerSearchColumns, {Button_Ordina, Button_CpSu, Button_Mod});
    connect(JvSg, &QTableWidget::cellClicked, this, [this] { JvSgClick(); });
}

void TFormPnMric::buildSelectionPage()
{
    auto* page = new QGridLayout(TabSeleziona);
    page->setContentsMargins(4, 4, 4, 4);
    page->setVerticalSpacing(2);

    // Period.
    Button_InzDoc = new QPushButton(QStringLiteral("Default"));
    Button_InzDoc->setToolTip(QStringLiteral("Imposta l’intervallo di default definito con il relativo parametro nella "
                                             "scheda Personalizza di Utilità > Dati Sistema"));
    connect(Button_InzDoc, &QPushButton::clicked, this, [this] { Button_InzDocClick(); });
    QGroupBox* periodGroup = buildPeriodGroup(Button_InzDoc);
    QGroupBox* numberGroup = buildNumberGroup(QStringLiteral(" Numeri di Prima Nota "));

    // Movement types.
    auto* typeGroup = new QGroupBox(QStringLiteral(" Tipo Movimento "));
    auto* types = new QGridLayout(typeGroup);
    types->setVerticalSpacing(0);
    // Has to come before the lines that follow, which already use Label3, Label4 and the two
    // "tutti" boxes.
    buildTypeCaptions();
    Label3->clicked = [this] { Label3Click(); };
    Label4->clicked = [this] { Label4Click(); };
    CheckBox2 = new QCheckBox(QStringLiteral("fattura differita (0)"));
    CheckBox3 = new QCheckBox(QStringLiteral("fattura immed. (1)"));
    CheckBox4 = new QCheckBox(QStringLiteral("manuale (2)"));
    CheckBox22 = new QCheckBox(QStringLiteral("produzione (6)"));
    CheckBox5 = new QCheckBox(QStringLiteral("fattura differita (3)"));
    CheckBox6 = new QCheckBox(QStringLiteral("fattura immed. (4)"));
    CheckBox7 = new QCheckBox(QStringLiteral("al dettaglio (5)"));
    CheckBox23 = new QCheckBox(QStringLiteral("produzione (7)"));
    // One column a side: its caption and "tutti" over its four causes, one under the other (the
    // causes are shown when "tutti" is cleared), so that the page fits a small screen with them.
    QCheckBox* loads[4] = {CheckBox2, CheckBox3, CheckBox4, CheckBox22};
    QCheckBox* sales[4] = {CheckBox5, CheckBox6, CheckBox7, CheckBox23};
    const struct {
        QLabel* caption;
        QCheckBox* all;
        QCheckBox** causes;
    } sides[] = {{Label3, CheckBox_ttAcqu, loads}, {Label4, CheckBox_ttVend, sales}};
    for (int s = 0; s < 2; ++s) {
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(sides[s].caption);
        head->addWidget(sides[s].all);
        head->addStretch(1);
        types->addLayout(head, 0, s);
        for (int i = 0; i < 4; ++i)
            types->addWidget(sides[s].causes[i], 1 + i, s);
    }
    // The clicked signal comes from the user's clicks and not from setChecked, so code that sets
    // these boxes has to bring the cause boxes into line itself, as PrepareLedgerSearchForm does
    // through UpdateLedgerFilterControls.
    connect(CheckBox_ttAcqu, &QCheckBox::clicked, this, [this] { CheckBox_ttAcquClick(); });
    connect(CheckBox_ttVend, &QCheckBox::clicked, this, [this] { CheckBox_ttVendClick(); });

    // Text filters.
    QGroupBox* filterGroup = buildTextFilterGroup();

    // Grouping and options.
    auto* optionGroup = new QGroupBox;
    auto* options = new QGridLayout(optionGroup);
    options->setVerticalSpacing(0);
    // Supplies the grouping boxes that are placed in the grid below, so it has to precede the
    // addWidget calls.
    buildGroupingBoxes();
    CheckBox_idz = new QCheckBox(QStringLiteral("Solo importi <> 0"));
    CheckBox_idz->setToolTip(QStringLiteral("Vengono ricercati solo le registrazioni con importi diversi da zero"));
    CheckBox_Iva = new QCheckBox(QStringLiteral("IVA compresa"));
    CheckBox_Iva->setToolTip(QStringLiteral("Se spuntato tutti gli importi di intendono IVA compresa"));
    options->addWidget(CheckBox21, 0, 0);
    options->addWidget(ComboBox4, 0, 1);
    options->addWidget(CheckBox25, 1, 0);
    options->addWidget(CheckBox30, 1, 1);
    options->addWidget(CheckBox_idz, 2, 0);
    options->addWidget(CheckBox01_01, 2, 1);
    options->addWidget(CheckBox_Iva, 3, 0);

    // Commands and help.
    QVBoxLayout* commands =
        buildSearchCommands(QStringLiteral("magazzino\\ricerca_pnota.html"), [this] { BitBtn2Click(); });
    JvXPButton1->setToolTip(QStringLiteral("Help"));
    CheckBox24 = new QCheckBox;
    CheckBox24->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    CheckBox24->hide();
    RichEdit1 = new QTextEdit;
    RichEdit1->setReadOnly(true);
    RichEdit1->setToolTip(QStringLiteral("Fare doppio clic per ingrandire l'Help"));
    RichEdit1->setMaximumHeight(60);
    // A text edit receives its mouse events on the viewport, so a filter on the widget itself
    // would miss the double click that eventFilter waits for.
    RichEdit1->viewport()->installEventFilter(this);
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { JvXPButton5Click(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { JvXPButton6Click(); });
    connect(CheckBox24, &QCheckBox::clicked, this, [this] { CheckBox24Click(); });

    page->addWidget(periodGroup, 0, 0);
    page->addWidget(typeGroup, 0, 1);
    page->addWidget(numberGroup, 1, 0);
    page->addWidget(optionGroup, 1, 1, 2, 1);
    page->addWidget(filterGroup, 2, 0, 2, 1);
    page->addLayout(commands, 0, 2, 3, 1);
    // The help text spans the last two columns of the bottom row and shares its last cell with
    // CheckBox24.
    page->addWidget(RichEdit1, 3, 1, 1, 2);
    page->addWidget(CheckBox24, 3, 2);
}

void TFormPnMric::buildTotalsPage()
{
    auto* page = new QGridLayout(TabTotali);
    page->setVerticalSpacing(2);
    // Lays the frame that the load and the sale tables share: the captions in row 0 from column 1
    // on, and the row names in column 0. The figures therefore belong in rows 1 and 2, starting at
    // column 1.
    const auto captions = [](QGridLayout* grid, const QStringList& columns) {
        for (int i = 0; i < columns.size(); ++i) {
            auto* label = new QLabel(columns[i]);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, 0, i + 1);
        }
        grid->addWidget(new QLabel(QStringLiteral("Quantità")), 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Importo")), 2, 0);
    };
    auto* loadGroup = new QGroupBox(QStringLiteral(" Carico (acquisti) con ... "));
    auto* loads = new QGridLayout(loadGroup);
    captions(loads, {QStringLiteral("Fatture Differite"), QStringLiteral("Fatture Immediate"), QStringLiteral("Manuale")});
    auto* saleGroup = new QGroupBox(QStringLiteral(" Scarico (Vendite) con ... "));
    auto* sales = new QGridLayout(saleGroup);
    captions(sales, {QStringLiteral("Fatture Differite"), QStringLiteral("Fatture Immediate"),
                     QStringLiteral("Vend. al Dettaglio")});
    for (int i = 0; i < 6; ++i) {
        TypeQuantity[i] = NewValueLabel();
        TypeAmount[i] = NewValueLabel();
        // The index is the movement type. Types 0 to 2 go to the load table and 3 to 5 to the sale
        // table, each under its own caption: type 4 lands in the sale table at column 1 + 4 % 3 =
        // 2, under "Fatture Immediate".
        QGridLayout* grid = i < 3 ? loads : sales;
        grid->addWidget(TypeQuantity[i], 1, 1 + i % 3);
        grid->addWidget(TypeAmount[i], 2, 1 + i % 3);
    }

    auto* totalGroup = new QGroupBox(QStringLiteral(" Totali "));
    auto* totals = new QGridLayout(totalGroup);
    totals->setVerticalSpacing(0);
    // The production captions and figures fill columns 3 and 4, between the sales and the
    // difference. ShowTotals hides or shows each side as a whole, caption, quantity and bracket
    // together.
    ProductionLoadCaption = new QLabel;
    ProductionUnloadCaption = new QLabel;
    for (QLabel* label : {ProductionLoadCaption, ProductionUnloadCaption})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QStringList heads{QStringLiteral("Carico"), QStringLiteral("Vendita")};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(heads[i]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(label, 0, 1 + i);
    }
    totals->addWidget(ProductionLoadCaption, 0, 3);
    totals->addWidget(ProductionUnloadCaption, 0, 4);
    auto* differenceHead = new QLabel(QStringLiteral("differenza"));
    differenceHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(differenceHead, 0, 5);
    totals->addWidget(new QLabel(QStringLiteral("Quantità")), 1, 0);
    totals->addWidget(new QLabel(QStringLiteral("Importo")), 2, 0);
    LoadQuantity = NewValueLabel();
    SaleQuantity = NewValueLabel();
    DifferenceQuantity = NewValueLabel();
    LoadAmount = NewValueLabel();
    SaleAmount = NewValueLabel();
    DifferenceAmount = NewValueLabel();
    ProductionLoadQuantity = NewValueLabel();
    ProductionUnloadQuantity = NewValueLabel();
    ProductionLoadBracket = NewValueLabel();
    ProductionUnloadBracket = NewValueLabel();
    ProfitBracket = NewValueLabel();
    ProductionLoadBracket->setToolTip(
        QStringLiteral("Valorizzazione del carico non conteggiato nell’importo della differenza posto sulla destra"));
    ProductionUnloadBracket->setToolTip(
        QStringLiteral("Valorizzazione dello scarico non conteggiato nell’importo della differenza posto sulla destra"));
    totals->addWidget(LoadQuantity, 1, 1);
    totals->addWidget(SaleQuantity, 1, 2);
    totals->addWidget(ProductionLoadQuantity, 1, 3);
    totals->addWidget(ProductionUnloadQuantity, 1, 4);
    totals->addWidget(DifferenceQuantity, 1, 5);
    totals->addWidget(LoadAmount, 2, 1);
    totals->addWidget(SaleAmount, 2, 2);
    totals->addWidget(ProductionLoadBracket, 2, 3);
    totals->addWidget(ProductionUnloadBracket, 2, 4);
    totals->addWidget(DifferenceAmount, 2, 5);
    totals->addWidget(ProfitBracket, 3, 5);

    auto* analysisGroup = new QGroupBox(QStringLiteral(" Analisi dei risultati  "));
    auto* analysis = new QVBoxLayout(analysisGroup);
    analysis->setSpacing(1);
    buildAnalysisLabels();
    CheckBox29->setToolTip(QStringLiteral("Indica se nel calcolo dell’Utile Medio considerare solo l’intervallo "
                                          "relativo alle registrazioni ricercate oppure a tutte le registrazioni"));
    Label54 = new QLabel;
    Label53 = new QLabel;
    // The list names its element type because it mixes labels with a check box, and a plain braced
    // list of different pointer types would not compile in this loop.
    for (QWidget* widget : std::initializer_list<QWidget*>{Label37, Label41, CheckBox29, Label54, Label53})
        analysis->addWidget(widget);

    QVBoxLayout* buttons = buildFindButtons();

    page->addWidget(loadGroup, 0, 0);
    page->addWidget(saleGroup, 0, 1);
    page->addWidget(totalGroup, 1, 0);
    page->addWidget(analysisGroup, 1, 1);
    page->addLayout(buttons, 0, 2, 2, 1);
}

void TFormPnMric::buildPrintPage()
{
    auto* page = new QGridLayout(TabStampa);
    page->addWidget(new QLabel(QStringLiteral("Selezionare i dati che si vogliono stampare:")), 0, 0);
    buildPrintColumnControls();
    page->addWidget(CheckListBox1, 1, 0, 6, 1);
    page->addWidget(new QLabel(QStringLiteral("Totali:")), 0, 1);
    CheckBox14 = new QCheckBox(QStringLiteral("Quantità"));
    CheckBox15 = new QCheckBox(QStringLiteral("Importi"));
    CheckBox16 = new QCheckBox(QStringLiteral("Utile"));
    for (QCheckBox* box : {CheckBox14, CheckBox15, CheckBox16})
        box->setChecked(true);
    CheckBox31 = new QCheckBox(QStringLiteral("Colonne: importo, costo e utile"));
    page->addWidget(CheckBox14, 1, 1);
    page->addWidget(CheckBox15, 2, 1);
    page->addWidget(CheckBox16, 3, 1);
    page->addWidget(CheckBox31, 4, 1);
    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("Carattere di stampa")));
    font->addWidget(SpinEdit1);
    page->addLayout(font, 5, 1);
    auto* first = new QHBoxLayout;
    first->addWidget(CheckBox20);
    first->addWidget(SpinEdit4);
    first->addWidget(new QLabel(QStringLiteral("righe")));
    page->addLayout(first, 6, 1);
    page->addLayout(buildPrintButtons(QStringLiteral("magazzino\\ricerca_pnota.html"), [this] { BitBtn4Click(); }, false),
                    0, 2, 7, 1);
    page->setColumnStretch(0, 1);
}

// Puts the window into its opening state for one article or party, either of which may prefill the
// filters. The period comes from openingPeriod, which weighs the default flag against the
// remembered one. The span is reset to that same period before the totals are shown, as the texts
// are made from both.
void TFormPnMric::PrepareLedgerSearchForm(const QString& articleCode, const QString& party, bool defaultPeriod)
{
    LoadCategoryTables(false);
    fillColumnChoices(LedgerSearchTitles(), {0, 8, 9});
    setWindowTitle(QStringLiteral("Prima Nota Magazzino - Ricerca"));

    QDate from, to;
    openingPeriod(defaultPeriod, memory, from, to);
    prepareSelection(articleCode, party, from, to);
    for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        box->setChecked(true);
    CheckBox22->setChecked(true);
    CheckBox23->setChecked(true);

    // The opening: empty grid and totals, then the print and help settings.
    clearResults(TrimUpperCase);
    totals_ = LedgerSearchTotals();
    // Has to precede ShowTotals, which reads the span as well as the totals.
    resetSpan(from, to);
    ShowTotals();
    preparePrintState(LedgerSearchPrintMask);
    // Setting the box does not raise clicked, so CheckBox24Click does not run and the visibility
    // of the help text is set here on the next line.
    CheckBox24->setChecked(FormHelpDisplayOn);
    RichEdit1->setVisible(FormHelpDisplayOn);
    UpdateGroupingControls();
    PageControl1->setCurrentWidget(TabSeleziona);
    LoadFormHelpPage(RichEdit1, FormHelpDisplayOn, kFormName, 0);
    // Comes after the boxes have their opening state, since it decides from the two "tutti" boxes
    // which cause boxes are shown.
    UpdateLedgerFilterControls();
}

// Reads the search options from the controls. It takes the boxes as they stand, so
// ExecuteLedgerSearch first ticks the causes of a checked "tutti".
LedgerSearchOptions TFormPnMric::Options() const
{
    LedgerSearchOptions o;
    // Fills the part that LedgerSearchOptions inherits: the period, the numbers, the text filters
    // and the grouping. The rest of the method adds what belongs to this search alone.
    readQueryOptions(o);
    // The place in this array is the movement type, so the production boxes stand at 6 and 7 and
    // not beside the other boxes of their side. A change of order would make a box select another
    // type.
    QCheckBox* const typeBoxes[8] = {CheckBox2, CheckBox3, CheckBox4, CheckBox5,
                                     CheckBox6, CheckBox7, CheckBox22, CheckBox23};
    for (int t = 0; t < 8; ++t)
        o.types[t] = typeBoxes[t]->isChecked();
    // isHidden tells whether the box itself was hidden. isVisible would be false as well when
    // another tab is in front, and the production types would then wrongly follow "tutti".
    o.productionLoadHidden = CheckBox22->isHidden();
    o.productionUnloadHidden = CheckBox23->isHidden();
    o.allLoads = CheckBox_ttAcqu->isChecked();
    o.allSales = CheckBox_ttVend->isChecked();
    o.onlyNonZero = CheckBox_idz->isChecked();
    o.vatIncluded = CheckBox_Iva->isChecked();
    return o;
}

void TFormPnMric::paintRow(int row)
{
    paintResultRow(row, {10, 11}, inkOfColumn, isRightAligned);
}

// Brings the totals page into line with totals_ and span_. It has to be called after each change
// of either, as nothing else refreshes the labels.
void TFormPnMric::ShowTotals()
{
    const LedgerTotalsTexts t = ShowLedgerTotals(totals_, span_);
    // Kept for the printout, so that the printed note carries the same texts as the page without
    // working them out again.
    totalsTexts_ = t;
    for (int i = 0; i < 6; ++i) {
        TypeQuantity[i]->setText(t.quantities[i]);
        TypeAmount[i]->setText(t.amounts[i]);
    }
    LoadQuantity->setText(t.loadQuantity);
    SaleQuantity->setText(t.saleQuantity);
    DifferenceQuantity->setText(t.quantityDifference);
    LoadAmount->setText(t.loadAmount);
    SaleAmount->setText(t.saleAmount);
    DifferenceAmount->setText(t.amountDifference);
    ProductionLoadCaption->setVisible(t.productionLoadShown);
    ProductionLoadQuantity->setVisible(t.productionLoadShown);
    ProductionLoadBracket->setVisible(t.productionLoadShown);
    ProductionUnloadCaption->setVisible(t.productionUnloadShown);
    ProductionUnloadQuantity->setVisible(t.productionUnloadShown);
    ProductionUnloadBracket->setVisible(t.productionUnloadShown);
    ProductionLoadQuantity->setText(t.productionLoadQuantity);
    ProductionUnloadQuantity->setText(t.productionUnloadQuantity);
    ProductionLoadBracket->setText(t.productionLoadBracket);
    ProductionUnloadBracket->setText(t.productionUnloadBracket);
    ProfitBracket->setText(t.profitBracket);
    Label37->setText(t.profitLine);
    Label41->setText(t.averageProfitLine);
    CheckBox29->setVisible(t.spanBoxShown);
    Label53->setText(t.discountLine);
    Label54->setText(t.markUpLine);
}

void TFormPnMric::UpdateLedgerFilterControls()
{
    showTextFilterRows(isPickableColumn, 11);
    showTypesUnlessAll(CheckBox_ttAcqu, loadBoxes());
    showTypesUnlessAll(CheckBox_ttVend, saleBoxes());
}

// The cause boxes of movement types 0, 1, 2 and 6.
LedgerBrowserDialog::TypeBoxes TFormPnMric::loadBoxes() const
{
    return {CheckBox2, CheckBox3, CheckBox4, CheckBox22};
}

// The cause boxes of movement types 3, 4, 5 and 7.
LedgerBrowserDialog::TypeBoxes TFormPnMric::saleBoxes() const
{
    return {CheckBox5, CheckBox6, CheckBox7, CheckBox23};
}

void TFormPnMric::Button_InzDocClick()
{
    QDate from, to;
    SetDefaultLedgerPeriod(from, to);
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
}

void TFormPnMric::CheckBox_ttAcquClick()
{
    allTypesClicked(CheckBox_ttAcqu, loadBoxes());
}

void TFormPnMric::CheckBox_ttVendClick()
{
    allTypesClicked(CheckBox_ttVend, saleBoxes());
}

void TFormPnMric::Label3Click()
{
    toggleTypes(loadBoxes());
}

void TFormPnMric::Label4Click()
{
    toggleTypes(saleBoxes());
}

// Lets the user choose the value of a text filter from the list that fits its column. A column
// without a list leaves the edit unchanged.
void TFormPnMric::PickLedgerFilterValue(int filterRow)
{
    QLineEdit* edit = FilterEdit[filterRow];
    // The column list starts at column 2, so its entry 0 is column 2 and entry 10 is column 12.
    const int column = FilterColumn[filterRow]->currentIndex() + 2;
    // True means the column was an article or party column and the choice is over, whatever the
    // user picked; the category columns are left to the code below.
    if (pickArticleOrPartyValue(column, 11, edit))
        return;
    // The category kinds run parallel to the columns. Article categories start at kind 16, so
    // column 14 gives 16 + 14 - 12 = 18; customer categories start at kind 22, so column 18 gives
    // 24.
    if (column >= 12 && column <= 15)
        pickCategoryValue(ArticlesArchive.get(), 16 + column - 12, edit);
    else if (column >= 16 && column <= 18)
        pickCategoryValue(CustomersArchive.get(), 22 + column - 16, edit);
}

void TFormPnMric::BitBtn2Click()
{
    // Disabled for the length of the search, so that events handled meanwhile cannot start a
    // second search over the same grid and totals.
    BitBtn2->setEnabled(false);
    ExecuteLedgerSearch();
    BitBtn2->setEnabled(true);
}

// Carries out one search from the controls to the finished window. The order matters: the cause
// boxes are ticked before Options reads them, and the result is stored in the members before
// ShowTotals and the print selection use it.
void TFormPnMric::ExecuteLedgerSearch()
{
    // A named object, so that the wait lasts until the method returns, by whichever way.
    const SearchWait wait(QStringLiteral("Ricerca in Prima Nota Magazzino"));
    tickTypesOfAll(CheckBox_ttAcqu, loadBoxes());
    tickTypesOfAll(CheckBox_ttVend, saleBoxes());

    clearResults(TrimUpperCase);
    const LedgerSearchOptions o = Options();
    // Remembered for ModifyLedgerEntry, which has to rebuild a row with the VAT choice of this
    // search even if the box has been changed since.
    vatIncluded_ = o.vatIncluded;
    // Keeps the grouping column within 1 to 29, so that it is a valid column for the titles and
    // for the print list.
    const int key = std::clamp(o.groupColumn, 1, kLedgerSearchColumns - 1);
    QStringList titles = LedgerSearchTitles();
    // A group row holds averages in place of the single price and cost, and the titles say so. The
    // column grouped by keeps its own title: grouping by column 7 renames only column 8, grouping
    // by column 2 renames both.
    if (o.grouping) {
        if (key != 7)
            titles[7] = QStringLiteral("Prezzo Medio");
        if (key != 8)
            titles[8] = QStringLiteral("Costo Medio");
    }
    JvSg->setHorizontalHeaderLabels(titles);
    // The titles are also held in row 0 of the cells, ahead of the data that start at row 1, so
    // the changed ones are written there too.
    setCell(0, 7, titles[7]);
    setCell(0, 8, titles[8]);

    const LedgerSearchResult result = RunLedgerSearch(o);
    showResultRows(result.rows);
    totals_ = result.totals;
    span_ = result.span;
    // Has to be set before selectGroupedPrintColumns, which reads it to decide about printing the
    // totals row.
    totalsRowPresent_ = result.totalsRowPresent;
    showResultCount(LedgerSearchCountText(result.count), result.count > 0);
    if (o.grouping)
        selectGroupedPrintColumns(key);
    ShowTotals();
    finishSearch(o.grouping, kLedgerSearchColumns);
}

// Preselects for printing what makes sense for groups: the column grouped by and columns 25 to 28.
// The totals note is switched off; the choice stays open to the user.
void TFormPnMric::selectGroupedPrintColumns(int keyColumn)
{
    for (int c = 0; c < CheckListBox1->count(); ++c) {
        const bool on = c == keyColumn || (c >= 25 && c <= 28);
        CheckListBox1->item(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    for (QCheckBox* box : {CheckBox14, CheckBox15, CheckBox16})
        box->setChecked(false);
    // The totals row is offered when there is one and the whole result is to be printed. With a
    // limited number of rows PrintLedgerSearch does not look at this box.
    CheckBox31->setChecked(totalsRowPresent_ && !CheckBox20->isChecked());
}

// Sorts the data rows by one column and leaves the totals row in its place at the bottom.
void TFormPnMric::SortLedgerGrid(int column)
{
    int last = LastFilledRow();
    // The totals row stays last.
    if (last >= 1 && Cell(last, 0).trimmed() == QStringLiteral("-"))
        --last;
    sortRows(column, last, isNumericSortColumn(column));
}

void TFormPnMric::JvSgClick()
{
    LoadFormHelpPage(RichEdit1, FormHelpDisplayOn, kFormName, JvSg->currentColumn());
    UpdateModifyButton();
    JvSg->viewport()->update();
}

void TFormPnMric::RichEdit1DblClick()
{
    ShowCurrentHelpText();
    // Without a current cell the table reports column -1, which is raised to 0, the general page
    // that is also loaded at the opening.
    LoadFormHelpPage(RichEdit1, FormHelpDisplayOn, kFormName, std::max(JvSg->currentColumn(), 0));
}

void TFormPnMric::CheckBox24Click()
{
    // The setting lies outside the window, so the next opening starts with the choice made here.
    FormHelpDisplayOn = CheckBox24->isChecked();
    RichEdit1->setVisible(FormHelpDisplayOn);
}

// --- Printing ------------------------------------------------------------------------------------------

QStringList TFormPnMric::totalsLines(int w1, int w2) const
{
    // The boxes are read when the lines are made, so the note follows their state at the time of
    // printing.
    return LedgerTotalsPrintLines(totalsTexts_, CheckBox14->isChecked(), CheckBox15->isChecked(),
                                  CheckBox16->isChecked(), w1, w2);
}

void TFormPnMric::BitBtn4Click()
{
    PrintLedgerSearch();
}

// Describes the print job from the choices of the print page and hands it to printResults. The
// rows are either the first ones up to the number entered or the whole result, and the totals row
// is dealt with in the second case.
void TFormPnMric::PrintLedgerSearch()
{
    PrintJob job;
    job.mask = &LedgerSearchPrintMask;
    if (CheckBox20->isChecked()) {
        job.rows = SpinEdit4->value();
    } else {
        job.rows = LastFilledRow();
        if (totalsRowPresent_) {
            // The totals row prints set apart when asked, otherwise not at all.
            if (CheckBox31->isChecked())
                job.apart = job.rows;
            else
                --job.rows;
        }
    }
    job.columns = kLedgerSearchColumns;
    job.previewSlot = kPreviewSlot;
    job.left = leftAlignedPrintColumns();
    // One checked box is enough for the note; LedgerTotalsPrintLines then leaves out the parts
    // whose boxes are clear.
    job.totalsNote = CheckBox14->isChecked() || CheckBox15->isChecked() || CheckBox16->isChecked();
    job.noteWidth1 = kTotalsNoteWidth1;
    job.noteWidth2 = kTotalsNoteWidth2;
    job.textDivisor1 = 7.0;
    job.textDivisor2 = 6.0;
    // Passed as a function because the widths are given by the caller, which may ask for the lines
    // with others than the two set above.
    job.totalsLines = [this](int w1, int w2) { return totalsLines(w1, w2); };
    printResults(job);
}

// --- Settings ------------------------------------------------------------------------------------------

LedgerBrowserDialog::SettingsBoxes TFormPnMric::settingsBoxes() const
{
    return {{FilterStarts[0], FilterOn[0], FilterOn[1], FilterOn[2], FilterStarts[2], CheckBox14, CheckBox15,
            CheckBox16, FilterContains[0], FilterContains[1], FilterContains[2], CheckBox2, CheckBox20, CheckBox21,
            CheckBox22, CheckBox23, CheckBox24, CheckBox25, FilterNot[0], FilterNot[1], FilterNot[2], CheckBox29,
            CheckBox3, CheckBox30, CheckBox31, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, FilterStarts[1]},
            {CheckBox_ttAcqu, CheckBox_ttVend, CheckBox_idz, CheckBox01_01, CheckBox_Iva}};
}

void TFormPnMric::JvXPButton5Click()
{
    chooseSettingsFile(QStringLiteral("~02"), true);
}

void TFormPnMric::JvXPButton6Click()
{
    chooseSettingsFile(QStringLiteral("~02"), false);
}

// --- The article list ----------------------------------------------------------------------------------

void TFormPnMric::CopyLedgerArticlesToFile()
{
    // Ends without writing when no file was chosen. The chosen path comes back through
    // ChosenFilePath and not as a return value.
    if (!PickFileWithDialog(QStringLiteral("Salvare su:"), QString(), QString(), false, true, QString(), QString(),
                            QStringLiteral("Lista Articoli|*.Laa"), QStringLiteral("Laa"), GetExportFolder()))
        return;
    WriteLedgerArticles(ChosenFilePath);
}

// Turns the grid rows into document detail rows and saves them as a list that documents can load.
// It builds them in the shared detail list, so rows already held there are lost. The result tells
// whether the file was written.
bool TFormPnMric::WriteLedgerArticles(const QString& path)
{
    // Empties the shared list first, since SaveRowsToFile takes no rows of its own and would write
    // what was left there as well.
    FreeDetailRows();
    bool errorFlag = false;
    RecArchivio* articles = ArticlesArchive.get();
    const int last = LastFilledRow();
    for (int r = 1; r <= last; ++r) {
        // A row with nothing in column 1 does not become an article.
        if (IsBlank(Cell(r, 1)))
            continue;
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& d = row.REC;
        d.CODART = Cell(r, 2);
        d.DSCR = Cell(r, 3);
        d.UM3 = Cell(r, 6);
        // The grid shows quantities without the direction, which the type column gives. An
        // outgoing movement of 3 pieces at 10,00 goes in with quantity -3 and amount -30.
        const double sign = IsOutgoingMovementType(typeOfCell(Cell(r, 4))) ? -1.0 : 1.0;
        d.QTA1 = ParseNumberFlag(Cell(r, 5).trimmed(), QuantityFormatCode, errorFlag) * sign;
        d.PRZ = ParseNumberFlag(Cell(r, 7).trimmed(), SalesPriceFormatCode, errorFlag);
        row.Importo3 = d.PRZ * d.QTA1;
        d.CstUlt = ParseNumberFlag(Cell(r, 8).trimmed(), PurchaseCostFormatCode, errorFlag);
        // The category cells hold number and name; the list keeps the number alone, and a blank
        // cell becomes 0.
        d.CodProd0 = leadingNumber(Cell(r, 12));
        d.CodProd1 = leadingNumber(Cell(r, 13));
        d.CodProd2 = leadingNumber(Cell(r, 14));
        d.CodProd3 = leadingNumber(Cell(r, 15));
        // The archive may be absent and the article may no longer be in it; in both cases the row
        // is still written, with the default VAT and without the additional columns.
        const ELEM* article = articles ? FindArticleByCode(d.CODART) : nullptr;
        if (article) {
            d.IVA3 = ParseNumberFlag(GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleVat),
                                     kDateSerialFormatCode, errorFlag);
            // Fields 73 to 78 of the article go to places 0 to 5 of ColAgg.
            for (int i = 0; i < 6; ++i)
                d.ColAgg[std::size_t(i)] = GetElementPredefinedValue(articles, article, 73 + i);
        } else {
            d.IVA3 = DefaultVatPercent;
        }
        AppendDetailRow(row);
    }
    // One flag serves the whole loop, so wrong numbers in several rows give a single message. The
    // saving goes on regardless.
    if (errorFlag)
        ShowError(QStringLiteral("Dati numerici errati"));
    const bool written = SaveRowsToFile(path, false);
    // The rows were needed for the saving alone; the shared list is left empty for its next user.
    FreeDetailRows();
    return written;
}

// --- Correction of one entry ---------------------------------------------------------------------------

void TFormPnMric::ModifyLedgerEntry()
{
    // The method can also be reached other than by the button, so a hidden button has to stop it
    // here too.
    if (Button_Mod->isHidden())
        return;
    const int row = JvSg->currentRow();
    int number = 0, year = 0;
    // Evaluated in order: the editor opens only when the row gives a valid year and number, and a
    // cancelled editor leaves row and totals as they were.
    if (!currentRowMovement(QStringLiteral("Anno di prima nota non corretto"),
                            QStringLiteral("N. di prima nota non corretto"), number, year)
        || !ShowLedgerEntryEditor(number, year))
        return;
    // Has to come before writeRow, because the old figures are read from the cells that it
    // overwrites. The prices in the cells already include VAT when the search did, so no factor is
    // applied here.
    totals_.Remove(typeOfCell(Cell(row, 4).left(1)), ParseNumberOrZero(Cell(row, 5).trimmed(), QuantityFormatCode),
                   ParseNumberOrZero(Cell(row, 7).trimmed(), SalesPriceFormatCode),
                   ParseNumberOrZero(Cell(row, 8).trimmed(), PurchaseCostFormatCode),
                   ParseNumberOrZero(Cell(row, 9).trimmed(), PercentPlusFormatCode));
    // Read again from the ledger, so that the row shows what was stored and not what was typed.
    const REC_PNOT2v m = LoadStockMovementForEdit(number, year, false);
    QStringList cells = LedgerSearchRow(m, m.QTA, vatIncluded_);
    // The running quantity stays as the search left it.
    cells[29] = Cell(row, 29);
    writeRow(row, cells);
    // The record holds prices without VAT, unlike the cells. With VAT included and a rate of 22, a
    // price of 100 counts as 122, matching what Remove would later take out for this row.
    const double factor = vatIncluded_ ? PercentToFactor(m.PnIva) : 1.0;
    totals_.Accumulate(m.TpMovPN, m.QTA, m.PnImporto * factor, m.PnCosto * factor, m.PnSconto);
    ShowTotals();
}

// --- Events --------------------------------------------------------------------------------------------

bool TFormPnMric::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RichEdit1DblClick();
        // The event ends here, so the text edit does not also select the word under the double
        // click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the search, prefilled with an article or a party; a mode other than 0 asks for the default
// period. Nothing happens when MayOpen refuses.
void ShowStockLedgerSearch(const QString& articleCode, const QString& party, int mode)
{
    if (!LedgerBrowserDialog::MayOpen())
        return;
    // The form lives on the stack, so ShowKeepingPeriod has to last until the window is closed. It
    // also receives the memory in which the period is kept for the next opening.
    TFormPnMric form;
    form.PrepareLedgerSearchForm(articleCode, party, mode != 0);
    form.ShowKeepingPeriod(memory);
}

}  // namespace zel
