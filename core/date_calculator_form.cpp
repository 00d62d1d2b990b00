/*
 * A dialog that adds a period to a date, measures the time between two dates, or lets a day be
 * picked from a month calendar. ShowDateCalculator prepares the shared settings, fills the form,
 * runs it and chooses which field becomes the result. Inside the form the typed start date and the
 * month and year selectors both drive one calendar grid, and a click in the grid writes back into
 * the date fields. A guard flag keeps these from triggering each other, and a remembered text
 * avoids drawing the same start date twice. The settings outlive the form, so they must be
 * prepared before each run.
 */
#include "core/date_calculator_form.h"

#include "core/grid_helpers.h"
#include "core/date_interest_calculators.h"
#include "core/dates.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/format_codes.h"
#include "core/radio_group.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zel {

namespace {

DateCalculatorSettings dateCalculatorSettings;

}  // namespace

// References into one settings object; the reset below assigns a new value to that object, so they
// stay bound to it.
int& DateCalculatorUnit = dateCalculatorSettings.DateCalculatorUnit;
int& DateCalculatorQuickAmount = dateCalculatorSettings.DateCalculatorQuickAmount;
QString& DateCalcStartText = dateCalculatorSettings.DateCalcStartText;
QString& DateCalcTodayText = dateCalculatorSettings.DateCalcTodayText;
QString& DateCalcLastDrawnText = dateCalculatorSettings.DateCalcLastDrawnText;
bool& DateCalcReturned = dateCalculatorSettings.DateCalcReturned;
bool& DateCalcRefreshGuard = dateCalculatorSettings.DateCalcRefreshGuard;
bool& DateCalcEndDateLeftLast = dateCalculatorSettings.DateCalcEndDateLeftLast;

namespace {
StateResetRegistration g_dateCalculatorReset([] {
    dateCalculatorSettings = DateCalculatorSettings();
});

const QStringList kUnitWords = {QStringLiteral("Giorni"), QStringLiteral("Settimane"), QStringLiteral("Mesi"),
                                QStringLiteral("Anni")};
// The stored quick amount is a position in this list, not the amount: position 5 is "6". Inserting
// an entry would change the meaning of positions already stored.
const QStringList kQuickAmounts = {
    QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),  QStringLiteral("5"),
    QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
    QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24"),
    QStringLiteral("30"), QStringLiteral("36"), QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("50"),
    QStringLiteral("60")};
const QStringList kWeekdayShortNames = {QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mer"),
                                        QStringLiteral("Gio"), QStringLiteral("Ven"), QStringLiteral("Sab"),
                                        QStringLiteral("Dom")};

constexpr int kSaturdayText = 128;
constexpr int kSaturdayBackground = 15397375;
constexpr int kSundayText = 255;
constexpr int kSundayBackground = 12895487;
// The last year the calendar draws. The year selector reaches one further on purpose, so that a
// step past the end is noticed and brought back.
constexpr int kLastYear = 2899;

QString systemDateText()
{
    const QDate today = QDate::currentDate();
    return NormaliseDateTextOrWarn(FormatDateText(today.day(), today.month(), today.year()));
}

void styleDayCell(QTableWidgetItem* item, int row)
{
    QColor text = Qt::black;
    QColor background = Qt::white;
    // The grid has one row per weekday, with Monday in row 0, so the weekend is rows 5 and 6
    // whichever month is shown.
    if (row == 5) {
        text = ColourFromWindowsValue(kSaturdayText);
        background = ColourFromWindowsValue(kSaturdayBackground);
    } else if (row == 6) {
        text = ColourFromWindowsValue(kSundayText);
        background = ColourFromWindowsValue(kSundayBackground);
    }
    item->setForeground(text);
    item->setBackground(background);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}
}  // namespace

