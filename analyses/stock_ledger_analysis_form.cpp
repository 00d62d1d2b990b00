/*
 * Runs the window of the stock-ledger analysis: it collects the choices, passes them to the reader
 * and the tabulation, and turns the summed slots into the result grid, chart data, titles and
 * saved configurations. Prepare fills the controls that depend on the archives. In a run BeginRun
 * sets the list filters and empties the sums where asked, ReadAnalysisData loads and tabulates,
 * RegroupSlots and ReplaceSlotLabels adjust the slots, and FillResultGrid writes them out. These
 * steps share list_, tab_ and measureInRun_, so the per-year columns, which are summed from the
 * nodes again, need the list and the slot numbers of the same read.
 */
#include "analyses/stock_ledger_analysis_form.h"

#include "analyses/analysis_forms.h"
#include "analyses/movement_side_boxes.h"
#include "analyses/stock_ledger_chart.h"
#include "analyses/text_filter_controls.h"
#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/field_roles.h"
#include "archive/file_dialogs.h"
#include "archive/grid_fillers.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The personalisation line of the seven category lists.
constexpr int kCategoryListsLine = 119;
constexpr int kPrintSlot = 40;
// Limits the grid's width and the size of the sums in FillResultGrid when the years lie far apart.
constexpr int kMaxYearColumns = 100;

// The period dates of the last run, for the program's run.
AnalysisLastPeriod lastPeriod;
const StateResetRegistration resetLastPeriod([] { lastPeriod = AnalysisLastPeriod(); });

// The order of the category lists in the personalisation text: the edits Edit8 .. Edit14, that is
// article kinds 3, 4, 5, 6, then customer kinds 0, 1, 2.
constexpr int kListOrder[7] = {3, 4, 5, 6, 0, 1, 2};

// The groups by kind: group box, radio buttons "tutte" .. "solo le categorie elencate", combo, edit.
struct GroupNames {
    // These are the numbers at the end of the controls' object names. The three radio buttons take
    // firstRadio and the two numbers after it, and the "diverso" box takes firstRadio again after
    // the prefix "CheckBoxa".
    int box;
    int firstRadio;
    int combo;
    int edit;
};
// Indexed by category kind: kind 0 has GroupBox7, RadioButton15 to RadioButton17, ComboBox1 and
// Edit12. The order of the controls in AddSettingsControls follows these names.
constexpr GroupNames kGroupNames[7] = {{7, 15, 1, 12}, {8, 18, 2, 13}, {9, 21, 3, 14}, {3, 3, 4, 8},
                                       {4, 6, 5, 9},    {5, 9, 6, 10},  {6, 12, 7, 11}};
// The customer groups first, then the articles' in the order of their tab: kinds 6, 3, 4, 5.
constexpr int kTabOrder[7] = {0, 1, 2, 6, 3, 4, 5};

// The archives' names, with the usual ones while the archives give none.
QString NameOr(const QString& name, const char* fallback)
{
    return IsBlank(name) ? QString::fromLatin1(fallback) : name;
}
QString CustomersName() { return NameOr(GetCustomerNamePlural(), "Clienti"); }
QString SuppliersName() { return NameOr(GetSupplierNamePlural(), "Fornitori"); }
QString ArticlesName() { return NameOr(GetArticleNamePlural(), "Prodotti"); }

QString Numbered(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

AnalysisFrameOptions LedgerOptions()
{
    AnalysisFrameOptions o;
    o.formName = QStringLiteral("FormvStatis");
    o.caption = QStringLiteral("Analisi dati prima nota Magazzino");
    o.settingsId = QStringLiteral("~08");
    o.settingsEmptyLines = 90;
    o.printSlot = kPrintSlot;
    o.labelModeOwner = AnalysisLabelModeOwner::LedgerAndDocuments;
    o.withSubtract = true;
    o.groupingEachRun = true;
    o.groupings.clear();
    // The empty captions are filled elsewhere: groupings 4 to 10 take the caption of their period
    // just below, groupings 12 to 18 get their category names in Prepare.
    static const char* const captions[kStockGroupingCount] = {
        "Città", "Provincia", "Zona", "", "", "", "", "", "", "", "Nuovi/Abituali", "", "", "", "", "", "", "",
        "Clienti", "Codice Prodotti", "Descrizione Prodotti"};
    for (int g = 1; g <= kStockGroupingCount; ++g) {
        const PeriodGrouping period = StockPeriodGrouping(g);
        const QString caption = period != PeriodGrouping::None ? PeriodGroupingCaption(period)
                                                               : QString::fromUtf8(captions[g - 1]);
        // Entry g - 1 of the list is grouping g. The code that turns a combo position into a
        // grouping, or sets an item's text by position, depends on this order.
        o.groupings.push_back({caption, period});
    }
    return o;
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    SetGridCellText(grid, row, column, text);
}

}  // namespace

QString& StockLedgerAnalysisCategoryLists()
{
    // A reference, so StoreCategoryLists can assign the new text through the same function that
    // Prepare reads it with.
    return PersonalisationText(kCategoryListsLine);
}

// --- The window -----------------------------------------------------------------------------------

