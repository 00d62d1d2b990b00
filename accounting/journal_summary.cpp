/*
 * Lets the user keep a monthly summary of the journal in a grid with a day, an annotation and a
 * set of amount columns, stored in one file for each month. The column definitions are shared by
 * the summary form, its column editor and the defaults file, and they are also written into each
 * summary. Opening loads the active month's file, or the default columns if it cannot be read, and
 * only then draws the titles, which come from those definitions. Import appends the registrations
 * of the accounts named in the columns, switching the active account meanwhile and restoring it
 * afterwards. Saving sorts the rows by day and rewrites the whole file.
 */
#include "accounting/journal_summary.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "core/calculator.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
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

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kJournalModule = 13;
constexpr int kSummaryPrintSlot = 38;
constexpr int kDayColumn = 1;
constexpr int kAnnotationColumn = 2;
// Definition i of the column set is shown in grid column 3 + i; the titles, the import and the
// cell checks all rest on this offset.
constexpr int kFirstAmountColumn = 3;
// Filler lines between the column definitions and the cell count. Saving and loading must skip the
// same number, or the count would be read from the wrong line.
constexpr int kReservedLines = 50;
// Loading compares the first line of the file with this text exactly, so changing it would make
// existing summaries be refused.
const QString kSummaryFirstLine = QStringLiteral("File di prima nota per conto io vers 1");
const QString kSaveError = QStringLiteral("Nel salvataggio dati");

struct SummaryState {
    SummaryColumnSet columns;
};
SummaryState summaryState;
const StateResetRegistration resetSummary([] { summaryState = SummaryState(); });

QString DefaultsPath()
{
    return BuildFilePath(JournalFolder, QStringLiteral("NomiPn.dat"));
}

// Built anew at each call from the active month and year, so a save goes to the month active at
// that moment, not necessarily to the one that was loaded.
QString SummaryPath()
{
    return GetJournalSummaryPath(ActiveJournalMonth, ActiveJournalYear);
}

// Three lines for each column, in the order ReadColumns expects. The format has no separators,
// only line positions, so a description must never take more than one line.
void WriteColumns(TextFile& file)
{
    for (const SummaryColumnDefinition& d : SummaryColumns) {
        file.WriteLine(OneLineText(d.description));
        file.WriteLine(OneLineText(d.subDescription));
        file.WriteLine(OneLineText(d.accounts));
    }
}

void ReadColumns(TextFile& file)
{
    for (SummaryColumnDefinition& d : SummaryColumns) {
        d.description = file.ReadLine();
        d.subDescription = file.ReadLine();
        d.accounts = file.ReadLine();
    }
}

}  // namespace

// Bound to the member of the state object, which the reset assigns in place, so the reference
// outlives a reset.
SummaryColumnSet& SummaryColumns = summaryState.columns;

void SetInitialSummaryColumns()
{
    // Emptying the set first leaves the columns after the sixth blank. Accounts are named only on
    // the income column of each pair, because the import puts the expenses in the column to its
    // right.
    SummaryColumns = SummaryColumnSet();
    const QString in = QStringLiteral("Entrate"), out = QStringLiteral("Uscite");
    SummaryColumns[0] = {QStringLiteral("Cassa"), in, QStringLiteral("01")};
    SummaryColumns[1] = {QString(), out, QString()};
    SummaryColumns[2] = {QStringLiteral("Banca 1"), in, QStringLiteral("02")};
    SummaryColumns[3] = {QString(), out, QString()};
    SummaryColumns[4] = {QStringLiteral("Banca 2"), in, QStringLiteral("03")};
    SummaryColumns[5] = {QString(), out, QString()};
}

void LoadSummaryColumnDefaults()
{
    // The initial set is put in place before the file is tried, so a missing defaults file still
    // leaves usable columns.
    SetInitialSummaryColumns();
    TextFile file;
    file.OpenRead(DefaultsPath());
    if (!CheckReadIOResult(QStringLiteral("LoadSummaryColumnDefaults")))
        return;
    ReadColumns(file);
}

