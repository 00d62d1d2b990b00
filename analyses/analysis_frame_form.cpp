/*
 * Builds the dialog shared by the analysis windows and runs an analysis through it. A run takes
 * the period and options from the controls, lets ReadAnalysisData feed values through Tabulate
 * into table_, then regroups, divides and relabels the slots and fills the result grid from them.
 * Charts, printing, sorting and exclusion work on the grid, not on table_. The grouping, sign,
 * year format and period of the current run are members set before reading starts, because
 * tabulating depends on them.
 */
#include "analyses/analysis_frame_form.h"

#include "archive/named_configurations.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "output/chart_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QShowEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

// The order here becomes the order of the grouping list, so Month stands at index 3, where the
// constructor finds and selects it. PeriodGrouping::None is left out, so with these entries
// Tabulate groups by period and does not use the whole date as a key.
std::vector<AnalysisGroupingEntry> PeriodGroupingEntries()
{
    std::vector<AnalysisGroupingEntry> entries;
    for (PeriodGrouping g : {PeriodGrouping::MonthTotals, PeriodGrouping::Weekday, PeriodGrouping::Fortnight,
                             PeriodGrouping::Month, PeriodGrouping::Quarter, PeriodGrouping::Half, PeriodGrouping::Year})
        entries.push_back({PeriodGroupingCaption(g), g});
    return entries;
}

// Both ends of the period count as inside, and the per-year window is a further condition on day
// and month alone. With a period from 1/1/2020 to 31/12/2021, 31/12/2021 meets the key test and
// 1/1/2022 does not.
bool AnalysisRunPeriod::Includes(int day, int month, int year) const
{
    const int key = MakeDateKey35(day, month, year);
    return key >= MakeDateKey35(startDay, startMonth, startYear) && key <= MakeDateKey35(endDay, endMonth, endYear)
           && window.Passes(day, month);
}

