/*
 * Shows the movement codes of the active account in an income and an expense grid, in one dialog
 * for editing and one for picking. The editor loads the code file into the grids, normalises cells
 * as they are entered and writes the grids back on OK or when pending changes are accepted. The
 * picker reads the same file and hands back either a row or a mask from the groups form. Code
 * paths follow the active account, so the opening functions save that account beforehand and
 * restore it afterwards. Callers receive the choice in the code argument and the shared
 * description, both cleared first.
 */
#include "accounting/movement_codes_form.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/movement_code_groups.h"
#include "accounting/search_groups_form.h"
#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_input_form.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

constexpr int kCodeListPrintSlot = 60;
constexpr int kJournalModule = 13;

// Both Qt headers are hidden and row 0 holds the titles instead, so the data starts at row 1
// throughout these dialogs. The 101 rows are the title row and 100 data rows.
QTableWidget* MakeCodeGrid(const QString& title, const QColor& colour, bool editable, QWidget* parent)
{
    auto* grid = new QTableWidget(101, 2, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    SetGridFixedCells(grid, 1, 0);
    SetGridCellText(grid, 0, 0, QStringLiteral("Codice"));
    SetGridCellText(grid, 0, 1, title);
    grid->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                   : QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, 70);
    grid->horizontalHeader()->setStretchLastSection(true);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, colour);
    grid->setPalette(palette);
    return grid;
}

// gridRows leaves out the title row and has to be at least the number of rows, or the last ones
// have no line. Filling changes cells, so the editor raises loading_ around its calls.
void FillCodeGrid(QTableWidget* grid, const std::vector<MovementCodeRow>& rows, int gridRows)
{
    // Read before the clearing, which wipes the title row as well.
    const QString title = GridCellText(grid, 0, 1);
    grid->clearContents();
    grid->setRowCount(gridRows + 1);
    SetGridCellText(grid, 0, 0, QStringLiteral("Codice"));
    SetGridCellText(grid, 0, 1, title);
    for (size_t i = 0; i < rows.size(); ++i) {
        SetGridCellText(grid, int(i) + 1, 0, rows[i].code);
        SetGridCellText(grid, int(i) + 1, 1, rows[i].description);
    }
}

// With keepBlank, element i stands for grid row i + 1, which SaveTable relies on to put codes
// back. Without it, rows lacking a code are left out and that link is lost.
std::vector<MovementCodeRow> RowsOf(const QTableWidget* grid, bool keepBlank)
{
    std::vector<MovementCodeRow> rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        MovementCodeRow row{GridCellText(grid, r, 0), GridCellText(grid, r, 1)};
        if (keepBlank || !IsBlank(row.code))
            rows.push_back(std::move(row));
    }
    return rows;
}

QString AccountCaption()
{
    return QStringLiteral("Codici Movimento  (") + ActiveAccountType + QStringLiteral(") ") + ActiveAccountName;
}

// The codes of both grids are added up and each grid gets the same height: 40 income and 30
// expense codes give 170 data rows on either side.
int GridRowsFor(const MovementCodeTable& table)
{
    return MovementCodeGridRows(int(table.income.size() + table.expense.size()));
}

}  // namespace

// --- The code table ------------------------------------------------------------------------------------

