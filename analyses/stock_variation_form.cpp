/*
 * Builds and runs an analysis that compares stock movements year by year and month by month, with
 * the result shown in a grid beside the parameter tabs. A run checks the years, stores the
 * parameters, copies the filters into members, scans one ledger per year into the shared variation
 * tables, divides them if asked and lays out the grid. The tables outlive the run, so display
 * options can redraw from them while VariationRedrawAllowed is set; a change of what was counted
 * clears that flag. Prepare() must come before the window is shown. The last-used text and the
 * settings file are both positional, so their writers and readers have to keep the same order.
 */
#include "analyses/stock_variation_form.h"

#include "analyses/analysis_forms.h"
#include "analyses/analysis_frame_form.h"
#include "analyses/analysis_settings.h"
#include "analyses/movement_categories.h"
#include "analyses/movement_side_boxes.h"
#include "analyses/text_filter_controls.h"
#include "archive/archive_model.h"
#include "archive/category_filters.h"
#include "archive/field_roles.h"
#include "archive/grid_fillers.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "masterdata/archive_search.h"
#include "masterdata/category_tables.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// The personalisation line of the window's last-used parameters.
constexpr int kLastUsedLine = 380;
constexpr int kPrintSlot = 35;
constexpr int kSettingsEmptyLines = 120;
const QString kSettingsExtension = QStringLiteral("~03");

// Kept outside the window because the form is a local object of OpenStockVariationAnalysisForm:
// the custom format code and the print mask survive closing and reopening it. The counters are
// zeroed again by PrepareVariationControls and by each scan.
struct StockVariationState {
    QString periodText;
    int customFormatCode = 0;
    QString printMask = QStringLiteral("SSSSSSSSSSSSSSSSSSSS");
    std::uint32_t readCount = 0;
    std::uint32_t usedCount = 0;
    int firstYear = 0;
    int lastYear = 0;
};
StockVariationState state;
// The reset assigns a fresh value into the same object instead of replacing it, so the references
// VariationReadCount and VariationUsedCount, bound to its members, stay valid.
const StateResetRegistration resetState([] { state = StockVariationState(); });

// Falls back to the computer's clock when the program's own date is not a real one; 0/0/0, for
// example, is invalid for QDate.
QDate TodayOrNow()
{
    const QDate today(TodayYear, TodayMonth, TodayDay);
    return today.isValid() ? today : QDate::currentDate();
}

QSpinBox* MakeSpin(QWidget* parent, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    return spin;
}

// The settings file's and the last-used text's order of the type boxes: types 3, 4, 5, 7, 0, 1, 2, 6.
constexpr int kTypeOrder[8] = {3, 4, 5, 7, 0, 1, 2, 6};

// The category groups by kind: group box, first radio button number, combo, list edit, "diverso".
struct GroupInfo {
    // The number that ends the group box's object name: kind 0 has 7 here and becomes "GroupBox7".
    int box;
    int firstRadio;
    int combo;
    int edit;
    int different;
};
// Indexed by category kind: 0 to 2 are the parties' categories, 3 to 6 the articles'. The radio
// numbers agree with RadioByNumber: kind 0 starts at 15, kind 3 at 3, and each group takes three
// numbers in a row.
constexpr GroupInfo kGroups[7] = {{7, 15, 1, 12, 15}, {8, 18, 2, 13, 18}, {9, 21, 3, 14, 21}, {3, 3, 4, 8, 3},
                                  {4, 6, 5, 9, 6},    {5, 9, 6, 10, 9},   {6, 12, 7, 11, 12}};

// The filter index is the row of the "Filtri" tab, so this order has to match FilterBoxes and
// FilterEdits. The result refers into the movement and is valid only as long as that record is not
// overwritten by the next one. It is asked for ticked filters only, and those are what makes the
// scan decode the texts.
const QString& MovementText(const REC_PNOT2v& m, int filter)
{
    switch (filter) {
    case 0: return m.CodArt3;
    case 1: return m.Descr3;
    case 2: return m.ForCli;
    case 3: return m.PnCitta;
    case 4: return m.PnProv;
    default: return m.PnZona;
    }
}

// The measure is the item index of RadioGroup1. With quantity 3, price 10 and cost 6: measure 0
// gives 3, measure 1 gives 30, measure 2 gives 18 and measure 3 gives 12. Measure 4, the mark-up,
// also gives the 30 of the price, because its cost is summed apart in VariationCostTable. Measures
// 5 and 6 give 1, so the table counts movements.
double MeasureValue(const REC_PNOT2v& m, int measure)
{
    switch (measure) {
    case 0: return m.QTA;
    case 1:
    case 4: return m.QTA * m.PnImporto;
    case 2: return m.QTA * m.PnCosto;
    case 3: return m.QTA * (m.PnImporto - m.PnCosto);
    default: return 1;
    }
}

}  // namespace

// Names for the counters inside the state object, so the shared variation code and this window
// work on the same two numbers. They are defined after the state they refer to, which fixes the
// order of initialisation within this source.
std::uint32_t& VariationReadCount = state.readCount;
std::uint32_t& VariationUsedCount = state.usedCount;

// Returns the stored text itself, not a copy: StoreStockVariationLastUsed saves by assigning to
// the result, while Prepare copies it before taking it apart.
QString& StockVariationLastUsed()
{
    return PersonalisationText(kLastUsedLine);
}

// Compares one text with one filter. Only the value is put in capitals here, so the filter must
// already be in capitals to match. "Contenuto" is tested before "elenco" and wins when both are
// ticked. With the list option the roles are swapped: the value is looked for in the filter, so
// value "to" passes filter "MI,TO", and an empty value passes too.
bool MatchesVariationTextFilter(const QString& filter, const QString& value, const VariationTextOptions& options)
{
    // The cut comes before the comparison: with filter "ROS" the value "Rossi" becomes "Ros", then
    // "ROS", and matches. With an empty filter nothing is left of the value, and the two empty
    // texts are equal.
    QString v = options.partial ? value.left(filter.size()) : value;
    v = UpperCaseText(v);
    bool match;
    if (options.contained)
        match = v.contains(filter);
    else if (options.list)
        match = filter.contains(v);
    else
        match = v == filter;
    // Acts as an exclusive or: "diverso" turns a match into a rejection and a miss into an
    // acceptance.
    return match != options.different;
}

// The code is looked for as two digits in the list's text, so code 7 is found in "03,07" as "07".
// An empty list holds no code: it rejects each movement, or accepts each one when "diverso" is
// ticked.
bool MatchesVariationCategoryList(int code, const QString& list, bool different)
{
    return list.contains(FormatTwoDigitsPositive(code)) != different;
}

// --- The window -----------------------------------------------------------------------------------

void BuildVariationCategoryGroup(VariationCategoryGroup& g, QWidget* parent, bool stacked, int comboLength)
{
    // The three radio buttons share the box as parent, which makes Qt treat them as exclusive
    // among themselves and independent of the other groups.
    g.box = new QGroupBox(parent);
    g.all = new QRadioButton(QStringLiteral("tutte"), g.box);
    g.one = new QRadioButton(QStringLiteral("una sola cat. "), g.box);
    g.listed = new QRadioButton(QStringLiteral("solo le categorie elencate"), g.box);
    g.all->setChecked(true);
    g.combo = new QComboBox(g.box);
    g.combo->setMinimumContentsLength(comboLength);
    // Together with the minimum length this keeps the width tied to comboLength, so a long
    // category name does not widen the whole tab.
    g.combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    g.list = new QLineEdit(g.box);
    g.different = new QCheckBox(QStringLiteral("diverso"), g.box);
    auto* grid = new QGridLayout(g.box);
    QWidget* const order[6] = {g.all, g.different, g.one, g.combo, g.listed, g.list};
    // The order array fills the grid by position. Unstacked there are two columns: the combo,
    // index 3, goes to row 1 column 1, beside its radio button at index 2. Stacked, the index is
    // simply the row, and row 6 below takes the spare height.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(order[i], stacked ? i : i / 2, stacked ? 0 : i % 2);
    if (stacked)
        grid->setRowStretch(6, 1);
    else
        grid->setColumnStretch(1, 1);
}

