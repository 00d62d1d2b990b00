/*
 * Shows and edits a text table of receipt or payment descriptions, each with up to two accounts,
 * their movement codes and a comment, and hands the chosen row back to the caller as one line of
 * text. OpenReceiptPaymentTable drives it: it loads the file into the grid, carries over accounts
 * renamed since the last opening, runs the window and, on confirmation, composes the result. The
 * window starts in view mode, where the filter shows a selection of the rows held in read_, and
 * can pass once to edit mode, where the grid itself is the table that gets saved. The choosers
 * change the active account, so it is kept before the window opens and restored afterwards.
 */
#include "accounting/receipt_payment_table.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_choosers.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "archive/table_window.h"
#include "core/file_io.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "masterdata/grid_sort_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zel {

namespace {

constexpr int kColumns = 6;
constexpr int kSpareRows = 30;
constexpr int kPrintSlot = 27;

// Takes the first "[...]" part out of the line when its "[" comes before the first "]".
QString TakeBracketedPart(QString& line)
{
    // Both searches start from the left, so "Affitto [Cassa] [12]" gives "Cassa" and leaves
    // "Affitto  [12]" for the next call. Without a "[" or with no "]" after it the line stays
    // untouched and the part is empty. An empty pair "[]" also gives an empty part but is taken
    // out, which keeps the following parts in their places.
    const int open = line.indexOf(u'[');
    const int close = line.indexOf(u']');
    if (open < 0 || close < open)
        return {};
    const QString part = line.mid(open + 1, close - open - 1).trimmed();
    line = (line.left(open) + line.mid(close + 1)).trimmed();
    return part;
}

}  // namespace

// The parts are known by position alone, so the four calls must keep this order: each removes its
// part from rest and exposes the next. What is left after them is the description. The comment is
// not in this line; the loader fills it from the line below.
ReceiptPaymentRow SplitReceiptPaymentLine(const QString& line)
{
    ReceiptPaymentRow r;
    QString rest = line.trimmed();
    r.account1 = TakeBracketedPart(rest);
    r.code1 = TakeBracketedPart(rest);
    r.account2 = TakeBracketedPart(rest);
    r.code2 = TakeBracketedPart(rest);
    r.description = rest;
    return r;
}

// The inverse of the split: "Affitto", "Cassa" and "12" give "Affitto [Cassa] [12]". The code's
// brackets are written even when the code is empty, so "[Cassa] [] [Banca] [7]" still reads back
// with Banca as the second account. A code whose account is blank is not written.
QString ComposeReceiptPaymentLine(const ReceiptPaymentRow& r)
{
    QString line = r.description;
    if (!IsBlank(r.account1))
        line += QStringLiteral(" [") + r.account1 + QStringLiteral("] [") + r.code1 + u']';
    if (!IsBlank(r.account2))
        line += QStringLiteral(" [") + r.account2 + QStringLiteral("] [") + r.code2 + u']';
    return TrimAndRemoveControlChars(line);
}

// An extension already in the name is replaced, so a table passed with or without one leads to the
// same ".tab" file.
QString ReceiptPaymentTablePath(const QString& tableName)
{
    return BuildFilePath(ArchiveRootFolder, ChangeExtension(tableName.trimmed(), QStringLiteral("tab")));
}

// Each table has its own copy of the account list, because renames are followed only when that
// table is opened: two tables opened at different times have different renames to catch up with.
QString ReceiptPaymentAccountCopyPath(const QString& tableName)
{
    return BuildFilePath(JournalFolder, ExtractBaseName(tableName.trimmed()) + QStringLiteral("_Conti_Prec.Dat"));
}

// --- The window ------------------------------------------------------------------------------------