TFormpCodMov::TFormpCodMov(bool allowAccountChange, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormpCodMov"));
    ComboBoxConto = new QComboBox(this);
    // The box is filled and set to the active account before its signal is connected, so opening
    // the form does not run the account change.
    FillAccountComboBox(ComboBoxConto, false);
    TrySelectComboBoxItem(ActiveAccountName, ComboBoxConto);
    ComboBoxConto->setEnabled(allowAccountChange && CheckModuleAccess(kJournalModule, true, false));
    // The account whose codes are in the grids; a refused change goes back to it.
    shownAccountName_ = ActiveAccountName;

    StringGrid1 = MakeCodeGrid(QStringLiteral("Descrizione Entrate"), QColor(208, 253, 200), true, this);
    StringGrid2 = MakeCodeGrid(QStringLiteral("Descrizione Uscite"), QColor(255, 210, 210), true, this);
    BitBtnOk = FormButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = FormButton(QStringLiteral("Annulla"), this);
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);
    ButtonCancRiga = FormButton(QStringLiteral("Cancella Riga "), this);
    ButtonImporta = FormButton(QStringLiteral("Importa"), this, QStringLiteral("Importa i codici da disco"));
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this, QStringLiteral("Stampa l'elenco dei codici"));
    CheckEntrate = new QCheckBox(QStringLiteral("Entrate"), this);
    CheckUscite = new QCheckBox(QStringLiteral("Uscite"), this);
    CheckEntrate->setChecked(true);
    CheckUscite->setChecked(true);
    ButtonOrdCod = FormButton(QStringLiteral("Codice"), this, QStringLiteral("Ordinamento per codice"));
    ButtonOrdDes = FormButton(QStringLiteral("Descrizione"), this, QStringLiteral("Ordinamento per descrizione"));
    ButtonCercaE = FormButton(QStringLiteral("nelle entrate"), this);
    ButtonCercaU = FormButton(QStringLiteral("nelle uscite"), this);
    ButtonSuccE = FormButton(QStringLiteral(">"), this, QStringLiteral("Continua la ricerca nelle entrate"));
    ButtonSuccU = FormButton(QStringLiteral(">"), this, QStringLiteral("Continua la ricerca nelle uscite"));
    ButtonSuccE->setEnabled(false);
    ButtonSuccU->setEnabled(false);
    ToolButtonGruppi = FormButton(QStringLiteral("Gruppi"), this, QStringLiteral("Scelta del raggruppamento dei codici movimento"));
    ToolButtonGruppi->setVisible(MovementCodesView == 2);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("  Conto : "), this));
    top->addWidget(ComboBoxConto, 1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(StringGrid1);
    grids->addWidget(StringGrid2);
    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonCancRiga, ButtonImporta, ButtonStampa, CheckEntrate,
                                                      CheckUscite, ButtonOrdCod, ButtonOrdDes})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Ricerca:"), this));
    for (QWidget* w : {ButtonCercaE, ButtonSuccE, ButtonCercaU, ButtonSuccU, ToolButtonGruppi})
        search->addWidget(w);
    search->addStretch(1);
    search->addWidget(BitBtnHelp);
    search->addWidget(BitBtnAnnulla);
    search->addWidget(BitBtnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(tools);
    layout->addLayout(search);
    resize(820, 560);

    connect(BitBtnOk, &QPushButton::clicked, this, &TFormpCodMov::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &TFormpCodMov::BitBtnAnnullaClick);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("prima_nota\\codici_mov.html")); });
    connect(ButtonCancRiga, &QPushButton::clicked, this, &TFormpCodMov::ButtonCancRigaClick);
    connect(ButtonImporta, &QPushButton::clicked, this, &TFormpCodMov::ButtonImportaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormpCodMov::ButtonStampaClick);
    connect(ButtonOrdCod, &QPushButton::clicked, this, [this] { SortCodeGrid(true); });
    connect(ButtonOrdDes, &QPushButton::clicked, this, [this] { SortCodeGrid(false); });
    connect(ButtonCercaE, &QPushButton::clicked, this, [this] { ButtonCercaClick(true, false); });
    connect(ButtonCercaU, &QPushButton::clicked, this, [this] { ButtonCercaClick(false, false); });
    connect(ButtonSuccE, &QPushButton::clicked, this, [this] { ButtonCercaClick(true, true); });
    connect(ButtonSuccU, &QPushButton::clicked, this, [this] { ButtonCercaClick(false, true); });
    connect(ComboBoxConto, &QComboBox::currentIndexChanged, this, &TFormpCodMov::ComboBoxContoChange);
    connect(ToolButtonGruppi, &QPushButton::clicked, this, &TFormpCodMov::ToolButtonGruppiClick);
    for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
        // KeyEnter reads the text from the grid cell, so the typed text has to be committed before
        // it runs.
        HandleCellEditorKeysAfterCommit(grid, [this, grid](int key) { KeyEnter(grid, key); });
        connect(grid, &QTableWidget::itemChanged, this, [this] {
            // Filling the grids raises the same signal as typing; loading_ tells the two apart, so
            // that a load does not count as an edit.
            if (!loading_)
                modified_ = true;
        });
    }

    LoadGrids(LoadMovementCodeTable(GetMovementCodeFilePath()));
    UpdateCaption();
}

