/*
 * Shows a table of standard registrations in a grid whose row 0 holds the titles, so that the user
 * can pick a row or edit the table. The window opens for browsing, where the search text filters
 * the rows read from the file and OK or a double click picks the current one. "Modifica" switches
 * to editing for as long as the window stays open. From then on the grid itself is the table, and
 * OK writes all its rows back to the file before the current one is returned.
 */
#include "accounting/standard_registrations_form.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_sheets.h"
#include "archive/file_dialogs.h"
#include "archive/masterdata_hooks.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "masterdata/grid_sort_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// Must equal the number of cells in StandardRegistration, because the loops below use it to index
// a row.
constexpr int kColumns = 6;
constexpr int kStartRows = 300;
constexpr int kTablePrintSlot = 61;

// The active account's code list is loaded first, so that the description is looked up among the
// codes of that account.
QString CodeDescriptionForAnnotation(const QString& code)
{
    LoadMovementCodeList(GetMovementCodeFilePath(), true);
    return StripBracketedText(GetLoadedCodeDescription(code));
}

}  // namespace

TFormTabSch::TFormTabSch(const QString& title, const QString& path, QWidget* parent) : QDialog(parent), path_(path)
{
    setObjectName(QStringLiteral("FormTabSch"));
    setWindowTitle(title);
    StringGrid1 = new QTableWidget(kStartRows + 1, kColumns, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixedCells(StringGrid1, 1, 0);
    EditCerca = new QLineEdit(this);
    EditCerca->setPlaceholderText(QStringLiteral("Cerca ..."));
    EditCerca->setToolTip(QStringLiteral("Consente di ricercare un testo all'interno dell'elenco"));
    ButtonCerca = FormButton(QStringLiteral("Cerca"), this);
    ComboRicerca = new QComboBox(this);
    ComboRicerca->setEditable(true);
    ButtonContinua = FormButton(QStringLiteral(">"), this, QStringLiteral("Consente di continuare la ricerca"));
    ButtonContinua->setEnabled(false);
    ButtonModifica = FormButton(QStringLiteral("Modifica"), this, QStringLiteral("Consente la modifica dei dati in tabella"));
    ButtonImporta = FormButton(QStringLiteral("Importa"), this, QStringLiteral("Consente di importare i dati da un’altra tabella"));
    ButtonRiga = FormButton(QStringLiteral("Riga"), this, QStringLiteral("Cancella i dati sulla riga attiva"));
    ButtonAzzera = FormButton(QStringLiteral("Azzera"), this, QStringLiteral("Cancella tutti i dati in tabella"));
    ButtonCodici = FormButton(QStringLiteral("Codici"), this, QStringLiteral("Visualizza i Codici Movimento"));
    ButtonSu = FormButton(QStringLiteral("Su"), this);
    ButtonGiu = FormButton(QStringLiteral("Giù"), this);
    ButtonOrdina = FormButton(QStringLiteral("Ordina"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    BitBtnOk = FormButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = FormButton(QStringLiteral("Annulla"), this);

    auto* search = new QHBoxLayout;
    search->addWidget(EditCerca, 1);
    search->addWidget(ButtonCerca);
    search->addWidget(ComboRicerca, 1);
    search->addWidget(ButtonContinua);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {ButtonModifica, ButtonImporta, ButtonRiga, ButtonAzzera, ButtonCodici, ButtonSu, ButtonGiu,
                           ButtonOrdina, ButtonStampa})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(BitBtnAnnulla);
    tools->addWidget(BitBtnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(tools);
    resize(900, 520);

    connect(ButtonModifica, &QPushButton::clicked, this, &TFormTabSch::ButtonModificaClick);
    connect(EditCerca, &QLineEdit::textChanged, this, &TFormTabSch::EditCercaChange);
    connect(ButtonCerca, &QPushButton::clicked, this, &TFormTabSch::EditCercaChange);
    connect(ButtonImporta, &QPushButton::clicked, this, &TFormTabSch::ButtonImportaClick);
    connect(ButtonRiga, &QPushButton::clicked, this, &TFormTabSch::ButtonRigaClick);
    connect(ButtonAzzera, &QPushButton::clicked, this, &TFormTabSch::ButtonAzzeraClick);
    connect(ButtonCodici, &QPushButton::clicked, this, &TFormTabSch::ButtonCodiciClick);
    connect(ButtonSu, &QPushButton::clicked, this, &TFormTabSch::ButtonSuClick);
    connect(ButtonGiu, &QPushButton::clicked, this, &TFormTabSch::ButtonGiuClick);
    connect(ButtonOrdina, &QPushButton::clicked, this, &TFormTabSch::ButtonOrdinaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormTabSch::ButtonStampaClick);
    connect(ButtonContinua, &QPushButton::clicked, this, &TFormTabSch::ButtonContinuaClick);
    connect(ComboRicerca, &QComboBox::editTextChanged, this, &TFormTabSch::ComboRicercaChange);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormTabSch::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // While editing, a double click opens the cell's editor, so it picks the row only when
    // browsing.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!editMode_)
            BitBtnOkClick();
    });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, &TFormTabSch::UpdateMoveButtons);
    // Runs after the editor has committed its text, so KeyEnter can read the new value from the
    // grid.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) { KeyEnter(key); });

    all_ = LoadStandardRegistrationsTable(path_);
    ShowRows(all_);
    ApplyMode();
    // Row 0 holds the titles, so the first entry is row 1.
    StringGrid1->setCurrentCell(1, 0);
}

