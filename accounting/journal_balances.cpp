/*
 * Builds two modal dialogs of journal figures: one account over the periods of a year, and a list
 * of accounts up to a chosen month. Amounts travel from sheets or monthly totals through shared
 * globals such as JournalSheetRows and MonthlyIncomeTotals into a grid, whose cell text then feeds
 * the colours, group sums, sorting and printing. Because the work changes the shared active
 * account, both dialogs save it when built and restore it when destroyed. In the totals dialog the
 * order matters: load the rows, compute the amounts, then add up the groups.
 */
#include "accounting/journal_balances.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/long_description_form.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace zel {

namespace {

constexpr int kJournalModule = 13;
constexpr int kMonthlyBalancesPrintSlot = 13;
constexpr int kAccountTotalsPrintSlot = 14;
constexpr int kAccountTotalGroupsLine = 51;
constexpr int kTitleWidth = 14;
// This mark is data as well as decoration: LoadAccountTotalsRows appends it to the account name
// and ComputeAccountTotals looks for it in the cell to decide how to sum the account.
const QString kSingleSheetMark = QStringLiteral("   [unico]");

constexpr int kGreen = 0x008000;
constexpr int kRed = 0x0000FF;  // Windows colour values are BGR

// Returns a reference, so padding or changing the letters through it changes the personalisation
// line itself. The character at index n - 1 belongs to account n.
QString& AccountTotalGroups() { return PersonalisationText(kAccountTotalGroupsLine); }

QString AmountText(double value)
{
    return FormatNumber(JournalAmountFormatCode, true, value);
}

QTableWidget* MakeBalanceGrid(int rows, int columns, QWidget* parent)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    // Titles are written into row 0 of the grid itself, so Qt's own headers are hidden and data
    // begins at row 1.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    SetGridFixedCells(grid, 1, 0);
    ApplyGridStyle(grid);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// A negative textColour keeps the palette's own text colour, which is how the columns without
// amounts are drawn.
void SetCellColour(QStyleOptionViewItem* option, int textColour, int background)
{
    if (textColour >= 0)
        option->palette.setColor(QPalette::Text, ColourFromWindowsValue(textColour));
    option->backgroundBrush = ColourFromWindowsValue(background);
}

// Whatever colour other than red the helper returns becomes green, so a balance is drawn in one of
// these two colours.
int SignedColour(const QString& text)
{
    return ColorForSignedValueText(text) == kRed ? kRed : kGreen;
}

}  // namespace

// --- "Saldi Mensili" -------------------------------------------------------------------------------------

