/*
 * Runs the dialog that searches a customer's support calls, prints a statement and charts the
 * result. SearchClick gathers the controls into criteria, stores the outcome in result_ and
 * refreshes the grid, the totals and the tabs from it. Statement and GroupClick take their calls
 * from the same result_, so these are the calls of the last search even if the criteria have
 * changed since. The charts page keeps its groups in its grid: ChartGroups reads the cells back,
 * so sorting and charting work on what is displayed. ShowSupportCallSearch fills the form through
 * PrepareSearch before showing it and remembers the two dates afterwards.
 */
#include "masterdata/support_call_search_form.h"

#include "archive/table_window.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "masterdata/category_tables.h"
#include "masterdata/support_call_register_form.h"
#include "output/chart_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

struct SupportCallSearchState {
    QDate RememberedSupportCallFrom;
    QDate RememberedSupportCallTo;
};

SupportCallSearchState supportCallSearchState;
// The reset assigns a fresh value into the same object and does not replace it, so the two
// references defined below stay bound to live members.
const StateResetRegistration resetSupportCallSearch([] { supportCallSearchState = SupportCallSearchState(); });

constexpr int kChartColumns = 5;
constexpr int kMinimumChartRows = 15;
// Limit on the rows measured when the result columns are fitted to their contents.
constexpr int kFitRowsLimit = 1000;
// Both arrays run in step with TextCriteria, and Criteria() relies on the same order: program,
// name, consultant, note. A change in one place must be made in all of them.
const char* const kCriterionNames[4] = {"Programma", "Nome", "Consulente", "Note"};
const char* const kCriterionTables[4] = {"ProgrammaInHL", "NomeInHL", "ConsulenteInHL", "NoteInHL"};

QPushButton* NewButton(const QString& caption, QWidget* parent, const QString& hint = QString())
{
    auto* button = new QPushButton(caption, parent);
    // In a dialog, Qt makes push buttons auto-default, so Enter in a text field would press one of
    // them.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QDate Today()
{
    // The program's own date is used first; the fallback serves when those three numbers do not
    // form a valid date.
    QDate today(TodayYear, TodayMonth, TodayDay);
    return today.isValid() ? today : CurrentDate();
}

QFont FixedFont()
{
    QFont fixed(QStringLiteral("Courier New"));
    // The hint makes Qt choose another fixed-width font where Courier New is missing. The totals
    // are padded with blanks and line up only in such a font.
    fixed.setStyleHint(QFont::Monospace);
    return fixed;
}

}  // namespace

QDate& RememberedSupportCallFrom = supportCallSearchState.RememberedSupportCallFrom;
QDate& RememberedSupportCallTo = supportCallSearchState.RememberedSupportCallTo;

QStringList SupportCallTypeFilterCaptions()
{
    // The order here is what SupportCallTypeFilterOf decodes: all types first, then the single
    // types without the entry for type 0, then the types in minutes, and the previous balance
    // last. Callers also select the types in minutes as the last entry but one.
    QStringList captions{QStringLiteral("< tutti >")};
    const QStringList types = SupportCallTypeCaptions();
    captions << types.mid(1);
    captions << QStringLiteral("1..9 Ass a minuti") << QStringLiteral("> Precedente");
    return captions;
}

int SupportCallTypeFilterOf(int index)
{
    const std::vector<int>& types = SupportCallTypeItems();
    // With ten items, types 0 to 9, this is 9: indexes 1 to 9 give a single type, 10 the types in
    // minutes and 11 the previous balance.
    const int typeCount = int(types.size()) - 1;  // from type 1
    // An index of -1, meaning no choice, also counts as all types.
    if (index <= 0)
        return kTypeFilterAll;
    if (index <= typeCount)
        return types[index];
    return index == typeCount + 1 ? kTypeFilterMinutes : kTypeFilterPrevious;
}

void ShowSupportCallSearch(const QString& code, const QString& name, const QString& program,
                           const QString& netAmount, const QString& grossAmount, const QString& consultant)
{
    // Without access to the module the form is not even built, and the remembered dates stay as
    // they were.
    if (!CheckModuleAccess(kSupportCallModule, false, true))
        return;
    TFormHotRic form;
    form.PrepareSearch(code, name, program, SupportCallTurnover(netAmount, grossAmount), consultant);
    ShowFormModal(form);
    // The dates are read while the form still exists, however it was closed, so closing without a
    // search also remembers them.
    RememberedSupportCallFrom = form.FromDate->date();
    RememberedSupportCallTo = form.ToDate->date();
}

