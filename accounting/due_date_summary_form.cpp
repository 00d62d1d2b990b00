/*
 * Runs the window that summarises the due dates of the ticked books over twelve months: one
 * calendar column per month, one row per day, each cell holding a count or a sum of amounts.
 * SearchDueDates loads the ticked books in turn through the shared current-book variables, fills
 * the calendar and found_, then puts the earlier book back. A click on a day copies its entries
 * from found_ to the second tab, and a double click there opens the book for editing. Parameters
 * travel as positional text lines between SaveParameters and LoadParameters. The form must be
 * constructed, then prepared, then shown; its destructor remembers the period for the next
 * opening.
 */
#include "accounting/due_date_summary_form.h"

#include "accounting/due_date_book_chooser.h"
#include "accounting/due_date_books.h"
#include "accounting/due_dates_form.h"
#include "accounting/editor_parts.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_forms.h"
#include "archive/named_configurations.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Rows 0 and 1 hold the year and the month name, rows 2 to 32 the days, row 33 stays blank and row
// 34 holds the totals. Column 0 holds the day numbers, columns 1 to 12 the months.
constexpr int kCalendarRows = 35;
constexpr int kCalendarColumns = 13;
constexpr int kFirstDayRow = 2;  // day d stands in row d + 1
constexpr int kLastDayRow = 32;
constexpr int kTotalsRow = 34;
constexpr int kSummaryPrintSlot = 15;
// The number of lines SaveParameters writes before EndBlock and LoadParameters reads: 11 flags, 3
// period numbers, 3 dates, 2 choices, 2 texts and 1 line of ticks, 22 in all. A parameter added to
// one method needs the same place in the other, and this count raised.
constexpr int kParameterValueLines = 22;
constexpr int kParameterReserveLines = 60;
// The flags come first in the file, so that LoadParameters can check them before it touches a
// widget.
constexpr int kFlagLines = 11;
const QString kConfigurationExtension = QStringLiteral("~11");
const QString kLockSubject = QStringLiteral("Scadenze");
const QString kEditorHelpPage = QStringLiteral("scadenze\\in_scadenza.html");

// Windows colour values (red + 256 green + 65536 blue).
constexpr int kSaturdayText = 0x000080;
// The lowest byte is red, so this is pure red and kDayText pure blue, the reverse of the RRGGBB
// order of web colours.
constexpr int kSundayText = 0x0000FF;
constexpr int kDayText = 0xFF0000;
// Red 157, green 255, blue 163: a pale green. It takes precedence over the pink of a Sunday in
// CellBackground.
constexpr int kDueDayBackground = 157 + 255 * 256 + 163 * 65536;
constexpr int kFreeSundayBackground = 255 + 230 * 256 + 230 * 65536;

// "Visualizza filtri", kept in the personalisation file.
constexpr int kShowFiltersLine = 520;

// The period of the last closing, kept for the run.
struct SummaryMemory {
    // False until the first form of the run is built; the constructor then replaces the zero years
    // with real ones.
    bool set = false;
    int year = 0;
    int month = 1;
    // The year that goes with month. It is kept apart from year, which belongs to the choice
    // "anno", because the two differ when the previous month falls in the year before.
    int monthYear = 0;
    int choice = 1;  // 0 "anno", 1 the previous month, 2 "dal mese"
};
SummaryMemory summaryMemory;
// The registered function puts the defaults back, set included, so the next form built after a
// reset starts again from today's date.
const StateResetRegistration resetSummary([] { summaryMemory = SummaryMemory(); });

// Gives the month before today's through its two reference parameters, whose incoming values are
// ignored. In January 2025 the month becomes 0, which is turned into 12 and the year into 2024.
void PreviousMonth(int& month, int& year)
{
    month = TodayMonth - 1;
    year = TodayYear;
    if (month < 1) {
        month = 12;
        --year;
    }
}

}  // namespace

