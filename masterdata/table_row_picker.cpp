/*
 * Shows a lookup table in a modal dialog and copies one picked row into the caller's grid.
 * ShowTableRowPicker drives the whole run: it settles the column range, prepares and places the
 * form, runs it, then copies cells and saves if needed. The form starts in view mode, where
 * filtering redraws the grid from snapshot_, the rows as last loaded. Modify switches to edit
 * mode, where the grid itself holds the data and the filter is out of use. Edits reach the table
 * file only when the form closes through a pick in edit mode.
 */
#include "masterdata/table_row_picker.h"

#include "archive/file_dialogs.h"
#include "archive/lookup_tables.h"
#include "archive/masterdata_hooks.h"
#include "archive/table_window.h"
#include "core/file_io.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"
#include "core/window_positions.h"
#include "masterdata/grid_sort_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

const QString kCommentHeader = QStringLiteral("Commento");
// The column selection of the table prints, kept for the run.
QString TablePrintMask;
constexpr int kPrintSlot = 45;

// The bar separates cells in the file, so a bar typed by the user would add a column on the next
// load: "A|B" is stored as "A B". Control characters go as well, because a line break inside a
// cell would upset the pairing of value and comment lines.
QString CleanCell(const QString& text)
{
    QString cleaned = RemoveControlChars(text);
    cleaned.replace(QLatin1Char('|'), QLatin1Char(' '));
    return cleaned;
}

// The comment counts as a cell here, so a row with only a comment is not blank. A row without
// cells is.
bool IsBlankRow(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return IsBlank(cell); });
}

bool IsEnterOrTab(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

}  // namespace

QString JoinTableValueLine(const QStringList& cells)
{
    QString line;
    for (const QString& cell : cells)
        line += CleanCell(cell) + QLatin1Char('|');
    // Trimming cannot shift the columns, because the bars stay: a blank first cell before "B"
    // gives "|B|", which still splits into an empty cell and "B".
    return line.trimmed();
}

// The closing bar makes split return one extra empty part, which the column limit drops: "A||12|"
// with three columns gives "A", "" and "12". With four columns the fourth is empty, and parts
// beyond the limit are ignored.
QStringList SplitTableValueLine(const QString& line, int columns)
{
    const QStringList parts = line.split(QLatin1Char('|'));
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << (c < parts.size() ? parts[c] : QString());
    return cells;
}

// --- The form ------------------------------------------------------------------------------------