QPushButton* MakeAnalysisButton(const QString& caption, QWidget* parent, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter in an edit
    // field could then press it.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

namespace {

// The position of a caption is the number ChartClick receives: 0 to 5 are the single charts, 6 and
// 7 the multiple ones. A new order needs the switch there changed with it. The captions are read
// with fromLatin1, one character a byte, so they should stay plain ASCII.
const char* const kChartCaptions[] = {"Grafico a barre",    "Grafico circolare",        "Grafico lineare",
                                      "Grafico Orizzontale", "Grafico volumetrico",     "Grafico a punti",
                                      "Grafico multiplo a barre", "Grafico multiplo lineare"};

// With the format dd/MM the editor still holds a full date and merely does not display the year.
// SetYearWindowDate relies on that year to know how long February is.
QDateEdit* MakeDateEdit(QWidget* parent, const QString& format)
{
    auto* edit = new QDateEdit(parent);
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    edit->setMinimumWidth(110);
    return edit;
}

// The program's own current date comes first; the system clock is used only when those three
// values do not form a valid date.
QDate TodayOrNow()
{
    const QDate today(TodayYear, TodayMonth, TodayDay);
    return today.isValid() ? today : QDate::currentDate();
}

}  // namespace

// --- The window -----------------------------------------------------------------------------------

AnalysisFrameForm::AnalysisFrameForm(const AnalysisFrameOptions& options, QWidget* parent)
    : QDialog(parent), options_(options)
{
    // The list must not be empty, because grouping() indexes it without a check. It is settled
    // before the combo box is filled from it, so an index in the combo box is also an index in the
    // list.
    if (options_.groupings.empty())
        options_.groupings = PeriodGroupingEntries();
    setObjectName(options_.formName);
    setWindowTitle(options_.caption);

    PageControl1 = new QTabWidget(this);
    // The pages are created without a parent; addTab places them under the tab widget, which then
    // owns them.
    TabSheetRis = new QWidget;
    TabSheetPar = new QWidget;
    TabSheetGraf = new QWidget;
    PageControl1->addTab(TabSheetPar, QStringLiteral("Parametri"));
    PageControl1->addTab(TabSheetRis, QStringLiteral("Risultati"));
    PageControl1->addTab(TabSheetGraf, QStringLiteral("Grafici e ordinamento"));

    // Results.
    StringGrid1 = new AnalysisResultGrid(TabSheetRis);
    auto* results = new QVBoxLayout(TabSheetRis);
    results->addWidget(StringGrid1);

    // Parameters: the period, the grouping and the shared options; the windows add their own boxes.
    auto* periodBox = new QGroupBox(QStringLiteral(" Periodo "), TabSheetPar);
    DateTimePicker1 = MakeDateEdit(periodBox, QStringLiteral("dd/MM/yyyy"));
    DateTimePicker2 = MakeDateEdit(periodBox, QStringLiteral("dd/MM/yyyy"));
    ComboBoxRaggr = new QComboBox(periodBox);
    for (const AnalysisGroupingEntry& g : options_.groupings)
        ComboBoxRaggr->addItem(g.caption);
    CheckBoxSomma = new QCheckBox(QStringLiteral("Somma ai dati precedenti"), periodBox);
    CheckBoxSottrai = new QCheckBox(QStringLiteral("Sottrai ai dati precedenti"), periodBox);
    // The box is hidden rather than left out, so the pointer is valid in every window.
    // ElaboraClick tests withSubtract as well as the check mark.
    CheckBoxSottrai->setVisible(options_.withSubtract);
    CheckBoxAnno = new QCheckBox(QStringLiteral("Analizzare, per ogni anno, il periodo dal"), periodBox);
    DateTimePickerAnno1 = MakeDateEdit(periodBox, QStringLiteral("dd/MM"));
    DateTimePickerAnno2 = MakeDateEdit(periodBox, QStringLiteral("dd/MM"));
    CheckBoxAnno4 = new QCheckBox(QStringLiteral("Anno a 4 cifre"), periodBox);
    CheckBoxAnno4->setChecked(true);
    auto* periodGrid = new QGridLayout(periodBox);
    periodGrid->addWidget(new QLabel(QStringLiteral("dal"), periodBox), 0, 0);
    periodGrid->addWidget(DateTimePicker1, 0, 1);
    periodGrid->addWidget(new QLabel(QStringLiteral("al"), periodBox), 0, 2);
    periodGrid->addWidget(DateTimePicker2, 0, 3);
    periodGrid->addWidget(new QLabel(QStringLiteral("Raggruppare per"), periodBox), 1, 0);
    periodGrid->addWidget(ComboBoxRaggr, 1, 1, 1, 3);
    periodGrid->addWidget(CheckBoxSomma, 2, 0, 1, 2);
    periodGrid->addWidget(CheckBoxSottrai, 2, 2, 1, 2);
    periodGrid->addWidget(CheckBoxAnno, 3, 0, 1, 2);
    periodGrid->addWidget(DateTimePickerAnno1, 3, 2);
    periodGrid->addWidget(DateTimePickerAnno2, 3, 3);
    periodGrid->addWidget(CheckBoxAnno4, 4, 0, 1, 2);
    periodGrid->setColumnStretch(4, 1);

    auto* labelBox = new QGroupBox(QStringLiteral("  Vari       "), TabSheetPar);
    RadioGroupEtichette = new RadioGroupBox(QStringLiteral(" Utilizzare nei grafici  "), labelBox);
    // The choice with a maximum length is the last one in both lists, at index 2 of three or index
    // 1 of two. The rest of the code recognises it as count() - 1, so it must stay last.
    if (options_.labelModeOwner == AnalysisLabelModeOwner::Journal)
        RadioGroupEtichette->setItems({QStringLiteral("i codici"), QStringLiteral("le descrizioni intere"),
                                       QStringLiteral("le descrizioni con lunghezza max")});
    else
        RadioGroupEtichette->setItems(
            {QStringLiteral("le descrizioni intere"), QStringLiteral("le descrizioni con lunghezza max")});
    SpinEditLunghezza = new QSpinBox(labelBox);
    SpinEditLunghezza->setRange(-999999, 999999);  // no limits of its own
    CheckBoxDividi = new QCheckBox(QStringLiteral("Dividere gli importi per il valore"), labelBox);
    EditDivisore = new QLineEdit(labelBox);
    EditTitolo = new QLineEdit(labelBox);
    CheckBoxCrea = new QCheckBox(QStringLiteral("crea "), labelBox);
    auto* labelGrid = new QGridLayout(labelBox);
    labelGrid->addWidget(RadioGroupEtichette, 0, 0, 3, 1);
    labelGrid->addWidget(new QLabel(QStringLiteral("lunghezza max"), labelBox), 0, 1);
    labelGrid->addWidget(SpinEditLunghezza, 0, 2);
    labelGrid->addWidget(CheckBoxDividi, 1, 1);
    labelGrid->addWidget(EditDivisore, 1, 2);
    labelGrid->addWidget(new QLabel(QStringLiteral("Titolo"), labelBox), 3, 0);
    labelGrid->addWidget(EditTitolo, 3, 1);
    labelGrid->addWidget(CheckBoxCrea, 3, 2);
    labelGrid->setColumnStretch(1, 1);

    ParametersLayout = new QVBoxLayout(TabSheetPar);
    ParametersLayout->addWidget(periodBox);
    ParametersLayout->addWidget(labelBox);
    ParametersLayout->addStretch(1);

    // Exclusion, chart kind and sorting.
    GroupBoxEscludi = new QGroupBox(TabSheetGraf);
    RadioPerc = new QRadioButton(QStringLiteral("%"), GroupBoxEscludi);
    RadioImporti = new QRadioButton(QStringLiteral("Importi"), GroupBoxEscludi);
    RadioPerc->setChecked(true);
    EditSoglia = new QLineEdit(GroupBoxEscludi);
    CheckBoxEscludiSucc = new QCheckBox(QStringLiteral("anche nelle successive analisi"), GroupBoxEscludi);
    ButtonEscludi = MakeAnalysisButton(QStringLiteral("Escludi"), GroupBoxEscludi);
    auto* excludeGrid = new QGridLayout(GroupBoxEscludi);
    excludeGrid->addWidget(RadioPerc, 0, 0);
    excludeGrid->addWidget(RadioImporti, 0, 1);
    excludeGrid->addWidget(EditSoglia, 0, 2);
    excludeGrid->addWidget(CheckBoxEscludiSucc, 1, 0, 1, 2);
    excludeGrid->addWidget(ButtonEscludi, 1, 2);

    auto* chartBox = new QWidget(TabSheetGraf);
    RadioGroupGrafico = new RadioGroupBox(QStringLiteral(" Grafico "), chartBox);
    // The items follow the order of AnalysisChartKind, since chartKind() casts the item index
    // straight to that type.
    RadioGroupGrafico->setItems({QStringLiteral("normale"), QStringLiteral("valori medi"),
                                 QStringLiteral("cumulativo"), QStringLiteral("con media"),
                                 QStringLiteral("media ...")});
    RadioGroupGrafico->setItemIndex(0);
    CheckBoxDiff = new QCheckBox(QStringLiteral("Diff."), chartBox);
    SpinEditMedia = new QSpinBox(chartBox);
    // The lower limit of 1 keeps ChartClick from passing on a moving mean over zero values.
    SpinEditMedia->setRange(1, 100);
    SpinEditMedia->setValue(3);
    SpinEditMedia->setToolTip(
        QStringLiteral("Indica il numero degli ultimi valori che deve considerare nel calcolo della media"));
    auto* chartGrid = new QGridLayout(chartBox);
    chartGrid->setContentsMargins(0, 0, 0, 0);
    chartGrid->addWidget(RadioGroupGrafico, 0, 0, 2, 1);
    chartGrid->addWidget(CheckBoxDiff, 0, 1);
    chartGrid->addWidget(SpinEditMedia, 1, 1);

    auto* sortBox = new QGroupBox(QStringLiteral(" Ordinamento "), TabSheetGraf);
    RadioGroupOrdina = new RadioGroupBox(QStringLiteral(" Ordinare per ... "), sortBox);
    // OrdinaClick casts the item index to AnalysisSortKey, so the items and that type must keep
    // the same order.
    RadioGroupOrdina->setItems({QStringLiteral("descrizione"), QStringLiteral("valore"),
                                QStringLiteral("percentuale"), QStringLiteral("nessuno")});
    RadioGroupOrdina->setItemIndex(1);
    CheckBoxCrescente = new QCheckBox(QStringLiteral("ordinamento crescente"), sortBox);
    CheckBoxOrdinaSucc = new QCheckBox(QStringLiteral("ordinare le successive analisi"), sortBox);
    ButtonOrdina = MakeAnalysisButton(QStringLiteral("Ordina"), sortBox, QStringLiteral("Ordina dati"));
    auto* sortGrid = new QGridLayout(sortBox);
    sortGrid->addWidget(RadioGroupOrdina, 0, 0, 3, 1);
    sortGrid->addWidget(CheckBoxCrescente, 0, 1);
    sortGrid->addWidget(CheckBoxOrdinaSucc, 1, 1);
    sortGrid->addWidget(ButtonOrdina, 2, 1);

    auto* graphLayout = new QVBoxLayout(TabSheetGraf);
    graphLayout->addWidget(GroupBoxEscludi);
    graphLayout->addWidget(chartBox);
    graphLayout->addWidget(sortBox);
    graphLayout->addStretch(1);

    // The commands, one under the other at the right of the pages (two abreast they would take the
    // room the pages need on a small screen).
    ButtonElabora = MakeAnalysisButton(QStringLiteral("Elabora"), this);
    auto* commands = new QVBoxLayout;
    commands->addWidget(ButtonElabora);
    commands->addSpacing(6);
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = MakeAnalysisButton(QString::fromLatin1(kChartCaptions[i]), this);
        // The place in ChartButtons is the chart number that the click handler passes on, so the
        // buttons must be added in caption order.
        ChartButtons.push_back(b);
        commands->addWidget(b);
    }
    ButtonStampa = MakeAnalysisButton(QStringLiteral("Stampa dati analisi"), this);
    ButtonCalcolatrice = MakeAnalysisButton(QStringLiteral("Calcolatrice"), this, QStringLiteral("Visualizza la calcolatrice"));
    ButtonMemorizza = MakeAnalysisButton(QStringLiteral("Memorizza"), this,
                                 QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCarica = MakeAnalysisButton(QStringLiteral("Carica"), this,
                              QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    ButtonChiudi = MakeAnalysisButton(QStringLiteral("Chiudi"), this);
    commands->addSpacing(6);
    for (QPushButton* b : {ButtonStampa, ButtonCalcolatrice, ButtonMemorizza, ButtonCarica})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(ButtonChiudi);

    LabelStato = new QLabel(this);
    LabelGrafico = new QLabel(this);
    PanelBottom = new GradientWidget(this);
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->addWidget(LabelStato, 1);
    bottom->addWidget(LabelGrafico);

    auto* middle = new QHBoxLayout;
    middle->addWidget(PageControl1, 1);
    middle->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addWidget(PanelBottom);
    resize(1000, 640);

    connect(ButtonElabora, &QPushButton::clicked, this, [this] { ElaboraClick(); });
    // The index is captured by value because the loop variable no longer exists when a button is
    // clicked.
    for (int i = 0; i < int(ChartButtons.size()); ++i)
        connect(ChartButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ChartClick(i); });
    connect(ButtonStampa, &QPushButton::clicked, this, &AnalysisFrameForm::StampaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &AnalysisFrameForm::OrdinaClick);
    connect(ButtonEscludi, &QPushButton::clicked, this, &AnalysisFrameForm::EscludiClick);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &AnalysisFrameForm::MemorizzaClick);
    connect(ButtonCarica, &QPushButton::clicked, this, &AnalysisFrameForm::CaricaClick);
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, &AnalysisFrameForm::CalcolatriceClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user's action and not from setChecked, so ticking the box
    // from code does not rewrite the title.
    connect(CheckBoxCrea, &QCheckBox::clicked, this, &AnalysisFrameForm::CreaClick);
    // The divisor and the threshold are written again as numbers when the user leaves them.
    for (QLineEdit* edit : {EditDivisore, EditSoglia})
        connect(edit, &QLineEdit::editingFinished, this,
                [edit] { edit->setText(ReformatNumberText(edit->text(), 17, true)); });
    // The two radio buttons exclude each other, so the toggled signal of this one reports a change
    // in either direction.
    connect(RadioPerc, &QRadioButton::toggled, this, &AnalysisFrameForm::UpdateExclusionCaptions);
    connect(RadioGroupGrafico, &RadioGroupBox::itemClicked, this, &AnalysisFrameForm::ShowAnalysisSummary);
    // The length field matters only for the last choice, descriptions with a maximum length, and
    // is hidden for the others.
    connect(RadioGroupEtichette, &RadioGroupBox::itemClicked, this, [this](int index) {
        SpinEditLunghezza->setVisible(index == RadioGroupEtichette->count() - 1);
    });
    // Adding and subtracting exclude each other, though both may be off. Clearing the other box
    // fires its own handler with false, which does nothing, so the two handlers do not call each
    // other endlessly.
    connect(CheckBoxSomma, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckBoxSottrai->setChecked(false);
    });
    connect(CheckBoxSottrai, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckBoxSomma->setChecked(false);
    });

    // Initial values: the shared settings, the year's full period, the per-year window from
    // 1 January to today, the caption "Analisi".
    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(options_.labelModeOwner);
    SpinEditLunghezza->setValue(shared.labelLength);
    RadioGroupEtichette->setItemIndex(shared.labelMode);
    // The same rule as in the click handler above, applied here because the index comes from the
    // stored settings and not from a click.
    SpinEditLunghezza->setVisible(shared.labelMode == RadioGroupEtichette->count() - 1);
    CheckBoxDividi->setChecked(shared.divide);
    EditDivisore->setText(AnalysisDivisorText(shared.divisor));
    const QDate today = TodayOrNow();
    DateTimePicker1->setDate(QDate(today.year(), 1, 1));
    DateTimePicker2->setDate(QDate(today.year(), 12, 31));
    DateTimePickerAnno1->setDate(QDate(today.year(), 1, 1));
    DateTimePickerAnno2->setDate(today);
    // The month grouping is looked up by its period and not by position, since a window may bring
    // its own list. When the list has no such entry the first one is selected.
    const auto month = std::find_if(options_.groupings.begin(), options_.groupings.end(),
                                    [](const AnalysisGroupingEntry& g) { return g.period == PeriodGrouping::Month; });
    ComboBoxRaggr->setCurrentIndex(month == options_.groupings.end() ? 0 : int(month - options_.groupings.begin()));
    // This gives grouping() a valid index before the first run, when charts, labels or headers may
    // already ask for it.
    groupingInForce_ = ComboBoxRaggr->currentIndex();
    setWindowTitle(QStringLiteral("Analisi"));
    // The handlers that refresh these texts wait for a change in the controls, so the first state
    // has to be written here.
    UpdateExclusionCaptions();
    ShowAnalysisSummary();
    PageControl1->setCurrentIndex(0);
}