// Loads one kind's entries and shows or hides its box. The result tells the caller whether the box
// is shown, from which PrepareVariationControls decides if a tab needs its hint for having no
// category at all.
bool FillVariationCategoryGroup(VariationCategoryGroup& g, int kind, bool hide, bool includeHidden)
{
    QString caption = GetCategoryKindCaption(kind);
    g.box->setTitle(caption);
    const bool shown = FillComboWithCategoryEntries(g.combo, kind, 0, hide, includeHidden);
    g.box->setVisible(shown);
    // Selects the first entry, so a filled combo has a current text when the run reads the code
    // from it.
    if (g.combo->count() > 0)
        g.combo->setCurrentIndex(0);
    return shown;
}

// Creates the controls and their defaults, and leaves most of the connections to the end, so the
// values set while building do not start handlers that expect the whole window to exist. The
// window is not ready for use until Prepare has filled the categories and restored the last
// parameters.
StockVariationForm::StockVariationForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormvRpVend"));
    setWindowTitle(QStringLiteral("Analisi Variazione sul Magazzino"));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet4 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet5 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Dati"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Filtri"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Clienti"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Prodotti"));

    // "Dati".
    const int year = VariationTodayYear();
    SpinEdit_aa1 = MakeSpin(TabSheet1, 1, 9999);
    SpinEdit_aa2 = MakeSpin(TabSheet1, 1, 9999);
    // Four years by default, the current one included: in 2024 the range is 2021 to 2024.
    SpinEdit_aa1->setValue(year - 3);
    SpinEdit_aa2->setValue(year);
    Edit2 = new QLineEdit(TabSheet1);
    CheckBox9 = new QCheckBox(QStringLiteral("crea "), TabSheet1);
    CheckBox9->setToolTip(QStringLiteral("Crea il titolo in modo automatico"));
    CheckBox9->setChecked(true);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Utilizzare "), TabSheet1);
    RadioGroup1->setItems({QStringLiteral("quantità"), QStringLiteral("prezzo"), QStringLiteral("costo"),
                           QStringLiteral("utile"), QStringLiteral("% ricarico"), QStringLiteral("n. "),
                           QStringLiteral("n. vendite")});
    RadioGroup1->setItemIndex(1);
    const MovementSideBoxes sideBoxes = BuildMovementSideBoxes(TabSheet1);
    GroupBox10 = sideBoxes.box;
    RadioButton1 = sideBoxes.sales;
    RadioButton2 = sideBoxes.purchases;
    TypeBoxes = sideBoxes.types;
    CheckBox_med = new QCheckBox(QStringLiteral("Calcola media anni precedenti"), TabSheet1);
    CheckBox_med->setToolTip(QStringLiteral("Confronta con la media degli anni precedenti"));
    CheckBox_var = new QCheckBox(QStringLiteral("Calcola la variazione rispetto all'anno"), TabSheet1);
    SpinEdit_var = MakeSpin(TabSheet1, 1, 9999);
    SpinEdit_var->setValue(year - 1);
    CheckBox_trim = new QCheckBox(QStringLiteral("Suddividere i risultati per trimestre"), TabSheet1);
    CheckBox_Per = new QCheckBox(QStringLiteral("Per ogni anno analizzare solo il periodo    dal"), TabSheet1);
    SpinEdit_g1 = MakeSpin(TabSheet1, 1, 31);
    SpinEdit_m1 = MakeSpin(TabSheet1, 1, 12);
    SpinEdit_g2 = MakeSpin(TabSheet1, 1, 31);
    SpinEdit_m2 = MakeSpin(TabSheet1, 1, 12);
    CheckBox_vpa = new QCheckBox(QStringLiteral("Visualizza riga delle variazione %"), TabSheet1);
    CheckBox_SoloPerc = new QCheckBox(QStringLiteral("Visualizza solo in %"), TabSheet1);

    auto* dati = new QGridLayout(TabSheet1);
    dati->addWidget(new QLabel(QStringLiteral("Analizza dall'anno"), TabSheet1), 0, 0);
    dati->addWidget(SpinEdit_aa1, 0, 1);
    dati->addWidget(new QLabel(QStringLiteral("all'anno"), TabSheet1), 0, 2);
    dati->addWidget(SpinEdit_aa2, 0, 3);
    dati->addWidget(new QLabel(QStringLiteral("Titolo"), TabSheet1), 1, 0);
    dati->addWidget(Edit2, 1, 1, 1, 3);
    dati->addWidget(CheckBox9, 1, 4);
    dati->addWidget(RadioGroup1, 2, 0, 1, 2);
    dati->addWidget(GroupBox10, 2, 2, 1, 3);
    dati->addWidget(CheckBox_med, 3, 0, 1, 5);
    dati->addWidget(CheckBox_var, 4, 0, 1, 3);
    dati->addWidget(SpinEdit_var, 4, 3);
    dati->addWidget(CheckBox_trim, 5, 0, 1, 5);
    auto* period = new QHBoxLayout;
    period->addWidget(CheckBox_Per);
    period->addWidget(SpinEdit_g1);
    period->addWidget(SpinEdit_m1);
    period->addWidget(new QLabel(QStringLiteral("al"), TabSheet1));
    period->addWidget(SpinEdit_g2);
    period->addWidget(SpinEdit_m2);
    period->addStretch(1);
    dati->addLayout(period, 6, 0, 1, 5);
    dati->addWidget(CheckBox_vpa, 7, 0, 1, 5);
    dati->addWidget(CheckBox_SoloPerc, 8, 0, 1, 5);
    dati->setRowStretch(9, 1);

    // "Filtri".
    auto* filters = new QGroupBox(QStringLiteral(" Filtri sui risultati "), TabSheet4);
    // The third caption is empty because it depends on the side: ApplyStockVariationSide writes
    // the customer's or the supplier's name there.
    const char* const filterCaptions[6] = {"Cod.", "Des.", "", "Città", "Provincia", "Zona"};
    const char* const filterBoxNames[6] = {"CheckBox21_cod", "CheckBox21_des", "CheckBox22",
                                           "CheckBox23",     "CheckBox24",     "CheckBox25"};
    auto* filterGrid = new QGridLayout(filters);
    for (int f = 0; f < 6; ++f) {
        auto* box = new QCheckBox(QString::fromUtf8(filterCaptions[f]), filters);
        box->setObjectName(QString::fromLatin1(filterBoxNames[f]));
        auto* edit = new QLineEdit(filters);
        FilterBoxes[std::size_t(f)] = box;
        FilterEdits[std::size_t(f)] = edit;
        filterGrid->addWidget(box, f, 0);
        filterGrid->addWidget(edit, f, 1);
        // Code, description, party and town can be picked from an archive, by button or by double
        // click. The limit of four must agree with eventFilter and with the four roles in
        // PickValue; province and zone are typed only.
        if (f < 4) {
            edit->installEventFilter(this);
            auto* search = MakeAnalysisButton(QStringLiteral("..."), filters, QStringLiteral("Cerca"));
            search->setFixedWidth(30);
            filterGrid->addWidget(search, f, 2);
            connect(search, &QPushButton::clicked, this, [this, f] { PickValue(f); });
        }
        BindFilterEdit(edit, box, true);
    }
    TextFilterOptionBoxes textOptions = BuildTextFilterOptions(filters);
    CheckBox26 = textOptions.partial;
    CheckBox27 = textOptions.contained;
    CheckBox28 = textOptions.list;
    CheckBoxDiverso = textOptions.different;
    filterGrid->addLayout(textOptions.row, 6, 0, 1, 3);
    filterGrid->setColumnStretch(1, 1);

    auto* parameters = new QGroupBox(QStringLiteral(" Parametri "), TabSheet4);
    RadioButton_arr1 = new QRadioButton(QStringLiteral("Arrotondamento di default"), parameters);
    RadioButton_arr2 = new QRadioButton(parameters);
    RadioButton_arr1->setChecked(true);
    Edit_arr = new QLineEdit(parameters);
    Edit_arr->setReadOnly(true);
    // The field is read-only and just shows the chosen format; the event filter turns a click on
    // it into the format dialog.
    Edit_arr->installEventFilter(this);
    auto* chooseFormat = MakeAnalysisButton(QStringLiteral("..."), parameters, QStringLiteral("Arrotondamento"));
    chooseFormat->setFixedWidth(30);
    CheckBox_Conv = new QCheckBox(QStringLiteral("Convertire da Lire a Euro se magg. di"), parameters);
    CheckBox10 = new QCheckBox(QStringLiteral("Dividere gli importi per il valore"), parameters);
    Edit_Imp = new QLineEdit(parameters);
    auto* parameterGrid = new QGridLayout(parameters);
    parameterGrid->addWidget(RadioButton_arr1, 0, 0, 1, 3);
    parameterGrid->addWidget(RadioButton_arr2, 1, 0);
    parameterGrid->addWidget(Edit_arr, 1, 1);
    parameterGrid->addWidget(chooseFormat, 1, 2);
    parameterGrid->addWidget(CheckBox_Conv, 2, 0, 1, 2);
    parameterGrid->addWidget(CheckBox10, 3, 0, 1, 2);
    // One edit spans the rows of both check boxes, since it serves as the conversion threshold or
    // as the divisor. ApplyDivideControls hides one box while the other is ticked, so its meaning
    // stays unambiguous.
    parameterGrid->addWidget(Edit_Imp, 2, 2, 2, 1);
    parameterGrid->setColumnStretch(1, 1);
    auto* filterLayout = new QVBoxLayout(TabSheet4);
    filterLayout->addWidget(filters);
    filterLayout->addWidget(parameters);
    filterLayout->addStretch(1);

    // "Clienti" and "Prodotti": the category groups.
    auto* customers = new QVBoxLayout(TabSheet2);
    auto* articles = new QVBoxLayout(TabSheet5);
    // Kinds 0 to 2 go to the "Clienti" tab and 3 to 6 to "Prodotti". PrepareVariationControls
    // splits at the same number when it decides about the hints.
    for (int kind = 0; kind < 7; ++kind) {
        QWidget* tab = kind < 3 ? TabSheet2 : TabSheet5;
        const GroupInfo& info = kGroups[kind];
        VariationCategoryGroup& g = Groups[std::size_t(kind)];
        BuildVariationCategoryGroup(g, tab, false, 12);
        g.box->setObjectName(QStringLiteral("GroupBox") + QString::number(info.box));
        // The signal is clicked, which setChecked does not emit. After buttons are set from code
        // ApplyCategoryControls has to be called explicitly, as the preparation and the loading of
        // a configuration do.
        for (QRadioButton* b : {g.all, g.one, g.listed})
            connect(b, &QRadioButton::clicked, this, [this] { ApplyCategoryControls(); });
        (kind < 3 ? customers : articles)->addWidget(g.box);
    }
    auto* customerBox = new QGroupBox(QStringLiteral(" Clienti "), TabSheet2);
    ComboBox9 = new QComboBox(customerBox);
    ComboBox9->addItems({QStringLiteral("nuovi"), QStringLiteral("abituali"), QStringLiteral("tutti")});
    ComboBox9->setCurrentIndex(2);
    (new QHBoxLayout(customerBox))->addWidget(ComboBox9);
    customers->addWidget(customerBox);
    LabelClientiVuoto = new QLabel(TabSheet2);
    LabelClientiVuoto->setWordWrap(true);
    customers->addWidget(LabelClientiVuoto);
    customers->addStretch(1);
    LabelProdottiVuoto = new QLabel(TabSheet5);
    LabelProdottiVuoto->setWordWrap(true);
    articles->addWidget(LabelProdottiVuoto);
    articles->addStretch(1);

    // The counters and the commands under the tabs.
    Panel = new GradientWidget(this);
    Label13 = new QLabel(Panel);
    Label4 = new QLabel(Panel);
    ButtonAnalizza = MakeAnalysisButton(QStringLiteral("Analizza"), Panel,
                                QStringLiteral("Analizza il fatturato tenendo conto dei parametri impostati"));
    ButtonStampa = MakeAnalysisButton(QStringLiteral("Stampa"), Panel);
    ButtonChiudi = MakeAnalysisButton(QStringLiteral("Chiudi"), Panel);
    ButtonHelp = MakeAnalysisButton(QStringLiteral("?"), Panel, QStringLiteral("Guida"));
    ButtonCalcolatrice = MakeAnalysisButton(QStringLiteral("Calcolatrice"), Panel, QStringLiteral("Visualizza la calcolatrice"));
    ButtonMemorizza = MakeAnalysisButton(QStringLiteral("Memorizza"), Panel,
                                 QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCarica = MakeAnalysisButton(QStringLiteral("Carica"), Panel,
                              QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    auto* panelGrid = new QGridLayout(Panel);
    panelGrid->addWidget(Label13, 0, 0, 1, 2);
    panelGrid->addWidget(Label4, 0, 2, 1, 2);
    panelGrid->addWidget(ButtonAnalizza, 1, 0);
    panelGrid->addWidget(ButtonStampa, 1, 1);
    panelGrid->addWidget(ButtonMemorizza, 1, 2);
    panelGrid->addWidget(ButtonCarica, 1, 3);
    panelGrid->addWidget(ButtonCalcolatrice, 2, 0);
    panelGrid->addWidget(ButtonHelp, 2, 1);
    panelGrid->addWidget(ButtonChiudi, 2, 3);

    JvSg = new QTableWidget(this);
    JvSg->setObjectName(QStringLiteral("JvSg"));
    JvSg->horizontalHeader()->hide();
    JvSg->verticalHeader()->hide();
    JvSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The row count is asked at each painting and not captured once, so the style follows the grid
    // as it was last laid out.
    JvSg->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            StyleVariationCell(JvSg, JvSg->rowCount() == 7, option, index);
        },
        nullptr, JvSg));

    auto* left = new QVBoxLayout;
    left->addWidget(PageControl1, 1);
    left->addWidget(Panel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(JvSg, 1);
    resize(1200, 700);

    // Commands.
    connect(ButtonAnalizza, &QPushButton::clicked, this, [this] { Analyse(); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] { PrintGrid(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { OpenHelpPage(HelpPage()); });
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(ButtonMemorizza, &QPushButton::clicked, this, [this] {
        const QString path = ChooseConfigurationFile(QString(), QString(), QString(), SettingsExtension(), QString(),
                                                     QString(), QString(), true, false, true);
        // An empty path means that no file was chosen, and nothing is written.
        if (!path.isEmpty())
            SaveSettings(path);
    });
    connect(ButtonCarica, &QPushButton::clicked, this, [this] {
        const QString path = ChooseConfigurationFile(QString(), QString(), QString(), SettingsExtension(), QString(),
                                                     QString(), QString(), false, false, true);
        if (!path.isEmpty())
            LoadSettings(path);
    });
    connect(chooseFormat, &QPushButton::clicked, this, &StockVariationForm::ChooseFormatCode);
    // Reacts to the user's click alone. Ticking the box builds the title at once, with the period
    // of the last run; otherwise it is renewed when a run starts.
    connect(CheckBox9, &QCheckBox::clicked, this, [this] {
        if (CheckBox9->isChecked())
            Edit2->setText(BuildVariationAutoTitle());
    });
    connect(RadioButton1, &QRadioButton::clicked, this, &StockVariationForm::SideClicked);
    connect(RadioButton2, &QRadioButton::clicked, this, &StockVariationForm::SideClicked);
    // Uses toggled and not clicked, so the visibility also follows when the code changes the box,
    // as PrepareVariationControls does with the stored divide option.
    connect(CheckBox_Conv, &QCheckBox::toggled, this, &StockVariationForm::ApplyDivideControls);
    connect(CheckBox10, &QCheckBox::toggled, this, &StockVariationForm::ApplyDivideControls);
    connect(Edit_Imp, &QLineEdit::editingFinished, this,
            [this] { Edit_Imp->setText(ReformatNumberText(Edit_Imp->text(), 17, true)); });

    // What clears the redraw from the kept table, and what redraws from it.
    const auto invalidate = [] { VariationRedrawAllowed = false; };
    // The sub-period and the measure decide which movements are summed and what is summed. The
    // kept tables no longer answer the new question, so a redraw is barred until the next run.
    for (QSpinBox* spin : {SpinEdit_g1, SpinEdit_m1, SpinEdit_g2, SpinEdit_m2})
        connect(spin, &QSpinBox::valueChanged, this, invalidate);
    connect(CheckBox_Per, &QCheckBox::toggled, this, invalidate);
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, invalidate);
    // valueChanged also fires when the code sets a year. Restoring the years therefore runs these
    // rules too, and the preparation clears the flag again afterwards.
    connect(SpinEdit_aa1, &QSpinBox::valueChanged, this, [this] {
        VariationRedrawAllowed = false;
        ApplyVariationControlRules(Controls());
    });
    connect(SpinEdit_aa2, &QSpinBox::valueChanged, this, [this] {
        VariationRedrawAllowed = false;
        VariationLastYearChanged(Controls());
    });
    // The mean is treated as part of the run, not as a display option: the flag is cleared here,
    // and BeginVariationRun leaves it cleared while this box is ticked.
    connect(CheckBox_med, &QCheckBox::clicked, this, [this] {
        VariationRedrawAllowed = false;
        ApplyVariationControlRules(Controls());
    });
    // The control rules run first, so that the redraw sees the reference year's controls in their
    // final condition.
    connect(CheckBox_var, &QCheckBox::clicked, this, [this] {
        ApplyVariationControlRules(Controls());
        DisplayOptionChanged();
    });
    connect(SpinEdit_var, &QSpinBox::valueChanged, this, &StockVariationForm::DisplayOptionChanged);
    connect(CheckBox_trim, &QCheckBox::clicked, this, &StockVariationForm::DisplayOptionChanged);
    connect(CheckBox_vpa, &QCheckBox::clicked, this, &StockVariationForm::DisplayOptionChanged);
    connect(CheckBox_SoloPerc, &QCheckBox::clicked, this,
            [this] { VariationPercentOnlyClicked(JvSg, Controls(), Measure().formatCode); });
    // The other tabs hold filters that are read only when a run starts. Leaving the first tab
    // therefore bars the redraw, whether or not a filter is then changed.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) != TabSheet1)
            VariationRedrawAllowed = false;
    });
}