TFormTabGlo::TFormTabGlo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTabGlo"));
    setWindowTitle(QStringLiteral("Tabella ..."));

    FilterEdit = new QLineEdit(this);
    FilterEdit->setPlaceholderText(QStringLiteral("Cerca ..."));
    FilterEdit->setToolTip(QStringLiteral("Consente di ricercare un testo all'interno dell'elenco"));
    FilterButton = new QPushButton(QStringLiteral(">"), this);
    FilterButton->setToolTip(QStringLiteral("Applica il filtro “Cerca” sui dati visualizzati"));
    SearchCombo = new QComboBox(this);
    SearchCombo->setEditable(true);
    SearchCombo->setInsertPolicy(QComboBox::NoInsert);
    SearchCombo->setToolTip(QStringLiteral("Consente di ricercare un valore in tabella"));
    // In an editable combo box the typing goes to the inner line edit, so both objects need the
    // filter for eventFilter to see Enter and Tab.
    SearchCombo->installEventFilter(this);
    if (SearchCombo->lineEdit())
        SearchCombo->lineEdit()->installEventFilter(this);
    ContinueButton = new QPushButton(QStringLiteral(">>"), this);
    ContinueButton->setToolTip(QStringLiteral("Consente di continuare la ricerca"));
    ContinueButton->setEnabled(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(FilterEdit, 1);
    searchRow->addWidget(FilterButton);
    searchRow->addWidget(SearchCombo, 1);
    searchRow->addWidget(ContinueButton);

    // Row 0 holds the headers as ordinary cells, since both built-in header bars are hidden. Data
    // rows therefore count from 1, and the extra row in the count is that header row.
    Grid = new QTableWidget(kInitialDataRows + 1, 2, this);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetGridFixedCells(Grid, 1, 0);
    // While a cell is being edited its editor has the focus, so the event filter on the grid does
    // not see those keys. This route brings them to the same GridKeyDown.
    HandleCellEditorKeysAfterCommit(Grid, [this](int key) { GridKeyDown(key); });
    Grid->installEventFilter(this);

    Panel1 = new GradientWidget(this);
    OkButton = new QPushButton(QStringLiteral("OK"), Panel1);
    CancelButton = new QPushButton(QStringLiteral("Annulla"), Panel1);
    PrintButton = new QPushButton(QStringLiteral("Stampa"), Panel1);
    ModifyButton = new QPushButton(QStringLiteral("Modifica"), Panel1);
    ModifyButton->setToolTip(QStringLiteral("Consente la modifica dei dati in tabella"));
    ImportButton = new QPushButton(QStringLiteral("Importa"), Panel1);
    ImportButton->setToolTip(QStringLiteral("Consente di importare i dati da un’altra tabella"));
    SortButton = new QPushButton(QStringLiteral("Ordina"), Panel1);
    SortButton->setToolTip(QStringLiteral("Consente l’ordinamento dei dati contenuti nella tabella"));
    ClearAllButton = new QPushButton(QStringLiteral("Azzera"), Panel1);
    ClearAllButton->setToolTip(QStringLiteral("Cancella tutti i dati in tabella"));
    ClearRowButton = new QPushButton(QStringLiteral("Riga"), Panel1);
    ClearRowButton->setToolTip(QStringLiteral("Cancella i dati sulla riga attiva"));
    MoveDownButton = new QPushButton(QStringLiteral("Giù"), Panel1);
    MoveDownButton->setToolTip(QStringLiteral("Sposta la riga attuale nella posizione successiva"));
    MoveUpButton = new QPushButton(QStringLiteral("Su"), Panel1);
    MoveUpButton->setToolTip(QStringLiteral("Sposta la riga attuale nella posizione precedente"));
    IntegrateBox = new QCheckBox(QStringLiteral("Integra"), Panel1);
    IntegrateBox->setToolTip(QStringLiteral("La riga che verrà selezionata viene integrata a quella esistente"));
    FitColumnsBox = new QCheckBox(QStringLiteral("Colonne"), Panel1);
    FitColumnsBox->setToolTip(QStringLiteral("Dimensiona le colonne in modo automatico"));
    FitColumnsBox->setChecked(true);
    LengthLabel = new QLabel(QStringLiteral("Lunghezza"), Panel1);
    LengthLabel->setToolTip(QStringLiteral("Indica la lunghezza del dato attivo in caratteri"));
    LengthLabel->setMinimumWidth(60);

    // The editing tools stand left of "Ordina": down, up, "Azzera".
    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ModifyButton, MoveDownButton, MoveUpButton, ClearAllButton,
                                                      SortButton, ImportButton, ClearRowButton, FitColumnsBox,
                                                      LengthLabel})
        tools->addWidget(w);
    tools->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkButton);
    buttons->addWidget(IntegrateBox);
    buttons->addStretch(1);
    buttons->addWidget(PrintButton);
    buttons->addWidget(CancelButton);
    auto* panel = new QVBoxLayout(Panel1);
    panel->addLayout(tools);
    panel->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(Grid, 1);
    layout->addWidget(Panel1);
    resize(720, 480);

    connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(ModifyButton, &QPushButton::clicked, this, [this] { ModifyClick(); });
    connect(ImportButton, &QPushButton::clicked, this, [this] { ImportClick(); });
    connect(SortButton, &QPushButton::clicked, this, [this] { SortClick(); });
    connect(ClearAllButton, &QPushButton::clicked, this, [this] { ClearAllClick(); });
    connect(ClearRowButton, &QPushButton::clicked, this, [this] { ClearRowClick(); });
    connect(MoveUpButton, &QPushButton::clicked, this, [this] { MoveUpClick(); });
    connect(MoveDownButton, &QPushButton::clicked, this, [this] { MoveDownClick(); });
    connect(ContinueButton, &QPushButton::clicked, this, [this] { ContinueSearchClick(); });
    connect(SearchCombo, &QComboBox::editTextChanged, this, [this] { SearchComboChange(); });
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterChange(); });
    connect(FilterButton, &QPushButton::clicked, this, [this] { FilterChange(); });
    connect(FitColumnsBox, &QCheckBox::clicked, this, [this] { FitColumnsClick(); });
    connect(Grid, &QTableWidget::cellClicked, this, [this] { GridClick(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { GridDoubleClick(); });
    // Keyboard moves and moves made by code do not raise cellClicked, so the label and the move
    // buttons also follow the current cell here.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] {
        UpdateLengthLabel();
        UpdateMoveButtons();
    });
    ApplyEditMode();
}