TFormpSalMen::TFormpSalMen(QWidget* parent) : QDialog(parent)
{
    // Must come before ComputeMonthlyBalances, which makes the account in the combo box the active
    // one; the destructor puts the saved one back.
    SaveActiveAccount(saved_);
    setObjectName(QStringLiteral("FormpSalMen"));
    setWindowTitle(QStringLiteral("Saldi Mensili"));
    ComboBoxConto = new QComboBox(this);
    FillAccountComboBox(ComboBoxConto, false);
    // The form reads the account back by its text and not by its index, so the items can be
    // reordered freely.
    ComboBoxConto->model()->sort(0);
    TrySelectComboBoxItem(ActiveAccountName, ComboBoxConto);
    ComboBoxPeriodo = new QComboBox(this);
    ComboBoxPeriodo->addItems({QStringLiteral("Mensile"), QStringLiteral("Trimestrale")});
    SpinEditAnno = new QSpinBox(this);
    SpinEditAnno->setRange(1900, 2999);
    // With no journal year chosen yet (zero or less) the form starts from the current year.
    SpinEditAnno->setValue(ActiveJournalYear > 0 ? ActiveJournalYear : TodayYear);
    StringGrid1 = MakeBalanceGrid(14, 5, this);
    ButtonCalcola = FormButton(QStringLiteral("&Calcola"), this);
    ButtonScheda = FormButton(QStringLiteral("Scheda"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonCalcolatrice = FormButton(QStringLiteral("Calcolatrice"), this);
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);
    BitBtnChiudi = FormButton(QStringLiteral("Chiudi"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Conto"), this));
    top->addWidget(ComboBoxConto, 1);
    top->addWidget(ComboBoxPeriodo);
    top->addWidget(new QLabel(QStringLiteral("Anno"), this));
    top->addWidget(SpinEditAnno);
    top->addWidget(ButtonCalcola);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonScheda);
    bottom->addWidget(ButtonStampa);
    bottom->addWidget(ButtonCalcolatrice);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnHelp);
    bottom->addWidget(BitBtnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);
    resize(760, 470);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // Colours are worked out at paint time from the column and the cell's text, so new figures
    // need no separate colouring step: income green, expenses red, balance and running balance by
    // their sign.
    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const int column = index.column();
            if (column > 0)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            const QString text = GridCellText(StringGrid1, index.row(), column);
            int textColour = -1;
            if (column == 1)
                textColour = kGreen;
            else if (column == 2)
                textColour = kRed;
            else if (column >= 3)
                textColour = SignedColour(text);
            int background = CommonGridCellColour(index.row(), column, StringGrid1->currentRow(), -1, -1);
            if (column == 4)
                background = ShiftColourBrightness(background, -6);
            SetCellColour(option, textColour, background);
        },
        nullptr, this));

    connect(ButtonCalcola, &QPushButton::clicked, this, &TFormpSalMen::ComputeMonthlyBalances);
    // A change of period recalculates at once, while a new account or year waits for the "Calcola"
    // button. The items were added before this connection, so filling the combo box does not start
    // a calculation.
    connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, this, [this] {
        ComputeMonthlyBalances();
        UpdateOpenSheetButton();
    });
    connect(ButtonScheda, &QPushButton::clicked, this, &TFormpSalMen::ButtonSchedaClick);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFormpSalMen::UpdateOpenSheetButton);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, &TFormpSalMen::UpdateOpenSheetButton);
    // The button's visibility doubles as the test for a month row, so double-clicking the titles,
    // the total or a quarter opens nothing.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (ButtonScheda->isVisible())
            ButtonSchedaClick();
    });
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormpSalMen::ButtonStampaClick);
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\saldi_mt.html")); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);

    ComputeMonthlyBalances();
    // Starting on January also sets the shared ActiveJournalMonth to 1 through
    // UpdateOpenSheetButton. The calculation above comes first, so it still sees the month that
    // was active when the form was opened.
    StringGrid1->setCurrentCell(1, 0);
    UpdateOpenSheetButton();
}

TFormpSalMen::~TFormpSalMen()
{
    RestoreActiveAccount(saved_);
}

bool TFormpSalMen::Quarterly() const
{
    // Depends on the order in which the constructor adds the items: 0 is monthly, 1 is quarterly.
    return ComboBoxPeriodo->currentIndex() == 1;
}

void TFormpSalMen::WriteTitles()
{
    StringGrid1->clearContents();
    // One title row, the periods and one total row: 1 + 12 + 1 = 14 by month, 1 + 4 + 1 = 6 by
    // quarter.
    StringGrid1->setRowCount(Quarterly() ? 6 : 14);
    const QStringList titles = {Quarterly() ? QStringLiteral("Trimestre") : QStringLiteral("Mese"), QStringLiteral("Entrate"),
                                QStringLiteral("Uscite"), QStringLiteral("Saldo"), QStringLiteral("Progressivo")};
    for (int column = 0; column < titles.size(); ++column)
        SetGridCellText(StringGrid1, 0, column, PadLeftBlanksCut(titles[column], kTitleWidth));
}

// Fills the same two arrays that LoadMonthlyTotals fills for other accounts, so
// ComputeMonthlyBalances can read either kind in the same way. The sheet is loaded into the shared
// JournalSheetRows and released again before returning.
void TFormpSalMen::SumSingleSheetByMonth()
{
    const int year = SpinEditAnno->value();
    LoadJournalSheet(GetJournalSheetPath(ActiveJournalMonth, year), true);
    MonthlyIncomeTotals.fill(0);
    MonthlyExpenseTotals.fill(0);
    for (const RecJournalRow& row : JournalSheetRows) {
        // The sheet can hold rows of other years, which are left out here. The month test also
        // protects the array index below, since months are used directly as indexes 1 to 12.
        if (row.year != year || row.month < 1 || row.month > 12)
            continue;
        // There are just two sides: a code that is not an income code counts as an expense.
        if (IsIncomeMovementCode(row.code))
            MonthlyIncomeTotals[std::size_t(row.month)] += row.amount;
        else
            MonthlyExpenseTotals[std::size_t(row.month)] += row.amount;
    }
    FreeJournalSheet();
}