StockVariationForm::~StockVariationForm() = default;

QString StockVariationForm::SettingsExtension() const
{
    return kSettingsExtension;
}

QString StockVariationForm::HelpPage() const
{
    return QStringLiteral("analisi\\analisi_variazione_magazzino.html");
}

// A const method can hand out a changeable reference because the code lives in the shared state
// and not in the form. ChooseFormatCode assigns through it.
int& StockVariationForm::CustomFormatCode() const
{
    return state.customFormatCode;
}

// Gathers borrowed pointers to the form's own controls for the shared variation functions, which
// thus read the values current at the moment of the call. The bundle must not outlive the form.
VariationControls StockVariationForm::Controls() const
{
    VariationControls c;
    c.firstYear = SpinEdit_aa1;
    c.lastYear = SpinEdit_aa2;
    c.quarters = CheckBox_trim;
    c.reference = CheckBox_var;
    c.referenceYear = SpinEdit_var;
    c.mean = CheckBox_med;
    c.variationRow = CheckBox_vpa;
    c.percentOnly = CheckBox_SoloPerc;
    return c;
}

VariationMeasure StockVariationForm::Measure() const
{
    VariationMeasure m;
    // The clamp covers an index of -1, when no item is selected: it counts as item 0, the
    // quantity.
    const int item = std::clamp(RadioGroup1->itemIndex(), 0, RadioGroup1->count() - 1);
    static const char* const labels[5] = {"Quantità Totale", "Totale Imponibile", "Costo Totale", "Totale Utile",
                                          "Ricarico Medio %"};
    // The first five labels are fixed. The last two are built from the item's own text, which
    // ApplyStockVariationSide changes, so the total reads "Totale n. vendite" for sales and
    // "Totale n. acquisti" for purchases.
    if (item < 5)
        m.totalLabel = QString::fromUtf8(labels[item]);
    else
        m.totalLabel = QStringLiteral("Totale ") + RadioGroup1->items().value(item);
    // The user's own format wins over the measure's. Otherwise quantity and mark-up have their own
    // codes, the counts from item 5 on use code 1, and the money measures 1 to 3 share the
    // document totals' code.
    if (RadioButton_arr2->isChecked())
        m.formatCode = state.customFormatCode;
    else if (item == 0)
        m.formatCode = QuantityFormatCode;
    else if (item == 4)
        m.formatCode = PercentMinusFormatCode;
    else if (item >= 5)
        m.formatCode = 1;
    else
        m.formatCode = DocumentTotalsFormatCode;
    m.markUp = item == 4;
    return m;
}

