/*
 * Sums journal amounts by movement code over a period and shows income, expense, share and
 * optional group sums in a grid. ComputeTotalsByCode drives the work: it activates the chosen
 * account, loads the movement codes, lets AccumulateJournalPeriod add the sheet rows into them,
 * and writes the lines with AddTotalsRow. Much of the state is global: the active account, the
 * loaded code list and the loaded sheet. The account must therefore be active before codes or
 * sheets are loaded, and the form puts the caller's account back when it is destroyed.
 */
#include "accounting/code_totals_form.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "accounting/movement_code_groups.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/commit_first_delegate.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/grid_sort_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kJournalModule = 13;
constexpr int kCodeTotalsPrintSlot = 16;
constexpr int kCodeLength = 5;
constexpr int kConfigurationReserve = 90;
// Saving and loading a configuration pass the same family, so the chooser offers for loading what
// was stored from this window.
const QString kConfigurationFamily = QStringLiteral("~04");

// The period of the last closing, kept for the run.
struct CodeTotalsMemory {
    bool set = false;
    QDate from;
    QDate to;
    int year = 0;
    bool byYear = true;
};
CodeTotalsMemory codeTotalsMemory;
// The registered reset puts the defaults back, with set false, so the next window starts from the
// journal year and not from a remembered period.
const StateResetRegistration resetCodeTotals([] { codeTotalsMemory = CodeTotalsMemory(); });

// A code as the comparisons see it: cut to 5 characters, a shorter one completed from "N" and blanks.
QString CompletedCode(const QString& code)
{
    // The filler is taken from the position where the code ends. "AB" gets three blanks and
    // becomes "AB   ", while an empty code becomes "N    "; the N can appear in the first place
    // only. Both comparisons below rely on getting exactly 5 characters.
    QString text = code.left(kCodeLength);
    if (text.size() < kCodeLength)
        text += QStringLiteral("N    ").mid(text.size(), kCodeLength - text.size());
    return text;
}

QString AmountText(double value)
{
    return FormatNumber(JournalAmountFormatCode, true, value);
}

}  // namespace

bool CodeMaskMatches(const QString& code, const QString& mask, bool different)
{
    // An asterisk accepts any character, and places beyond the end of a short mask are not
    // compared. Code "AB1" is completed to "AB1  " and fits the mask "A*1**". Blanks in a mask are
    // compared literally.
    const QString text = CompletedCode(code);
    bool matches = true;
    for (int i = 0; i < std::min<int>(int(mask.size()), kCodeLength); ++i)
        if (mask[i] != u'*' && mask[i] != text[i]) {
            matches = false;
            break;
        }
    // The inequality inverts the answer when different is set: a code that fits is then refused
    // and one that does not fit is accepted.
    return matches != different;
}

bool SameCodeGroup(const QString& a, const QString& b, const std::array<bool, 5>& positions)
{
    // Only ticked positions are compared. With the first two ticked, "AB1" and "AB2" belong
    // together and "AC1" does not. With none ticked, all codes fall into one group.
    const QString x = CompletedCode(a);
    const QString y = CompletedCode(b);
    for (int i = 0; i < kCodeLength; ++i)
        if (positions[std::size_t(i)] && x[i] != y[i])
            return false;
    return true;
}