// Builds the widgets, connects them and then sets their first values, in that order: the initial
// setChecked calls already fire the connected slots, which need the widgets to exist. The default
// parameter file is not read here but in Prepare.
TFormRpScad::TFormRpScad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRpScad"));
    setWindowTitle(QStringLiteral("Riepilogo scadenze"));

    PageControl = new QTabWidget(this);
    TabParametri = new QWidget(PageControl);
    TabScadenze = new QWidget(PageControl);
    PageControl->addTab(TabParametri, QStringLiteral("Parametri"));
    PageControl->addTab(TabScadenze, QStringLiteral("Scadenze"));

    // Books.
    auto* books = new QGroupBox(QStringLiteral(" Scadenzari su cui effettuare la ricerca "), TabParametri);
    ListScadenzari = new QListWidget(books);
    ButtonSelTutti = FormButton(QStringLiteral("Seleziona tutti"), books);
    ButtonDeselTutti = FormButton(QStringLiteral("Deseleziona tutti"), books);
    auto* booksLayout = new QGridLayout(books);
    booksLayout->addWidget(ListScadenzari, 0, 0, 1, 2);
    booksLayout->addWidget(ButtonSelTutti, 1, 0);
    booksLayout->addWidget(ButtonDeselTutti, 1, 1);
    ListScadenzari->setMaximumHeight(110);

    // Period.
    auto* period = new QGroupBox(QStringLiteral(" Periodo di riferimento "), TabParametri);
    auto* periodButtons = new QButtonGroup(period);
    RadioAnno = new QRadioButton(QStringLiteral("anno"), period);
    SpinAnno = new QSpinBox(period);
    RadioMesePrec = new QRadioButton(period);
    RadioDalMese = new QRadioButton(QStringLiteral("dal mese"), period);
    SpinMese = new QSpinBox(period);
    SpinMese->setRange(1, 12);
    SpinAnnoMese = new QSpinBox(period);
    // LoadParameters tests years against these same limits before it sets them, so a change here
    // has to be made there too.
    for (QSpinBox* spin : {SpinAnno, SpinAnnoMese})
        spin->setRange(1900, 2999);
    for (QRadioButton* r : {RadioAnno, RadioMesePrec, RadioDalMese})
        periodButtons->addButton(r);
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(RadioAnno, 0, 0);
    periodLayout->addWidget(SpinAnno, 0, 1);
    periodLayout->addWidget(RadioMesePrec, 1, 0, 1, 4);
    periodLayout->addWidget(RadioDalMese, 2, 0);
    periodLayout->addWidget(SpinMese, 2, 1);
    periodLayout->addWidget(new QLabel(QStringLiteral(" / "), period), 2, 2);
    periodLayout->addWidget(SpinAnnoMese, 2, 3);
    CheckVisFiltri = new QCheckBox(QStringLiteral("Visualizza filtri"), period);
    periodLayout->addWidget(CheckVisFiltri, 3, 0, 1, 4);

    // Filters: the selection of the book chooser.
    GroupFiltri = new QGroupBox(QStringLiteral(" Filtri "), TabParametri);
    // Must come before the layout calls below: they place filter widgets, such as RadioTutte and
    // DateDa, that this constructor does not create itself.
    CreateFilterFields(this, GroupFiltri, GroupFiltri, GroupFiltri);
    auto* filters = new QGridLayout(GroupFiltri);
    filters->addWidget(RadioTutte, 0, 0);
    filters->addWidget(RadioPagate, 0, 1);
    filters->addWidget(RadioNonPagate, 0, 2);
    filters->addWidget(RadioQualsiasi, 1, 0);
    filters->addWidget(RadioDaData, 1, 1);
    filters->addWidget(DateDa, 1, 2);
    filters->addWidget(CheckAData, 1, 3);
    filters->addWidget(DateA, 1, 4);
    filters->addWidget(RadioFino, 2, 1);
    filters->addWidget(DateFino, 2, 2);
    filters->addWidget(CheckFrase, 3, 0);
    filters->addWidget(EditFrase, 3, 1, 1, 2);
    filters->addWidget(ButtonCliente, 3, 3);
    filters->addWidget(ButtonFornitore, 3, 4);
    filters->addWidget(CheckTipo, 4, 0);
    filters->addWidget(EditTipo, 4, 1, 1, 2);
    filters->addWidget(CheckDiverso, 4, 3);
    filters->addWidget(ButtonTipo, 4, 4);

    GroupConsidera = new QGroupBox(QStringLiteral(" Delle scadenze considerare "), TabParametri);
    RadioNumero = new QRadioButton(QStringLiteral("il numero"), GroupConsidera);
    RadioImporti = new QRadioButton(QStringLiteral("gli importi"), GroupConsidera);
    auto* consider = new QVBoxLayout(GroupConsidera);
    consider->addWidget(RadioNumero);
    consider->addWidget(RadioImporti);
    ButtonDefault = FormButton(QStringLiteral("Default"), TabParametri,
                               QStringLiteral("Salva tutti i parametri e li usa ogni volta che si lancia il riepilogo "
                                              "delle scadenze"));
    CheckAuto = new QCheckBox(QStringLiteral("Auto"), TabParametri);
    auto* considerColumn = new QHBoxLayout;
    considerColumn->addWidget(GroupConsidera);
    auto* defaults = new QVBoxLayout;
    defaults->addWidget(ButtonDefault);
    defaults->addWidget(CheckAuto);
    considerColumn->addLayout(defaults);

    // The calendar.
    Calendar = new QTableWidget(kCalendarRows, kCalendarColumns, TabParametri);
    Calendar->horizontalHeader()->hide();
    Calendar->verticalHeader()->hide();
    Calendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetGridFixedCells(Calendar, 2, 1);
    ApplyGridStyle(Calendar);
    // The text colour is chosen from the cell's own text, so Saturdays and Sundays show once
    // SearchDueDates has put the weekday names in. Until then the cells fall to kDayText. The
    // background comes from CellBackground, which also needs dueCells_.
    Calendar->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            option->displayAlignment = Qt::AlignCenter;
            const QString text = GridCellText(Calendar, index.row(), index.column());
            const int colour = text.contains(QLatin1String("Sab"))   ? kSaturdayText
                               : text.contains(QLatin1String("Dom")) ? kSundayText
                                                                     : kDayText;
            option->palette.setColor(QPalette::Text, ColourFromWindowsValue(colour));
            option->backgroundBrush = ColourFromWindowsValue(CellBackground(index.row(), index.column()));
        },
        nullptr, Calendar));

    LabelConteggio = new QLabel(TabParametri);
    LabelTotale = new QLabel(TabParametri);

    // The due dates of a day.
    DetailGrid = new QTableWidget(1, 10, TabScadenze);
    DetailGrid->horizontalHeader()->hide();
    DetailGrid->verticalHeader()->hide();
    DetailGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DetailGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SetGridFixedCells(DetailGrid, 1, 0);
    ApplyGridStyle(DetailGrid);
    // The order of these titles is the order in which CalendarCellClicked fills the cells.
    // DetailRowDoubleClicked reads columns 1 and 9 back by number, so moving a title means
    // changing both methods.
    const QStringList titles = {QStringLiteral("N."),   QStringLiteral("Scadenzario"), QStringLiteral("Data"),
                                QStringLiteral("Descrizione"), QStringLiteral("Importo"),
                                QStringLiteral("Tipo"), QStringLiteral("P"), QStringLiteral("Data Pag."),
                                QStringLiteral("Annotazioni"), QStringLiteral("Codice")};
    for (int column = 0; column < titles.size(); ++column)
        SetGridCellText(DetailGrid, 0, column, titles[column]);
    DetailGrid->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            int background = CommonGridCellColour(index.row(), index.column(), DetailGrid->currentRow(), -1, -1);
            if (index.column() == 4) {
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
                background = ShiftColourBrightness(background, -6);
            }
            option->backgroundBrush = ColourFromWindowsValue(background);
        },
        nullptr, DetailGrid));
    DetailGrid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    auto* detailLayout = new QVBoxLayout(TabScadenze);
    detailLayout->addWidget(DetailGrid);

    ButtonRicerca = FormButton(QStringLiteral("Ricerca"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonSalvaConf = FormButton(QStringLiteral("Salva"), this,
                                 QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCaricaConf = FormButton(QStringLiteral("Carica"), this,
                                  QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    ButtonCalcolatrice = FormButton(QStringLiteral("Calcolatrice"), this, QStringLiteral("Visualizza la calcolatrice"));
    ButtonChiudi = FormButton(QStringLiteral("Chiudi"), this);

    auto* periodColumn = new QVBoxLayout;
    periodColumn->addWidget(period);
    periodColumn->addLayout(considerColumn);
    periodColumn->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(books, 2);
    top->addLayout(periodColumn, 1);
    top->addWidget(GroupFiltri, 3);
    auto* labels = new QHBoxLayout;
    labels->addWidget(LabelConteggio);
    labels->addStretch(1);
    labels->addWidget(LabelTotale);
    auto* parameters = new QVBoxLayout(TabParametri);
    // On a small screen the filters go below the books and the period.
    parameters->addLayout(FlowRowOf(top));
    parameters->addWidget(Calendar, 1);
    parameters->addLayout(labels);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {ButtonRicerca, ButtonStampa, ButtonSalvaConf, ButtonCaricaConf, ButtonCalcolatrice})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(ButtonChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    resize(1240, 760);

    connect(ButtonSelTutti, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ListScadenzari->count(); ++i)
            ListScadenzari->item(i)->setCheckState(Qt::Checked);
    });
    connect(ButtonDeselTutti, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ListScadenzari->count(); ++i)
            ListScadenzari->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(ButtonDefault, &QPushButton::clicked, this, [this] { SaveParameters(DefaultParametersPath()); });
    connect(ButtonRicerca, &QPushButton::clicked, this, [this] { SearchDueDates(); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] {
        QString mask;
        PreviewGridForPrint(Calendar, kSummaryPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), mask,
                            GridLeftAlignedColumns(), 1, kTotalsRow, 0, kCalendarColumns - 1);
    });
    connect(ButtonSalvaConf, &QPushButton::clicked, this, [this] {
        const QString path =
            ChooseConfigurationFile({}, {}, {}, kConfigurationExtension, {}, {}, {}, true, false, false);
        // A blank path means that no file was chosen, and nothing is written.
        if (!IsBlank(path))
            SaveParameters(path);
    });
    connect(ButtonCaricaConf, &QPushButton::clicked, this, [this] {
        const QString path =
            ChooseConfigurationFile({}, {}, {}, kConfigurationExtension, {}, {}, {}, false, false, false);
        if (!IsBlank(path))
            LoadParameters(path);
    });
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(Calendar, &QTableWidget::cellClicked, this, [this](int row, int column) { CalendarCellClicked(row, column); });
    connect(DetailGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { DetailRowDoubleClicked(row); });
    // Switching from one radio button to another fires toggled twice, once for each button.
    // UpdateVisibility works from the current state of the buttons alone, so the second call
    // settles the result.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckVisFiltri, RadioAnno, RadioMesePrec,
                                                                       RadioDalMese})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateVisibility(); });

    // Opening, steps 1-7: the books, the period, the filters and the calendar.
    PageControl->setTabVisible(1, false);
    CheckVisFiltri->setChecked(PersonalisationFlag(kShowFiltersLine));
    LoadDueDateBookCodes();
    // Books with a blank description get no row, and the search skips them in the same way. The
    // current book starts ticked; the names are compared in upper case, so a difference of case
    // does not matter.
    for (const CodS& book : DueDateBookList) {
        if (IsBlank(book.Descr))
            continue;
        auto* item = new QListWidgetItem(book.Descr, ListScadenzari);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(UpperCaseText(book.Descr) == UpperCaseText(CurrentDueDateBookName) ? Qt::Checked
                                                                                             : Qt::Unchecked);
    }
    int month = 1;
    int year = TodayYear;
    PreviousMonth(month, year);
    RadioMesePrec->setText(QStringLiteral("da ") + MonthFullName(month) + QStringLiteral(" in poi"));
    // First opening of the run. In January 2025 this stores year 2025 for "anno", but month 12
    // with monthYear 2024 for "dal mese", and picks the previous month as the starting choice.
    if (!summaryMemory.set) {
        summaryMemory.set = true;
        summaryMemory.year = TodayYear;
        summaryMemory.month = month;
        summaryMemory.monthYear = year;
        summaryMemory.choice = 1;
    }
    SpinAnno->setValue(summaryMemory.year);
    SpinMese->setValue(summaryMemory.month);
    SpinAnnoMese->setValue(summaryMemory.monthYear);
    (summaryMemory.choice == 0 ? RadioAnno : summaryMemory.choice == 2 ? RadioDalMese : RadioMesePrec)
        ->setChecked(true);
    RadioTutte->setChecked(true);
    RadioQualsiasi->setChecked(true);
    RadioNumero->setChecked(true);
    DateDa->setDate(QDate(TodayYear, TodayMonth, 1));
    DateA->setDate(QDate(TodayYear, TodayMonth, TodayDay));
    DateFino->setDate(QDate(TodayYear, TodayMonth, TodayDay));
    // Gives the empty calendar its year and month headings. ClearCalendar also sizes dueCells_,
    // which CellBackground indexes when the grid is painted, so it has to run before the form is
    // shown.
    StartOfPeriod(startMonth_, startYear_);
    ClearCalendar(startMonth_, startYear_);
    UpdateVisibility();
}