AnalysisFrameForm::~AnalysisFrameForm() = default;

void AnalysisFrameForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Placement, colours and translation are applied only when the program itself
    // shows the window, so a restore does not move it back to the stored place.
    if (!event->spontaneous()) {
        placement_.Restore(this);
        ApplyWindowColours(this, PanelBottom, PanelBottom);
        for (QAbstractButton* button : findChildren<QAbstractButton*>())
            TranslateButton(button);
        for (QGroupBox* group : findChildren<QGroupBox*>())
            TranslateGroupBox(group);
    }
    // The columns are fitted on every show event, including those from the window system.
    StringGrid1->FitColumns();
}

void AnalysisFrameForm::done(int result)
{
    // The placement must be saved before QDialog::done, which hides the window. The Chiudi button
    // gets here too, because reject() calls done(). A window that is not visible leaves the stored
    // placement alone.
    if (isVisible())
        placement_.Save(this);
    QDialog::done(result);
}

// Returns the grouping the table was built with, which may differ from the one now chosen in the
// combo box. The index comes from the constructor or from selectedGrouping(), both of which stay
// inside the list.
const AnalysisGroupingEntry& AnalysisFrameForm::grouping() const
{
    return options_.groupings[std::size_t(groupingInForce_)];
}

// The caption is changed in the list and in the combo box together, because GroupingHeader() reads
// the first and BuildAutoTitle() the second. An index outside the list is ignored.
void AnalysisFrameForm::SetGroupingCaption(int index, const QString& caption)
{
    if (index < 0 || index >= int(options_.groupings.size()))
        return;
    options_.groupings[std::size_t(index)].caption = caption;
    ComboBoxRaggr->setItemText(index, caption);
}