TFormTabGlo::~TFormTabGlo() = default;

// The last grid column is the comment. Callers use this count both as the number of data columns
// and as the index of the comment column.
int TFormTabGlo::DataColumnCount() const
{
    return Grid->columnCount() - 1;
}

// The order matters: the column count must be set before LoadTableFile, which splits each line by
// it, and both mode flags must be reset before ApplyEditMode shows or hides the tools. A range of
// columns 2 to 4 gives three data columns and a comment at index 3.
void TFormTabGlo::PrepareTable(const QTableWidget* caller, int firstColumn, int lastColumn, const QString& tablePath,
                               const QString& caption, bool integrate)
{
    const int dataColumns = std::max(lastColumn - firstColumn + 1, 0);
    Grid->setColumnCount(dataColumns + 1);
    for (int c = 0; c < dataColumns; ++c) {
        QString header = caller ? GridCellText(caller, 0, firstColumn + c) : QString();
        header.remove(QLatin1Char('*'));
        SetGridCellText(Grid, 0, c, header);
    }
    SetGridCellText(Grid, 0, dataColumns, kCommentHeader);
    for (int c = 0; c <= dataColumns; ++c) {
        if (!Grid->item(0, c))
            Grid->setItem(0, c, new QTableWidgetItem);
        // Without the selectable and editable flags the header cells cannot be selected or edited
        // by the user, even in edit mode.
        Grid->item(0, c)->setFlags(Qt::ItemIsEnabled);
    }
    tablePath_ = tablePath;
    editMode_ = false;
    picked_ = false;
    LoadTableFile(tablePath_);
    ApplyEditMode();
    IntegrateBox->setChecked(integrate);
    setWindowTitle(caption);
    SetCurrentCell(1, 0);
    FilterEdit->setFocus();
}

// Fills the grid from path but leaves tablePath_ alone, so an import can read one file and later
// save to another. The old rows are blanked first, because a shorter file would otherwise leave
// earlier rows standing below its own.
void TFormTabGlo::LoadTableFile(const QString& path)
{
    const int columns = DataColumnCount();
    Grid->setRowCount(kInitialDataRows + 1);
    for (int r = 1; r < Grid->rowCount(); ++r) {
        for (int c = 0; c <= columns; ++c)
            SetGridCellText(Grid, r, c, QString());
    }
    TextFile file;
    file.OpenRead(path);
    // A missing table is an empty one.
    TakeIOResult();
    if (file.isOpen()) {
        for (int r = 1; !file.AtEnd(); ++r) {
            const QStringList cells = SplitTableValueLine(file.ReadLine(), columns);
            const QString comment = file.ReadLine();
            // The grid grows as rows arrive. With the initial 301 rows, reading row 271 is the
            // first to reach the limit (271 + 30 = 301), and the count becomes 302, leaving rows
            // 272 to 301 free.
            if (r + kFreeRowsBelow >= Grid->rowCount())
                Grid->setRowCount(r + kFreeRowsBelow + 1);
            for (int c = 0; c < columns; ++c)
                SetGridCellText(Grid, r, c, cells[c]);
            SetGridCellText(Grid, r, columns, comment);
        }
        file.Close();
        CheckReadIOResult(QStringLiteral("LoadTableFile"));
    }
    // Taken from the grid and not from the file, so it also contains the empty rows at the end.
    // FilterChange and ModifyClick restore the view from this copy.
    snapshot_ = GridRows();
    ShowRows(snapshot_);
    FitColumns();
}

