/*
 * Shows one due-date book in a grid, to be edited or just read, and writes the edited rows back to
 * the book file. The shared DueDateList feeds FillGrids, which splits it between a visible and a
 * hidden grid; from then on the grids hold the data, and SaveEditedDueDates rebuilds the list from
 * both. Typed text goes through cell_, whose Commit hands it to CommitDueCell, so commands that
 * read cells commit first and call Remember after changing them. When editing, the constructor
 * also keeps the keys of the stored book, which the save compares with a fresh load. Closing ends
 * in CloseNow, which keeps the placement and the columns.
 */
#include "accounting/due_dates_form.h"

#include "accounting/due_date_books.h"
#include "accounting/editor_parts.h"
#include "accounting/journal_sheets.h"
#include "accounting/remembered_grid_cell.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/program_logs.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace zel {

namespace {

constexpr int kDueDateLogArea = 6;
constexpr int kDueDatesSavedEvent = 27;
// Added to the number of visible due dates when the grid is sized, so that there are blank rows
// for new ones.
constexpr int kSpareRows = 100;
// Position of the "Colonne" tick among the personalisation flags: the constructor reads it,
// CloseNow writes it back, and while it is set the widths are fitted at opening instead of
// restored.
constexpr int kAutoWidthLine = 269;
constexpr int kDueDatePrintSlot = 27;
// The fixed conversion rate between the lira and the euro.
constexpr double kLirePerEuro = 1936.27;

// Outlives the single window: CloseNow stores the placement here and the showEvent of the next
// window takes it from here.
struct DueDatesFormState {
    KeptWindowPlacement placement;
};
DueDatesFormState dueDatesFormState;
// Declared after the state it resets, so within this unit the state is constructed first.
StateResetRegistration resetState([] { dueDatesFormState = DueDatesFormState(); });

QString DateCellText(int day, int month, int year)
{
    return FormatDateText(day, month, year);
}

// A due date as the book file holds it: two loads of the same book give the same texts.
QString DueDateKey(const RecGSCA& due)
{
    // The line breaks keep neighbouring fields apart: day 1 with month 11 and day 11 with month 1
    // give different keys. The amount is compared as formatted text, not as a double, and a paid
    // flag other than 'P' counts as unpaid. NotePag goes in as it is and stands last, so a line
    // break inside it cannot be taken for the border before another field.
    return QString::number(due.SG) + u'\n' + QString::number(due.SM) + u'\n' + QString::number(due.SA) + u'\n'
           + FormatJournalAmount(due.IMPORTO) + u'\n' + RemoveControlCharsTrim(due.Annotz) + u'\n'
           + RemoveControlCharsTrim(due.TIPOSC) + u'\n' + (due.Pagato == 'P' ? u'P' : u' ') + u'\n'
           + QString::number(due.DataPag) + u'\n' + due.NotePag;
}

// Sorted, for comparing two loads as sets with repeats; due dates the save drops are left out.
std::vector<QString> DueDateKeys(const std::vector<RecGSCA>& list)
{
    std::vector<QString> keys;
    keys.reserve(list.size());
    for (const RecGSCA& due : list)
        if (IsNotBlank(due.Annotz))
            keys.push_back(DueDateKey(due));
    // The std::set_difference calls in SaveEditedDueDates need both of their ranges sorted.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The current book into DueDateList; false when its file is there and cannot be read (a missing
// book is an empty one).
bool LoadDueDateBookChecked()
{
    // The load works on the shared DueDateList, so the callers set their own rows aside before and
    // put them back afterwards. Its outcome is not looked at here, which is why the file itself is
    // tried below.
    LoadDueDateBook();
    const QString existing = FindExistingPath(GetDueDateBookPath(CurrentDueDateBookNumber));
    if (!QFileInfo(existing).isFile())
        return true;
    // Opening is the whole test: nothing is read, and the file closes when the QFile goes out of
    // scope.
    QFile file(existing);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

// Gives the texts of one grid row, in column order. DueDateFromRowCells goes the other way, except
// for the weekday, which is derived from the date and not read back.
std::array<QString, kDueColumnCount> DueDateRowCells(const RecGSCA& due)
{
    std::array<QString, kDueColumnCount> cells;
    cells[kDueDateColumn] = DateCellText(due.SG, due.SM, due.SA);
    // A date that gives an empty text gets no weekday either.
    cells[kDueWeekdayColumn] = cells[kDueDateColumn].isEmpty() ? QString() : WeekdayShortName(due.SG, due.SM, due.SA);
    cells[kDueDescriptionColumn] = due.Annotz;
    cells[kDueAmountColumn] = FormatNumber(DueDateAmountFormatCode, true, due.IMPORTO);
    cells[kDueTypeColumn] = due.TIPOSC;
    cells[kDuePaidColumn] = due.Pagato == 'P' ? QStringLiteral("P") : QString();
    // Zero means no payment date: the cell stays empty, and on the way back an empty cell leaves
    // DataPag untouched.
    if (due.DataPag != 0) {
        int d = 0, m = 0, y = 0;
        SplitDateKey35(due.DataPag, d, m, y);
        cells[kDuePaymentDateColumn] = FormatDateText(d, m, y);
    }
    cells[kDueNotesColumn] = due.NotePag;
    return cells;
}

// Builds a due date from the texts of a row. dateError is only raised here, never cleared, so the
// caller starts it at false and passes the same flag through all the rows of a book.
RecGSCA DueDateFromRowCells(const std::array<QString, kDueColumnCount>& cells, bool& dateError, bool& numericError)
{
    RecGSCA due;
    int d = 0, m = 0, y = 0;
    // An empty due date takes the else branch too, so it is reported just like a text that cannot
    // be parsed.
    if (IsNotBlank(cells[kDueDateColumn]) && ParseDateText(cells[kDueDateColumn], d, m, y)) {
        due.SG = quint16(d);
        due.SM = quint16(m);
        due.SA = quint16(y);
    } else {
        // The row is kept with no date and reported.
        dateError = true;
    }
    due.Annotz = cells[kDueDescriptionColumn].trimmed();
    due.IMPORTO = ParseNumberFlag(cells[kDueAmountColumn], DueDateAmountFormatCode, numericError);
    due.TIPOSC = cells[kDueTypeColumn].trimmed().toUpper();
    due.Pagato = IsPaidFlagText(cells[kDuePaidColumn]) ? 'P' : ' ';
    // Unlike the due date, an empty payment date is normal and raises no error; only a text that
    // does not parse does.
    if (IsNotBlank(cells[kDuePaymentDateColumn])) {
        int pd = 0, pm = 0, py = 0;
        if (ParseDateText(cells[kDuePaymentDateColumn], pd, pm, py))
            due.DataPag = MakeDateKey35(pd, pm, py);
        else
            dateError = true;
    }
    due.NotePag = cells[kDueNotesColumn].trimmed();
    return due;
}

// --- The grid's look and typing --------------------------------------------------------------------

// --- The window -----------------------------------------------------------------------------------------

TFormScaden::TFormScaden(bool edit, bool reminder, const QString& helpPage, QWidget* parent)
    : QDialog(parent), edit_(edit), reminder_(reminder), helpPage_(helpPage), book_(CurrentDueDateBookNumber)
{
    // CloseNow saves the column widths under this name and showEvent looks them up by it.
    setObjectName(QStringLiteral("FormScaden"));
    setWindowTitle(QStringLiteral("Scadenzario ") + CurrentDueDateBookName);

    // Both grids get the same columns, so one pair of conversion functions serves them. The
    // headings are ordinary cells of row 0, which is why the loops over due dates start at row 1.
    // The titles are indexed by column and need one entry for each of the kDueColumnCount columns.
    auto makeGrid = [this] {
        auto* grid = MakeEditorGrid(this, 1, kDueColumnCount);
        const QStringList titles{QString(), QStringLiteral("Data"), QStringLiteral("Descrizione"), QStringLiteral("Importo"),
                                 QStringLiteral("Tipo"), QStringLiteral("P"), QStringLiteral("Data Pag."),
                                 QStringLiteral("Annotazioni")};
        for (int c = 0; c < kDueColumnCount; ++c)
            SetGridCellText(grid, 0, c, titles[c]);
        return grid;
    };
    StringGrid1 = makeGrid();
    // Must exist before the delegate, which refers to it, and before FillGrids, which calls
    // Remember. The commit callback receives the column before the row, the reverse of Cell and
    // SetCell.
    cell_ = std::make_unique<RememberedGridCell>(StringGrid1, filling_,
                                                 [this](int column, int row) { CommitDueCell(column, row); },
                                                 [this](int key) { GridKeyEnter(key); });
    StringGrid1->setItemDelegate(new RememberedCellDelegate(
        *cell_,
        [this](QStyleOptionViewItem* option, const QModelIndex& index) {
            const int column = index.column();
            if (column == kDueAmountColumn)
                option->displayAlignment = Qt::AlignVCenter | Qt::AlignRight;
            QColor text(Qt::black);
            if (column == kDueDateColumn)
                text = QColor(0, 0, 128);
            else if (column == kDueAmountColumn)
                text = QColor(128, 0, 0);
            else if (column == kDuePaidColumn || column == kDuePaymentDateColumn)
                text = QColor(255, 0, 0);
            option->palette.setColor(QPalette::Text, text);
            // The amount column shifts the colour its row already has, so it still follows the
            // marking of the current row.
            int colour = CommonGridCellColour(index.row(), column, StringGrid1->currentRow(), -1, -1);
            if (column == kDueAmountColumn)
                colour = ShiftColourBrightness(colour, -6);
            option->backgroundBrush = ColourFromWindowsValue(colour);
        },
        [this] { modified_ = true; }, this));
    // Stays invisible: while editing it carries the due dates marked Nascondi3, so that the save
    // can write them back with the others.
    StringGrid2 = makeGrid();
    StringGrid2->setVisible(false);

    PanelReminder = new QWidget(this);
    auto* reminderLayout = new QHBoxLayout(PanelReminder);
    reminderLayout->addWidget(new QLabel(QStringLiteral("Elenco Prossime Scadenze"), PanelReminder));
    LabelBook = new QLabel(QStringLiteral("Scadenzario: ") + CurrentDueDateBookName, PanelReminder);
    reminderLayout->addWidget(LabelBook, 1);
    PanelReminder->setVisible(reminder_);

    // One button with two roles. It saves when editing and moves on in the reminder window; with
    // neither it is hidden further down. Either way a completed click makes Result() true.
    BitBtnSalva = FormButton(edit_ ? QStringLiteral("Salva") : QStringLiteral("Avanti"), this,
                         edit_ ? QStringLiteral("Salva le modifiche effettuate sulle scadenze")
                               : QStringLiteral("Visualizza eventuali altre scadenze relative ad altri scadenzari"));
    BitBtnChiudi = FormButton(QStringLiteral("Chiudi"), this);
    ButtonPagata = FormButton(QStringLiteral("Pagata"), this, QStringLiteral("Imposta come pagata la scadenza attiva"));
    ButtonCancella = FormButton(QStringLiteral("Cancella"), this);
    ButtonAnnoSucc = FormButton(QStringLiteral("+1 anno"), this, QStringLiteral("Trasferisce la scadenza all'anno successivo"));
    ButtonAnnuale = FormButton(QStringLiteral("Annuale"), this, QStringLiteral("Imposta annuale la scadenza attiva"));
    ButtonTipo = FormButton(QStringLiteral("Tipo"), this, QStringLiteral("Visualizza la tabella con il tipo scadenze"));
    ButtonConverti = FormButton(QStringLiteral("Lire"), this,
                            QStringLiteral("Effettua la conversione di tutti gli importi presenti nella scheda in Lire"));
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonIncolla = FormButton(QStringLiteral("Incolla"), this, QStringLiteral("Incolla il contenuto degli appunti nella tabella"));
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ComboRic = new QComboBox(this);
    ComboRic->setEditable(true);
    ComboRic->setToolTip(QStringLiteral("Ric."));
    ButtonContinua = FormButton(QStringLiteral(">"), this, QStringLiteral("Consente di continuare la ricerca"));
    ButtonCalcolatrice = FormButton(QStringLiteral("Calc."), this, QStringLiteral("Visualizza la calcolatrice"));
    CheckColonne = new QCheckBox(QStringLiteral("Colonne"), this);
    CheckColonne->setChecked(PersonalisationFlag(kAutoWidthLine));
    ButtonOttimizza = FormButton(QStringLiteral("Ottimizza"), this,
                             QStringLiteral("Consente di ottimizzare la larghezza delle colonne in base al loro contenuto"));
    ButtonHelp = FormButton(QStringLiteral("Help"), this);

    auto* sums = new QGridLayout;
    const QStringList heads{QStringLiteral("Pagate"), QStringLiteral("Non pagate"), QStringLiteral("Sommano")};
    for (int c = 0; c < 3; ++c)
        sums->addWidget(new QLabel(heads[c], this), 0, c + 1, Qt::AlignRight);
    sums->addWidget(new QLabel(QStringLiteral("Totali"), this), 1, 0);
    sums->addWidget(new QLabel(QStringLiteral("Parziali"), this), 2, 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* label = new QLabel(this);
            label->setAlignment(Qt::AlignRight);
            label->setMinimumWidth(100);
            // Row 0 is for the whole book, row 1 for the rows down to the current one; the columns
            // are paid, unpaid and their sum. In the layout both indexes move by one to leave room
            // for the headings.
            LabelSums[size_t(r)][size_t(c)] = label;
            sums->addWidget(label, r + 1, c + 1);
        }

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonPagata, ButtonCancella, ButtonAnnoSucc, ButtonAnnuale, ButtonTipo,
                                                      ButtonConverti, ButtonIncolla, ButtonOrdina, ComboRic, ButtonContinua,
                                                      ButtonCalcolatrice, CheckColonne, ButtonOttimizza, ButtonStampa})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(sums);
    bottom->addStretch(1);
    bottom->addWidget(ButtonHelp);
    bottom->addWidget(BitBtnChiudi);
    bottom->addWidget(BitBtnSalva);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PanelReminder);
    layout->addLayout(FlowRowOf(tools));
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(StringGrid2);
    layout->addLayout(bottom);
    resize(1000, 600);