int AnalysisFrameForm::selectedGrouping() const
{
    const int index = ComboBoxRaggr->currentIndex();
    if (index >= 0 && index < int(options_.groupings.size()))
        return index;
    // An index outside the list means "Mese".
    for (std::size_t i = 0; i < options_.groupings.size(); ++i)
        if (options_.groupings[i].period == PeriodGrouping::Month)
            return int(i);
    // Without a month entry the first grouping serves, a valid index because the constructor does
    // not leave the list empty.
    return 0;
}

AnalysisRunPeriod AnalysisFrameForm::periodFromControls() const
{
    AnalysisRunPeriod p;
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    p.startDay = from.day();
    p.startMonth = from.month();
    p.startYear = from.year();
    p.endDay = to.day();
    p.endMonth = to.month();
    p.endYear = to.year();
    // Only the day and month of the two window dates are taken. Their years are dropped, so a
    // window from 1 March to 31 May applies to every year of the period.
    p.window.on = CheckBoxAnno->isChecked();
    p.window.fromDay = DateTimePickerAnno1->date().day();
    p.window.fromMonth = DateTimePickerAnno1->date().month();
    p.window.toDay = DateTimePickerAnno2->date().day();
    p.window.toMonth = DateTimePickerAnno2->date().month();
    return p;
}