// Element 0 is grid row 1. Empty rows are included, so positions match the grid; SaveTableFile
// does its own skipping.
TableRows TFormTabGlo::GridRows() const
{
    TableRows rows;
    for (int r = 1; r < Grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < Grid->columnCount(); ++c)
            row << GridCellText(Grid, r, c);
        rows.push_back(row);
    }
    return rows;
}

// The row count only grows here. Grid rows beyond the given list are blanked, so a filter with
// three hits fills rows 1 to 3 and leaves the others empty but present.
void TFormTabGlo::ShowRows(const TableRows& rows)
{
    const int columns = Grid->columnCount();
    Grid->setRowCount(std::max(Grid->rowCount(), static_cast<int>(rows.size()) + 1));
    for (int r = 1; r < Grid->rowCount(); ++r) {
        const std::size_t index = static_cast<std::size_t>(r - 1);
        for (int c = 0; c < columns; ++c)
            SetGridCellText(Grid, r, c, index < rows.size() && c < rows[index].size() ? rows[index][c] : QString());
    }
}

// Writes what the grid holds now, not the snapshot. It must therefore not run while a filter hides
// rows, which ModifyClick ensures by restoring them all before editing starts.
bool TFormTabGlo::SaveTableFile()
{
    const int columns = DataColumnCount();
    TextFile file;
    file.OpenRewrite(tablePath_);
    if (!CheckWriteIOResult(QStringLiteral("SaveTableFile")) || !file.isOpen())
        return false;
    for (const QStringList& row : GridRows()) {
        // Skipped rows leave no gap in the file, so rows cleared in the grid disappear and those
        // below close up on the next load.
        if (IsBlankRow(row))
            continue;
        file.WriteLine(JoinTableValueLine(row.mid(0, columns)));
        file.WriteLine(CleanCell(row.value(columns)).trimmed());
    }
    file.Close();
    return CheckWriteIOResult(QStringLiteral("SaveTableFile"));
}