void TFormpCodMov::UpdateCaption()
{
    setWindowTitle(AccountCaption());
}

// Leaves modified_ to the caller, because the meaning differs: after an account change the grids
// match the file, after an import they do not.
void TFormpCodMov::LoadGrids(const MovementCodeTable& table)
{
    loading_ = true;
    const int rows = GridRowsFor(table);
    FillCodeGrid(StringGrid1, table.income, rows);
    FillCodeGrid(StringGrid2, table.expense, rows);
    StringGrid1->setCurrentCell(1, 0);
    StringGrid2->setCurrentCell(1, 0);
    loading_ = false;
}

MovementCodeTable TFormpCodMov::TableFromGrids() const
{
    MovementCodeTable table;
    table.income = RowsOf(StringGrid1, false);
    table.expense = RowsOf(StringGrid2, false);
    return table;
}

// Blank rows are included; the duplicate check ignores an empty code and the search for a free one
// is not disturbed by it.
std::vector<QString> TFormpCodMov::CodesOf(const QTableWidget* grid) const
{
    std::vector<QString> codes;
    for (int r = 1; r < grid->rowCount(); ++r)
        codes.push_back(GridCellText(grid, r, 0));
    return codes;
}

// Applies the typing rules to one code cell and then looks for duplicates in both grids. The title
// row and blank codes are left alone.
void TFormpCodMov::NormalizeRow(QTableWidget* grid, int row)
{
    if (row < 1)
        return;
    const QString text = GridCellText(grid, row, 0);
    if (IsBlank(text))
        return;
    const QString code = NormalizeCodeCellWithMessage(text, grid == StringGrid1, CodesOf(StringGrid1), CodesOf(StringGrid2));
    // Written before the codes are collected again, so the duplicate check finds the new code once
    // as itself and a second match is a real duplicate.
    SetGridCellText(grid, row, 0, code);
    std::vector<QString> all = CodesOf(StringGrid1);
    const std::vector<QString> expense = CodesOf(StringGrid2);
    all.insert(all.end(), expense.begin(), expense.end());
    WarnDuplicateMovementCode(code, all);
}

// Finishes a cell after a key: the row is normalised for whichever key arrives, but just Return
// and Enter move on, from the code to its description and then to the code of the next row. On the
// last row the cursor stays.
void TFormpCodMov::KeyEnter(QTableWidget* grid, int key)
{
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 1)
        return;
    // A lone "+" as an income description repeats the one above. Row 1 is excluded because the
    // title row lies above it.
    if (column == 1 && grid == StringGrid1 && GridCellText(grid, row, 1).trimmed() == QStringLiteral("+") && row > 1)
        SetGridCellText(grid, row, 1, GridCellText(grid, row - 1, 1));
    NormalizeRow(grid, row);
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (column == 0)
        grid->setCurrentCell(row, 1);
    else if (row + 1 < grid->rowCount())
        grid->setCurrentCell(row + 1, 0);
}