// --- The run --------------------------------------------------------------------------------------

bool AnalysisFrameForm::ElaboraClick()
{
    // The dates are copied once, so the checks, the title and the reading work on the same period.
    const AnalysisRunPeriod p = periodFromControls();
    // Steps 1 to 3.
    if (CheckAnalysisPeriod(p.startDay, p.startMonth, p.startYear, p.endDay, p.endMonth, p.endYear) != PeriodCheck::Ok)
        return false;
    // A refused period has already returned above, leaving the window title, the stored settings
    // and the previous results as they were.
    periodText_ = AnalysisPeriodText(p.startDay, p.startMonth, p.startYear, p.endDay, p.endMonth, p.endYear);
    setWindowTitle(QStringLiteral("Analisi ") + periodText_);
    // Step 4.
    CaptureSharedSettings();
    // Step 5.
    WaitCursor wait;
    // Step 6: the table of the last run stays when its values are to be added to or subtracted from.
    const bool keep = CheckBoxSomma->isChecked() || (options_.withSubtract && CheckBoxSottrai->isChecked());
    // Tabulate and TabulateKey multiply by this sign, so in a subtracting run a value of 100
    // enters the table as -100 and lowers the total kept from earlier runs.
    sign_ = options_.withSubtract && CheckBoxSottrai->isChecked() ? -1 : 1;
    if (!keep)
        table_.Clear();
    // When the old values are kept, the old grouping normally stays too, whatever the combo box
    // says, since the existing slots were built with it. Windows with groupingEachRun take the new
    // choice even then.
    if (!keep || options_.groupingEachRun)
        groupingInForce_ = selectedGrouping();
    // The argument is true when the table has just been cleared and false when this run builds on
    // the previous one.
    BeginRun(!keep);
    // The year format is fixed here for the whole run, as Tabulate uses it for each value it
    // places.
    fourDigitYears_ = CheckBoxAnno4->isChecked();
    if (CheckBoxCrea->isChecked())
        EditTitolo->setText(BuildAutoTitle());
    // Steps 7 and 8.
    readItems_ = 0;
    // This must be set before reading, because Tabulate takes the start month and year from
    // period_ when it places a value.
    period_ = p;
    bool read = false;
    // When this check fails nothing is read, but the steps below still run, so the grid shows
    // whatever the table holds: the kept values, or nothing after a clear.
    if (CheckAnalysisPeriodYears(p.startYear, p.endYear)) {
        ReadAnalysisData(p);
        read = true;
    }
    // Steps 9 to 13.
    table_.RemoveLeadingEmptySlots();
    RegroupSlots();
    // CaptureSharedSettings stored the current controls earlier in this run, so the load has to
    // come after it to reflect what the user has just entered.
    const AnalysisSharedSettings shared = LoadAnalysisSharedSettings(options_.labelModeOwner);
    table_.DivideSlotValues(shared.divide, shared.divisor);
    ReplaceSlotLabels();
    // The grid is filled once the slots have their final values and labels. Sorting and exclusion
    // come afterwards because they work on the filled grid, and filling it anew would discard
    // their effect.
    FillResultGrid();
    ShowAnalysisSummary();
    // Steps 14 and 15.
    if (CheckBoxOrdinaSucc->isChecked() && RadioGroupOrdina->itemIndex() != int(AnalysisSortKey::None))
        OrdinaClick();
    if (CheckBoxEscludiSucc->isChecked())
        EscludiClick();
    // OrdinaClick switches to the charts and sorting page, so the results page is selected last.
    PageControl1->setCurrentWidget(TabSheetRis);
    // True means that the data was read; false is also the answer when the period was refused at
    // the start.
    return read;
}