StockLedgerAnalysisForm::StockLedgerAnalysisForm(QWidget* parent) : AnalysisFrameForm(LedgerOptions(), parent)
{
    // The combo comes from the base class and takes its place in this window's numbering, between
    // the category combos ComboBox1 to ComboBox7 and ComboBox9.
    ComboBoxRaggr->setObjectName(QStringLiteral("ComboBox8"));
    CheckBoxCrea->setChecked(true);
    CheckBoxAnno->setText(QStringLiteral("Analizzare dal"));
    CheckBoxAnno->setObjectName(QStringLiteral("CheckBox_Per"));

    // "  Dati      ": the measure and its options.
    auto* measureBox = new QWidget(TabSheetPar);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Utilizzare "), measureBox);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The items stand in the order of StockAnalysisMeasure, since the chosen index is used
    // directly as the measure. ApplySide later rewrites the last two captions for the side.
    RadioGroup1->setItems({QStringLiteral("quantità"), QStringLiteral("prezzo"), QStringLiteral("costo"),
                           QStringLiteral("utile"), QStringLiteral("% ricarico"), QStringLiteral("n. Clienti"),
                           QStringLiteral("n. vendite")});
    RadioGroup1->setColumns(2);
    RadioGroup1->setItemIndex(kMeasureAmount);
    CheckBox14 = new QCheckBox(QStringLiteral("utilizza categorie"), measureBox);
    CheckBox2 = new QCheckBox(QStringLiteral("Divisi per anno"), measureBox);
    CheckBox8 = new QCheckBox(QStringLiteral("Visualizza anche il codice delle categorie"), measureBox);
    auto* measureRow = new QHBoxLayout(measureBox);
    measureRow->setContentsMargins(0, 0, 0, 0);
    measureRow->addWidget(RadioGroup1);
    auto* measureOptions = new QVBoxLayout;
    for (QCheckBox* box : {CheckBox14, CheckBox2, CheckBox8})
        measureOptions->addWidget(box);
    measureOptions->addStretch(1);
    measureRow->addLayout(measureOptions, 1);
    ParametersLayout->insertWidget(2, measureBox);

    // "Filtri         ": the side, the movement types and the text filters.
    TabSheetFiltri = new QWidget;
    const MovementSideBoxes sideBoxes = BuildMovementSideBoxes(TabSheetFiltri);
    auto* side = sideBoxes.box;
    RadioButton1 = sideBoxes.sales;
    RadioButton2 = sideBoxes.purchases;
    TypeBoxes = sideBoxes.types;
    TypeBoxes[7]->setChecked(false);

    auto* filters = new QGroupBox(QStringLiteral(" Filtri "), TabSheetFiltri);
    auto* filterGrid = new QGridLayout(filters);
    // The rows keep the order that FilteredText and StockLedgerRecordFilter expect. The second
    // caption is empty because ApplySide writes the customer's or supplier's name there.
    const char* const filterCaptions[5] = {"Codice", "", "Città", "Provincia", "Zona"};
    for (int f = 0; f < 5; ++f) {
        auto* box = new QCheckBox(QString::fromUtf8(filterCaptions[f]), filters);
        box->setObjectName(Numbered("CheckBox", 21 + f));
        auto* edit = new QLineEdit(filters);
        // Row 0 is Edit1 and rows 1 to 4 are Edit4 to Edit7; Edit8 to Edit14 belong to the
        // category lists.
        edit->setObjectName(Numbered("Edit", f == 0 ? 1 : 3 + f));
        FilterBoxes[std::size_t(f)] = box;
        FilterEdits[std::size_t(f)] = edit;
        filterGrid->addWidget(box, f, 0);
        filterGrid->addWidget(edit, f, 1);
        // Code, party and city can be looked up in an archive, by the button or by a double click
        // that eventFilter catches. Province and zone are only typed.
        if (f < 3) {
            edit->installEventFilter(this);
            auto* search = MakeAnalysisButton(QStringLiteral("..."), filters, QStringLiteral("Cerca"));
            search->setFixedWidth(30);
            filterGrid->addWidget(search, f, 2);
            connect(search, &QPushButton::clicked, this, [this, f] { PickValue(f); });
        }
        BindFilterEdit(edit, box, false);
    }
    FilterBoxes[0]->setToolTip(QStringLiteral("Attiva il filtro sul Codice Articolo"));
    TextFilterOptionBoxes textOptions = BuildTextFilterOptions(filters);
    CheckBox26 = textOptions.partial;
    CheckBox27 = textOptions.contained;
    CheckBox28 = textOptions.list;
    CheckBoxDiverso = textOptions.different;
    textOptions.row->addStretch(1);
    filterGrid->addLayout(textOptions.row, 5, 0, 1, 3);
    filterGrid->setColumnStretch(1, 1);
    auto* filterLayout = new QHBoxLayout(TabSheetFiltri);
    filterLayout->addWidget(side, 0, Qt::AlignTop);
    filterLayout->addWidget(filters, 1, Qt::AlignTop);

    // The party's and the articles' tabs: the category groups.
    TabSheetClienti = new QWidget;
    TabSheetProdotti = new QWidget;
    auto* customers = new QGridLayout(TabSheetClienti);
    auto* articles = new QGridLayout(TabSheetProdotti);
    for (int i = 0; i < 7; ++i) {
        const int kind = kTabOrder[i];
        const GroupNames& names = kGroupNames[kind];
        QWidget* tab = kind < 3 ? TabSheetClienti : TabSheetProdotti;
        VariationCategoryGroup& g = Groups[std::size_t(kind)];
        BuildVariationCategoryGroup(g, tab, true, 10);
        g.box->setObjectName(Numbered("GroupBox", names.box));
        g.all->setObjectName(Numbered("RadioButton", names.firstRadio));
        g.one->setObjectName(Numbered("RadioButton", names.firstRadio + 1));
        g.listed->setObjectName(Numbered("RadioButton", names.firstRadio + 2));
        g.combo->setObjectName(Numbered("ComboBox", names.combo));
        g.list->setObjectName(Numbered("Edit", names.edit));
        g.different->setObjectName(Numbered("CheckBoxa", names.firstRadio));
        // The toggled signal also comes when code checks a button, so a loaded configuration
        // enables the right combo and edit without a click.
        for (QRadioButton* b : {g.all, g.one, g.listed})
            connect(b, &QRadioButton::toggled, this, [this] { ApplyCategoryControls(); });
        // The groups share their tab's width in equal parts; the articles' four go two by two so
        // that the page fits a small screen.
        if (kind < 3) {
            customers->addWidget(g.box, 0, kind);
            customers->setColumnStretch(kind, 1);
        } else {
            // Positions i = 3 to 6 fill two rows of two, with kind 6 in the first cell because
            // kTabOrder puts it before kinds 3, 4 and 5.
            articles->addWidget(g.box, (i - 3) / 2, (i - 3) % 2);
            articles->setColumnStretch((i - 3) % 2, 1);
        }
    }
    GroupBoxClienti = new QGroupBox(QStringLiteral(" Clienti "), TabSheetClienti);
    GroupBoxClienti->setObjectName(QStringLiteral("GroupBox11"));
    ComboBox9 = new QComboBox(GroupBoxClienti);
    ComboBox9->setObjectName(QStringLiteral("ComboBox9"));
    // BeginRun goes by the first letter of these texts, not by their position, so a changed
    // wording must keep the letters N and A and give them to no other entry.
    ComboBox9->addItems({QStringLiteral("nuovi"), QStringLiteral("abituali"), QStringLiteral("tutti")});
    ComboBox9->setCurrentIndex(2);
    (new QHBoxLayout(GroupBoxClienti))->addWidget(ComboBox9);
    customers->addWidget(GroupBoxClienti, 1, 0);
    LabelClientiVuoto = new QLabel(TabSheetClienti);
    LabelClientiVuoto->setWordWrap(true);
    customers->addWidget(LabelClientiVuoto, 2, 0, 1, 3);
    customers->setRowStretch(3, 1);
    LabelProdottiVuoto = new QLabel(TabSheetProdotti);
    LabelProdottiVuoto->setWordWrap(true);
    articles->addWidget(LabelProdottiVuoto, 2, 0, 1, 2);
    articles->setRowStretch(3, 1);

    // "Altri Dati": a second data folder.
    TabSheetAltri = new QWidget;
    CheckBox_Dir2 = new QCheckBox(
        QStringLiteral("Analizza e somma anche i dati che si trovano nella seguente cartella ..."), TabSheetAltri);
    CheckBox_Dir2->setObjectName(QStringLiteral("CheckBox_Dir2"));
    Edit_Dir2 = new QLineEdit(TabSheetAltri);
    Edit_Dir2->setObjectName(QStringLiteral("Edit_Dir2"));
    ButtonSeleziona = MakeAnalysisButton(QStringLiteral("Seleziona"), TabSheetAltri);
    auto* other = new QGridLayout(TabSheetAltri);
    other->addWidget(CheckBox_Dir2, 0, 0, 1, 2);
    other->addWidget(Edit_Dir2, 1, 0);
    other->addWidget(ButtonSeleziona, 1, 1);
    other->setRowStretch(2, 1);

    PageControl1->insertTab(1, TabSheetFiltri, QStringLiteral("Filtri         "));
    PageControl1->insertTab(2, TabSheetClienti, QStringLiteral("Clienti"));
    PageControl1->insertTab(3, TabSheetProdotti, QStringLiteral("Prodotti"));
    PageControl1->addTab(TabSheetAltri, QStringLiteral("Altri Dati"));

    ButtonHelp = MakeAnalysisButton(QStringLiteral("Help"), PanelBottom, QStringLiteral("Guida"));
    if (auto* bottom = qobject_cast<QHBoxLayout*>(PanelBottom->layout()))
        bottom->addWidget(ButtonHelp);

    MakeYearWindowSpins(SpinEdit_g1, SpinEdit_g2, SpinEdit_m1, SpinEdit_m2);

    StringGrid1->SetContentWidths(true);
    resize(1080, 660);

    // Adding to or subtracting from the previous results keeps their period.
    for (QCheckBox* box : {CheckBoxSomma, CheckBoxSottrai})
        connect(box, &QCheckBox::toggled, this, [this] {
            // Either box alone is enough to lock the two dates; they open again when both are
            // clear.
            const bool kept = CheckBoxSomma->isChecked() || CheckBoxSottrai->isChecked();
            DateTimePicker1->setEnabled(!kept);
            DateTimePicker2->setEnabled(!kept);
        });
    // The clicked signal is not sent by setChecked. Code that changes the side must call ApplySide
    // itself, as Prepare does, or emit clicked, as CaricaDa does.
    connect(RadioButton1, &QRadioButton::clicked, this, &StockLedgerAnalysisForm::ApplySide);
    connect(RadioButton2, &QRadioButton::clicked, this, &StockLedgerAnalysisForm::ApplySide);
    // This also comes when code changes the index, so a grouping set by the program updates the
    // "Divisi per anno" box too.
    connect(ComboBoxRaggr, &QComboBox::currentIndexChanged, this, &StockLedgerAnalysisForm::ApplyPerYearVisibility);
    connect(CheckBoxCrea, &QCheckBox::toggled, CheckBox14, &QCheckBox::setVisible);
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, &StockLedgerAnalysisForm::UpdateExclusionCaptions);
    connect(ButtonSeleziona, &QPushButton::clicked, this, &StockLedgerAnalysisForm::SelectOtherFolder);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("analisi\\analisi_magazzino.html")); });
}