// Writes the grids to the file of the active account, so it has to run before another account is
// made active. A failed write leaves modified_ set, and the changes are asked about again on
// leaving.
bool TFormpCodMov::SaveTable()
{
    MovementCodeTable table;
    // Blank rows are kept so that the positions still match the grid when the codes are copied
    // back.
    table.income = RowsOf(StringGrid1, true);
    table.expense = RowsOf(StringGrid2, true);
    const bool written = SaveMovementCodeTable(GetMovementCodeFilePath(), table);
    // The normalised codes go back into the grids even when the write failed, as they are what was
    // to be written. loading_ keeps this from counting as a new edit.
    loading_ = true;
    for (size_t i = 0; i < table.income.size(); ++i)
        if (!IsBlank(table.income[i].code))
            SetGridCellText(StringGrid1, int(i) + 1, 0, table.income[i].code);
    for (size_t i = 0; i < table.expense.size(); ++i)
        if (!IsBlank(table.expense[i].code))
            SetGridCellText(StringGrid2, int(i) + 1, 0, table.expense[i].code);
    loading_ = false;
    if (written) {
        saved_ = true;
        modified_ = false;
    }
    return written;
}

// True means the caller may leave or replace the grids: nothing was changed, the save succeeded or
// the changes were given up. A failed save gives false just like a cancelled question, so the
// edits are not lost.
bool TFormpCodMov::ResolveChanges()
{
    if (!modified_)
        return true;
    switch (AskSaveChanges()) {
    case 1: return SaveTable();
    case 2: modified_ = false; return true;
    default: return false;
    }
}

void TFormpCodMov::BitBtnOkClick()
{
    if (!SaveTable())
        return;  // the message is shown; the edits stay on screen
    // Set before the dialog ends, so that a close event that follows does not ask about changes
    // again.
    closing_ = true;
    accept();
}

void TFormpCodMov::BitBtnAnnullaClick()
{
    if (!ResolveChanges())
        return;
    closing_ = true;
    reject();
}

// Closing the window asks the same question as "Annulla"; ignoring the event keeps the dialog
// open.
void TFormpCodMov::closeEvent(QCloseEvent* event)
{
    if (!closing_ && !ResolveChanges()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The box already shows the new name when this runs, while the grids and the active account still
// belong to the old one.
void TFormpCodMov::ComboBoxContoChange()
{
    const QString name = ComboBoxConto->currentText();
    if (loading_ || name == shownAccountName_)
        return;
    // Comes before the activation because the save takes its path from the active account; the
    // other way round, the old codes would be written to the new account's file.
    if (!ResolveChanges()) {
        const bool was = loading_;
        // Selecting the old name raises the signal again, and loading_ makes that nested call
        // return at once.
        loading_ = true;
        TrySelectComboBoxItem(shownAccountName_, ComboBoxConto);
        loading_ = was;
        return;
    }
    ActivateAccountByName(name);
    shownAccountName_ = name;
    // The path is asked for again because the account has changed since the last load.
    LoadGrids(LoadMovementCodeTable(GetMovementCodeFilePath()));
    modified_ = false;
    UpdateCaption();
}

// Empties the cells instead of removing the line, so the rows below keep their place. The gap is
// not saved, since rows without a code are not written.
void TFormpCodMov::ButtonCancRigaClick()
{
    QTableWidget* grid = StringGrid2->hasFocus() ? StringGrid2 : StringGrid1;
    const int row = grid->currentRow();
    if (row < 1)
        return;
    SetGridCellText(grid, row, 0, QString());
    SetGridCellText(grid, row, 1, QString());
    modified_ = true;
}

void TFormpCodMov::ButtonImportaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Copia da ..."), QStringLiteral("Copia"), QString(), false, false, QString(),
                            QString(), QStringLiteral("Codici Movimenti |*.cmv"), QStringLiteral("cmv"), JournalFolder))
        return;
    // The chosen file replaces what the grids hold, but the account's own file stays as it is
    // until the next save.
    LoadGrids(LoadMovementCodeTable(ChosenFilePath));
    // Set by hand because LoadGrids keeps its own cell changes from being counted.
    modified_ = true;
}