TFormpBilanc::TFormpBilanc(QWidget* parent) : QDialog(parent)
{
    // Must come before anything that activates another account, because the destructor restores
    // what is stored here.
    SaveActiveAccount(saved_);
    setObjectName(QStringLiteral("FormpBilanc"));
    setWindowTitle(QStringLiteral("Bilancio"));

    ComboConto = new QComboBox(this);
    FillAccountComboBox(ComboConto, false);
    TrySelectComboBoxItem(ActiveAccountName, ComboConto);
    RadioAnno = new QRadioButton(QStringLiteral("anno"), this);
    SpinAnno = new QSpinBox(this);
    SpinAnno->setRange(1900, 2999);
    RadioDal = new QRadioButton(QStringLiteral("dal ..."), this);
    DateDal = new QDateEdit(this);
    DateAl = new QDateEdit(this);
    for (QDateEdit* date : {DateDal, DateAl}) {
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
    }
    CheckAltri = new QCheckBox(QStringLiteral("Altri conti "), this);
    ListConti = new QListWidget(this);
    // The list repeats the combo box entries in the same order. Saved configurations refer to both
    // by position, so the order matters to them too.
    for (int i = 0; i < ComboConto->count(); ++i) {
        auto* item = new QListWidgetItem(ComboConto->itemText(i), ListConti);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ListConti->setMaximumHeight(90);
    CheckTutti = new QCheckBox(QStringLiteral("Tutti i conti"), this);
    CheckFiltro = new QCheckBox(QStringLiteral("Utilizza filtro sui codici"), this);
    EditMask = new QLineEdit(this);
    EditMask->setToolTip(QStringLiteral("* per indicare qualsiasi carattere"));
    EditMask->setMaxLength(kCodeLength);
    CheckDiverso = new QCheckBox(QStringLiteral("diverso"), this);
    ButtonCodici = FormButton(QStringLiteral("Codici"), this);
    ButtonGruppi = FormButton(QStringLiteral("Gruppi"), this, QStringLiteral("Consente di selezionare i codici movimento"));
    CheckRaggruppa = new QCheckBox(QStringLiteral(" Raggruppa codici"), this);
    for (int i = 0; i < 5; ++i)
        CheckPosizioni[std::size_t(i)] = new QCheckBox(QString::number(i + 1), this);
    CheckSomma = new QCheckBox(QStringLiteral("Somma riga"), this);
    EditSomma = new QLineEdit(this);
    EditSomma->setAlignment(Qt::AlignRight);
    ButtonAzzeraSomma = FormButton(QStringLiteral("Azzera"), this, QStringLiteral("Ripulisce casella somma"));

    StringGrid1 = new QTableWidget(101, 6, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixedCells(StringGrid1, 1, 0);
    ApplyGridStyle(StringGrid1);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not take ownership of its delegate, so the grid is passed as parent to have it
    // deleted together with the grid.
    StringGrid1->setItemDelegate(new StyledCellDelegate(
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const int column = index.column();
            if (column >= kShareColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            // The colours are Windows values with red in the lowest byte, so 0x0000FF is red for
            // expenses and 0x008000 green for income. The sum column is coloured by its sign, and
            // the remaining columns take the colour of the row's movement code.
            int text = 0;
            if (column == kIncomeColumn)
                text = 0x008000;
            else if (column == kExpenseColumn)
                text = 0x0000FF;
            else if (column == kSumColumn)
                text = ColorForSignedValueText(GridCellText(StringGrid1, index.row(), column));
            else
                text = GetMovementCodeColour(GridCellText(StringGrid1, index.row(), kCodeColumn));
            option->palette.setColor(QPalette::Text, ColourFromWindowsValue(text));
            int background = CommonGridCellColour(index.row(), column, -1, -1, -1);
            // Income and expense get a slightly shifted background, which sets the two amount
            // columns apart from the rest.
            if (column == kIncomeColumn || column == kExpenseColumn)
                background = ShiftColourBrightness(background, -6);
            option->backgroundBrush = ColourFromWindowsValue(background);
        },
        nullptr, StringGrid1));

    ButtonCalcola = FormButton(QStringLiteral("Calcola"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ButtonInserisci = FormButton(QStringLiteral("Riga"), this, QStringLiteral("Inserisce una riga vuota"));
    ButtonCerca = FormButton(QStringLiteral("Cerca"), this, QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    ButtonContinua = FormButton(QStringLiteral(">"), this, QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    ButtonSalvaConf = FormButton(QStringLiteral("Salva"), this, QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    ButtonCaricaConf = FormButton(QStringLiteral("Carica"), this, QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    ButtonCalcolatrice = FormButton(QStringLiteral("Calcolatrice"), this, QStringLiteral("Visualizza la calcolatrice"));
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);
    BitBtnChiudi = FormButton(QStringLiteral("Chiudi"), this);

    // Layout: the parameters in a band above the grid, the commands below it.
    auto* params = new QGridLayout;
    params->addWidget(new QLabel(QStringLiteral("Conto principale"), this), 0, 0);
    params->addWidget(ComboConto, 0, 1, 1, 3);
    params->addWidget(RadioAnno, 1, 0);
    params->addWidget(SpinAnno, 1, 1);
    params->addWidget(RadioDal, 2, 0);
    params->addWidget(DateDal, 2, 1);
    params->addWidget(new QLabel(QStringLiteral("al  "), this), 2, 2);
    params->addWidget(DateAl, 2, 3);
    auto* accounts = new QVBoxLayout;
    auto* accountsTop = new QHBoxLayout;
    accountsTop->addWidget(CheckAltri);
    accountsTop->addWidget(CheckTutti);
    accountsTop->addStretch(1);
    accounts->addLayout(accountsTop);
    accounts->addWidget(ListConti);
    auto* filter = new QGridLayout;
    filter->addWidget(CheckFiltro, 0, 0, 1, 2);
    filter->addWidget(EditMask, 1, 0);
    filter->addWidget(CheckDiverso, 1, 1);
    filter->addWidget(ButtonCodici, 2, 0);
    filter->addWidget(ButtonGruppi, 2, 1);
    auto* group = new QHBoxLayout;
    group->addWidget(CheckRaggruppa);
    for (QCheckBox* box : CheckPosizioni)
        group->addWidget(box);
    auto* sum = new QHBoxLayout;
    sum->addWidget(CheckSomma);
    sum->addWidget(EditSomma);
    sum->addWidget(ButtonAzzeraSomma);
    auto* right = new QVBoxLayout;
    right->addLayout(group);
    right->addLayout(sum);
    auto* top = new QHBoxLayout;
    top->addLayout(params);
    top->addLayout(accounts, 1);
    top->addLayout(filter);
    top->addLayout(right);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {ButtonCalcola, ButtonStampa, ButtonOrdina, ButtonInserisci, ButtonCerca, ButtonContinua,
                           ButtonSalvaConf, ButtonCaricaConf, ButtonCalcolatrice})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnHelp);
    bottom->addWidget(BitBtnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);
    resize(1200, 700);
    StringGrid1->setColumnWidth(kCodeColumn, 70);
    StringGrid1->setColumnWidth(kShareColumn, 70);
    for (int column = kIncomeColumn; column <= kSumColumn; ++column)
        StringGrid1->setColumnWidth(column, 140);
    StringGrid1->horizontalHeader()->setSectionResizeMode(kDescriptionColumn, QHeaderView::Stretch);

    connect(ButtonCalcola, &QPushButton::clicked, this, [this] { ComputeTotalsByCode(false); });
    connect(ButtonStampa, &QPushButton::clicked, this, [this] {
        QString mask;
        PreviewGridForPrint(StringGrid1, kCodeTotalsPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), mask,
                            GridLeftAlignedColumns().set(kCodeColumn).set(kDescriptionColumn), 0,
                            LastUsedStringGridRow(StringGrid1, kDescriptionColumn, kDescriptionColumn), 0, kSumColumn);
    });
    connect(ButtonOrdina, &QPushButton::clicked, this, [this] {
        GridSortRequest request;
        request.Caption = QStringLiteral("Ordina ") + windowTitle();
        request.FirstRow = 1;
        // The last used row is the grand total, which has to stay at the bottom. With lines in
        // rows 1 to 12, rows 1 to 11 are sorted. An empty grid still gives the valid range 1 to 1.
        request.LastRow = std::max(1, LastUsedRow() - 1);
        request.PreselectedColumn = std::max(0, StringGrid1->currentColumn());
        // The columns from the share onwards hold formatted numbers, so they are proposed for
        // numeric sorting; code and description sort as text.
        request.NumericMode = request.PreselectedColumn >= kShareColumn ? 1 : 0;
        SortStringGridDialog(StringGrid1, request);
    });
    connect(ButtonInserisci, &QPushButton::clicked, this, [this] {
        // Nothing is inserted above the headings or when no row is current. Otherwise the blank
        // line goes above the current row.
        const int row = StringGrid1->currentRow();
        if (row < 1)
            return;
        StringGrid1->insertRow(row);
    });
    connect(ButtonCerca, &QPushButton::clicked, this, [this] {
        // The continue button is enabled only while the last search found something, so there is a
        // hit to continue from.
        ButtonContinua->setEnabled(FindPhraseInGrid(true, StringGrid1, 1, StringGrid1->rowCount() - 1));
    });
    connect(ButtonContinua, &QPushButton::clicked, this, [this] {
        ButtonContinua->setEnabled(FindPhraseInGrid(false, StringGrid1, 1, StringGrid1->rowCount() - 1));
    });
    connect(ButtonSalvaConf, &QPushButton::clicked, this, [this] {
        // The single true flag separates choosing a file for saving from choosing one for loading
        // below. A blank path leaves everything as it is.
        const QString path = ChooseConfigurationFile({}, {}, {}, kConfigurationFamily, {}, {}, {}, true, false, false);
        if (!IsBlank(path))
            SaveConfiguration(path);
    });
    connect(ButtonCaricaConf, &QPushButton::clicked, this, [this] {
        const QString path = ChooseConfigurationFile({}, {}, {}, kConfigurationFamily, {}, {}, {}, false, false, false);
        if (!IsBlank(path))
            LoadConfiguration(path);
    });
    connect(ButtonCodici, &QPushButton::clicked, this, [this] {
        // The chooser is given no account, so the one in the combo box is made active first. An
        // empty result keeps the mask already typed.
        ActivateAccountByName(ComboConto->currentText());
        QString code;
        ChooseMovementCode(false, false, true, code);
        if (!code.isEmpty())
            EditMask->setText(code);
    });
    connect(ButtonGruppi, &QPushButton::clicked, this, [this] {
        ActivateAccountByName(ComboConto->currentText());
        QString code;
        ChooseMovementCodeByGroup(false, false, true, code);
        if (!code.isEmpty())
            EditMask->setText(code);
    });
    connect(ButtonAzzeraSomma, &QPushButton::clicked, EditSomma, &QLineEdit::clear);
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row) { RowClicked(row); });
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\bilancio.html")); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    for (QCheckBox* box : {CheckAltri, CheckTutti, CheckFiltro})
        connect(box, &QCheckBox::toggled, this, &TFormpBilanc::UpdateVisibility);
    // Qt emits editingFinished when the user ends an edit and not for setText, so rewriting the
    // text here does not call this again.
    connect(EditMask, &QLineEdit::editingFinished, this, [this] {
        EditMask->setText(NormalizeMovementCode(EditMask->text(), false).left(kCodeLength));
    });

    const QStringList titles = {QStringLiteral("Cod"),     QStringLiteral("Descrizione"), QStringLiteral("%"),
                                QStringLiteral("Entrate"), QStringLiteral("Uscite"),      QStringLiteral("Somma")};
    for (int column = 0; column < titles.size(); ++column)
        SetGridCellText(StringGrid1, 0, column, titles[column]);
    // Without an active journal year the current year is proposed.
    const int year = ActiveJournalYear > 0 ? ActiveJournalYear : TodayYear;
    if (!codeTotalsMemory.set) {
        DateDal->setDate(QDate(year, 1, 1));
        DateAl->setDate(QDate(year, 12, 31));
        SpinAnno->setValue(year);
        RadioAnno->setChecked(true);
    } else {
        // The period of the previous window is taken over, including whether it was given as a
        // year or as two dates.
        DateDal->setDate(codeTotalsMemory.from);
        DateAl->setDate(codeTotalsMemory.to);
        SpinAnno->setValue(codeTotalsMemory.year);
        (codeTotalsMemory.byYear ? RadioAnno : RadioDal)->setChecked(true);
    }
    UpdateVisibility();
    // Comes last because the calculation reads the period, account and filter from the controls.
    // The flag marks a calculation the user did not ask for, so a long period is skipped.
    ComputeTotalsByCode(true);
}

TFormpBilanc::~TFormpBilanc()
{
    // Stored on destruction, so the period is remembered however the window was closed. The child
    // widgets can still be read here, since Qt deletes them after this body has run.
    codeTotalsMemory.set = true;
    codeTotalsMemory.from = DateDal->date();
    codeTotalsMemory.to = DateAl->date();
    codeTotalsMemory.year = SpinAnno->value();
    codeTotalsMemory.byYear = RadioAnno->isChecked();
    RestoreActiveAccount(saved_);
}

void TFormpBilanc::UpdateVisibility()
{
    // CheckTutti keeps its tick while hidden. That does no harm in the calculation, which looks at
    // CheckAltri first.
    ListConti->setVisible(CheckAltri->isChecked() && !CheckTutti->isChecked());
    CheckTutti->setVisible(CheckAltri->isChecked());
    ButtonCodici->setVisible(MovementCodesView != 1);
    ButtonGruppi->setVisible(CheckFiltro->isChecked() && IsMovementCodeGroupsInUse());
}

QDate TFormpBilanc::PeriodStart() const
{
    // The year choice overrides the two date fields, here and in PeriodEnd. Code that needs the
    // period should call these two and not read the fields.
    return RadioAnno->isChecked() ? QDate(SpinAnno->value(), 1, 1) : DateDal->date();
}

QDate TFormpBilanc::PeriodEnd() const
{
    return RadioAnno->isChecked() ? QDate(SpinAnno->value(), 12, 31) : DateAl->date();
}

int TFormpBilanc::LastUsedRow() const
{
    return LastUsedStringGridRowMin1(StringGrid1, kDescriptionColumn, kDescriptionColumn);
}

void TFormpBilanc::RowClicked(int row)
{
    // Clicks add to the running sum only while the option is ticked, and the heading row is
    // ignored.
    if (!CheckSomma->isChecked() || row < 1)
        return;
    // Expenses count as negative: clicking a line with 100 of income and then one with 30 of
    // expense leaves 70. An empty amount cell counts as 0.
    const double value = ParseNumberOrZero(GridCellText(StringGrid1, row, kIncomeColumn), JournalAmountFormatCode)
                         - ParseNumberOrZero(GridCellText(StringGrid1, row, kExpenseColumn), JournalAmountFormatCode);
    EditSomma->setText(AddToNumberText(EditSomma->text(), JournalAmountFormatCode, value));
}

void TFormpBilanc::AccumulateJournalPeriod(const QString& mask, QString& unknownCode)
{
    // Maps a code to its place in MovementCodeList, which therefore must be loaded already and
    // keep its order during this call. If a code occurs twice, the later entry receives the
    // amounts, because insert replaces the earlier value.
    QHash<QString, std::size_t> index;
    for (std::size_t i = 0; i < MovementCodeList.size(); ++i)
        index.insert(MovementCodeList[i].code, i);
    const QDate from = PeriodStart();
    const QDate to = PeriodEnd();
    const bool filter = CheckFiltro->isChecked() && !mask.isEmpty();
    const auto take = [&](const RecJournalRow& row) {
        if (row.amount == 0)
            return;
        // The filter comes before the lookup, so a row that is filtered out cannot cause the
        // warning about an unknown code.
        if (filter && !CodeMaskMatches(row.code, mask, CheckDiverso->isChecked()))
            return;
        const auto found = index.constFind(row.code);
        // Rows with a code missing from the list are left out of the totals. Only the first such
        // code is kept, also across several accounts, because the caller passes the same string
        // each time and shows one message.
        if (found == index.constEnd()) {
            if (unknownCode.isEmpty())
                unknownCode = row.code;
            return;
        }
        MovementCodeList[found.value()].amount += row.amount;
    };
    // A single-sheet account is loaded once and its rows are selected by full date key, both ends
    // included. Other accounts have a sheet per month, where comparing the day is enough.
    if (ActiveAccountSingleSheet) {
        LoadJournalSheet(GetJournalSheetPath(from.month(), from.year()), true);
        const int first = MakeDateKey35(from.day(), from.month(), from.year());
        const int last = MakeDateKey35(to.day(), to.month(), to.year());
        for (const RecJournalRow& row : JournalSheetRows)
            if (row.dateKey >= first && row.dateKey <= last)
                take(row);
    } else {
        // Starts from the first of the month so that a period ending early in a month still
        // reaches it. For 15 March to 10 May the sheets give March from day 15, the whole of
        // April, and May up to day 10.
        for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1)) {
            LoadJournalSheet(GetJournalSheetPath(month.month(), month.year()), true);
            const bool firstMonth = month.year() == from.year() && month.month() == from.month();
            const bool lastMonth = month.year() == to.year() && month.month() == to.month();
            const int firstDay = firstMonth ? from.day() : 1;
            // 31 is merely an upper bound here and also suits shorter months.
            const int lastDay = lastMonth ? to.day() : 31;
            for (const RecJournalRow& row : JournalSheetRows)
                if (row.day >= firstDay && row.day <= lastDay)
                    take(row);
        }
    }
    // The loaded sheet is shared state, so it is released once its rows have been added.
    FreeJournalSheet();
}