void StockVariationForm::LayOut()
{
    LayOutVariationGrid(JvSg, Controls(), Measure());
}

// Redraws from the kept tables without reading a ledger. When the flag is cleared the grid stays
// as it is, since the tables may belong to other parameters than those now on screen.
void StockVariationForm::DisplayOptionChanged()
{
    if (!VariationRedrawAllowed)
        return;
    LayOut();
}

void StockVariationForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns. Placement and captions are set for the program's own showing only, so a window the
    // user has moved is not put back.
    if (event->spontaneous())
        return;
    placement_.Restore(this);
    ApplyWindowColours(this, Panel, Panel);
    ApplyGridStyle(JvSg);
    const QString customers = GetCustomerNamePlural();
    // The box is recognised by its built-in title. Once it is renamed the comparison may fail on a
    // later showing, and the box then simply keeps its name.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        if (box->title() == QStringLiteral(" Clienti "))
            box->setTitle(u' ' + customers + u' ');
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), customers);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet5), GetArticleNamePlural());
    LabelClientiVuoto->setText(GetPartyCategoryFilterHint());
    LabelProdottiVuoto->setText(GetArticleCategoryFilterHint());
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        TranslateButton(button);
    for (QGroupBox* group : findChildren<QGroupBox*>())
        TranslateGroupBox(group);
}

// Catches the mouse on the edits where the constructor installed it. Returning true ends the
// handling of the event, so the edit does not also react to the click that opened a dialog.
bool StockVariationForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_arr && event->type() == QEvent::MouseButtonRelease) {
        ChooseFormatCode();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int f = 0; f < 4; ++f)
            if (watched == FilterEdits[std::size_t(f)]) {
                PickValue(f);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void StockVariationForm::done(int result)
{
    // The placement is saved while the window is still on screen, before QDialog::done hides it; a
    // form that is not visible saves nothing.
    if (isVisible())
        placement_.Save(this);
    QDialog::done(result);
}

// --- Preparation ----------------------------------------------------------------------------------

void StockVariationForm::PrepareVariationControls()
{
    // First half of the preparation: it fills the lists and sets defaults, and runs before the
    // last-used values are laid over them. FinishVariationPreparation is the second half and comes
    // after those values.
    VariationRedrawAllowed = false;
    VariationReadCount = 0;
    VariationUsedCount = 0;
    bool customersShown = false;
    bool articlesShown = false;
    for (int kind = 0; kind < 7; ++kind) {
        // A tab's flag stays true once one of its groups is shown; the hint label appears only
        // when none of them is.
        const bool shown = FillVariationCategoryGroup(Groups[std::size_t(kind)], kind, false, false);
        (kind < 3 ? customersShown : articlesShown) |= shown;
    }
    ComboBox9->setCurrentIndex(2);
    LabelClientiVuoto->setVisible(!customersShown);
    LabelProdottiVuoto->setVisible(!articlesShown);
    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments);
    CheckBox10->setChecked(shared.divide);
    Edit_Imp->setText(AnalysisDivisorText(shared.divisor));

    const QDate today = TodayOrNow();
    // The sub-period starts as 1 January to today's day and month. Neither the period nor the
    // reference year is in the last-used text, so both return to their defaults at each opening.
    SpinEdit_g1->setValue(1);
    SpinEdit_m1->setValue(1);
    SpinEdit_g2->setValue(today.day());
    SpinEdit_m2->setValue(today.month());
}