DateCalculatorForm::DateCalculatorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormCalcDate"));
    setWindowTitle(QStringLiteral("Calcola date"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 1);

    auto* left = new QVBoxLayout;
    top->addLayout(left);
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Calcolo "), this);
    RadioGroup1->setItems({QStringLiteral("Data"), QStringLiteral("Giorni/Sett./Mesi")});
    RadioGroup1->setItemIndex(0);
    left->addWidget(RadioGroup1);
    RadioGroup2 = new RadioGroupBox(this);
    RadioGroup2->setItems(kUnitWords);
    RadioGroup2->setColumns(4);
    RadioGroup2->setItemIndex(DateUnitMonths);
    left->addWidget(RadioGroup2);

    auto* fields = new QGridLayout;
    Label2 = new QLabel(QStringLiteral("dalla Data"), this);
    Edit1 = new QLineEdit(this);
    Label3 = new QLabel(this);
    Edit2 = new QLineEdit(this);
    Label5 = new QLabel(this);
    Edit3 = new QLineEdit(this);
    JvXPButton3 = new QPushButton(QStringLiteral("Copia"), this);
    JvXPButton1 = new QPushButton(QStringLiteral("Oggi"), this);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(JvXPButton1, 0, 2);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(Label5, 2, 0);
    fields->addWidget(Edit3, 2, 1);
    fields->addWidget(JvXPButton3, 2, 2);
    left->addLayout(fields);
    RadioGroup3 = new RadioGroupBox(this);
    RadioGroup3->setItems(kQuickAmounts);
    RadioGroup3->setColumns(7);
    left->addWidget(RadioGroup3);
    left->addStretch();

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto* selectors = new QHBoxLayout;
    Panel1 = new QLabel(this);
    UpDown2 = new QSpinBox(this);
    // 0 and 13 are not months but the steps before January and after December; UpDown1MouseUp
    // turns them into a change of year. With a range of 1..12 the arrows would stop at the ends of
    // the year.
    UpDown2->setRange(0, 13);
    Panel2 = new QLabel(this);
    UpDown1 = new QSpinBox(this);
    UpDown1->setRange(0, kLastYear + 1);
    for (QSpinBox* selector : {UpDown2, UpDown1}) {
        // Only the arrows show: the panels beside them name the month and the year.
        selector->setMaximumWidth(selector->sizeHint().height());
    }
    Panel3 = new QLabel(this);
    selectors->addWidget(Panel1, 1);
    selectors->addWidget(UpDown2);
    selectors->addWidget(Panel2);
    selectors->addWidget(UpDown1);
    selectors->addWidget(Panel3);
    right->addLayout(selectors);
    StringGrid1 = new QTableWidget(7, 7, this);
    StringGrid1->setToolTip(QStringLiteral("clic aggiorna data"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridFixedCells(StringGrid1, 0, 1);
    right->addWidget(StringGrid1, 1);

    Bevel1 = new QWidget(this);
    Bevel1->setFixedHeight(2);
    layout->addWidget(Bevel1);
    Panel1n = new QWidget(this);
    JvGradient1 = new GradientWidget(Panel1n);
    auto* bottom = new QHBoxLayout(Panel1n);
    Button1n = new QPushButton(QStringLiteral("Calcola data finale"), Panel1n);
    Button_Canc = new QPushButton(QStringLiteral("Cancella data"), Panel1n);
    // Only picking a date can clear one, so this button stays hidden until ShowDateCalculator
    // shows it for that use.
    Button_Canc->setVisible(false);
    BitBtn2 = new QPushButton(QStringLiteral("Calcola e riporta"), Panel1n);
    BitBtn2n = new QPushButton(QStringLiteral("&Help"), Panel1n);
    BitBtn1n = new QPushButton(QStringLiteral("&Chiudi"), Panel1n);
    bottom->addWidget(Button1n);
    bottom->addWidget(Button_Canc);
    bottom->addStretch();
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn2n);
    bottom->addWidget(BitBtn1n);
    layout->addWidget(Panel1n);

    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    connect(RadioGroup2, &RadioGroupBox::itemClicked, this, [this] { RadioGroup2Click(); });
    connect(RadioGroup3, &RadioGroupBox::itemClicked, this, [this] { RadioGroup3Click(); });
    connect(Button1n, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Button_Canc, &QPushButton::clicked, this, [this] { Button_CancClick(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { JvXPButton1Click(); });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { JvXPButton3Click(); });
    connect(BitBtn1n, &QPushButton::clicked, this, [this] { BitBtn1nClick(); });
    connect(BitBtn2n, &QPushButton::clicked, this, [this] { BitBtn2nClick(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) { StringGrid1Click(r, c); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { StringGrid1DblClick(r, c); });
    // The selectors act when a step is taken (the release of their arrow).
    connect(UpDown2, &QSpinBox::valueChanged, this, [this] {
        // setValue from code also emits valueChanged. Without this check, filling the selectors
        // while drawing would start a second correction and redraw.
        if (!DateCalcRefreshGuard)
            UpDown1MouseUp();
    });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] {
        if (!DateCalcRefreshGuard)
            UpDown1MouseUp();
    });
    for (QWidget* watched : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3})
        watched->installEventFilter(this);
    // Enter in a field belongs to the field (Edit1 redraws the calendar), not to a default button.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

bool DateCalculatorForm::differenceMode() const { return RadioGroup1->itemIndex() == 1; }

QString DateCalculatorForm::unitWord() const
{
    const int unit = RadioGroup2->itemIndex();
    // No selection (-1) reads as days, which matches the default branch in Calculate.
    return unit >= 0 && unit < kUnitWords.size() ? kUnitWords[unit] : kUnitWords[0];
}

int DateCalculatorForm::selectedMonth() const { return UpDown2->value(); }
int DateCalculatorForm::selectedYear() const { return UpDown1->value(); }

void DateCalculatorForm::InitCalendarGrid()
{
    for (int row = 0; row < 7; ++row)
        SetGridCellText(StringGrid1, row, 0, kWeekdayShortNames[row]);
    // The bottom right cell does not hold a day in any month: the highest slot in use is 37, in
    // column 6 and row 1, while this cell would be slot 42. The current cell therefore starts away
    // from the dates.
    StringGrid1->setCurrentCell(6, 6);
    Edit1->setText(DateCalcStartText);
    Panel3->setText(DateCalcStartText);
    Edit2->setText(DateCalcTodayText);
    Edit3->clear();
    Panel1->clear();
    Panel2->clear();
}

// Brings captions and fields into line with the mode and unit. setDefaults is for a change of
// mode, when Edit2 switches between a date and an amount and its old text makes no sense; a change
// of unit leaves a typed end date alone.
void DateCalculatorForm::UpdateDateCalcLabels(bool setDefaults)
{
    const QString word = unitWord();
    // The old result belongs to the previous mode or unit, so it is removed rather than left under
    // a new caption.
    Edit3->clear();
    const bool difference = differenceMode();
    if (difference) {
        Label5->setText(word);
        Label3->setText(QStringLiteral("alla Data"));
        Button1n->setText(QStringLiteral("Calcola N° ") + word);
        if (setDefaults)
            Edit2->setText(DateCalcTodayText);
    } else {
        Label3->setText(QStringLiteral("+ ") + word);
        Label5->setText(QStringLiteral("Data finale"));
        Button1n->setText(QStringLiteral("Calcola data finale"));
        if (setDefaults)
            Edit2->setText(QStringLiteral("0"));
    }
    RadioGroup3->setVisible(!difference);
    RadioGroup3->setTitle(QStringLiteral(" Somma ") + word + QStringLiteral(" "));
    // When a quick amount is selected it replaces the "0" just set, or an amount typed by hand.
    // Without a selection Edit2 keeps its text.
    if (!difference)
        RadioGroup3Click();
}

// Works out Edit3 from the two inputs and then lets the calendar follow the start date. In sum
// mode the start date is normalised first, so that the addition works on the same text the user
// sees. In difference mode both dates must pass before either field is rewritten, so after an
// error the typed texts are still there to correct.
void DateCalculatorForm::Calculate()
{
    const int unit = RadioGroup2->itemIndex();
    if (!differenceMode()) {
        Edit1->setText(NormaliseDateTextOrWarn(Edit1->text()));
        Edit3->setText(AddPeriodToDateText(Edit1->text(), Edit2->text(), unit));
    } else {
        int d1 = 0, m1 = 0, y1 = 0, d2 = 0, m2 = 0, y2 = 0;
        // A date that reads but does not exist (31/02) is as wrong as one that does not read.
        const bool ok = ParseDateText(Edit1->text(), d1, m1, y1) && ParseDateText(Edit2->text(), d2, m2, y2)
                        && !FormatDateText(d1, m1, y1).isEmpty() && !FormatDateText(d2, m2, y2).isEmpty();
        if (!ok) {
            ShowError(QStringLiteral("Data errata"));
            Edit3->clear();
        } else {
            Edit1->setText(FormatDateText(d1, m1, y1));
            Edit2->setText(FormatDateText(d2, m2, y2));
            // The day count serves days and weeks, while months and years are worked out from the
            // dates themselves because their lengths vary. Dividing by 7.0 keeps the fraction: 10
            // days are about 1.43 weeks, where whole-number division would give 1.
            const int days = DaysBetweenDates(d1, m1, y1, d2, m2, y2);
            QString text;
            switch (unit) {
            case DateUnitWeeks: text = FormatNumber(12, false, days / 7.0); break;
            case DateUnitMonths: text = FormatNumber(12, false, MonthsBetweenDates(d1, m1, y1, d2, m2, y2)); break;
            case DateUnitYears: text = FormatNumber(12, false, YearsBetweenDates(d1, m1, y1, d2, m2, y2)); break;
            default: text = FormatNumber(1, false, days); break;
            }
            Edit3->setText(text);
        }
    }
    Panel3->setText(Edit1->text());
    RefreshMonthCalendarGrid();
}

// Draws a month into the grid, taken either from the selectors or from Edit1. It does nothing
// while the guard is set, so a caller that sets the guard has to release it before asking for a
// drawing.
void DateCalculatorForm::RefreshMonthCalendarGrid(bool fromSelectors)
{
    if (DateCalcRefreshGuard)
        return;
    int month = 0;
    int year = 0;
    if (fromSelectors) {
        // The remembered text is not touched on this path. As long as Edit1 stays the same, later
        // refreshes from it return early and leave the month chosen with the arrows in view.
        month = selectedMonth();
        year = selectedYear();
    } else {
        if (Edit1->text() == DateCalcLastDrawnText)
            return;
        // A date that cannot be read or drawn leaves the old month standing without a message,
        // since this also runs while the field is still being edited.
        int day = 0;
        if (!ParseDateText(Edit1->text(), day, month, year) || month < 1 || month > 12 || year < 1
            || year > kLastYear)
            return;
        DateCalcLastDrawnText = Edit1->text();
    }
    const int first = FirstWeekdayOfMonth(month, year);
    // 10 is the answer for a period without a defined first weekday; the grid has not been cleared
    // yet at this point and keeps its old month.
    if (first == 10) {
        ShowError(QStringLiteral("Periodo indefinito"));
        return;
    }
    // Sunday comes as 0 but belongs in the last row, so it becomes 7 and c runs from 1 for Monday
    // to 7 for Sunday.
    const int c = first == 0 ? 7 : first;
    for (int column = 1; column < 7; ++column)
        for (int row = 0; row < 7; ++row)
            SetGridCellText(StringGrid1, row, column, QString());
    const int length = DaysInMonthOfYear(month, year);
    for (int d = 1; d <= length; ++d) {
        // Slots run down the weekdays and then on to the next week's column. For a month starting
        // on Wednesday c is 3: day 1 is slot 3, column 1, row 2; day 5 is slot 7, still column 1,
        // row 6; day 6 is slot 8, column 2, row 0. A 31-day month starting on Sunday ends at slot
        // 37, so six week columns are enough.
        const int p = c + d - 1;
        const int column = (p - 1) / 7 + 1;
        const int row = p % 7 == 0 ? 6 : p % 7 - 1;
        SetGridCellText(StringGrid1, row, column, QString::number(d));
    }
    for (int column = 1; column < 7; ++column)
        for (int row = 0; row < 7; ++row)
            if (QTableWidgetItem* item = StringGrid1->item(row, column))
                styleDayCell(item, row);
    if (!fromSelectors) {
        // The two values change one after the other. Without the guard the first change would
        // already redraw, pairing the new month with the old year.
        DateCalcRefreshGuard = true;
        UpDown2->setValue(month);
        UpDown1->setValue(year);
        DateCalcRefreshGuard = false;
    }
    Panel1->setText(MonthFullName(month));
    Panel2->setText(QString::number(year));
}

// Shares the viewport out over seven columns and rows. Each of the first six gets a rounded
// seventh after 12 pixels are set aside, and the last takes the remainder so that no gap stays: a
// width of 292 gives six columns of 40 and a last one of 52.
void DateCalculatorForm::SizeCalendarGrid()
{
    const int width = StringGrid1->viewport()->width();
    const int height = StringGrid1->viewport()->height();
    const int columnWidth = static_cast<int>(std::round((width - 12) / 7.0));
    const int rowHeight = static_cast<int>(std::round((height - 12) / 7.0));
    // A viewport too small to divide keeps the sizes it had.
    if (columnWidth <= 0 || rowHeight <= 0)
        return;
    for (int i = 0; i < 6; ++i) {
        StringGrid1->setColumnWidth(i, columnWidth);
        StringGrid1->setRowHeight(i, rowHeight);
    }
    StringGrid1->setColumnWidth(6, std::max(1, width - 6 * columnWidth));
    StringGrid1->setRowHeight(6, std::max(1, height - 6 * rowHeight));
}

void DateCalculatorForm::RadioGroup1Click()
{
    UpdateDateCalcLabels(true);
    RefreshMonthCalendarGrid();
}

void DateCalculatorForm::RadioGroup2Click()
{
    UpdateDateCalcLabels(false);
    RefreshMonthCalendarGrid();
}

void DateCalculatorForm::RadioGroup3Click()
{
    const int item = RadioGroup3->itemIndex();
    if (item >= 0 && item < kQuickAmounts.size())
        Edit2->setText(kQuickAmounts[item]);
}

// Runs before the field itself handles the key. Confirming the start date draws its month and
// makes Edit1 the target of the next click in the calendar; with Tab, the loss of focus then also
// normalises the text through Edit1Exit.
void DateCalculatorForm::Edit1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        RefreshMonthCalendarGrid();
        DateCalcEndDateLeftLast = false;
    }
}

