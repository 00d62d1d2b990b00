/*
 * Gathers the user's choices for the monthly stock summary, runs the computation on a grid of
 * plain texts and gives the base window the rows, headings and colours to show.
 * ShowMonthlyStockSummary checks rights, has the articles searched and runs the window; Prepare
 * must come before it is shown, because it hands over the articles and builds the grids. A
 * computation turns the controls into MonthlySummaryOptions, fills grid_ and ends in
 * AfterComputation. Display works on a copy of grid_, so hiding rows loses nothing.
 */
#include "warehouse/monthly_stock_summary_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"
#include "warehouse/article_runs.h"
#include "warehouse/double_click_action.h"
#include "warehouse/stock_analysis_report.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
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

// Handed to the base constructor as box line first, number line second, the reverse of the order
// here.
constexpr int kExtraFieldNumberLine = 517;
constexpr int kExtraFieldBoxLine = 518;

}  // namespace

// Controls that the base class owns, such as RadioGroupVis and CheckBox5, only get their texts
// here; the window's own are created. The handlers called at the end bring captions and visibility
// in line with the initial states, since setChecked emits no clicked signal.
TFormPnMAnl::TFormPnMAnl()
    : StockAnalysisForm(QStringLiteral("FormPnMAnl"), QStringLiteral("Calcolo Riepilogo Mensile Magazzino"),
                        kSummaryColumns, {kExtraFieldBoxLine, kExtraFieldNumberLine})
{
    // The position of an item is the number PeriodClick switches on: 0 everything, 1 to 4 the
    // quarters, 5 and 6 the half-years. A change of order must be made in both places.
    RadioGroupVis->setItems({QStringLiteral("tutti"), QStringLiteral("1° trimestre"), QStringLiteral("2° trimestre"),
                             QStringLiteral("3° trimestre"), QStringLiteral("4° trimestre"),
                             QStringLiteral("I° semestre"), QStringLiteral("II° semestre")});
    RadioGroupVis->setColumns(2);
    LabelAnno->setText(QStringLiteral("Anno movimenti da analizzare"));
    CheckBox6->setText(QStringLiteral("da ... a ..."));
    CheckBox5->setText(QStringLiteral("Visualizza anche il campo dell’anagrafica:"));
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Analizzare "), this);
    // Index 1 means amounts and is tested as such in RadioGroup1Click, SummaryOptions and
    // ButtonRaggruppaClick.
    RadioGroup1->setItems({QStringLiteral("Quantità"), QStringLiteral("Importi")});
    RadioGroup1->setItemIndex(0);
    CheckBox4 = new QCheckBox(QStringLiteral("Eliminare righe nulle"), this);
    CheckBox4->setChecked(true);

    GroupBoxSide = new QGroupBox(QStringLiteral(" Selezionare solo: "), this);
    RadioButton1a = new QRadioButton(QStringLiteral("Vendite"), GroupBoxSide);
    RadioButton2a = new QRadioButton(QStringLiteral("Acquisti"), GroupBoxSide);
    RadioButton1a->setChecked(true);
    // Indexed by movement type. A caption may occur twice because the types belong to different
    // sides: type 0 is a purchase and type 3 a sale, both "con fattura diff.".
    const char* const captions[8] = {"con fattura diff.", "con fattura imm.", "carico manuale", "con fattura diff.",
                                     "con fattura imm.",  "al dettaglio",     "produzione",     "produzione"};
    for (int type = 0; type < 8; ++type)
        CheckBoxTipo[size_t(type)] = new QCheckBox(QString::fromUtf8(captions[type]), GroupBoxSide);
    auto* sideLayout = new QGridLayout(GroupBoxSide);
    sideLayout->addWidget(RadioButton1a, 0, 0);
    sideLayout->addWidget(RadioButton2a, 0, 1);
    // Each pair shares a grid row, sales on the left under "Vendite" and purchases on the right
    // under "Acquisti"; the last pair, 7 and 6, are the production boxes in row 4.
    const int salesTypes[] = {3, 4, 5, 7};
    const int purchaseTypes[] = {0, 1, 2, 6};
    for (int i = 0; i < 4; ++i) {
        sideLayout->addWidget(CheckBoxTipo[size_t(salesTypes[i])], i + 1, 0);
        sideLayout->addWidget(CheckBoxTipo[size_t(purchaseTypes[i])], i + 1, 1);
    }

    auto* filters = new QGroupBox(QStringLiteral(" Filtri "), this);
    auto* filterLayout = new QGridLayout(filters);
    const char* const filterCaptions[4] = {"Cliente", "Città", "Provincia", "Zona"};
    for (int i = 0; i < 4; ++i) {
        CheckBoxFiltro[size_t(i)] = new QCheckBox(QString::fromUtf8(filterCaptions[i]), filters);
        EditFiltro[size_t(i)] = new QLineEdit(filters);
        filterLayout->addWidget(CheckBoxFiltro[size_t(i)], i, 0);
        filterLayout->addWidget(EditFiltro[size_t(i)], i, 1);
        // textEdited comes from typing only, not from setText, so FilterTextEdited can rewrite the
        // text without calling itself again.
        connect(EditFiltro[size_t(i)], &QLineEdit::textEdited, this, [this, i] { FilterTextEdited(i); });
    }
    BitBtnNome = new QPushButton(QStringLiteral("..."), filters);
    BitBtnCitta = new QPushButton(QStringLiteral("..."), filters);
    // Push buttons in a dialog are auto-default, and Enter pressed in a filter text could
    // otherwise open a picker.
    for (QPushButton* b : {BitBtnNome, BitBtnCitta})
        b->setAutoDefault(false);
    filterLayout->addWidget(BitBtnNome, 0, 2);
    filterLayout->addWidget(BitBtnCitta, 1, 2);
    CheckBoxParziale = new QCheckBox(QStringLiteral("parziale"), filters);
    CheckBoxContenuto = new QCheckBox(QStringLiteral("contenuto"), filters);
    CheckBoxContenuto->setChecked(true);
    CheckBoxLista = new QCheckBox(QStringLiteral("ric. lista"), filters);
    CheckBoxDiverso = new QCheckBox(QStringLiteral("diverso"), filters);
    auto* matchRow = new QHBoxLayout;
    for (QCheckBox* box : {CheckBoxParziale, CheckBoxContenuto, CheckBoxLista, CheckBoxDiverso})
        matchRow->addWidget(box);
    filterLayout->addLayout(matchRow, 4, 0, 1, 3);
    RunOnDoubleClick(EditFiltro[0], this, [this] { PickClick(0); });
    RunOnDoubleClick(EditFiltro[1], this, [this] { PickClick(1); });

    auto* options = new QVBoxLayout;
    options->addWidget(RadioGroup1);
    options->addWidget(CheckBox4);
    options->addWidget(GroupBoxSide);
    options->addWidget(filters);
    options->addStretch(1);
    LayOut(options, {});

    connect(BitBtnCalcola, &QPushButton::clicked, this, [this] { BitBtnCalcolaClick(); });
    connect(ButtonRaggruppa, &QPushButton::clicked, this, [this] { ButtonRaggruppaClick(); });
    connect(RadioButton1a, &QRadioButton::clicked, this, [this] { SideClick(); });
    connect(RadioButton2a, &QRadioButton::clicked, this, [this] { SideClick(); });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(RadioGroupVis, &RadioGroupBox::itemClicked, this, [this](int item) { PeriodClick(item); });
    connect(BitBtnNome, &QPushButton::clicked, this, [this] { PickClick(0); });
    connect(BitBtnCitta, &QPushButton::clicked, this, [this] { PickClick(1); });
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("analisi\\riepilogo_mensile_magazzino.html")); });
    SideClick();
    RadioGroup1Click();
    DateOptionsClick();
}