// Brings the widgets in line with editMode_ and must be called after each change of that flag. OK,
// Cancel, Print and Sort are left alone and serve both modes.
void TFormTabGlo::ApplyEditMode()
{
    Grid->setEditTriggers(editMode_ ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    ModifyButton->setVisible(!editMode_);
    FilterEdit->setVisible(!editMode_);
    FilterButton->setVisible(!editMode_);
    for (QWidget* w : std::initializer_list<QWidget*>{ImportButton, ClearRowButton, LengthLabel, MoveUpButton,
                                                      MoveDownButton, ClearAllButton, FitColumnsBox, SearchCombo,
                                                      ContinueButton})
        w->setVisible(editMode_);
    UpdateMoveButtons();
}

void TFormTabGlo::SetCurrentCell(int row, int column)
{
    // Keeps the current cell off the header row: with 301 rows the range is 1 to 300. The min and
    // max around the bounds keep the lower one from exceeding the upper one in a grid with one row
    // or none, as std::clamp requires.
    row = std::clamp(row, std::min(1, Grid->rowCount() - 1), std::max(Grid->rowCount() - 1, 0));
    column = std::clamp(column, 0, std::max(Grid->columnCount() - 1, 0));
    Grid->setCurrentCell(row, column);
    UpdateLengthLabel();
    UpdateMoveButtons();
}

void TFormTabGlo::FitColumns()
{
    if (FitColumnsBox->isChecked())
        AutoSizeGridColumns(Grid, 0, Grid->columnCount() - 1, 0, -1, Grid->columnCount() - 1, 48, true);
}

// Row 1 cannot go up, since it would change places with the header in row 0, and the last row has
// nothing below it.
void TFormTabGlo::UpdateMoveButtons()
{
    const int row = Grid->currentRow();
    MoveUpButton->setEnabled(row >= 2);
    MoveDownButton->setEnabled(row >= 1 && row < Grid->rowCount() - 1);
}

// Without a current cell the length shown is 0. The count is QString's size, in UTF-16 units.
void TFormTabGlo::UpdateLengthLabel()
{
    const int row = Grid->currentRow();
    const int column = Grid->currentColumn();
    const int length = row >= 0 && column >= 0 ? static_cast<int>(GridCellText(Grid, row, column).size()) : 0;
    LengthLabel->setText(QString::number(length) + QStringLiteral(" car."));
}

// Call it after PrepareTable, because the fallback height depends on the last used row of the
// loaded table. A stored placement ends the method before any of that is computed.
void TFormTabGlo::PlaceTableForm(const QString& name)
{
    int width = 0, height = 0, left = 0, top = 0;
    if (!IsBlank(name) && LoadWindowPlacement(name, width, height, left, top)) {
        ApplyWindowOuterGeometry(this, width, height, left, top);
        return;
    }
    ApplyGridStyle(Grid);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int fitted = this->height();
    int ignoredTop = 0;
    ComputeTableWindowHeight(LastUsedStringGridRow(Grid, 0, -1), Grid->verticalHeader()->defaultSectionSize(),
                             Panel1->sizeHint().height(), area.height(), -1, fitted, ignoredTop);
    resize(this->width(), fitted);
    // Centred on the main window, never above or left of the screen.
    const QRect around = MainWindowGeometry ? MainWindowGeometry().value_or(area) : area;
    // With a main window at left 100 and 1000 wide, a form 720 wide lands at 100 + (1000 - 720) /
    // 2 = 240.
    const int x = std::max(around.left() + (around.width() - this->width()) / 2, area.left());
    const int y = std::max(around.top() + (around.height() - fitted) / 2, area.top());
    move(x, y);
}

// --- Handlers ------------------------------------------------------------------------------------

void TFormTabGlo::OkClick()
{
    // ShowTableRowPicker reads this flag after the dialog closes, not the dialog's result code.
    // PrepareTable sets it to false, so closing the window in another way counts as no pick.
    picked_ = true;
    accept();
}

void TFormTabGlo::CancelClick()
{
    // Without a pick the entry function neither copies nor saves, so cancelling also drops
    // whatever was edited.
    picked_ = false;
    reject();
}

// Prints the grid as it stands, so an active filter limits the printout as well. The last used row
// is the lower bound, which keeps the free rows off the paper.
void TFormTabGlo::PrintClick()
{
    PreviewGridForPrint(Grid, kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), TablePrintMask,
                        GridLeftAlignedColumns(), 0, LastUsedStringGridRow(Grid, 0, -1), 0, Grid->columnCount() - 1);
}

void TFormTabGlo::ModifyClick()
{
    if (editMode_)
        return;
    editMode_ = true;
    ApplyEditMode();
    // The filter may have left only some rows in the grid, and saving writes just what the grid
    // holds. Putting the full snapshot back first keeps the hidden rows from being lost; it also
    // undoes a sort made in view mode.
    ShowRows(snapshot_);
    FitColumns();
    SearchCombo->setFocus();
}

void TFormTabGlo::ImportClick()
{
    QString chosen;
    if (!PickTableFile(QStringLiteral("Tabella da copiare"), tablePath_, QStringLiteral("tab"), chosen))
        return;
    // The imported rows replace the grid and the snapshot, while tablePath_ still names this
    // table. OK then writes them there, and Cancel leaves the table file as it was.
    LoadTableFile(chosen);
}

// Sorts the grid only. In edit mode the new order is what gets saved; in view mode the next filter
// change brings back the snapshot's order.
void TFormTabGlo::SortClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.LabelText = windowTitle();
    request.PreselectedColumn = std::max(Grid->currentColumn(), 0);
    request.FurtherColumn = 0;
    // Starting at 1 keeps the header row in place, and ending at the last used row keeps the free
    // rows out of the sort.
    request.FirstRow = 1;
    request.LastRow = LastUsedStringGridRow(Grid, 0, -1);
    request.OrderIndex = 1;
    request.NumericMode = 0;
    request.DateMode = 0;
    request.Silent = false;
    SortStringGridDialog(Grid, request);
}