TFormHotRic::TFormHotRic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHotRic"));
    setWindowTitle(QStringLiteral("Ricerca Hot Line"));

    MainPages = new QTabWidget(this);
    auto* dataPage = new QWidget(MainPages);
    ChartsPage = new QWidget(MainPages);
    MainPages->addTab(dataPage, QStringLiteral("Dati"));
    MainPages->addTab(ChartsPage, QStringLiteral("Grafici"));

    Pages = new QTabWidget(dataPage);
    SearchPage = new QWidget(Pages);
    TotalsPage = new QWidget(Pages);
    PrintPage = new QWidget(Pages);
    Pages->addTab(SearchPage, QStringLiteral("Ricerca"));
    Pages->addTab(TotalsPage, QStringLiteral("Totali"));
    Pages->addTab(PrintPage, QStringLiteral("Stampa"));
    Pages->setFixedWidth(440);

    StringGrid1 = new QTableWidget(0, kResultColumnCount, dataPage);
    StringGrid1->setHorizontalHeaderLabels(SupportCallResultHeaders());
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ApplyGridStyle(StringGrid1);

    // --- "Ricerca" ---
    auto* criteria = new QGridLayout;
    CodeBox = new QCheckBox(QStringLiteral("Codice"), SearchPage);
    CodeEdit = new QLineEdit(SearchPage);
    criteria->addWidget(CodeBox, 0, 0);
    criteria->addWidget(CodeEdit, 0, 1);
    for (int i = 0; i < 4; ++i) {
        // The four criteria get identical controls. Their index i ties each one to its caption, to
        // its lookup table and to its place in Criteria().
        TextCriterion& c = TextCriteria[i];
        c.box = new QCheckBox(QString::fromLatin1(kCriterionNames[i]), SearchPage);
        c.edit = new QLineEdit(SearchPage);
        c.startsWith = new QCheckBox(QStringLiteral("inizia"), SearchPage);
        c.contains = new QCheckBox(QStringLiteral("contiene"), SearchPage);
        c.contains->setChecked(true);
        c.negate = new QCheckBox(QStringLiteral("non"), SearchPage);
        c.table = NewButton(QStringLiteral("..."), SearchPage, QStringLiteral("Visualizza tabella associata al campo"));
        c.table->setFixedWidth(28);
        auto* options = new QHBoxLayout;
        options->addWidget(c.startsWith);
        options->addWidget(c.contains);
        options->addWidget(c.negate);
        // Each criterion takes two grid rows below the code, the text on one and the options on
        // the next: index 0 uses rows 1 and 2, index 3 uses rows 7 and 8.
        criteria->addWidget(c.box, 1 + 2 * i, 0);
        criteria->addWidget(c.edit, 1 + 2 * i, 1);
        criteria->addWidget(c.table, 1 + 2 * i, 2);
        criteria->addLayout(options, 2 + 2 * i, 1);
        // The criteria are compared in capitals.
        connect(c.edit, &QLineEdit::textEdited, this, [edit = c.edit](const QString& text) {
            // setText moves the cursor to the end, so without restoring it a letter typed in the
            // middle would throw the user out of place. The signal is textEdited, which setText
            // does not emit, so this does not call itself.
            const int at = edit->cursorPosition();
            edit->setText(UpperCaseText(text));
            edit->setCursorPosition(at);
        });
        // The clicked signal comes from the user and not from setChecked, which is why code that
        // ticks boxes itself has to call UpdateVisibility afterwards.
        connect(c.box, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });
        connect(c.table, &QPushButton::clicked, this, [this, i] { CriterionTableClick(i); });
    }
    connect(CodeEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        CodeEdit->setText(UpperCaseText(text));
    });
    connect(CodeBox, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });

    TypeGroup = new RadioGroupBox(QStringLiteral(" Assistenza "), SearchPage);
    TypeGroup->setColumns(2);
    TypeGroup->setItems(SupportCallTypeFilterCaptions());

    FromBox = new QCheckBox(QStringLiteral("da data"), SearchPage);
    ToBox = new QCheckBox(QStringLiteral("a data"), SearchPage);
    FromDate = new QDateEdit(SearchPage);
    ToDate = new QDateEdit(SearchPage);
    for (QDateEdit* edit : {FromDate, ToDate}) {
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setCalendarPopup(true);
    }
    auto* presets = new QHBoxLayout;
    // The index is the preset number that SetSupportCallPeriod expects. The first three captions
    // depend on the current date and are set in PrepareSearch.
    for (int i = 0; i < 6; ++i) {
        PeriodButtons[i] = NewButton(QString(), SearchPage);
        PeriodButtons[i]->setFlat(true);
        presets->addWidget(PeriodButtons[i]);
        connect(PeriodButtons[i], &QPushButton::clicked, this, [this, i] { SetSupportCallPeriod(i); });
    }
    PeriodButtons[3]->setText(QStringLiteral(" 1 "));
    PeriodButtons[4]->setText(QStringLiteral(" 2 "));
    PeriodButtons[5]->setText(QStringLiteral(" 3 "));
    YearStartButton = NewButton(QStringLiteral("|<"), SearchPage, QStringLiteral("Imposta l'inizio anno"));
    SameDateButton = NewButton(QStringLiteral("="), SearchPage, QStringLiteral("Rende uguale la seconda data"));
    auto* dates = new QGridLayout;
    dates->addLayout(presets, 0, 0, 1, 4);
    dates->addWidget(FromBox, 1, 0);
    dates->addWidget(FromDate, 1, 1);
    dates->addWidget(YearStartButton, 1, 2);
    dates->addWidget(ToBox, 2, 0);
    dates->addWidget(ToDate, 2, 1);
    dates->addWidget(SameDateButton, 2, 2);

    ListBox = new QCheckBox(QStringLiteral("Visualizza in Tabella"), SearchPage);
    ListBox->setChecked(true);
    SearchButton = NewButton(QStringLiteral("Ricerca"), SearchPage);
    ResultLabel = new QLabel(SearchPage);
    TurnoverLabel = new QLabel(SearchPage);
    TurnoverLabel->setFont(FixedFont());
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(ListBox);
    searchRow->addStretch(1);
    searchRow->addWidget(SearchButton);

    auto* searchLayout = new QVBoxLayout(SearchPage);
    searchLayout->addLayout(criteria);
    searchLayout->addWidget(TypeGroup);
    searchLayout->addLayout(dates);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(ResultLabel);
    searchLayout->addWidget(TurnoverLabel);
    searchLayout->addStretch(1);

    connect(FromBox, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });
    connect(ToBox, &QCheckBox::clicked, this, [this] { UpdateVisibility(); });
    connect(YearStartButton, &QPushButton::clicked, this, [this] { YearStartClick(); });
    connect(SameDateButton, &QPushButton::clicked, this, [this] { SameDateClick(); });
    connect(SearchButton, &QPushButton::clicked, this, [this] { SearchClick(); });

    // --- "Totali" ---
    auto* totalsLayout = new QVBoxLayout(TotalsPage);
    // Eight labels take the search totals and eleven the period figures, filled by position in
    // ShowTotals. If either list of texts grows, this count must grow with it, or the last texts
    // are not shown.
    for (int i = 0; i < 8 + 11; ++i) {
        auto* label = new QLabel(TotalsPage);
        label->setFont(FixedFont());
        TotalsLabels.push_back(label);
        totalsLayout->addWidget(label);
        if (i == 7)
            totalsLayout->addSpacing(8);
    }
    totalsLayout->addStretch(1);

    // --- "Stampa" ---
    PrintRowsGroup = new RadioGroupBox(QStringLiteral(" Stampare le righe ... "), PrintPage);
    // The item order must match SupportCallPrintRows, because the selected index is used directly
    // as that value.
    PrintRowsGroup->setItems({QStringLiteral("tutte"), QStringLiteral("da \"Rimanenti\" = 0"),
                              QStringLiteral("le ultime"), QStringLiteral("a partire da riga"),
                              QStringLiteral("da riga")});
    PrintRowsGroup->setItemIndex(kPrintLastRows);
    const auto spin = [this](int value) {
        auto* box = new QSpinBox(PrintPage);
        // Rows are counted from 1. An upper value beyond the result does no harm, as the statement
        // clamps it to the rows there are.
        box->setRange(1, 999999);
        box->setValue(value);
        return box;
    };
    LastCountSpin = spin(35);
    FromRowSpin = spin(1);
    RangeFirstSpin = spin(1);
    RangeLastSpin = spin(1);
    auto* spins = new QGridLayout;
    spins->addWidget(new QLabel(QStringLiteral("le ultime"), PrintPage), 0, 0);
    spins->addWidget(LastCountSpin, 0, 1);
    spins->addWidget(new QLabel(QStringLiteral("righe"), PrintPage), 0, 2);
    spins->addWidget(new QLabel(QStringLiteral("a partire da riga"), PrintPage), 1, 0);
    spins->addWidget(FromRowSpin, 1, 1);
    spins->addWidget(new QLabel(QStringLiteral("da riga"), PrintPage), 2, 0);
    spins->addWidget(RangeFirstSpin, 2, 1);
    spins->addWidget(new QLabel(QStringLiteral(" a "), PrintPage), 2, 2);
    spins->addWidget(RangeLastSpin, 2, 3);
    ReplaceNameBox = new QCheckBox(QStringLiteral("Sostituire il Nome"), PrintPage);
    ReplaceNameBox->setChecked(true);
    CarryBalanceBox = new QCheckBox(QStringLiteral("Riporta il saldo precedente"), PrintPage);
    CarryBalanceBox->setChecked(true);
    PrintDateTimeBox = new QCheckBox(QStringLiteral("Stampa Data e Ora"), PrintPage);
    PrintButton = NewButton(QStringLiteral("Stampa"), PrintPage);
    auto* printLayout = new QVBoxLayout(PrintPage);
    printLayout->addWidget(PrintRowsGroup);
    printLayout->addLayout(spins);
    printLayout->addWidget(ReplaceNameBox);
    printLayout->addWidget(CarryBalanceBox);
    printLayout->addWidget(PrintDateTimeBox);
    printLayout->addWidget(PrintButton);
    printLayout->addStretch(1);
    connect(PrintRowsGroup, &RadioGroupBox::itemClicked, this, [this] { PrintOptionsChange(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintClick(); });

    CloseButton = NewButton(QStringLiteral("Chiudi"), dataPage);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* left = new QVBoxLayout;
    left->addWidget(Pages, 1);
    left->addWidget(CloseButton);
    auto* dataLayout = new QHBoxLayout(dataPage);
    dataLayout->addLayout(left);
    dataLayout->addWidget(StringGrid1, 1);

    // --- "Grafici" ---
    ChartGrid = new QTableWidget(kMinimumChartRows, kChartColumns, ChartsPage);
    ChartGrid->verticalHeader()->hide();
    // Unlike the result grid, this one can be edited, and the edits count: sorting and charting
    // read the cells back.
    ChartGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    ApplyGridStyle(ChartGrid);
    // The viewport is watched because its width sets the column widths, and it can change without
    // the dialog being resized.
    ChartGrid->viewport()->installEventFilter(this);
    GroupingCombo = new QComboBox(ChartsPage);
    GroupingCombo->addItems(SupportCallGroupingEntries());
    // Groupings are numbered from 1 and combo entries from 0.
    GroupingCombo->setCurrentIndex(kDefaultGrouping - 1);
    ValueGroup = new RadioGroupBox(QStringLiteral(" Analizzare "), ChartsPage);
    ValueGroup->setColumns(2);
    ValueGroup->setItems(SupportCallChartValueCaptions());
    ValueGroup->setItemIndex(kValueDuration);
    FourDigitYearsBox = new QCheckBox(QStringLiteral("Anno a 4 cifre"), ChartsPage);
    FourDigitYearsBox->setChecked(true);
    DivideBox = new QCheckBox(QStringLiteral("Dividere i risultati per il valore"), ChartsPage);
    DivisorEdit = new QLineEdit(ChartsPage);
    ModeGroup = new RadioGroupBox(QStringLiteral(" Grafico "), ChartsPage);
    ModeGroup->setItems(SupportCallChartModeCaptions());
    ModeGroup->setItemIndex(kChartNormal);
    DifferenceBox = new QCheckBox(QStringLiteral("Diff."), ChartsPage);
    MovingCountSpin = new QSpinBox(ChartsPage);
    MovingCountSpin->setRange(1, 100);
    MovingCountSpin->setValue(3);
    TitleEdit = new QLineEdit(ChartsPage);
    CutLabelsBox = new QCheckBox(QStringLiteral("Utilizza nei grafici un numero max di caratteri"), ChartsPage);
    MaxCharactersSpin = new QSpinBox(ChartsPage);
    MaxCharactersSpin->setRange(1, 200);
    MaxCharactersSpin->setValue(10);
    GroupCountLabel = new QLabel(QStringLiteral("0"), ChartsPage);
    ModeLabel = new QLabel(ChartsPage);
    OrderGroup = new RadioGroupBox(QStringLiteral(" Ordinare per ... "), ChartsPage);
    OrderGroup->setItems({QStringLiteral("descrizione"), QStringLiteral("valore"), QStringLiteral("percentuale"),
                          QStringLiteral("nessuno")});
    OrderGroup->setItemIndex(3);
    AscendingBox = new QCheckBox(QStringLiteral("ordinamento crescente"), ChartsPage);
    GroupButton = NewButton(QStringLiteral("Elabora"), ChartsPage);
    SortButton = NewButton(QStringLiteral("Ordina"), ChartsPage);
    ChartsCloseButton = NewButton(QStringLiteral("Chiudi"), ChartsPage);
    const char* const chartHints[8] = {"Grafico a barre", "Grafico circolare", "Grafico Lineare", "Grafico orizzontale",
                                       "Grafico Volumetrico", "Grafico a Punti", "Grafico multi barre",
                                       "Grafico multi barre di confronto"};
    // The index is passed to ChartClick, which picks the window by it; 6 and 7 are the two charts
    // with several series.
    for (int i = 0; i < 8; ++i) {
        ChartButtons[i] = NewButton(i == 0 ? QStringLiteral("Grafico a Barre") : QStringLiteral("Grafico"), ChartsPage,
                                    QString::fromLatin1(chartHints[i]));
        connect(ChartButtons[i], &QPushButton::clicked, this, [this, i] { ChartClick(i); });
    }

    auto* options = new QTabWidget(ChartsPage);
    auto* mainOptions = new QWidget(options);
    auto* various = new QWidget(options);
    options->addTab(mainOptions, QStringLiteral("Grafico"));
    options->addTab(various, QStringLiteral("Vari"));
    options->setFixedWidth(440);
    auto* optionsLayout = new QGridLayout(mainOptions);
    // Adding a widget to this layout moves it under the tab's page, so the controls created above
    // with ChartsPage as parent end up inside the tab.
    optionsLayout->addWidget(new QLabel(QStringLiteral("Raggruppati per:"), mainOptions), 0, 0);
    optionsLayout->addWidget(GroupingCombo, 0, 1, 1, 2);
    optionsLayout->addWidget(ValueGroup, 1, 0, 1, 3);
    optionsLayout->addWidget(FourDigitYearsBox, 2, 0, 1, 3);
    optionsLayout->addWidget(DivideBox, 3, 0, 1, 2);
    optionsLayout->addWidget(DivisorEdit, 3, 2);
    optionsLayout->addWidget(ModeGroup, 4, 0, 1, 2);
    auto* modeSide = new QVBoxLayout;
    modeSide->addWidget(DifferenceBox);
    modeSide->addWidget(MovingCountSpin);
    modeSide->addStretch(1);
    optionsLayout->addLayout(modeSide, 4, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Titolo"), mainOptions), 5, 0);
    optionsLayout->addWidget(TitleEdit, 5, 1, 1, 2);
    optionsLayout->addWidget(CutLabelsBox, 6, 0, 1, 2);
    optionsLayout->addWidget(MaxCharactersSpin, 6, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Trovati:"), mainOptions), 7, 0);
    optionsLayout->addWidget(GroupCountLabel, 7, 1);
    optionsLayout->addWidget(ModeLabel, 8, 0, 1, 3);
    optionsLayout->setRowStretch(9, 1);
    auto* variousLayout = new QVBoxLayout(various);
    variousLayout->addWidget(OrderGroup);
    variousLayout->addWidget(AscendingBox);
    variousLayout->addWidget(SortButton);
    variousLayout->addStretch(1);

    auto* chartButtons = new QGridLayout;
    chartButtons->addWidget(GroupButton, 0, 0);
    chartButtons->addWidget(ChartsCloseButton, 0, 1);
    // Two buttons to a row, below the row of "Elabora" and "Chiudi": button 5 goes to row 3,
    // column 1.
    for (int i = 0; i < 8; ++i)
        chartButtons->addWidget(ChartButtons[i], 1 + i / 2, i % 2);
    auto* chartsLeft = new QVBoxLayout;
    chartsLeft->addWidget(options, 1);
    chartsLeft->addLayout(chartButtons);
    auto* chartsLayout = new QHBoxLayout(ChartsPage);
    chartsLayout->addLayout(chartsLeft);
    chartsLayout->addWidget(ChartGrid, 1);

    connect(GroupButton, &QPushButton::clicked, this, [this] { GroupClick(); });
    connect(SortButton, &QPushButton::clicked, this, [this] { SortClick(); });
    connect(ChartsCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ModeGroup, &RadioGroupBox::itemClicked, this, [this] { ChartModeChange(); });
    // The direction of sorting means nothing for the fourth entry, "nessuno", so the tick is
    // hidden there. That entry is the initial choice, hence the explicit hiding at the end of the
    // constructor.
    connect(OrderGroup, &RadioGroupBox::itemClicked, this,
            [this](int index) { AscendingBox->setVisible(index >= 0 && index < 3); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(MainPages);

    // This selects the types in minutes, the last caption but one. The calls from here on read
    // controls of several pages, so they must stay after all the widgets have been created.
    TypeGroup->setItemIndex(int(SupportCallTypeFilterCaptions().size()) - 2);
    FillChartGrid({});
    ChartModeChange();
    AscendingBox->setVisible(false);
    UpdateVisibility();
    resize(1220, 740);
}

void TFormHotRic::PrepareSearch(const QString& code, const QString& name, const QString& program, double turnover,
                                const QString& consultant)
{
    turnover_ = turnover;
    CodeEdit->setText(UpperCaseText(code));
    // The texts are filled in but their boxes are not ticked here, so program, name and consultant
    // limit the search only once the user ticks them.
    TextCriteria[0].edit->setText(UpperCaseText(program));
    TextCriteria[1].edit->setText(UpperCaseText(name));
    TextCriteria[2].edit->setText(UpperCaseText(consultant));
    FromBox->setChecked(true);
    CodeBox->setChecked(!IsBlank(code));
    TypeGroup->setItemIndex(int(SupportCallTypeFilterCaptions().size()) - 2);
    // Both remembered dates must be valid, or today is used for both ends.
    const bool remembered = RememberedSupportCallFrom.isValid() && RememberedSupportCallTo.isValid();
    FromDate->setDate(remembered ? RememberedSupportCallFrom : Today());
    ToDate->setDate(remembered ? RememberedSupportCallTo : Today());
    // When a customer code is given, the start goes back to 1 January 2011 whatever was
    // remembered, while the end date keeps the value just set.
    if (!IsBlank(code))
        FromDate->setDate(QDate(2011, 1, 1));
    TurnoverLabel->setText(QStringLiteral("Fatturato       ") + FormatNumber(DocumentTotalsFormatCode, false, turnover));
    const QDate today = Today();
    // On 5 March 2024 the captions are " 5 ", the name of the month and "2024".
    PeriodButtons[0]->setText(u' ' + QString::number(today.day()) + u' ');
    PeriodButtons[1]->setText(MonthFullName(today.month()));
    PeriodButtons[2]->setText(QString::number(today.year()));
    MainPages->setCurrentIndex(0);
    Pages->setCurrentWidget(SearchPage);
    UpdateVisibility();
}

SupportCallCriteria TFormHotRic::Criteria() const
{
    SupportCallCriteria c;
    c.codeOn = CodeBox->isChecked();
    // The code selects the register to read and is copied into each listed row, so surrounding
    // blanks are removed here.
    c.code = TrimControlChars(CodeEdit->text());
    // These pointers follow the order of TextCriteria, so one loop can fill the four named
    // members.
    SupportCallTextCriterion* texts[4] = {&c.program, &c.name, &c.consultant, &c.note};
    for (int i = 0; i < 4; ++i) {
        const TextCriterion& box = TextCriteria[i];
        *texts[i] = {box.box->isChecked(), box.edit->text(), box.startsWith->isChecked(), box.contains->isChecked(),
                     box.negate->isChecked()};
    }
    c.typeFilter = SupportCallTypeFilterOf(TypeGroup->itemIndex());
    c.fromOn = FromBox->isChecked();
    c.toOn = ToBox->isChecked();
    // The dates are passed on even when their boxes are not ticked; the two flags decide whether
    // they limit the search.
    c.from = FromDate->date();
    c.to = ToDate->date();
    c.listInTable = ListBox->isChecked();
    return c;
}

void TFormHotRic::UpdateVisibility()
{
    // Everything here is worked out afresh from the boxes, the print choice and result_, so the
    // method can be called at any time once the constructor has built the controls, and repeating
    // it changes nothing.
    CodeEdit->setVisible(CodeBox->isChecked());
    for (const TextCriterion& c : TextCriteria) {
        const bool on = c.box->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{c.edit, c.startsWith, c.contains, c.negate, c.table})
            w->setVisible(on);
    }
    FromDate->setVisible(FromBox->isChecked());
    YearStartButton->setVisible(FromBox->isChecked());
    ToDate->setVisible(ToBox->isChecked());
    // Copying the first date into the second makes sense only when both are in use.
    SameDateButton->setVisible(FromBox->isChecked() && ToBox->isChecked());
    // A statement is made from listed rows, so the tab disappears after a search that listed
    // nothing or was run without "Visualizza in Tabella".
    Pages->setTabVisible(Pages->indexOf(PrintPage), result_.listed && !result_.rows.empty());
    const int rows = PrintRowsGroup->itemIndex();
    LastCountSpin->setVisible(rows == kPrintLastRows);
    FromRowSpin->setVisible(rows == kPrintFromRow);
    RangeFirstSpin->setVisible(rows == kPrintRowRange);
    RangeLastSpin->setVisible(rows == kPrintRowRange);
    CarryBalanceBox->setVisible(SupportCallCarryBalanceVisible(rows));
}

void TFormHotRic::PrintOptionsChange()
{
    // Each click on a print choice sets the tick to that choice's default, which overwrites what
    // the user had set by hand.
    CarryBalanceBox->setChecked(SupportCallCarryBalanceDefault(PrintRowsGroup->itemIndex()));
    UpdateVisibility();
}

void TFormHotRic::SetSupportCallPeriod(int preset)
{
    const QDate today = Today();
    // Presets 0, 1 and 2 are today, the whole current month and the whole current year. Only the
    // dates change: whether they limit the search still depends on the two boxes.
    switch (preset) {
    case 0:
        FromDate->setDate(today);
        ToDate->setDate(today);
        break;
    case 1:
        FromDate->setDate(QDate(today.year(), today.month(), 1));
        ToDate->setDate(QDate(today.year(), today.month(), DaysInMonth(today.month(), today.year())));
        break;
    case 2:
        FromDate->setDate(QDate(today.year(), 1, 1));
        ToDate->setDate(QDate(today.year(), 12, 31));
        break;
    default:
        // Presets 3, 4 and 5 go back 1, 2 and 3 years from today.
        FromDate->setDate(SupportCallYearsBack(today, preset - 2));
        ToDate->setDate(today);
        break;
    }
}

void TFormHotRic::YearStartClick()
{
    // The year is that of today, not the one already in the field.
    FromDate->setDate(QDate(Today().year(), 1, 1));
}

void TFormHotRic::SameDateClick()
{
    ToDate->setDate(FromDate->date());
}

void TFormHotRic::CriterionTableClick(int index)
{
    if (index < 0 || index > 3)
        return;
    QLineEdit* edit = TextCriteria[index].edit;
    // The picker works on a copy of the current text, and the field changes only if the choice was
    // confirmed.
    QString result = edit->text();
    const QString title = QString::fromLatin1(kCriterionNames[index]);
    PickValueFromTable(title, title, QString::fromLatin1(kCriterionTables[index]), result, -1, true, true, false,
                       edit->text());
    if (TableChoiceConfirmed)
        edit->setText(UpperCaseText(result));
}

void TFormHotRic::SearchClick()
{
    ShowWaitMessage(QStringLiteral("Ricerco ..."));
    // The result has to be stored first, because the grid, the totals and the visible tabs below
    // are all drawn from result_.
    result_ = RunSupportCallSearch(Criteria());
    HideWaitWindow();
    FillResultGrid();
    ResultLabel->setText(SupportCallResultLabel(result_.totals.matches));
    // With no lower limit the period figures still need a start, so the hidden date is set to 28
    // February 2002. This has to come before ShowTotals, which reads the field.
    if (!FromBox->isChecked())
        FromDate->setDate(QDate(2002, 2, 28));
    ShowTotals();
    // The print tab may still be hidden from an earlier search, so its visibility is settled
    // before a page is chosen.
    UpdateVisibility();
    const bool byCustomer = CodeBox->isChecked() || TextCriteria[1].box->isChecked();
    // The print page opens only for listed calls of a customer, chosen by code or by name;
    // otherwise the totals are shown.
    Pages->setCurrentWidget(result_.totals.matches > 0 && result_.listed && byCustomer ? PrintPage : TotalsPage);
    UpdateChartColumns();
}

void TFormHotRic::FillResultGrid()
{
    StringGrid1->clearContents();
    // A search that was not listed empties the grid, so rows from an earlier search do not stay
    // beside the new totals.
    const int rows = result_.listed ? int(result_.rows.size()) : 0;
    StringGrid1->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kResultColumnCount; ++c)
            SetGridCellText(StringGrid1, r, c, result_.rows[r].value(c));
    }
    // Fitting reads every cell: the first thousand rows are enough.
    StringGrid1->horizontalHeader()->setResizeContentsPrecision(std::min(rows, kFitRowsLimit));
    StringGrid1->resizeColumnsToContents();
}

void TFormHotRic::ShowTotals()
{
    const QStringList totals = SupportCallSearchTotalsTexts(result_.totals);
    // The period runs between the two date fields even when their boxes are not ticked, so the
    // means refer to those dates and not to the first and last call found.
    const SupportCallPeriodFigures period =
        ComputeSupportCallPeriod(FromDate->date(), ToDate->date(), result_.totals, turnover_);
    const QStringList texts = totals + period.texts;
    // A position past the end of the list gives an empty text, which clears the label.
    for (int i = 0; i < int(TotalsLabels.size()); ++i)
        TotalsLabels[i]->setText(texts.value(i));
    // Label 6 is the "Rimanenti" line, the seventh text of SupportCallSearchTotalsTexts; if that
    // order changes, this index must follow. Zero counts as green.
    TotalsLabels[6]->setStyleSheet(result_.totals.balance < 0 ? QStringLiteral("color: red;")
                                                              : QStringLiteral("color: green;"));
}

SupportCallStatement TFormHotRic::Statement() const
{
    SupportCallPrintOptions o;
    o.rows = PrintRowsGroup->itemIndex();
    o.lastCount = LastCountSpin->value();
    o.fromRow = FromRowSpin->value();
    o.rangeFirst = RangeFirstSpin->value();
    o.rangeLast = RangeLastSpin->value();
    o.replaceName = ReplaceNameBox->isChecked();
    o.carryBalance = CarryBalanceBox->isChecked() && result_.listed;
    o.printDateTime = PrintDateTimeBox->isChecked();
    // The total row has no code and is left out here, so a row range typed by the user counts
    // calls only and the statement adds its own totals.
    std::vector<QStringList> calls;
    for (const QStringList& row : result_.rows) {
        if (!IsBlank(row.value(kResultCode)))
            calls.push_back(row);
    }
    // This repeats the rule of SearchClick: a ticked code or name makes it a customer's statement,
    // with the detailed note and the name in the title.
    const bool byCustomer = CodeBox->isChecked() || TextCriteria[1].box->isChecked();
    return PrepareSupportCallStatement(calls, o, TextCriteria[1].edit->text(), byCustomer, FromDate->date(),
                                       ToDate->date());
}

void TFormHotRic::PrintClick()
{
    const SupportCallStatement s = Statement();
    // The warning only informs; the preview follows in any case.
    if (!s.warning.isEmpty())
        ShowWarning(s.warning);
    // The captions are written as row 0 of the grid itself, hence one row more than the statement
    // has and the shift by one when the cells are copied.
    QTableWidget grid(int(s.rows.size()) + 1, kResultColumnCount);
    const QStringList headers = SupportCallResultHeaders();
    for (int c = 0; c < kResultColumnCount; ++c)
        SetGridCellText(&grid, 0, c, headers[c]);
    for (int r = 0; r < int(s.rows.size()); ++r) {
        for (int c = 0; c < kResultColumnCount; ++c)
            SetGridCellText(&grid, r + 1, c, s.rows[r].value(c));
    }
    // The text columns are marked for left alignment, by their result column index.
    GridLeftAlignedColumns left;
    for (int c : {kResultDescription, kResultDateTime, kResultDate, kResultProgram, kResultConsultant, kResultNote})
        left.set(c);
    PreviewGridForPrint(&grid, kSupportCallPrintSlot, 0, s.note, s.title, printMask_, left, 0, grid.rowCount() - 1, 0,
                        kResultColumnCount - 1);
}

void TFormHotRic::UpdateChartColumns()
{
    const int width = ChartGrid->viewport()->width();
    // A width of 500 gives 100, 50, 40 and 40 to columns 1 to 4 and leaves 270, of which the first
    // column takes 266. It never goes below 40, even if the columns then exceed the view.
    const int widths[kChartColumns - 1] = {width * 20 / 100, width * 10 / 100, width * 8 / 100, width * 8 / 100};
    int rest = width;
    for (int c = 1; c < kChartColumns; ++c) {
        ChartGrid->setColumnWidth(c, widths[c - 1]);
        rest -= widths[c - 1];
    }
    ChartGrid->setColumnWidth(0, std::max(rest - 4, 40));
}

void TFormHotRic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateChartColumns();
}