TFormTabInP::TFormTabInP(const QString& title, const QString& tableName, bool selectionAllowed, bool printOption,
                         bool receipts, QWidget* parent)
    : QDialog(parent),
      tableName_(tableName.trimmed()),
      path_(ReceiptPaymentTablePath(tableName)),
      selectionAllowed_(selectionAllowed),
      printOption_(printOption)
{
    setObjectName(QStringLiteral("FormTabInP"));
    setWindowTitle(QStringLiteral("Tabella ") + title);
    // One title row, the spare rows and one more: 32 rows to begin with. Row 0 holds the titles,
    // so table rows count from 1 throughout the class.
    StringGrid1 = new QTableWidget(1 + kSpareRows + 1, kColumns, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ApplyGridStyle(StringGrid1);
    SetGridFixedCells(StringGrid1, 1, 0);
    const QString titles[kColumns] = {receipts ? QStringLiteral("Descrizione Incasso")
                                               : QStringLiteral("Descrizione Pagamento"),
                                      QStringLiteral("Conto 1"),
                                      QStringLiteral("Cod.Mov.1"),
                                      QStringLiteral("Conto 2"),
                                      QStringLiteral("Cod.Mov.2"),
                                      QStringLiteral("Commento")};
    for (int c = 0; c < kColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
    // CellKey reads the text from the grid and not from the editor, so it has to run after the
    // editor has stored its text.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) { CellKey(key); });

    Panel1 = new QWidget(this);
    Button1 = FormButton(QStringLiteral("Modifica"), Panel1, QStringLiteral("Modifica la tabella"));
    Edit_Cerca = new QLineEdit(Panel1);
    Edit_Cerca->setMaximumWidth(180);
    Edit_Cerca->installEventFilter(this);
    Button_ContRic = FormButton(QStringLiteral("Cerca"), Panel1, QStringLiteral("Mostra solo le righe con il testo"));
    ComboBox_Ric = new QComboBox(Panel1);
    ComboBox_Ric->setEditable(true);
    ComboBox_Ric->setMinimumWidth(140);
    ComboBox_Ric->installEventFilter(this);
    JvXPButton_Ric = FormButton(QStringLiteral("Trova"), Panel1, QStringLiteral("Cerca dalla prima riga"));
    JvXPButton_RicSucc = FormButton(QStringLiteral("Continua"), Panel1, QStringLiteral("Cerca dalla riga seguente"));
    JvXPButton_su = FormButton(QStringLiteral("Su"), Panel1, QStringLiteral("Sposta la riga in su"));
    JvXPButton_giu = FormButton(QStringLiteral("Giù"), Panel1, QStringLiteral("Sposta la riga in giù"));
    Button_Inc = FormButton(QStringLiteral("Incolla"), Panel1, QStringLiteral("Incolla le righe copiate"));
    Button_azz = FormButton(QStringLiteral("Azzera"), Panel1);
    Button_Canc = FormButton(QStringLiteral("Riga"), Panel1, QStringLiteral("Cancella la riga"));
    Button_cont1 = FormButton(QStringLiteral("Conto 1"), Panel1);
    Button_cont2 = FormButton(QStringLiteral("Eventuale Conto 2"), Panel1);
    Button_cMov1 = FormButton(QStringLiteral("Codice Movimento 1"), Panel1);
    Button_cMov2 = FormButton(QStringLiteral("Codice Movimento 2"), Panel1);
    BitBtn6 = FormButton(QStringLiteral("Importa"), Panel1, QStringLiteral("Copia un'altra tabella in questa"));
    Button_Ordina = FormButton(QStringLiteral("Ordina"), Panel1);
    BitBtn3 = FormButton(QStringLiteral("Stampa"), Panel1);
    BitBtn5 = FormButton(QStringLiteral("Help"), Panel1);
    BitBtn1 = FormButton(QStringLiteral("OK"), Panel1);
    BitBtn2 = FormButton(QStringLiteral("Annulla"), Panel1);

    auto* edit = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Button_cont1, Button_cMov1, Button_cont2, Button_cMov2,
                                                      JvXPButton_su, JvXPButton_giu, Button_Inc, Button_azz,
                                                      Button_Canc, BitBtn6})
        edit->addWidget(w);
    edit->addStretch(1);
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Edit_Cerca, Button_ContRic, ComboBox_Ric,
                                                      JvXPButton_Ric, JvXPButton_RicSucc, Button_Ordina, BitBtn3,
                                                      BitBtn5})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(edit);
    panel->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel1);
    resize(1180, 400);

    connect(Button1, &QPushButton::clicked, this, &TFormTabInP::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormTabInP::BitBtn1Click);
    // Cancelling drops the edits made in the window, but not the account renames, which are
    // already on disk before it is shown.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_ContRic, &QPushButton::clicked, this, &TFormTabInP::ApplyFilter);
    // Filtering follows the typing; the button beside the field only applies the same filter
    // again.
    connect(Edit_Cerca, &QLineEdit::textChanged, this, &TFormTabInP::ApplyFilter);
    connect(JvXPButton_Ric, &QPushButton::clicked, this, [this] { SearchClick(true); });
    connect(JvXPButton_RicSucc, &QPushButton::clicked, this, [this] { SearchClick(false); });
    connect(JvXPButton_su, &QPushButton::clicked, this, [this] { MoveRow(false); });
    connect(JvXPButton_giu, &QPushButton::clicked, this, [this] { MoveRow(true); });
    connect(Button_Inc, &QPushButton::clicked, this, &TFormTabInP::Button_IncClick);
    connect(Button_azz, &QPushButton::clicked, this, &TFormTabInP::Button_azzClick);
    connect(Button_Canc, &QPushButton::clicked, this, &TFormTabInP::Button_CancClick);
    connect(Button_cont1, &QPushButton::clicked, this, [this] { ChooseAccount(kRpAccount1); });
    connect(Button_cont2, &QPushButton::clicked, this, [this] { ChooseAccount(kRpAccount2); });
    connect(Button_cMov1, &QPushButton::clicked, this, [this] { ChooseCode(kRpCode1); });
    connect(Button_cMov2, &QPushButton::clicked, this, [this] { ChooseCode(kRpCode2); });
    connect(BitBtn6, &QPushButton::clicked, this, &TFormTabInP::BitBtn6Click);
    connect(Button_Ordina, &QPushButton::clicked, this, &TFormTabInP::Button_OrdinaClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormTabInP::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("anagrafica\\visualizza_tabella.html")); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormTabInP::CellDoubleClicked);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, &TFormTabInP::updateButtons);

    // Comes last because it hides and shows buttons that must all exist by now.
    setViewMode();
}