// Stores the period and the state of "Visualizza filtri" however the window was closed. The
// widgets can still be read here, since Qt deletes child widgets in the base class destructor,
// after this body has run.
TFormRpScad::~TFormRpScad()
{
    summaryMemory.year = SpinAnno->value();
    summaryMemory.month = SpinMese->value();
    summaryMemory.monthYear = SpinAnnoMese->value();
    summaryMemory.choice = RadioAnno->isChecked() ? 0 : RadioDalMese->isChecked() ? 2 : 1;
    PersonalisationFlag(kShowFiltersLine) = CheckVisFiltri->isChecked();
}

// One fixed file in the data folder, without the extension of the named configurations.
// ButtonDefault writes it and Prepare reads it.
QString TFormRpScad::DefaultParametersPath()
{
    return DataFolder + QStringLiteral("FiltriScad");
}

// Second stage of the opening, to be called after the constructor and before the form is shown.
// Parameters from the default file win over the remembered period just for the choice they select;
// the fields of the other choices are put back afterwards, which is why the file is loaded first.
void TFormRpScad::Prepare()
{
    const QString path = DefaultParametersPath();
    // The result is not needed: if LoadParameters refuses the file it has changed no widget, and
    // the opening goes on with the values set by the constructor.
    if (QFile::exists(path))
        LoadParameters(path);
    // The period fields of the choices not taken go back to the remembered values, the dates of the
    // filters not chosen to the first of the month.
    if (!RadioAnno->isChecked())
        SpinAnno->setValue(summaryMemory.year);
    if (!RadioDalMese->isChecked()) {
        SpinMese->setValue(summaryMemory.month);
        SpinAnnoMese->setValue(summaryMemory.monthYear);
    }
    const QDate first(TodayYear, TodayMonth, 1);
    if (!RadioDaData->isChecked()) {
        DateDa->setDate(first);
        // An end date that was ticked is kept even when RadioDaData is not chosen.
        if (!CheckAData->isChecked())
            DateA->setDate(first);
    }
    if (!RadioFino->isChecked())
        DateFino->setDate(first);
    UpdateVisibility();
    // The constructor leaves CheckAuto alone, so the tick comes from the default file. The search
    // then runs before the window appears, and the user finds the calendar already filled.
    if (CheckAuto->isChecked())
        SearchDueDates();
}