void DateCalculatorForm::Edit1Exit()
{
    DateCalcEndDateLeftLast = false;
    Edit1->setText(NormaliseDateTextOrWarn(Edit1->text()));
    Panel3->setText(Edit1->text());
}

void DateCalculatorForm::Edit2Click() { RefreshMonthCalendarGrid(); }

void DateCalculatorForm::Edit2Exit()
{
    if (differenceMode()) {
        // Remembers that the end date was the field left last. Clicking the calendar takes the
        // focus from Edit2 first, so the click that follows already finds this set and fills Edit2
        // instead of Edit1.
        DateCalcEndDateLeftLast = true;
        Edit2->setText(NormaliseDateTextOrWarn(Edit2->text()));
    } else {
        Edit2->setText(ReformatNumberText(Edit2->text(), 17, true));
    }
}

void DateCalculatorForm::Button1Click()
{
    Calculate();
    RefreshMonthCalendarGrid();
}

// Closes the dialog with a result. Edit3 is hidden when a date is being picked, and then there is
// nothing to calculate because the picked date is already in Panel3. DateCalcReturned is what
// tells ShowDateCalculator to use the outcome.
void DateCalculatorForm::BitBtn2Click()
{
    if (!Edit3->isHidden())
        Calculate();
    DateCalcReturned = true;
    accept();
}