QString TFormTabInP::cell(int row, int column) const
{
    return GridCellText(StringGrid1, row, column);
}

ReceiptPaymentRow TFormTabInP::RowAt(int row) const
{
    ReceiptPaymentRow r;
    r.description = cell(row, kRpDescription);
    r.account1 = cell(row, kRpAccount1);
    r.code1 = cell(row, kRpCode1);
    r.account2 = cell(row, kRpAccount2);
    r.code2 = cell(row, kRpCode2);
    r.comment = cell(row, kRpComment);
    return r;
}

void TFormTabInP::setRow(int row, const ReceiptPaymentRow& r)
{
    SetGridCellText(StringGrid1, row, kRpDescription, r.description);
    SetGridCellText(StringGrid1, row, kRpAccount1, r.account1);
    SetGridCellText(StringGrid1, row, kRpCode1, r.code1);
    SetGridCellText(StringGrid1, row, kRpAccount2, r.account2);
    SetGridCellText(StringGrid1, row, kRpCode2, r.code2);
    SetGridCellText(StringGrid1, row, kRpComment, r.comment);
}

// The count passed leaves out the title row, hence the extra one: 10 rows in a grid of 32 fail the
// test (32 < 40) and the grid becomes 41 rows, the title, the 10 and 30 spare. It never shrinks
// the grid.
void TFormTabInP::ensureRows(int rows)
{
    // At least 30 spare rows below the last one used.
    if (StringGrid1->rowCount() < rows + kSpareRows)
        StringGrid1->setRowCount(rows + kSpareRows + 1);
}

int TFormTabInP::LastUsedRow() const
{
    return LastUsedStringGridRow(StringGrid1, 0, kColumns - 1);
}