// The side and date handlers run after restoreChoices because boxes set by code emit no clicked
// signal. SideClick sets types 0 to 5 afresh from the side, whatever their state before; types 6
// and 7 keep theirs.
void TFormPnMAnl::Prepare(RecArchivio* articles)
{
    setArticles(articles);
    restoreChoices();
    SideClick();
    DateOptionsClick();
    buildOpeningGrids();
    RadioGroupVis->setItemIndex(0);
    PeriodClick(0);
    openOnGrid();
}

void TFormPnMAnl::BuildGrids()
{
    buildGridsWith([this](int extraField) { BuildStockSummaryRows(grid_, articles_, extraField); });
}

// Headings are row 0 of the grid. The grid's at() does no range check, so an unbuilt grid or a
// column past the last gives an empty text here.
QString TFormPnMAnl::DataHeading(int column) const
{
    return grid_.rowCount() > 0 && column < kSummaryColumns ? grid_.at(0, column) : QString();
}

std::vector<std::vector<QString>> TFormPnMAnl::ShownRows() const
{
    // Rows are removed from a copy, so clearing "Eliminare righe nulle" can bring them back
    // without a new computation. Before a computation the articles have no totals and the removal
    // would take them all, hence the test of computed_.
    StockSummaryGrid shown = grid_;
    if (computed_ && CheckBox4->isChecked())
        RemoveEmptyStockSummaryRows(shown);
    return PlainRows(shown.cells);
}

