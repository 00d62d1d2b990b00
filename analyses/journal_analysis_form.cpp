/*
 * Implements the journal's analysis window: it reads movements of one or more accounts over a
 * period, filters them and totals them in the frame's table by period, movement code or account. A
 * run starts in ReadAnalysisData, which copies sheet rows into movements_ and then tabulates those
 * that Selected lets through; RegroupSlots may merge code rows, and FillResultGrid shows a
 * described copy of the table. The loaders work through program-wide state (the active account,
 * the sheet rows, the code list), so small guard objects set it aside and put it back. The rest
 * builds the options and saves or loads them by line position.
 */
#include "analyses/journal_analysis_form.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "accounting/movement_code_groups.h"
#include "analyses/analysis_forms.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"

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
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kPrintSlot = 15;
// PadRight cuts and fills to this length, so loops up to it can index a padded code without a
// range check. The position arrays and the row of check boxes are fixed at 5 and have to change
// with it.
constexpr int kMaskLength = 5;
// These captions also serve as keys: the combo text and the grouping caption are compared with
// them, so a list entry and its test have to use the same constant.
const char kCodesCaption[] = "Codici";
const char kAccountsCaption[] = "Conti";
const char kMonthTotalsCaption[] = "Totali Mese";

// The period of the last run, for the program's run.
AnalysisLastPeriod lastPeriod;
const StateResetRegistration resetState([] { lastPeriod = AnalysisLastPeriod(); });

QString PadRight(const QString& text, QChar fill)
{
    // The cut comes before the fill, so the result has exactly kMaskLength characters: "E1" gives
    // "E1" and three fill characters, and a seven-character code loses its last two.
    return text.left(kMaskLength).leftJustified(kMaskLength, fill);
}

// Swaps the journal's shared working lists out for the time of a read, so that a sheet or code list
// that another window loaded is found again afterwards.
class KeptJournalLists {
public:
    // The members start empty, so the swap parks the shared lists here and leaves empty ones for
    // the read. The destructor swaps again, and whatever the read left behind goes away with this
    // object.
    KeptJournalLists()
    {
        rows_.swap(JournalSheetRows);
        codes_.swap(MovementCodeList);
    }
    ~KeptJournalLists()
    {
        rows_.swap(JournalSheetRows);
        codes_.swap(MovementCodeList);
    }
    // A copy would swap in its own destructor too and upset the lists already put back.
    KeptJournalLists(const KeptJournalLists&) = delete;
    KeptJournalLists& operator=(const KeptJournalLists&) = delete;

private:
    std::vector<RecJournalRow> rows_;
    std::vector<RecMovementCode> codes_;
};

// The active account saved for the time of a multi-account walk.
class KeptActiveAccount {
public:
    KeptActiveAccount() { SaveActiveAccount(saved_); }
    // Restoring in the destructor covers every way out of the scope, including an early return.
    ~KeptActiveAccount() { RestoreActiveAccount(saved_); }
    KeptActiveAccount(const KeptActiveAccount&) = delete;
    KeptActiveAccount& operator=(const KeptActiveAccount&) = delete;

private:
    TSaveContoAttivo saved_;
};

}  // namespace

// --- The code mask and the merging of codes ----------------------------------------------------------

QString PrepareJournalCodeMask(const QString& text)
{
    // Normalising comes before the cut and the fill: "E01" ends as "E01**". A blank mask stays
    // blank, which Selected takes as no filter; filled up it would be "*****", and with "diversi"
    // that would reject every code.
    const QString mask = NormalizeMovementCode(text, false).left(kMaskLength);
    return IsBlank(mask) ? mask : mask.leftJustified(kMaskLength, u'*');
}

bool PassesJournalCodeMask(const QString& code, const QString& mask, bool different)
{
    // With blanks filled in, a short code can be compared at all five positions: "E1" passes
    // "E1***", but fails "E01**" at the second character.
    const QString padded = PadRight(code, u' ');
    bool match = true;
    for (int i = 0; i < kMaskLength && match; ++i) {
        // A mask shorter than five characters counts as blank at the missing positions, so the
        // code has to be blank there as well.
        const QChar m = i < mask.size() ? mask.at(i) : QChar(u' ');
        match = m == u'*' || m == padded.at(i);
    }
    // The comparison inverts the answer when "diversi" is set: a match gives false and a mismatch
    // gives true.
    return match != different;
}

