/*
 * Drives the analysis window for issued documents, from its controls to the finished grid and the
 * saved configuration. ElaboraClick may first raise the measure to document detail and then hands
 * over to the base form; ReadAnalysisData turns the controls into collection options, fills
 * movements_ and passes the nodes to TabulateCustomerList. There a node becomes a date, a fixed
 * slot or a text key according to the grouping number, which is the 1-based position in the
 * options list. Party and article keys stay numeric codes until ReplaceSlotLabels swaps in
 * descriptions. CurrentDocumentKind is shared program state that the window overwrites, so the
 * opening function saves and restores the document context around it.
 */
#include "analyses/document_analysis_form.h"

#include "analyses/analysis_forms.h"
#include "analyses/text_filter_controls.h"
#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/field_roles.h"
#include "archive/grid_fillers.h"
#include "archive/role_accessors.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "documents/document_kinds.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kPrintSlot = 39;
// Groupings are numbered from 1: 1 to 3 are places, 4 to 10 periods, 11 new or habitual, 12 to 18
// categories, 19 parties and 20 articles. The numbers are positions in the options list, so one
// inserted in the middle shifts the cases of the switches below.
constexpr int kGroupingCount = 20;
constexpr int kNewHabitualGrouping = 11;
constexpr int kPartyGrouping = 19;
constexpr int kArticleGrouping = 20;

// The period of the last run, for the program's run.
AnalysisLastPeriod lastPeriod;
// The lambda assigns a fresh value in place, so the address handed to UsePeriodMemory stays valid
// across a reset.
const StateResetRegistration resetLastPeriod([] { lastPeriod = AnalysisLastPeriod(); });

QString CategoryKindCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

QString CategoryEntry(int kind, int number, int mode)
{
    return FormatCategoryEntry(kind, number, mode);
}

// The category kind of the groupings 12 to 18.
int CategoryKindOfGrouping(int grouping)
{
    // The mapping is not a plain subtraction: grouping 15 is kind 6, which pushes 16, 17 and 18
    // back to kinds 3, 4 and 5. The -1 lets DocumentGroupingCaption tell that a number is no
    // category and go on to the periods.
    switch (grouping) {
    case 12: return 0;
    case 13: return 1;
    case 14: return 2;
    case 15: return 6;
    case 16: return 3;
    case 17: return 4;
    case 18: return 5;
    default: return -1;
    }
}

// Numbers outside 4 to 10 give None, which the options store for the groupings that do not work on
// dates.
PeriodGrouping PeriodOfGrouping(int grouping)
{
    switch (grouping) {
    case 4: return PeriodGrouping::MonthTotals;
    case 5: return PeriodGrouping::Weekday;
    case 6: return PeriodGrouping::Fortnight;
    case 7: return PeriodGrouping::Month;
    case 8: return PeriodGrouping::Quarter;
    case 9: return PeriodGrouping::Half;
    case 10: return PeriodGrouping::Year;
    default: return PeriodGrouping::None;
    }
}

// 15 to 18 are category kinds 6, 3, 4 and 5, the ones on the articles' tab. Together with the
// articles themselves they need document rows, so ElaboraClick changes the measure when this is
// true.
bool ForcesDetail(int grouping)
{
    return (grouping >= 15 && grouping <= 18) || grouping == kArticleGrouping;
}

AnalysisFrameOptions DocumentAnalysisOptions()
{
    AnalysisFrameOptions o;
    o.formName = QStringLiteral("FormvStatisFatt");
    o.caption = QStringLiteral("Analisi Documenti Emessi");
    o.settingsId = QStringLiteral("~07");
    o.settingsEmptyLines = 60;
    o.printSlot = kPrintSlot;
    o.labelModeOwner = AnalysisLabelModeOwner::LedgerAndDocuments;
    // The default groupings are dropped and the list is rebuilt in number order, so entry g - 1
    // holds grouping g. groupingNumber() and the renaming of the party entry in ChangeDocumentKind
    // both rest on this.
    o.groupings.clear();
    for (int g = 1; g <= kGroupingCount; ++g)
        o.groupings.push_back({DocumentGroupingCaption(g), PeriodOfGrouping(g)});
    return o;
}

// The order follows the values of DocumentCalculation, since the item index is cast to it. The
// first two also serve the document total, so they must stay in front.
const char* const kCalculationItems[4] = {"l'imponibile", "il totale", "la quantità", "il margine"};

}  // namespace

QString DocumentGroupingCaption(int grouping)
{
    switch (grouping) {
    case 1: return QStringLiteral("Città");
    case 2: return QStringLiteral("Provincia");
    case 3: return QStringLiteral("Zona");
    case kNewHabitualGrouping: return QStringLiteral("Nuovi/Abituali");
    case kPartyGrouping: return GetCustomerNamePlural();
    case kArticleGrouping: return GetArticleNamePlural();
    default: break;
    }
    const int kind = CategoryKindOfGrouping(grouping);
    if (kind >= 0)
        return CategoryKindCaption(kind);
    // Whatever is neither a fixed name, a category nor a period ends here as 7: a grouping of 25,
    // for example, has category kind -1, lies outside 4 to 10 and gets the month caption.
    return PeriodGroupingCaption(PeriodOfGrouping(grouping >= 4 && grouping <= 10 ? grouping : 7));
}

// Kind 7 has no case of its own: any number outside 1 to 6 reads as supplier orders.
QString DocumentKindEntry(int kind)
{
    switch (kind) {
    case 1: return GetInvoiceNamePlural();
    case 2: return GetDeliveryNoteNamePlural();
    case 3: return GetOrderNamePlural();
    case 4: return GetQuoteNamePlural();
    case 5: return QStringLiteral("Fatture di Acquisto");
    case 6: return QStringLiteral("DdT di Acquisto");
    default: return QStringLiteral("Ordini Fornitori");
    }
}