// Writes the shared set as it stands; the editor must first copy its cells there with TakeColumns.
// Failing to open is found through the I/O status, failing later through IoError or Close, and
// both end in the same message.
bool SaveSummaryColumnDefaults()
{
    const WaitCursor hourglass;
    TextFile file;
    file.OpenRewrite(DefaultsPath());
    bool written = CheckWriteIOResult(QStringLiteral("SaveSummaryColumnDefaults"));
    if (written) {
        try {
            WriteColumns(file);
            written = file.Close();
        } catch (const IoError&) {
            written = false;
        }
        TakeIOResult();
    }
    if (!written)
        ShowErrorWithDetail(kSaveError, QStringLiteral(" -> ") + DefaultsPath());
    return written;
}

QString NormalizeSummaryDay(const QString& text)
{
    bool ok = false;
    const int day = text.trimmed().toInt(&ok);
    // Text that is no number, or a day above 31, is reported and handed back unchanged so the user
    // can correct it. "7" becomes "07", and 0 or a negative number stands for today.
    if (!ok || day > 31) {
        ShowError(QStringLiteral("Giorno errato"));
        return text;
    }
    return TwoDigitNumber(day <= 0 ? TodayDay : day);
}

// --- The summary ---------------------------------------------------------------------------------

TFormPrNota::TFormPrNota(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrNota"));
    setWindowTitle(QStringLiteral("Prima Nota"));
    StringGrid1 = MakeEditorGrid(this, kTitleRows + kDataRows, kColumns);
    SetGridFixedCells(StringGrid1, kTitleRows, 1);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::DoubleClicked);
    ToolButton2 = FormButton(QStringLiteral("  Apri  "), this, QStringLiteral("Apre un prospetto relativo ad un'altro mese"));
    ToolButton3 = FormButton(QStringLiteral("Personalizza"), this);
    ToolButton4 = FormButton(QStringLiteral("Stampa"), this);
    ToolButton6 = FormButton(QStringLiteral(" Salva "), this, QStringLiteral("Salva i dati e continua"));
    ToolButton12 = FormButton(QStringLiteral("Azzera"), this);
    ToolButton7 = FormButton(QStringLiteral("Cancella"), this, QStringLiteral("Cancella la riga attiva"));
    ToolButton8 = FormButton(QStringLiteral("Calcolatrice"), this);
    ToolButton13 = FormButton(QStringLiteral(" Importa "), this,
                              QStringLiteral("Importa i dati i dati dai vari conti e li inserisce in coda"));
    ToolButton14 = FormButton(QStringLiteral("Duplica riga"), this, QStringLiteral("Duplica la riga attuale nella successiva"));
    ToolButton15 = FormButton(QStringLiteral("  Help  "), this);
    ToolButton11 = FormButton(QStringLiteral("Annulla"), this, QStringLiteral("Esce senza salvare"));
    ToolButton10 = FormButton(QStringLiteral("   Ok   "), this, QStringLiteral("Esce e salva"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {ToolButton2, ToolButton3, ToolButton4, ToolButton6, ToolButton12, ToolButton7, ToolButton8,
                           ToolButton13, ToolButton14, ToolButton15})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(ToolButton11);
    tools->addWidget(ToolButton10);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(FlowRowOf(tools));
    layout->addWidget(StringGrid1, 1);
    resize(1200, 640);

    connect(ToolButton2, &QPushButton::clicked, this, &TFormPrNota::ToolButton2Click);
    connect(ToolButton3, &QPushButton::clicked, this, &TFormPrNota::ToolButton3Click);
    connect(ToolButton4, &QPushButton::clicked, this, &TFormPrNota::ToolButton4Click);
    connect(ToolButton6, &QPushButton::clicked, this, &TFormPrNota::ToolButton6Click);
    connect(ToolButton12, &QPushButton::clicked, this, &TFormPrNota::ToolButton12Click);
    connect(ToolButton7, &QPushButton::clicked, this, &TFormPrNota::ToolButton7Click);
    connect(ToolButton8, &QPushButton::clicked, this, &TFormPrNota::ToolButton8Click);
    connect(ToolButton13, &QPushButton::clicked, this, &TFormPrNota::ToolButton13Click);
    connect(ToolButton14, &QPushButton::clicked, this, &TFormPrNota::DuplicateSummaryRow);
    connect(ToolButton15, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\riepilogo.html")); });
    connect(ToolButton11, &QPushButton::clicked, this, &QDialog::reject);
    connect(ToolButton10, &QPushButton::clicked, this, &TFormPrNota::ToolButton10Click);
    // CellKey reads the text from the grid and not from the editor, so it has to run after the
    // edit has been committed.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) { CellKey(key); });
}

int TFormPrNota::LastUsedRow() const
{
    // Only the day and annotation columns are given, the same two that decide in
    // SaveJournalSummary whether a row is kept.
    return LastUsedStringGridRow(StringGrid1, kDayColumn, kAnnotationColumn);
}

void TFormPrNota::LoadJournalSummary()
{
    const WaitCursor hourglass;
    // Columns and cells are emptied before the file is opened, so nothing of the month shown
    // before remains if loading stops early.
    SummaryColumns = SummaryColumnSet();
    ClearStringGridFrom(StringGrid1, kTitleRows, 1);
    TextFile file;
    file.OpenRead(SummaryPath());
    if (!CheckReadIOResult(QStringLiteral("LoadJournalSummary"))) {
        // A month without a readable summary starts with the default columns and an empty grid.
        LoadSummaryColumnDefaults();
        return;
    }
    if (file.ReadLine() != kSummaryFirstLine) {
        ShowError(QStringLiteral("File di Prima Nota non corretto"));
        return;
    }
    ReadColumns(file);
    for (int i = 0; i < kReservedLines; ++i)
        file.ReadLine();
    const int count = ParseIntegerOrWarn(file.ReadLine());
    // The count is the number of cells stored for each row. A smaller one than the grid has is
    // accepted and leaves the columns on the right blank; a larger one would write outside the
    // grid.
    if (count <= 0 || count > kColumns - 1) {
        ShowError(QStringLiteral("Versione errata"));
        return;
    }
    for (int row = kTitleRows; row < StringGrid1->rowCount() && !file.AtEnd(); ++row)
        for (int c = 1; c <= count; ++c)
            SetGridCellText(StringGrid1, row, c, file.ReadLine());
}

void TFormPrNota::ShowJournalSummaryTitles()
{
    const QStringList fixed{QStringLiteral("N."), QStringLiteral("gg"), QStringLiteral("Annotazione")};
    for (int c = 0; c < kFirstAmountColumn; ++c) {
        SetGridCellText(StringGrid1, 0, c, fixed[c]);
        SetGridCellText(StringGrid1, 1, c, QString());
    }
    // Each amount column uses two title rows, description above and sub-description below, so the
    // definitions must be loaded before this is called.
    for (int i = 0; i < kSummaryColumnCount; ++i) {
        SetGridCellText(StringGrid1, 0, kFirstAmountColumn + i, SummaryColumns[size_t(i)].description);
        SetGridCellText(StringGrid1, 1, kFirstAmountColumn + i, SummaryColumns[size_t(i)].subDescription);
    }
    for (int r = kTitleRows; r < StringGrid1->rowCount(); ++r)
        SetGridCellText(StringGrid1, r, 0, QString::number(r - kTitleRows + 1));
    // The print command uses this window title as its heading, so the title must follow the active
    // month.
    setWindowTitle(QStringLiteral("Riepilogo Prima Nota di ") + MonthFullName(ActiveJournalMonth) + u' '
                   + QString::number(ActiveJournalYear));
}

void TFormPrNota::SortJournalSummaryRows()
{
    const int last = LastUsedRow();
    const int count = last - kTitleRows + 1;
    // Long lists need the user's consent. Refusing only leaves the rows in their present order; a
    // save that called this goes on.
    if (count < 2 || (count >= 1500 && !ConfirmLongSort(count)))
        return;
    std::vector<QStringList> rows;
    for (int r = kTitleRows; r <= last; ++r) {
        QStringList cells;
        // Column 0 holds the row number and stays where it is. The copied cells therefore start at
        // grid column 1, which makes cells[0] the day and explains the c - 1 when they are written
        // back.
        for (int c = 1; c < kColumns; ++c)
            cells << GridCellText(StringGrid1, r, c);
        rows.push_back(std::move(cells));
    }
    // Equal days keep their order.
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return CompareCellValues(true, true, a[0], b[0]);
    });
    for (int r = kTitleRows; r <= last; ++r)
        for (int c = 1; c < kColumns; ++c)
            SetGridCellText(StringGrid1, r, c, rows[size_t(r - kTitleRows)][c - 1]);
}

