#include "accounting/quick_edit_registrations.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "accounting/journal_sheets.h"
#include "accounting/movement_code_groups.h"
#include "accounting/posting_locks.h"
#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_transaction.h"
#include "core/program_folders.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/typed_date_edit.h"
#include "core/users_rights.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kJournalModule = 13;
constexpr int kJournalLogArea = 5;
constexpr int kQuickEditEvent = 16;
constexpr int kTableRows = 100;
const QString kTableMarker = QStringLiteral("Vx9Ukj");
const QString kSheetLockTitle = QStringLiteral("Prima Nota Contabile");

// The period of the last run, kept for the rest of the program's run.
struct QuickEditState {
    QDate start;
    QDate end;
};
QuickEditState quickEditState;
const StateResetRegistration resetQuickEdit([] { quickEditState = QuickEditState(); });

bool ChangeRow(RecJournalRow& row, const QuickEditChange& change)
{
    switch (change.option) {
    case kQuickEditRename:
        if (row.code != change.fromCode)
            return false;
        row.code = change.toCode;
        return true;
    case kQuickEditTable: {
        bool changed = false;
        for (const auto& [from, to] : change.renamings)
            if (!IsBlank(from) && !IsBlank(to) && row.code == from) {
                row.code = to;
                changed = true;
            }
        return changed;
    }
    case kQuickEditDelete:
        row.amount = 0;
        row.code.clear();
        row.annotation.clear();
        return true;
    case kQuickEditConvert:
        row.amount = ConvertEuroToLire(row.amount);
        return true;
    default:
        return false;
    }
}

QString TotalsLockSubject()
{
    return QStringLiteral("Il conto ") + ActiveAccountNumber + QStringLiteral(" di Prima Nota");
}

// The month's income and expense of the active account summed again from the sheet just saved,
// under the totals' lock the caller holds. True when the totals were saved.
bool ReplaceMonthTotals(int month, int year)
{
    LoadMonthlyTotals(ActiveAccountNumber, year);
    double income = 0, expense = 0;
    for (const RecJournalRow& row : JournalSheetRows) {
        if (IsBlank(row.code) && IsBlank(row.annotation))
            continue;
        (IsIncomeMovementCode(row.code) ? income : expense) += row.amount;
    }
    MonthlyIncomeTotals[size_t(month)] = income;
    MonthlyExpenseTotals[size_t(month)] = expense;
    return SaveMonthlyTotals(ActiveAccountNumber, year);
}

// The rows of the sheet whose lock the caller holds changed, the month's totals with them when
// the caller holds theirs too; `failed` when the sheet or its mark could not be saved, told by the
// caller once the locks are let go.
int changeHeldSheet(const QString& path, int month, int year, const QuickEditChange& change,
                    const std::function<bool(const RecJournalRow&)>& inPeriod, bool totalsHeld, bool& failed)
{
    // One posting: the mark, on disk before the sheet changes, tells a later change to sum the month
    // again should the totals not follow.
    PostingTransaction transaction;
    MonthTotalsPendingGuard pending(month, year, path, TotalsLockSubject());
    if (!pending.Begin()) {
        failed = true;
        return 0;
    }
    LoadJournalSheet(path, true);
    int changed = 0;
    for (RecJournalRow& row : JournalSheetRows)
        if (inPeriod(row) && ChangeRow(row, change))
            ++changed;
    if (changed == 0) {
        pending.Finish(true);
        return 0;
    }
    if (!SaveJournalSheet(path)) {
        failed = true;
        return 0;
    }
    if (pending.active())
        pending.Finish(totalsHeld && ReplaceMonthTotals(month, year), &transaction);
    transaction.Finish();
    return changed;
}