// Builds the list from the grids and not from the file, so unsaved edits are printed too. Each
// checked section adds a blank line, its caption and its codes below the heading: two income codes
// alone make five lines, and the last row passed on is 4.
void TFormpCodMov::ButtonStampaClick()
{
    QTableWidget list(0, 2);
    const auto addLine = [&list](const QString& a, const QString& b) {
        const int r = list.rowCount();
        list.setRowCount(r + 1);
        SetGridCellText(&list, r, 0, a);
        SetGridCellText(&list, r, 1, b);
    };
    const auto addGrid = [&](const QString& caption, const QTableWidget* grid) {
        addLine(QString(), QString());
        addLine(caption, QString());
        for (const MovementCodeRow& row : RowsOf(grid, false))
            addLine(row.code, row.description);
    };
    addLine(QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    if (CheckEntrate->isChecked())
        addGrid(QStringLiteral("Entrate"), StringGrid1);
    if (CheckUscite->isChecked())
        addGrid(QStringLiteral("Uscite"), StringGrid2);
    QString mask;
    PreviewGridForPrint(&list, kCodeListPrintSlot, 0, QString(), GetPrintDatePrefix() + QStringLiteral("Elenco Codici"),
                        mask, GridLeftAlignedColumns(), 0, list.rowCount() - 1, 0, 1);
}

// Sorts both grids in the same direction, then turns the direction for the next click on that
// button. The tooltip is set after the turn and so tells what the next click will do.
void TFormpCodMov::SortCodeGrid(bool byCode)
{
    bool& ascending = byCode ? byCodeAscending_ : byDescriptionAscending_;
    for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
        std::vector<MovementCodeRow> rows = RowsOf(grid, false);
        // A stable sort keeps the earlier order among equal keys: sorting by code and then by
        // description leaves equal descriptions in code order. Both directions use a strict
        // comparison, as the sort requires.
        std::stable_sort(rows.begin(), rows.end(), [&](const MovementCodeRow& a, const MovementCodeRow& b) {
            const QString& x = byCode ? a.code : a.description;
            const QString& y = byCode ? b.code : b.description;
            const int c = x.compare(y, Qt::CaseInsensitive);
            return ascending ? c < 0 : c > 0;
        });
        const bool was = loading_;
        loading_ = true;
        // The grid keeps its height, and the free lines gather below the sorted rows.
        FillCodeGrid(grid, rows, grid->rowCount() - 1);
        loading_ = was;
    }
    ascending = !ascending;
    const QString next = ascending ? QString() : QStringLiteral(" decrescente");
    (byCode ? ButtonOrdCod : ButtonOrdDes)
        ->setToolTip((byCode ? QStringLiteral("Ordinamento per codice") : QStringLiteral("Ordinamento per descrizione"))
                     + next);
    // The file is written in grid order, so a new order is a change to be saved.
    modified_ = true;
}

// The search starts at row 1 to leave out the titles. The button that continues it is enabled
// after a hit and disabled after a miss, separately for each grid.
void TFormpCodMov::ButtonCercaClick(bool income, bool next)
{
    QTableWidget* grid = income ? StringGrid1 : StringGrid2;
    const bool found = FindPhraseInGrid(!next, grid, 1, grid->rowCount() - 1);
    (income ? ButtonSuccE : ButtonSuccU)->setEnabled(found);
}

void TFormpCodMov::ToolButtonGruppiClick()
{
    // Grid and row are fixed before the groups form opens, because the focus can change while it
    // is shown. Without a current cell, or on the title row, row 1 is used.
    QTableWidget* grid = StringGrid2->hasFocus() ? StringGrid2 : StringGrid1;
    const int row = std::max(1, grid->currentRow());
    OpenSearchGroupsForm(0, 0, 0, 0, 0);
    if (GroupTreeSaved && CodesWrittenFromGroups) {
        // The groups rewrote the code file: it is what the grids show now.
        LoadGrids(LoadMovementCodeTable(GetMovementCodeFilePath()));
        modified_ = false;
        return;
    }
    if (ChosenGroupMask.isEmpty())
        return;
    // The mask becomes a full code here, for example "B1E" becomes "E1B01". The description cell
    // is left as it was.
    SetGridCellText(grid, row, 0, NormalizeMovementCodeMask(ChosenGroupMask));
    std::vector<QString> all = CodesOf(StringGrid1);
    const std::vector<QString> expense = CodesOf(StringGrid2);
    all.insert(all.end(), expense.begin(), expense.end());
    WarnDuplicateMovementCode(GridCellText(grid, row, 0), all);
}