void DateCalculatorForm::Button_CancClick()
{
    // An empty Panel3 together with the returned flag means that the date is to be cleared.
    // Closing the dialog instead leaves the flag false, and the caller gets its own date back.
    Panel3->clear();
    DateCalcReturned = true;
    accept();
}

void DateCalculatorForm::JvXPButton1Click()
{
    Edit1->setText(DateCalcTodayText);
    Panel3->setText(DateCalcTodayText);
    RefreshMonthCalendarGrid();
}

void DateCalculatorForm::JvXPButton3Click()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(Edit3->text());
}

void DateCalculatorForm::BitBtn1nClick() { reject(); }

void DateCalculatorForm::BitBtn2nClick() { OpenHelpPage(QStringLiteral("utilita/calcola_date.html")); }

// The change of value goes on to UpDown1MouseUp, which wraps the month. The spin box limits the
// sum to 0..13, so a larger step past December still lands in January of the next year.
void DateCalculatorForm::MonthSelectorStep(int delta) { UpDown2->setValue(UpDown2->value() + delta); }

void DateCalculatorForm::YearSelectorStep(int delta) { UpDown1->setValue(UpDown1->value() + delta); }

// Corrects what the arrows produced and draws the result. Month 13 in 2024 becomes January 2025
// and month 0 in 2024 becomes December 2023; at the outer ends, month 0 of year 1 stays January
// and month 13 of 2899 stays December.
void DateCalculatorForm::UpDown1MouseUp()
{
    int month = UpDown2->value();
    int year = UpDown1->value();
    // Months wrap into the neighbouring years, within years 1..2899.
    if (month < 1) {
        if (year > 1) {
            month = 12;
            --year;
        } else {
            month = 1;
        }
    } else if (month > 12) {
        if (year < kLastYear) {
            month = 1;
            ++year;
        } else {
            month = 12;
        }
    }
    // The year arrows can reach 0 or 2900 without the month being out of range, so the year needs
    // its own limit.
    year = std::clamp(year, 1, kLastYear);
    DateCalcRefreshGuard = true;
    UpDown2->setValue(month);
    UpDown1->setValue(year);
    // The guard has to be off again here, because the drawing below returns at once while it is
    // set.
    DateCalcRefreshGuard = false;
    RefreshMonthCalendarGrid(true);
}