// Hides or shows the optional groups and enables the period fields of the chosen radio button.
// Hiding does not reset anything: SearchDueDates still reads RadioImporti, and Prepare still reads
// CheckAuto, when their widgets are not visible.
void TFormRpScad::UpdateVisibility()
{
    const bool filters = CheckVisFiltri->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{GroupFiltri, GroupConsidera, ButtonDefault, CheckAuto})
        w->setVisible(filters);
    SpinAnno->setEnabled(RadioAnno->isChecked());
    SpinMese->setEnabled(RadioDalMese->isChecked());
    SpinAnnoMese->setEnabled(RadioDalMese->isChecked());
    UpdateFilterVisibility();
}

// Turns the chosen period into the first of the twelve months. "Anno" 2025 gives 1/2025 and so the
// whole year; "dal mese" 11/2024 gives a calendar from November 2024 to October 2025.
void TFormRpScad::StartOfPeriod(int& month, int& year) const
{
    if (RadioAnno->isChecked()) {
        month = 1;
        year = SpinAnno->value();
    } else if (RadioDalMese->isChecked()) {
        month = SpinMese->value();
        year = SpinAnnoMese->value();
    } else {
        PreviousMonth(month, year);
    }
}

// Empties the grid, writes the headings for twelve months from the given one and drops the results
// of the last search. Texts, found_, dueCells_ and searched_ are reset together because they
// describe the same search; clearing one without the others would let clicks or colours refer to
// old entries.
void TFormRpScad::ClearCalendar(int startMonth, int startYear)
{
    for (int row = 0; row < kCalendarRows; ++row)
        for (int column = 0; column < kCalendarColumns; ++column)
            SetGridCellText(Calendar, row, column, QString());
    for (int column = 1; column < kCalendarColumns; ++column) {
        // With a start in November 2024, column 3 gives 11 + 3 - 1 = 13, which becomes January
        // 2025. Twelve columns cannot pass the end of the year twice, so one subtraction is
        // enough.
        int month = startMonth + column - 1;
        int year = startYear;
        if (month > 12) {
            month -= 12;
            ++year;
        }
        SetGridCellText(Calendar, 0, column, QString::number(year));
        SetGridCellText(Calendar, 1, column, MonthFullName(month));
    }
    for (int day = 1; day <= 31; ++day)
        SetGridCellText(Calendar, day + 1, 0, QString::number(day));
    SetGridCellText(Calendar, kTotalsRow, 0, QStringLiteral("Tot"));
    found_.clear();
    // One flag per cell, addressed as row * kCalendarColumns + column: day 5 in column 4 is row 6,
    // so index 6 * 13 + 4 = 82.
    dueCells_.assign(std::size_t(kCalendarRows * kCalendarColumns), false);
    searched_ = false;
}