// Replaces the grid's contents without touching read_, so it can show the whole table or just a
// filtered part. The rows go in one below their index because of the titles.
void TFormTabInP::showRows(const std::vector<ReceiptPaymentRow>& rows)
{
    ClearStringGridFromRow1(StringGrid1, 0);
    ensureRows(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        setRow(i + 1, rows[size_t(i)]);
    StringGrid1->setCurrentCell(1, 0);
    // Called directly because Qt sends no currentCellChanged when the current cell was already the
    // first one.
    updateButtons();
}

void TFormTabInP::fitColumns()
{
    AutoSizeGridColumnsDefault(StringGrid1, 0, kColumns - 1, 0, -1, -1, false);
}

// A record is two lines, the composed row and then its comment. A file that cannot be opened gives
// an empty table. Both the grid and read_ are replaced, while path_ stays, so a table loaded from
// elsewhere is still saved under this window's own name.
void TFormTabInP::LoadReceiptPaymentTable(const QString& path)
{
    std::vector<ReceiptPaymentRow> rows;
    TextFile file;
    if (file.OpenRead(path)) {
        while (!file.AtEnd()) {
            ReceiptPaymentRow r = SplitReceiptPaymentLine(file.ReadLine());
            // If the file ends after a row's first line, the comment is empty and the row is kept.
            r.comment = file.AtEnd() ? QString() : file.ReadLine().trimmed();
            rows.push_back(std::move(r));
        }
        file.Close();
    }
    TakeIOResult();
    showRows(rows);
    fitColumns();
    // Moved only after showRows has used the rows. From here on read_ is the full table that the
    // filter draws from.
    read_ = std::move(rows);
}

// Writes what the grid holds, not read_, so the grid must show the whole table when this runs:
// rows hidden by a filter would be lost from the file.
bool TFormTabInP::SaveReceiptPaymentTable()
{
    QString text;
    const int last = LastUsedRow();
    for (int row = 1; row <= last; ++row) {
        const ReceiptPaymentRow r = RowAt(row);
        // Rows with neither a description nor a first account are left out, so gaps and rows
        // blanked with "Riga" vanish from the file at the next save.
        if (IsBlank(r.description) && IsBlank(r.account1))
            continue;
        // An empty comment still gets its line, otherwise the next row would be read as this one's
        // comment. Control characters are removed for the same reason: a line break inside a cell
        // would upset the pairing of lines.
        text += ComposeReceiptPaymentLine(r) + QStringLiteral("\r\n") + TrimAndRemoveControlChars(r.comment)
                + QStringLiteral("\r\n");
    }
    TextFile file;
    bool saved = file.OpenRewrite(path_);
    if (saved) {
        file.Write(text);
        // The save counts as done only if closing the file succeeds too.
        saved = file.Close();
    }
    TakeIOResult();
    if (!saved)
        ShowError(QStringLiteral("Impossibile salvare la tabella \"") + path_ + u'"');
    return saved;
}

// Compares the account list as this table last saw it with the current one, position by position:
// if the second name was "Banca" and is now "Banca Roma", cells holding "Banca" are rewritten. It
// works on the grid, so it must run after the load and before any filter.
void TFormTabInP::RemapReceiptTableAccounts()
{
    // Without a workspace there is no account list to follow.
    if (IsBlank(JournalFolder))
        return;
    const QString copyPath = ReceiptPaymentAccountCopyPath(tableName_);
    const QString listPath = GetAccountListPath();
    bool refresh = false;
    bool changed = false;
    TextFile copy;
    // With no copy there is nothing to compare, so the first opening only creates it for the next
    // time.
    if (!copy.OpenRead(copyPath)) {
        TakeIOResult();
        refresh = true;
    } else {
        TakeIOResult();
        TextFile current;
        const bool listOpen = current.OpenRead(listPath);
        TakeIOResult();
        // Both lists hold two lines per account and the name is the second, so the first is read
        // and passed over. An empty answer means the current list has ended or could not be
        // opened.
        const auto nextName = [&current, listOpen]() -> QString {
            if (!listOpen || current.AtEnd())
                return {};
            current.ReadLine();
            return current.AtEnd() ? QString() : current.ReadLine().trimmed();
        };
        const int last = LastUsedRow();
        // A cell follows one rename at most, so that names swapped between accounts stay right.
        std::vector<std::array<bool, 2>> cellRenamed(size_t(last + 1), {false, false});
        while (!copy.AtEnd()) {
            copy.ReadLine();
            const QString oldName = copy.AtEnd() ? QString() : copy.ReadLine().trimmed();
            // Read before any test below can skip the turn, so that both lists move on by one
            // account each time; a missed step would pair every later name with the wrong account.
            const QString newName = nextName();
            if (oldName.isEmpty() || oldName == newName)
                continue;
            refresh = true;
            // An account that the current list no longer has is not a rename: its references stay.
            if (newName.isEmpty())
                continue;
            for (int row = 1; row <= last; ++row) {
                QString description = cell(row, kRpDescription);
                // In the description the old name may stand anywhere in the text, and only its
                // first occurrence is replaced.
                const int at = description.indexOf(oldName);
                if (at >= 0) {
                    description.replace(at, oldName.size(), newName);
                    SetGridCellText(StringGrid1, row, kRpDescription, description);
                    changed = true;
                }
                const int accounts[2] = {kRpAccount1, kRpAccount2};
                for (int i = 0; i < 2; ++i) {
                    // With "A" and "B" swapped, a cell "A" becomes "B" on the first turn; without
                    // its mark the second turn would turn it back into "A". The account cells must
                    // match the whole name, unlike the description.
                    if (cellRenamed[size_t(row)][size_t(i)] || cell(row, accounts[i]).trimmed() != oldName)
                        continue;
                    SetGridCellText(StringGrid1, row, accounts[i], newName);
                    cellRenamed[size_t(row)][size_t(i)] = true;
                    changed = true;
                }
            }
        }
        // Closed before the copy is written anew below.
        copy.Close();
        if (listOpen)
            current.Close();
        TakeIOResult();
    }
    // The copy is made only when it was missing or a name differed. A failure is told only if the
    // account list exists, since without one there is nothing to copy.
    if (refresh && !CopyTextFileLines(listPath, copyPath) && FileExists(listPath))
        ShowError(QStringLiteral("Impossibile aggiornare il file \"") + copyPath + u'"');
    // Saved at once, whatever the user does later in the window: the copy now holds the new names,
    // so the next opening would no longer see these renames. read_ is rebuilt as well, or the
    // first use of the filter would bring the old names back.
    if (changed) {
        read_.clear();
        for (int row = 1; row <= LastUsedRow(); ++row)
            read_.push_back(RowAt(row));
        SaveReceiptPaymentTable();
    }
}

void TFormTabInP::FitHeightToRows()
{
    // The widget's own screen, then the primary one, and a height of 768 if neither is known.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    int fitted = 0;
    int top = 0;
    if (ComputeTableWindowHeight(LastUsedRow(), StringGrid1->verticalHeader()->defaultSectionSize(),
                                 Panel1->sizeHint().height(), screenHeight, height(), fitted, top)) {
        resize(width(), fitted);
        move(x(), top);
    }
}

void TFormTabInP::setViewMode()
{
    editMode_ = false;
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_Ric, JvXPButton_Ric, JvXPButton_RicSucc, JvXPButton_su,
                                                      JvXPButton_giu, Button_Inc, Button_azz, Button_Canc,
                                                      Button_cont1, Button_cont2, Button_cMov1, Button_cMov2, BitBtn6})
        w->setVisible(false);
    Button1->setVisible(true);
    Edit_Cerca->setVisible(true);
    Button_ContRic->setVisible(true);
    // In view mode "OK" means choosing a row, so it shows only when the caller allows a choice.
    // Edit mode always shows it, because there it also confirms the edits.
    BitBtn1->setVisible(selectionAllowed_);
    updateButtons();
}