// Rebuilds the whole grid from the chosen account, year and period. Both kinds of account end up
// in the shared monthly arrays, and from there on the code no longer needs to know which kind it
// was.
void TFormpSalMen::ComputeMonthlyBalances()
{
    const int year = SpinEditAnno->value();
    // The account has to be activated first, because the lines below take its number and its
    // single-sheet flag from the active-account globals.
    ActivateAccountByName(ComboBoxConto->currentText());
    RecomputeMonthlyTotals(ActiveAccountNumber, year);
    if (ActiveAccountSingleSheet)
        SumSingleSheetByMonth();
    else
        LoadMonthlyTotals(ActiveAccountNumber, year);
    WriteTitles();
    const auto amount = [](double value) { return PadLeftBlanksCut(AmountText(value), kTitleWidth); };
    // The running balance starts from zero at the first period of the year; nothing is carried
    // over from earlier years.
    double running = 0;
    const int periods = Quarterly() ? 4 : 12;
    for (int p = 1; p <= periods; ++p) {
        double income = 0;
        double expense = 0;
        // Quarter p covers months 3p - 2 to 3p, so p = 2 gives 4 to 6 and p = 4 gives 10 to 12. By
        // month, first and last are both p and the loop below runs once.
        const int first = Quarterly() ? 3 * p - 2 : p;
        const int last = Quarterly() ? 3 * p : p;
        for (int month = first; month <= last; ++month) {
            income += MonthlyIncomeTotals[std::size_t(month)];
            expense += MonthlyExpenseTotals[std::size_t(month)];
        }
        // With income 100 and expenses 30 in the first period, then 20 and 50 in the second, the
        // balances are 70 and -30 and the running balance goes 70, 40.
        running += income - expense;
        SetGridCellText(StringGrid1, p, 0, Quarterly() ? FormatInteger(p) + QStringLiteral("°") : MonthFullName(p));
        SetGridCellText(StringGrid1, p, 1, amount(income));
        SetGridCellText(StringGrid1, p, 2, amount(expense));
        SetGridCellText(StringGrid1, p, 3, amount(income - expense));
        SetGridCellText(StringGrid1, p, 4, amount(running));
    }
    // The totals are taken from the monthly arrays and not from the formatted cells, so they cover
    // the twelve months in either period mode. The running column of the total row stays empty, as
    // the last period already shows that figure.
    const double income = SumMonthlyIncome(12);
    const double expense = SumMonthlyExpense(12);
    SetGridCellText(StringGrid1, periods + 1, 0, QStringLiteral("Totale"));
    SetGridCellText(StringGrid1, periods + 1, 1, amount(income));
    SetGridCellText(StringGrid1, periods + 1, 2, amount(expense));
    SetGridCellText(StringGrid1, periods + 1, 3, amount(income - expense));
    UpdateOpenSheetButton();
}

// Does more than show or hide the button: for a month row it also writes the row and the year to
// ActiveJournalMonth and ActiveJournalYear, which is how the selection reaches
// OpenMonthlySheetEditor, called without arguments. It therefore has to run whenever the selected
// row changes.
void TFormpSalMen::UpdateOpenSheetButton()
{
    const int row = StringGrid1->currentRow();
    // By month, the row number is the month number, so row 5 is May. Row 0 holds the titles and
    // row 13 the total, and quarters have no sheet of their own to open.
    const bool visible = !Quarterly() && row >= 1 && row <= 12;
    ButtonScheda->setVisible(visible);
    if (!visible)
        return;
    ActiveJournalMonth = row;
    ActiveJournalYear = SpinEditAnno->value();
    if (ActiveAccountSingleSheet) {
        ButtonScheda->setText(QStringLiteral("Vis. Scheda di P.N."));
        ButtonScheda->setToolTip(QStringLiteral("Visualizza la scheda di Prima Nota"));
    } else {
        ButtonScheda->setText(QStringLiteral("Vis. P.N. di ") + MonthFullName(row));
        ButtonScheda->setToolTip(QStringLiteral("Visualizza la scheda di Prima Nota del mese di ") + MonthFullName(row));
    }
}