// Works in four steps whose order matters: clear the calendar, add up the due dates of each ticked
// book in the cells, sum the columns, and at the end put the weekday names in front of the cell
// texts. The cell text is where the running figures are kept, so the names must not be there while
// figures are added or parsed.
void TFormRpScad::SearchDueDates()
{
    // The start is stored in members because the column of a due date and the weekday of a cell
    // are both worked out from it.
    StartOfPeriod(startMonth_, startYear_);
    // A start in January ends in December of the same year. A start in March 2025 gives 14, so the
    // last month is February 2026.
    int endMonth = startMonth_ + 11;
    int endYear = startYear_;
    if (endMonth > 12) {
        endMonth -= 12;
        ++endYear;
    }
    const int from = MakeDateKey31(1, startMonth_, startYear_);
    // Day 31 of the last month: a day that month lacks is counted there as in any other month.
    const int to = MakeDateKey31(31, endMonth, endYear);
    ClearCalendar(startMonth_, startYear_);
    PageControl->setTabVisible(1, false);

    const DueDateSelection selection = Selection();

    const bool amounts = RadioImporti->isChecked();
    // The same code is used to add to the cells, to read them back and to format the totals.
    // Counts use 0; amounts use the format of the due date amounts.
    const int code = amounts ? DueDateAmountFormatCode : 0;
    // The loop below changes the current book, which the rest of the program shares, so its number
    // and name are saved here and restored after the loop.
    const QString savedNumber = CurrentDueDateBookNumber;
    const QString savedName = CurrentDueDateBookName;
    for (const CodS& book : DueDateBookList) {
        if (IsBlank(book.Descr))
            continue;
        const QList<QListWidgetItem*> items = ListScadenzari->findItems(book.Descr, Qt::MatchExactly);
        if (items.isEmpty() || items.first()->checkState() != Qt::Checked)
            continue;
        // LoadDueDateBook takes no argument, so the current book has to be set before it is
        // called. FilterDueDateList then needs the freshly loaded list.
        CurrentDueDateBookNumber = FormatIntFourDigits(book.Codice);
        CurrentDueDateBookName = book.Descr;
        LoadDueDateBook();
        FilterDueDateList(selection, false, false);
        for (const RecGSCA& due : DueDateList) {
            if (due.Nascondi3 || due.Rd < from || due.Rd > to)
                continue;
            // The 13 shifts months of the following year past December. With a start in November
            // 2024, a due date in December 2024 gives 12 - 11 + 1 = 2 and one in February 2025
            // gives 2 - 11 + 13 = 4.
            const int column = due.SM - startMonth_ + (due.SA > startYear_ ? 13 : 1);
            // Day, month and year are fields separate from Rd, so passing the range test above
            // does not prove that they fit the grid. Without this check a bad value would index
            // outside dueCells_. Such an entry is traced and left out of both the cells and the
            // count.
            if (due.SG < 1 || due.SG > 31 || column < 1 || column > 12) {
                TraceDebugEvent(QStringLiteral("Scadenza fuori calendario ") +
                                    FormatDateText(due.SG, due.SM, due.SA) + QStringLiteral(" ") + due.Annotz,
                                0);
                continue;
            }
            const int row = due.SG + 1;
            // The figure in the cell is raised by the amount, or by 1 when counting: two due dates
            // on one day, from the same book or from two, leave a 2.
            SetGridCellText(Calendar, row, column,
                            AddToNumberText(GridCellText(Calendar, row, column), code, amounts ? due.IMPORTO : 1));
            const auto cells = DueDateRowCells(due);
            dueCells_[std::size_t(row * kCalendarColumns + column)] = true;
            // The texts are copied now because the next LoadDueDateBook replaces the list they
            // come from. The values are matched to the fields of FoundDueDate by position, so
            // their order must follow it. The number kept with them lets the book be opened again
            // from the detail tab.
            found_.push_back({column, row, CurrentDueDateBookNumber, book.Descr, cells[kDueDateColumn],
                              cells[kDueDescriptionColumn], cells[kDueAmountColumn], cells[kDueTypeColumn],
                              cells[kDuePaidColumn], cells[kDuePaymentDateColumn], cells[kDueNotesColumn]});
        }
    }
    CurrentDueDateBookNumber = savedNumber;
    CurrentDueDateBookName = savedName;
    // Reloads the list of the book that was current before the search, so that name, number and
    // loaded entries agree again.
    LoadDueDateBook();

    // Counts entries, not days, and does so for amounts too.
    const int count = int(found_.size());
    LabelConteggio->setText(count == 0 ? QStringLiteral("Nessuna scadenza trovata")
                                       : QStringLiteral("Trovate %1 scadenze").arg(count));
    double grandTotal = 0;
    for (int column = 1; column < kCalendarColumns; ++column) {
        double sum = 0;
        // Reads the figures back from the cell texts, so this has to stay before the loop that
        // adds the weekday names.
        for (int row = kFirstDayRow; row <= kLastDayRow; ++row)
            sum += ParseNumberOrZero(GridCellText(Calendar, row, column), code);
        grandTotal += sum;
        SetGridCellText(Calendar, kTotalsRow, column, FormatNumber(code, true, sum));
    }
    LabelTotale->setText(amounts && grandTotal != 0
                             ? QStringLiteral("Totale ") + FormatNumber(DueDateAmountFormatCode, true, grandTotal)
                             : QString());

    // Every day a month has gets its weekday.
    for (int column = 1; column < kCalendarColumns; ++column) {
        int month = startMonth_ + column - 1;
        int year = startYear_;
        if (month > 12) {
            month -= 12;
            ++year;
        }
        // Stops at the real length of the month. A due date on day 31 of a shorter month keeps its
        // figure in the cell but gets no weekday. A Sunday with two due dates reads "Dom 2", one
        // without any just "Dom" and a space.
        for (int day = 1; day <= DaysInMonth(month, year); ++day)
            SetGridCellText(Calendar, day + 1, column,
                            WeekdayShortName(day, month, year) + QStringLiteral(" ") +
                                GridCellText(Calendar, day + 1, column));
    }
    // After a search without results clicks on the calendar do nothing.
    searched_ = count > 0;
    // The backgrounds depend on dueCells_, which the grid's model knows nothing about, so the
    // repaint is asked for explicitly.
    Calendar->viewport()->update();
}