// Gives the wording for the window title, where purchase invoices take their article; the other
// kinds reuse the list entry.
QString DocumentKindCaption(int kind)
{
    return kind == 5 ? QStringLiteral("delle Fatture di Acquisto") : DocumentKindEntry(kind);
}

// --- The window -----------------------------------------------------------------------------------

DocumentAnalysisForm::DocumentAnalysisForm(int kind, QWidget* parent)
    : AnalysisFrameForm(DocumentAnalysisOptions(), parent)
{
    // The limits match the seven entries of the kind list, so that kind - 1 is a valid index when
    // the list is positioned further down.
    kind = std::clamp(kind, 1, 7);
    partyArchive_ = CustomersArchive.get();
    partyPlural_ = GetCustomerNamePlural();
    partySingular_ = GetCustomerNameSingular();
    CurrentDocumentKind = kind;
    PageControl1->setTabText(PageControl1->indexOf(TabSheetPar), QStringLiteral("  Dati      "));

    // "Dati": the kind and its books.
    auto* documents = new QGroupBox(QStringLiteral(" Documenti "), TabSheetPar);
    ComboBox_Tp12345 = new QComboBox(documents);
    GroupBoxBollettari = new QGroupBox(QStringLiteral(" Bollettari da analizzare "), documents);
    CheckListBollettari = new QListWidget(GroupBoxBollettari);
    CheckListBollettari->setMaximumHeight(70);
    (new QVBoxLayout(GroupBoxBollettari))->addWidget(CheckListBollettari);
    auto* documentGrid = new QGridLayout(documents);
    documentGrid->addWidget(new QLabel(QStringLiteral("Documenti da analizzare:"), documents), 0, 0);
    documentGrid->addWidget(ComboBox_Tp12345, 0, 1);
    documentGrid->addWidget(GroupBoxBollettari, 0, 2, 2, 1);
    documentGrid->setColumnStretch(2, 1);
    ParametersLayout->insertWidget(1, documents);

    // "  Vari       ": the conversion shares the divisor's edit; the title's categories; the options.
    QWidget* various = CheckBoxDividi->parentWidget();
    // The cast is unchecked: the base page holding the divisor box must be laid out by a
    // QGridLayout. SyncDivideAndConvert relies on the same thing.
    auto* variousGrid = static_cast<QGridLayout*>(various->layout());
    CheckBox_Conv = new QCheckBox(QStringLiteral("Convertire da Lire a Euro se magg. di"), various);
    CheckBoxUsaCat = new QCheckBox(QStringLiteral("utilizza categorie"), various);
    CheckBoxCodCat = new QCheckBox(QStringLiteral("Visualizza anche il codice delle categorie"), various);
    CheckBoxNulle = new QCheckBox(QStringLiteral("Elimina le righe nulle"), various);
    CheckBoxNulle->setToolTip(QStringLiteral("Elimina le righe con descrizione e valore nullo"));
    CheckBoxNulle->setChecked(true);
    variousGrid->addWidget(CheckBox_Conv, 2, 1);
    variousGrid->addWidget(CheckBoxUsaCat, 4, 2);
    variousGrid->addWidget(CheckBoxCodCat, 5, 0, 1, 2);
    variousGrid->addWidget(CheckBoxNulle, 5, 2);

    // "Filtri         ": the measure and the word filters.
    TabSheetFiltri = new QWidget;
    PageControl1->insertTab(1, TabSheetFiltri, QStringLiteral("Filtri         "));
    RadioGroup3 = new RadioGroupBox(QStringLiteral(" Utilizzare il ..."), TabSheetFiltri);
    // The item order must match DocumentMeasure, because measure() casts the index to it.
    RadioGroup3->setItems({QStringLiteral("Dettaglio documento"), QStringLiteral("Totale documento"),
                           QStringLiteral("N. di doc. emessi")});
    RadioGroup3->setItemIndex(int(DocumentMeasure::DocumentTotal));
    RadioGroupCalc = new RadioGroupBox(QStringLiteral(" calcolando ... "), TabSheetFiltri);
    // Two items suit the document total chosen just above; UpdateMeasureControls offers all four
    // when the measure becomes the detail.
    RadioGroupCalc->setItems({QString::fromUtf8(kCalculationItems[0]), QString::fromUtf8(kCalculationItems[1])});
    RadioGroupCalc->setItemIndex(0);
    GroupBoxSeleziona = new QGroupBox(QStringLiteral(" Selezionare solo ... "), TabSheetFiltri);
    LabelArticolo = new QLabel(QStringLiteral("Articolo"), GroupBoxSeleziona);
    // This order fixes the filter indexes 0 to 5. PickValue, the filters handed to the collection
    // and the saved configuration all address the boxes and edits by it, so the entries cannot be
    // reordered here alone.
    const char* const captions[6] = {"Cod.", "Des. ", "Nome", "Città", "Provincia", "Zona"};
    const char* const names[6] = {"CheckBox21_cod", "CheckBox21_des", "CheckBox22",
                                  "CheckBox23",     "CheckBox24",     "CheckBox25"};
    auto* filterGrid = new QGridLayout(GroupBoxSeleziona);
    filterGrid->addWidget(LabelArticolo, 0, 0, 1, 3);
    for (int f = 0; f < 6; ++f) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[f]), GroupBoxSeleziona);
        box->setObjectName(QString::fromLatin1(names[f]));
        auto* edit = new QLineEdit(GroupBoxSeleziona);
        FilterBoxes[std::size_t(f)] = box;
        FilterEdits[std::size_t(f)] = edit;
        filterGrid->addWidget(box, f + 1, 0);
        filterGrid->addWidget(edit, f + 1, 1);
        // The first four filters have an archive field to search in, so they get a button and the
        // double click handled by eventFilter. Province and zone are typed by hand, and their
        // SearchButtons are not set here.
        if (f < 4) {
            edit->installEventFilter(this);
            auto* search = MakeAnalysisButton(QStringLiteral("..."), GroupBoxSeleziona, QStringLiteral("Cerca"));
            search->setFixedWidth(30);
            SearchButtons[std::size_t(f)] = search;
            filterGrid->addWidget(search, f + 1, 2);
            connect(search, &QPushButton::clicked, this, [this, f] { PickValue(f); });
        }
        BindFilterEdit(edit, box, true);
    }
    TextFilterOptionBoxes textOptions = BuildTextFilterOptions(GroupBoxSeleziona);
    CheckBox26 = textOptions.partial;
    CheckBox27 = textOptions.contained;
    CheckBox28 = textOptions.list;
    CheckBoxDiverso = textOptions.different;
    filterGrid->addLayout(textOptions.row, 7, 0, 1, 3);
    filterGrid->setColumnStretch(1, 1);
    filterGrid->setRowStretch(8, 1);
    auto* filterLayout = new QGridLayout(TabSheetFiltri);
    filterLayout->addWidget(RadioGroup3, 0, 0);
    filterLayout->addWidget(RadioGroupCalc, 1, 0);
    filterLayout->addWidget(GroupBoxSeleziona, 0, 1, 3, 1);
    filterLayout->setRowStretch(2, 1);
    filterLayout->setColumnStretch(1, 1);

    // The parties' and the articles' tabs: the category groups.
    TabSheetClienti = new QWidget;
    TabSheetProdotti = new QWidget;
    PageControl1->insertTab(2, TabSheetClienti, partyPlural_);
    PageControl1->insertTab(3, TabSheetProdotti, GetArticleNamePlural());
    auto* customers = new QGridLayout(TabSheetClienti);
    auto* articles = new QGridLayout(TabSheetProdotti);
    for (int k = 0; k < 7; ++k) {
        // Category kinds 0 to 2 belong to the parties and 3 to 6 to the articles. The same split
        // at 3 returns in SetupCategoryFilters and UpdateMeasureControls.
        QWidget* tab = k < 3 ? TabSheetClienti : TabSheetProdotti;
        VariationCategoryGroup& g = Groups[std::size_t(k)];
        BuildVariationCategoryGroup(g, tab, false, 12);
        // The clicked signal comes from the user and not from setChecked, so code that changes
        // these buttons has to call UpdateCategoryFilterControls itself.
        for (QRadioButton* b : {g.all, g.one, g.listed})
            connect(b, &QRadioButton::clicked, this, &DocumentAnalysisForm::UpdateCategoryFilterControls);
        // Two groups per row: kinds 0, 1 and 2 take cells (0,0), (0,1) and (1,0), which leaves
        // (1,1) free for the new/habitual box. Kinds 3 to 6 fill both article rows, so the edit
        // box below them starts at row 2.
        if (k < 3)
            customers->addWidget(g.box, k / 2, k % 2);
        else
            articles->addWidget(g.box, (k - 3) / 2, (k - 3) % 2);
    }
    GroupBoxNuovi = new QGroupBox(u' ' + partyPlural_ + u' ', TabSheetClienti);
    ComboBoxNuovi = new QComboBox(GroupBoxNuovi);
    ComboBoxNuovi->addItems({QStringLiteral("nuovi"), QStringLiteral("abituali"), QStringLiteral("tutti")});
    ComboBoxNuovi->setCurrentIndex(2);
    (new QHBoxLayout(GroupBoxNuovi))->addWidget(ComboBoxNuovi);
    customers->addWidget(GroupBoxNuovi, 1, 1);
    LabelClientiVuoto = new QLabel(TabSheetClienti);
    LabelClientiVuoto->setWordWrap(true);
    LabelClientiVuoto->setAlignment(Qt::AlignCenter);
    customers->addWidget(LabelClientiVuoto, 2, 0, 1, 2);
    customers->setRowStretch(3, 1);
    CheckBox_Mod = new QCheckBox(QStringLiteral("Modifica"), TabSheetProdotti);
    CheckBox_Mod->setToolTip(QStringLiteral(
        "Consente la modifica dei filtri sulle categorie dei prodotti; di conseguenza nell’elaborazione analizzerà "
        "il dettaglio dei documenti"));
    LabelProdottiVuoto = new QLabel(TabSheetProdotti);
    LabelProdottiVuoto->setWordWrap(true);
    LabelProdottiVuoto->setAlignment(Qt::AlignCenter);
    articles->addWidget(CheckBox_Mod, 2, 0);
    articles->addWidget(LabelProdottiVuoto, 3, 0, 1, 2);
    articles->setRowStretch(4, 1);

    // Help beside the counters.
    ButtonHelp = MakeAnalysisButton(QStringLiteral("?"), PanelBottom, QStringLiteral("Guida"));
    PanelBottom->layout()->addWidget(ButtonHelp);
    MakeYearWindowSpins(SpinEdit_g1, SpinEdit_g2, SpinEdit_m1, SpinEdit_m2);

    // Handlers.
    connect(ComboBox_Tp12345, &QComboBox::currentIndexChanged, this, &DocumentAnalysisForm::ChangeDocumentKind);
    connect(RadioGroup3, &RadioGroupBox::itemClicked, this, &DocumentAnalysisForm::UpdateMeasureControls);
    connect(RadioGroupGrafico, &RadioGroupBox::itemClicked, this, &DocumentAnalysisForm::UpdateMeasureControls);
    connect(CheckBoxCrea, &QCheckBox::toggled, this, [this](bool on) { CheckBoxUsaCat->setVisible(on); });
    connect(CheckBoxSomma, &QCheckBox::toggled, this, [this](bool on) {
        DateTimePicker1->setEnabled(!on);
        DateTimePicker2->setEnabled(!on);
    });
    connect(CheckBox_Conv, &QCheckBox::toggled, this, &DocumentAnalysisForm::SyncDivideAndConvert);
    connect(CheckBoxDividi, &QCheckBox::toggled, this, &DocumentAnalysisForm::SyncDivideAndConvert);
    // Ticking the box works in one direction: it moves the measure to the detail, which enables
    // the article categories, and then locks itself. Unticking has no effect of its own.
    connect(CheckBox_Mod, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            return;
        RadioGroup3->setItemIndex(int(DocumentMeasure::Detail));
        UpdateMeasureControls();
        CheckBox_Mod->setEnabled(false);
    });
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("analisi\\analisi_fatturato.html")); });

    // FillDocumentKindList: the change handler waits for the filled list.
    filling_ = true;
    for (int k = 1; k <= 7; ++k)
        ComboBox_Tp12345->addItem(DocumentKindEntry(k));
    // Kind k stands at index k - 1; ChangeDocumentKind adds the 1 back.
    ComboBox_Tp12345->setCurrentIndex(kind - 1);
    filling_ = false;

    // InitDocumentAnalysisWindow.
    const QDate today = QDate(TodayYear, TodayMonth, TodayDay).isValid() ? QDate(TodayYear, TodayMonth, TodayDay)
                                                                         : QDate::currentDate();
    // The period passed is the whole year of the working date, with the system date standing in
    // when the three globals form no valid date. lastPeriod has static storage, so it outlives the
    // window that receives its address.
    UsePeriodMemory(&lastPeriod, QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    SetupCategoryFilters();
    UpdateCategoryFilterControls();
    // The title is made by default, as in the other analysis windows: charts and prints get one.
    CheckBoxCrea->setChecked(true);
    // Set explicitly because toggled is emitted on a change of state: had the box been ticked
    // already, the line above would have emitted nothing.
    CheckBoxUsaCat->setVisible(CheckBoxCrea->isChecked());
    // Brings the controls in line with the initial document total: article category groups
    // disabled, article code and description filters hidden.
    UpdateMeasureControls();
    FillBookCheckList(GroupBoxBollettari, CheckListBollettari);
    SyncDivideAndConvert();
    UpdateExclusionCaptions();
}