void TFormpBilanc::AddTotalsRow(int row, const QString& code, const QString& description, double income,
                                double expense, bool group, double totalIncome, double totalExpense)
{
    // The caller's estimate of the row count need not cover the totals line, so the grid grows by
    // 100 rows whenever the target row does not exist yet.
    while (row >= StringGrid1->rowCount())
        StringGrid1->setRowCount(StringGrid1->rowCount() + 100);
    SetGridCellText(StringGrid1, row, kCodeColumn, code);
    SetGridCellText(StringGrid1, row, kDescriptionColumn, description);
    // Group and grand total lines show income, expense and their difference, with no share.
    if (group) {
        SetGridCellText(StringGrid1, row, kShareColumn, QString());
        SetGridCellText(StringGrid1, row, kIncomeColumn, AmountText(income));
        SetGridCellText(StringGrid1, row, kExpenseColumn, AmountText(expense));
        SetGridCellText(StringGrid1, row, kSumColumn, AmountText(income - expense));
    } else if (income != 0) {
        SetGridCellText(StringGrid1, row, kIncomeColumn, AmountText(income));
        SetGridCellText(StringGrid1, row, kShareColumn,
                        FormatNumber(PercentMinusFormatCode, true, DivideOrZero(totalIncome, 100 * income)));
    } else {
        SetGridCellText(StringGrid1, row, kExpenseColumn, AmountText(expense));
        SetGridCellText(StringGrid1, row, kShareColumn,
                        FormatNumber(PercentMinusFormatCode, true, DivideOrZero(totalExpense, 100 * expense)));
    }
}