// A checked position is ignored in the comparison. With only the fifth checked, "E0101" and
// "E0102" are one group, while "E0201" is another. The test is case-sensitive, which suits the
// upper-case keys that ReadAnalysisData tabulates.
bool SameJournalCodeGroup(const QString& a, const QString& b, const std::array<bool, 5>& positions)
{
    const QString pa = PadRight(a, u' ');
    const QString pb = PadRight(b, u' ');
    for (int i = 0; i < kMaskLength; ++i)
        if (!positions[std::size_t(i)] && pa.at(i) != pb.at(i))
            return false;
    return true;
}

bool MergeJournalCodeSlots(AnalysisTable& table, const std::array<bool, 5>& positions)
{
    // Slots count from 1. The last used slot is taken before merging because clearing slots can
    // lower it, and the final rewrite has to cover the whole original range.
    const int last = table.LastUsedSlot();
    bool merged = false;
    for (int b = 1; b < last; ++b) {
        AnalysisSlot& first = table.slot(b);
        if (IsBlank(first.label))
            continue;
        for (int c = b + 1; c <= last; ++c) {
            AnalysisSlot& later = table.slot(c);
            if (IsBlank(later.label) || !SameJournalCodeGroup(first.label, later.label, positions))
                continue;
            // The group keeps the label and place of its first slot. With the fifth position
            // checked, E0101=10, E0102=7, U0100=5 becomes E0101=17, an emptied slot, U0100=5.
            // Clearing the later slot also keeps it from being added to another group.
            first.value += later.value;
            later = AnalysisSlot();
            merged = true;
        }
    }
    // Without a merge the table stays untouched, including any blank slots it already had.
    if (!merged)
        return false;
    // The emptied slots before the last used one are taken out; the later slots move up.
    const int used = table.LastUsedSlot();
    // The slots to keep are copied out first, since writing them back moves values within the same
    // table.
    std::vector<AnalysisSlot> kept;
    for (int s = 1; s <= last; ++s) {
        const AnalysisSlot& slot = table.slot(s);
        // Both conditions are needed: a slot with a blank label but a non-zero value still counts
        // towards the total and is kept.
        if (s < used && IsBlank(slot.label) && IsZero(slot.value))
            continue;
        kept.push_back(slot);
    }
    // The range is rewritten up to the old last slot. In the example above U0100 moves to slot 2
    // and slot 3 is reset; without the reset U0100 would be counted twice.
    for (int s = 1; s <= last; ++s)
        table.slot(s) = std::size_t(s - 1) < kept.size() ? kept[std::size_t(s - 1)] : AnalysisSlot();
    return true;
}

// --- The window ----------------------------------------------------------------------------------------

AnalysisFrameOptions JournalAnalysisForm::Options()
{
    // This function is static because the constructor passes its result to the base class before
    // the form itself is built.
    AnalysisFrameOptions o;
    o.formName = QStringLiteral("FormpStat");
    o.caption = QStringLiteral("Analisi dati");
    o.settingsId = QStringLiteral("~06");
    o.settingsEmptyLines = 90;
    o.printSlot = kPrintSlot;
    o.labelModeOwner = AnalysisLabelModeOwner::Journal;
    o.groupings = PeriodGroupingEntries();
    // The month totals read "Totali Mese" in the list and "Totali x Mese" over the grid.
    o.groupings.front().header = o.groupings.front().caption;
    o.groupings.front().caption = QString::fromLatin1(kMonthTotalsCaption);
    // Codes and accounts carry PeriodGrouping::None, and groupingIs checks for that as well as for
    // the caption. Movements under any other grouping are tabulated by date.
    o.groupings.push_back({QString::fromLatin1(kCodesCaption), PeriodGrouping::None, {}});
    o.groupings.push_back({QString::fromLatin1(kAccountsCaption), PeriodGrouping::None, {}});
    return o;
}