// Nothing is read here. A window with data supplies its own reading, which passes its values to
// Tabulate or TabulateKey.
void AnalysisFrameForm::ReadAnalysisData(const AnalysisRunPeriod& /*period*/) {}

// The header follows the grouping in force and not the combo box, so it fits the rows even if the
// user has since chosen another entry. An entry without a header of its own uses its caption.
QString AnalysisFrameForm::GroupingHeader() const
{
    const AnalysisGroupingEntry& g = grouping();
    return g.header.isEmpty() ? g.caption : g.header;
}

void AnalysisFrameForm::FillResultGrid()
{
    StringGrid1->Fill(table_, GroupingHeader(), MeasureName(), ValueFormatCode());
}

// Turns the number of points written to the chart data into the number for each series, which
// depends on the chart kind and on the grouping in force.
int AnalysisFrameForm::MultipleChartPoints(AnalysisChartKind kind, int rawPoints) const
{
    return ChartPointsPerSeries(kind, grouping().period, rawPoints);
}

bool AnalysisFrameForm::WriteWindowChartData(const AnalysisChartRequest& request, int* rawPoints)
{
    return WriteChartData(StringGrid1, request, rawPoints);
}

// Places one dated value in the slot of its period, or under the date's text when the grouping is
// None. In that case the value is handed on unsigned, because TabulateKey applies sign_ itself;
// applying it here too would turn a subtraction into an addition.
bool AnalysisFrameForm::Tabulate(int day, int month, int year, double value)
{
    // Counts the calls made with a date, whatever becomes of the value. Values given directly to
    // TabulateKey are not counted.
    ++readItems_;
    const AnalysisGroupingEntry& g = grouping();
    if (g.period == PeriodGrouping::None)
        return TabulateKey(FormatDateText(day, month, year), value);
    return TabulatePeriodValue(table_, g.period, day, month, year, period_.startMonth, period_.startYear,
                               fourDigitYears_, sign_ * value);
}

// Adds a value under a text key, for groupings that are not periods. The caller passes the value
// as read, without the sign of the run.
bool AnalysisFrameForm::TabulateKey(const QString& key, double value)
{
    return table_.AddByKey(key, sign_ * value);
}

// Joins the measure, the grouping selected in the combo box and the period text. The period text
// is set by ElaboraClick, so a title made before the first run has none, and trimming removes the
// space left at the end.
QString AnalysisFrameForm::BuildAutoTitle() const
{
    return (MeasureName() + QStringLiteral(" x ") + ComboBoxRaggr->currentText() + u' ' + periodText_).trimmed();
}

// Labels are cut only for the last label choice and only when the grouping is not a period, so the
// names of months or years stay whole.
bool AnalysisFrameForm::CutsChartLabels() const
{
    return RadioGroupEtichette->itemIndex() == RadioGroupEtichette->count() - 1
           && grouping().period == PeriodGrouping::None;
}

QString AnalysisFrameForm::SummaryText() const
{
    // The last row number is lowered by one to give the count, so a last row of 5 reads as 4 rows.
    // The lower bound of 0 keeps an empty grid from giving a negative count.
    return QStringLiteral("Righe: ") + QString::number(std::max(AnalysisGridLastRow(StringGrid1) - 1, 0));
}