QColor TFormPnMAnl::CellColour(int dataColumn, const QString& text) const
{
    // The minus sign is tested first, so a total of "-5" is red and not in the total's own colour.
    // Number, code and description, columns 0 to 2, stay black even when a code contains a hyphen.
    if (dataColumn >= kSummaryFirstMonthColumn && text.contains(u'-'))
        return Qt::red;
    if (dataColumn == kSummaryTotalColumn)
        return QColor(128, 0, 0);
    if (dataColumn >= kSummaryExtraColumn)
        return QColor(0, 0, 128);
    return Qt::black;
}

int TFormPnMAnl::ColumnDarkening(int dataColumn) const
{
    return dataColumn == kSummaryTotalColumn ? 6 : 0;
}

bool TFormPnMAnl::NumericColumn(int dataColumn) const
{
    // Twelve months from column 3 end at column 14, and the total follows in 15; the extra field
    // and its comment after it are texts.
    return dataColumn >= kSummaryFirstMonthColumn && dataColumn <= kSummaryTotalColumn;
}

QString TFormPnMAnl::PrintTitle() const
{
    return windowTitle() + PeriodText();
}

// The caller gets a reference to the one static text, so what it writes there outlives this window
// and is found again by the next one, which is a new object.
QString& TFormPnMAnl::PrintMask()
{
    // Kept for the session.
    static QString mask;
    return mask;
}

QString TFormPnMAnl::DateLabel(bool range) const
{
    // With a range the text stands between two dates; without one, the single date is the end of a
    // period that starts on 1 January.
    return range ? QStringLiteral("al") : QStringLiteral("Analizzare i movimenti dal 1 Gennaio al");
}

void TFormPnMAnl::DateOptionsChanged() {}

// The boxes of the other side must be unchecked as well as hidden, because SummaryOptions reads
// their checked state without looking at visibility.
void TFormPnMAnl::SideClick()
{
    const bool sales = RadioButton1a->isChecked();
    for (int type : {0, 1, 2})
        CheckBoxTipo[size_t(type)]->setChecked(!sales);
    for (int type : {3, 4, 5})
        CheckBoxTipo[size_t(type)]->setChecked(sales);
    const bool production = !ProductionModuleOff;
    for (int type : {3, 4, 5})
        CheckBoxTipo[size_t(type)]->setVisible(sales);
    for (int type : {0, 1, 2})
        CheckBoxTipo[size_t(type)]->setVisible(!sales);
    // A production box shows only on its own side and with the production module on; its checked
    // state is left alone.
    CheckBoxTipo[7]->setVisible(sales && production);
    CheckBoxTipo[6]->setVisible(!sales && production);
    // The exclusion of opening balances has an effect on purchases only, so its box is hidden for
    // sales.
    CheckBox01_01->setVisible(!sales);
    CheckBoxFiltro[0]->setText(sales ? GetCustomerNameSingular() : GetSupplierNameSingular());
    const QString plural = sales ? GetCustomerNamePlural() : GetSupplierNamePlural();
    const QString singular = sales ? GetCustomerNameSingular() : GetSupplierNameSingular();
    CheckBoxFiltro[0]->setToolTip(QStringLiteral("Attivail filtro sul Nome del ") + singular);
    BitBtnNome->setToolTip(QStringLiteral("Consente la ricerca nell'anagrafica ") + plural);
    BitBtnCitta->setToolTip(QStringLiteral("Consente la ricerca della città nell'anagrafica ") + plural);
}

void TFormPnMAnl::RadioGroup1Click()
{
    // The VAT choice applies to amounts alone. SummaryOptions repeats the condition, so a box left
    // ticked while hidden has no effect on quantities.
    CheckBox_Iva->setVisible(RadioGroup1->itemIndex() == 1);
}

// The column of a month is its number plus 2: the second quarter, April to June, is 4 + 2 to 6 +
// 2, columns 6 to 8, and the second half-year is columns 9 to 14.
void TFormPnMAnl::PeriodClick(int item)
{
    std::vector<int> columns;
    const auto range = [&columns](int from, int to) {
        for (int c = from; c <= to; ++c)
            columns.push_back(c);
    };
    switch (item) {
    case 0:
        // Only "tutti" includes the row total; the extra field and its comment join it when that
        // field is chosen to be shown.
        range(kSummaryFirstMonthColumn, kSummaryTotalColumn);
        if (CheckBox5->isChecked())
            range(kSummaryExtraColumn, kSummaryCommentColumn);
        break;
    case 1: range(3, 5); break;
    case 2: range(6, 8); break;
    case 3: range(9, 11); break;
    case 4: range(12, 14); break;
    case 5: range(3, 8); break;
    case 6: range(9, 14); break;
    // Any other number, such as the -1 for no selection, leaves the checked columns as they are.
    default: return;
    }
    CheckChooserColumns(columns);
}