// Edit mode lasts until the window closes; nothing here returns to view mode.
void TFormTabInP::Button1Click()
{
    editMode_ = true;
    // Every row again, so that the edits and the save see the whole table.
    if (!Edit_Cerca->text().isEmpty()) {
        const QSignalBlocker block(Edit_Cerca);
        Edit_Cerca->clear();
        // The rows must be put back here by hand, since ApplyFilter does nothing once editMode_ is
        // set.
        showRows(read_);
    }
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_Ric, JvXPButton_Ric, JvXPButton_RicSucc, JvXPButton_su,
                                                      JvXPButton_giu, Button_Inc, Button_azz, Button_Canc,
                                                      Button_cont1, Button_cont2, Button_cMov1, Button_cMov2, BitBtn6})
        w->setVisible(true);
    Button1->setVisible(false);
    Edit_Cerca->setVisible(false);
    Button_ContRic->setVisible(false);
    BitBtn1->setVisible(true);
    fitColumns();
    updateButtons();
    StringGrid1->setFocus();
}

void TFormTabInP::BitBtn1Click()
{
    // Only closes the window; the row is read and the table saved by OpenReceiptPaymentTable after
    // the window returns.
    accept();
}

// Starts from read_ each time and not from the rows on show, so deleting a letter brings rows
// back. It looks in all six columns without regard to case. In edit mode it must not run, because
// replacing the grid would discard the edits.
void TFormTabInP::ApplyFilter()
{
    if (editMode_)
        return;
    const QString text = Edit_Cerca->text().toUpper();
    if (text.isEmpty()) {
        showRows(read_);
        return;
    }
    std::vector<ReceiptPaymentRow> shown;
    for (const ReceiptPaymentRow& r : read_) {
        for (const QString* c : {&r.description, &r.account1, &r.code1, &r.account2, &r.code2, &r.comment})
            if (c->toUpper().contains(text)) {
                shown.push_back(r);
                // One matching column is enough; going on would list the row once for each match.
                break;
            }
    }
    showRows(shown);
}

