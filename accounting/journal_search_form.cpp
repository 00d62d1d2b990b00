/*
 * Searches the journal rows of one or more accounts over a period and lists the matches in a grid
 * with a running balance, totals and an average balance. A search activates an account, loads its
 * sheets, tests each row against the criteria and appends the matches. The tools below the list
 * (group, duplicates, hide, sort, copy) then work on the grid's cells alone and leave the sheets
 * untouched. Rows 1 to JournalSearchRowCount hold the matches, and the totals stand just under
 * them without a code. Searching changes the program-wide active account, so the form is opened
 * between saving and restoring it.
 */
#include "accounting/journal_search_form.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "accounting/monthly_sheet_editor.h"
#include "accounting/movement_code_groups.h"
#include "archive/masterdata_hooks.h"
#include "archive/named_configurations.h"
#include "archive/system_parameters.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace zel {

namespace {

// Outlives the form: Prepare fills the controls from it and RememberPeriod writes them back on
// closing, so a second opening shows the last period used.
JournalSearchPeriod journalSearchPeriod;

// A reset puts back a default-constructed period, so dates chosen before it don't carry over.
StateResetRegistration resetPeriod([] { journalSearchPeriod = JournalSearchPeriod(); });

constexpr int kInitialGridRows = 30;
constexpr int kSearchPrintSlot = 3;
constexpr int kConfigurationReserveLines = 60;
const QString kConfigurationExtension = QStringLiteral("~11");
// Lines of a saved configuration: 7 ticks, the account, the two dates, 6 texts, the period
// choices and the year, 2 ticks and the account list.
constexpr int kConfigurationValueLines = 22;
constexpr int kFromDateLine = 9;  // 1-based
constexpr int kToDateLine = 10;
// A date as whole days from 30/12/1899: 1 January 1900 is day 2.
constexpr int kFirstConfigurationDay = 2;

// In the order of the grid's columns. The constructor writes them into row 0 of the grid itself,
// which is why loops over the data start at row 1.
const char* const kTitles[kSearchColumnCount] = {"Data", "Cod", "Annotazione", "Entrate", "Uscite",
                                                 "Saldo", "N.Prog", "N.Ord.", "Conto"};

// The period presets, in list order after "  < Periodo >".
const char* const kPresetNames[] = {"  < Periodo >", "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                                    "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre",
                                    "I° Trimestre", "II° Trimestre", "III° Trimestre", "IV° Trimestre",
                                    "Intero Anno", "Avantieri", "Ieri", "Oggi", "Domani ", "Dopodomani"};
// Positions in kPresetNames: 0 is the prompt, 1 to 12 the months, 13 to 16 the quarters, 17 the
// year, 18 to 22 the five days around today. PeriodChosen computes dates from them, so the names
// can't be reordered alone.
constexpr int kFirstQuarterPreset = 13;
constexpr int kWholeYearPreset = 17;
constexpr int kFirstDayPreset = 18;

// Callers take an empty result to mean zero: ShowJournalSearchTotals leaves out its captions on
// that ground.
QString Amount(double value)
{
    return FormatNumber(JournalAmountFormatCode, true, value);
}

// A blank cell is 0; anything else must read as a number.
double CellAmount(const QString& text, bool& error)
{
    // The same flag is passed through a whole run of cells, so a caller reports once at the end
    // and not once for each bad cell.
    return IsBlank(text) ? 0.0 : ParseNumberFlag(text, JournalAmountFormatCode, error);
}

// Text that isn't a date gives 0, which ShowAverageBalance tests before it extends the balance to
// today.
int DateKeyOfText(const QString& text)
{
    int d = 0, m = 0, y = 0;
    return ParseDateText(text, d, m, y) ? MakeDateKey35(d, m, y) : 0;
}

// Account 7 gives P07. A number that doesn't parse counts as 0, since toInt returns 0 on failure.
QString AccountAccessCode()
{
    return QStringLiteral("P") + TwoDigitNumber(ActiveAccountNumber.trimmed().toInt());
}

// Tests whichever account is active at the moment of the call, so ActivateAccountByName has to
// come first when another account is meant.
bool CheckActiveAccountAccess()
{
    return CheckJournalAccountAccess(ModuleJournal, false, true, AccountAccessCode());
}

QCheckBox* Check(const QString& text, QWidget* parent)
{
    return new QCheckBox(text, parent);
}

}  // namespace

// The same object under a name visible outside this unit, not a copy.
JournalSearchPeriod& RememberedJournalSearchPeriod = journalSearchPeriod;