void StockVariationForm::FinishVariationPreparation()
{
    // Runs after the restore because the description needs the restored format code. The year
    // handlers have fired by then, so the flag is cleared and the tables are emptied here, and the
    // window opens with a grid that shows no earlier result.
    Edit_arr->setText(DescribeNumberFormatType(CustomFormatCode()));
    SpinEdit_var->setValue(VariationTodayYear() - 1);
    ApplyCategoryControls();
    Label13->clear();
    Label4->clear();
    ApplyDivideControls();
    ApplyVariationControlRules(Controls());
    VariationRedrawAllowed = false;
    ClearVariationTables();
    LayOut();
}

void StockVariationForm::StoreVariationDivide() const
{
    // The settings are loaded first so that the label length and label mode, which this window
    // does not edit, are written back unchanged; the divide option and the divisor are the two
    // values replaced.
    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments);
    StoreAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments, shared.labelLength, shared.labelMode,
                                CheckBox10->isChecked(), Edit_Imp->text());
}

void StockVariationForm::RestoreButton(QAbstractButton* button, bool on)
{
    // setChecked emits toggled but not clicked, so clicked is emitted by hand to run the same
    // handlers as a user's click, such as the change of side. A button already in the wanted
    // condition is left alone and raises nothing.
    if (button->isChecked() != on) {
        button->setChecked(on);
        emit button->clicked(on);
    }
}

void StockVariationForm::Prepare()
{
    PrepareVariationControls();
    // Puts the captions and type boxes in order for the default side. If the stored side differs,
    // the restored radio button runs the same step again through its clicked signal.
    ApplyStockVariationSide();
    const int year = VariationTodayYear();
    int first = year - 3;
    int last = year;
    // A copy, because each Take call works its way along the text; the stored line stays whole.
    // The order of the calls has to mirror StoreStockVariationLastUsed: years, measure, eight
    // types, mean, quarters, period, rounding, side, format code and the two percentage flags. A
    // blank line keeps the defaults.
    QString line = StockVariationLastUsed();
    if (!line.trimmed().isEmpty()) {
        TakeVariationYears(line, year, first, last);
        // The stored index is brought within the number of measures before it is used to select
        // one.
        RadioGroup1->setItemIndex(ClampIndexToCount(TakePipeInteger(line), RadioGroup1->count()));
        const auto restore = &StockVariationForm::RestoreButton;
        for (int type : kTypeOrder)
            restore(TypeBoxes[std::size_t(type)], TakePipeFlag(line));
        restore(CheckBox_med, TakePipeFlag(line));
        restore(CheckBox_trim, TakePipeFlag(line));
        restore(CheckBox_Per, TakePipeFlag(line));
        const bool arr1 = TakePipeFlag(line);
        // For a pair of exclusive radio buttons one flag is stored. The chosen button is switched
        // on, which switches the other off; switching one off would not select its partner.
        restore(arr1 ? RadioButton_arr1 : RadioButton_arr2, true);
        const bool sales = TakePipeFlag(line);
        restore(sales ? RadioButton1 : RadioButton2, true);
        state.customFormatCode = TakePipeInteger(line);
        restore(CheckBox_vpa, TakePipeFlag(line));
        restore(CheckBox_SoloPerc, TakePipeFlag(line));
    }
    FinishRestoredVariation(first, last);
}

// Uses the program's year when it is set and the computer's clock otherwise. It tests the year
// alone, unlike TodayOrNow, which needs a complete valid date.
int StockVariationForm::VariationTodayYear()
{
    return TodayYear > 0 ? TodayYear : QDate::currentDate().year();
}

void StockVariationForm::FinishRestoredVariation(int firstYear, int lastYear)
{
    // The years are set before the final preparation, because their handlers adjust dependent
    // controls and clear the redraw flag, and the closing steps must have the last word.
    SpinEdit_aa1->setValue(firstYear);
    SpinEdit_aa2->setValue(lastYear);
    FinishVariationPreparation();
}

static QString StockVariationSideText(bool sales)
{
    // The leading space lets the text be added directly after "Analisi Variazione" in the window
    // title.
    return sales ? QStringLiteral(" delle Vendite") : QStringLiteral(" degli Acquisti");
}

// Makes the captions follow the side: the type boxes, the window title, the name of the party
// filter and the last two measures. Measure() takes its total label from those item texts, so they
// are more than decoration.
void StockVariationForm::ApplyStockVariationSide()
{
    const bool sales = RadioButton1->isChecked();
    ApplyMovementSide(TypeBoxes, sales, IsProductionModuleOn());
    setWindowTitle(QStringLiteral("Analisi Variazione") + StockVariationSideText(sales));
    FilterBoxes[2]->setText(sales ? GetCustomerNameSingular() : GetSupplierNameSingular());
    QStringList items = RadioGroup1->items();
    items[5] = QStringLiteral("n. ") + (sales ? GetCustomerNamePlural() : GetSupplierNamePlural());
    items[6] = sales ? QStringLiteral("n. vendite") : QStringLiteral("n. acquisti");
    // The selected index is taken before the items are replaced and put back afterwards, so the
    // user's measure does not depend on what setItems does to the selection.
    const int item = RadioGroup1->itemIndex();
    RadioGroup1->setItems(items);
    RadioGroup1->setItemIndex(item);
}

void StockVariationForm::SideClicked()
{
    ApplyStockVariationSide();
}

void StockVariationForm::ApplyCategoryControls()
{
    // Enables the combo or the list according to the chosen radio button. "Diverso" is hidden with
    // "tutte", where there is no condition to invert.
    for (VariationCategoryGroup& g : Groups) {
        g.combo->setEnabled(g.one->isChecked());
        g.list->setEnabled(g.listed->isChecked());
        g.different->setVisible(!g.all->isChecked());
    }
}

void StockVariationForm::ApplyDivideControls()
{
    // Conversion and division exclude each other: ticking one hides the other's box, and the
    // shared value edit appears while either is ticked. The conversion also needs
    // ShowCurrencyConversionCommands.
    CheckBox_Conv->setVisible(ShowCurrencyConversionCommands && !CheckBox10->isChecked());
    CheckBox10->setVisible(!CheckBox_Conv->isChecked());
    Edit_Imp->setVisible(CheckBox_Conv->isChecked() || CheckBox10->isChecked());
}

// --- The run --------------------------------------------------------------------------------------