bool TFormPrNota::SaveJournalSummary()
{
    const WaitCursor hourglass;
    // The sort works on the grid itself, so the user sees the new order even if the file then
    // cannot be written.
    SortJournalSummaryRows();
    const QString path = SummaryPath();
    TextFile file;
    file.OpenRewrite(path);
    bool written = CheckWriteIOResult(QStringLiteral("SaveJournalSummary"));
    if (written) {
        try {
            file.WriteLine(kSummaryFirstLine);
            WriteColumns(file);
            for (int i = 0; i < kReservedLines; ++i)
                file.WriteLine(QStringLiteral(" "));
            // LoadJournalSummary reads this number back to know how many lines make up one row.
            file.WriteLine(QString::number(kColumns - 1));
            for (int r = kTitleRows; r < StringGrid1->rowCount(); ++r) {
                // A row without day and annotation is dropped, amounts included.
                if (IsBlank(GridCellText(StringGrid1, r, kDayColumn)) && IsBlank(GridCellText(StringGrid1, r, kAnnotationColumn)))
                    continue;
                for (int c = 1; c < kColumns; ++c)
                    file.WriteLine(OneLineText(GridCellText(StringGrid1, r, c)));
            }
            written = file.Close();
        } catch (const IoError&) {
            written = false;
        }
        TakeIOResult();
    }
    if (!written)
        ShowErrorWithDetail(kSaveError, QStringLiteral(" -> ") + path);
    return written;
}