// Lists the due dates of the clicked cell on the second tab. It works from the copies in found_,
// matched by row and column, so no book is loaded again.
void TFormRpScad::CalendarCellClicked(int row, int column)
{
    if (!searched_)
        return;
    const QString text = GridCellText(Calendar, row, column);
    // Weekday names contain no digits, so a digit from 1 to 9 means that a figture was put in the
    // cell.
    const bool hasDueDates = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    // Leaves just the titles in row 0, which drops the rows of the day shown before, even if the
    // new day turns out to be empty.
    DetailGrid->setRowCount(1);
    if (!hasDueDates)
        return;
    for (const FoundDueDate& due : found_) {
        if (due.column != column || due.row != row)
            continue;
        // Row 0 holds the titles, so the index of the new row is also its running number, starting
        // from 1.
        const int r = DetailGrid->rowCount();
        DetailGrid->setRowCount(r + 1);
        const QStringList cells = {QString::number(r), due.bookName, due.date,  due.description, due.amount,
                                   due.type,           due.paid,     due.paymentDate, due.notes, due.bookNumber};
        for (int c = 0; c < cells.size(); ++c)
            SetGridCellText(DetailGrid, r, c, cells[c]);
    }
    PageControl->setTabVisible(1, true);
    PageControl->setCurrentWidget(TabScadenze);
}