bool TFormHotRic::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's width is known only once its page is shown.
    if (watched == ChartGrid->viewport() && event->type() == QEvent::Resize)
        UpdateChartColumns();
    // The event is only observed: it goes on to the base class, so the grid still handles its own
    // resizing.
    return QDialog::eventFilter(watched, event);
}

void TFormHotRic::FillChartGrid(const SupportCallChartGroups& groups)
{
    const int grouping = ParseCategoryNumber(GroupingCombo->currentText());
    // With nothing selected the index is -1, which is read as the first value.
    const int value = std::max(ValueGroup->itemIndex(), 0);
    ChartGrid->setHorizontalHeaderLabels({SupportCallGroupingName(grouping), SupportCallChartValueHeader(value),
                                          QStringLiteral("%"), QStringLiteral("Grafico"), QStringLiteral("N.")});
    // The grid has at least as many rows as the result grid and never fewer than 15: 40 result
    // rows and 12 groups give 40 rows, 6 result rows and 12 groups give 15.
    const int rows = std::max({int(StringGrid1->rowCount()), kMinimumChartRows, int(groups.rows.size())});
    ChartGrid->clearContents();
    ChartGrid->setRowCount(rows);
    for (int r = 0; r < int(groups.rows.size()); ++r) {
        const SupportCallChartRow& g = groups.rows[r];
        const QString cells[kChartColumns] = {g.label, g.value, g.percent, g.chart, g.number};
        for (int c = 0; c < kChartColumns; ++c)
            SetGridCellText(ChartGrid, r, c, cells[c]);
    }
    // The count is kept because ChartGroups needs it to know how far to read the cells, and
    // ChartClick to see whether anything has been grouped.
    groupCount_ = groups.groupCount;
    GroupCountLabel->setText(QString::number(groupCount_));
}