void TFormPrNota::ImportJournalSummaryRows()
{
    // Imported rows go below the last used one; nothing already in the grid is compared or
    // replaced. For an empty grid the start is raised to the first row under the titles.
    int next = LastUsedRow() + 1;
    if (next < kTitleRows)
        next = kTitleRows;
    TSaveContoAttivo saved;
    // The loop changes the active account for each number it reads. The full flag ends the nested
    // loops without a return, so the restore below is reached in that case too.
    SaveActiveAccount(saved);
    bool full = false;
    for (int i = 0; i < kSummaryColumnCount && !full; ++i) {
        QString accounts = SummaryColumns[size_t(i)].accounts.trimmed();
        // Account numbers are two characters each, with or without blanks between them: "0102" and
        // "01 02" both give 01 and then 02. A single character left over ends the loop.
        while (accounts.size() >= 2 && !full) {
            const QString number = accounts.left(2);
            accounts = accounts.mid(2).trimmed();
            // Each account is read as its own type: monthly sheets, or the single sheet's rows of the month.
            ActiveAccountNumber = number;
            ActiveAccountName.clear();
            SetActiveAccountType(GetAccountTypeByNumber(number.toInt()));
            LoadJournalSheet(GetJournalSheetPath(ActiveJournalMonth, ActiveJournalYear), true);
            for (const RecJournalRow& row : JournalSheetRows) {
                // A single sheet is not divided by month, so its rows are filtered on the month
                // and year that LoadJournalSheet split from the date key.
                if (ActiveAccountSingleSheet && (row.month != ActiveJournalMonth || row.year != ActiveJournalYear))
                    continue;
                // Checked before a row is written, so a full grid keeps complete rows up to its
                // end and the message follows once the account is restored.
                if (next >= StringGrid1->rowCount()) {
                    full = true;
                    break;
                }
                SetGridCellText(StringGrid1, next, kDayColumn, TwoDigitNumber(row.day));
                SetGridCellText(StringGrid1, next, kAnnotationColumn, row.annotation);
                const QString amount = FormatNumber(JournalAmountFormatCode, true, row.amount);
                // With account 02 named in definition 2, its incomes go to grid column 5 and its
                // expenses to column 6.
                const int column = IsIncomeMovementCode(row.code) ? i + kFirstAmountColumn : i + kFirstAmountColumn + 1;
                if (column < kColumns)
                    SetGridCellText(StringGrid1, next, column, amount);
                ++next;
            }
            FreeJournalSheet();
        }
    }
    RestoreActiveAccount(saved);
    if (full)
        ShowError(QStringLiteral("Superata capacità tabella"));
}

void TFormPrNota::DuplicateSummaryRow()
{
    const int current = StringGrid1->currentRow();
    int n = LastUsedRow() + 1;
    // Keeps r + 1 below inside the grid, since the copy writes one row further down than it reads.
    if (n >= StringGrid1->rowCount())
        n = StringGrid1->rowCount() - 1;
    if (current < kTitleRows || current >= n)
        return;
    // Runs from the bottom up so that no row is overwritten before it has been copied. With
    // current 4 and last used row 6, row 6 goes to 7, 5 to 6 and 4 to 5, leaving rows 4 and 5
    // equal.
    for (int r = n - 1; r >= current; --r)
        for (int c = 1; c < kColumns; ++c)
            SetGridCellText(StringGrid1, r + 1, c, GridCellText(StringGrid1, r, c));
}