// Changes the rows of one sheet that pass the test, under the sheet's lock and its month's totals',
// taken together first (a busy one asked about holding nothing); the number changed. An error is
// told once the locks are let go.
int ChangeSheet(const QString& path, int month, int year, const QuickEditChange& change,
                const std::function<bool(const RecJournalRow&)>& inPeriod)
{
    bool failed = false;
    int changed = 0;
    {
        const bool monthly = month >= 1 && month <= 12;
        PostingLocks locks;
        locks.Add(path, kSheetLockTitle);
        if (monthly)
            locks.Add(GetMonthlyTotalsPath(ActiveAccountNumber, year), TotalsLockSubject());
        bool totalsHeld = monthly;
        PostingLocks sheetAlone;
        if (!locks.Take()) {
            // Totals another station keeps, given up by the user: the sheet changes alone, its
            // month marked for the next change to sum again.
            if (!monthly || !locks.givenUp() || !locks.linkRefusal().isEmpty()
                || locks.givenUpSubject() != TotalsLockSubject())
                return 0;
            totalsHeld = false;
            sheetAlone.Add(path, kSheetLockTitle);
            if (!sheetAlone.Take())
                return 0;
        }
        changed = changeHeldSheet(path, month, year, change, inPeriod, totalsHeld, failed);
        locks.Release();
        sheetAlone.Release();
    }
    if (failed)
        ShowErrorWithDetail(QStringLiteral("Nel salvataggio dati"), QStringLiteral(" -> ") + path);
    return changed;
}

QString DateText(const QDate& date)
{
    return FormatDateText(date.day(), date.month(), date.year());
}

}  // namespace

int ApplyQuickEdit(const QuickEditChange& change, const QDate& start, const QDate& end)
{
    int count = 0;
    if (ActiveAccountSingleSheet) {
        const int first = MakeDateKey35(start.day(), start.month(), start.year());
        const int last = MakeDateKey35(end.day(), end.month(), end.year());
        count = ChangeSheet(GetJournalSheetPath(start.month(), start.year()), 0, 0, change,
                            [&](const RecJournalRow& row) { return row.dateKey >= first && row.dateKey <= last; });
    } else {
        for (QDate month(start.year(), start.month(), 1); month <= end; month = month.addMonths(1)) {
            const bool firstMonth = month.year() == start.year() && month.month() == start.month();
            const bool lastMonth = month.year() == end.year() && month.month() == end.month();
            const int fromDay = firstMonth ? start.day() : 1;
            const int toDay = lastMonth ? end.day() : 31;
            count += ChangeSheet(GetJournalSheetPath(month.month(), month.year()), month.month(), month.year(), change,
                                 [&](const RecJournalRow& row) { return row.day >= fromDay && row.day <= toDay; });
        }
    }
    FreeJournalSheet();
    return count;
}

QString GetQuickEditTablePath()
{
    return JoinTempFolder(QStringLiteral("Tab_pModDaa.tmp"));
}

// --- The window ------------------------------------------------------------------------------------