    // Sorting, searching and printing stay available in the read-only window. The handlers of the
    // buttons hidden here test edit_ themselves as well.
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonPagata, ButtonCancella, ButtonAnnoSucc, ButtonAnnuale, ButtonTipo,
                                                      ButtonIncolla})
        w->setVisible(edit_);
    ButtonConverti->setVisible(edit_ && ReservedCommandsEnabled);
    BitBtnSalva->setVisible(edit_ || reminder_);
    if (reminder_)
        BitBtnSalva->setDefault(true);
    StringGrid1->setEditTriggers(edit_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::DoubleClicked
                                       : QAbstractItemView::NoEditTriggers);

    connect(BitBtnSalva, &QPushButton::clicked, this, &TFormScaden::BitBtnSalvaClick);
    connect(BitBtnChiudi, &QPushButton::clicked, this, &TFormScaden::reject);
    connect(ButtonPagata, &QPushButton::clicked, this, &TFormScaden::ButtonPagataClick);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormScaden::ButtonCancellaClick);
    connect(ButtonAnnoSucc, &QPushButton::clicked, this, &TFormScaden::ButtonAnnoSuccClick);
    connect(ButtonAnnuale, &QPushButton::clicked, this, &TFormScaden::ButtonAnnualeClick);
    connect(ButtonTipo, &QPushButton::clicked, this, &TFormScaden::ButtonTipoClick);
    connect(ButtonConverti, &QPushButton::clicked, this, &TFormScaden::ButtonConvertiClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormScaden::ButtonStampaClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &TFormScaden::ButtonIncollaClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormScaden::ButtonOrdinaClick);
    connect(ButtonContinua, &QPushButton::clicked, this, &TFormScaden::ButtonContinuaClick);
    connect(ComboRic->lineEdit(), &QLineEdit::returnPressed, this, &TFormScaden::ButtonContinuaClick);
    connect(ButtonCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    // Ticking fits the columns at once. Unticking leaves the widths as they are, and in an editing
    // window CloseNow then saves them.
    connect(CheckColonne, &QCheckBox::clicked, this, [this] {
        if (CheckColonne->isChecked())
            ButtonOttimizzaClick();
    });
    connect(ButtonOttimizza, &QPushButton::clicked, this, &TFormScaden::ButtonOttimizzaClick);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { OpenHelpPage(helpPage_); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { CurrentCellChanged(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (edit_ && column == kDueTypeColumn)
            ButtonTipoClick();
    });

    FillGrids();
    if (edit_) {
        // The book as stored when the window opens, under the lock its caller holds, to compare at
        // the save; the caller's list (filtered, sorted) is left as it is.
        std::vector<RecGSCA> shown = DueDateList;
        if (LoadDueDateBookChecked())
            stored_ = DueDateKeys(DueDateList);
        DueDateList = std::move(shown);
    }
}

QString TFormScaden::Cell(int row, int column) const
{
    return cell_->Text(row, column);
}

void TFormScaden::SetCell(int row, int column, const QString& text)
{
    cell_->SetText(row, column, text);
}

void TFormScaden::FillGrids()
{
    // The signals are already connected when the constructor gets here, so setCurrentCell below
    // fires CurrentCellChanged, which returns at once while this flag is set.
    filling_ = true;
    int shown = 0;
    int hidden = 0;
    // A first pass counts, so that both grids have their size before a cell is written. With 5
    // visible and 2 hidden due dates in an editing window, the visible grid gets 105 rows with 1
    // to 5 filled, and the hidden one 5 rows with 1 and 2 filled.
    for (const RecGSCA& due : DueDateList)
        (due.Nascondi3 ? hidden : shown) += 1;
    StringGrid1->setRowCount(shown + kSpareRows);
    StringGrid2->setRowCount(edit_ ? hidden + 3 : 1);
    int row1 = 0;
    int row2 = 0;
    for (const RecGSCA& due : DueDateList) {
        QTableWidget* grid = nullptr;
        int row = 0;
        if (!due.Nascondi3) {
            grid = StringGrid1;
            row = ++row1;
        } else if (edit_) {
            grid = StringGrid2;
            row = ++row2;
        } else {
            // A read-only window writes nothing back, so its hidden due dates need not be carried
            // along.
            continue;
        }
        const auto cells = DueDateRowCells(due);
        for (int c = 0; c < kDueColumnCount; ++c)
            SetGridCellText(grid, row, c, cells[size_t(c)]);
    }
    // An editing window opens on the first blank row, row 6 after 5 due dates, ready for a new
    // entry; a read-only one opens on its first row.
    StringGrid1->setCurrentCell(edit_ ? std::min(row1 + 1, StringGrid1->rowCount() - 1) : 1, kDueDateColumn);
    filling_ = false;
    // CurrentCellChanged was held off during the filling, so the current cell is recorded here.
    cell_->Remember();
    ShowTotals();
}

int TFormScaden::LastAmountRow() const
{
    return LastUsedStringGridRow(StringGrid1, kDueAmountColumn, kDueAmountColumn);
}

// Rows without a description are not saved, so the last description marks the end of the book for
// saving, sorting and printing. The totals end at the last amount instead.
int TFormScaden::LastDescriptionRow(const QTableWidget* grid) const
{
    return LastUsedStringGridRow(grid, kDueDescriptionColumn, kDueDescriptionColumn);
}

// Sums rows 1 to lastRow, both included. With 100 paid, 50 unpaid and 30 paid, all three rows give
// 130 paid and 50 unpaid; stopping at row 2 gives 100 and 50.
DueDateSums TFormScaden::SumRows(int lastRow) const
{
    DueDateSums sums;
    for (int r = 1; r <= lastRow; ++r) {
        const double amount = ParseNumberOrZero(Cell(r, kDueAmountColumn), DueDateAmountFormatCode);
        (IsPaidFlagText(Cell(r, kDuePaidColumn)) ? sums.paid : sums.unpaid) += amount;
    }
    return sums;
}

void TFormScaden::ShowTotals()
{
    const int last = LastAmountRow();
    const int code = DueDateAmountFormatCode;
    const DueDateSums all = SumRows(last);
    LabelSums[0][0]->setText(FormatNumber(code, true, all.paid));
    LabelSums[0][1]->setText(FormatNumber(code, true, all.unpaid));
    LabelSums[0][2]->setText(FormatNumber(code, true, all.paid + all.unpaid));
    const int row = StringGrid1->currentRow();
    // From the last amount downwards the partial sums would equal the totals, so their labels are
    // cleared; the same happens on the heading row or with no current cell.
    if (row >= 1 && row < last) {
        const DueDateSums part = SumRows(row);
        LabelSums[1][0]->setText(FormatNumber(code, true, part.paid));
        LabelSums[1][1]->setText(FormatNumber(code, true, part.unpaid));
        LabelSums[1][2]->setText(FormatNumber(code, true, part.paid + part.unpaid));
    } else {
        for (QLabel* label : LabelSums[1])
            label->clear();
    }
    // ShowTotals runs after the current cell moves, so "Pagata" is switched on or off for the row
    // just reached.
    UpdatePaidButton();
}

void TFormScaden::UpdatePaidButton()
{
    const int row = StringGrid1->currentRow();
    // The row test shuts out the headings, row 0, and the -1 that Qt gives when there is no
    // current cell. The button then needs a dated row with no paid mark.
    ButtonPagata->setEnabled(row >= 1 && IsNotBlank(Cell(row, kDueDateColumn)) && IsBlank(Cell(row, kDuePaidColumn)));
}

// --- Cells ------------------------------------------------------------------------------------------------------

void TFormScaden::CommitDueCell(int column, int row)
{
    // Reached through cell_->Commit: takes the text as typed and writes back its normalised form.
    // Read-only windows, the heading row and rows beyond the grid are left alone.
    if (!edit_ || row < 1 || row >= StringGrid1->rowCount())
        return;
    QString text = Cell(row, column);
    // A lone "+" repeats the cell above: typed in row 4 it takes the text of row 3, which then
    // goes through the same checks as typed text. Row 1 has only the heading above it, so there
    // "+" is treated as plain text.
    if (row > 1 && text == QStringLiteral("+"))
        text = Cell(row - 1, column);
    else
        text = RemoveControlCharsTrim(text);
    switch (column) {
    case kDueDateColumn:
        if (IsNotBlank(text)) {
            bool failed = false;
            text = NormaliseDateTextOrWarn(text, &failed);
            // Only an accepted date refreshes the weekday, which is for display and plays no part
            // in the save.
            if (!failed)
                SetCell(row, kDueWeekdayColumn, WeekdayShortNameOfText(text));
        }
        break;
    case kDueAmountColumn: text = ReformatNumberOrWarn(text, DueDateAmountFormatCode); break;
    case kDueTypeColumn: text = text.toUpper(); break;
    case kDuePaidColumn: text = IsPaidFlagText(text) ? QStringLiteral("P") : QStringLiteral(" "); break;
    case kDuePaymentDateColumn:
        if (IsNotBlank(text))
            text = NormaliseDateTextOrWarn(text);
        break;
    default: break;
    }
    SetCell(row, column, text);
    modified_ = true;
    // Only the amount and the paid mark enter the sums.
    if (column == kDueAmountColumn || column == kDuePaidColumn)
        ShowTotals();
}

void TFormScaden::CurrentCellChanged()
{
    // FillGrids and the paste write cells themselves; committing in the middle of that would work
    // on half-filled rows.
    if (filling_)
        return;
    // Commit deals with the cell just left, and only then does Remember move on to the new one.
    // The other way round, the text left behind would miss CommitDueCell.
    cell_->Commit();
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::GridKeyEnter(int key)
{
    cell_->Commit();
    // Enter on the amount already ends the row, so date, description and amount can be typed line
    // after line without passing through the type and payment cells. The notes, after the payment
    // date, end it too.
    const auto endsRow = [](int column) { return column == kDueAmountColumn || column > kDuePaymentDateColumn; };
    if (StepAfterEnter(StringGrid1, key, endsRow, kDueDateColumn))
        ShowTotals();
}

// --- Commands ----------------------------------------------------------------------------------------------

void TFormScaden::ButtonCancellaClick()
{
    // The row is emptied, not removed from the grid; with no description it is dropped at the
    // save. No commit is needed first, since the texts of the row are thrown away anyway.
    const int row = StringGrid1->currentRow();
    if (!edit_ || row < 1)
        return;
    for (int c = 0; c < kDueColumnCount; ++c)
        SetCell(row, c, QString());
    modified_ = true;
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::ButtonPagataClick()
{
    // A text still being typed is normalised first, then the row is changed, and Remember records
    // the cell as it stands at the end.
    cell_->Commit();
    const int row = StringGrid1->currentRow();
    if (!edit_ || row < 1)
        return;
    SetCell(row, kDuePaidColumn, QStringLiteral("P"));
    SetCell(row, kDuePaymentDateColumn, FormatDateText(TodayDay, TodayMonth, TodayYear));
    modified_ = true;
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::ButtonAnnoSuccClick()
{
    cell_->Commit();
    const int row = StringGrid1->currentRow();
    int d = 0, m = 0, y = 0;
    if (!edit_ || row < 1 || IsBlank(Cell(row, kDueDateColumn)) || !ParseDateText(Cell(row, kDueDateColumn), d, m, y))
        return;
    const QString next = FormatDateText(d, m, y + 1);
    // An empty text from FormatDateText means that the day does not exist in the new year: 29
    // February 2024 becomes 28 February 2025.
    SetCell(row, kDueDateColumn, next.isEmpty() ? FormatDateText(28, m, y + 1) : next);
    // Reads back the cell just written, so the weekday also fits a date moved to the 28th.
    SetCell(row, kDueWeekdayColumn, WeekdayShortNameOfText(Cell(row, kDueDateColumn)));
    // The moved due date counts as unpaid again, which lets ShowTotals enable "Pagata" for it.
    SetCell(row, kDuePaidColumn, QString());
    modified_ = true;
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::ButtonAnnualeClick()
{
    const int row = StringGrid1->currentRow();
    if (!edit_ || row < 1)
        return;
    // In capitals, as CommitDueCell and DueDateFromRowCells make the type.
    SetCell(row, kDueTypeColumn, QStringLiteral("ANNUALE"));
    modified_ = true;
    cell_->Remember();
}

void TFormScaden::ButtonTipoClick()
{
    cell_->Commit();
    const int row = StringGrid1->currentRow();
    if (!edit_ || row < 1)
        return;
    QString chosen;
    PickValueFromTable(QStringLiteral("Tipo Scadenza"), QStringLiteral("Tipo"), QStringLiteral("TipoScad"), chosen, -1,
                       true, true, false, Cell(row, kDueTypeColumn));
    // Without a choice the row and modified_ stay as they were.
    if (chosen.isEmpty())
        return;
    SetCell(row, kDueTypeColumn, chosen.toUpper());
    modified_ = true;
    cell_->Remember();
}

void TFormScaden::ButtonConvertiClick()
{
    cell_->Commit();
    if (!edit_ || !ReservedCommandsEnabled)
        return;
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        const QString text = Cell(r, kDueAmountColumn);
        // Blank amounts stay blank instead of turning into a written zero.
        if (IsBlank(text))
            continue;
        // An amount of 12.50 gives 24203.375, and the cell keeps just what FormatNumber makes of
        // it.
        const double value = ParseNumberOrZero(text, DueDateAmountFormatCode) * kLirePerEuro;
        SetCell(r, kDueAmountColumn, FormatNumber(DueDateAmountFormatCode, true, value));
    }
    modified_ = true;
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::ButtonStampaClick()
{
    cell_->Commit();
    // Two note lines: the headings and the totals, each padded to a fifth of the line.
    const int width = 16;
    // The last argument also cuts: "Pagate" gets 10 blanks, and a text longer than 16 characters
    // is shortened, so headings and values stay aligned.
    auto pad = [width](const QString& text) { return text.leftJustified(width, u' ', true); };
    const QString headings = pad(QStringLiteral("Totali: ")) + pad(QStringLiteral("Pagate")) + pad(QStringLiteral("Non pagate"))
                             + pad(QStringLiteral("Sommano"));
    // Taken from the labels, so the printed totals are the ones on the screen.
    const QString values = pad(QString()) + pad(LabelSums[0][0]->text()) + pad(LabelSums[0][1]->text())
                           + pad(LabelSums[0][2]->text());
    QString mask;
    // Prints from the heading row to the last description, and at least to row 1, so an empty book
    // still gives a heading with one blank row.
    PreviewGridForPrint(StringGrid1, kDueDatePrintSlot, 0, headings + u'\n' + values, GetPrintDatePrefix() + windowTitle(),
                        mask, GridLeftAlignedColumns(), 0, std::max(1, LastDescriptionRow(StringGrid1)), 0,
                        kDueColumnCount - 1);
}

void TFormScaden::ButtonIncollaClick()
{
    if (!edit_ || !AskYesNo(QStringLiteral("Incollo i dati degli appunti sulla tabella delle scadenze")))
        return;
    cell_->Commit();
    // Keeps CurrentCellChanged from committing while the paste writes. Pasted texts are not sent
    // through CommitDueCell here; DueDateFromRowCells parses them at the save and reports what it
    // cannot read.
    filling_ = true;
    PasteClipboardIntoStringGrid(StringGrid1, true, 0, kDueColumnCount - 1);
    filling_ = false;
    modified_ = true;
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::ButtonOrdinaClick()
{
    cell_->Commit();
    // Only the rows down to the last description are sorted; with none there is nothing to sort
    // and no dialog opens.
    const int last = LastDescriptionRow(StringGrid1);
    if (last < 1)
        return;
    SortStringGridDialog(StringGrid1, EditorSortRequest(this, StringGrid1, last));
    cell_->Remember();
    ShowTotals();
}

void TFormScaden::ButtonContinuaClick()
{
    cell_->Commit();
    int hitColumn = 0;
    // Starts on the row after the current one, so repeating the command moves on from the present
    // row instead of finding it again.
    SearchTextInStringGrid(1, 0, StringGrid1->currentRow() + 1, ComboRic, StringGrid1, hitColumn, 0);
    AddComboTextToHistory(ComboRic);
}

void TFormScaden::ButtonOttimizzaClick()
{
    // Fitted to the contents, never narrower than the default layout; the description takes the rest.
    const int width = StringGrid1->viewport()->width();
    // Smallest share of the visible width for each column, adding up to 1.00: in a grid 1000
    // pixels wide the date gets at least 100 and the description 330.
    const double fractions[kDueColumnCount] = {0.05, 0.10, 0.33, 0.12, 0.10, 0.04, 0.10, 0.16};
    StringGrid1->resizeColumnsToContents();
    int used = 0;
    for (int c = 0; c < kDueColumnCount; ++c) {
        StringGrid1->setColumnWidth(c, std::max(StringGrid1->columnWidth(c), int(width * fractions[c])));
        used += StringGrid1->columnWidth(c);
    }
    // Contents that need more than the visible width leave nothing to hand out, and the columns
    // keep their full size.
    if (used < width)
        StringGrid1->setColumnWidth(kDueDescriptionColumn, StringGrid1->columnWidth(kDueDescriptionColumn) + width - used);
}

// --- Saving and closing ----------------------------------------------------------------------------------

bool TFormScaden::SaveEditedDueDates()
{
    // Rebuilds the list from the grids, compares the book now on file with the one read at the
    // opening, adds what was posted meanwhile, writes, and renews stored_. On false the callers
    // keep the window open, with the typed rows still in its grids.
    cell_->Commit();
    bool dateError = false;
    bool numericError = false;
    FreeDueDateList();
    // The hidden grid is read as well; without it the due dates marked Nascondi3 would vanish from
    // the book. It has no cell_ of its own, so both grids are read directly.
    for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
        const int last = LastDescriptionRow(grid);
        for (int r = 1; r <= last; ++r) {
            std::array<QString, kDueColumnCount> cells;
            for (int c = 0; c < kDueColumnCount; ++c)
                cells[size_t(c)] = GridCellText(grid, r, c);
            // DueDateKeys skips the same rows, so they never count as a difference between two
            // loads.
            if (IsBlank(cells[kDueDescriptionColumn]))
                continue;
            DueDateList.push_back(DueDateFromRowCells(cells, dateError, numericError));
        }
    }
    RecomputeDueDateKeys();
    // The book this window shows, whatever another routine left as the current one.
    CurrentDueDateBookNumber = book_;
    // The book as stored now: due dates posted while the window was open (a document posted
    // meanwhile, by this user or in single-user mode) are kept, never written over with the rows
    // read at the opening.
    std::vector<RecGSCA> edited = std::move(DueDateList);
    // The load fills the same shared list, so the edited rows wait in a local one and are put back
    // before either error can return.
    const bool read = LoadDueDateBookChecked();
    std::vector<RecGSCA> storedNow = std::move(DueDateList);
    DueDateList = std::move(edited);
    if (!read) {
        ShowError(QStringLiteral("Nel salvataggio scadenzario ") + GetDueDateBookPath(CurrentDueDateBookNumber));
        return false;
    }
    const std::vector<QString> now = DueDateKeys(storedNow);
    std::vector<QString> gone;
    // Suppose the book held A and B at the opening and the user changed B to B2. If the file now
    // holds A, B and C, nothing is gone, C is posted, and A, B2 and C are written. If it holds
    // only A and C, B is gone and the save is refused. Repeats count: a key stored twice and now
    // found once is gone once.
    std::set_difference(stored_.begin(), stored_.end(), now.begin(), now.end(), std::back_inserter(gone));
    if (!gone.empty()) {
        // Removed or changed by another operation: the rows shown no longer say what is stored.
        ShowError(QStringLiteral("Lo scadenzario è stato modificato da un'altra operazione dopo l'apertura: le "
                                 "modifiche non sono state salvate. Chiudere e riaprire lo scadenzario."));
        return false;
    }
    // Posted meanwhile: in the file now and not at the opening (counted, for equal due dates).
    std::vector<QString> posted;
    std::set_difference(now.begin(), now.end(), stored_.begin(), stored_.end(), std::back_inserter(posted));
    int added = 0;
    for (RecGSCA& due : storedNow) {
        if (IsBlank(due.Annotz))
            continue;
        const auto found = std::find(posted.begin(), posted.end(), DueDateKey(due));
        if (found == posted.end())
            continue;
        // Each match uses up one key. If the book held a due date once and now holds two equal
        // ones, posted has the key once: the first is added, and the second finds nothing and is
        // skipped.
        posted.erase(found);
        DueDateList.push_back(std::move(due));
        ++added;
    }
    // The book as the user edited it in the form.
    const PostingFileWritesOutsideTransaction edit("a due-date book saved by its form");
    // The guard object above is still alive during this write and lasts until the function
    // returns.
    if (!SaveDueDateBook()) {
        ShowError(QStringLiteral("Nel salvataggio scadenzario ") + GetDueDateBookPath(CurrentDueDateBookNumber));
        return false;
    }
    // What is stored from now on, as a load gives it.
    std::vector<RecGSCA> saved = DueDateList;
    if (LoadDueDateBookChecked())
        stored_ = DueDateKeys(DueDateList);
    DueDateList = std::move(saved);
    LogSessionEvent(kDueDateLogArea, QStringLiteral("Mod. ") + windowTitle(), kDueDatesSavedEvent);
    // Comes after the write, not instead of it: rows with an unreadable date or number are already
    // saved with what DueDateFromRowCells made of them.
    ReportNumericError(dateError || numericError, QString());
    if (added > 0)
        ShowInfo(QStringLiteral("Nello scadenzario sono state registrate altre scadenze dopo l'apertura: ")
                 + QString::number(added) + QStringLiteral(" scadenze aggiunte alle righe salvate."));
    return true;
}

void TFormScaden::CloseNow(int code)
{
    // Set before the dialog ends, so that a further reject does not ask the save question again.
    closed_ = true;
    // Fitted widths are worked out afresh at each opening, so only widths in use without the
    // "Colonne" tick are kept, and only from an editing window.
    if (edit_ && !CheckColonne->isChecked())
        SaveColJvSg(StringGrid1, objectName());
    dueDatesFormState.placement.Save(this);
    PersonalisationFlag(kAutoWidthLine) = CheckColonne->isChecked();
    QDialog::done(code);
}

void TFormScaden::BitBtnSalvaClick()
{
    // A book that cannot be written keeps the window and its grid.
    if (edit_ && !SaveEditedDueDates())
        return;
    // In the reminder window nothing is saved, and true tells the caller that "Avanti" was pressed
    // rather than "Chiudi".
    result_ = true;
    modified_ = false;
    CloseNow(QDialog::Accepted);
}

bool TFormScaden::CloseQuery()
{
    // Has to come before modified_ is read: CommitDueCell sets it, so a text typed in the last
    // cell still counts as a change.
    cell_->Commit();
    // The lambda does the saving when it is asked for. If that fails it returns false, and reject
    // leaves the window open.
    return PassSaveQuestion(edit_ && modified_, [this] {
        if (!SaveEditedDueDates())
            return false;
        result_ = true;
        modified_ = false;
        return true;
    });
}

// "Chiudi", Esc and the close button come here (QDialog turns a close into reject()): the question
// is asked once, and the window closes through CloseNow, which keeps its place and its columns.
void TFormScaden::reject()
{
    if (closed_ || CloseQuery())
        CloseNow(QDialog::Rejected);
}

void TFormScaden::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at the first show rather than in the constructor, because fitting needs the real width
    // of the visible grid. With "Colonne" ticked the columns are fitted; otherwise the saved
    // widths are loaded, and fitted only if there are none.
    if (RestorePlacementOnFirstShow(this, placementKept_, dueDatesFormState.placement)) {
        if (CheckColonne->isChecked() || !LoadJvGridColumnWidths(StringGrid1, objectName()))
            ButtonOttimizzaClick();
    }
}

// Runs the window and returns when it closes. The caller chooses the current book and fills
// DueDateList beforehand, since the constructor reads both. True means that the book was saved, or
// that "Avanti" was pressed in the reminder window.
bool OpenDueDatesForm(bool edit, bool reminder, const QString& helpPage)
{
    TFormScaden form(edit, reminder, helpPage);
    ShowFormModal(form);
    return form.Result();
}

}  // namespace zel