void TFormTabGlo::ClearAllClick()
{
    // Clearing starts below the header. The file changes only if the form is then closed with a
    // pick.
    ClearStringGridFrom(Grid, 1, 0);
    UpdateLengthLabel();
}

void TFormTabGlo::ClearRowClick()
{
    const int row = Grid->currentRow();
    if (row < 1)
        return;
    for (int c = 0; c < Grid->columnCount(); ++c)
        SetGridCellText(Grid, row, c, QString());
    UpdateLengthLabel();
}

void TFormTabGlo::MoveUpClick()
{
    // The button state already excludes these rows, but the handler is public and can be called
    // directly.
    if (Grid->currentRow() < 2)
        return;
    MoveGridRowUpDown(Grid, false);
    UpdateMoveButtons();
}

void TFormTabGlo::MoveDownClick()
{
    if (Grid->currentRow() < 1 || Grid->currentRow() >= Grid->rowCount() - 1)
        return;
    MoveGridRowUpDown(Grid, true);
    UpdateMoveButtons();
}

// Runs on each change of the typed text and searches again from the first data row. The text is
// not added to the history here, as that would store every half-typed word.
void TFormTabGlo::SearchComboChange()
{
    int hit = 0;
    ContinueButton->setEnabled(SearchTextInStringGrid(1, 0, 1, SearchCombo, Grid, hit, 0));
    UpdateLengthLabel();
}

void TFormTabGlo::ContinueSearchClick()
{
    int hit = 0;
    // A negative column means there is no earlier hit to go on from, so the search takes column 0.
    // It resumes below the current row: with row 5 current it starts at row 6.
    const int column = LastGridSearchCol >= 0 ? LastGridSearchCol : 0;
    ContinueButton->setEnabled(SearchTextInStringGrid(1, 0, Grid->currentRow() + 1, SearchCombo, Grid, hit, column));
    AddComboTextToHistory(SearchCombo);
    UpdateLengthLabel();
}

void TFormTabGlo::SearchComboKeyDown(int key)
{
    if (IsEnterOrTab(key))
        OkClick();
}

// Keeps the snapshot rows in which at least one cell, the comment included, contains the text
// regardless of case. Each change filters the whole snapshot again, so shortening the text brings
// rows back.
void TFormTabGlo::FilterChange()
{
    // In edit mode a redraw from the snapshot would overwrite the user's changes.
    if (editMode_)
        return;
    const QString filter = FilterEdit->text().toUpper();
    if (filter.isEmpty()) {
        ShowRows(snapshot_);
        return;
    }
    TableRows shown;
    for (const QStringList& row : snapshot_) {
        if (std::any_of(row.begin(), row.end(), [&filter](const QString& cell) { return cell.toUpper().contains(filter); }))
            shown.push_back(row);
    }
    ShowRows(shown);
    // The hits now start at row 1, so the old current row may be an empty one. Moving to the first
    // hit makes OK pick a matching row.
    SetCurrentCell(1, std::max(Grid->currentColumn(), 0));
}

void TFormTabGlo::FitColumnsClick()
{
    FitColumns();
}

void TFormTabGlo::FixCurrentCell()
{
    const int row = Grid->currentRow();
    const int column = Grid->currentColumn();
    if (row < 1 || column < 0)
        return;
    const QString cell = GridCellText(Grid, row, column);
    // A "+" in row 2 below "Rossi" becomes "Rossi". Row 1 is excluded because the cell above it is
    // a header, so a "+" there stays as text.
    if (row >= 2 && cell == QStringLiteral("+"))
        SetGridCellText(Grid, row, column, GridCellText(Grid, row - 1, column));
    else
        SetGridCellText(Grid, row, column, RemoveControlCharsTrim(cell));
}