void TFormPrNota::CellKey(int key)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < kTitleRows || column < 1)
        return;
    QString text = GridCellText(StringGrid1, row, column);
    // A lone "+" repeats the cell above. The copied text then passes through the same day or
    // amount formatting as typed text.
    if (text == QStringLiteral("+"))
        text = GridCellText(StringGrid1, row - 1, column);
    else
        text = TrimControlChars(text).trimmed();
    // An empty cell is left empty; without this test NormalizeSummaryDay would report it as a
    // wrong day.
    if (column == kDayColumn && !text.isEmpty())
        text = NormalizeSummaryDay(text);
    else if (column >= kFirstAmountColumn && !text.isEmpty())
        text = ReformatNumberOrWarn(text, JournalAmountFormatCode);
    SetGridCellText(StringGrid1, row, column, text);
    // Any other key only tidies the cell. Enter moves one column right and, from the last column,
    // to the day of the next row.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (column + 1 < kColumns)
        StringGrid1->setCurrentCell(row, column + 1);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, kDayColumn);
}

void TFormPrNota::ToolButton2Click()
{
    if (!ChooseJournalSheet(QStringLiteral("Prima nota da visualizzare"), false))
        return;
    // Loading comes first because the titles are taken from the column definitions that it reads.
    LoadJournalSummary();
    ShowJournalSummaryTitles();
}

void TFormPrNota::ToolButton3Click()
{
    OpenSummaryColumnsEditor();
    // Redrawn whether the editor was accepted or not. Accepted changes live only in memory until
    // the summary is saved.
    ShowJournalSummaryTitles();
}

void TFormPrNota::ToolButton4Click()
{
    QString mask;
    PreviewGridForPrint(StringGrid1, kSummaryPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), mask,
                        GridLeftAlignedColumns(), 0, LastUsedRow(), 0, kColumns - 1);
}

void TFormPrNota::ToolButton6Click()
{
    // Reloading after a save makes the grid match the file: rows dropped for lack of day and
    // annotation vanish and the others close up. After a failed save the grid is left alone, so
    // nothing typed is lost.
    if (SaveJournalSummary()) {
        LoadJournalSummary();
        ShowJournalSummaryTitles();
    }
}

void TFormPrNota::ToolButton12Click()
{
    // Clears only the grid; the month's file keeps its rows until the next save.
    if (AskYesNo(QStringLiteral("Confermi cancellazione dati")))
        ClearStringGridFrom(StringGrid1, kTitleRows, 1);
}

void TFormPrNota::ToolButton7Click()
{
    const int row = StringGrid1->currentRow();
    if (row < kTitleRows)
        return;
    // The row is blanked, not removed, and the rows below do not move up. The gap goes at the next
    // save, which skips rows without day and annotation.
    for (int c = 1; c < kColumns; ++c)
        SetGridCellText(StringGrid1, row, c, QString());
}

void TFormPrNota::ToolButton8Click()
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < kTitleRows || column < 0)
        return;
    const QString cell = GridCellText(StringGrid1, row, column);
    // In the text columns the result is added after the existing text, and an empty result changes
    // nothing. In the amount columns the calculator is given the cell and its result replaces it.
    if (column < kFirstAmountColumn) {
        const QString result = ShowCalculator(QString(), true);
        if (!result.isEmpty())
            SetGridCellText(StringGrid1, row, column, cell + u' ' + result);
    } else {
        SetGridCellText(StringGrid1, row, column, ShowCalculator(cell, true));
    }
}

void TFormPrNota::ToolButton13Click()
{
    if (AskYesNo(QStringLiteral("Confermi importazione dati")))
        ImportJournalSummaryRows();
}

void TFormPrNota::ToolButton10Click()
{
    // The dialog closes only after a successful save, so on failure the rows are still there for
    // another try.
    if (SaveJournalSummary())
        accept();
}

// --- The column editor -------------------------------------------------------------------------------