TFormpModDaa::TFormpModDaa(const QString& code, bool allowAccountChoice, int mode, QWidget* parent)
    : QDialog(parent), mode_(mode), allowAccountChoice_(allowAccountChoice), resultCode_(code)
{
    setObjectName(QStringLiteral("FormpModDaa"));
    setWindowTitle(mode == 0   ? QStringLiteral("Modifica rapida delle registrazioni")
                   : mode == 2 ? QStringLiteral("Cancellazione rapida delle registrazioni")
                               : QStringLiteral("Modifica / Cancellazione rapida delle registrazioni"));
    LabelConto = new QLabel(allowAccountChoice ? QStringLiteral("Sul Conto") : QStringLiteral("Sul Conto ") + ActiveAccountName,
                            this);
    ComboBoxConto = new QComboBox(this);
    FillAccountComboBox(ComboBoxConto, false);
    TrySelectComboBoxItem(ActiveAccountName, ComboBoxConto);
    ComboBoxConto->setVisible(allowAccountChoice);

    DateTimePicker1 = new TypedDateEdit(this);
    DateTimePicker2 = new TypedDateEdit(this);
    for (TypedDateEdit* edit : {DateTimePicker1, DateTimePicker2}) {
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setCalendarPopup(true);
    }
    if (!quickEditState.start.isValid()) {
        quickEditState.start = QDate(ActiveJournalYear > 0 ? ActiveJournalYear : TodayYear, 1, 1);
        quickEditState.end = QDate(TodayYear, TodayMonth, TodayDay);
    }
    DateTimePicker1->setDate(quickEditState.start);
    DateTimePicker2->setDate(quickEditState.end);

    const bool modify = mode != 2;
    const bool remove = mode != 0;
    RadioButton1 = new QRadioButton(QStringLiteral("modifica le registrazioni dal codice"), this);
    Edit1 = new QLineEdit(code, this);
    LabelAl = new QLabel(QStringLiteral("al codice"), this);
    Edit2 = new QLineEdit(this);
    SpeedButton1 = FormButton(QStringLiteral("..."), this, QStringLiteral("Consente di selezionare i codici movimento"));
    SpeedButton2 = FormButton(QStringLiteral("..."), this, QStringLiteral("Consente di selezionare i codici movimento"));
    RadioButton2 = new QRadioButton(QStringLiteral("modifica le registrazioni specificate nella seguente tabella ..."), this);
    RadioButton3 = new QRadioButton(QStringLiteral("Cancella le registrazioni"), this);
    RadioButton4 = new QRadioButton(QStringLiteral("Convertire in ") + QStringLiteral("Lire"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, Edit1, LabelAl, Edit2, RadioButton2})
        w->setVisible(modify);
    RadioButton3->setVisible(remove);
    RadioButton4->setVisible(modify && ReservedCommandsEnabled);
    (modify ? RadioButton1 : RadioButton3)->setChecked(true);

    BitBtnRun = FormButton(QStringLiteral("Modifica"), this);
    LabelRis = new QLabel(this);
    LabelRis->setMinimumWidth(360);

    GroupBoxTab = new QGroupBox(this);
    StringGrid1 = MakeEditorGrid(GroupBoxTab, kTableRows + 1, kRenameColumns);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    ButtonAzzera = FormButton(QStringLiteral("Azzera Tabella"), GroupBoxTab, QStringLiteral("Ripulisce l'intera Tabella"));
    ButtonSeleziona = FormButton(QStringLiteral("Seleziona Codici"), GroupBoxTab);
    ButtonDecodifica = FormButton(QStringLiteral("Decodifica Codici"), GroupBoxTab);
    ButtonOrdina = FormButton(QStringLiteral("Ordina Tabella"), GroupBoxTab);
    ButtonRicerca = FormButton(QStringLiteral("Ricerca Codici utilizzati"), GroupBoxTab,
                               QStringLiteral("Ricerca tutti i Codici utilizzati sul conto attivo e nel periodo impostato"));
    CheckBoxVecchi = new QCheckBox(QStringLiteral("solo i vecchi codici"), GroupBoxTab);
    CheckBoxVecchi->setToolTip(QStringLiteral("Ricerca solo i vecchi codici non più presenti nella lista dei codici movimento"));
    auto* tableButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonAzzera, ButtonSeleziona, ButtonDecodifica, ButtonOrdina,
                                                      ButtonRicerca, CheckBoxVecchi})
        tableButtons->addWidget(w);
    tableButtons->addStretch(1);
    auto* tableLayout = new QVBoxLayout(GroupBoxTab);
    tableLayout->addWidget(StringGrid1, 1);
    tableLayout->addLayout(tableButtons);
    WriteTableTitles();

    BitBtnChiudi = FormButton(QStringLiteral("Chiudi"), this);
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(LabelConto, 0, 0);
    grid->addWidget(ComboBoxConto, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("dal"), this), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("al"), this), 1, 2);
    grid->addWidget(DateTimePicker2, 1, 3);
    auto* codes = new QHBoxLayout;
    codes->addWidget(RadioButton1);
    codes->addWidget(Edit1);
    codes->addWidget(SpeedButton1);
    codes->addWidget(LabelAl);
    codes->addWidget(Edit2);
    codes->addWidget(SpeedButton2);
    codes->addStretch(1);
    auto* run = new QHBoxLayout;
    run->addWidget(BitBtnRun);
    run->addWidget(LabelRis, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BitBtnHelp);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(codes);
    layout->addWidget(RadioButton2);
    layout->addWidget(RadioButton3);
    layout->addWidget(RadioButton4);
    layout->addWidget(GroupBoxTab, 1);
    layout->addLayout(run);
    layout->addLayout(bottom);

    connect(BitBtnRun, &QPushButton::clicked, this, &TFormpModDaa::BitBtnRunClick);
    connect(ButtonRicerca, &QPushButton::clicked, this, &TFormpModDaa::ButtonRicercaClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormpModDaa::ButtonAzzeraClick);
    connect(ButtonSeleziona, &QPushButton::clicked, this, &TFormpModDaa::ButtonSelezionaClick);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormpModDaa::ButtonSelezionaClick);
    connect(ButtonDecodifica, &QPushButton::clicked, this, &TFormpModDaa::ButtonDecodificaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormpModDaa::ButtonOrdinaClick);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ChooseGroupCode(Edit1); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ChooseGroupCode(Edit2); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { NormaliseCodeField(Edit1); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { NormaliseCodeField(Edit2); });
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OptionOrDateChanged();
        });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TFormpModDaa::OptionOrDateChanged);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TFormpModDaa::OptionOrDateChanged);
    connect(BitBtnChiudi, &QPushButton::clicked, this, [this] {
        StoreOnClose();
        accept();
    });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] {
        OpenHelpPage(mode_ == 0   ? QStringLiteral("prima_nota\\modifica.html")
                     : mode_ == 2 ? QStringLiteral("prima_nota\\cancella.html")
                                  : QStringLiteral("prima_nota\\modifica_cancella.html"));
    });

    if (modify)
        LoadRenamingTable(GetQuickEditTablePath());
    OptionOrDateChanged();
    resize(900, 300);
}