void TFormpSalMen::ButtonSchedaClick()
{
    // A true result from the editor leads to a new calculation, so the grid follows what was
    // changed there.
    if (OpenMonthlySheetEditor())
        ComputeMonthlyBalances();
}

void TFormpSalMen::ButtonStampaClick()
{
    QString mask;
    // Rows 0 to the last one are passed, so the titles and the total are printed with the figures.
    // Column 0, the period names, is added to the left-aligned columns.
    PreviewGridForPrint(StringGrid1, kMonthlyBalancesPrintSlot, 0, QString(),
                        GetPrintDatePrefix() + QStringLiteral("Saldi relativi al ") + QString::number(SpinEditAnno->value())
                            + QStringLiteral("  del conto: ") + ComboBoxConto->currentText(),
                        mask, GridLeftAlignedColumns().set(0), 0, StringGrid1->rowCount() - 1, 0, 4);
}

void OpenMonthlyBalancesForm()
{
    // Access is checked before the form exists, because its constructor already changes the active
    // account and recomputes totals.
    if (!CheckModuleAccess(kJournalModule, false, true))
        return;
    TFormpSalMen form;
    ShowFormModal(form);
}

// --- "Saldi Totali" -------------------------------------------------------------------------------------

TFormpSalTot::TFormpSalTot(QWidget* parent) : QDialog(parent)
{
    SaveActiveAccount(saved_);
    setObjectName(QStringLiteral("FormpSalTot"));
    setWindowTitle(QStringLiteral("Saldi Totali"));
    auto* months = new QGroupBox(QStringLiteral(" Fino al mese di "), this);
    auto* monthsLayout = new QGridLayout(months);
    monthsLayout->setVerticalSpacing(0);
    for (int m = 1; m <= 12; ++m) {
        RadioMese[std::size_t(m - 1)] = new QRadioButton(MonthFullName(m), months);
        // Lays the months out in two columns of six, going down first: m = 8 gives row 7 % 6 = 1
        // and column 7 / 6 = 1, beside February.
        monthsLayout->addWidget(RadioMese[std::size_t(m - 1)], (m - 1) % 6, (m - 1) / 6);
    }
    SpinEditAnno = new QSpinBox(this);
    SpinEditAnno->setRange(1900, 2999);
    SpinEditAnno->setValue(ActiveJournalYear > 0 ? ActiveJournalYear : TodayYear);
    CheckSoloAnno = new QCheckBox(QStringLiteral("Solo anno attivo per i conti [unici]"), this);
    StringGrid1 = MakeBalanceGrid(kAccountRows + 1, 6, this);
    // MakeBalanceGrid switches editing off; it is switched on again here so that the user can type
    // the group letters.
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    ButtonCalcola = FormButton(QStringLiteral("Calcola"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ButtonCalcolatrice = FormButton(QStringLiteral("Calcolatrice"), this);
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);
    BitBtnChiudi = FormButton(QStringLiteral("Chiudi"), this);

    auto* side = new QVBoxLayout;
    side->addWidget(months);
    auto* year = new QHBoxLayout;
    year->addWidget(new QLabel(QStringLiteral("Anno"), this));
    year->addWidget(SpinEditAnno, 1);
    side->addLayout(year);
    side->addWidget(CheckSoloAnno);
    for (QPushButton* b : {ButtonCalcola, ButtonStampa, ButtonOrdina, ButtonCalcolatrice})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(BitBtnHelp);
    side->addWidget(BitBtnChiudi);
    auto* groups = new QHBoxLayout;
    groups->addWidget(new QLabel(QStringLiteral("totali:"), this));
    for (int g = 0; g < kGroupCount; ++g) {
        GroupLetters[std::size_t(g)] = new QLabel(QString(QChar(u'A' + g)), this);
        GroupTotals[std::size_t(g)] = new QLabel(this);
        groups->addWidget(GroupLetters[std::size_t(g)]);
        groups->addWidget(GroupTotals[std::size_t(g)]);
    }
    groups->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(StringGrid1, 1);
    left->addLayout(groups);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    resize(960, 620);

    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const int column = index.column();
            if (column >= kIncomeColumn && column <= kBalanceColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            int textColour = -1;
            if (column == kIncomeColumn)
                textColour = kGreen;
            else if (column == kExpenseColumn)
                textColour = kRed;
            else if (column == kBalanceColumn)
                textColour = SignedColour(GridCellText(StringGrid1, index.row(), column));
            int background = CommonGridCellColour(index.row(), column, -1, -1, -1);
            if (column == kIncomeColumn || column == kExpenseColumn || column == kGroupColumn)
                background = ShiftColourBrightness(background, -6);
            SetCellColour(option, textColour, background);
        },
        [this](int key) {
            // Confirming a letter with Return, Enter or Tab puts it in upper case and adds up the
            // groups again. The account amounts do not depend on the letters, so no sheet is read
            // for this.
            if (StringGrid1->currentColumn() != kGroupColumn || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab))
                return;
            const int row = StringGrid1->currentRow();
            SetGridCellText(StringGrid1, row, kGroupColumn, GridCellText(StringGrid1, row, kGroupColumn).toUpper());
            ComputeTotalGroups();
        },
        this));

    connect(ButtonCalcola, &QPushButton::clicked, this, &TFormpSalTot::ButtonCalcolaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormpSalTot::ButtonStampaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormpSalTot::ButtonOrdinaClick);
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\saldi_tot.html")); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);

    // The month must be chosen and the rows loaded before the totals are computed: the calculation
    // reads the radio buttons, the account names in the grid and listed_.
    SetChosenMonth(ActiveJournalMonth >= 1 && ActiveJournalMonth <= 12 ? ActiveJournalMonth : TodayMonth);
    LoadAccountTotalsRows();
    ComputeAccountTotals();
    StringGrid1->setColumnWidth(kNumberColumn, 40);
    StringGrid1->setColumnWidth(kGroupColumn, 40);
    for (int column = kIncomeColumn; column <= kBalanceColumn; ++column)
        StringGrid1->setColumnWidth(column, 120);
    StringGrid1->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
}