StockLedgerAnalysisForm::~StockLedgerAnalysisForm() = default;

QString StockLedgerAnalysisForm::PartyPlural() const
{
    return partyPlural_;
}

int StockLedgerAnalysisForm::measure() const
{
    // An index of -1, with no item chosen, counts as 0, the quantity; the result can be used as an
    // index into the seven measures.
    return std::clamp(RadioGroup1->itemIndex(), 0, 6);
}

int StockLedgerAnalysisForm::SelectedGroupingNumber() const
{
    // Combo positions start at 0 and groupings at 1.
    return selectedGrouping() + 1;
}

void StockLedgerAnalysisForm::Prepare()
{
    // The period offered is the whole year, from 1 January to 31 December, of TodayYear, or of the
    // system date while TodayYear is 0 or less.
    UsePeriodMemory(&lastPeriod, QDate(TodayYear > 0 ? TodayYear : QDate::currentDate().year(), 1, 1),
                    QDate(TodayYear > 0 ? TodayYear : QDate::currentDate().year(), 12, 31));
    bool customersShown = false;
    bool articlesShown = false;
    for (int kind = 0; kind < 7; ++kind) {
        // Every kind is filled, and the result tells whether its group is shown. A tab's hint
        // appears only when none of its groups is: kinds 0 to 2 count for the party's tab and 3 to
        // 6 for the articles'.
        const bool shown = FillVariationCategoryGroup(Groups[std::size_t(kind)], kind, false, true);
        (kind < 3 ? customersShown : articlesShown) |= shown;
    }
    LabelClientiVuoto->setText(GetPartyCategoryFilterHint());
    LabelProdottiVuoto->setText(GetArticleCategoryFilterHint());
    LabelClientiVuoto->setVisible(!customersShown);
    LabelProdottiVuoto->setVisible(!articlesShown);

    // The grouping captions of the categories and the articles.
    for (int g = 12; g <= 18; ++g) {
        QString caption = GetCategoryKindCaption(StockGroupingCategoryKind(g));
        // Grouping g is item g - 1, so grouping 15 is item 14 and gets the caption of kind 6.
        ComboBoxRaggr->setItemText(g - 1, caption);
    }
    const QString articles = ArticlesName();
    // Items 19 and 20 are groupings 20 and 21, the article's code and description. Item 18, the
    // party, changes with the side and is left to ApplySide.
    ComboBoxRaggr->setItemText(19, QStringLiteral("Codice ") + articles);
    ComboBoxRaggr->setItemText(20, QStringLiteral("Descrizione ") + articles);
    ComboBoxRaggr->setCurrentIndex(kStockGroupingMonth - 1);
    ComboBox9->setCurrentIndex(2);

    // Besides the captions, this ticks the movement types 0 to 5 of the chosen side and clears
    // those of the other, so the type boxes are set even if the user never touches the side.
    ApplySide();
    ApplyCategoryControls();

    // The category lists of the last session.
    QString lists = StockLedgerAnalysisCategoryLists();
    // Each call takes the next field off a local copy, so the stored text stays whole. The kinds
    // must be visited in kListOrder, the order in which StoreCategoryLists writes them.
    for (int kind : kListOrder)
        Groups[std::size_t(kind)].list->setText(TakePipeField(lists));
    CheckBox14->setVisible(CheckBoxCrea->isChecked());
    ApplyPerYearVisibility();
    ShowAnalysisSummary();
    PageControl1->setCurrentIndex(0);
}