int TFormpModDaa::SelectedOption() const
{
    if (RadioButton1->isChecked())
        return kQuickEditRename;
    if (RadioButton2->isChecked())
        return kQuickEditTable;
    if (RadioButton3->isChecked())
        return kQuickEditDelete;
    return kQuickEditConvert;
}

void TFormpModDaa::OptionOrDateChanged()
{
    const int option = SelectedOption();
    const bool remove = option == kQuickEditDelete;
    BitBtnRun->setText(remove ? QStringLiteral("Cancella") : QStringLiteral("Modifica"));
    RadioButton3->setText(remove ? QStringLiteral("ATTENZIONE! Cancella TUTTE le registrazioni dal ")
                                       + DateText(DateTimePicker1->date()) + QStringLiteral(" al ")
                                       + DateText(DateTimePicker2->date())
                                 : QStringLiteral("Cancella le registrazioni"));
    const bool groups = option == kQuickEditRename && IsMovementCodeGroupsInUse();
    SpeedButton1->setVisible(groups);
    SpeedButton2->setVisible(groups);
    // The table takes room only when it is used.
    GroupBoxTab->setVisible(option == kQuickEditTable);
    adjustSize();
    WarnDateBefore1980(QDateToDateValue(DateTimePicker1->date()));
}

void TFormpModDaa::NormaliseCodeField(QLineEdit* edit)
{
    edit->setText(NormalizeMovementCode(edit->text(), true).left(5));
}

void TFormpModDaa::ChooseGroupCode(QLineEdit* edit)
{
    QString code = edit->text();
    ChooseMovementCodeByGroup(false, false, false, code);
    if (!code.isEmpty())
        edit->setText(code);
}