TFormpSalTot::~TFormpSalTot()
{
    RestoreActiveAccount(saved_);
}

int TFormpSalTot::ChosenMonth() const
{
    // With no month checked the result is 12, which means the whole year.
    for (int m = 1; m <= 12; ++m)
        if (RadioMese[std::size_t(m - 1)]->isChecked())
            return m;
    return 12;
}

void TFormpSalTot::SetChosenMonth(int month)
{
    // Values outside the range go to the nearest end: 0 selects January and 15 December. The radio
    // buttons share a parent, so checking one unchecks the others.
    RadioMese[std::size_t(std::clamp(month, 1, 12) - 1)]->setChecked(true);
}

// Resets the grid to account order, with account n in row n. An inactive account keeps its row
// with just the number, and the blank name is what the other methods use to skip it.
void TFormpSalTot::LoadAccountTotalsRows()
{
    StringGrid1->clearContents();
    const QStringList titles = {QStringLiteral("N."),     QStringLiteral("Conto"), QStringLiteral("Entrate"),
                                QStringLiteral("Uscite"), QStringLiteral("Saldo"), QStringLiteral("tot.")};
    for (int column = 0; column < titles.size(); ++column)
        SetGridCellText(StringGrid1, 0, column, titles[column]);
    for (int n = 1; n <= kAccountRows; ++n)
        SetGridCellText(StringGrid1, n, kNumberColumn, FormatTwoDigitsPositive(n));
    QString& letters = AccountTotalGroups();
    // Padding with blanks and cutting to kAccountRows + 1 = 100 characters makes letters.at(n - 1)
    // valid for every n from 1 to 99, even if the stored text was empty or shorter.
    letters = letters.leftJustified(kAccountRows + 1, u' ', true);
    const std::vector<JournalAccountEntry> accounts = ReadJournalAccountList();
    // Accounts beyond the 99 rows of the grid are not shown. The later loops, the sort and the
    // printout stop at this count.
    listed_ = std::min<int>(int(accounts.size()), kAccountRows);
    bool singleListed = false;
    for (int n = 1; n <= listed_; ++n) {
        const JournalAccountEntry& account = accounts[std::size_t(n - 1)];
        if (!account.active)
            continue;
        const bool single = IsSingleSheetAccountType(account.type);
        singleListed = singleListed || single;
        SetGridCellText(StringGrid1, n, kNameColumn, account.name + (single ? kSingleSheetMark : QString()));
        SetGridCellText(StringGrid1, n, kGroupColumn, QString(letters.at(n - 1)));
    }
    // The check box affects single-sheet accounts alone, so it is hidden when no active one is
    // listed.
    CheckSoloAnno->setVisible(singleListed);
}