// The base class has to create the tabs, panels and common controls first, because this body adds
// to them at once. The defaults are set before the signals are connected, so the closing calls
// bring visibility and captions into line.
JournalAnalysisForm::JournalAnalysisForm(QWidget* parent) : AnalysisFrameForm(Options(), parent)
{
    // " Conto ".
    auto* accountBox = new QGroupBox(QStringLiteral(" Conto "), TabSheetPar);
    RadioButton1 = new QRadioButton(QStringLiteral("attivo"), accountBox);
    RadioButton2 = new QRadioButton(QStringLiteral("tutti"), accountBox);
    RadioButton3 = new QRadioButton(QStringLiteral("selezionati"), accountBox);
    RadioButton1->setChecked(true);
    LabelContoAttivo = new QLabel(accountBox);
    CheckListBox1 = new QListWidget(accountBox);
    CheckListBox1->setMaximumHeight(110);
    auto* accountGrid = new QGridLayout(accountBox);
    accountGrid->addWidget(RadioButton1, 0, 0);
    accountGrid->addWidget(LabelContoAttivo, 0, 1);
    accountGrid->addWidget(RadioButton2, 1, 0);
    accountGrid->addWidget(RadioButton3, 2, 0);
    accountGrid->addWidget(CheckListBox1, 0, 2, 3, 1);
    accountGrid->setColumnStretch(2, 1);
    ParametersLayout->insertWidget(1, accountBox);

    // "  Filtri       ": the measure and the movement codes.
    auto* filters = new QWidget;
    PageControl1->insertTab(1, filters, QStringLiteral("  Filtri       "));
    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Utilizzare "), filters);
    // The order of the items is the order of JournalMeasure, since measure() casts the index
    // straight to the enum.
    RadioGroup1->setItems({QStringLiteral("Entrate"), QStringLiteral("Uscite"), QStringLiteral("Saldo "),
                           QStringLiteral("Saldo tot.")});
    RadioGroup1->setItemIndex(0);
    auto* codesBox = new QGroupBox(QStringLiteral(" Codici "), filters);
    CheckBox2 = new QCheckBox(QStringLiteral("utilizza filtro"), codesBox);
    Edit1 = new QLineEdit(codesBox);
    Edit1->setToolTip(QStringLiteral("* per indicare qualsiasi carattere"));
    Edit1->setMaxLength(kMaskLength);
    CheckBox3 = new QCheckBox(QStringLiteral("diversi"), codesBox);
    Button_RicGpp = new QPushButton(QStringLiteral("Gruppi"), codesBox);
    Button_RicGpp->setAutoDefault(false);
    Button_RicGpp->setToolTip(QStringLiteral("Consente di selezionare i codici movimento"));
    ButtonCodici = new QPushButton(QStringLiteral("&Codici Movimento"), codesBox);
    ButtonCodici->setAutoDefault(false);
    ButtonCodici->setToolTip(QStringLiteral("Visualizza i Codici Movimento"));
    CheckBox8 = new QCheckBox(QStringLiteral("Ragguppa"), codesBox);
    auto* codesGrid = new QGridLayout(codesBox);
    codesGrid->addWidget(CheckBox2, 0, 0);
    codesGrid->addWidget(Edit1, 0, 1, 1, 3);
    codesGrid->addWidget(CheckBox3, 0, 4, 1, 2);
    codesGrid->addWidget(Button_RicGpp, 0, 6);
    codesGrid->addWidget(CheckBox8, 1, 0);
    // The names skip CheckBox2 and CheckBox3, which are the filter and "diversi" boxes, so the
    // second code position is CheckBox4.
    static const char* const kPositionNames[5] = {"CheckBox1", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::number(i + 1), codesBox);
        box->setObjectName(QString::fromLatin1(kPositionNames[i]));
        CodePositions[std::size_t(i)] = box;
        codesGrid->addWidget(box, 1, 1 + i);
    }
    codesGrid->addWidget(ButtonCodici, 2, 0, 1, 3);
    codesGrid->setColumnStretch(7, 1);
    auto* filtersLayout = new QVBoxLayout(filters);
    filtersLayout->addWidget(RadioGroup1);
    filtersLayout->addWidget(codesBox);
    filtersLayout->addStretch(1);

    ButtonHelp = new QPushButton(QStringLiteral("Help"), PanelBottom);
    ButtonHelp->setAutoDefault(false);
    PanelBottom->layout()->addWidget(ButtonHelp);

    // The window's own defaults.
    CheckBoxCrea->setChecked(true);
    CheckBoxCrea->setToolTip(QStringLiteral("Crea il titolo in modo automatico"));
    // With no sort key the two boxes that refine the order have nothing to act on, so they start
    // hidden; the itemClicked handler shows them for any other key.
    RadioGroupOrdina->setItemIndex(int(AnalysisSortKey::None));
    CheckBoxCrescente->setVisible(false);
    CheckBoxOrdinaSucc->setVisible(false);

    // The filter lets eventFilter see double clicks on the mask before the line edit handles them.
    Edit1->installEventFilter(this);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        connect(b, &QRadioButton::toggled, this, [this] { ApplyVisibility(); });
    for (QCheckBox* b : {CheckBox2, CheckBox8, CheckBoxSomma})
        connect(b, &QCheckBox::toggled, this, [this] { ApplyVisibility(); });
    connect(ComboBoxRaggr, &QComboBox::currentIndexChanged, this, [this] { ApplyVisibility(); });
    connect(RadioGroupOrdina, &RadioGroupBox::itemClicked, this, [this](int key) {
        const bool shown = key != int(AnalysisSortKey::None);
        CheckBoxCrescente->setVisible(shown);
        CheckBoxOrdinaSucc->setVisible(shown);
    });
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { UpdateExclusionCaptions(); });
    // Only the normalised text is put back in the field. The "*" filling is left to
    // PrepareJournalCodeMask at run time, so the user doesn't see it appear.
    connect(Edit1, &QLineEdit::editingFinished, this,
            [this] { Edit1->setText(NormalizeMovementCode(Edit1->text(), false)); });
    connect(Button_RicGpp, &QPushButton::clicked, this, &JournalAnalysisForm::RicercaGruppoClick);
    connect(ButtonCodici, &QPushButton::clicked, this, &JournalAnalysisForm::CodiciMovimentoClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &JournalAnalysisForm::HelpClick);

    FillAccountList();
    ApplyVisibility();
    UpdateExclusionCaptions();
    ShowAnalysisSummary();
    PageControl1->setCurrentIndex(0);
}