void StockLedgerAnalysisForm::ApplySide()
{
    const bool sales = RadioButton1->isChecked();
    ApplyMovementSide(TypeBoxes, sales, IsProductionModuleOn());
    partyPlural_ = sales ? CustomersName() : SuppliersName();
    FilterBoxes[1]->setText(NameOr(sales ? GetCustomerNameSingular() : GetSupplierNameSingular(),
                                   sales ? "Cliente" : "Fornitore"));
    // Only the captions of the two counting measures depend on the side; the others are put back
    // as they were.
    QStringList items = RadioGroup1->items();
    items[kMeasureParties] = QStringLiteral("n. ") + partyPlural_;
    items[kMeasureMovements] = sales ? QStringLiteral("n. vendite") : QStringLiteral("n. acquisti");
    // Read before the items are replaced, because the choice has to be set again on the new ones.
    const int chosen = RadioGroup1->itemIndex();
    RadioGroup1->setItems(items);
    // The usual measure differs by side: sales start from the amount and purchases from the cost.
    // Changing side swaps these two, while a choice such as quantity or profit stays.
    if (sales && chosen == kMeasureCost)
        RadioGroup1->setItemIndex(kMeasureAmount);
    else if (!sales && chosen == kMeasureAmount)
        RadioGroup1->setItemIndex(kMeasureCost);
    else
        RadioGroup1->setItemIndex(chosen);
    PageControl1->setTabText(PageControl1->indexOf(TabSheetClienti), partyPlural_);
    GroupBoxClienti->setTitle(u' ' + partyPlural_ + u' ');
    // Item 18 is grouping 19, the party.
    ComboBoxRaggr->setItemText(18, partyPlural_);
    UpdateExclusionCaptions();
    ShowAnalysisSummary();
}

void StockLedgerAnalysisForm::ApplyCategoryControls()
{
    for (VariationCategoryGroup& g : Groups) {
        g.combo->setEnabled(g.one->isChecked());
        g.list->setEnabled(g.listed->isChecked());
        // With "tutte" the group does not filter, so there is nothing for "diverso" to reverse.
        g.different->setVisible(!g.all->isChecked());
    }
}

void StockLedgerAnalysisForm::ApplyPerYearVisibility()
{
    const bool byValue = IsStockValueGrouping(SelectedGroupingNumber());
    // Unticked as well as hidden: ReadAnalysisData and FillResultGrid read the tick and not the
    // visibility, so a hidden tick would still ask for year columns.
    if (!byValue)
        CheckBox2->setChecked(false);
    CheckBox2->setVisible(byValue);
}

void StockLedgerAnalysisForm::StoreCategoryLists() const
{
    QString text;
    // Written by kListOrder, article kinds 3 to 6 and then party kinds 0 to 2. An empty list still
    // takes its field, which keeps the later ones in place when Prepare reads them back.
    for (int i = 0; i < 7; ++i) {
        const QString list = Groups[std::size_t(kListOrder[i])].list->text();
        // The last field has no separator after it.
        text += i < 6 ? AppendPipeField(list) : AppendPipeField(list).chopped(1);
    }
    StockLedgerAnalysisCategoryLists() = text;
}