void TFormTabGlo::GridKeyDown(int key)
{
    if (IsEnterOrTab(key)) {
        // Must come before the move below, since it works on the current cell. With three grid
        // columns, Enter in row 5, column 2 then leads to row 6, column 0; in the last cell of the
        // grid the position stays.
        FixCurrentCell();
        if (editMode_) {
            if (key != Qt::Key_Tab)
                FitColumns();
            const int row = Grid->currentRow();
            const int column = Grid->currentColumn();
            if (column < Grid->columnCount() - 1)
                SetCurrentCell(row, column + 1);
            else if (row < Grid->rowCount() - 1)
                SetCurrentCell(row + 1, 0);
        }
    }
    UpdateLengthLabel();
}

void TFormTabGlo::GridClick()
{
    UpdateLengthLabel();
    UpdateMoveButtons();
}

void TFormTabGlo::GridDoubleClick()
{
    // In edit mode a double click edits the cell.
    if (!editMode_)
        OkClick();
}

bool TFormTabGlo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // While a cell is edited the keys go to its editor, whose delegate calls GridKeyDown.
        if (watched == Grid && IsEnterOrTab(key)) {
            GridKeyDown(key);
            // Returning true stops the event here. Otherwise the table would also handle Tab by
            // itself, and Enter could reach the dialog and press its default button.
            return true;
        }
        if ((watched == SearchCombo || watched == SearchCombo->lineEdit()) && IsEnterOrTab(key)) {
            SearchComboKeyDown(key);
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == Grid) {
        UpdateLengthLabel();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormTabGlo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    // The translated title replaces the original, so the print heading and the sort caption, which
    // read windowTitle, use the translation too.
    setWindowTitle(TranslateText(windowTitle()));
}

void TFormTabGlo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

// --- The entry -----------------------------------------------------------------------------------

bool ShowTableRowPicker(QTableWidget* callerGrid, bool& integrate, const QString& caption, const QString& tableName,
                        int firstColumn, int lastColumn)
{
    const QString name = tableName.trimmed();
    if (IsNoTableName(name) || !callerGrid)
        return false;
    const int callerColumns = callerGrid->columnCount();
    const int fixed = GridFixedCols(callerGrid);
    // A start outside the caller's movable columns falls back to the first one after the fixed
    // columns. In a grid of six columns with one fixed, a request for 0 to 0 becomes 1 to 5, and 3
    // to 2 becomes 3 to 3.
    const int first = firstColumn >= fixed && firstColumn <= callerColumns - 1 ? firstColumn : fixed;
    int last = lastColumn > 0 && lastColumn <= callerColumns - 1 ? lastColumn : callerColumns - 1;
    last = std::max(last, first);

    TFormTabGlo form;
    form.PrepareTable(callerGrid, first, last, GetLookupTablePath(name, false), caption, integrate);
    form.PlaceTableForm(name);
    // Measured after placing and before showing, so that it can be compared with the geometry at
    // closing.
    const QRect placed = WindowOuterGeometry(&form);
    ShowFormModal(form);

    AddComboTextToHistory(form.SearchCombo);
    // Handed back after a cancel too, so the caller keeps the last state of the box.
    integrate = form.IntegrateBox->isChecked();
    if (form.Picked()) {
        // If the header or no cell is current, the first data row is used. The caller's row is
        // likewise held below its fixed rows.
        const int row = std::max(form.Grid->currentRow(), 1);
        const int callerRow = std::max(callerGrid->currentRow(), GridFixedRows(callerGrid));
        for (int c = 0; c < form.DataColumnCount(); ++c) {
            const QString cell = GridCellText(form.Grid, row, c);
            // Keeps the caller's existing value where the picked row has nothing. Without the
            // flag, blank cells overwrite it.
            if (integrate && IsBlank(cell))
                continue;
            if (first + c < callerColumns && callerRow < callerGrid->rowCount())
                SetGridCellText(callerGrid, callerRow, first + c, cell);
        }
        if (form.EditMode())
            form.SaveTableFile();
    }
    const QRect now = WindowOuterGeometry(&form);
    // The argument order is uneven: current width and height, placed left and top, placed height
    // before width, then current left and top.
    SaveWindowPositionIfChanged(name, now.width(), now.height(), placed.left(), placed.top(), placed.height(),
                                placed.width(), now.left(), now.top());
    return form.Picked();
}

}  // namespace zel