DocumentAnalysisForm::~DocumentAnalysisForm() = default;

void DocumentAnalysisForm::showEvent(QShowEvent* event)
{
    AnalysisFrameForm::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. The hints are refreshed when the program itself shows the window.
    if (event->spontaneous())
        return;
    LabelClientiVuoto->setText(GetPartyCategoryFilterHint());
    LabelProdottiVuoto->setText(GetArticleCategoryFilterHint());
}

bool DocumentAnalysisForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int f = 0; f < 4; ++f)
            if (watched == FilterEdits[std::size_t(f)]) {
                // Returning true swallows the double click, so the edit does not also select the
                // word under the pointer.
                PickValue(f);
                return true;
            }
    return AnalysisFrameForm::eventFilter(watched, event);
}

void DocumentAnalysisForm::SetupCategoryFilters()
{
    bool customersShown = false;
    bool articlesShown = false;
    for (int k = 0; k < 7; ++k) {
        // Each group is filled, and whether it is shown is gathered in the flag of its tab. If
        // kind 5 alone is shown, the parties' tab displays its hint while the articles' tab hides
        // its own and offers the edit box.
        const bool shown = FillVariationCategoryGroup(Groups[std::size_t(k)], k, true, false);
        (k < 3 ? customersShown : articlesShown) |= shown;
    }
    ComboBoxNuovi->setCurrentIndex(2);
    LabelClientiVuoto->setVisible(!customersShown);
    LabelProdottiVuoto->setVisible(!articlesShown);
    CheckBox_Mod->setVisible(articlesShown);
}