void StockLedgerAnalysisForm::showEvent(QShowEvent* event)
{
    AnalysisFrameForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; the captions need setting only when the program shows the window.
    if (event->spontaneous())
        return;
    PageControl1->setTabText(PageControl1->indexOf(TabSheetClienti), CustomersName());
    PageControl1->setTabText(PageControl1->indexOf(TabSheetProdotti), ArticlesName());
}

void StockLedgerAnalysisForm::done(int result)
{
    // Stored whatever the result, so the lists typed here are kept even when no run followed.
    StoreCategoryLists();
    AnalysisFrameForm::done(result);
}

bool StockLedgerAnalysisForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int f = 0; f < 3; ++f)
            if (watched == FilterEdits[std::size_t(f)]) {
                PickValue(f);
                // True ends the event here, so the double click does not also reach the edit and
                // select a word. Events not handled above go on to the base class, which may
                // filter others.
                return true;
            }
    return AnalysisFrameForm::eventFilter(watched, event);
}

void StockLedgerAnalysisForm::PickValue(int filter)
{
    // Row 0 looks in the articles; the party and city rows look in the suppliers or the customers,
    // according to the side.
    RecArchivio* archive = filter == 0                      ? ArticlesArchive.get()
                           : RadioButton2->isChecked() ? SuppliersArchive.get()
                                                       : CustomersArchive.get();
    const int role = filter == 0 ? FieldRole::ArticleCode : filter == 1 ? FieldRole::PartyName : FieldRole::PartyTown;
    QLineEdit* edit = FilterEdits[std::size_t(filter)];
    const bool list = CheckBox28->isChecked();
    QString result;
    // In list mode the search starts from an empty text, since the edit may hold several values
    // and not one to look for.
    PickArchiveFieldValue(role, archive, list ? QString() : edit->text(), false, result);
    // Without the list option the pick replaces the text. With it the pick is added after a space:
    // "ROMA" and then "MILANO" give "ROMA MILANO", and a blank pick leaves the text alone.
    if (!list)
        edit->setText(result);
    else if (!IsBlank(result))
        edit->setText(edit->text() + u' ' + result);
}

void StockLedgerAnalysisForm::SelectOtherFolder()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Cartella contenente gli altri Dati da analizzare");
    request.folder = GetSysFolderResolved();
    request.fileName = QStringLiteral("Nome");
    request.filter = QStringLiteral("Cartelle |*.|Tutti i file *.*|*.*");
    // An open dialog serves to choose a folder: with a name already filled in and no need for the
    // file to exist, it can be accepted in any folder. Only the folder part of the answer is kept
    // below.
    request.fileMustExist = false;
    if (const std::optional<QString> chosen = RunFileDialog(request); chosen && !chosen->isEmpty())
        Edit_Dir2->setText(ExtractFolderWithSeparator(*chosen));
}

// --- The run --------------------------------------------------------------------------------------

void StockLedgerAnalysisForm::BeginRun(bool cleared)
{
    StoreCategoryLists();
    // When a run adds to or subtracts from the last one, costs, cost total and year range stay, as
    // the table's amounts do.
    if (cleared)
        tab_.ClearSums();
    for (int kind = 0; kind < 7; ++kind) {
        const VariationCategoryGroup& g = Groups[std::size_t(kind)];
        // The filter is on for both "one category" and "listed".
        tab_.categoryOn[std::size_t(kind)] = !g.all->isChecked();
        // A single choice becomes a list of one: only the first word of the entry is taken, so "12
        // Dettaglio" gives "12", and it goes through the same matching as a typed list. With
        // "tutte" the text is empty and not looked at, because categoryOn is false.
        tab_.categoryList[std::size_t(kind)] =
            g.one->isChecked() ? g.combo->currentText().section(u' ', 0, 0) : g.listed->isChecked() ? g.list->text() : QString();
        tab_.categoryDifferent[std::size_t(kind)] = g.different->isChecked();
    }
    tab_.grouping = groupingIndex() + 1;
    ApplyPerYearVisibility();
    // "abituali" gives 0 and "nuovi" gives 1; any other text, including an empty one, gives 2,
    // which filters nothing.
    const QString customer = UpperCaseText(ComboBox9->currentText().left(1));
    tab_.customers = customer == QStringLiteral("A") ? 0 : customer == QStringLiteral("N") ? 1 : 2;
    // The cost total is emptied with the slots' costs only (ClearSums): when adding to the previous
    // run it must go on matching them, or the average mark-up would mix two runs' amounts with one
    // run's costs.
    table().RearmErrors();
}