void TFormTabInP::SearchClick(bool fromStart)
{
    int hitColumn = 0;
    // Continuing starts below the current row. With no current row (-1) the sum is 0 and the
    // search begins at row 1, never in the titles.
    const int start = fromStart ? 1 : std::max(1, StringGrid1->currentRow() + 1);
    SearchTextInStringGrid(1, 0, start, ComboBox_Ric, StringGrid1, hitColumn, 0);
    AddComboTextToHistory(ComboBox_Ric);
    updateButtons();
}

void TFormTabInP::MoveRow(bool down)
{
    MoveGridRowUpDown(StringGrid1, down);
    updateButtons();
}

void TFormTabInP::updateButtons()
{
    const int row = StringGrid1->currentRow();
    // Row 1 is the first below the titles, so it cannot move up, and the grid's last row cannot
    // move down. With no current row both buttons are off.
    JvXPButton_su->setEnabled(row >= 2);
    JvXPButton_giu->setEnabled(row >= 1 && row < StringGrid1->rowCount() - 1);
}

void TFormTabInP::Button_IncClick()
{
    PasteClipboardIntoStringGrid(StringGrid1, true, 0, kColumns - 1);
    // Pasted rows may use up the spare ones, so new blank rows are added below them.
    ensureRows(LastUsedRow());
}

void TFormTabInP::Button_azzClick()
{
    ClearStringGridFromRow1(StringGrid1, 0);
}

void TFormTabInP::Button_CancClick()
{
    const int row = StringGrid1->currentRow();
    // The row is blanked, not removed, so the rows below keep their places; the save then leaves
    // it out.
    if (row >= 1)
        setRow(row, ReceiptPaymentRow());
}

void TFormTabInP::ChooseAccount(int column)
{
    const int row = StringGrid1->currentRow();
    if (!editMode_ || row < 1)
        return;
    // The choice arrives through the active account, which changes as a side effect. The movement
    // code beside the cell stays as it was.
    if (ChooseActiveAccount(false))
        SetGridCellText(StringGrid1, row, column, ActiveAccountName);
}

void TFormTabInP::ChooseCode(int column)
{
    const int row = StringGrid1->currentRow();
    if (!editMode_ || row < 1)
        return;
    // Takes the account from the cell on the left, so each code column must stand directly after
    // its account column. The account is made active first because the code is chosen for it.
    ActivateAccountByName(cell(row, column - 1).trimmed());
    QString code;
    ChooseMovementCode(true, true, false, code);
    // An empty answer leaves the cell's present code alone.
    if (!IsBlank(code))
        SetGridCellText(StringGrid1, row, column, code.trimmed());
}

void TFormTabInP::BitBtn6Click()
{
    if (!PickFileWithDialog(QStringLiteral("Tabella da copiare"), QStringLiteral("Copia"), QString(), false, false,
                            QString(), QString(), QStringLiteral("Tabella|*.tab"), QStringLiteral("tab"),
                            ArchiveRootFolder))
        return;
    // Shown here, written under this table's name on "OK".
    LoadReceiptPaymentTable(ChosenFilePath);
}

// Acts on the grid only. In view mode read_ keeps the file's order, which comes back with the next
// change of the filter; in edit mode "OK" saves the new order.
void TFormTabInP::Button_OrdinaClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    // An empty table still gets a range of one row, so the last row is never above the first.
    request.LastRow = std::max(1, LastUsedRow());
    request.PreselectedColumn = std::max(0, StringGrid1->currentColumn());
    SortStringGridDialog(StringGrid1, request);
}