// Opens the book of the clicked entry for editing. Unlike the search, it leaves that book as the
// current one. The calendar and found_ are not refreshed afterwards: they show the state at the
// last search until a new one is run.
void TFormRpScad::DetailRowDoubleClicked(int row)
{
    // Row 0 is the title row.
    if (row < 1)
        return;
    const QString number = GridCellText(DetailGrid, row, 9).trimmed();
    const QString name = GridCellText(DetailGrid, row, 1).trimmed();
    if (number.isEmpty() || name.isEmpty())
        return;
    CurrentDueDateBookNumber = number;
    CurrentDueDateBookName = name;
    // A local variable, so it lives until the method ends, after OpenDueDatesForm has returned.
    // The book is loaded after the lock has been taken, so the entries edited are those read under
    // it.
    HeldNamedLock lock;
    if (!lock.TakeArchive(GetDueDateBookPath(CurrentDueDateBookNumber), kLockSubject))
        return;
    LoadDueDateBook();
    OpenDueDatesForm(true, false, kEditorHelpPage);
}

// Picks the colour in two stages: first the base, where a day with due dates wins over a Sunday
// and a Sunday over the alternating rows, then a shift in brightness for headings and totals. The
// cell "Tot" in column 0 is treated as a heading, because that test comes first.
int TFormRpScad::CellBackground(int row, int column) const
{
    int colour = row % 2 == 0 ? TableRowColour2 : 0xFFFFFF;
    if (column >= 1 && row >= kFirstDayRow && row <= kLastDayRow) {
        // The flag, not the figure in the cell, marks the day, so a day whose amounts cancel out
        // is coloured as well.
        if (dueCells_[std::size_t(row * kCalendarColumns + column)])
            colour = kDueDayBackground;
        else if (GridCellText(Calendar, row, column).contains(QLatin1String("Dom")))
            colour = kFreeSundayBackground;
    }
    if (column == 0 || row < 2)
        colour = ShiftColourBrightness(colour, -9);
    else if (row == kTotalsRow)
        colour = ShiftColourBrightness(colour, -15);
    return colour;
}

// Shares the visible area among the cells, with lower limits that keep the text readable; below
// them the grid scrolls.
void TFormRpScad::LayOutCalendar()
{
    const int width = Calendar->viewport()->width();
    // The fixed widths add up to 36 + 12 * 90 = 1116, a little more than this limit, so a narrower
    // grid scrolls sideways instead of squeezing the months.
    if (width < 1100) {
        Calendar->setColumnWidth(0, 36);
        for (int column = 1; column < kCalendarColumns; ++column)
            Calendar->setColumnWidth(column, 90);
    } else {
        // Each month gets 8 percent, rounded down, and column 0 the remainder. At a width of 1200
        // the share is 96 and column 0 gets 1200 - 1152 = 48.
        const int share = width * 8 / 100;
        for (int column = 1; column < kCalendarColumns; ++column)
            Calendar->setColumnWidth(column, share);
        Calendar->setColumnWidth(0, std::max(36, width - 12 * share));
    }
    // A height of 738 gives (738 - 35 - 3) / 35 = 20 for each row. A height of 500 would give 13,
    // which is raised to 18.
    const int height = (Calendar->viewport()->height() - kCalendarRows - 3) / kCalendarRows;
    const int rowHeight = std::clamp(height, 18, 60);
    for (int row = 0; row < kCalendarRows; ++row)
        Calendar->setRowHeight(row, rowHeight);
}

// The sizes depend on the viewport, so they are worked out anew at each change of size.
void TFormRpScad::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOutCalendar();
}

// Writes the parameters one per line without names: a value is known by its position alone, so the
// order here must match the reads in LoadParameters. Used both for the default file and for the
// configurations saved by name.
void TFormRpScad::SaveParameters(const QString& path) const
{
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return;
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{
             CheckAuto, CheckTipo, CheckDiverso, CheckFrase, CheckAData, RadioAnno, RadioMesePrec, RadioDalMese,
             RadioQualsiasi, RadioDaData, RadioFino})
        writer.WriteFlag(b->isChecked());
    writer.WriteInteger(SpinAnno->value());
    writer.WriteInteger(SpinMese->value());
    writer.WriteInteger(SpinAnnoMese->value());
    for (const QDateEdit* d : {DateDa, DateA, DateFino})
        writer.WriteInteger(int(QDateToDateValue(d->date())));
    // 0 stands for RadioTutte, which is also what LoadParameters falls back to for any number
    // other than 1 or 2.
    writer.WriteInteger(RadioPagate->isChecked() ? 1 : RadioNonPagate->isChecked() ? 2 : 0);
    writer.WriteInteger(RadioImporti->isChecked() ? 1 : 0);
    writer.WriteText(EditTipo->text());
    writer.WriteText(EditFrase->text());
    std::vector<bool> ticks;
    // The ticks are stored by position in the list, not by book number or name.
    for (int i = 0; i < ListScadenzari->count(); ++i)
        ticks.push_back(ListScadenzari->item(i)->checkState() == Qt::Checked);
    writer.WriteChoices(ticks);
    writer.EndBlock(kParameterReserveLines);
    // Close can throw when the data cannot be written, and the user is told here, so that the
    // exception does not leave the button's slot.
    try {
        writer.Close();
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Nel salvataggio della configurazione ") + path);
    }
}