SupportCallChartGroups TFormHotRic::ChartGroups() const
{
    SupportCallChartGroups groups;
    groups.groupCount = groupCount_;
    // The row after the last group is read too when the grid has it: a count of 12 reads rows 0 to
    // 12, so the list can be one longer than groupCount.
    for (int r = 0; r <= groupCount_ && r < ChartGrid->rowCount(); ++r) {
        groups.rows.push_back({GridCellText(ChartGrid, r, 0), GridCellText(ChartGrid, r, 1),
                               GridCellText(ChartGrid, r, 2), TrimControlChars(GridCellText(ChartGrid, r, 3)),
                               GridCellText(ChartGrid, r, 4)});
    }
    return groups;
}

void TFormHotRic::GroupClick()
{
    SupportCallGroupingOptions o;
    o.grouping = ParseCategoryNumber(GroupingCombo->currentText());
    o.value = std::max(ValueGroup->itemIndex(), 0);
    o.fourDigitYears = FourDigitYearsBox->isChecked();
    o.divide = DivideBox->isChecked();
    o.divisor = DivisorEdit->text();
    // The grouping works on listed rows only, so a search run without the table gives no groups
    // even if it found calls. The rows go in as they stand, with the total row when there is one.
    std::vector<QStringList> rows = result_.listed ? result_.rows : std::vector<QStringList>();
    FillChartGrid(GroupSupportCalls(rows, o));
    ChartGrid->setCurrentCell(0, 0);
    ChartModeChange();
    UpdateChartColumns();
}