bool TFormpModDaa::CheckPeriod()
{
    // The registrations changed or deleted are those of the days typed: a text that is no day is refused.
    if (!TypedDateStands(DateTimePicker1, QStringLiteral("dal")) || !TypedDateStands(DateTimePicker2, QStringLiteral("al")))
        return false;
    const QDate start = DateTimePicker1->date();
    const QDate end = DateTimePicker2->date();
    if (end.year() - start.year() > 10 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 10 anni")))
        return false;
    if (end < start) {
        ShowError(QStringLiteral("Intervallo errato"));
        return false;
    }
    return true;
}

void TFormpModDaa::ActivateChosenAccount()
{
    if (allowAccountChoice_)
        ActivateAccountByName(ComboBoxConto->currentText());
}

int TFormpModDaa::LastTableRow() const
{
    return LastUsedStringGridRow(StringGrid1, kRenameFromColumn, kRenameFromColumn);
}

void TFormpModDaa::BitBtnRunClick()
{
    LabelRis->clear();
    if (!CheckPeriod())
        return;
    NormaliseCodeField(Edit1);
    NormaliseCodeField(Edit2);
    QuickEditChange change;
    change.option = SelectedOption();
    change.fromCode = Edit1->text();
    change.toCode = Edit2->text();
    if (change.option == kQuickEditRename && (IsBlank(change.fromCode) || IsBlank(change.toCode))) {
        ShowError(QStringLiteral("Codice errato"));
        return;
    }
    if (change.option == kQuickEditTable)
        for (int r = 1; r <= LastTableRow(); ++r)
            change.renamings.emplace_back(GridCellText(StringGrid1, r, kRenameFromColumn).trimmed(),
                                          GridCellText(StringGrid1, r, kRenameToColumn).trimmed());
    ActivateChosenAccount();
    const int count = ApplyQuickEdit(change, DateTimePicker1->date(), DateTimePicker2->date());
    if (change.option == kQuickEditRename && resultCode_ == change.fromCode)
        resultCode_ = change.toCode;
    else if (change.option == kQuickEditTable)
        for (const auto& [from, to] : change.renamings)
            if (!IsBlank(from) && !IsBlank(to) && resultCode_ == from)
                resultCode_ = to;
    const QString result = count == 0 ? QStringLiteral("Nessuna registrazione trovata")
                                      : BitBtnRun->text() + (count == 1 ? QStringLiteral("ta ") : QStringLiteral("te "))
                                            + QString::number(count) + QStringLiteral(" reg.");
    LabelRis->setText(result);
    LogSessionEvent(kJournalLogArea, result, kQuickEditEvent);
}

void TFormpModDaa::ButtonRicercaClick()
{
    LabelRis->clear();
    if (!CheckPeriod())
        return;
    ActivateChosenAccount();
    const bool onlyOld = CheckBoxVecchi->isChecked();
    if (onlyOld)
        LoadMovementCodeList(GetMovementCodeFilePath(), true);
    const QDate start = DateTimePicker1->date();
    const QDate end = DateTimePicker2->date();
    int analysed = 0, found = 0;
    auto take = [&](const RecJournalRow& row) {
        if (IsBlank(row.code))
            return;
        if (onlyOld && !GetLoadedCodeDescription(row.code).isEmpty())
            return;
        ++analysed;
        int r = 1;
        for (; r < StringGrid1->rowCount(); ++r) {
            const QString cell = GridCellText(StringGrid1, r, kRenameFromColumn);
            if (IsBlank(cell))
                break;
            if (cell.trimmed() == row.code) {
                SetGridCellText(StringGrid1, r, kRenameUsesColumn,
                                QString::number(ParseIntegerOrZero(GridCellText(StringGrid1, r, kRenameUsesColumn)) + 1));
                return;
            }
        }
        if (r >= StringGrid1->rowCount())
            StringGrid1->setRowCount(StringGrid1->rowCount() + kTableRows);
        SetGridCellText(StringGrid1, r, kRenameFromColumn, row.code);
        SetGridCellText(StringGrid1, r, kRenameUsesColumn, QStringLiteral("1"));
        SetGridCellText(StringGrid1, r, kRenameAnnotationColumn, row.annotation);
        ++found;
    };
    if (ActiveAccountSingleSheet) {
        const int first = MakeDateKey35(start.day(), start.month(), start.year());
        const int last = MakeDateKey35(end.day(), end.month(), end.year());
        LoadJournalSheet(GetJournalSheetPath(start.month(), start.year()), true);
        for (const RecJournalRow& row : JournalSheetRows)
            if (row.dateKey >= first && row.dateKey <= last)
                take(row);
    } else {
        for (QDate month(start.year(), start.month(), 1); month <= end; month = month.addMonths(1)) {
            const int fromDay = month.year() == start.year() && month.month() == start.month() ? start.day() : 1;
            const int toDay = month.year() == end.year() && month.month() == end.month() ? end.day() : 31;
            LoadJournalSheet(GetJournalSheetPath(month.month(), month.year()), true);
            for (const RecJournalRow& row : JournalSheetRows)
                if (row.day >= fromDay && row.day <= toDay)
                    take(row);
        }
    }
    FreeJournalSheet();
    if (onlyOld)
        FreeMovementCodeList();
    LabelRis->setText(QStringLiteral("Analizzate ") + QString::number(analysed) + QStringLiteral(" reg.   ")
                      + (found == 0   ? QStringLiteral("Nessun nuovo codice trovato")
                         : found == 1 ? QStringLiteral("Trovato un nuovo codice")
                                      : QStringLiteral("Trovati ") + QString::number(found) + QStringLiteral(" nuovi codici")));
}

void TFormpModDaa::ButtonAzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento tabella")))
        return;
    ClearStringGridFrom(StringGrid1, 1, 0);
}