// Derives the state of each group from its radio buttons: the combo goes with one category, the
// list with several, and the exclusion box is pointless when all are taken. It has to run after
// the buttons have changed, whether by click or by code.
void DocumentAnalysisForm::UpdateCategoryFilterControls()
{
    for (VariationCategoryGroup& g : Groups) {
        g.combo->setEnabled(g.one->isChecked());
        g.list->setEnabled(g.listed->isChecked());
        g.different->setVisible(!g.all->isChecked());
    }
}

void DocumentAnalysisForm::ChangeDocumentKind()
{
    if (filling_)
        return;
    const int kind = ComboBox_Tp12345->currentIndex() + 1;
    // A list without selection has index -1, hence kind 0, and is ignored. Choosing the current
    // kind again is ignored too, which keeps the ticks already set on the books.
    if (kind < 1 || kind == CurrentDocumentKind)
        return;
    // Assigned before the calls below: the filling of the book list and IsSalesDocument receive no
    // kind as argument.
    CurrentDocumentKind = kind;
    FillBookCheckList(GroupBoxBollettari, CheckListBollettari);
    const bool sales = IsSalesDocument();
    partyPlural_ = sales ? GetCustomerNamePlural() : GetSupplierNamePlural();
    partySingular_ = sales ? GetCustomerNameSingular() : GetSupplierNameSingular();
    PageControl1->setTabText(PageControl1->indexOf(TabSheetClienti), partyPlural_);
    GroupBoxNuovi->setTitle(u' ' + partyPlural_ + u' ');
    const QString hint = QStringLiteral("Filtro sul nome del ") + partySingular_;
    FilterBoxes[FilterName]->setToolTip(hint);
    FilterEdits[FilterName]->setToolTip(hint);
    SearchButtons[FilterName]->setToolTip(QStringLiteral("Cerca il ") + partySingular_);
    // A plain pointer into an archive owned elsewhere. PickValue searches it and ReplaceSlotLabels
    // takes the party names from it, so it must change together with the captions.
    partyArchive_ = sales ? CustomersArchive.get() : SuppliersArchive.get();
    // Entries count from 0, so grouping 19 is entry 18.
    SetGroupingCaption(kPartyGrouping - 1, partyPlural_);
    ShowAnalysisSummary();
}

DocumentMeasure DocumentAnalysisForm::measure() const
{
    // With no item selected the index is -1, which the clamp turns into 0, the detail.
    return static_cast<DocumentMeasure>(std::clamp(RadioGroup3->itemIndex(), 0, 2));
}

DocumentCalculation DocumentAnalysisForm::calculation() const
{
    // The upper limit follows the items on offer, two or four, so quantity and margin cannot come
    // out while the document total shows two.
    return static_cast<DocumentCalculation>(std::clamp(RadioGroupCalc->itemIndex(), 0, RadioGroupCalc->count() - 1));
}