// Replaces everything in the grid, edits included, and leaves all_ and the file alone.
void TFormTabSch::ShowRows(const StandardRegistrations& rows)
{
    filling_ = true;
    StringGrid1->clearContents();
    // The grid grows in steps while the rows go in, keeping 30 spare rows below the last.
    int count = kStartRows + 1;
    // With 270 rows the grid keeps its 301 lines: the title, the entries and 30 spare ones. With
    // 271 rows, 272 > 271 holds and the count becomes 303, which ends the loop.
    while (int(rows.size()) + 1 > count - 30)
        count = int(rows.size()) + 1 + 31;
    StringGrid1->setRowCount(count);
    const QString dateTitle = ActiveAccountSingleSheet ? QStringLiteral("data") : QStringLiteral("gg");
    const QStringList titles{dateTitle, QStringLiteral("Codice"), QStringLiteral("Annotazione"),
                             QStringLiteral("Entrate"), QStringLiteral("Uscite"), QStringLiteral("Commento")};
    // The titles are ordinary cells that clearContents has just emptied, so they are written again
    // each time.
    for (int c = 0; c < kColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, titles[c]);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns; ++c)
            if (!rows[r][size_t(c)].isEmpty())
                SetGridCellText(StringGrid1, int(r) + 1, c, rows[r][size_t(c)]);
    filling_ = false;
}

// Blank rows between used ones are returned too. Saving drops those with neither code nor
// annotation.
StandardRegistrations TFormTabSch::RowsFromGrid() const
{
    StandardRegistrations rows;
    const int last = LastUsedStringGridRow(StringGrid1, 0, kColumns - 1);
    for (int r = 1; r <= last; ++r) {
        StandardRegistration row;
        for (int c = 0; c < kColumns; ++c)
            row[size_t(c)] = GridCellText(StringGrid1, r, c);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString TFormTabSch::CurrentEntryText() const
{
    // Without a current row, or on the title row, the first entry is taken.
    const int r = std::max(1, StringGrid1->currentRow());
    StandardRegistration row;
    for (int c = 0; c < kColumns; ++c)
        row[size_t(c)] = GridCellText(StringGrid1, r, c);
    return StandardRegistrationEntryText(row);
}

// Sorting and printing stay available in both modes. The filter is hidden while editing, and the
// commands that change rows are hidden while browsing.
void TFormTabSch::ApplyMode()
{
    StringGrid1->setEditTriggers(editMode_ ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                           : QAbstractItemView::NoEditTriggers);
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonImporta, ButtonRiga, ButtonCodici, ButtonSu, ButtonGiu,
                                                      ButtonAzzera, ComboRicerca, ButtonContinua})
        w->setVisible(editMode_);
    EditCerca->setVisible(!editMode_);
    ButtonCerca->setVisible(!editMode_);
    ButtonModifica->setVisible(!editMode_);
    UpdateMoveButtons();
}

// Row 1 may not move up into the titles, and the last grid row has nowhere to go down. With no
// current row (-1) both buttons are disabled.
void TFormTabSch::UpdateMoveButtons()
{
    const int row = StringGrid1->currentRow();
    ButtonSu->setEnabled(row > 1);
    ButtonGiu->setEnabled(row >= 1 && row < StringGrid1->rowCount() - 1);
}

void TFormTabSch::ButtonModificaClick()
{
    // Set before the search text is cleared: clearing it emits textChanged, and EditCercaChange
    // must already see the edit mode and do nothing.
    editMode_ = true;
    EditCerca->clear();
    // Saving writes what the grid holds, so the full table has to be back in it. Editing a
    // filtered view would lose the hidden rows on OK.
    ShowRows(all_);
    ApplyMode();
}

void TFormTabSch::EditCercaChange()
{
    // Filling the grid from all_ again would throw away the edits.
    if (editMode_)
        return;
    // Filters the table as read, not the rows on show, so shortening the text brings rows back.
    ShowRows(FilterStandardRegistrations(all_, EditCerca->text()));
}

void TFormTabSch::ButtonImportaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Tabella da copiare"), QStringLiteral("Copia"), QString(), false, false,
                            QString(), QString(), QString(), QStringLiteral("tab"), ArchiveRootFolder))
        return;
    // The imported rows take the place of those in the grid and are not added to them. The
    // window's own file changes only on OK.
    ShowRows(LoadStandardRegistrationsTable(ChosenFilePath));
}

void TFormTabSch::ButtonRigaClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    // The row is emptied, not removed, so the rows below keep their places. If it stays blank, it
    // is left out when the table is saved.
    for (int c = 0; c < kColumns; ++c)
        SetGridCellText(StringGrid1, row, c, QString());
}