bool StockVariationForm::StartVariationRun(QString& periodText)
{
    // Applied before the years are read, so the checks work on what the control rules leave in the
    // boxes.
    ApplyVariationControlRules(Controls());
    const int first = SpinEdit_aa1->value();
    const int last = SpinEdit_aa2->value();
    // Both ends count: 2021 to 2024 is 4 years. The same number is the last table row used, which
    // is why it is checked against the maximum before a ledger is read.
    const int years = last - first + 1;
    if (years > kVariationMaxYears) {
        ShowErrorAround(QStringLiteral("E' possibile analizzare max "), QString::number(kVariationMaxYears),
                        QStringLiteral(" anni"));
        return false;
    }
    // One year has nothing to be compared with. A reversed range ends here as well: 2024 to 2021
    // gives -2.
    if (years <= 1) {
        ShowError(QStringLiteral("Bisogna analizzare minimo due anni"));
        return false;
    }
    if (years > 30 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 30 anni")))
        return false;
    if (MakeDateKey35(31, 12, last) < MakeDateKey35(1, 1, first)) {
        ShowError(QStringLiteral("Intervallo errato"));
        return false;
    }
    // Past the checks the wait window is open and the old tables are gone. A caller that receives
    // true must therefore reach EndVariationRun, which hides the window; a refused run leaves the
    // earlier result in place.
    ShowWaitMessage(QStringLiteral("Inizio Elaborazione"));
    ClearVariationTables();
    const auto two = [](int n) { return FormatTwoDigitsPositive(n); };
    // The text names the first year at the start and the last at the end, but with a sub-period
    // the days and months are applied inside each year separately.
    if (CheckBox_Per->isChecked())
        periodText = QStringLiteral("dal ") + two(SpinEdit_g1->value()) + u'/' + two(SpinEdit_m1->value()) + u'/'
                           + two(first) + QStringLiteral(" al ") + two(SpinEdit_g2->value()) + u'/'
                           + two(SpinEdit_m2->value()) + u'/' + two(last);
    else
        periodText = QStringLiteral("dal 01/01/") + two(first) + QStringLiteral(" al 31/12/") + two(last);
    return true;
}

bool StockVariationForm::BeginVariationRun(QString& periodText, const QString& titleHead,
                                           const std::function<void()>& storeLastUsed,
                                           const std::function<QString()>& autoTitle, const RadioGroupBox* measures,
                                           int& measureInRun)
{
    // The order matters: the check writes the period text, which the window title and the
    // automatic title then use. The last-used step also stores the divisor that
    // DivideVariationTable loads back after the scan.
    if (!StartVariationRun(periodText))
        return false;
    setWindowTitle(titleHead + periodText);
    storeLastUsed();
    if (CheckBox9->isChecked())
        Edit2->setText(autoTitle());
    // Display options may redraw this run's tables only if the mean was not ticked.
    VariationRedrawAllowed = !CheckBox_med->isChecked();
    TakeVariationRunFilters();
    // The measure is fixed for the whole run, so the sums and the choice to collect costs cannot
    // disagree.
    measureInRun = std::clamp(measures->itemIndex(), 0, measures->count() - 1);
    return true;
}

void StockVariationForm::TakeVariationRunFilters()
{
    // The category lists and the new/habitual choice of the run.
    for (int kind = 0; kind < 7; ++kind) {
        const VariationCategoryGroup& g = Groups[std::size_t(kind)];
        // For a single category the combo's text is cut at its first space: "03 Nord" gives "03",
        // which is then matched like a list of one code. With "tutte" the text taken here is
        // ignored, because the filtered flag is false.
        categoryLists_[std::size_t(kind)] =
            g.one->isChecked() ? g.combo->currentText().section(u' ', 0, 0) : g.list->text();
        categoryFiltered_[std::size_t(kind)] = !g.all->isChecked();
        categoryDifferent_[std::size_t(kind)] = g.different->isChecked();
    }
    // Decided by the first letter of the choice and not by its index: "abituali" gives 0, "nuovi"
    // gives 1 and "tutti" gives 2.
    const QString customer = UpperCaseText(ComboBox9->currentText().left(1));
    customerFilter_ = customer == QStringLiteral("A") ? 0 : customer == QStringLiteral("N") ? 1 : 2;
    for (std::size_t f = 0; f < textFiltered_.size(); ++f) {
        textFiltered_[f] = FilterBoxes[f]->isChecked();
        textFilters_[f] = FilterEdits[f]->text();
    }
    textOptions_.partial = CheckBox26->isChecked();
    textOptions_.contained = CheckBox27->isChecked();
    textOptions_.list = CheckBox28->isChecked();
    textOptions_.different = CheckBoxDiverso->isChecked();
}

// A movement has to pass each active category group, so the first failure ends the test. The codes
// are indexed by kind, in the same order as the groups.
bool StockVariationForm::PassesVariationCategoryFilters(const std::array<int, 7>& codes, bool newCustomer) const
{
    // The boxes as the run took them, not asked again for every movement.
    for (std::size_t kind = 0; kind < 7; ++kind) {
        if (categoryFiltered_[kind]
            && !MatchesVariationCategoryList(codes[kind], categoryLists_[kind], categoryDifferent_[kind]))
            return false;
    }
    // Choice 0 rejects new customers, choice 1 rejects those that are not new, and choice 2
    // rejects nobody.
    return !((customerFilter_ == 0 && newCustomer) || (customerFilter_ == 1 && !newCustomer));
}

void StockVariationForm::DivideVariationTable(int years, bool withCosts) const
{
    // The divisor as the last-used step parsed it (a text that is no number was reported there).
    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(AnalysisLabelModeOwner::LedgerAndDocuments);
    // The tables are changed in place, so this belongs once to each run, after the scan and before
    // the layout; a redraw must not repeat it. With divisor 1000 an amount of 250000 becomes 250.
    // A zero divisor leaves the amounts as they are.
    if (shared.divide && IsNonZero(shared.divisor))
        for (int y = 1; y <= years; ++y)
            for (int entry = 1; entry <= kVariationTotalEntry; ++entry) {
                VariationTable[std::size_t(y)][std::size_t(entry)] =
                    DivideOrZero(shared.divisor, VariationTable[std::size_t(y)][std::size_t(entry)]);
                // The costs are divided by the same number as the prices, which keeps the ratio
                // between them, and so the mark-up percentage, unchanged.
                if (withCosts)
                    VariationCostTable[std::size_t(y)][std::size_t(entry)] =
                        DivideOrZero(shared.divisor, VariationCostTable[std::size_t(y)][std::size_t(entry)]);
            }
}

bool StockVariationForm::RunStockVariationAnalysis()
{
    // The period text goes straight into the shared state, because the automatic title, called
    // back during this step, reads it from there.
    if (!BeginVariationRun(state.periodText, QStringLiteral("Analisi Variazione "),
                           [this] { StoreStockVariationLastUsed(); }, [this] { return BuildVariationAutoTitle(); },
                           RadioGroup1, measureInRun_))
        return false;
    const int first = SpinEdit_aa1->value();
    const int last = SpinEdit_aa2->value();

    ScanStockLedgersForVariation(first, last);

    // Measure 4 is the one that needs both tables, so the costs are divided for it alone.
    EndVariationRun(last - first + 1, measureInRun_ == 4, QStringLiteral("Reg. di P.N. analizzate:"),
                    QStringLiteral("/ "));
    return true;
}

void StockVariationForm::ScanStockLedgersForVariation(int first, int last)
{
    VariationReadCount = 0;
    VariationUsedCount = 0;
    // Both limits get the same fixed year, so only day and month are compared; 2000 is a leap
    // year, which leaves room for 29 February. With 1 March to 30 June, a movement of 15 March is
    // accepted in each year analysed. The start must not come after the end, or no key lies
    // between them.
    const int from = MakeDateKey31(SpinEdit_g1->value(), SpinEdit_m1->value(), 2000);
    const int to = MakeDateKey31(SpinEdit_g2->value(), SpinEdit_m2->value(), 2000);
    const bool subPeriod = CheckBox_Per->isChecked();
    // Only the text filters read a movement's texts: without one, none is decoded.
    const bool textsRead = std::find(textFiltered_.begin(), textFiltered_.end(), true) != textFiltered_.end();
    REC_PNOT2v m;
    for (int year = first; year <= last; ++year) {
        const int yearFrom = MakeDateKey31(1, 1, year);
        const int yearTo = MakeDateKey31(31, 12, year);
        if (!OpenStockLedger(year, true, false)) {
            ShowErrorAround(QStringLiteral("File Prima Nota anno "), FormatTwoDigitsPositive(year),
                            QStringLiteral(" non trovato"));
            // A ledger that cannot be opened is reported and its row stays at zero; the other
            // years are still analysed. Nothing was opened, so the closing call is skipped too.
            continue;
        }
        // The ledger in large blocks; record 0 is the file's header.
        bool header = true;
        // The flag is declared inside the year's loop, so each ledger has its own first record
        // skipped.
        ForEachOpenStockLedgerRecord([&](const char* record) {
            if (header) {
                header = false;
                return;
            }
            // fromRawData wraps the reader's buffer without copying it, so these bytes must not be
            // kept beyond this call.
            const QByteArray bytes = QByteArray::fromRawData(record, kStockMovementRecordSize);
            if (textsRead)
                m = StockMovementFromDiskRecord(bytes);
            else
                StockMovementNumbersFromDiskRecord(bytes, m);
            // Movements refused by type or text are left out of the read count as well; the
            // counter starts after this test.
            if (!AcceptStockVariationMovement(m))
                return;
            // A month outside the year has no date to compare: it counts as read and goes no further.
            if (m.PNM < 1 || m.PNM > 12) {
                AddToVariationTable(m, first, last);
                return;
            }
            // With a sub-period the movement's year is dropped from the key and is checked later,
            // by AddToVariationTable. Without one, the full date has to fall within the year of
            // the ledger being read.
            const int key = subPeriod ? MakeDateKey31(m.PNG, m.PNM, 2000) : MakeDateKey31(m.PNG, m.PNM, m.PNA);
            if (subPeriod ? key >= from && key <= to : key >= yearFrom && key <= yearTo)
                AddToVariationTable(m, first, last);
        });
        ChiudiPnot(year);
    }
}

bool StockVariationForm::AcceptStockVariationMovement(const REC_PNOT2v& m) const
{
    // There are eight type boxes. A movement with a type of 8 or above has no box and passes this
    // test; the comparison also keeps the index inside the array.
    if (m.TpMovPN < 8 && !TypeBoxes[m.TpMovPN]->isChecked())
        return false;
    // The ticked text filters are combined with "and", and the same options, "diverso" included,
    // apply to each of them.
    for (int f = 0; f < 6; ++f)
        if (textFiltered_[std::size_t(f)]
            && !MatchesVariationTextFilter(textFilters_[std::size_t(f)], MovementText(m, f), textOptions_))
            return false;
    return true;
}

void StockVariationForm::AddToVariationTable(const REC_PNOT2v& m, int first, int last)
{
    // Counts what reached this point, before the category filters. The used count below grows only
    // for movements that also pass those and have a value other than zero, so it never exceeds
    // this one.
    ++VariationReadCount;
    // Month and year become table indexes further down, so a value outside the range must stop
    // here.
    if (m.PNM < 1 || m.PNM > 12 || m.PNA < first || m.PNA > last)
        return;
    std::array<int, 7> codes{};
    for (int kind = 0; kind < 7; ++kind)
        codes[std::size_t(kind)] = MovementCategoryOfKind(m, kind);
    if (!PassesVariationCategoryFilters(codes, m.PnNuovoCli))
        return;
    const double value = MeasureValue(m, measureInRun_);
    if (!IsNonZero(value))
        return;
    // Rows start at 1 for the first year: with 2021 as first, a movement of 2023 goes to row 3.
    // The column is the month itself, 1 to 12.
    const std::size_t y = std::size_t(m.PNA - first + 1);
    VariationTable[y][m.PNM] += value;
    ++VariationUsedCount;
    // The price sum is already in the main table. The cost is gathered beside it, since a mark-up
    // has to come from the two totals and cannot be summed movement by movement.
    if (measureInRun_ == 4)
        VariationCostTable[y][m.PNM] += m.QTA * m.PnCosto;
}

void StockVariationForm::EndVariationRun(int years, bool withCosts, const QString& countedCaption,
                                         const QString& separator)
{
    // Closes a run that started well: it divides, draws, shows the counts as used over read, and
    // hides the wait window opened at the start. The division must precede the layout, or the grid
    // would show undivided amounts.
    SetWaitTextTranslated(QStringLiteral("Calcolo Dati"));
    DivideVariationTable(years, withCosts);
    LayOut();
    if (VariationUsedCount != 0) {
        Label13->setText(countedCaption);
        Label4->setText(FormatIntegerBlankZero(VariationUsedCount) + separator
                        + FormatIntegerBlankZero(VariationReadCount));
    } else {
        Label13->clear();
        Label4->clear();
    }
    HideWaitWindow();
}

QString StockVariationForm::VariationCategoriesTitle() const
{
    QString categories;
    for (const VariationCategoryGroup& g : Groups)
        if (g.one->isChecked()) {
            const QString text = g.combo->currentText();
            categories += u'/' + (text.trimmed().isEmpty() ? QStringLiteral("*") : text);
        }
    return categories;
}

QString StockVariationForm::BuildVariationAutoTitle() const
{
    // Takes the side and the categories as they are on screen, but the period from the shared
    // state, where the last accepted run left it.
    return TrimControlChars(QStringLiteral("Variazione ") + StockVariationSideText(RadioButton1->isChecked()) + u' '
                            + VariationCategoriesTitle() + u' ' + state.periodText);
}

void StockVariationForm::StoreStockVariationLastUsed()
{
    // Called when a run starts and again when the window closes, so the divide settings are also
    // saved if no analysis was made.
    StoreVariationDivide();
    state.firstYear = SpinEdit_aa1->value();
    state.lastYear = SpinEdit_aa2->value();
    // The order of these fields is the format that Prepare reads back. A new field belongs at the
    // end of both, or the texts already stored would be read shifted.
    QString line = AppendPipeIntegerRaw(state.firstYear) + AppendPipeIntegerRaw(state.lastYear)
                   + AppendPipeIntegerRaw(RadioGroup1->itemIndex());
    for (int type : kTypeOrder)
        line += AppendPipeFlag(TypeBoxes[std::size_t(type)]->isChecked());
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckBox_med, CheckBox_trim, CheckBox_Per,
                                                                      RadioButton_arr1, RadioButton1})
        line += AppendPipeFlag(b->isChecked());
    line += AppendPipeIntegerRaw(state.customFormatCode);
    line += AppendPipeFlag(CheckBox_vpa->isChecked()) + AppendPipeFlag(CheckBox_SoloPerc->isChecked());
    StockVariationLastUsed() = line;
}