void TFormpModDaa::ButtonSelezionaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    QString code;
    ChooseMovementCodeByGroup(false, true, false, code);
    if (!code.isEmpty())
        SetGridCellText(StringGrid1, row, kRenameToColumn, code);
}

void TFormpModDaa::ButtonDecodificaClick()
{
    ActivateChosenAccount();
    LoadMovementCodeList(GetMovementCodeFilePath(), true);
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        const QString code = GridCellText(StringGrid1, r, kRenameFromColumn).trimmed();
        if (!code.isEmpty())
            SetGridCellText(StringGrid1, r, kRenameDescriptionColumn, GetLoadedCodeDescription(code));
    }
    FreeMovementCodeList();
}

void TFormpModDaa::ButtonOrdinaClick()
{
    const int column = std::max(0, StringGrid1->currentColumn());
    SortStringGridByColumn(StringGrid1, column, 1, 0, column == kRenameUsesColumn ? 1 : 0, 1, LastTableRow());
}

void TFormpModDaa::WriteTableTitles()
{
    const QStringList titles{QStringLiteral("dal cod."), QStringLiteral("al cod."), QStringLiteral("N.Utilizzato"),
                             QStringLiteral("Annotazione"), QStringLiteral("Descrizione codice")};
    for (int c = 0; c < kRenameColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
}

bool TFormpModDaa::SaveRenamingTable(const QString& path)
{
    const int last = LastTableRow();
    TextFile file;
    file.OpenRewrite(path);
    if (!CheckWriteIOResult(QStringLiteral("SalvaIn")))
        return false;
    try {
        file.WriteLine(QString::number(last));
        file.WriteLine(QString::number(kRenameColumns));
        for (int i = 0; i < 20; ++i)
            file.WriteLine(QString());
        file.WriteLine(kTableMarker);
        for (int r = 0; r <= last; ++r)
            for (int c = 0; c < kRenameColumns; ++c)
                file.WriteLine(TrimAndRemoveControlChars(GridCellText(StringGrid1, r, c)));
    } catch (const IoError&) {
        return false;
    }
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

void TFormpModDaa::LoadRenamingTable(const QString& path)
{
    TextFile file;
    file.OpenRead(path);
    if (!CheckReadIOResult(QStringLiteral("CaricaDa")))
        return;
    bool error = false;
    const int last = std::max(0, ParseIntegerFlag(file.ReadLine(), error));
    const int columns = std::clamp(ParseIntegerFlag(file.ReadLine(), error), 0, kRenameColumns);
    for (int i = 0; i < 1001 && !file.AtEnd(); ++i)
        if (file.ReadLine().trimmed() == kTableMarker)
            break;
    StringGrid1->clearContents();
    StringGrid1->setRowCount(std::max(kTableRows + 1, last + kTableRows));
    for (int r = 0; r <= last && !file.AtEnd(); ++r)
        for (int c = 0; c < columns && !file.AtEnd(); ++c)
            SetGridCellText(StringGrid1, r, c, file.ReadLine());
    WriteTableTitles();
    ReportNumericError(error, path);
}

void TFormpModDaa::StoreOnClose()
{
    if (stored_)
        return;
    stored_ = true;
    quickEditState.start = DateTimePicker1->date();
    quickEditState.end = DateTimePicker2->date();
    if (SelectedOption() == kQuickEditTable && !SaveRenamingTable(GetQuickEditTablePath()))
        ShowErrorWithDetail(QStringLiteral("Nel salvataggio dati"), QStringLiteral(" -> ") + GetQuickEditTablePath());
}

void TFormpModDaa::closeEvent(QCloseEvent* event)
{
    StoreOnClose();
    QDialog::closeEvent(event);
}

void OpenQuickEditRegistrationsForm(const QString& code, bool allowAccountChoice, int mode, QString& resultCode)
{
    resultCode = code;
    if (!CheckModuleAccess(kJournalModule, true, true))
        return;
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    {
        TFormpModDaa form(code, allowAccountChoice, mode);
        ShowFormModal(form);
        form.StoreOnClose();
        resultCode = form.ResultCode();
    }
    RestoreActiveAccount(saved);
}

}  // namespace zel