// Reads the lines in the order in which SaveParameters writes them. Returns false, with the window
// unchanged, if the file cannot be opened or its flags do not look like flags. Wrong numbers
// further on do not stop the loading; they are gathered in error and reported once at the end.
bool TFormRpScad::LoadParameters(const QString& path)
{
    // The lines are read in full and the reader closed before any widget is set, so the checks
    // below can still refuse the file as a whole.
    QStringList lines;
    {
        SettingsBlockReader reader;
        if (!reader.Open(path))
            return false;
        for (int i = 0; i < kParameterValueLines; ++i)
            lines << reader.ReadText();
        reader.Close();
    }
    // The journal search keeps its configurations under the same extension; its lines 9 and 10
    // are dates where these are flags.
    for (int i = 0; i < kFlagLines; ++i)
        if (!lines[i].isEmpty() && lines[i] != QLatin1String("1")) {
            ShowError(QStringLiteral("Il file ") + path +
                      QStringLiteral(" non contiene i parametri del riepilogo scadenze"));
            return false;
        }
    bool error = false;
    // Shared by the three lambdas below: each call uses up one line, so a call skipped or made
    // twice would shift the values that follow.
    int next = 0;
    const auto flag = [&] { return lines[next++] == QLatin1String("1"); };
    const auto number = [&] {
        const QString text = lines[next++].trimmed();
        return text.isEmpty() ? 0 : ParseIntegerFlag(text, error);
    };
    const auto date = [&] {
        const QString text = lines[next++].trimmed();
        return text.isEmpty() ? 0.0 : ParseNumberFlag(text, 30, error);
    };
    CheckAuto->setChecked(flag());
    CheckTipo->setChecked(flag());
    CheckDiverso->setChecked(flag());
    CheckFrase->setChecked(flag());
    CheckAData->setChecked(flag());
    // The three flags are read into variables first. Calls placed inside the conditions below
    // could be skipped by short-circuiting, and the lines would then get out of step. If the file
    // sets several, the year wins, then the previous month; if it sets none, the previous month is
    // taken.
    const bool byYear = flag();
    const bool byPrevious = flag();
    const bool byMonth = flag();
    (byYear ? RadioAnno : byMonth && !byPrevious ? RadioDalMese : RadioMesePrec)->setChecked(true);
    const bool any = flag();
    const bool fromDate = flag();
    const bool until = flag();
    (fromDate ? RadioDaData : until && !any ? RadioFino : RadioQualsiasi)->setChecked(true);
    // number() runs before the test, so the line is used up even when the value is refused. An
    // empty line gives 0, which is out of range and leaves the field as it was.
    if (const int year = number(); year >= 1900 && year <= 2999)
        SpinAnno->setValue(year);
    if (const int month = number(); month >= 1 && month <= 12)
        SpinMese->setValue(month);
    if (const int year = number(); year >= 1900 && year <= 2999)
        SpinAnnoMese->setValue(year);
    // A date that is empty, not valid or not later than 1900 leaves the field unchanged.
    for (QDateEdit* d : {DateDa, DateA, DateFino})
        if (const QDate value = DateValueToQDate(date()); value.isValid() && value.year() > 1900)
            d->setDate(value);
    const int paid = number();
    (paid == 1 ? RadioPagate : paid == 2 ? RadioNonPagate : RadioTutte)->setChecked(true);
    (number() == 1 ? RadioImporti : RadioNumero)->setChecked(true);
    EditTipo->setText(lines[next++]);
    EditFrase->setText(lines[next++]);
    const QString ticks = lines[next++];
    // Books beyond the end of the stored ticks are unticked, so a book at the end of a list that
    // has grown is not searched until the user ticks it.
    for (int i = 0; i < ListScadenzari->count(); ++i)
        ListScadenzari->item(i)->setCheckState(i < ticks.size() && ticks[i].toUpper() == u'S' ? Qt::Checked
                                                                                              : Qt::Unchecked);
    ReportNumericError(error, path);
    UpdateVisibility();
    return true;
}

// Entry point of the summary. Without access to the due dates module no form is built. The form is
// a local object, so its destructor stores the period as soon as the modal window has been closed.
void OpenDueDateSummaryForm()
{
    if (!CheckModuleAccess(ModuleDueDates, false, true))
        return;
    TFormRpScad form;
    form.Prepare();
    ShowFormModal(form);
}

}  // namespace zel