void DateCalculatorForm::StringGrid1Click(int row, int column)
{
    bool ok = false;
    const int day = GridCellText(StringGrid1, row, column).toInt(&ok);
    // Weekday names in column 0 and blank cells around the month are not days and leave the dates
    // unchanged.
    if (column < 1 || !ok || day < 1 || day > 31)
        return;
    // Month and year come from the selectors and not from Edit1, because the arrows may have moved
    // the calendar away from the typed date.
    const QString text = FormatDateText(day, selectedMonth(), selectedYear());
    if (DateCalcEndDateLeftLast && differenceMode()) {
        Edit2->setText(text);
    } else {
        Edit1->setText(text);
        Panel3->setText(text);
    }
}

void DateCalculatorForm::StringGrid1DblClick(int row, int column)
{
    // The day is written before the dialog closes, so the result belongs to the cell under the
    // double click. When the return button is hidden, the double click only sets the date.
    StringGrid1Click(row, column);
    if (!BitBtn2->isHidden())
        BitBtn2Click();
}

// Gives the three fields their key, focus and click behaviour without subclasses of QLineEdit. The
// event is passed on afterwards, so the fields still edit and move the focus as usual. A click on
// the result field calculates, just like the button.
bool DateCalculatorForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == Edit1)
            Edit1KeyDown(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::FocusOut:
        if (watched == Edit1)
            Edit1Exit();
        else if (watched == Edit2)
            Edit2Exit();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Edit2)
            Edit2Click();
        else if (watched == Edit3)
            Button1Click();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void DateCalculatorForm::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, JvGradient1, Panel1n);
    // The gradient is in no layout, so its size is set by hand here and on each resize, and it is
    // lowered to stay behind the buttons of the same panel.
    JvGradient1->setGeometry(Panel1n->rect());
    JvGradient1->lower();
    if (const QColor fixed = ColourFromWindowsValue(GridFixedColour); fixed.isValid())
        for (int row = 0; row < 7; ++row)
            if (QTableWidgetItem* item = StringGrid1->item(row, 0))
                item->setBackground(fixed);
    if (IsTranslationActive()) {
        setWindowTitle(TranslateMessage(windowTitle()));
        for (QLabel* label : {Label2, Label3, Label5})
            TranslateLabel(label);
        for (QWidget* button : std::initializer_list<QWidget*>{JvXPButton1, Button1n, Button_Canc, BitBtn2, BitBtn1n})
            TranslateButton(button);
        for (RadioGroupBox* group : {RadioGroup1, RadioGroup2, RadioGroup3})
            TranslateRadioGroup(group);
    }
    QDialog::showEvent(event);
    // The grid is measured after the base class has handled the event, and again in resizeEvent
    // whenever the dialog changes size.
    SizeCalendarGrid();
}

void DateCalculatorForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeCalendarGrid();
    JvGradient1->setGeometry(Panel1n->rect());
}

// Runs the calculator and returns the text for the caller: the picked date with pickDate, else the
// calculated value with returnResult, else dateText unchanged. dateText also comes back when the
// dialog is closed without one of the returning buttons. An empty dateText starts the calendar at
// today.
QString ShowDateCalculator(const QString& dateText, bool returnResult, bool pickDate)
{
    QString result = dateText;
    DateCalculatorForm form;
    DateCalcReturned = false;
    DateCalcRefreshGuard = false;
    // The new grid is empty, so the start date must be drawn even when it was the last one drawn.
    DateCalcLastDrawnText.clear();
    DateCalcEndDateLeftLast = false;
    DateCalcTodayText = systemDateText();
    DateCalcStartText = dateText.isEmpty() ? DateCalcTodayText : dateText;

    // While the fields are being filled nothing may draw; the calendar is drawn once afterwards,
    // when the start date is in place.
    DateCalcRefreshGuard = true;
    form.InitCalendarGrid();
    form.UpdateDateCalcLabels(true);
    DateCalcRefreshGuard = false;
    form.RefreshMonthCalendarGrid();
    // A setting outside the lists (a damaged file) takes the default item.
    if (DateCalculatorUnit < 0 || DateCalculatorUnit >= form.RadioGroup2->count())
        DateCalculatorUnit = DateUnitMonths;
    if (DateCalculatorQuickAmount < 0 || DateCalculatorQuickAmount >= form.RadioGroup3->count())
        DateCalculatorQuickAmount = 5;
    form.RadioGroup2->setItemIndex(DateCalculatorUnit);
    form.RadioGroup3->setItemIndex(DateCalculatorQuickAmount);
    // Called directly so that the captions and the amount match the choices just restored from the
    // settings.
    form.RadioGroup2Click();
    form.RadioGroup3Click();

    // Hiding must come after the click handlers above, since UpdateDateCalcLabels shows
    // RadioGroup3 again in sum mode. With RadioGroup1 hidden the form stays in that mode, so each
    // day clicked goes to Edit1 and Panel3.
    if (pickDate) {
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 form.Edit1, form.Edit2, form.Edit3, form.Label2, form.Label3, form.Label5, form.JvXPButton3,
                 form.RadioGroup1, form.RadioGroup2, form.RadioGroup3, form.Button1n, form.Bevel1})
            hidden->setVisible(false);
        form.Button_Canc->setVisible(true);
        form.Button_Canc->setMinimumWidth(form.Button1n->sizeHint().width());
        form.BitBtn2->setText(QStringLiteral("Riporta data"));
    } else {
        form.BitBtn2->setText(QStringLiteral("Calcola e riporta"));
    }
    form.BitBtn2->setVisible(pickDate || returnResult);

    ShowFormModal(form);

    if (DateCalcReturned) {
        if (pickDate)
            result = form.Panel3->text();
        else if (returnResult)
            result = form.Edit3->text();
    }
    // Unit and quick amount are kept for the next run even when the dialog is just closed. A
    // missing selection is stored as -1 and replaced by the default when the dialog next opens.
    DateCalculatorUnit = form.RadioGroup2->itemIndex();
    DateCalculatorQuickAmount = form.RadioGroup3->itemIndex();
    return result;
}

}  // namespace zel