void TFormTabSch::ButtonAzzeraClick()
{
    // Only the grid is emptied. "Annulla" still leaves the file as it was.
    ShowRows({});
}

void TFormTabSch::ButtonCodiciClick()
{
    QString code;
    ChooseMovementCode(true, true, false, code);
    const int row = StringGrid1->currentRow();
    // An empty code means that none was chosen. Row 0 must keep its titles.
    if (code.isEmpty() || row < 1)
        return;
    SetGridCellText(StringGrid1, row, 1, code);
    // An annotation the user has already written is kept.
    if (IsBlank(GridCellText(StringGrid1, row, 2)))
        SetGridCellText(StringGrid1, row, 2, CodeDescriptionForAnnotation(code));
}

void TFormTabSch::ButtonSuClick()
{
    MoveGridRowUpDown(StringGrid1, false);
    // The moved row may now be at the top or bottom, so the buttons are set again.
    UpdateMoveButtons();
}

void TFormTabSch::ButtonGiuClick()
{
    MoveGridRowUpDown(StringGrid1, true);
    UpdateMoveButtons();
}

// Tidies the cell just edited, completes the row from its code and moves on after Enter. Other
// keys get the same tidying but leave the current cell where it is.
void TFormTabSch::KeyEnter(int key)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 0)
        return;
    const QString text = GridCellText(StringGrid1, row, column);
    // A lone "+" repeats the cell above. In row 1 the cell above is a title, so there the "+"
    // stays as text.
    if (text == QStringLiteral("+") && row > 1)
        SetGridCellText(StringGrid1, row, column, GridCellText(StringGrid1, row - 1, column));
    else
        SetGridCellText(StringGrid1, row, column, RemoveControlCharsTrim(text));
    // Reads the cell again, so a code copied by "+" is handled like a typed one. With "+" under a
    // row whose code is 12, this row gets 12 in its normalized form and, if its annotation is
    // blank, the description of that code.
    if (column == 1 && !IsBlank(GridCellText(StringGrid1, row, 1))) {
        const QString code = NormalizeMovementCode(GridCellText(StringGrid1, row, 1), true);
        SetGridCellText(StringGrid1, row, 1, code);
        if (IsBlank(GridCellText(StringGrid1, row, 2)))
            SetGridCellText(StringGrid1, row, 2, CodeDescriptionForAnnotation(code));
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Enter goes through the columns from left to right, then to the first column of the next row.
    // From the last cell of the grid it goes nowhere.
    if (column + 1 < kColumns)
        StringGrid1->setCurrentCell(row, column + 1);
    else if (row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, 0);
}

void TFormTabSch::ComboRicercaChange()
{
    int hitColumn = 0;
    // Each change of the text searches again from the first entry. The button to continue is
    // enabled only when something was found.
    ButtonContinua->setEnabled(SearchTextInStringGrid(1, 0, 1, ComboRicerca, StringGrid1, hitColumn, 0));
}

void TFormTabSch::ButtonContinuaClick()
{
    int hitColumn = 0;
    // Starts below the current row, so the same row is not found again. When no further match is
    // found, the button is disabled.
    ButtonContinua->setEnabled(SearchTextInStringGrid(1, 0, StringGrid1->currentRow() + 1, ComboRicerca, StringGrid1,
                                                      hitColumn, 0));
}

void TFormTabSch::ButtonOrdinaClick()
{
    // Only the used rows are sorted, so the titles stay on top and the spare rows stay at the
    // bottom.
    const int last = LastUsedStringGridRow(StringGrid1, 0, kColumns - 1);
    if (last < 1)
        return;
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.FirstRow = 1;
    request.LastRow = last;
    // currentColumn is -1 when no cell is current.
    request.PreselectedColumn = std::max(0, StringGrid1->currentColumn());
    SortStringGridDialog(StringGrid1, request);
}

void TFormTabSch::ButtonStampaClick()
{
    QString mask;
    // The range starts at row 0 to print the titles too, and ends at the last used row to leave
    // out the spare ones.
    PreviewGridForPrint(StringGrid1, kTablePrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), mask,
                        GridLeftAlignedColumns(), 0, LastUsedStringGridRow(StringGrid1, 0, kColumns - 1), 0,
                        kColumns - 1);
}

void TFormTabSch::BitBtnOkClick()
{
    // The edits are written before the window goes; a table that cannot be written keeps it open.
    if (editMode_ && !SaveStandardRegistrationsTable(path_, RowsFromGrid()))
        return;
    ok_ = true;
    accept();
}

QString OpenStandardRegistrationsTable(const QString& title, const QString& tableName, const QString& currentText)
{
    const QString name = tableName.trimmed();
    if (name.isEmpty() || name.startsWith(u'.'))
        return currentText;
    TFormTabSch form(title, GetStandardRegistrationsTablePath(name));
    ShowFormModal(form);
    // The search text is remembered whether the window was closed with OK or cancelled.
    AddComboTextToHistory(form.ComboRicerca);
    // The form still exists after it closes, so the picked row is read from its grid. OK after
    // editing also returns the current row.
    return form.OkPressed() ? form.CurrentEntryText() : currentText;
}

}  // namespace zel