// --- Commands -------------------------------------------------------------------------------------

void StockVariationForm::Print()
{
    // The counts become part of the printed text, and the print mask is handed over from the
    // state, where it is kept between openings and saved with a configuration.
    PrintVariationGrid(JvSg, kPrintSlot, Label13->text() + u' ' + Label4->text(), Edit2->text(), state.printMask);
}

RecArchivio* StockVariationForm::PickPartyArchive() const
{
    return CustomersArchive.get();
}

void StockVariationForm::PickValue(int filter)
{
    // Parallel to the first four filters; the index must be 0 to 3. Filters 0 and 1 search the
    // articles, 2 and 3 the party archive.
    static const int roles[4] = {FieldRole::ArticleCode, FieldRole::ArticleDescription, FieldRole::PartyName,
                                 FieldRole::PartyTown};
    RecArchivio* archive = filter < 2 ? ArticlesArchive.get() : PickPartyArchive();
    QString result;
    QLineEdit* edit = FilterEdits[std::size_t(filter)];
    PickArchiveFieldValue(roles[filter], archive, edit->text(), false, result);
    edit->setText(result);
}

void StockVariationForm::ChooseFormatCode()
{
    CustomFormatCode() = ShowNumberFormatDialog(windowTitle(), CustomFormatCode());
    Edit_arr->setText(DescribeNumberFormatType(CustomFormatCode()));
    // Choosing a format also selects the custom rounding, because Measure() ignores the custom
    // code while the default button is checked.
    RadioButton_arr2->setChecked(true);
}