TFormPnPers::TFormPnPers(QWidget* parent) : QDialog(parent), copy_(SummaryColumns)
{
    setObjectName(QStringLiteral("FormPnPers"));
    setWindowTitle(QStringLiteral("Personalizza Dati"));
    StringGrid1 = MakeEditorGrid(this, kSummaryColumnCount + 1, 4);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::DoubleClicked);
    BitBtn1 = FormButton(QStringLiteral("OK"), this, QStringLiteral("Salva i dati ed esce"));
    BitBtn2 = FormButton(QStringLiteral("Annulla"), this, QStringLiteral("Esce senza salvare i dati"));
    BitBtn3 = FormButton(QStringLiteral("Carica da Def."), this, QStringLiteral("Carica i dati di default"));
    BitBtn4 = FormButton(QStringLiteral("Salva su Def."), this, QStringLiteral("Aggiorna i dati di default"));
    Button_iniz = FormButton(QStringLiteral("Dati Iniziali"), this, QStringLiteral("Carica la tabella con i dati iniziali"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn3, BitBtn4, Button_iniz})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);
    resize(760, 460);
    const QStringList titles{QStringLiteral("N."), QStringLiteral("Descrizione"), QStringLiteral("Sotto-descrizione"),
                             QStringLiteral("Conti")};
    for (int c = 0; c < 4; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
    const int width = 720;
    // The four shares add up to 100 percent of the 720 pixels; integer division gives 36, 280, 280
    // and 122.
    StringGrid1->setColumnWidth(0, width * 5 / 100);
    StringGrid1->setColumnWidth(1, width * 39 / 100);
    StringGrid1->setColumnWidth(2, width * 39 / 100);
    StringGrid1->setColumnWidth(3, width * 17 / 100);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormPnPers::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPnPers::BitBtn2Click);
    // Replaces the shared set and then redraws, so cells typed but not yet taken over are lost.
    // Cancel still brings back the set from before the editor opened.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        LoadSummaryColumnDefaults();
        ShowColumns();
    });
    connect(BitBtn4, &QPushButton::clicked, this, &TFormPnPers::BitBtn4Click);
    connect(Button_iniz, &QPushButton::clicked, this, [this] {
        SetInitialSummaryColumns();
        ShowColumns();
    });
    ShowColumns();
    StringGrid1->setFocus();
}

void TFormPnPers::ShowColumns()
{
    // Definition i sits in grid row i + 1, because row 0 holds the titles; TakeColumns uses the
    // same shift on the way back.
    for (int i = 0; i < kSummaryColumnCount; ++i) {
        const SummaryColumnDefinition& d = SummaryColumns[size_t(i)];
        SetGridCellText(StringGrid1, i + 1, 0, QString::number(i + 1));
        SetGridCellText(StringGrid1, i + 1, 1, d.description);
        SetGridCellText(StringGrid1, i + 1, 2, d.subDescription);
        SetGridCellText(StringGrid1, i + 1, 3, d.accounts);
    }
}

// The only way typed cells reach the shared set. Control characters are removed because each field
// is later stored as one line of a file.
void TFormPnPers::TakeColumns()
{
    for (int i = 0; i < kSummaryColumnCount; ++i)
        SummaryColumns[size_t(i)] = {TrimControlChars(GridCellText(StringGrid1, i + 1, 1)),
                                     TrimControlChars(GridCellText(StringGrid1, i + 1, 2)),
                                     TrimControlChars(GridCellText(StringGrid1, i + 1, 3))};
}

void TFormPnPers::BitBtn1Click()
{
    TakeColumns();
    accept();
}

void TFormPnPers::BitBtn2Click()
{
    SummaryColumns = copy_;
    reject();
}

void TFormPnPers::BitBtn4Click()
{
    // Taken over first, since the save writes the shared set and not the grid.
    TakeColumns();
    SaveSummaryColumnDefaults();
}

void OpenSummaryColumnsEditor()
{
    // This second copy covers the ways of closing that do not pass through the Cancel button, such
    // as the window's close box.
    const SummaryColumnSet before = SummaryColumns;
    TFormPnPers form;
    // Closed any way but "OK": the columns stay as they were (the defaults file keeps a "Salva su Def.").
    if (ShowFormModal(form) != QDialog::Accepted)
        SummaryColumns = before;
}

void OpenMonthlyJournalSummaryForm()
{
    // The access check comes before the form is built, so a refused user causes no file to be
    // read.
    if (!CheckModuleAccess(kJournalModule, false, true))
        return;
    TFormPrNota form;
    // Same order as in the open command: load, then titles, and only then show the form.
    form.LoadJournalSummary();
    form.ShowJournalSummaryTitles();
    ShowFormModal(form);
}

}  // namespace zel