void AnalysisFrameForm::ShowAnalysisSummary()
{
    LabelStato->setText(SummaryText());
    const AnalysisChartKind kind = chartKind();
    LabelGrafico->setText(AnalysisChartKindCaption(kind));
    // The difference option belongs to the kinds that draw a mean, and the number of values below
    // only to the moving mean. Hiding a control does not change its value.
    CheckBoxDiff->setVisible(kind == AnalysisChartKind::RunningMean || kind == AnalysisChartKind::WithMean
                             || kind == AnalysisChartKind::MovingMean);
    SpinEditMedia->setVisible(kind == AnalysisChartKind::MovingMean);
}

AnalysisChartKind AnalysisFrameForm::chartKind() const
{
    // The index is held within the five kinds, so having no item selected, index -1, counts as the
    // first one.
    return static_cast<AnalysisChartKind>(std::clamp(RadioGroupGrafico->itemIndex(), 0, 4));
}

void AnalysisFrameForm::CaptureSharedSettings()
{
    const AnalysisSharedSettings stored =
        StoreAnalysisSharedSettings(options_.labelModeOwner, SpinEditLunghezza->value(),
                                    RadioGroupEtichette->itemIndex(), CheckBoxDividi->isChecked(), EditDivisore->text());
    Q_UNUSED(stored);
    // The period is remembered only in windows that were given a place for it through
    // UsePeriodMemory; the others skip this.
    if (lastPeriod_) {
        lastPeriod_->used = true;
        lastPeriod_->from = DateTimePicker1->date();
        lastPeriod_->to = DateTimePicker2->date();
    }
}

// The memory belongs to the caller and must outlive the form, which writes to it at each run and
// again after closing. The given dates serve until a period has been stored there, and also when
// memory is null.
void AnalysisFrameForm::UsePeriodMemory(AnalysisLastPeriod* memory, const QDate& firstFrom, const QDate& firstTo)
{
    lastPeriod_ = memory;
    const bool used = memory && memory->used;
    DateTimePicker1->setDate(used ? memory->from : firstFrom);
    DateTimePicker2->setDate(used ? memory->to : firstTo);
}

void ShowAnalysisForm(AnalysisFrameForm& form)
{
    form.PageControl1->setCurrentIndex(0);
    ShowFormModal(form);
    // Captured again after the window closes, so that changes made without running an analysis are
    // kept too. The form must therefore still exist when the modal call returns, which is why the
    // caller owns it.
    form.CaptureSharedSettings();
}

void AnalysisFrameForm::CreaClick()
{
    if (CheckBoxCrea->isChecked())
        EditTitolo->setText(BuildAutoTitle());
}

void AnalysisFrameForm::UpdateExclusionCaptions()
{
    // The texts depend on the measure as well as on the choice between percentage and amount, so a
    // window whose measure changes has to call this again.
    const ExclusionCaptions c = MakeExclusionCaptions(RadioPerc->isChecked(), MeasureName());
    GroupBoxEscludi->setTitle(c.box);
    CheckBoxEscludiSucc->setToolTip(c.nextHint);
    ButtonEscludi->setToolTip(c.buttonHint);
}

// --- Commands -------------------------------------------------------------------------------------

void AnalysisFrameForm::ChartClick(int chart)
{
    // A chart before any run runs the analysis first.
    if (AnalysisGridLastRow(StringGrid1) < 2)
        ElaboraClick();
    // The request is filled after the possible run above, because that run may have written a new
    // title.
    AnalysisChartRequest request;
    request.title = EditTitolo->text();
    request.kind = chartKind();
    request.movingCount = SpinEditMedia->value();
    request.difference = CheckBoxDiff->isChecked();
    request.multiple = chart >= 6;
    request.cutLabels = CutsChartLabels();
    request.maxLabelLength = SpinEditLunghezza->value();
    int raw = 0;
    // The chart calls below are given no data, so it has to be written first. If that fails no
    // chart is opened.
    if (!WriteWindowChartData(request, &raw))
        return;
    // Only the two multiple charts use this number; the others work without it.
    const int points = MultipleChartPoints(request.kind, raw);
    switch (chart) {
    case 0: ShowBarChart(); break;
    case 1: ShowPieChart(); break;
    case 2: ShowLineChart(); break;
    case 3: ShowHorizontalBarChart(); break;
    case 4: ShowVolumeChart(); break;
    case 5: ShowPointChart(); break;
    case 6: ShowMultiBarChart(points); break;
    default: ShowMultiBarComparisonChart(points); break;
    }
}

void AnalysisFrameForm::StampaClick()
{
    PrintAnalysisGrid(StringGrid1, options_.printSlot, EditTitolo->text(), PrintNote());
}

void AnalysisFrameForm::OrdinaClick()
{
    // The page with the sorting options is brought to the front, also when the sort is started by
    // ElaboraClick, which then returns to the results.
    PageControl1->setCurrentWidget(TabSheetGraf);
    const auto key = static_cast<AnalysisSortKey>(std::clamp(RadioGroupOrdina->itemIndex(), 0, 3));
    SortAnalysisGrid(StringGrid1, key, CheckBoxCrescente->isChecked());
}