QString DocumentAnalysisForm::DocumentMeasureName() const
{
    switch (measure()) {
    case DocumentMeasure::Detail: {
        // Indexed by DocumentCalculation, in the same order as kCalculationItems.
        static const char* const names[4] = {"Totale imponibile dett.", "Totale dettaglio", "Totale quantità dett.",
                                             "Totale margine"};
        return QString::fromUtf8(names[int(calculation())]);
    }
    case DocumentMeasure::DocumentTotal:
        // The document total knows two calculations, so anything other than Total is named as the
        // taxable amount.
        return calculation() == DocumentCalculation::Total ? QStringLiteral("Totale doc.")
                                                           : QStringLiteral("Totale imponibile doc.");
    default: return QStringLiteral("Totale N. doc. emessi");
    }
}

int DocumentAnalysisForm::ValueFormatCode() const
{
    if (measure() == DocumentMeasure::DocumentCount)
        return 1;
    // Quantity exists in the detail's four items alone; every other amount takes the format of the
    // document totals.
    if (measure() == DocumentMeasure::Detail && calculation() == DocumentCalculation::Quantity)
        return QuantityFormatCode;
    return DocumentTotalsFormatCode;
}

void DocumentAnalysisForm::UpdateMeasureControls()
{
    ShowAnalysisSummary();
    const DocumentMeasure m = measure();
    if (m != DocumentMeasure::DocumentCount) {
        const int items = m == DocumentMeasure::Detail ? 4 : 2;
        // The modulo carries the choice over to the new item count. Going from detail to document
        // total, margin (3 % 2 = 1) becomes the total and quantity (2 % 2 = 0) the taxable amount;
        // going back, 0 and 1 stay as they are.
        const int index = std::max(RadioGroupCalc->itemIndex(), 0) % items;
        QStringList texts;
        for (int i = 0; i < items; ++i)
            texts << QString::fromUtf8(kCalculationItems[i]);
        RadioGroupCalc->setItems(texts);
        RadioGroupCalc->setItemIndex(index);
    }
    // For a count of documents the items are left as they stand and merely disabled, so the choice
    // is still there when another measure is picked.
    RadioGroupCalc->setEnabled(m != DocumentMeasure::DocumentCount);
    const bool detail = m == DocumentMeasure::Detail;
    for (int k = 3; k < 7; ++k) {
        VariationCategoryGroup& g = Groups[std::size_t(k)];
        g.box->setEnabled(detail);
        // A group left on a category would still filter the next run, since ReadAnalysisData looks
        // at the buttons and not at whether the group is enabled. Hence it goes back to all.
        if (!detail && !g.all->isChecked())
            g.all->setChecked(true);
    }
    // The buttons may just have been changed by code, which emits no clicked signal.
    if (!detail)
        UpdateCategoryFilterControls();
    // The ticks of these two filters survive being hidden; ReadAnalysisData removes them before a
    // run that does not use the detail.
    for (int f : {FilterCode, FilterDescription}) {
        FilterBoxes[std::size_t(f)]->setVisible(detail);
        FilterEdits[std::size_t(f)]->setVisible(detail);
        SearchButtons[std::size_t(f)]->setVisible(detail);
    }
    LabelArticolo->setVisible(detail);
    UpdateExclusionCaptions();
}

void DocumentAnalysisForm::SyncDivideAndConvert()
{
    // Each box hides the other while it is ticked, because both read the same edit: a number there
    // is either a divisor or a conversion threshold.
    CheckBox_Conv->setVisible(!CheckBoxDividi->isChecked());
    CheckBoxDividi->setVisible(!CheckBox_Conv->isChecked());
    EditDivisore->setVisible(CheckBoxDividi->isChecked() || CheckBox_Conv->isChecked());
    // The edit stands on the line of the box that uses it.
    auto* grid = static_cast<QGridLayout*>(CheckBoxDividi->parentWidget()->layout());
    // Adding a widget that the layout already holds moves it from its old cell. Row 2 is where the
    // constructor put the conversion box; with neither box ticked the edit returns to row 1,
    // hidden.
    grid->addWidget(EditDivisore, CheckBox_Conv->isChecked() ? 2 : 1, 2);
}

QString DocumentAnalysisForm::SummaryText() const
{
    return QStringLiteral("Analizzati: ") + partyPlural_ + u' ' + QString::number(movements_.parties())
           + QStringLiteral("    Movimenti ") + QString::number(movements_.movements());
}

// Valid for filters 0 to 3, the size of the role table: 0 and 1 search the articles, 2 and 3 the
// archive of the current party, customers or suppliers.
void DocumentAnalysisForm::PickValue(int filter)
{
    static const int roles[4] = {FieldRole::ArticleCode, FieldRole::ArticleDescription, FieldRole::PartyName,
                                 FieldRole::PartyTown};
    RecArchivio* archive = filter < 2 ? ArticlesArchive.get() : partyArchive_;
    QString result;
    QLineEdit* edit = FilterEdits[std::size_t(filter)];
    PickArchiveFieldValue(roles[filter], archive, edit->text(), false, result);
    edit->setText(result);
}

// --- The run --------------------------------------------------------------------------------------

int DocumentAnalysisForm::groupingNumber() const
{
    // Pointer arithmetic on the vector: grouping() must refer to an element inside
    // options().groupings, not to a copy. The third element lies at offset 2 and gives 3.
    return int(&grouping() - options().groupings.data()) + 1;
}