void TFormpSalTot::SumSingleSheetAccount(int n, double& income, double& expense) const
{
    const int year = SpinEditAnno->value();
    // Unchecked, the lower limit is 0 and the registrations of earlier years count too. Checked,
    // with March 2024 chosen, the range is 1 January to 31 March 2024.
    const int from = CheckSoloAnno->isChecked() ? MakeDateKey35(1, 1, year) : 0;
    // Day 31 is used whatever the length of the month: the key serves as an upper limit for the
    // comparison and need not be a real date.
    const int to = MakeDateKey35(31, ChosenMonth(), year);
    income = 0;
    expense = 0;
    // Although the method is const, it replaces the contents of the shared JournalSheetRows and
    // frees them at the end, so a sheet loaded earlier does not survive the call.
    LoadJournalSheet(GetSingleSheetPath(n), true);
    for (const RecJournalRow& row : JournalSheetRows) {
        if (row.dateKey < from || row.dateKey > to)
            continue;
        if (IsIncomeMovementCode(row.code))
            income += row.amount;
        else
            expense += row.amount;
    }
    FreeJournalSheet();
}

// Computes the three amounts of each named row and then the group sums. It expects the rows in
// account order, because n is used both as the row and as the account number; after a sort,
// LoadAccountTotalsRows has to run first.
void TFormpSalTot::ComputeAccountTotals()
{
    const bool singleWas = ActiveAccountSingleSheet;
    const int year = SpinEditAnno->value();
    const int month = ChosenMonth();
    for (int n = 1; n <= listed_; ++n) {
        const QString name = GridCellText(StringGrid1, n, kNameColumn);
        if (IsBlank(name))
            continue;
        double income = 0;
        double expense = 0;
        if (name.contains(kSingleSheetMark)) {
            SumSingleSheetAccount(n, income, expense);
        } else {
            // The monthly helpers are given a number and a year but not the kind of account, so
            // the global flag, which describes the active account, is cleared for them. The saved
            // value is put back after the loop.
            ActiveAccountSingleSheet = false;
            RecomputeMonthlyTotals(FormatTwoDigitsPositive(n), year);
            LoadMonthlyTotals(FormatTwoDigitsPositive(n), year);
            income = SumMonthlyIncome(month);
            expense = SumMonthlyExpense(month);
        }
        SetGridCellText(StringGrid1, n, kIncomeColumn, RoundAndFormatNumber(income, JournalAmountFormatCode, true));
        SetGridCellText(StringGrid1, n, kExpenseColumn, RoundAndFormatNumber(expense, JournalAmountFormatCode, true));
        SetGridCellText(StringGrid1, n, kBalanceColumn, AmountText(income - expense));
    }
    ActiveAccountSingleSheet = singleWas;
    ComputeTotalGroups();
}

// Works from the text in the grid, row by row, without using account numbers, so it gives the same
// sums after the rows have been sorted.
void TFormpSalTot::ComputeTotalGroups()
{
    std::array<double, kGroupCount> totals{};
    bool badAmount = false;
    for (int row = 1; row <= listed_; ++row) {
        // An inactive account's row has no name and no group.
        if (IsBlank(GridCellText(StringGrid1, row, kNameColumn)))
            continue;
        // The appended "A" guarantees a first character and makes A the default: a blank cell
        // becomes "A", while "cx" is cut to "c" and counts in group C.
        const QChar letter = (GridCellText(StringGrid1, row, kGroupColumn).trimmed() + QStringLiteral("A")).at(0);
        SetGridCellText(StringGrid1, row, kGroupColumn, QString(letter));
        // A gives 0 and G gives 6. Another character, such as "X" (23) or "." (negative), stays in
        // the cell but keeps the account out of the sums.
        const int group = letter.toUpper().unicode() - u'A';
        if (group < 0 || group >= kGroupCount)
            continue;
        const QString balance = GridCellText(StringGrid1, row, kBalanceColumn);
        if (IsBlank(balance))
            continue;
        bool error = false;
        totals[std::size_t(group)] += ParseNumberFlag(balance, JournalAmountFormatCode, error);
        // Errors are collected so that one message appears after the loop, however many amounts
        // could not be read.
        badAmount = badAmount || error;
    }
    if (badAmount)
        ShowError(QStringLiteral("Importo errato"));
    for (int g = 0; g < kGroupCount; ++g) {
        const QString text = AmountText(totals[std::size_t(g)]);
        GroupTotals[std::size_t(g)]->setText(text);
        // A group whose total is blank, as a zero is, disappears together with its letter.
        GroupTotals[std::size_t(g)]->setVisible(!IsBlank(text));
        GroupLetters[std::size_t(g)]->setVisible(!IsBlank(text));
    }
}