void TFormTabInP::BitBtn3Click()
{
    GridLeftAlignedColumns left;
    for (int c = 0; c < kColumns; ++c)
        left.set(size_t(c));
    CopyGridToPreviewGrid(StringGrid1);
    // The caller's print option is the header end of the print: with it the first table row is
    // closed off by a rule as a header of its own.
    PreviewGridForPrint(StringGrid1, kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), printMask_, left,
                        printOption_ ? 1 : 0, std::max(1, LastUsedRow()), 0, kColumns - 1);
}

void TFormTabInP::CellKey(int key)
{
    if (!editMode_)
        return;
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 0)
        return;
    const QString text = cell(row, column);
    // A lone "+" repeats the cell above. Row 1 is excluded because it would copy the column title.
    if (row >= 2 && text == QLatin1String("+"))
        SetGridCellText(StringGrid1, row, column, cell(row - 1, column));
    else if (text != TrimAndRemoveControlChars(text))
        SetGridCellText(StringGrid1, row, column, TrimAndRemoveControlChars(text));
    // The "+" and the cleaning above apply whichever key ended the edit; only Enter moves the
    // cursor.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (column < kColumns - 1) {
        StringGrid1->setCurrentCell(row, column + 1);
    } else {
        // The rows are added before the move so that the next one exists: Enter in the last cell
        // of row 31 of a 32-row grid first enlarges it to 63 rows, then goes to row 32.
        ensureRows(row + 1);
        StringGrid1->setCurrentCell(row + 1, 0);
    }
}

// In view mode a double click is a quick "OK", if a choice is allowed. In edit mode it opens the
// chooser that suits the column and does nothing on the description and comment.
void TFormTabInP::CellDoubleClicked(int row, int column)
{
    if (row < 1)
        return;
    if (!editMode_) {
        if (selectionAllowed_)
            BitBtn1Click();
        return;
    }
    if (column == kRpAccount1 || column == kRpAccount2)
        ChooseAccount(column);
    else if (column == kRpCode1 || column == kRpCode2)
        ChooseCode(column);
}

bool TFormTabInP::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the filter field takes the current row, which is the first match after each
        // change of the text. Returning true keeps the key from the dialog, which would otherwise
        // handle Enter itself.
        if (object == Edit_Cerca && enter && selectionAllowed_ && !editMode_) {
            BitBtn1Click();
            return true;
        }
        if (object == ComboBox_Ric && (enter || key == Qt::Key_Tab) && editMode_) {
            BitBtn1Click();
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

// --- For callers -----------------------------------------------------------------------------------

bool OpenReceiptPaymentTable(const QString& title, const QString& tableName, const QString& currentValue,
                             QString& result, int mode, bool printOption, bool receipts)
{
    // Set before anything can return, so a refused name or a cancelled window gives the caller its
    // own value back. The two shared values are emptied so that an earlier choice is not taken for
    // this one.
    result = currentValue;
    ReceiptPaymentChosenAccount.clear();
    ReceiptPaymentChosenComment.clear();
    const QString name = tableName.trimmed();
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    bool confirmed = false;
    {
        TFormTabInP form(title, name, mode != 0, printOption, receipts);
        form.LoadReceiptPaymentTable(ReceiptPaymentTablePath(name));
        // The order matters: the renames are applied to the loaded rows, and the height is fitted
        // to the number of rows then in the grid.
        form.RemapReceiptTableAccounts();
        form.FitHeightToRows();
        form.StringGrid1->setCurrentCell(1, 0);
        form.Edit_Cerca->setFocus();
        confirmed = ShowFormModal(form) == QDialog::Accepted;
        // The search text is remembered even when the window is cancelled.
        AddComboTextToHistory(form.ComboBox_Ric);
        if (confirmed) {
            // Read from the grid, so with a filter on it is the row the user sees. With no current
            // row, or the title row, the first table row is taken; if that is blank the result is
            // an empty text.
            const ReceiptPaymentRow row = form.RowAt(std::max(1, form.StringGrid1->currentRow()));
            result = ComposeReceiptPaymentLine(row);
            ReceiptPaymentChosenAccount = row.account1.trimmed();
            ReceiptPaymentChosenComment = row.comment;
            // Saved only from edit mode: in view mode the grid may show just the filtered rows,
            // and writing them would cut the rest from the file.
            if (form.EditMode())
                form.SaveReceiptPaymentTable();
        }
    }
    RestoreActiveAccount(saved);
    return confirmed;
}

}  // namespace zel