// Works on the rows now in the grid. A new run fills the grid again from the table, so the
// exclusion lasts beyond this analysis only if CheckBoxEscludiSucc is ticked.
void AnalysisFrameForm::EscludiClick()
{
    ApplyExclusion(StringGrid1, EditSoglia->text(), RadioPerc->isChecked(), GroupBoxEscludi->title());
}

// Saving and loading both build their list here, so they see the same controls in the same order.
// A control added or moved here changes what both of them handle.
void AnalysisFrameForm::AddSettingsControls(AnalysisSettingsControls& c) const
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             DateTimePicker1, DateTimePicker2, ComboBoxRaggr, CheckBoxSomma, CheckBoxAnno, DateTimePickerAnno1,
             DateTimePickerAnno2, CheckBoxAnno4, RadioGroupEtichette, SpinEditLunghezza, CheckBoxDividi,
             EditDivisore, EditTitolo, CheckBoxCrea, RadioPerc, RadioImporti, EditSoglia, CheckBoxEscludiSucc,
             RadioGroupGrafico, CheckBoxDiff, SpinEditMedia, RadioGroupOrdina, CheckBoxCrescente,
             CheckBoxOrdinaSucc})
        c.Add(w);
}

bool AnalysisFrameForm::SalvaIn(const QString& path) const
{
    AnalysisSettingsControls controls;
    AddSettingsControls(controls);
    return controls.SaveTo(path, options_.settingsEmptyLines);
}

// Only the controls are set. The results on screen stay as they are until the next run reads the
// new values.
bool AnalysisFrameForm::CaricaDa(const QString& path)
{
    AnalysisSettingsControls controls;
    AddSettingsControls(controls);
    return controls.LoadFrom(path);
}

// Sets a day and month while keeping the picker's year, or 2000 if it has no valid date. Values
// out of range are pulled to the nearest valid date: day 31 of month 4 becomes 30 April, and 0 and
// 0 become 1 January. A 29 February becomes 28 February when the year is not a leap year.
void SetYearWindowDate(QDateEdit* picker, int day, int month)
{
    const int year = picker->date().isValid() ? picker->date().year() : 2000;
    const int m = std::clamp(month, 1, 12);
    picker->setDate(QDate(year, m, std::clamp(day, 1, QDate(year, m, 1).daysInMonth())));
}

void AnalysisFrameForm::MakeYearWindowSpins(QSpinBox*& fromDay, QSpinBox*& toDay, QSpinBox*& fromMonth,
                                            QSpinBox*& toMonth)
{
    // The list holds the addresses of the caller's pointers, so the new boxes are assigned to the
    // caller's own variables. They have the dialog as parent, which deletes them, and they stay
    // hidden because they only carry numbers. Their range of 0 to 99 is wider than real days and
    // months; SetYearWindowDate narrows it.
    for (QSpinBox** spin : {&fromDay, &toDay, &fromMonth, &toMonth}) {
        *spin = new QSpinBox(this);
        (*spin)->setRange(0, 99);
        (*spin)->hide();
    }
}

// Copies the window dates into the hidden number boxes, day and month apart. It has to run before
// those boxes are saved, or they would carry older dates.
void AnalysisFrameForm::StoreYearWindow(QSpinBox* fromDay, QSpinBox* toDay, QSpinBox* fromMonth, QSpinBox* toMonth) const
{
    fromDay->setValue(DateTimePickerAnno1->date().day());
    toDay->setValue(DateTimePickerAnno2->date().day());
    fromMonth->setValue(DateTimePickerAnno1->date().month());
    toMonth->setValue(DateTimePickerAnno2->date().month());
}

// The reverse of StoreYearWindow, to be called after the number boxes have been loaded. The years
// of the two pickers are kept.
void AnalysisFrameForm::RestoreYearWindow(const QSpinBox* fromDay, const QSpinBox* toDay, const QSpinBox* fromMonth,
                                          const QSpinBox* toMonth)
{
    SetYearWindowDate(DateTimePickerAnno1, fromDay->value(), fromMonth->value());
    SetYearWindowDate(DateTimePickerAnno2, toDay->value(), toMonth->value());
}

void AnalysisFrameForm::MemorizzaClick()
{
    // The same settings identifier is passed for saving and for loading, and only the eighth
    // argument differs, true here and false in CaricaClick.
    const QString path = ChooseConfigurationFile(QString(), QString(), QString(), options_.settingsId, QString(),
                                                 QString(), QString(), true, false, true);
    if (!path.isEmpty())
        SalvaIn(path);
}

void AnalysisFrameForm::CaricaClick()
{
    const QString path = ChooseConfigurationFile(QString(), QString(), QString(), options_.settingsId, QString(),
                                                 QString(), QString(), false, false, true);
    // An empty path means that there is no file to load, and the controls keep their values.
    if (!path.isEmpty())
        CaricaDa(path);
}

void AnalysisFrameForm::CalcolatriceClick()
{
    ShowCalculator(QString(), false);
}

}  // namespace zel