bool DocumentAnalysisForm::ElaboraClick()
{
    // The right to the module of the chosen document kind is asked at each run, since the kind may
    // have changed after the window was opened with the right to the analyses.
    if (!CheckModuleAccess(ModuleForDocumentType(CurrentDocumentKind), false, true))
        return false;
    // Product categories and articles are in the rows only.
    const int g = CheckBoxSomma->isChecked() ? groupingNumber() : SelectedGroupingNumber();
    // When adding to an earlier table the grouping in force counts, otherwise the one selected in
    // the list. The measure must be settled before the base form runs, because ReadAnalysisData
    // takes it from the controls.
    if (ForcesDetail(g) && measure() != DocumentMeasure::Detail) {
        RadioGroup3->setItemIndex(int(DocumentMeasure::Detail));
        // Besides the labels, this offers the four calculations and enables the article category
        // groups, which the index alone would not do.
        UpdateMeasureControls();
    }
    const bool read = AnalysisFrameForm::ElaboraClick();
    // Closes the message opened in ReadAnalysisData whatever the result, including a run that
    // stopped before reaching the grid.
    HideWaitWindow();
    return read;
}

void DocumentAnalysisForm::ReadAnalysisData(const AnalysisRunPeriod& period)
{
    ShowWaitMessage(QStringLiteral("Inizio Elaborazione"));
    setWindowTitle(QStringLiteral("Analisi \"") + DocumentKindCaption(CurrentDocumentKind) + QStringLiteral("\" ")
                   + periodText());
    // The filters of a run that starts a new table; a run that adds to it keeps those of that run.
    if (!CheckBoxSomma->isChecked()) {
        for (int k = 0; k < 7; ++k) {
            const VariationCategoryGroup& g = Groups[std::size_t(k)];
            // The flag decides whether the filter applies; the value below is stored even when all
            // categories are taken, where it has no meaning.
            categoryFilters_.on[std::size_t(k)] = !g.all->isChecked();
            // For a single category the text up to the first space is kept, so an entry "05 Bar"
            // yields "05". For several, the typed list goes through as it is.
            categoryFilters_.values[std::size_t(k)] =
                g.one->isChecked() ? g.combo->currentText().section(u' ', 0, 0) : g.list->text();
            categoryFilters_.different[std::size_t(k)] = g.different->isChecked();
        }
        // The choice is recognised by its initial: "abituali" gives A, "nuovi" gives N, and
        // "tutti" or an empty text falls to All. Other captions in the combo must keep distinct
        // initials or change this test.
        const QString first = UpperCaseText(ComboBoxNuovi->currentText().left(1));
        categoryFilters_.customers = first == QStringLiteral("A")   ? NewCustomerChoice::Habitual
                                     : first == QStringLiteral("N") ? NewCustomerChoice::New
                                                                    : NewCustomerChoice::All;
    }

    DocumentCollectOptions o;
    o.period = period;
    o.measure = measure();
    o.calculation = calculation();
    o.grouping = groupingNumber();
    o.convertLire = CheckBox_Conv->isChecked();
    // The threshold comes from the shared settings, where it is kept as the divisor, and not from
    // the edit's text.
    o.conversionThreshold = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments).divisor;
    // The article filters count only while they are shown.
    if (measure() != DocumentMeasure::Detail)
        for (int f : {FilterCode, FilterDescription})
            FilterBoxes[std::size_t(f)]->setChecked(false);
    for (int f = 0; f < 6; ++f)
        o.filters[std::size_t(f)] = {FilterBoxes[std::size_t(f)]->isChecked(), FilterEdits[std::size_t(f)]->text()};
    o.textOptions.partial = CheckBox26->isChecked();
    o.textOptions.contained = CheckBox27->isChecked();
    o.textOptions.list = CheckBox28->isChecked();
    o.textOptions.different = CheckBoxDiverso->isChecked();
    // Books are passed as row positions counted from 0, so the order of the list identifies them.
    // With none ticked the vector stays empty.
    for (int i = 0; i < CheckListBollettari->count(); ++i)
        if (CheckListBollettari->item(i)->checkState() == Qt::Checked)
            o.books.push_back(i);
    // movements_ is a member because it is read again after the run: the summary and the print
    // note take their counts from it.
    CollectDocumentMovements(o, movements_);
    movements_.Number();

    SetWaitTextTranslated(QStringLiteral("Calcolo Dati"));
    TabulateCustomerList();
}

void DocumentAnalysisForm::TabulateCustomerList()
{
    const int g = groupingNumber();
    const bool counting = measure() == DocumentMeasure::DocumentCount;
    for (const RecListaCli& node : movements_.nodes()) {
        // The category filters act here, node by node; the collection options above do not carry
        // them.
        if (!MatchesCategoryFilters(movements_, node, categoryFilters_))
            continue;
        const DocumentMovementHeader& h = movements_.header(node);
        const double value = counting ? 1 : node.PnImporto2;
        // Three ways into the table: periods hand over the date and leave the slot to the base
        // form, new/habitual uses fixed slots (habitual 1, new 2, whichever comes first), and the
        // rest go by text key.
        if (g >= 4 && g <= 10)
            Tabulate(h.PNG, h.PNM, h.PNA, value);
        else if (g == kNewHabitualGrouping)
            table().AddToSlot(1 + (h.PnNuovoCli ? 1 : 0), h.PnNuovoCli ? QStringLiteral("Nuovi") : QStringLiteral("Abituali"),
                              value);
        else
            TabulateKey(ValueKey(node), value);
    }
}

QString DocumentAnalysisForm::ValueKey(const RecListaCli& node) const
{
    const int g = groupingNumber();
    const DocumentMovementHeader& h = movements_.header(node);
    QString key;
    // Period groupings and new/habitual are handled by the caller, so the default branch is
    // reached with 12 to 18, where the category kind is valid.
    switch (g) {
    case 1: key = h.PnCitta; break;
    case 2: key = h.PnProv; break;
    case 3: key = h.PnZona; break;
    case kPartyGrouping:
    // The code serves as key rather than the name, so two parties or articles with the same
    // description stay apart. ReplaceSlotLabels reads the number back.
    case kArticleGrouping: key = QString::number(node.PnCodInt); break;
    default: {
        const int kind = CategoryKindOfGrouping(g);
        key = CategoryEntry(kind, movements_.categoryOfKind(node, kind), CheckBoxCodCat->isChecked() ? 0 : 2);
        break;
    }
    }
    key = key.trimmed();
    // Trimming and upper case bring spellings together: " Roma" and "ROMA" both count under
    // "ROMA". Documents without a value share one row instead of being lost.
    return key.isEmpty() ? QStringLiteral("- ALTRO") : UpperCaseText(key);
}