JournalAnalysisForm::~JournalAnalysisForm() = default;

void JournalAnalysisForm::FillAccountList()
{
    // Clearing first prevents duplicates when the list is filled again, but it also drops the
    // ticks the user had set.
    CheckListBox1->clear();
    for (const JournalAccountEntry& account : ReadJournalAccountList()) {
        // Runs over several accounts activate them by the names in this list, so an account left
        // out here is not read under "tutti" either.
        if (!account.active || IsBlank(account.name))
            continue;
        auto* item = new QListWidgetItem(account.name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void JournalAnalysisForm::ApplyVisibility()
{
    // Everything is worked out afresh from the controls' present state, so this can be called at
    // any time and in any order. The hidden state of Edit1 matters beyond looks: both code
    // choosers test it before writing a mask.
    CheckListBox1->setVisible(RadioButton3->isChecked());
    LabelContoAttivo->setVisible(RadioButton1->isChecked());
    LabelContoAttivo->setText(ActiveAccountName);
    const bool codes = ComboBoxRaggr->currentText() == QLatin1String(kCodesCaption);
    CheckBox8->setVisible(codes);
    for (QCheckBox* box : CodePositions)
        box->setVisible(codes && CheckBox8->isChecked());
    Edit1->setVisible(CheckBox2->isChecked());
    CheckBox3->setVisible(CheckBox2->isChecked());
    Button_RicGpp->setVisible(CheckBox2->isChecked() && IsMovementCodeGroupsInUse());
    DateTimePicker1->setEnabled(!CheckBoxSomma->isChecked());
    DateTimePicker2->setEnabled(!CheckBoxSomma->isChecked());
}

JournalMeasure JournalAnalysisForm::measure() const
{
    // The clamp keeps the cast inside the enum: a group with nothing selected (-1) counts as
    // Income.
    return static_cast<JournalMeasure>(std::clamp(RadioGroup1->itemIndex(), 0, 3));
}

QString JournalAnalysisForm::MeasureName() const
{
    switch (measure()) {
    case JournalMeasure::Income: return QStringLiteral("Entrate");
    case JournalMeasure::Expense: return QStringLiteral("Uscite");
    // Both balances share one name, so titles and the value column do not tell them apart.
    default: return QStringLiteral("Saldo");
    }
}

int JournalAnalysisForm::ValueFormatCode() const
{
    return JournalAmountFormatCode;
}

QString JournalAnalysisForm::BuildAutoTitle() const
{
    QString title = MeasureName();
    // The grouping is added for every choice except the month totals: "Entrate x Codici" and the
    // period, but only "Entrate" and the period for "Totali Mese".
    if (ComboBoxRaggr->currentText() != QLatin1String(kMonthTotalsCaption))
        title += QStringLiteral(" x ") + ComboBoxRaggr->currentText();
    return (title + u' ' + periodText()).trimmed();
}

bool JournalAnalysisForm::groupingIs(const char* caption) const
{
    return grouping().period == PeriodGrouping::None && grouping().caption == QLatin1String(caption);
}

QString JournalAnalysisForm::SummaryText() const
{
    // The count covers every row read within the period, including those that Selected later drops
    // for their measure, amount or code.
    return QStringLiteral("Movimenti analizzati: ") + QString::number(movementCount_);
}

// --- The run -------------------------------------------------------------------------------------------

QStringList JournalAnalysisForm::accountsToRead() const
{
    QStringList names;
    // An empty list stands for the active account, and callers check RadioButton1 themselves
    // before they walk the names. With "selezionati" and nothing ticked the list is empty too, and
    // the run reads nothing.
    if (RadioButton1->isChecked())
        return names;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (RadioButton2->isChecked() || CheckListBox1->item(i)->checkState() == Qt::Checked)
            names << CheckListBox1->item(i)->text();
    return names;
}

void JournalAnalysisForm::ReadAnalysisData(const AnalysisRunPeriod& period)
{
    // The mask and measure are fixed for the run. FillResultGrid relies on measureInRun_ later, so
    // the grid follows the measure the values were tabulated with.
    maskOn_ = CheckBox2->isChecked();
    mask_ = PrepareJournalCodeMask(Edit1->text());
    measureInRun_ = measure();

    movements_.clear();
    movementCount_ = 0;
    {
        // The block ends before tabulating, so the shared lists are back in place as soon as
        // reading is done; the second pass needs only movements_.
        const KeptJournalLists keptLists;
        if (RadioButton1->isChecked()) {
            ReadActiveAccount(period);
        } else {
            // Only this branch switches accounts, so only it has to save the active one.
            const KeptActiveAccount keptAccount;
            for (const QString& name : accountsToRead()) {
                ActivateAccountByName(name);
                ReadActiveAccount(period);
            }
        }
    }

    const bool codes = groupingIs(kCodesCaption);
    const bool accounts = groupingIs(kAccountsCaption);
    const bool subtract = measureInRun_ == JournalMeasure::Balance || measureInRun_ == JournalMeasure::RunningBalance;
    for (const JournalAnalysisMovement& m : movements_) {
        if (!Selected(m))
            continue;
        // Amounts keep their sign except under the two balances, where an expense counts against
        // the total: an expense of 30 adds -30 there but 30 under "Uscite". The running balance
        // tabulates the same values as the plain one and is accumulated only in FillResultGrid.
        const double value = subtract && !m.income ? -m.amount : m.amount;
        // Upper case brings codes that differ only in case into one row.
        if (codes)
            TabulateKey(UpperCaseText(m.code), value);
        else if (accounts)
            TabulateKey(UpperCaseText(m.account), value);
        else
            Tabulate(m.day, m.month, m.year, value);
    }
}

void JournalAnalysisForm::ReadActiveAccount(const AnalysisRunPeriod& period)
{
    // The account wanted has to be active already, because its number, type and sheet layout all
    // come from the shared state.
    const QString number = ActiveAccountNumber;
    const QChar type = ActiveAccountType.isEmpty() ? QChar(u'C') : ActiveAccountType.at(0);
    // The caller supplies the month and year, because a monthly sheet is identified by its path
    // while a single sheet has them on each row. The window tests only day and month, so it
    // applies alike to each year of the period.
    const auto take = [&](const RecJournalRow& row, int month, int year) {
        if (!period.window.Passes(row.day, month))
            return;
        JournalAnalysisMovement m;
        m.amount = row.amount;
        m.day = row.day;
        m.month = month;
        m.year = year;
        m.account = number;
        m.code = row.code;
        m.accountType = type;
        m.income = IsIncomeMovementCode(row.code);
        movements_.push_back(m);
        ++movementCount_;
    };
    if (ActiveAccountSingleSheet) {
        // One sheet for every month: the rows dated within the period, with their own month and year.
        LoadJournalSheet(GetJournalSheetPath(period.startMonth, period.startYear), true);
        // Both ends of the period are included. A single sheet may hold rows from outside the
        // period, so whole dates are compared, not just days.
        const int from = MakeDateKey35(period.startDay, period.startMonth, period.startYear);
        const int to = MakeDateKey35(period.endDay, period.endMonth, period.endYear);
        for (const RecJournalRow& row : JournalSheetRows)
            if (row.dateKey >= from && row.dateKey <= to)
                take(row, row.month, row.year);
    } else {
        // The loop reads one sheet per month and at least the starting one. From 10 November to 5
        // February it takes days 10 to 31, two full months, then days 1 to 5.
        const int end = MakeDateKey35(period.endDay, period.endMonth, period.endYear);
        int month = period.startMonth;
        int year = period.startYear;
        bool first = true;
        do {
            LoadJournalSheet(GetJournalSheetPath(month, year), true);
            // The start day limits only the first sheet and the end day only the last. When the
            // period lies within one month both limits apply to the same sheet; 31 serves as an
            // open upper limit for shorter months.
            const int low = first ? period.startDay : 1;
            const int high = month == period.endMonth && year == period.endYear ? period.endDay : 31;
            for (const RecJournalRow& row : JournalSheetRows)
                if (row.day >= low && row.day <= high)
                    take(row, month, year);
            first = false;
            // The month advances before the test, so the condition asks whether the first day of
            // the next month still lies within the period.
            NextMonth(month, year);
        } while (end >= MakeDateKey35(1, month, year));
    }
    // The sheet can go now because take has copied what the analysis needs into movements_.
    FreeJournalSheet();
}

bool JournalAnalysisForm::Selected(const JournalAnalysisMovement& m) const
{
    // The single-sided measures drop the opposite kind of movement; the balances keep both and
    // rely on the sign set in ReadAnalysisData.
    if (measureInRun_ == JournalMeasure::Income && !m.income)
        return false;
    if (measureInRun_ == JournalMeasure::Expense && m.income)
        return false;
    if (!IsNonZero(m.amount))
        return false;
    // A blank mask switches the filter off even when its box is ticked, and "diversi" then has no
    // effect.
    if (maskOn_ && !IsBlank(mask_) && !PassesJournalCodeMask(m.code, mask_, CheckBox3->isChecked()))
        return false;
    return true;
}

void JournalAnalysisForm::RegroupSlots()
{
    if (!groupingIs(kCodesCaption) || !CheckBox8->isChecked())
        return;
    // Merging compares the labels as codes, so it depends on the table still holding its keys and
    // not descriptions.
    std::array<bool, 5> positions{};
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = CodePositions[i]->isChecked();
    MergeJournalCodeSlots(table(), positions);
}

// Only the rows shown take the names and descriptions: the table keeps its keys, so that a run adding
// to it finds its rows again.
void JournalAnalysisForm::DescribeRows(std::vector<AnalysisSlot>& rows) const
{
    // The first label mode shows the keys as tabulated: account numbers or upper-case codes.
    if (RadioGroupEtichette->itemIndex() == 0)
        return;
    if (groupingIs(kAccountsCaption)) {
        for (AnalysisSlot& row : rows)
            if (!IsBlank(row.label))
                row.label = GetAccountNameByNumber(row.label);
        return;
    }
    if (!groupingIs(kCodesCaption))
        return;
    // Loading a code list overwrites the shared one, so the list of any other window is set aside
    // for the whole lookup.
    const KeptJournalLists keptLists;
    const auto describe = [&] {
        LoadMovementCodeList(GetMovementCodeFilePath(), true);
        for (AnalysisSlot& row : rows) {
            // A label that became a longer description is not looked up again.
            if (IsBlank(row.label) || row.label.size() > kMaskLength)
                continue;
            // The keys were put in upper case, so the search ignores case, and outer blanks too.
            // The first entry found wins. A code that isn't found keeps its label, so the list of
            // a later account can still describe it.
            const auto found = std::find_if(MovementCodeList.begin(), MovementCodeList.end(),
                                            [&](const RecMovementCode& c) {
                                                return c.code.trimmed().compare(row.label.trimmed(),
                                                                                Qt::CaseInsensitive) == 0;
                                            });
            if (found != MovementCodeList.end())
                row.label = found->description;
        }
        FreeMovementCodeList();
    };
    if (RadioButton1->isChecked()) {
        describe();
        return;
    }
    // With several accounts the code list is loaded again after each activation.
    const KeptActiveAccount keptAccount;
    for (const QString& name : accountsToRead()) {
        ActivateAccountByName(name);
        describe();
    }
}

void JournalAnalysisForm::FillResultGrid()
{
    const AnalysisTable& t = table();
    const int n = t.LastUsedSlot();
    // The rows are copied because descriptions and running sums must not reach the table. The
    // pointer range needs the slots to lie side by side in memory; with no used slot it is empty.
    std::vector<AnalysisSlot> rows(&t.slot(1), &t.slot(1) + n);
    DescribeRows(rows);
    double total = 0;
    for (AnalysisSlot& row : rows) {
        // The sum is taken before the row changes, so it adds plain values. Rows of 100, -30, 0
        // and 50 show 100, 70, 0 and 120 as a running balance, with a total of 120.
        total += row.value;
        // The running balance: each non-zero value becomes the sum up to it; the total row stays the
        // plain sum, the final balance. The table keeps the plain values for a run that adds to them.
        if (measureInRun_ == JournalMeasure::RunningBalance && IsNonZero(row.value))
            row.value = total;
    }
    StringGrid1->Fill(rows.data(), n, GroupingHeader(), MeasureName(), ValueFormatCode(), total);
}

// --- Commands ------------------------------------------------------------------------------------------

void JournalAnalysisForm::CodiciMovimentoClick()
{
    QString code;
    ChooseMovementCode(false, true, false, code);
    // isHidden reports only whether the field itself was hidden, not whether another tab covers
    // it. An empty code leaves the present mask alone.
    if (!Edit1->isHidden() && !code.isEmpty())
        Edit1->setText(code);
}

void JournalAnalysisForm::RicercaGruppoClick()
{
    // The group search works only for the active account and only while the mask field is in use.
    // The check is needed here because a double click on the field arrives without passing through
    // the button.
    if (!RadioButton1->isChecked() || Edit1->isHidden())
        return;
    QString code;
    ChooseMovementCodeByGroup(false, true, true, code);
    if (!code.isEmpty())
        Edit1->setText(code);
}

void JournalAnalysisForm::HelpClick()
{
    OpenHelpPage(QStringLiteral("prima_nota\\grafici.html"));
}

bool JournalAnalysisForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
        RicercaGruppoClick();
        // Returning true consumes the double click, so the line edit does not select a word as it
        // usually would, even when the search declined to open.
        return true;
    }
    return AnalysisFrameForm::eventFilter(watched, event);
}

// --- Saved configurations ("~06") ----------------------------------------------------------------------

namespace {

// Lines 1 to 30 of the file.
AnalysisSettingsControls HeadControls(const JournalAnalysisForm& f)
{
    // The order is the file format: lines are matched to controls by position alone, so moving,
    // adding or removing an entry shifts the meaning of every later line in saved files. Saving
    // and loading share this list so that they can't drift apart.
    AnalysisSettingsControls c;
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.CheckBoxAnno, f.CodePositions[0], f.CheckBoxDividi, f.CheckBoxCrescente, f.CheckBoxOrdinaSucc,
             f.CheckBoxSomma, f.CheckBoxDiff, f.CheckBox2, f.CheckBox3, f.CodePositions[1], f.CheckBoxAnno4,
             f.CodePositions[2], f.CodePositions[3], f.CodePositions[4], f.CheckBox8, f.CheckBoxCrea,
             f.CheckListBox1, f.DateTimePicker1, f.DateTimePicker2, f.Edit1, f.EditTitolo, f.EditDivisore,
             f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioGroup1, f.ComboBoxRaggr, f.RadioGroupGrafico,
             f.RadioGroupEtichette, f.RadioGroupOrdina})
        c.Add(w);
    return c;
}