void TFormpBilanc::ComputeTotalsByCode(bool automatic)
{
    // The chosen year is copied into the date fields, so switching to explicit dates starts from
    // the same period.
    if (RadioAnno->isChecked()) {
        DateDal->setDate(PeriodStart());
        DateAl->setDate(PeriodEnd());
    }
    const QDate from = PeriodStart();
    const QDate to = PeriodEnd();
    // The old lines go before any of the checks, so a calculation that stops early does not leave
    // figures under a changed set of parameters.
    StringGrid1->setRowCount(1);
    if (to < from) {
        ShowError(QStringLiteral("Intervallo errato"));
        return;
    }
    // Counts the difference of the calendar years. On opening, 2020 to 2024 gives 4 and is skipped
    // without a message. On request, 2010 to 2020 runs at once, while 2010 to 2021 asks first.
    const int years = to.year() - from.year();
    if (automatic && years > 3)
        return;
    if (years > 10 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 10 anni")))
        return;
    // The name is kept for the loop over the other accounts, which must recognise the main one
    // after the active account has changed.
    const QString mainName = ComboConto->currentText();
    ActivateAccountByName(mainName);
    setWindowTitle(QStringLiteral("Bilancio dal ") + FormatDateText(from.day(), from.month(), from.year())
                   + QStringLiteral(" al ") + FormatDateText(to.day(), to.month(), to.year())
                   + QStringLiteral(" del conto ") + ActiveAccountName);
    // Normalised again because a mask set by a chooser or a loaded configuration did not pass
    // through editingFinished.
    QString mask = NormalizeMovementCode(EditMask->text(), false).left(kCodeLength);
    // A partial mask is filled up with asterisks, so "AB" becomes "AB***". A blank one is emptied,
    // which AccumulateJournalPeriod takes as no filter even when the filter box is ticked.
    if (!IsBlank(mask))
        mask = mask.leftJustified(kCodeLength, u'*');
    else
        mask.clear();
    // The key is built from ActiveAccountNumber, so the account must have been activated before.
    // Without access only the headings remain.
    if (!CheckJournalAccountAccess(kJournalModule, false, true, QStringLiteral("P") + ActiveAccountNumber))
        return;
    WaitCursor wait;
    // Loaded once, with the main account active. The rows of the other accounts are matched
    // against this same list.
    const int codes = LoadMovementCodeList(GetMovementCodeFilePath(), true);
    // Allows for a group line after every code line, plus the headings: 60 codes give 121 rows. Up
    // to 49 codes the grid gets 101.
    StringGrid1->setRowCount((2 * codes > 98 ? 2 * codes : 100) + 1);
    for (RecMovementCode& code : MovementCodeList) {
        // The amount of each list entry serves as the accumulator for this run, so it must start
        // from zero.
        code.amount = 0;
        code.description = StripBracketedText(code.description);
    }
    QString unknownCode;
    AccumulateJournalPeriod(mask, unknownCode);
    if (CheckAltri->isChecked()) {
        TSaveContoAttivo main;
        // Walking through the other accounts changes the active one, so the main account is stored
        // here and restored after the loop.
        SaveActiveAccount(main);
        for (int i = 0; i < ListConti->count(); ++i) {
            const QListWidgetItem* item = ListConti->item(i);
            // The main account has been added already and would otherwise count twice. With
            // CheckTutti set, the ticks in the list no longer matter.
            if (item->text() == mainName || (!CheckTutti->isChecked() && item->checkState() != Qt::Checked))
                continue;
            ActivateAccountByName(item->text());
            // An account without access is left out and the loop goes on with the next one.
            if (CheckJournalAccountAccess(kJournalModule, false, true, QStringLiteral("P") + ActiveAccountNumber))
                AccumulateJournalPeriod(mask, unknownCode);
        }
        RestoreActiveAccount(main);
    }
    if (!unknownCode.isEmpty()) {
        // The wait cursor is lifted while the message is open and set again for the rest of the
        // work.
        wait.release();
        ShowWarningAround(QStringLiteral("Codice "), QStringLiteral("\"") + unknownCode + QStringLiteral("\""),
                          QStringLiteral(" non trovato"));
        wait.resume();
    }

    // The totals have to be complete before any line is written: the shares need them, and the
    // loop below zeroes the amounts as it goes.
    double totalIncome = 0;
    double totalExpense = 0;
    for (const RecMovementCode& code : MovementCodeList)
        (IsIncomeMovementCode(code.code) ? totalIncome : totalExpense) += code.amount;
    std::array<bool, 5> positions{};
    for (int i = 0; i < 5; ++i)
        positions[std::size_t(i)] = CheckPosizioni[std::size_t(i)]->isChecked();
    const bool grouping = CheckRaggruppa->isChecked();
    int row = 1;
    // Amounts of zero are skipped, both codes without movements and those already written. Without
    // grouping the first pass of the inner loop writes every line and the outer loop finds nothing
    // more. Grouped by the first position, amounts of 100 on A1, 50 on B1 and 30 on A2 give the
    // lines A1 and A2 with their sum, then B1 with its own.
    for (std::size_t i = 0; i < MovementCodeList.size(); ++i) {
        if (MovementCodeList[i].amount == 0)
            continue;
        const QString first = MovementCodeList[i].code;
        double income = 0;
        double expense = 0;
        for (std::size_t j = i; j < MovementCodeList.size(); ++j) {
            RecMovementCode& code = MovementCodeList[j];
            if (code.amount == 0 || (grouping && !SameCodeGroup(code.code, first, positions)))
                continue;
            const bool isIncome = IsIncomeMovementCode(code.code);
            (isIncome ? income : expense) += code.amount;
            AddTotalsRow(row++, code.code, code.description, isIncome ? code.amount : 0, isIncome ? 0 : code.amount,
                         false, totalIncome, totalExpense);
            // Zero marks the code as written, so that a later pass of the outer loop does not list
            // it again.
            code.amount = 0;
        }
        if (grouping)
            AddTotalsRow(row++, QString(), QStringLiteral("Sommano"), income, expense, true, totalIncome, totalExpense);
    }
    // The grand total goes last with a description of its own. The sort command relies on this
    // when it leaves out the last used row.
    AddTotalsRow(row, QStringLiteral("~"), QStringLiteral("~ Totali ~"), totalIncome, totalExpense, true, totalIncome,
                 totalExpense);
    wait.release();
    FreeMovementCodeList();
}

void TFormpBilanc::SaveConfiguration(const QString& path) const
{
    // The order of the writes is the file format: LoadConfiguration reads the values back one by
    // one with no names to guide it. The first position box, for example, stands apart from the
    // other four, and both methods keep it there.
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return;
    writer.WriteFlag(CheckSomma->isChecked());
    writer.WriteFlag(CheckPosizioni[0]->isChecked());
    writer.WriteFlag(CheckTutti->isChecked());
    for (int i = 1; i < 5; ++i)
        writer.WriteFlag(CheckPosizioni[std::size_t(i)]->isChecked());
    writer.WriteFlag(CheckDiverso->isChecked());
    writer.WriteFlag(CheckFiltro->isChecked());
    writer.WriteFlag(CheckRaggruppa->isChecked());
    writer.WriteFlag(CheckAltri->isChecked());
    std::vector<bool> ticks;
    // Ticks are stored by position in the list and not by account name.
    for (int i = 0; i < ListConti->count(); ++i)
        ticks.push_back(ListConti->item(i)->checkState() == Qt::Checked);
    writer.WriteChoices(ticks);
    writer.WriteInteger(ComboConto->currentIndex());
    writer.WriteInteger(int(QDateToDateValue(DateDal->date())));
    writer.WriteInteger(int(QDateToDateValue(DateAl->date())));
    writer.WriteText(EditSomma->text());
    writer.WriteText(EditMask->text());
    writer.WriteFlag(RadioAnno->isChecked());
    writer.WriteFlag(RadioDal->isChecked());
    writer.WriteInteger(SpinAnno->value());
    writer.EndBlock(kConfigurationReserve);
    // Closing can throw, and the failure is reported here so that it does not escape from the
    // button's handler.
    try {
        writer.Close();
    } catch (const std::exception&) {
        ShowError(QStringLiteral("Nel salvataggio della configurazione"));
    }
}

void TFormpBilanc::LoadConfiguration(const QString& path)
{
    SettingsBlockReader reader;
    if (!reader.Open(path))
        return;
    // The reads must follow the order of SaveConfiguration exactly. They set the controls and do
    // not recalculate, so the grid keeps its former figures until the user asks for new ones.
    CheckSomma->setChecked(reader.ReadFlag());
    CheckPosizioni[0]->setChecked(reader.ReadFlag());
    CheckTutti->setChecked(reader.ReadFlag());
    for (int i = 1; i < 5; ++i)
        CheckPosizioni[std::size_t(i)]->setChecked(reader.ReadFlag());
    CheckDiverso->setChecked(reader.ReadFlag());
    CheckFiltro->setChecked(reader.ReadFlag());
    CheckRaggruppa->setChecked(reader.ReadFlag());
    CheckAltri->setChecked(reader.ReadFlag());
    const QString ticks = reader.ReadText();
    // If the list now has more accounts than the stored ticks, the extra ones are unticked. With
    // "SN" and three accounts, the first alone is ticked.
    for (int i = 0; i < ListConti->count(); ++i)
        ListConti->item(i)->setCheckState(i < ticks.size() && ticks[i].toUpper() == u'S' ? Qt::Checked : Qt::Unchecked);
    // The stored index may lie beyond the present accounts, so it is brought into the range of the
    // combo box.
    ComboConto->setCurrentIndex(ClampIndexToCount(reader.ReadInteger(), ComboConto->count()));
    DateDal->setDate(DateValueToQDate(reader.ReadInteger()));
    DateAl->setDate(DateValueToQDate(reader.ReadInteger()));
    EditSomma->setText(reader.ReadText());
    EditMask->setText(reader.ReadText());
    // Both flags must be read, even though one would decide, to stay in step with the file. The
    // date range is chosen only if its flag is set and the year flag is not; with neither set the
    // year is used.
    const bool byYear = reader.ReadFlag();
    const bool byDates = reader.ReadFlag();
    (byYear || !byDates ? RadioAnno : RadioDal)->setChecked(true);
    const int year = reader.ReadInteger();
    // A year of zero or less leaves the spin box as it was.
    if (year > 0)
        SpinAnno->setValue(year);
    reader.SkipToEndMarker();
    reader.Close();
    // A box whose state did not change emits no toggled signal, so visibility is brought up to
    // date explicitly.
    UpdateVisibility();
}

void OpenTotalsByCodeForm()
{
    // Checks the account active on entry. ComputeTotalsByCode repeats the check for whichever
    // account is then chosen in the window.
    if (!CheckJournalAccountAccess(kJournalModule, false, true, QStringLiteral("P") + ActiveAccountNumber))
        return;
    // Lives on the stack, so its destructor restores the active account and stores the period
    // before this function returns.
    TFormpBilanc form;
    ShowFormModal(form);
}

}  // namespace zel