void StockLedgerAnalysisForm::ReadAnalysisData(const AnalysisRunPeriod& period)
{
    // Kept for the rest of the run: RegroupSlots and FillResultGrid must know whether the slots
    // hold the amounts of a mark-up, even if the radio group has another choice by then.
    measureInRun_ = measure();
    for (int type = 0; type < 8; ++type)
        filter_.types[std::size_t(type)] = TypeBoxes[std::size_t(type)]->isChecked();
    for (int f = 0; f < 5; ++f) {
        filter_.textOn[std::size_t(f)] = FilterBoxes[std::size_t(f)]->isChecked();
        filter_.text[std::size_t(f)] = UpperCaseText(FilterEdits[std::size_t(f)]->text());
    }
    filter_.options.partial = CheckBox26->isChecked();
    filter_.options.contained = CheckBox27->isChecked();
    filter_.options.list = CheckBox28->isChecked();
    filter_.options.different = CheckBoxDiverso->isChecked();

    // Step 7: this folder's ledgers, then the other folder's into the same list.
    list_.Clear();
    LoadStockLedgerYearsForAnalysis(period, filter_, list_);
    const QString other = TrimControlChars(Edit_Dir2->text());
    // A ticked box with a blank folder adds nothing, and the run goes on with this folder's
    // ledgers alone.
    if (CheckBox_Dir2->isChecked() && !other.isEmpty()) {
        // A copy, because the global is overwritten below. It is declared before the guard that
        // refers to it, so it is destroyed after the guard has used it.
        const QString kept = StockLedgerFolder;
        struct Restore {
            const QString& folder;
            // Puts the folder back on leaving the block, also by an exception; otherwise later
            // work on the ledgers would go to the other folder.
            ~Restore() { StockLedgerFolder = folder; }
        } restore{kept};
        StockLedgerFolder = AddTrailingBackslash(ResolveDataRelativePath(other));
        LoadStockLedgerYearsForAnalysis(period, filter_, list_);
    }
    // Numbered once after both folders, because nodes of the second one are inserted among those
    // of the first.
    list_.Number();

    // Step 8.
    tab_.measure = measureInRun_;
    // The sign is applied as each value is added, so subtracting takes the new movements out of
    // the slots that the previous run filled.
    tab_.sign = CheckBoxSottrai->isChecked() ? -1 : 1;
    tab_.startMonth = period.startMonth;
    tab_.startYear = period.startYear;
    tab_.fourDigitYears = CheckBoxAnno4->isChecked();
    tab_.categoryCodes = CheckBox8->isChecked();
    tab_.perYear = CheckBox2->isChecked();
    tab_.Tabulate(table(), list_);
    // Done after the tabulation and on the same list, so that the slot in each node goes on naming
    // the right row of the grid.
    tab_.RemoveLeadingEmptySlots(table(), list_);
}

void StockLedgerAnalysisForm::RegroupSlots()
{
    // The division of step 11 divides the amounts; the costs go with them, so that the mark-up
    // stays the same.
    if (measureInRun_ != kMeasureMarkUp)
        return;
    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments);
    // Without the division, or with a divisor of 0, the costs stay as they are.
    if (!shared.divide || !IsNonZero(shared.divisor))
        return;
    // With divisor 1000, amount 3000 and cost 2400 become 3 and 2.4, and the mark-up is 25 %
    // before and after. Dividing only one of the two would change it.
    for (int slot = 1; slot <= table().LastUsedSlot(); ++slot)
        tab_.costs[std::size_t(slot)] = DivideOrZero(shared.divisor, tab_.costs[std::size_t(slot)]);
    tab_.costTotal = DivideOrZero(shared.divisor, tab_.costTotal);
}

void StockLedgerAnalysisForm::ReplaceSlotLabels()
{
    // Only under this grouping is the label an article code that can be looked up. The description
    // is added after the code, so the code stays readable in the row.
    if (tab_.grouping != kStockGroupingArticleCode)
        return;
    for (int slot = 1; slot <= table().LastUsedSlot(); ++slot) {
        QString& label = table().slot(slot).label;
        // The row of the movements without a code has no article to describe.
        if (!IsBlank(label) && label != QLatin1String(kStockOtherLabel))
            label = label + QStringLiteral(" - ") + GetArticleDescription(label);
    }
}

void StockLedgerAnalysisForm::FillResultGrid()
{
    AnalysisResultGrid* grid = StringGrid1;
    const bool markUp = measureInRun_ == kMeasureMarkUp;
    // With no year noted since the sums were emptied, highYear is below lowYear and no columns are
    // added.
    const bool years = CheckBox2->isChecked() && tab_.highYear >= tab_.lowYear;
    // Years 2022 to 2024 give three columns; a year without movements in between still has its
    // own.
    const int yearCount = years ? std::min(tab_.highYear - tab_.lowYear + 1, kMaxYearColumns) : 0;
    const int n = table().LastUsedSlot();
    const int code = ValueFormatCode();
    // Brought back to the basic columns before the fill, which drops the year columns of an
    // earlier result, and widened again afterwards.
    grid->setColumnCount(kAnalysisGridColumns);
    grid->Fill(table(), ComboBoxRaggr->itemText(groupingIndex()), MeasureName(), code);
    grid->setColumnCount(kAnalysisGridColumns + yearCount);

    // For a mark-up the table holds amounts, so the values just filled in are replaced by
    // percentages worked out from each slot's amount and cost. Column 2 is emptied, heading and
    // total row included.
    if (markUp) {
        double total = 0;
        for (int r = 1; r <= n; ++r) {
            const AnalysisSlot& s = table().slot(r);
            total += s.value;
            const QString value = FormatNumber(PercentMinusFormatCode, true,
                                               StockAnalysisMarkUp(s.value, tab_.costs[std::size_t(r)]));
            SetCell(grid, r, 1, value);
            SetCell(grid, r, 2, QString());
            // A row is marked out of the chart only when label and value are both blank.
            SetCell(grid, r, 3, QString::fromLatin1(IsBlank(s.label + value) ? kChartNo : kChartYes));
        }
        SetCell(grid, 0, 2, QString());
        SetCell(grid, n + 1, 0, QStringLiteral("-   Ricarico medio"));
        // The average comes from the totals and not from the rows: amounts 100 and 300 on costs 50
        // and 200 are 100 % and 50 % by row, but 400 on 250 gives 60 %, not 75 %.
        SetCell(grid, n + 1, 1, FormatNumber(PercentMinusFormatCode, true, StockAnalysisMarkUp(total, tab_.costTotal)));
        SetCell(grid, n + 1, 2, QString());
    }

    if (yearCount > 0) {
        // Per row and year the values of the nodes tabulated into the row (and their costs).
        const std::size_t cells = std::size_t(n + 1) * std::size_t(yearCount);
        // Stored row after row with yearCount cells each. Row 0 stays unused so that slots can be
        // the index: slot 2 and year offset 1 of three years are cell 2 * 3 + 1 = 7.
        std::vector<double> sums(cells, 0.0);
        std::vector<double> costs(cells, 0.0);
        for (const auto& entry : list_.nodes()) {
            const StockAnalysisNode& node = entry.second;
            const int y = node.REC.PNA - tab_.lowYear;
            // Leaves out nodes without a slot and years past the last column, which would
            // otherwise write outside their row or the vectors.
            if (node.Indice < 1 || node.Indice > n || y < 0 || y >= yearCount)
                continue;
            const std::size_t at = std::size_t(node.Indice) * std::size_t(yearCount) + std::size_t(y);
            // Worked out with the same sign and measure as in Tabulate, so the year cells are made
            // of the same values as the row. For a mark-up these are amounts.
            sums[at] += tab_.sign * StockAnalysisMovementValue(node.REC, measureInRun_);
            costs[at] += node.REC.QTA * node.REC.PnCosto;
        }
        const int yearCode = markUp ? PercentPlusFormatCode : code;
        for (int y = 0; y < yearCount; ++y) {
            const int column = kAnalysisGridColumns + y;
            SetCell(grid, 0, column, FormatTwoDigitsPositive(tab_.lowYear + y));
            // Goes past the slots to the end of the grid: the rows after the last slot, the total
            // among them, get an empty text in the year columns.
            for (int r = 1; r < grid->rowCount(); ++r) {
                QString text;
                if (r <= n) {
                    const std::size_t at = std::size_t(r) * std::size_t(yearCount) + std::size_t(y);
                    text = FormatNumber(yearCode, true, markUp ? StockAnalysisMarkUp(sums[at], costs[at]) : sums[at]);
                }
                SetCell(grid, r, column, text);
            }
        }
    }
    grid->FitColumns();
    grid->setCurrentCell(1, 0);
}