void DocumentAnalysisForm::ReplaceSlotLabels()
{
    const int g = groupingNumber();
    if (g != kPartyGrouping && g != kArticleGrouping)
        return;
    RecArchivio* archive = g == kPartyGrouping ? partyArchive_ : ArticlesArchive.get();
    bool error = false;
    AnalysisTable& t = table();
    // Slots count from 1. A label "152" is parsed to code 152 and replaced by that element's
    // description; labels that are no number, or not above zero, are left alone.
    for (int s = 1; s <= t.LastUsedSlot(); ++s) {
        bool bad = false;
        const int code = ParseIntegerFlag(t.slot(s).label, bad);
        // Errors are gathered over all slots and reported once after the loop, so a table with
        // many bad labels does not raise a message for each.
        error |= bad;
        if (bad || code <= 0 || !archive)
            continue;
        // A party or article no longer in the archive keeps its code: a blank label would lose the row.
        const QString description = GetElementDescriptionByCode(archive, code);
        if (!description.trimmed().isEmpty())
            t.slot(s).label = description;
    }
    ReportNumericError(error, QString());
}

void DocumentAnalysisForm::FillResultGrid()
{
    // The base form must fill the grid first: the blank rows can be recognised only once the cells
    // are written.
    AnalysisFrameForm::FillResultGrid();
    if (CheckBoxNulle->isChecked())
        RemoveNullRows();
    // The sort may ask its question: the wait window is gone by then.
    HideWaitWindow();
}

void DocumentAnalysisForm::RemoveNullRows()
{
    QTableWidget* grid = StringGrid1;
    const int last = AnalysisGridLastRow(grid);
    // Row 0 is the header and the last row the total, so both stay out of the test. Going upwards
    // from the bottom means the rows that move up have been checked already. With data in rows 1
    // to 4, the total in 5 and row 3 blank, row 4 moves to 3 and the total to 4.
    for (int r = last - 1; r >= 1; --r) {
        if (!(GridCellText(grid, r, 0) + GridCellText(grid, r, 1)).trimmed().isEmpty())
            continue;
        // The rows below move up, the total row with them; "N." keeps its numbers.
        for (int below = r; below + 1 < grid->rowCount() && below <= last; ++below)
            for (int c = 0; c < grid->columnCount(); ++c)
                SetGridCellText(grid, below, c, GridCellText(grid, below + 1, c));
        // The row count does not change. When the total stood on the grid's last row nothing could
        // be copied over it, so without this it would appear twice.
        for (int c = 0; c < grid->columnCount(); ++c)
            SetGridCellText(grid, grid->rowCount() - 1, c, QString());
    }
}

// --- Titles, labels and print ---------------------------------------------------------------------

QString DocumentAnalysisForm::CategoryEntryLabel(const VariationCategoryGroup& group) const
{
    const QString entry = group.combo->currentText();
    // Without codes the first two characters are cut and up to 45 of the rest kept: "05 Bar"
    // becomes "Bar".
    const QString label = CheckBoxCodCat->isChecked() ? entry : entry.mid(2, 45).trimmed();
    // The asterisk stands for a blank entry, so the slash before it in the title is followed by
    // something.
    return label.trimmed().isEmpty() ? QStringLiteral("*") : label;
}

QString DocumentAnalysisForm::BuildAutoTitle() const
{
    QString middle;
    if (CheckBoxUsaCat->isChecked()) {
        middle = QStringLiteral("Analisi x ") + ComboBoxRaggr->currentText();
        // Groups are named in the order of their kinds, 0 to 6, and only those set to a single
        // category; lists of categories do not appear in the title.
        for (const VariationCategoryGroup& g : Groups)
            if (g.one->isChecked())
                middle += u'/' + CategoryEntryLabel(g);
        middle += QStringLiteral(" [") + DocumentMeasureName() + u']';
    } else {
        middle = ComboBoxRaggr->currentText();
    }
    // With document totals by zone and no categories this reads "Totale doc. Zona" followed by the
    // period; the trim removes the blank left by an empty period text.
    return (DocumentMeasureName() + u' ' + middle + u' ' + periodText()).trimmed();
}

bool DocumentAnalysisForm::CutsChartLabels() const
{
    const int g = groupingNumber();
    // Applies with the last label option and groupings whose labels are free text: places,
    // categories, parties and articles. Numbers 4 to 11, the periods and new/habitual, are left
    // whole.
    return RadioGroupEtichette->itemIndex() == RadioGroupEtichette->count() - 1
           && ((g >= 1 && g <= 3) || (g >= 12 && g <= 20));
}

QString DocumentAnalysisForm::PrintNote() const
{
    return QStringLiteral("Clienti: ") + QString::number(movements_.parties()) + QStringLiteral("  Movimenti: ")
           + QString::number(movements_.movements());
}

// --- The command ----------------------------------------------------------------------------------

void OpenDocumentAnalysisForm(int kind)
{
    if (!CheckModuleAccess(ModuleAnalyses, false, true))
        return;
    // Reading documents moves the current document: the program finds its own again afterwards.
    RecDocContext saved;
    // Saved before the form exists, because its constructor already writes CurrentDocumentKind.
    SaveDocumentContext(saved);
    {
        // The inner block destroys the form before the context is restored, so nothing it does
        // while closing can disturb the restored state.
        DocumentAnalysisForm form(kind);
        ShowAnalysisForm(form);
    }
    RestoreDocumentContext(saved);
}

// --- Saved configurations -------------------------------------------------------------------------