void TFormHotRic::SortClick()
{
    // The groups make a round trip from the grid through the sort and back, so changes typed into
    // the cells are sorted along and kept.
    SupportCallChartGroups groups = ChartGroups();
    const int index = OrderGroup->itemIndex();
    // With no entry selected the order is also none.
    const int order = index == 0 ? kOrderLabel : index == 1 ? kOrderValue : index == 2 ? kOrderPercent : kOrderNone;
    SortSupportCallGroups(groups, order, AscendingBox->isChecked(), ChartGrid->rowCount());
    FillChartGrid(groups);
}

void TFormHotRic::ChartModeChange()
{
    const int mode = ModeGroup->itemIndex();
    ModeLabel->setText(SupportCallChartModeLabel(mode));
    // The difference applies to the three modes with a mean, and the number of values to the
    // moving mean alone.
    DifferenceBox->setVisible(mode == kChartRunningMean || mode == kChartWithMean || mode == kChartMovingMean);
    MovingCountSpin->setVisible(mode == kChartMovingMean);
}

void TFormHotRic::ChartClick(int chart)
{
    // Grouping runs by itself only when there are no groups yet. Existing ones are left alone,
    // which preserves their sorting and any cell changed by hand.
    if (groupCount_ == 0)
        GroupClick();
    SupportCallChartOptions o;
    o.title = TitleEdit->text();
    o.mode = std::max(ModeGroup->itemIndex(), 0);
    o.difference = DifferenceBox->isChecked();
    o.movingCount = MovingCountSpin->value();
    // The last two buttons, 6 and 7, open the charts with several series, and the data has to be
    // built differently for them.
    o.multiBar = chart >= 6;
    o.cutLabels = CutLabelsBox->isChecked();
    o.maxCharacters = MaxCharactersSpin->value();
    o.grouping = ParseCategoryNumber(GroupingCombo->currentText());
    const SupportCallChartData data = BuildSupportCallChartData(ChartGroups(), o);
    // The chart windows receive at most a number of series, so the data must be written before one
    // is opened. If writing fails or gives no rows, no window appears.
    if (!WriteSupportCallChartData(data) || data.rowsWritten == 0)
        return;
    switch (chart) {
    case 0: ShowBarChart(); break;
    case 1: ShowPieChart(); break;
    case 2: ShowLineChart(); break;
    case 3: ShowHorizontalBarChart(); break;
    case 4: ShowVolumeChart(); break;
    case 5: ShowPointChart(); break;
    case 6: ShowMultiBarChart(data.seriesCount); break;
    default: ShowMultiBarComparisonChart(data.seriesCount); break;
    }
}

}  // namespace zel