QString StockLedgerAnalysisForm::MeasureName() const
{
    return StockAnalysisMeasureHeader(measure());
}

int StockLedgerAnalysisForm::ValueFormatCode() const
{
    return StockAnalysisMeasureFormatCode(measure());
}

QString StockLedgerAnalysisForm::BuildAutoTitle() const
{
    QString grouping = ComboBoxRaggr->currentText();
    if (CheckBox14->isChecked()) {
        grouping = QStringLiteral("Analisi x ") + ComboBoxRaggr->currentText();
        for (int kind : {0, 1, 2, 3, 4, 5, 6}) {
            const VariationCategoryGroup& g = Groups[std::size_t(kind)];
            // Only groups set to a single category are named in the title; typed lists and "tutte"
            // are passed over.
            if (!g.one->isChecked())
                continue;
            const QString entry = g.combo->currentText();
            // Without the code option the first two characters are dropped and the rest trimmed:
            // "12 Dettaglio" gives "Dettaglio". An entry with nothing left is shown as "*", so the
            // group still has its place in the title.
            QString shown = CheckBox8->isChecked() ? entry : entry.mid(2, 45).trimmed();
            grouping += u'/' + (shown.isEmpty() ? QStringLiteral("*") : shown);
        }
        // For one category under the grouping by zone the text is now "Analisi x Zona/Dettaglio
        // [Importo]".
        grouping += QStringLiteral(" [") + MeasureName() + u']';
    }
    return (MeasureName() + u' ' + grouping + u' ' + periodText()).trimmed();
}

bool StockLedgerAnalysisForm::CutsChartLabels() const
{
    // The last choice of the label group asks for the cut, and it counts only for groupings by
    // value; period labels and "Nuovi/Abituali" are not cut.
    return RadioGroupEtichette->itemIndex() == RadioGroupEtichette->count() - 1
           && IsStockValueGrouping(groupingIndex() + 1);
}

QString StockLedgerAnalysisForm::PrintNote() const
{
    return QStringLiteral("Clienti: ") + QString::number(list_.parties()) + QStringLiteral("  Movimenti: ")
           + QString::number(list_.movements());
}

void StockLedgerAnalysisForm::OrdinaClick()
{
    AnalysisFrameForm::OrdinaClick();
    // The clamp makes a missing choice count as the first key and keeps the cast within the four
    // keys.
    const auto key = static_cast<AnalysisSortKey>(std::clamp(RadioGroupOrdina->itemIndex(), 0, 3));
    if (key == AnalysisSortKey::Description)
        return;
    // The base class has already put the rows in order, so trimming the key column here changes
    // only the shown texts. The last row is not touched.
    const int column = AnalysisSortColumn(key);
    const int last = AnalysisGridLastRow(StringGrid1);
    for (int r = 1; r < last; ++r)
        SetCell(StringGrid1, r, column, TrimControlChars(GridCellText(StringGrid1, r, column)));
}

QString StockLedgerAnalysisForm::SummaryText() const
{
    return QStringLiteral("Movimenti ") + QString::number(list_.movements()) + QStringLiteral("    Analizzati: ")
           + partyPlural_ + u' ' + QString::number(list_.parties());
}

// --- Charts ---------------------------------------------------------------------------------------

int StockLedgerAnalysisForm::YearColumns() const
{
    // Counted from the grid, so before a result with year columns is filled in the answer is 0
    // even with the box ticked.
    return CheckBox2->isChecked() ? std::max(StringGrid1->columnCount() - kAnalysisGridColumns, 0) : 0;
}