// The editor may activate other accounts, so the caller's account is put back however the form
// ends. The result tells whether something was saved and not whether OK was pressed: a save during
// an account change followed by "Annulla" can still count.
bool OpenMovementCodesForm(bool allowAccountChange)
{
    if (!CheckJournalAccountAccess(kJournalModule, false, true, QStringLiteral("P") + ActiveAccountNumber))
        return false;
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    TFormpCodMov form(allowAccountChange);
    ShowFormModal(form);
    RestoreActiveAccount(saved);
    return form.Saved();
}

// --- The picker ----------------------------------------------------------------------------------------

TFormpScCmov::TFormpScCmov(bool allowInsert, bool allowGroups, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormpScCmov"));
    setWindowTitle(AccountCaption());
    StringGrid1 = MakeCodeGrid(QStringLiteral("Descrizione Entrate"), QColor(208, 253, 200), false, this);
    StringGrid2 = MakeCodeGrid(QStringLiteral("Descrizione Uscite"), QColor(255, 210, 210), false, this);
    for (QTableWidget* grid : {StringGrid1, StringGrid2})
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    BitBtnOk = FormButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = FormButton(QStringLiteral("Annulla"), this);
    ButtonIns = FormButton(QStringLiteral("Ins. Codici"), this, QStringLiteral("Inserisci/modifica codici movimento"));
    ButtonGruppi = FormButton(QStringLiteral("Gruppi"), this);
    // In mode 1 the codes are written from the group tree, so the button for typing them is
    // hidden.
    ButtonIns->setVisible(allowInsert && MovementCodesView != 1);
    ButtonGruppi->setVisible(allowGroups && IsMovementCodeGroupsInUse());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonIns);
    buttons->addWidget(ButtonGruppi);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnAnnulla);
    buttons->addWidget(BitBtnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addWidget(StringGrid2);
    layout->addLayout(buttons);
    resize(640, 600);
    // Remembers the grid clicked last, because the OK button serves both grids. It needs a value
    // before the first click.
    lastGrid_ = StringGrid1;

    connect(BitBtnOk, &QPushButton::clicked, this, &TFormpScCmov::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonIns, &QPushButton::clicked, this, &TFormpScCmov::ButtonInsClick);
    connect(ButtonGruppi, &QPushButton::clicked, this, &TFormpScCmov::ButtonGruppiClick);
    for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
        connect(grid, &QTableWidget::cellClicked, this, [this, grid] { lastGrid_ = grid; });
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid] {
            // Set here too, so that the double-clicked grid is the one OK reads.
            lastGrid_ = grid;
            BitBtnOkClick();
        });
    }
    ReloadGrids();
}

// Fills both grids and shares the height between them by their number of codes. An empty list
// still gets one data row, so that row 1 can be made current.
void TFormpScCmov::ReloadGrids()
{
    const MovementCodeTable table = LoadMovementCodeTable(GetMovementCodeFilePath());
    FillCodeGrid(StringGrid1, table.income, std::max<int>(1, int(table.income.size())));
    FillCodeGrid(StringGrid2, table.expense, std::max<int>(1, int(table.expense.size())));
    // The 2 counts the title rows and keeps the divisor above zero. With 10 income and 30 expense
    // codes the total is 42 and the stretches are 26 and 73.
    const int total = int(table.income.size() + table.expense.size()) + 2;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Items 0 and 1 are the grids as the constructor added them; a widget placed before them would
    // receive the stretch instead.
    layout->setStretch(0, std::max(1, int(table.income.size()) + 1) * 100 / total);
    layout->setStretch(1, std::max(1, int(table.expense.size()) + 1) * 100 / total);
    StringGrid1->setCurrentCell(1, 0);
    StringGrid2->setCurrentCell(1, 0);
}