// Lines 35 and 36.
AnalysisSettingsControls TailControls(const JournalAnalysisForm& f)
{
    // These are kept apart from the head because the four window numbers stand between them in the
    // file.
    AnalysisSettingsControls c;
    c.Add(f.SpinEditLunghezza);
    c.Add(f.SpinEditMedia);
    return c;
}

}  // namespace

bool JournalAnalysisForm::SalvaIn(const QString& path) const
{
    std::vector<SettingsLine> lines = HeadControls(*this).Capture();
    // Lines 31 to 34: the per-year window's days, then its months.
    const QDate from = DateTimePickerAnno1->date();
    const QDate to = DateTimePickerAnno2->date();
    // Both days come before both months, and the year is not stored: a window from 1 March to 30
    // June is written as 1, 30, 3, 6.
    for (int value : {from.day(), to.day(), from.month(), to.month()})
        lines.push_back(IntegerLine(value));
    for (const SettingsLine& line : TailControls(*this).Capture())
        lines.push_back(line);
    return WriteAnalysisSettingsFile(path, lines, options().settingsEmptyLines);
}

bool JournalAnalysisForm::CaricaDa(const QString& path)
{
    const AnalysisSettingsControls head = HeadControls(*this);
    const AnalysisSettingsControls tail = TailControls(*this);
    // The expected layout is built first, with the head lines, four integers and the tail lines in
    // the order SalvaIn writes them, and the reader then fills it in.
    std::vector<SettingsLine> lines = head.EmptyLines();
    const std::size_t headSize = lines.size();
    for (int i = 0; i < 4; ++i)
        lines.push_back(IntegerLine(0));
    for (const SettingsLine& line : tail.EmptyLines())
        lines.push_back(line);
    // A failed read returns before anything is applied, so the options stay as they were.
    if (!ReadAnalysisSettingsFile(path, lines))
        return false;
    head.Apply(std::vector<SettingsLine>(lines.begin(), lines.begin() + std::ptrdiff_t(headSize)));
    const auto at = [&](std::size_t i) { return lines[headSize + i].integer; };
    // The numbers are paired across the day and month order: 1, 30, 3, 6 gives the first picker
    // day 1 of month 3 and the second day 30 of month 6.
    SetYearWindowDate(DateTimePickerAnno1, at(0), at(2));
    SetYearWindowDate(DateTimePickerAnno2, at(1), at(3));
    // The offset of 4 skips the window numbers and has to match the count pushed above.
    tail.Apply(std::vector<SettingsLine>(lines.begin() + std::ptrdiff_t(headSize) + 4, lines.end()));
    // Visibility is worked out again here, so it doesn't depend on which signals the loaded values
    // set off.
    ApplyVisibility();
    return true;
}

// --- The command ---------------------------------------------------------------------------------------

void OpenJournalAnalysisForm()
{
    // Both access checks have to pass; if the first fails, the second is not made.
    if (!CheckModuleAccess(13, false, true) || !CheckModuleAccess(15, false, true))
        return;
    // The account is saved for the whole life of the window, beyond the guards that each run uses.
    // The inner block destroys the form before the account is restored.
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    {
        JournalAnalysisForm form;
        // The proposed period is a full calendar year: the journal's active year if set, otherwise
        // the program's current year, and failing that the system date's.
        const int year = ActiveJournalYear > 0 ? ActiveJournalYear
                         : TodayYear > 0      ? TodayYear
                                              : QDate::currentDate().year();
        // The form receives a pointer to lastPeriod, which outlives it, so the next window opened
        // can find the period again.
        form.UsePeriodMemory(&lastPeriod, QDate(year, 1, 1), QDate(year, 12, 31));
        ShowAnalysisForm(form);
    }
    RestoreActiveAccount(saved);
}

}  // namespace zel