bool StockLedgerAnalysisForm::WriteWindowChartData(const AnalysisChartRequest& request, int* rawPoints)
{
    // No raw series goes before a running or moving mean here.
    if (rawPoints)
        *rawPoints = 0;
    StockLedgerChartRequest ledger;
    ledger.chart = request;
    ledger.perYear = CheckBox2->isChecked();
    // The kind and the 0 passed here have no effect, as MultipleChartPoints ignores both
    // arguments; the interval is the number of points in one series. It is 0 without the division
    // by year.
    ledger.resetInterval = ledger.perYear ? MultipleChartPoints(request.kind, 0) : 0;
    return WriteStockLedgerChartData(StringGrid1, ledger);
}

int StockLedgerAnalysisForm::MultipleChartPoints(AnalysisChartKind /*kind*/, int /*rawPoints*/) const
{
    return StockLedgerChartPointsPerSeries(grouping().period, CheckBox2->isChecked(), YearColumns());
}

// --- Saved configurations -------------------------------------------------------------------------

void StockLedgerAnalysisForm::AddSettingsControls(AnalysisSettingsControls& c) const
{
    // The position of each control is its line in the saved configuration, so the order must not
    // change: a control added or removed in the middle would shift the lines after it and older
    // files would load into the wrong controls.
    const auto group = [this](int kind) -> const VariationCategoryGroup& { return Groups[std::size_t(kind)]; };
    // 1-13: period, options, the movement types and "Divisi per anno".
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxAnno, CheckBoxDiff, CheckBoxDividi, CheckBoxCrescente,
                                                      CheckBoxOrdinaSucc, CheckBox14, TypeBoxes[3], TypeBoxes[4],
                                                      TypeBoxes[5], TypeBoxes[0], TypeBoxes[1], CheckBox2, TypeBoxes[2]})
        c.Add(w);
    // 14-21: the text filters and their options.
    for (QCheckBox* box : FilterBoxes)
        c.Add(box);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox26, CheckBox27, CheckBox28})
        c.Add(w);
    c.AddEmptyLine();  // 22
    // 23-37.
    for (QWidget* w : std::initializer_list<QWidget*>{TypeBoxes[6], CheckBoxAnno4, TypeBoxes[7], CheckBox8, CheckBoxCrea,
                                                      group(6).different, group(0).different, group(1).different,
                                                      group(2).different, group(3).different, group(4).different,
                                                      group(5).different, CheckBoxDiverso, CheckBoxSomma,
                                                      CheckBoxSottrai})
        c.Add(w);
    // 38-48: the category combos, the grouping, new or habitual, the period.
    for (int kind : {0, 1, 2, 3, 4, 5, 6})
        c.Add(group(kind).combo);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxRaggr, ComboBox9, DateTimePicker1, DateTimePicker2})
        c.Add(w);
    // 49-62: the edits in the order of their names.
    for (QWidget* w : std::initializer_list<QWidget*>{FilterEdits[0], group(5).list, group(6).list, group(0).list,
                                                      group(1).list, group(2).list, EditTitolo, EditDivisore,
                                                      FilterEdits[1], FilterEdits[2], FilterEdits[3], FilterEdits[4],
                                                      group(3).list, group(4).list})
        c.Add(w);
    // 63-85: the radio buttons in the order of their names.
    for (QWidget* w : std::initializer_list<QWidget*>{
             RadioButton1, group(5).one, group(5).listed, group(6).all, group(6).one, group(6).listed, group(0).all,
             group(0).one, group(0).listed, group(1).all, group(1).one, RadioButton2, group(1).listed, group(2).all,
             group(2).one, group(2).listed, group(3).all, group(3).one, group(3).listed, group(4).all, group(4).one,
             group(4).listed, group(5).all})
        c.Add(w);
    // 86-95.
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, RadioGroupGrafico, RadioGroupEtichette,
                                                      RadioGroupOrdina, SpinEdit_g1, SpinEdit_g2, SpinEdit_m1,
                                                      SpinEdit_m2, SpinEditLunghezza, SpinEditMedia})
        c.Add(w);
}

bool StockLedgerAnalysisForm::SalvaIn(const QString& path) const
{
    // The counterpart of RestoreYearWindow in CaricaDa; it comes before the base class writes the
    // configuration.
    StoreYearWindow(SpinEdit_g1, SpinEdit_g2, SpinEdit_m1, SpinEdit_m2);
    return AnalysisFrameForm::SalvaIn(path);
}

bool StockLedgerAnalysisForm::CaricaDa(const QString& path)
{
    // A radio button is unchecked by its line only for another of its group to be checked: a file
    // with fewer lines leaves the side and the category groups as they were.
    std::vector<QRadioButton*> kept;
    // The sets in which one button has to stay checked: the two sides, and the three choices of
    // each category group.
    const auto radios = [this] {
        std::vector<std::vector<QRadioButton*>> sets{{RadioButton1, RadioButton2}};
        for (const VariationCategoryGroup& g : Groups)
            sets.push_back({g.all, g.one, g.listed});
        return sets;
    }();
    // Noted before the load, because the base class changes the buttons while it reads the lines.
    for (const auto& set : radios)
        for (QRadioButton* b : set)
            if (b->isChecked())
                kept.push_back(b);
    if (!AnalysisFrameForm::CaricaDa(path))
        return false;
    // Only a set left with no checked button gets its former one back; a set that the file filled
    // keeps the loaded choice.
    for (const auto& set : radios)
        if (std::none_of(set.begin(), set.end(), [](QRadioButton* b) { return b->isChecked(); }))
            for (QRadioButton* b : set)
                if (std::find(kept.begin(), kept.end(), b) != kept.end()) {
                    b->setChecked(true);
                    // setChecked alone does not send clicked, and the side buttons are connected
                    // to that signal, so without this ApplySide would not run for the restored
                    // side.
                    emit b->clicked(true);
                }
    RestoreYearWindow(SpinEdit_g1, SpinEdit_g2, SpinEdit_m1, SpinEdit_m2);
    return true;
}

}  // namespace zel