void TFormPnMAnl::FilterTextEdited(int filter)
{
    QLineEdit* edit = EditFiltro[size_t(filter)];
    // The texts are matched in upper case.
    const int cursor = edit->cursorPosition();
    // setText moves the cursor to the end, so the position is put back: an "x" typed after "AB" in
    // "ABCD" gives "ABXCD" with the cursor still behind the X.
    edit->setText(edit->text().toUpper());
    edit->setCursorPosition(cursor);
    CheckBoxFiltro[size_t(filter)]->setChecked(!edit->text().trimmed().isEmpty());
}

void TFormPnMAnl::PickClick(int filter)
{
    QLineEdit* edit = EditFiltro[size_t(filter)];
    const QString text = edit->text();
    QString picked;
    PickArchiveFieldValue(filter == 0 ? 1 : 4, PartiesArchiveOfSide(RadioButton1a->isChecked()),
                          text, false, picked);
    // The same value again changes nothing; in list mode this also keeps it from being appended to
    // itself.
    if (picked == text)
        return;
    // A list filter looks for the movement's text inside the filter text, so picks are collected:
    // "ROMA" and then "MILANO" give "ROMA MILANO". Without the list box the pick replaces the
    // text.
    edit->setText(CheckBoxLista->isChecked() && !text.isEmpty() ? text + u' ' + picked : picked);
    // Called by hand because setText does not emit textEdited; it brings the upper case and the
    // filter's box up to date.
    FilterTextEdited(filter);
}

MonthlySummaryOptions TFormPnMAnl::SummaryOptions() const
{
    MonthlySummaryOptions o;
    o.amounts = RadioGroup1->itemIndex() == 1;
    o.vatIncluded = o.amounts && CheckBox_Iva->isChecked();
    o.sales = RadioButton1a->isChecked();
    o.excludeOpening = CheckBox01_01->isChecked();
    for (int type = 0; type < 8; ++type)
        o.types[size_t(type)] = CheckBoxTipo[size_t(type)]->isChecked();
    for (int i = 0; i < 4; ++i) {
        o.filterOn[size_t(i)] = CheckBoxFiltro[size_t(i)]->isChecked();
        // The text is copied even when its filter is off; filterOn decides whether it counts.
        o.filterText[size_t(i)] = EditFiltro[size_t(i)]->text();
    }
    o.match.partial = CheckBoxParziale->isChecked();
    o.match.contained = CheckBoxContenuto->isChecked();
    o.match.list = CheckBoxLista->isChecked();
    o.match.different = CheckBoxDiverso->isChecked();
    PeriodKeys(o.firstDate, o.lastDate, o.firstYear, o.lastYear);
    o.errorList = CheckBox1->isChecked();
    return o;
}

// The rows are brought up to date before the options are read and the ledgers are added into them.
// No period stays selected after this, and the progress display ends on success and failure alike.
// When no movement is found the method stops before the report, the grouping button and
// AfterComputation.
void TFormPnMAnl::BitBtnCalcolaClick()
{
    rebuildStaleGrids();
    RadioGroupVis->setItemIndex(-1);
    const MonthlySummaryOptions options = SummaryOptions();
    StartProgress(selected_);
    QStringList report;
    const bool done = ComputeMonthlyStockSummary(grid_, options, report);
    EndProgress();
    if (!done)
        return;
    if (options.errorList)
        ShowStockLedgerErrorReport(report);
    // Grouping merges rows by the extra field's value, so it is offered only when such a field is
    // active.
    ButtonRaggruppa->setVisible(ActiveExtraField() > 0);
    AfterComputation();
}

void TFormPnMAnl::ButtonRaggruppaClick()
{
    groupRowsWith([this] {
        // Grouping writes the sums anew as texts and needs the format code of what they hold,
        // amounts or quantities.
        GroupStockSummaryRows(grid_, RadioGroup1->itemIndex() == 1 ? DocumentTotalsFormatCode : QuantityFormatCode);
    });
}

void ShowMonthlyStockSummary()
{
    RecArchivio* articles = ArticlesArchive.get();
    // The tests stop at the first that fails, so the article search opens only for a user who has
    // passed both access checks.
    if (!MayUpdateArticles(articles) || !CheckModuleAccess(ModuleAnalyses, false, true)
        || !SearchArticlesForRun(articles, GetArticleNamePlural() + QStringLiteral(" su cui effettuare il calcolo")))
        return;
    TFormPnMAnl form;
    form.Prepare(articles);
    form.ShowKeepingChoices();
}

}  // namespace zel