namespace {

// Counted from 1, so the vector index is 29. In AddSettingsControls 9 + 6 + 6 + 7 + 1 = 29
// controls precede the books; one added among them must move this number as well.
constexpr int kBooksLine = 30;

// Book i is checked by an "S" or "s" at position i + 1 of the line.
void ApplyBookFlags(QListWidget* list, const QString& flags)
{
    // A line shorter than the list leaves the remaining books unticked, and surplus characters are
    // ignored: "SNs" on four books gives on, off, on, off.
    for (int i = 0; i < list->count(); ++i) {
        const bool on = i < flags.size() && (flags[i] == u'S' || flags[i] == u's');
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace

// The order of the calls is the file format: a control's position is its line in the
// configuration. Inserting, removing or swapping one makes existing files load into the wrong
// controls.
void DocumentAnalysisForm::AddSettingsControls(AnalysisSettingsControls& c) const
{
    const auto group = [this](int kind) -> const VariationCategoryGroup& { return Groups[std::size_t(kind)]; };
    // 1-29: flags.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox_Conv, CheckBoxNulle, CheckBoxAnno, CheckBoxDiff,
                                                      CheckBoxDividi, CheckBoxCrescente, CheckBoxOrdinaSucc,
                                                      CheckBoxSomma, CheckBoxUsaCat})
        c.Add(w);
    for (QCheckBox* box : FilterBoxes)
        c.Add(box);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox26, CheckBox27, CheckBox28, CheckBoxAnno4, CheckBoxCodCat,
                                                      CheckBoxCrea})
        c.Add(w);
    // Kind 6 comes first here and in the radio buttons, while the combos run from 0 to 6; the
    // orders are not interchangeable.
    for (int kind : {6, 0, 1, 2, 3, 4, 5})
        c.Add(group(kind).different);
    c.Add(CheckBoxDiverso);
    // 30: the books.
    c.Add(CheckListBollettari);
    // 31-41.
    for (int kind : {0, 1, 2, 3, 4, 5, 6})
        c.Add(group(kind).combo);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxRaggr, ComboBoxNuovi, DateTimePicker1, DateTimePicker2})
        c.Add(w);
    // 42-56: texts.
    for (QWidget* w : std::initializer_list<QWidget*>{
             EditDivisore, FilterEdits[FilterCode], FilterEdits[FilterDescription], group(5).list, group(6).list,
             group(0).list, group(1).list, group(2).list, EditTitolo, FilterEdits[2], FilterEdits[3], FilterEdits[4],
             FilterEdits[5], group(3).list, group(4).list})
        c.Add(w);
    // 57-77: the category radio buttons.
    c.Add(group(5).one);
    // The buttons of kind 5 are split: these two open the block and the third closes it.
    c.Add(group(5).listed);
    for (int kind : {6, 0, 1, 2, 3, 4}) {
        c.Add(group(kind).all);
        c.Add(group(kind).one);
        c.Add(group(kind).listed);
    }
    c.Add(group(5).all);
    // 78-89.
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup3, RadioGroupCalc, RadioGroupGrafico, RadioGroupEtichette,
                                                      RadioGroupOrdina, SpinEdit_g1, SpinEdit_g2, SpinEdit_m1,
                                                      SpinEdit_m2, SpinEditLunghezza, SpinEditMedia, ComboBox_Tp12345})
        c.Add(w);
}

bool DocumentAnalysisForm::SalvaIn(const QString& path) const
{
    // The year-window spins are also stored separately from the configuration file; CaricaDa
    // fetches them back with the matching call.
    StoreYearWindow(SpinEdit_g1, SpinEdit_g2, SpinEdit_m1, SpinEdit_m2);
    return AnalysisFrameForm::SalvaIn(path);
}

bool DocumentAnalysisForm::CaricaDa(const QString& path)
{
    AnalysisSettingsControls controls;
    AddSettingsControls(controls);
    controls.SetIndexesClamped(false);
    std::vector<SettingsLine> lines = controls.EmptyLines();
    // The books' line is read as it stands: the kind it belongs to may have another book count.
    SettingsLine& books = lines[std::size_t(kBooksLine - 1)];
    books.kind = SettingsLineKind::Text;
    // Up to here only the local lines have been prepared, so a file that cannot be read leaves the
    // controls as they were.
    if (!ReadAnalysisSettingsFile(path, lines))
        return false;
    // A copy is needed because the line is turned into a flag list next, sized to the books now
    // shown, while the full text is used again once the kind has changed.
    const QString flags = books.text;
    books.kind = SettingsLineKind::FlagList;
    books.flags.assign(std::size_t(CheckListBollettari->count()), false);
    for (int i = 0; i < CheckListBollettari->count(); ++i)
        books.flags[std::size_t(i)] = i < flags.size() && (flags[i] == u'S' || flags[i] == u's');
    // A group whose line left none of its buttons checked keeps the one it had.
    std::array<QRadioButton*, 7> checked{};
    for (int k = 0; k < 7; ++k)
        for (QRadioButton* b : {Groups[std::size_t(k)].all, Groups[std::size_t(k)].one, Groups[std::size_t(k)].listed})
            if (b->isChecked())
                checked[std::size_t(k)] = b;
    controls.Apply(lines);
    for (int k = 0; k < 7; ++k) {
        const VariationCategoryGroup& g = Groups[std::size_t(k)];
        // The remembered button may be null when the group had none checked before loading either;
        // the group is then left as it is.
        if (!g.all->isChecked() && !g.one->isChecked() && !g.listed->isChecked() && checked[std::size_t(k)])
            checked[std::size_t(k)]->setChecked(true);
    }
    // Apply sets the buttons by code, so the combos, lists and exclusion boxes have to be brought
    // in line here.
    UpdateCategoryFilterControls();
    // The list's change of kind (line 89) refilled the books: they take the saved flags, so that
    // list, books and analysed kind agree.
    ApplyBookFlags(CheckListBollettari, flags);
    RestoreYearWindow(SpinEdit_g1, SpinEdit_g2, SpinEdit_m1, SpinEdit_m2);
    return true;
}

}  // namespace zel