// Builds the widgets and their connections and leaves the form in year mode with an empty list.
// The accounts and the remembered period come later, from Prepare, which has to run before the
// form is shown.
TFormpRicerc::TFormpRicerc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormpRicerc"));
    setWindowTitle(QStringLiteral("Ricerca"));
    auto* layout = new QVBoxLayout(this);

    // The account and the period.
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("sul conto"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setMinimumWidth(200);
    periodRow->addWidget(ComboBox1);
    RadioButton_anno = new QRadioButton(QStringLiteral("anno"), this);
    SpinEdit_anno = new QSpinBox(this);
    SpinEdit_anno->setRange(1900, 2400);
    RadioButton_dal = new QRadioButton(QStringLiteral("dal ..."), this);
    DateTimePicker_dal = new QDateEdit(this);
    Label_al = new QLabel(QStringLiteral("al"), this);
    DateTimePicker_al = new QDateEdit(this);
    for (QDateEdit* d : {DateTimePicker_dal, DateTimePicker_al}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ComboBox_Per = new QComboBox(this);
    ComboBox_Per->setToolTip(QStringLiteral("Consente di scegliere un determinato periodo"));
    for (const char* name : kPresetNames)
        ComboBox_Per->addItem(QString::fromUtf8(name));
    Label7_gg = new QLabel(this);
    Label7_mm = new QLabel(this);
    Label7_aa = new QLabel(this);
    // A QLabel has no clicked signal, so the form filters its events; eventFilter turns a mouse
    // release into TodayLabelClicked.
    for (QLabel* l : {Label7_gg, Label7_mm, Label7_aa}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton_anno, SpinEdit_anno, RadioButton_dal,
                                                       DateTimePicker_dal, Label_al, DateTimePicker_al, ComboBox_Per,
                                                       Label7_gg, Label7_mm, Label7_aa})
        periodRow->addWidget(w);
    periodRow->addStretch();
    layout->addLayout(periodRow);

    // The criteria, with the further accounts at their right.
    auto* criteriaRow = new QHBoxLayout;
    auto* criteria = new QGridLayout;
    CheckBox1 = Check(QStringLiteral("Codice"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setToolTip(QStringLiteral("* per indicare qualsiasi carattere"));
    // Five characters is the length at which MatchesJournalSearch compares codes.
    Edit1->setMaxLength(5);
    // Lets eventFilter catch a double click here and open the choice by group.
    Edit1->installEventFilter(this);
    BitBtn4 = FormButton(QStringLiteral("Codici"), this);
    Button_RicGpp = FormButton(QStringLiteral("Gruppi"), this, QStringLiteral("Consente di selezionare i codici movimento"));
    CheckBox2 = Check(QStringLiteral("Descrizione codice"), this);
    Edit2 = new QLineEdit(this);
    CheckBox3 = Check(QStringLiteral("Annotazione"), this);
    Edit3 = new QLineEdit(this);
    CheckBox_np = Check(QStringLiteral("N.Prog."), this);
    Edit_np = new QLineEdit(this);
    SetFieldCharacters(Edit_np, 7);
    CheckBox5 = Check(QStringLiteral("Diversi"), this);
    CheckBox_X = Check(QStringLiteral("Ricerca anche i commenti X..."), this);
    CheckBox_X->setChecked(true);
    CheckBox4 = Check(QStringLiteral("Stampa totali"), this);
    CheckBox4->setChecked(true);
    BitBtn1 = FormButton(QStringLiteral("Ricerca"), this);
    criteria->addWidget(CheckBox1, 0, 0);
    criteria->addWidget(Edit1, 0, 1);
    criteria->addWidget(BitBtn4, 0, 2);
    criteria->addWidget(Button_RicGpp, 0, 3);
    criteria->addWidget(CheckBox_np, 0, 4);
    criteria->addWidget(Edit_np, 0, 5);
    criteria->addWidget(CheckBox2, 1, 0);
    criteria->addWidget(Edit2, 1, 1, 1, 5);
    criteria->addWidget(CheckBox3, 2, 0);
    criteria->addWidget(Edit3, 2, 1, 1, 5);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(CheckBox5);
    ticks->addWidget(CheckBox_X);
    ticks->addWidget(CheckBox4);
    ticks->addStretch();
    ticks->addWidget(BitBtn1);
    criteria->addLayout(ticks, 3, 0, 1, 6);
    criteria->setColumnStretch(1, 1);
    criteriaRow->addLayout(criteria, 3);
    auto* accounts = new QVBoxLayout;
    CheckBox9 = Check(QStringLiteral("e sui conti "), this);
    CheckBox10 = Check(QStringLiteral("su tutti i conti"), this);
    auto* accountTicks = new QHBoxLayout;
    accountTicks->addWidget(CheckBox9);
    accountTicks->addWidget(CheckBox10);
    accountTicks->addStretch();
    accounts->addLayout(accountTicks);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setMaximumHeight(90);
    accounts->addWidget(CheckListBox1);
    accounts->addStretch();
    criteriaRow->addLayout(accounts, 2);
    layout->addLayout(criteriaRow);

    JvSg = MakeEditorGrid(this, kInitialGridRows, kSearchColumnCount);
    // The cells show results only; text typed into them would not reach the sheets.
    JvSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvSg->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(JvSg, 1);

    auto* labels = new QHBoxLayout;
    Label4 = new QLabel(this);
    Label2 = new QLabel(this);
    labels->addWidget(Label4);
    labels->addStretch();
    labels->addWidget(Label2);
    layout->addLayout(labels);

    // The row tools.
    auto* tools = new QHBoxLayout;
    GroupSomma = new QGroupBox(QStringLiteral(" Somma riga "), this);
    auto* somma = new QHBoxLayout(GroupSomma);
    CheckBox_Somma = Check(QString(), GroupSomma);
    Edit_Somma = new QLineEdit(GroupSomma);
    Edit_Somma->setMinimumWidth(FieldCharactersWidth(Edit_Somma, 10));
    Edit_Somma->setMaximumWidth(std::max(110, Edit_Somma->minimumWidth()));
    SpeedButton3 = FormButton(QStringLiteral("Pulisci"), GroupSomma, QStringLiteral("Ripulisce casella somma"));
    somma->addWidget(CheckBox_Somma);
    somma->addWidget(Edit_Somma);
    somma->addWidget(SpeedButton3);
    GroupElimina = new QGroupBox(QStringLiteral(" Elimina cod. "), this);
    auto* elimina = new QHBoxLayout(GroupElimina);
    Edit_ElCod = new QLineEdit(GroupElimina);
    // A movement code of up to five characters, shown whole (as wide as the progressive's field).
    SetFieldCharacters(Edit_ElCod, 7);
    Edit_ElCod->installEventFilter(this);
    SpeedButton4 = FormButton(QStringLiteral("Elimina"), GroupElimina,
                              QStringLiteral("Elimina tutte le righe che hanno il codice inserito"));
    elimina->addWidget(Edit_ElCod);
    elimina->addWidget(SpeedButton4);
    GroupRaggruppa = new QGroupBox(QStringLiteral(" Raggruppa per  "), this);
    auto* raggruppa = new QHBoxLayout(GroupRaggruppa);
    SpeedButton5 = FormButton(QStringLiteral("giorno"), GroupRaggruppa);
    SpeedButton6 = FormButton(QStringLiteral("mese"), GroupRaggruppa);
    SpeedButton7 = FormButton(QStringLiteral("anno"), GroupRaggruppa);
    for (QPushButton* b : {SpeedButton5, SpeedButton6, SpeedButton7}) {
        NarrowButton(b);
        raggruppa->addWidget(b);
    }
    auto* copyGroup = new QGroupBox(QStringLiteral(" Copia negli appunti "), this);
    auto* copy = new QHBoxLayout(copyGroup);
    Button_copyRiga = FormButton(QStringLiteral("Riga"), copyGroup, QStringLiteral("Copia negli appunti la sola riga attiva"));
    Button_copyAll = FormButton(QStringLiteral("Tutte"), copyGroup, QStringLiteral("Copia negli appunti tutte le righe"));
    Button_AggRiga = FormButton(QStringLiteral("Agg. riga"), copyGroup,
                                QStringLiteral("Aggiunge negli appunti la sola riga attiva"));
    Button_AggAll = FormButton(QStringLiteral("Agg. tutte"), copyGroup, QStringLiteral("Aggiunge negli appunti tutte le righe"));
    for (QPushButton* b : {Button_copyRiga, Button_copyAll, Button_AggRiga, Button_AggAll}) {
        NarrowButton(b);
        copy->addWidget(b);
    }
    tools->addWidget(GroupSomma);
    tools->addWidget(GroupElimina);
    tools->addWidget(GroupRaggruppa);
    tools->addWidget(copyGroup);
    // The row tools keep their fields readable: on a narrow form the groups go on to a second line.
    layout->addLayout(FlowRowOf(tools));

    auto* buttons = new QHBoxLayout;
    Button_Ordina = FormButton(QStringLiteral("Ordina"), this);
    SpeedButton2 = FormButton(QStringLiteral("Nascondi riga"), this);
    Button_Dupl = FormButton(QStringLiteral("Duplicati"), this,
                             QStringLiteral("Ricerca le sole righe duplicate (con Annotazione e Importi uguali) presenti nella tabella"));
    Button_trov = FormButton(QStringLiteral("Trova"), this, QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    Button_succ = FormButton(QStringLiteral("Succ."), this,
                             QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    // Stays off until a phrase has been found; TrovaClick sets it from the outcome of each find.
    Button_succ->setEnabled(false);
    Button_calc = FormButton(QStringLiteral("Calc."), this, QStringLiteral("Visualizza la calcolatrice"));
    JvXPButton5 = FormButton(QStringLiteral("Memorizza"), this,
                             QStringLiteral("Memorizza la configurazione dei parametri utilizzati nella finestra"));
    JvXPButton6 = FormButton(QStringLiteral("Carica"), this, QStringLiteral("Carica una configurazione precedentemente memorizzata"));
    Button_Sch = FormButton(QStringLiteral("Scheda"), this);
    // Appears once a row with a readable date is clicked, because that click also sets the month
    // to open.
    Button_Sch->hide();
    BitBtn2 = FormButton(QStringLiteral("Stampa"), this);
    BitBtn5 = FormButton(QStringLiteral("Help"), this);
    BitBtn3 = FormButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {Button_Ordina, SpeedButton2, Button_Dupl, Button_trov, Button_succ, Button_calc, JvXPButton5,
                           JvXPButton6, Button_Sch})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BitBtn2, BitBtn5, BitBtn3})
        buttons->addWidget(b);
    layout->addLayout(FlowRowOf(buttons));
    resize(1180, 720);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunJournalSearch(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn5, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\ricerca.html")); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { StampaClick(); });
    connect(Button_Ordina, &QPushButton::clicked, this, [this] { OrdinaClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { NascondiRigaClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { CodiciClick(); });
    connect(Button_RicGpp, &QPushButton::clicked, this, [this] { RicGppClick(); });
    // The argument is the 1-based character at which the date text is kept: from 15/03/2024, 4
    // leaves 03/2024 and 7 leaves 2024, while 0 keeps the whole day.
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { GroupJournalSearchRows(0); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { GroupJournalSearchRows(4); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { GroupJournalSearchRows(7); });
    connect(SpeedButton3, &QPushButton::clicked, Edit_Somma, &QLineEdit::clear);
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { EliminaCodClick(); });
    connect(Button_Dupl, &QPushButton::clicked, this, [this] { FindDuplicateRegistrations(); });
    connect(Button_copyRiga, &QPushButton::clicked, this, [this] { CopySearchRowsToClipboard(false, true); });
    connect(Button_copyAll, &QPushButton::clicked, this, [this] { CopySearchRowsToClipboard(false, false); });
    connect(Button_AggRiga, &QPushButton::clicked, this, [this] { CopySearchRowsToClipboard(true, true); });
    connect(Button_AggAll, &QPushButton::clicked, this, [this] { CopySearchRowsToClipboard(true, false); });
    connect(Button_trov, &QPushButton::clicked, this, [this] { TrovaClick(true); });
    connect(Button_succ, &QPushButton::clicked, this, [this] { TrovaClick(false); });
    connect(Button_calc, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    connect(JvXPButton5, &QPushButton::clicked, this, [this] { SaveConfigurationClick(); });
    connect(JvXPButton6, &QPushButton::clicked, this, [this] { LoadConfigurationClick(); });
    connect(Button_Sch, &QPushButton::clicked, this, [this] { SchedaClick(); });
    connect(JvSg, &QTableWidget::cellClicked, this, [this](int row, int) { GridClick(row); });
    connect(JvSg, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = JvSg->indexAt(pos);
        if (index.isValid())
            GridRightClick(index.row(), index.column());
    });
    connect(RadioButton_anno, &QRadioButton::toggled, this, [this] { UpdatePeriodControls(); });
    connect(RadioButton_dal, &QRadioButton::toggled, this, [this] { UpdatePeriodControls(); });
    // Bound to clicked and not to toggled: Prepare and CaricaDa switch this button from code, and
    // toggled would then overwrite the dates they have just restored.
    connect(RadioButton_dal, &QRadioButton::clicked, this, [this] { DalClicked(); });
    // The activated signal comes from the user's choice only, and also when the same entry is
    // picked again.
    connect(ComboBox_Per, &QComboBox::activated, this, [this](int index) { PeriodChosen(index); });
    connect(CheckBox9, &QCheckBox::toggled, this, [this](bool on) {
        CheckBox10->setVisible(on);
        CheckListBox1->setVisible(on);
    });
    connect(CheckBox10, &QCheckBox::toggled, CheckListBox1, [this](bool on) { CheckListBox1->setEnabled(!on); });
    // Typing ticks a criterion, a blank text unticks it.
    const auto tickOnTyping = [this](QLineEdit* edit, QCheckBox* box) {
        // textEdited is emitted for typing but not for setText, so code that fills a field has to
        // set its tick itself, as GridRightClick and CodiciClick do.
        connect(edit, &QLineEdit::textEdited, box, [box](const QString& text) { box->setChecked(IsNotBlank(text)); });
    };
    tickOnTyping(Edit1, CheckBox1);
    tickOnTyping(Edit2, CheckBox2);
    tickOnTyping(Edit3, CheckBox3);
    tickOnTyping(Edit_np, CheckBox_np);
    // Normalised on leaving the field, so the user sees the form of the code that is searched for.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1->setText(NormalizeMovementCode(Edit1->text(), false)); });
    connect(Edit_ElCod, &QLineEdit::editingFinished, this,
            [this] { Edit_ElCod->setText(NormalizeMovementCode(Edit_ElCod->text(), false)); });

    for (int c = 0; c < kSearchColumnCount; ++c)
        SetCell(0, c, QString::fromUtf8(kTitles[c]));
    // CheckBox9 starts unticked and toggled is emitted only on a change, so its two dependants
    // have to be hidden by hand the first time.
    CheckBox10->hide();
    CheckListBox1->hide();
    // The three groups need at least two rows to be of use; RunJournalSearch shows them when it
    // finds that many.
    GroupSomma->hide();
    GroupElimina->hide();
    GroupRaggruppa->hide();
    Label7_gg->setText(QStringLiteral(" %1 ").arg(TodayDay, 2, 10, QChar(u'0')));
    Label7_mm->setText(MonthFullName(TodayMonth));
    Label7_aa->setText(QString::number(TodayYear));
    RadioButton_anno->setChecked(true);
    SpinEdit_anno->setValue(std::clamp(TodayYear, 1900, 2400));
    UpdatePeriodControls();
}

// --- Cells ------------------------------------------------------------------------------------------

QString TFormpRicerc::Cell(int row, int column) const
{
    return GridCellText(JvSg, row, column);
}

// Right-aligns the income, expense and balance columns, which must stay next to each other for
// this range test to hold. An empty text may leave no item behind, hence the test on it.
void TFormpRicerc::SetCell(int row, int column, const QString& text)
{
    SetGridCellText(JvSg, row, column, text);
    if (column >= kSearchIncomeColumn && column <= kSearchBalanceColumn)
        if (QTableWidgetItem* item = JvSg->item(row, column))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// takeItem hands the item over to the caller, so it must be deleted here; for an empty cell it
// returns null, which delete accepts. The row itself stays in the grid.
void TFormpRicerc::ClearRow(int row)
{
    for (int c = 0; c < kSearchColumnCount; ++c)
        delete JvSg->takeItem(row, c);
}

// Looks at the code column alone, so the totals, which have no code, aren't counted. Row 1 can
// come back for an empty list too, which is why callers that care test the code in the returned
// row.
int TFormpRicerc::LastDataRow() const
{
    return LastUsedStringGridRowMin1(JvSg, kSearchCodeColumn, kSearchCodeColumn);
}

// --- Opening and the period --------------------------------------------------------------------------

void TFormpRicerc::Prepare()
{
    FillAccountComboBox(ComboBox1, false);
    // Sorted before the tick list is copied from it, so both show the accounts in one order. Saved
    // configurations keep the account by index and the ticks by position, so they depend on that
    // order.
    ComboBox1->model()->sort(0);
    CheckListBox1->clear();
    for (int i = 0; i < ComboBox1->count(); ++i) {
        auto* item = new QListWidgetItem(ComboBox1->itemText(i), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // An account name that isn't in the list gives -1, which leaves the box without a selection.
    ComboBox1->setCurrentIndex(ComboBox1->findText(ActiveAccountName));
    JournalSearchPeriod& p = journalSearchPeriod;
    // First opening only: from 1 January of the active journal year, or of the current year if
    // none is active, up to today, searching by year. With 2022 active in 2024 the dates run from
    // 1/1/2022 to today and the year field shows 2022.
    if (!p.remembered) {
        const int year = ActiveJournalYear > 0 ? ActiveJournalYear : TodayYear;
        p.remembered = true;
        p.JournalSearchFrom = QDate(year, 1, 1);
        p.JournalSearchTo = QDate(TodayYear, TodayMonth, TodayDay);
        p.JournalSearchYear = year;
        p.JournalSearchByYear = true;
    }
    if (p.JournalSearchFrom.isValid())
        DateTimePicker_dal->setDate(p.JournalSearchFrom);
    if (p.JournalSearchTo.isValid())
        DateTimePicker_al->setDate(p.JournalSearchTo);
    SpinEdit_anno->setValue(std::clamp(p.JournalSearchYear, 1900, 2400));
    (p.JournalSearchByYear ? RadioButton_anno : RadioButton_dal)->setChecked(true);
    BitBtn4->setVisible(MovementCodesView == 0 || MovementCodesView == 2);
    Button_RicGpp->setVisible(IsMovementCodeGroupsInUse());
    // Called directly as well, because choosing a radio button that is already chosen emits no
    // toggled signal.
    UpdatePeriodControls();
}

// Run while the form still exists, after it has been closed. After a search by year the two
// pickers hold that year's first and last day, so those are the dates remembered.
void TFormpRicerc::RememberPeriod() const
{
    JournalSearchPeriod& p = journalSearchPeriod;
    p.JournalSearchFrom = DateTimePicker_dal->date();
    p.JournalSearchTo = DateTimePicker_al->date();
    p.JournalSearchYear = SpinEdit_anno->value();
    p.JournalSearchByYear = RadioButton_anno->isChecked();
}

// Hides only. The hidden pickers keep their dates, and the search reads its period from them in
// year mode too.
void TFormpRicerc::UpdatePeriodControls()
{
    const bool byYear = RadioButton_anno->isChecked();
    SpinEdit_anno->setVisible(byYear);
    for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker_dal, Label_al, DateTimePicker_al, ComboBox_Per,
                                                       Label7_gg, Label7_mm, Label7_aa})
        w->setVisible(!byYear);
}

// Takes day, month, year, while QDate wants year, month, day; hence the reversed order.
void TFormpRicerc::SetPeriod(int fromDay, int fromMonth, int fromYear, int toDay, int toMonth, int toYear)
{
    DateTimePicker_dal->setDate(QDate(fromYear, fromMonth, fromDay));
    DateTimePicker_al->setDate(QDate(toYear, toMonth, toDay));
}

void TFormpRicerc::DalClicked()
{
    const int year = SpinEdit_anno->value();
    if (year < 1900 || year > 2400)
        return;
    // Passing from a year to dates proposes the year just shown: 2023 gives 1/1/2023 to
    // 31/12/2023, while the current year stops at today.
    if (year == TodayYear)
        SetPeriod(1, 1, year, TodayDay, TodayMonth, TodayYear);
    else
        SetPeriod(1, 1, year, 31, 12, year);
}

void TFormpRicerc::PeriodChosen(int index)
{
    if (!RadioButton_dal->isChecked() || index <= 0)
        return;
    // Months, quarters and the whole year are taken in the year of the "dal" date, not in the
    // current one, so a past year stays in place while presets are tried.
    const int year = DateTimePicker_dal->date().year();
    if (index <= 12) {
        SetPeriod(1, index, year, DaysInMonth(index, year), index, year);
    } else if (index < kWholeYearPreset) {
        // First month of the quarter: entry 14 gives (14 - 13) * 3 + 1 = 4, so the period runs
        // from 1 April to the last day of June.
        const int first = (index - kFirstQuarterPreset) * 3 + 1;
        SetPeriod(1, first, year, DaysInMonth(first + 2, year), first + 2, year);
    } else if (index == kWholeYearPreset) {
        SetPeriod(1, 1, year, 31, 12, year);
    } else {
        int d = 0, m = 0, y = 0;
        // Entry 18 gives -2, the day before yesterday; 20 gives 0, today; 22 gives 2.
        TodayPlusDays(index - kFirstDayPreset - 2, d, m, y);
        SetPeriod(d, m, y, d, m, y);
    }
}

void TFormpRicerc::TodayLabelClicked(int which)
{
    // The value says which label was clicked: 0 for today, 1 for the current month, anything else
    // for the current year. Month and year run to their last day, past today.
    if (which == 0)
        SetPeriod(TodayDay, TodayMonth, TodayYear, TodayDay, TodayMonth, TodayYear);
    else if (which == 1)
        SetPeriod(1, TodayMonth, TodayYear, DaysInMonth(TodayMonth, TodayYear), TodayMonth, TodayYear);
    else
        SetPeriod(1, 1, TodayYear, 31, 12, TodayYear);
}

// --- The search --------------------------------------------------------------------------------------

void TFormpRicerc::RunJournalSearch()
{
    // A year is first turned into dates in the pickers, so from here on both modes read the period
    // from one place.
    if (RadioButton_anno->isChecked()) {
        const int year = SpinEdit_anno->value();
        SetPeriod(1, 1, year, 31, 12, year);
    }
    const QDate from = DateTimePicker_dal->date();
    const QDate to = DateTimePicker_al->date();
    // Compares the years alone: 2010 to 2020 differs by 10 and passes without a question, 2009 to
    // 2020 asks.
    if (to.year() - from.year() > 10 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 10 anni")))
        return;
    // Equal dates pass and search a single day.
    if (MakeDateKey35(to.day(), to.month(), to.year()) < MakeDateKey35(from.day(), from.month(), from.year())) {
        ShowError(QStringLiteral("Intervallo errato"));
        return;
    }
    const QString mainAccount = ComboBox1->currentText();
    // Has to come before the access check and the search, since both work on the active account.
    // It stays active after the search and goes back to the earlier one when the form closes.
    ActivateAccountByName(mainAccount);
    setWindowTitle(QStringLiteral("Ricerca dal ") + DateToSystemText(QDateToDateValue(from)) + QStringLiteral(" al ")
                   + DateToSystemText(QDateToDateValue(to)) + QStringLiteral(" sul conto ") + ActiveAccountName);
    JournalSearchRowCount = 0;

    // A short code is filled with asterisks and so matches as a prefix: AB becomes AB***. A blank
    // one is left blank, because MatchesJournalSearch takes that as no code criterion.
    codeMask_ = NormalizeMovementCode(Edit1->text(), false).left(5);
    if (IsNotBlank(codeMask_))
        codeMask_ = codeMask_.leftJustified(5, u'*');
    // Put in upper case once here; the row's own text is raised at each comparison, so case
    // doesn't matter.
    descriptionText_ = TrimUpperCase(Edit2->text());
    annotationText_ = TrimUpperCase(Edit3->text());
    // Parsed only when ticked, so a leftover or empty field raises no warning.
    progressive_ = CheckBox_np->isChecked() ? ParseIntegerOrWarn(Edit_np->text()) : 0;
    // OrdinaClick hides the average balance; a new search makes it valid again.
    Label2->show();

    if (!CheckActiveAccountAccess())
        return;

    {
        // The block bounds the wait cursor's life, so it ends before the totals are shown with any
        // message of theirs.
        WaitCursor wait;
        // Rows are matched by description and coloured from this list, so it has to stay loaded
        // until FreeMovementCodeList below. It is loaded once, before the loop over further
        // accounts.
        LoadMovementCodeList(GetMovementCodeFilePath(), true);
        for (int r = 1; r < JvSg->rowCount(); ++r)
            ClearRow(r);
        // Set to zero once for the whole search, so the running balance goes on from one account
        // to the next.
        JournalSearchBalance = 0;
        SearchJournalAccount(from.day(), from.month(), from.year(), to.day(), to.month(), to.year());

        if (CheckBox9->isChecked()) {
            // The loop activates one account after another; the main one is put back afterwards
            // for whatever reads the active account next.
            TSaveContoAttivo saved;
            SaveActiveAccount(saved);
            for (int i = 0; i < CheckListBox1->count(); ++i) {
                const QListWidgetItem* item = CheckListBox1->item(i);
                if (!CheckBox10->isChecked() && item->checkState() != Qt::Checked)
                    continue;
                ActivateAccountByName(item->text());
                // The main account has been searched already; a second pass would list its rows
                // twice.
                if (item->text() == mainAccount)
                    continue;
                // An account the user may not read is passed over and the loop goes on, whereas a
                // refusal for the main account ends the search.
                if (!CheckActiveAccountAccess())
                    continue;
                SearchJournalAccount(from.day(), from.month(), from.year(), to.day(), to.month(), to.year());
            }
            RestoreActiveAccount(saved);
        }

        // Unticked, the rows whose code starts with X are taken out after the search. Going from
        // the bottom up matters: removing a row moves the ones below it up, and a downward loop
        // would skip one.
        if (!CheckBox_X->isChecked())
            for (int r = LastDataRow(); r >= 1; --r)
                if (Cell(r, kSearchCodeColumn).startsWith(u'X'))
                    HideSearchRow(r);
    }
    // Comes after the removal, because the totals are placed by the final row count.
    ShowJournalSearchTotals();
    FreeMovementCodeList();
    const bool several = JournalSearchRowCount > 1;
    GroupSomma->setVisible(several);
    GroupElimina->setVisible(several);
    GroupRaggruppa->setVisible(several);
}

// Works in two ways. Normally a row must meet every active criterion; with "Diversi" ticked it
// must meet none of them. A text criterion is active only when it is ticked and has text, so an
// empty ticked field filters nothing.
bool TFormpRicerc::MatchesJournalSearch(const RecJournalRow& row) const
{
    const bool codeOn = CheckBox1->isChecked() && IsNotBlank(codeMask_);
    const bool descriptionOn = CheckBox2->isChecked() && IsNotBlank(descriptionText_);
    const bool annotationOn = CheckBox3->isChecked() && IsNotBlank(annotationText_);
    bool codeHolds = true;
    if (codeOn) {
        // Both texts are five characters long here, so the loop stays inside them. With the mask
        // A*1**, the code AB1 becomes AB1 and two spaces and passes; AB2 fails at the third
        // position.
        const QString code = row.code.left(5).leftJustified(5, u' ');
        for (int i = 0; i < 5 && codeHolds; ++i)
            codeHolds = codeMask_[i] == u'*' || codeMask_[i] == code[i];
    }
    const bool descriptionHolds =
        !descriptionOn || UpperCaseText(GetLoadedCodeDescription(row.code)).contains(descriptionText_);
    const bool annotationHolds = !annotationOn || UpperCaseText(row.annotation).contains(annotationText_);
    if (!CheckBox5->isChecked()) {
        if (!(codeHolds && descriptionHolds && annotationHolds))
            return false;
        return !CheckBox_np->isChecked() || row.progressive == progressive_;
    }
    // An inactive criterion counts as holding, so its On flag has to be tested too; without it,
    // "Diversi" would reject every row as soon as one criterion was off.
    if ((codeOn && codeHolds) || (descriptionOn && descriptionHolds) || (annotationOn && annotationHolds))
        return false;
    return !CheckBox_np->isChecked() || row.progressive != progressive_;
}

// Appends the active account's matches to the list. It takes either a single sheet filtered by
// date or a chain of monthly sheets, and adds to what is already listed, so the caller resets the
// count and the balance.
void TFormpRicerc::SearchJournalAccount(int fromDay, int fromMonth, int fromYear, int toDay, int toMonth, int toYear)
{
    const int fromKey = MakeDateKey35(fromDay, fromMonth, fromYear);
    const int toKey = MakeDateKey35(toDay, toMonth, toYear);
    if (ActiveAccountSingleSheet) {
        LoadJournalSheet(GetJournalSheetPath(fromMonth, fromYear), true);
        for (const RecJournalRow& row : JournalSheetRows)
            if (row.dateKey >= fromKey && row.dateKey <= toKey && MatchesJournalSearch(row))
                AddJournalSearchRow(FormatDateText(row.day, row.month, row.year), row);
    } else {
        // Older sheets hold bare days, read in the active month.
        const int keptMonth = ActiveJournalMonth;
        const int keptYear = ActiveJournalYear;
        int month = fromMonth;
        int year = fromYear;
        // Compares the first of the month with the end date, so the last month is read even when
        // it is only partly in the period. An end on 05/03 still includes March.
        while (MakeDateKey35(1, month, year) <= toKey) {
            // Must be set before the sheet is loaded, for the reason above; with the old month
            // still active, the bare days would be read as that month's.
            ActiveJournalMonth = month;
            ActiveJournalYear = year;
            LoadJournalSheet(GetJournalSheetPath(month, year), true);
            // Rows are added in sheet order and the balance is carried row by row, so they are
            // sorted before they are listed.
            SortJournalSheetRows();
            // Only the two end months are cut. From 20/01 to 05/03, January starts at day 20,
            // February is taken whole and March stops at day 5. The 31 is just an upper limit, so
            // shorter months need no length.
            const int firstDay = month == fromMonth && year == fromYear ? fromDay : 1;
            const int lastDay = month == toMonth && year == toYear ? toDay : 31;
            for (const RecJournalRow& row : JournalSheetRows)
                if (row.day >= firstDay && row.day <= lastDay && MatchesJournalSearch(row))
                    AddJournalSearchRow(FormatDateText(row.day, row.month, row.year), row);
            NextMonth(month, year);
        }
        // The active month and year are shared with the rest of the program and were only borrowed
        // for the loop.
        ActiveJournalMonth = keptMonth;
        ActiveJournalYear = keptYear;
    }
    FreeJournalSheet();
}

void TFormpRicerc::AddJournalSearchRow(const QString& dateText, const RecJournalRow& row)
{
    // Leaves room for the new row and the two total rows under it. With 30 rows in the grid, the
    // 28th match (27 + 3 = 30) enlarges it to 78, so growth comes in steps and not at each match.
    if (JournalSearchRowCount + 3 >= JvSg->rowCount())
        JvSg->setRowCount(JournalSearchRowCount + 51);
    // Incremented before use, so the first match lands in row 1, under the titles.
    const int r = ++JournalSearchRowCount;
    const bool income = IsIncomeMovementCode(row.code);
    // Amounts are stored without a direction; the code gives it. An income of 100 followed by an
    // expense of 30 shows balances of 100 and 70.
    JournalSearchBalance += income ? row.amount : -row.amount;
    SetCell(r, kSearchDateColumn, dateText);
    SetCell(r, kSearchCodeColumn, row.code);
    SetCell(r, kSearchAnnotationColumn, row.annotation);
    SetCell(r, kSearchIncomeColumn, income ? Amount(row.amount) : QString());
    SetCell(r, kSearchExpenseColumn, income ? QString() : Amount(row.amount));
    SetCell(r, kSearchBalanceColumn, Amount(JournalSearchBalance));
    // Zero stands for a row without a progressive number and is shown as blank.
    SetCell(r, kSearchProgressiveColumn, row.progressive == 0 ? QString() : QString::number(row.progressive));
    // The number is given once, in the order found; hiding rows or sorting doesn't renew it,
    // though grouping does.
    SetCell(r, kSearchOrdinalColumn, QString::number(r));
    // Kept in the row because one list can mix accounts; SchedaClick reads it to activate the
    // right one.
    SetCell(r, kSearchAccountColumn, ActiveAccountName);
    // Income green, expense red, the balance by its sign, the rest by the row's code.
    const QColor codeColour = ColourFromWindowsValue(GetMovementCodeColour(row.code));
    // The code's colour goes on the whole row first and the three amounts are recoloured after it,
    // so the order of these steps counts.
    for (int c = 0; c < kSearchColumnCount; ++c)
        if (QTableWidgetItem* item = JvSg->item(r, c))
            item->setForeground(codeColour);
    if (QTableWidgetItem* item = JvSg->item(r, kSearchIncomeColumn))
        item->setForeground(Qt::darkGreen);
    if (QTableWidgetItem* item = JvSg->item(r, kSearchExpenseColumn))
        item->setForeground(Qt::red);
    if (QTableWidgetItem* item = JvSg->item(r, kSearchBalanceColumn))
        item->setForeground(ColourFromWindowsValue(ColorForSignedValueText(item->text())));
}

// Adds up what the cells show and not the sheets, so it is also right after rows were hidden or
// grouped. It relies on JournalSearchRowCount, which has to be correct before the call.
void TFormpRicerc::ShowJournalSearchTotals()
{
    bool error = false;
    double income = 0;
    double expense = 0;
    for (int r = 1; r <= JournalSearchRowCount && r < JvSg->rowCount(); ++r) {
        income += CellAmount(Cell(r, kSearchIncomeColumn), error);
        expense += CellAmount(Cell(r, kSearchExpenseColumn), error);
    }
    if (error)
        ShowError(QStringLiteral("Importo errato"));
    Label4->setText(QStringLiteral("Trovate ") + QString::number(JournalSearchRowCount) + QStringLiteral(" reg."));
    // Also wipes the totals of an earlier call, which may stand lower down if rows have been
    // hidden since.
    for (int r = JournalSearchRowCount + 1; r < JvSg->rowCount(); ++r)
        ClearRow(r);
    // The two total rows get no code, which keeps LastDataRow, and with it sorting, finding and
    // grouping, off them. Incomes of 100 and 50 and an expense of 30 give Totale 150 and 30, then
    // Saldo 120 under income.
    const int totalRow = JournalSearchRowCount + 1;
    if (totalRow < JvSg->rowCount()) {
        const QString in = Amount(income);
        const QString out = Amount(expense);
        SetCell(totalRow, kSearchIncomeColumn, in);
        SetCell(totalRow, kSearchExpenseColumn, out);
        SetCell(totalRow, kSearchAnnotationColumn, in.isEmpty() && out.isEmpty() ? QString() : QStringLiteral("Totale"));
    }
    if (totalRow + 1 < JvSg->rowCount()) {
        const double difference = income - expense;
        // The column carries the sign: a difference of -40 is written as 40 under the expenses.
        if (difference > 0)
            SetCell(totalRow + 1, kSearchIncomeColumn, Amount(difference));
        else
            SetCell(totalRow + 1, kSearchExpenseColumn, Amount(-difference));
        const bool zero = Amount(difference).isEmpty();
        SetCell(totalRow + 1, kSearchAnnotationColumn, zero ? QString() : QStringLiteral("Saldo"));
    }
    ShowAverageBalance();
}

void TFormpRicerc::ShowAverageBalance()
{
    const int last = LastDataRow();
    // A single row spans no days, so there is nothing to average.
    if (JournalSearchRowCount <= 1 || last <= 1) {
        Label2->clear();
        Label2->setToolTip(QString());
        return;
    }
    // Weights each balance by the days it lasted. Balances of 100 on 1 January, 40 on the 11th and
    // any on the 31st give 10 * 100 + 20 * 40 = 1800 over 30 days, so 60. The last balance has no
    // days of its own here.
    double weighted = 0;
    int days = 0;
    int previousKey = 0;
    double previousBalance = 0;
    for (int r = 1; r <= last; ++r) {
        const int key = DateKeyOfText(Cell(r, kSearchDateColumn));
        if (r > 1) {
            // Rows of the same day, or with an earlier date, add no days, so of several rows on
            // one day only the last balance gets any weight.
            const int between = key > previousKey ? CountDaysBetweenKeys(previousKey, key) : 0;
            weighted += between * previousBalance;
            days += between;
        }
        previousKey = key;
        previousBalance = ParseNumberOrZero(Cell(r, kSearchBalanceColumn), JournalAmountFormatCode);
    }
    // The divisor is the first argument. With no days between the rows the result is 0 rather than
    // a division by zero.
    QString text = QStringLiteral("Saldo medio ") + Amount(DivideOrZero(days, weighted));
    QString hint = QStringLiteral("Saldo medio calcolato su ") + QString::number(days) + QStringLiteral(" giorni");
    const int todayKey = MakeDateKey35(TodayDay, TodayMonth, TodayYear);
    // When the last row falls in the current year before today, a second average lets its balance
    // run on to today. With 1800 over 30 days, a last balance of 100 and 10 more days, it is 2800
    // / 40 = 70.
    if (previousKey != 0 && YearOfDateKey35(previousKey) == TodayYear && previousKey < todayKey) {
        const int extra = CountDaysBetweenKeys(previousKey, todayKey);
        const double upToToday = DivideOrZero(days + extra, weighted + extra * previousBalance);
        text += QStringLiteral(" (") + Amount(upToToday) + QStringLiteral(")");
        hint += QStringLiteral(" (") + QString::number(days + extra) + QStringLiteral(" giorni al ")
                + FormatDateText(TodayDay, TodayMonth, TodayYear) + QStringLiteral(")");
    }
    Label2->setText(text);
    Label2->setToolTip(hint);
}

// --- Working on the list ------------------------------------------------------------------------------

void TFormpRicerc::GroupJournalSearchRows(int start)
{
    // Merges rows with the same date text, then moves the merged rows up and redraws the totals.
    // The first pass marks an absorbed row by emptying its date, and the second drops rows marked
    // that way.
    const QString message = QStringLiteral("Calcolo totali giornalieri ");
    ShowWaitWindow(message, true);
    const int n = LastDataRow();
    // Cutting the date text makes month and year grouping the same job as day grouping: 15/03/2024
    // and 20/03/2024 both become 03/2024 and then compare equal.
    if (start > 0)
        for (int r = 1; r <= n; ++r)
            SetCell(r, kSearchDateColumn, Cell(r, kSearchDateColumn).mid(start - 1));
    bool error = false;
    for (int r = 1; r <= n; ++r) {
        UpdateWaitProgress(message, r, n);
        const QString date = Cell(r, kSearchDateColumn);
        if (date.isEmpty())
            continue;
        double income = CellAmount(Cell(r, kSearchIncomeColumn), error);
        double expense = CellAmount(Cell(r, kSearchExpenseColumn), error);
        // Looks through the rest of the list and not just at the next row, so equal dates need not
        // be adjacent, as when several accounts are listed. Income and expense are summed apart.
        for (int s = r + 1; s <= n; ++s) {
            if (Cell(s, kSearchDateColumn) != date)
                continue;
            income += CellAmount(Cell(s, kSearchIncomeColumn), error);
            expense += CellAmount(Cell(s, kSearchExpenseColumn), error);
            SetCell(s, kSearchDateColumn, QString());
        }
        SetCell(r, kSearchIncomeColumn, Amount(income));
        SetCell(r, kSearchExpenseColumn, Amount(expense));
    }
    // The merged rows are packed towards the top. target is at most r, so a write lands on a row
    // that has already been read.
    int target = 0;
    double balance = 0;
    for (int r = 1; r <= n; ++r) {
        const QString date = Cell(r, kSearchDateColumn);
        if (date.isEmpty())
            continue;
        ++target;
        // Read into locals before any SetCell, because target and r can be the same row.
        const QString income = Cell(r, kSearchIncomeColumn);
        const QString expense = Cell(r, kSearchExpenseColumn);
        const QString account = Cell(r, kSearchAccountColumn);
        // The old running balances no longer fit, so the balance is built again from the groups.
        balance += CellAmount(income, error) - CellAmount(expense, error);
        SetCell(target, kSearchDateColumn, date);
        // Any non-empty code will do, but there must be one: LastDataRow finds the end of the list
        // by this column.
        SetCell(target, kSearchCodeColumn, QStringLiteral("*"));
        // A weekday makes sense only when whole days are grouped; months and years get an
        // asterisk.
        SetCell(target, kSearchAnnotationColumn, start == 0 ? WeekdayFullNameOfText(date) : QStringLiteral("*"));
        SetCell(target, kSearchIncomeColumn, income);
        SetCell(target, kSearchExpenseColumn, expense);
        SetCell(target, kSearchBalanceColumn, Amount(balance));
        SetCell(target, kSearchProgressiveColumn, QStringLiteral("*"));
        SetCell(target, kSearchOrdinalColumn, QString::number(target));
        SetCell(target, kSearchAccountColumn, account);
        // The row may still have the colours of whichever row stood here before, so they are
        // cleared.
        for (int c = 0; c < kSearchColumnCount; ++c)
            if (QTableWidgetItem* item = JvSg->item(target, c))
                item->setForeground(QBrush());
    }
    for (int r = target + 1; r <= n; ++r)
        ClearRow(r);
    HideWaitWindow();
    // An empty list is tested apart, because LastDataRow can answer 1 even then.
    JournalSearchRowCount = target > 0 ? LastDataRow() : 0;
    ShowJournalSearchTotals();
    ReportNumericError(error, QString());
    // The dates may now be cut to a month or year and can't be grouped by day again. The next
    // search brings the group back.
    GroupRaggruppa->hide();
}

void TFormpRicerc::FindDuplicateRegistrations()
{
    // Keeps only rows that share annotation and amounts with another row. Date and code aren't
    // compared, so the same expense entered on two days counts as a duplicate.
    const int n = LastDataRow();
    // The totals would no longer fit the rows that remain, so the two rows under the list are
    // emptied first.
    if (!Cell(n, kSearchCodeColumn).isEmpty())
        for (int r = n + 1; r <= n + 2 && r < JvSg->rowCount(); ++r)
            ClearRow(r);
    // One more than the rows, so a grid row number can be used as the index; element 0 stays
    // unused.
    std::vector<bool> marked(std::size_t(n) + 1, false);
    // Only letters and digits count, in upper case: "Fatt.12" and "FATT-12" both give FATT12.
    const auto key = [this](int r) { return UpperCaseText(KeepAlphanumeric(Cell(r, kSearchAnnotationColumn))); };
    // Adds the asterisk to the date once, however many partners the row has.
    const auto mark = [&](int r) {
        if (!marked[std::size_t(r)])
            SetCell(r, kSearchDateColumn, Cell(r, kSearchDateColumn) + QStringLiteral("*"));
        marked[std::size_t(r)] = true;
    };
    for (int r = 1; r <= n; ++r) {
        // A marked row was matched from an earlier one, and that pass has already found the other
        // rows equal to both.
        if (marked[std::size_t(r)] || Cell(r, kSearchCodeColumn).isEmpty())
            continue;
        const QString annotation = key(r);
        for (int s = r + 1; s <= n; ++s) {
            if (Cell(s, kSearchCodeColumn).isEmpty())
                continue;
            if (key(s) == annotation && Cell(s, kSearchIncomeColumn) == Cell(r, kSearchIncomeColumn)
                && Cell(s, kSearchExpenseColumn) == Cell(r, kSearchExpenseColumn)) {
                mark(r);
                mark(s);
            }
        }
    }
    // From the bottom up, because marked goes by the original row numbers and a removal shifts
    // only the rows below it.
    for (int r = n; r >= 1; --r)
        if (!marked[std::size_t(r)])
            HideSearchRow(r);
    if (Cell(LastDataRow(), kSearchCodeColumn).isEmpty())
        ShowInfo(QStringLiteral("Non è stata trovata nessuna registrazione duplicata"));
}

// Takes a row out of the list, not out of the journal. The totals aren't redrawn here, so a caller
// that needs them calls ShowJournalSearchTotals after its last removal.
void TFormpRicerc::HideSearchRow(int row)
{
    // Refuses the title row, and also the -1 that the grid gives when no row is current.
    if (row < 1 || row >= JvSg->rowCount())
        return;
    // The cells move with their colours.
    JvSg->removeRow(row);
    // An empty row at the end keeps the grid's size, and with it the room for the totals.
    JvSg->insertRow(JvSg->rowCount());
    // Only a match lowers the count; removing one of the total rows or an empty one leaves it as
    // it was.
    if (row <= JournalSearchRowCount)
        --JournalSearchRowCount;
}

// The "clipboard" is a temporary sheet file, not the system's. Each row takes four lines: date
// key, amount, annotation, then code and progressive number joined by a pipe. A reader depends on
// that order.
void TFormpRicerc::CopySearchRowsToClipboard(bool append, bool currentRowOnly)
{
    const QString path = GetJournalSheetTempPath();
    TextFile file;
    // Appending is tried first when asked for; if the file can't be opened that way, a new one is
    // started.
    bool opened = append && file.OpenAppend(path);
    TakeIOResult();
    if (!opened)
        opened = file.OpenRewrite(path);
    TakeIOResult();
    if (!opened) {
        ShowError(QStringLiteral("Nel salvataggio scheda"));
        return;
    }
    WaitCursor wait;
    int first = 1;
    int last = LastDataRow();
    if (currentRowOnly)
        first = last = JvSg->currentRow();
    int written = 0;
    int key = 0;
    bool dateError = false;
    bool numericError = false;
    // Without a current row last is -1, and on the titles it is 0; starting at 1 makes the loop
    // write nothing in both cases.
    for (int r = std::max(first, 1); r <= last; ++r) {
        const QString code = Cell(r, kSearchCodeColumn);
        const QString annotation = Cell(r, kSearchAnnotationColumn);
        if (IsBlank(code) && IsBlank(annotation))
            continue;
        int d = 0, m = 0, y = 0;
        if (ParseDateText(Cell(r, kSearchDateColumn), d, m, y))
            key = MakeDateKey35(d, m, y);
        else
            dateError = true;
        // One amount is written without its direction, which the code on the fourth line gives
        // back.
        const int amountColumn = IsIncomeMovementCode(code) ? kSearchIncomeColumn : kSearchExpenseColumn;
        const double amount = CellAmount(Cell(r, amountColumn), numericError);
        file.WriteLine(QString::number(key));
        file.WriteLine(FormatJournalAmount(amount));
        file.WriteLine(TrimAndRemoveControlChars(annotation));
        file.WriteLine(RemoveControlCharsTrim(AppendPipeField(code) + Cell(r, kSearchProgressiveColumn)));
        ++written;
    }
    ReportNumericError(numericError, QString());
    const bool closed = file.Close();
    TakeIOResult();
    if (written == 0)
        DeleteFileIfExists(path);
    else if (!closed)
        ShowError(QStringLiteral("Nel salvataggio scheda"));
    if (dateError)
        ShowError(QStringLiteral("data errata"));
}

// --- Saved configurations ------------------------------------------------------------------------------

void TFormpRicerc::SalvaIn(const QString& path)
{
    // Writes the controls one value to a line in the fixed order that CaricaDa reads, so the two
    // must be changed together. Nothing is written for a blank path.
    if (IsBlank(path))
        return;
    SettingsBlockWriter writer;
    if (!writer.Open(path))
        return;
    for (const QCheckBox* box : {CheckBox_np, CheckBox_Somma, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        writer.WriteFlag(box->isChecked());
    // An index into the sorted account list, not a name, so it points elsewhere once accounts are
    // added or removed.
    writer.WriteInteger(ComboBox1->currentIndex());
    writer.WriteInteger(int(QDateToDateValue(DateTimePicker_dal->date())));
    writer.WriteInteger(int(QDateToDateValue(DateTimePicker_al->date())));
    for (const QLineEdit* edit : {Edit_ElCod, Edit_np, Edit_Somma, Edit1, Edit2, Edit3})
        writer.WriteText(edit->text());
    writer.WriteFlag(RadioButton_anno->isChecked());
    writer.WriteFlag(RadioButton_dal->isChecked());
    writer.WriteInteger(SpinEdit_anno->value());
    writer.WriteFlag(CheckBox9->isChecked());
    writer.WriteFlag(CheckBox10->isChecked());
    std::vector<bool> ticks;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        ticks.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
    // One mark for each account in list order, together on the last of the 22 lines: 16 up to the
    // texts, two flags, the year, two ticks and this one.
    writer.WriteChoices(ticks);
    writer.EndBlock(kConfigurationReserveLines);
    writer.Close();
}

void TFormpRicerc::CaricaDa(const QString& path)
{
    if (IsBlank(path))
        return;
    // The whole block is read before any control is touched, so a rejected file leaves the form as
    // it was.
    QStringList lines;
    {
        SettingsBlockReader reader;
        if (!reader.Open(path))
            return;
        for (int i = 0; i < kConfigurationValueLines; ++i)
            lines << reader.ReadText();
        reader.Close();
    }
    // The due-date summary keeps its configurations under the same extension: there lines 9 and 10
    // are flags, here they are dates. A file of the other window changes nothing.
    bool error = false;
    // A flag is 0 or 1 and a date at least 2, so the comparison alone tells the two kinds of file
    // apart. A blank or unreadable line is rejected too.
    for (const int line : {kFromDateLine, kToDateLine}) {
        const QString text = lines[line - 1].trimmed();
        if (text.isEmpty() || ParseIntegerFlag(text, error) < kFirstConfigurationDay)
            error = true;
    }
    if (error) {
        ReportNumericError(true, path);
        return;
    }
    // The helpers below move this one position forward at each call, so the order of the calls is
    // the order of the file.
    int next = 0;
    const auto flag = [&] { return lines[next++] == QLatin1String("1"); };
    const auto number = [&] {
        const QString text = lines[next++].trimmed();
        // A blank line counts as 0 and is no error; an unreadable number sets the flag reported at
        // the end.
        return text.isEmpty() ? 0 : ParseIntegerFlag(text, error);
    };
    for (QCheckBox* box : {CheckBox_np, CheckBox_Somma, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        box->setChecked(flag());
    const int account = number();
    // An index past the present list leaves the chosen account alone.
    if (account >= 0 && account < ComboBox1->count())
        ComboBox1->setCurrentIndex(account);
    DateTimePicker_dal->setDate(DateValueToQDate(number()));
    DateTimePicker_al->setDate(DateValueToQDate(number()));
    // setText doesn't emit textEdited, so the ticks read a moment ago aren't changed by filling
    // the fields.
    for (QLineEdit* edit : {Edit_ElCod, Edit_np, Edit_Somma, Edit1, Edit2, Edit3})
        edit->setText(lines[next++]);
    // Both flags are read before either is used, since skipping one would shift the lines after
    // it. The year wins if both are set, and also if neither is.
    const bool byYear = flag();
    const bool byDates = flag();
    if (byYear || !byDates)
        RadioButton_anno->setChecked(true);
    else
        RadioButton_dal->setChecked(true);
    const int year = number();
    if (year >= 1900 && year <= 2400)
        SpinEdit_anno->setValue(year);
    CheckBox9->setChecked(flag());
    CheckBox10->setChecked(flag());
    const QString ticks = lines[next++];
    // Accounts beyond the end of the saved marks are unticked, so a list that has grown since then
    // still loads.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(i < ticks.size() && StartsWithS(ticks.mid(i, 1)) ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    ReportNumericError(error, path);
    // The radio button may already have been the right one, in which case no toggled signal has
    // updated the controls.
    UpdatePeriodControls();
}

void TFormpRicerc::SaveConfigurationClick()
{
    SalvaIn(ChooseConfigurationFile(QString(), QString(), QString(), kConfigurationExtension, QString(), QString(),
                                    QString(), true, false, true));
}

void TFormpRicerc::LoadConfigurationClick()
{
    CaricaDa(ChooseConfigurationFile(QString(), QString(), QString(), kConfigurationExtension, QString(), QString(),
                                     QString(), false, false, true));
}

// --- Grid events and buttons ------------------------------------------------------------------------------

void TFormpRicerc::GridClick(int row)
{
    // Row 0 holds the titles.
    if (row < 1)
        return;
    // A click either adds the row to the sum or offers its code for removal, depending on the
    // tick.
    if (CheckBox_Somma->isChecked()) {
        const QString income = Cell(row, kSearchIncomeColumn);
        const QString expense = Cell(row, kSearchExpenseColumn);
        // The field's own text is the running sum, so clearing or retyping it changes the starting
        // point. At 50, a click on an expense of 20 gives 30.
        double sum = ParseNumberOrZero(Edit_Somma->text(), JournalAmountFormatCode);
        if (IsNotBlank(income))
            sum += ParseNumberOrWarn(income, JournalAmountFormatCode);
        if (IsNotBlank(expense))
            sum -= ParseNumberOrWarn(expense, JournalAmountFormatCode);
        Edit_Somma->setText(FormatNumber(JournalAmountFormatCode, false, sum));
    } else {
        Edit_ElCod->setText(Cell(row, kSearchCodeColumn));
    }
    int d = 0, m = 0, y = 0;
    // Total rows have no date, so clicking them hides the button. For other rows the month and
    // year become the active ones, which SchedaClick relies on.
    if (ParseDateText(Cell(row, kSearchDateColumn), d, m, y)) {
        ActiveJournalMonth = m;
        ActiveJournalYear = y;
        Button_Sch->setToolTip(QStringLiteral("Visualizza la scheda di Prima Nota del mese di ") + MonthFullName(m));
        Button_Sch->show();
    } else {
        Button_Sch->hide();
    }
}

void TFormpRicerc::GridRightClick(int row, int column)
{
    if (row < 1)
        return;
    const QString text = Cell(row, column);
    // Turns a value seen in the list into the criterion for the next search. The tick is set by
    // hand because setText doesn't count as typing, and an empty cell unticks it.
    if (column == kSearchCodeColumn) {
        Edit1->setText(text);
        CheckBox1->setChecked(IsNotBlank(text));
    } else if (column == kSearchAnnotationColumn) {
        Edit3->setText(text);
        CheckBox3->setChecked(IsNotBlank(text));
    }
}

void TFormpRicerc::SchedaClick()
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    // The account comes from the row; its month was set by GridClick when the row was clicked.
    ActivateAccountByName(Cell(row, kSearchAccountColumn));
    OpenMonthlySheetEditor();
    // The sheet may have been changed in the editor, so the list is read again. This also makes
    // the account in the box active again.
    RunJournalSearch();
    JvSg->setCurrentCell(row, std::max(JvSg->currentColumn(), 0));
    // setCurrentCell doesn't emit cellClicked, so the effects of a click are repeated by hand for
    // the row now at that place. With the sum ticked, that adds the row again.
    GridClick(row);
}

void TFormpRicerc::StampaClick()
{
    int last = LastDataRow();
    // LastDataRow stops above the totals, so Totale and Saldo are two rows further on.
    if (CheckBox4->isChecked() && last + 2 < JvSg->rowCount())
        last += 2;
    CopyGridToPreviewGrid(JvSg);
    QString mask;
    PreviewGridForPrint(PreviewGrid(), kSearchPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), mask,
                        GridLeftAlignedColumns(), 0, last, 0, kSearchOrdinalColumn);
}

void TFormpRicerc::OrdinaClick()
{
    // Without a current cell the column is -1, and the date column is offered instead.
    const int column = std::max(JvSg->currentColumn(), 0);
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.OrderIndex = 2;
    request.NumericMode = column >= kSearchIncomeColumn ? 1 : 0;
    request.FirstRow = 1;
    // The titles above and the totals below stay out of the sort.
    request.LastRow = LastDataRow();
    request.PreselectedColumn = column;
    SortStringGridDialog(JvSg, request);
    // The average is built from the rows in date order, so it is hidden once they may stand in
    // another; RunJournalSearch shows it again.
    Label2->hide();
}

void TFormpRicerc::NascondiRigaClick()
{
    HideSearchRow(JvSg->currentRow());
    // The totals are summed again without the hidden row, and the average is worked out from the
    // remaining ones.
    ShowJournalSearchTotals();
}

void TFormpRicerc::CodiciClick()
{
    // Changing the account box activates nothing by itself, so the account shown there is
    // activated before its codes are offered.
    ActivateAccountByName(ComboBox1->currentText());
    QString code;
    ChooseMovementCode(true, true, false, code);
    // No choice leaves the criteria as they were.
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    CheckBox1->setChecked(true);
    // Filled without ticking its box, so the description is shown but doesn't filter unless the
    // user ticks it.
    Edit2->setText(ChosenMovementCodeDescription);
}

void TFormpRicerc::RicGppClick()
{
    // Also reached by a double click on the code field, through eventFilter.
    ActivateAccountByName(ComboBox1->currentText());
    QString code;
    ChooseMovementCodeByGroup(false, true, true, code);
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    CheckBox1->setChecked(true);
}

void TFormpRicerc::EliminaCodClick()
{
    const QString code = Edit_ElCod->text();
    // Compares the whole code exactly; an asterisk has no special meaning here, unlike in the
    // search mask. The loop runs upwards for the same reason as the other removals.
    for (int r = LastDataRow(); r >= 1; --r)
        if (!Cell(r, kSearchCodeColumn).isEmpty() && Cell(r, kSearchCodeColumn) == code)
            HideSearchRow(r);
    ShowJournalSearchTotals();
}

void TFormpRicerc::ChooseEliminaCode()
{
    ActivateAccountByName(ComboBox1->currentText());
    QString code;
    ChooseMovementCode(false, true, false, code);
    // editingFinished isn't emitted for setText, so the code is normalised here.
    if (!code.isEmpty())
        Edit_ElCod->setText(NormalizeMovementCode(code, false));
}

void TFormpRicerc::TrovaClick(bool ask)
{
    // Searches the matches without titles and totals. A find that fails switches "Succ." off
    // again.
    Button_succ->setEnabled(FindPhraseInJvGrid(ask, JvSg, 1, LastDataRow()));
}

// --- Window ---------------------------------------------------------------------------------------------

bool TFormpRicerc::eventFilter(QObject* watched, QEvent* event)
{
    // The release isn't consumed: after the period is set, the label still gets its event through
    // the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label7_gg)
            TodayLabelClicked(0);
        else if (watched == Label7_mm)
            TodayLabelClicked(1);
        else if (watched == Label7_aa)
            TodayLabelClicked(2);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit1) {
            RicGppClick();
            // Consumed, so the field doesn't also select the word under the pointer.
            return true;
        }
        if (watched == Edit_ElCod) {
            ChooseEliminaCode();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormpRicerc::SetColumnWidths()
{
    const int width = JvSg->viewport()->width();
    const int progressive = ShowProgressiveColumn() ? 9 : 6;
    // Percentages of the visible width for the first seven columns. The 0 belongs to the
    // annotation, which takes what is left.
    const int percents[] = {10, 6, 0, 10, 10, 11, progressive};
    int used = 0;
    for (int c = 0; c < 7; ++c) {
        if (c == kSearchAnnotationColumn)
            continue;
        JvSg->setColumnWidth(c, width * percents[c] / 100);
        used += width * percents[c] / 100;
    }
    JvSg->setColumnWidth(kSearchOrdinalColumn, JvSg->columnWidth(kSearchCodeColumn));
    used += JvSg->columnWidth(kSearchCodeColumn);
    // At a width of 1000 with the wider progressive column, the fixed columns take 560 and the
    // ordinal 60, leaving 380. On a narrow form the annotation keeps 80 and the grid scrolls.
    JvSg->setColumnWidth(kSearchAnnotationColumn, std::max(80, width - used));
    // Not counted in the sum above, so the account lies past the right edge and is reached by
    // scrolling.
    JvSg->setColumnWidth(kSearchAccountColumn, 300);
}

void TFormpRicerc::showEvent(QShowEvent* event)
{
    RestorePlacementOnFirstShow(this, placementRestored_, placement_);
    QDialog::showEvent(event);
    // Done after the base class has handled the event, when the restored size is in place.
    SetColumnWidths();
}

// QDialog brings accepting, rejecting and closing the window all through done, so the placement is
// saved whichever way the form ends.
void TFormpRicerc::done(int result)
{
    placement_.Save(this);
    QDialog::done(result);
}

void TFormpRicerc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The widths are percentages, so they are worked out again at each new size; widths dragged by
    // the user are lost then.
    SetColumnWidths();
}

// The order matters: access is checked before anything is built, the active account is saved
// before the form can change it, and the period is read while the form's controls still exist.
void OpenJournalSearchForm()
{
    if (!CheckActiveAccountAccess())
        return;
    TFormpRicerc form;
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    form.Prepare();
    ShowFormModal(form);
    form.RememberPeriod();
    RestoreActiveAccount(saved);
}

}  // namespace zel