void TFormpScCmov::BitBtnOkClick()
{
    // The title row cannot be chosen: it counts as row 1. With an empty list the chosen code is
    // empty, although the dialog is accepted.
    const int row = std::max(1, lastGrid_->currentRow());
    ChosenCode = GridCellText(lastGrid_, row, 0).trimmed();
    ChosenDescription = GridCellText(lastGrid_, row, 1);
    accept();
}

void TFormpScCmov::ButtonInsClick()
{
    bool saved = false;
    if (MovementCodesView == 1)
        saved = OpenSearchGroupsForm(0, 0, 0, 1, 0) >= 0;
    else
        saved = OpenMovementCodesForm(false);
    if (saved)
        ReloadGrids();
}

// Giving up in the groups form, or leaving it without a mask, returns to the picker. GroupChosen
// tells the caller to take the shared mask and not a grid row.
void TFormpScCmov::ButtonGruppiClick()
{
    if (OpenSearchGroupsForm(0, 0, 0, 0, 0) < 0 || ChosenGroupMask.isEmpty())
        return;
    GroupChosen = true;
    accept();
}

// Cancelling leaves the code and the description empty, as both are cleared before the dialog
// opens. A grid row is passed on as it stands, while a group mask is converted.
void ShowMovementCodePicker(bool allowInsert, bool allowGroups, bool maskMode, QString& code)
{
    code.clear();
    ChosenMovementCodeDescription.clear();
    TSaveContoAttivo saved;
    SaveActiveAccount(saved);
    TFormpScCmov form(allowInsert, allowGroups);
    if (ShowFormModal(form) == QDialog::Accepted) {
        if (form.GroupChosen) {
            // The mask "1E" becomes the pattern "E1***" in mask mode and the code "E1001"
            // otherwise. A pattern stands for many codes, so its description stays empty.
            if (maskMode) {
                code = MovementCodeMaskPattern(ChosenGroupMask);
            } else {
                code = NormalizeMovementCodeMask(ChosenGroupMask);
                ChosenMovementCodeDescription = GetMovementCodeDescription(code);
            }
        } else {
            code = form.ChosenCode;
            ChosenMovementCodeDescription = form.ChosenDescription;
        }
    }
    RestoreActiveAccount(saved);
}

// Goes straight to the groups form when groups are in use. Giving up there ends with an empty
// code; fallBack applies when groups are not in use and does not open the picker after a cancelled
// choice.
void ChooseMovementCodeByGroup(bool allowInsert, bool fallBack, bool maskMode, QString& code)
{
    code.clear();
    ChosenMovementCodeDescription.clear();
    if (IsMovementCodeGroupsInUse()) {
        if (OpenSearchGroupsForm(0, 0, 0, 0, 0) < 0 || ChosenGroupMask.isEmpty())
            return;
        if (maskMode) {
            code = MovementCodeMaskPattern(ChosenGroupMask);
        } else {
            code = NormalizeMovementCodeMask(ChosenGroupMask);
            ChosenMovementCodeDescription = GetMovementCodeDescription(code);
        }
        return;
    }
    if (fallBack)
        ShowMovementCodePicker(allowInsert, true, maskMode, code);
}

// In mode 1 groups count as in use whatever files exist, so the choice is made in the groups form
// and allowGroups has no effect. In other modes the picker opens and offers the groups as a
// button.
void ChooseMovementCode(bool allowInsert, bool allowGroups, bool maskMode, QString& code)
{
    if (MovementCodesView == 1)
        ChooseMovementCodeByGroup(allowInsert, true, maskMode, code);
    else
        ShowMovementCodePicker(allowInsert, allowGroups, maskMode, code);
}

}  // namespace zel