// --- Saved configurations ("~03") -----------------------------------------------------------------

namespace {

// RadioButtonN of the category groups: 3-14 the articles' (kinds 3-6), 15-23 the parties' (0-2).
QRadioButton* RadioByNumber(const StockVariationForm& f, int n)
{
    // Needs a number from 3 to 23, three per group. Number 7 gives kind 3 + 4 / 3 = 4 and
    // remainder 1, the "una sola cat." button of kind 4; number 17 gives kind 0 and remainder 2,
    // the list button. One remainder rule serves both ranges because 15 - 3 is a multiple of
    // three.
    const int kind = n < 15 ? 3 + (n - 3) / 3 : (n - 15) / 3;
    const VariationCategoryGroup& g = f.Groups[std::size_t(kind)];
    switch ((n - 3) % 3) {
    case 0: return g.all;
    case 1: return g.one;
    default: return g.listed;
    }
}

// The controls of the file in their order, with the two values that are no control between them.
struct StockVariationFileControls {
    AnalysisSettingsControls head;  // lines 1-40
    AnalysisSettingsControls body;  // lines 42-90
    AnalysisSettingsControls tail;  // lines 92, 93
};

// Lists the controls in file order for saving and loading alike. The head has 6 + 6 + 12 + 8 + 7 +
// 1 = 40 lines, and the body 16 edits, 23 radio buttons, 3 controls and 7 spin boxes, 49 in all. A
// line is known by its position, so adding or moving a control in the middle shifts the meaning of
// those after it in existing files.
void AddFileControls(const StockVariationForm& f, StockVariationFileControls& c)
{
    for (QWidget* w : std::initializer_list<QWidget*>{f.CheckBox_Conv, f.CheckBox_med, f.CheckBox_Per, f.CheckBox_trim,
                                                      f.CheckBox_var, f.CheckBox10})
        c.head.Add(w);
    for (QCheckBox* box : f.FilterBoxes)
        c.head.Add(box);
    AddVariationFilterFlags(c.head, f);
    for (int type : kTypeOrder)
        c.head.Add(f.TypeBoxes[std::size_t(type)]);
    for (const VariationCategoryGroup& g : f.Groups)
        c.head.Add(g.combo);
    c.head.Add(f.ComboBox9);

    AddVariationEdits(c.body, f);
    AddVariationRadios(c.body, f);
    c.body.Add(f.RadioButton1);
    c.body.Add(f.RadioButton2);
    c.body.Add(f.RadioGroup1);
    for (QWidget* w : std::initializer_list<QWidget*>{f.SpinEdit_aa1, f.SpinEdit_aa2, f.SpinEdit_g1, f.SpinEdit_g2,
                                                      f.SpinEdit_m1, f.SpinEdit_m2, f.SpinEdit_var})
        c.body.Add(w);
    c.tail.Add(f.CheckBox_vpa);
    c.tail.Add(f.CheckBox_SoloPerc);
}

}  // namespace

bool StockVariationForm::SalvaIn(const QString& path) const
{
    StockVariationFileControls c;
    AddFileControls(*this, c);
    std::vector<SettingsLine> lines = c.head.Capture();
    lines.push_back(IntegerLine(state.customFormatCode));
    for (const SettingsLine& line : c.body.Capture())
        lines.push_back(line);
    lines.push_back(TextLine(state.printMask));
    for (const SettingsLine& line : c.tail.Capture())
        lines.push_back(line);
    return WriteAnalysisSettingsFile(path, lines, kSettingsEmptyLines);
}

bool StockVariationForm::CaricaDa(const QString& path)
{
    StockVariationFileControls c;
    AddFileControls(*this, c);
    // Builds an empty pattern of the file, so the reader knows which kind of value stands on each
    // line. The number and order of lines must equal those written by SalvaIn.
    std::vector<SettingsLine> head = c.head.EmptyLines();
    std::vector<SettingsLine> body = c.body.EmptyLines();
    std::vector<SettingsLine> tail = c.tail.EmptyLines();
    std::vector<SettingsLine> lines = head;
    lines.push_back(IntegerLine(state.customFormatCode));
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back(TextLine(state.printMask));
    lines.insert(lines.end(), tail.begin(), tail.end());
    // Controls and state are touched only after the reading has succeeded; a failed load leaves
    // the window as it was.
    if (!ReadAnalysisSettingsFile(path, lines))
        return false;
    auto at = lines.begin();
    // Cuts the flat list back into its parts with a moving iterator. Each part keeps the size of
    // its empty pattern: 40 lines, the format code, 49 lines, the print mask, then the last 2.
    head.assign(at, at + std::ptrdiff_t(head.size()));
    at += std::ptrdiff_t(head.size());
    state.customFormatCode = at->integer;
    ++at;
    body.assign(at, at + std::ptrdiff_t(body.size()));
    at += std::ptrdiff_t(body.size());
    state.printMask = at->text;
    ++at;
    tail.assign(at, at + std::ptrdiff_t(tail.size()));
    c.head.Apply(head);
    c.body.Apply(body);
    c.tail.Apply(tail);
    FinishLoadedVariationSettings();
    return true;
}

void StockVariationForm::FinishLoadedVariationSettings()
{
    // Brings enabled and visible controls in line with the loaded values. The tables are then
    // emptied, because their sums belong to the settings that were in force before the load.
    ApplyCategoryControls();
    ApplyDivideControls();
    ApplyVariationControlRules(Controls());
    VariationRedrawAllowed = false;
    ClearVariationTables();
    LayOut();
}

// --- The command ----------------------------------------------------------------------------------

void OpenStockVariationAnalysisForm()
{
    // Both rights are needed; when the first is refused the second is not asked.
    if (!CheckModuleAccess(12, false, true) || !CheckModuleAccess(15, false, true))
        return;
    StockVariationForm form;
    form.Prepare();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    ShowFormModal(form);
    // The parameters are stored after the window closes, whether or not a run was made, while the
    // form and its controls still exist.
    form.StoreStockVariationLastUsed();
}

// Adds 12 lines to the head of the file. The kinds begin with 6 because their check boxes,
// numbered as in kGroups, follow the order 12, 15, 18, 21, 3, 6, 9, which is that of the numbers
// sorted as text.
void AddVariationFilterFlags(AnalysisSettingsControls& c, const StockVariationForm& f)
{
    for (QWidget* w : std::initializer_list<QWidget*>{f.CheckBox26, f.CheckBox27, f.CheckBox28, f.CheckBox9})
        c.Add(w);
    for (int kind : {6, 0, 1, 2, 3, 4, 5})
        c.Add(f.Groups[std::size_t(kind)].different);
    c.Add(f.CheckBoxDiverso);
}

// Adds 16 lines. The category lists are spread among the other edits, and in the order 5, 6, 0, 1,
// 2, 3, 4, since the place in the sequence is what ties a line to its edit.
void AddVariationEdits(AnalysisSettingsControls& c, const StockVariationForm& f)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Edit_arr, f.Edit_Imp, f.FilterEdits[0], f.FilterEdits[1], f.Groups[5].list, f.Groups[6].list,
             f.Groups[0].list, f.Groups[1].list, f.Groups[2].list, f.Edit2, f.FilterEdits[2], f.FilterEdits[3],
             f.FilterEdits[4], f.FilterEdits[5], f.Groups[3].list, f.Groups[4].list})
        c.Add(w);
}

// Adds 23 lines. The group numbers are again in text order, with 10 to 23 before 3 to 9, so this
// list must not be tidied into numeric order.
void AddVariationRadios(AnalysisSettingsControls& c, const StockVariationForm& f)
{
    c.Add(f.RadioButton_arr1);
    c.Add(f.RadioButton_arr2);
    for (int n : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 3, 4, 5, 6, 7, 8, 9})
        c.Add(RadioByNumber(f, n));
}

}  // namespace zel