QString TFormpSalTot::GroupTotalText(int group) const
{
    return GroupTotals[std::size_t(group)]->text();
}

// Copies the letters from the grid to the personalisation text, so that they outlive the reload of
// the rows.
void TFormpSalTot::StoreTotalGroupLetters()
{
    QString& letters = AccountTotalGroups();
    letters = letters.leftJustified(kAccountRows + 1, u' ', true);
    for (int row = 1; row <= kAccountRows; ++row) {
        // The account number is read from the cell and not taken from the row, since sorting may
        // have moved the account to another row.
        const int n = GridCellText(StringGrid1, row, kNumberColumn).trimmed().toInt();
        // An inactive account keeps the letter it had.
        if (n < 1 || n > kAccountRows || IsBlank(GridCellText(StringGrid1, row, kNameColumn)))
            continue;
        // A blank cell is stored as ".", which later falls outside A to G and leaves the account
        // without a group. Stored as a blank, it would come back as A.
        letters[n - 1] = (TrimUpperCase(GridCellText(StringGrid1, row, kGroupColumn)) + QStringLiteral(".")).at(0);
    }
}

void TFormpSalTot::ButtonCalcolaClick()
{
    // The letters must be stored before the reload, which clears the grid and reads them back. The
    // reload also undoes any sorting, as ComputeAccountTotals needs row n to be account n.
    StoreTotalGroupLetters();
    LoadAccountTotalsRows();
    ComputeAccountTotals();
}

void TFormpSalTot::ButtonOrdinaClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    // The sort covers the listed accounts and leaves the title row in place; with no accounts the
    // range is still the valid single row 1.
    request.LastRow = std::max(1, listed_);
    request.PreselectedColumn = std::max(0, StringGrid1->currentColumn());
    const int column = request.PreselectedColumn;
    // The number and the three amount columns are compared as numbers, the name and the group
    // letter as text. With no current cell, column 0 is preselected, which is numeric.
    request.NumericMode = column == kNumberColumn || (column >= kIncomeColumn && column <= kBalanceColumn) ? 1 : 0;
    SortStringGridDialog(StringGrid1, request);
}

void TFormpSalTot::ButtonStampaClick()
{
    // Pads each total to 15 percent of the line, rounded down: 80 characters give 12 and 132 give
    // 19.
    const int width = ComputePreviewCharsPerLine() * 15 / 100;
    QStringList note = {QString(), QStringLiteral("Totali: ")};
    for (int g = 0; g < kGroupCount; ++g)
        if (!IsBlank(GroupTotalText(g)))
            note << QString(QChar(u'A' + g)) + PadLeftBlanksCut(GroupTotalText(g), width);
    // The scratch note is shared, so lines left by an earlier use are cleared before the group
    // totals are added.
    ClearScratchNoteLines();
    for (const QString& line : note)
        AddScratchNoteLine(line);
    SaveScratchNoteFile(QStringLiteral("2"));
    QString mask;
    // Printing stops at row listed_, so the unused numbered rows at the bottom are left out. Rows
    // go out in their present order, sorted or not.
    GridPreviewLoop(StringGrid1, kAccountTotalsPrintSlot, 0,
                    GetPrintDatePrefix() + QStringLiteral("Saldi relativi al mese di ") + MonthFullName(ChosenMonth())
                        + QStringLiteral(" del ") + QString::number(SpinEditAnno->value()),
                    mask, GridLeftAlignedColumns().set(kNumberColumn).set(kNameColumn).set(kGroupColumn), 0, listed_, 0,
                    kGroupColumn, true, false);
}

void OpenAccountTotalsForm()
{
    if (!CheckModuleAccess(kJournalModule, false, true))
        return;
    TFormpSalTot form;
    ShowFormModal(form);
}

}  // namespace zel
