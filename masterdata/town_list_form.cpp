/*
 * Shows a town list in a grid where the user picks a row, searches, or edits and saves the whole
 * list. ShowTownListWindow is the way in: it loads the file, puts the cursor near the last
 * lookup's position, runs the window and copies a confirmed row into the lookup's global results.
 * The lookup must therefore have searched before the window opens. One editing switch decides what
 * Enter and a double click do and whether rows can be cleared or saved. A save sorts the grid by
 * the lookup's search key and writes the file anew, keeping the old one as a backup.
 */
#include "masterdata/town_list_form.h"

#include "archive/code_checks.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_input_form.h"
#include "core/text_utils.h"
#include "core/wait_window.h"
#include "core/window_colours.h"
#include "masterdata/town_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

// When set, takes the place of ReplaceFileContents in SaveTownTable; returning false counts as a
// failed write.
std::function<bool(const QString& path, const QByteArray& bytes)> TownListWriter;

namespace {

// Empties the writer on a state reset, so that later saves go to the real file again.
const StateResetRegistration g_resetTownListWriter([] { TownListWriter = nullptr; });

// The columns must stay next to each other in this order: clearing and sorting loop from town to
// region, and ShowTownListWindow reads them by bare number. Column 0 holds the row number.
constexpr int kTownColumn = 1;
constexpr int kProvinceColumn = 2;
constexpr int kCodeColumn = 3;
constexpr int kRegionColumn = 4;
// Empty rows added below the towns for new entries. Only LoadTownGrid sets the row count, so this
// is also the room there is for additions.
constexpr int kFreeRows = 30;

// Takes red from the high byte: 0x102030 gives red 16, green 32, blue 48.
QColor rgb(unsigned value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

// The program's grid colouring: the clicked cell bright green and the rest of its row light green,
// the cursor row highlighted when the settings ask, odd rows white and even rows the alternate
// colour, the province and region columns a shade darker.
class TownGridDelegate : public QStyledItemDelegate {
public:
    explicit TownGridDelegate(TownGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A cell drawn as selected would hide the background chosen below.
        option->state &= ~QStyle::State_Selected;
        // The heading row and the number column keep the base style.
        if (index.row() == 0 || index.column() == 0)
            return;
        int colour = CommonGridCellColour(index.row(), index.column(), grid_->currentRow(), grid_->markedRow,
                                          grid_->markedColumn);
        // The clicked row is left out of the shading so that its two greens stay as they are. With
        // markedRow at -1 no row is left out.
        if (index.row() != grid_->markedRow) {
            if (index.column() == kProvinceColumn)
                colour = ShiftColourBrightness(colour, -12);
            else if (index.column() == kRegionColumn)
                colour = ShiftColourBrightness(colour, -6);
        }
        option->backgroundBrush = ColourFromWindowsValue(colour);
    }

private:
    TownGrid* grid_;
};

QPushButton* newButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // An auto-default button in a dialog can be pressed by Enter, a key that here belongs to the
    // grid.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// --- TownGrid -------------------------------------------------------------------------------------

void TownGrid::MoveToNextCell()
{
    // Goes one cell to the right and from the region on to the next row's town: row 5, column 4
    // leads to row 6, column 1. On the last row it returns to that row's town, and the heading row
    // is never entered.
    int row = currentRow();
    int column = currentColumn() + 1;
    if (column >= columnCount()) {
        column = kTownColumn;
        row = std::min(row + 1, rowCount() - 1);
    }
    setCurrentCell(std::max(row, 1), column);
}

// Stores a cell that is still open, so that a save reads what was just typed. The editor is
// recognised as the focused widget inside the grid; with the focus elsewhere nothing is done.
void TownGrid::CommitEdit()
{
    if (state() != EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && isAncestorOf(editor)) {
        commitData(editor);
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TownGrid::keyPressEvent(QKeyEvent* event)
{
    // With no cell open, Enter moves on while editing and otherwise confirms the row. Returning
    // without the base class keeps the event from reaching the dialog as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        if (editingAllowed)
            MoveToNextCell();
        else
            emit confirmed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TownGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an open cell ends the edit and moves on, as Enter outside it.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        // The delegate has already sent the text when it asks to close, so the base class only has
        // to close the editor. The move comes last, once the cell is shut.
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        MoveToNextCell();
        return;
    }
    // Other endings, such as Tab's step to the next cell or Escape, keep Qt's behaviour.
    QTableWidget::closeEditor(editor, hint);
}

void TownGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class comes first because it moves the current cell, which is then read as the
    // marked one. The whole viewport is repainted, since the row marked before must lose its
    // colour too.
    QTableWidget::mousePressEvent(event);
    markedRow = currentRow();
    markedColumn = currentColumn();
    viewport()->update();
}

// --- TFormAggCap ----------------------------------------------------------------------------------

TFormAggCap::TFormAggCap(bool postalCodes, QWidget* parent) : QDialog(parent), postalCodes_(postalCodes)
{
    // postalCodes picks the file for both loading and saving. The grid has no rows until
    // LoadTownGrid runs.
    setObjectName(QStringLiteral("FormAggCap"));
    setWindowTitle(QStringLiteral("Elenco Comuni d'Italia"));

    StringGrid1 = new TownGrid(this);
    StringGrid1->setColumnCount(5);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setItemDelegate(new TownGridDelegate(StringGrid1));
    StringGrid1->setTabKeyNavigation(true);

    CheckBoxModifica = new QCheckBox(QStringLiteral("Consenti modifica"), this);
    BitBtnTrova = newButton(QStringLiteral("Trova"), this);
    BitBtnTrova->setToolTip(QStringLiteral("Consente la ricerca di una frase all'interno della tabella"));
    BitBtnContinua = newButton(QStringLiteral("Continua"), this);
    BitBtnContinua->setToolTip(QStringLiteral("Continua la ricerca della frase all'interno della tabella"));
    // There is nothing to continue until a search has found a match.
    BitBtnContinua->setEnabled(false);
    BitBtnSalva = newButton(QStringLiteral("Salva Tutto"), this);
    BitBtnCancella = newButton(QStringLiteral("Cancella riga"), this);
    BitBtnOk = newButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = newButton(QStringLiteral("Annulla"), this);

    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBoxModifica, BitBtnTrova, BitBtnContinua, BitBtnSalva,
                                                      BitBtnCancella})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel1);

    connect(BitBtnOk, &QPushButton::clicked, this, &TFormAggCap::ConfirmRow);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnTrova, &QPushButton::clicked, this, &TFormAggCap::FindClick);
    connect(BitBtnContinua, &QPushButton::clicked, this, &TFormAggCap::FindNextClick);
    connect(BitBtnSalva, &QPushButton::clicked, this, [this] { SaveTownTable(); });
    connect(BitBtnCancella, &QPushButton::clicked, this, &TFormAggCap::ClearTownRow);
    connect(CheckBoxModifica, &QCheckBox::toggled, this, &TFormAggCap::SetTownEditing);
    connect(StringGrid1, &TownGrid::confirmed, this, &TFormAggCap::ConfirmRow);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        // While editing, a double click opens the cell and must not close the window.
        if (!StringGrid1->editingAllowed)
            ConfirmRow();
    });

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Nine tenths of the usable screen height, less 40 below: 1080 gives 972 and then 932. Without
    // a screen it is 560, and never under 300.
    const int height = screen ? screen->availableGeometry().height() * 9 / 10 : 600;
    resize(760, std::max(height - 40, 300));
    // Starts in choosing mode. This has to come after the buttons and the box exist, as it changes
    // them.
    SetTownEditing(false);
}

// Fills the grid from the file and returns whether the file could be read. After a failed read the
// grid still gets its headings and free rows, so the caller must look at the result.
bool TFormAggCap::LoadTownGrid()
{
    std::vector<TownRow> rows;
    bool read = false;
    {
        const WaitCursor wait;
        read = ReadTownFile(SelectTownFile(postalCodes_), rows);
    }
    StringGrid1->clearContents();
    // One row more than towns and free rows, because row 0 carries the headings in place of Qt's
    // hidden header. Town number i in the vector, from 0, stands in row i + 1.
    StringGrid1->setRowCount(int(rows.size()) + kFreeRows + 1);
    const QStringList headers{QString(), QStringLiteral("Città"), QStringLiteral("Prov"), QStringLiteral("Cod"),
                              QStringLiteral("Regione")};
    for (int c = 0; c < headers.size(); ++c)
        SetGridCellText(StringGrid1, 0, c, headers.at(c));
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        SetGridCellText(StringGrid1, r, 0, QString::number(r));
        if (r <= int(rows.size())) {
            const TownRow& row = rows[size_t(r - 1)];
            SetGridCellText(StringGrid1, r, kTownColumn, row.town);
            SetGridCellText(StringGrid1, r, kProvinceColumn, row.province);
            SetGridCellText(StringGrid1, r, kCodeColumn, row.code);
            SetGridCellText(StringGrid1, r, kRegionColumn, row.region);
        }
        const QColor text = rgb(TownProvinceTextColour(GridCellText(StringGrid1, r, kProvinceColumn)));
        for (int c = 0; c < 5; ++c) {
            if (QTableWidgetItem* item = StringGrid1->item(r, c)) {
                item->setForeground(text);
                if (c == kCodeColumn)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else if (c > 0) {
                // Empty cells get an item of their own, so that text typed later has the row's
                // colour and, in the code column, the right alignment.
                auto* empty = new QTableWidgetItem;
                empty->setForeground(text);
                if (c == kCodeColumn)
                    empty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                StringGrid1->setItem(r, c, empty);
            }
        }
    }
    // Headings and row numbers stay locked even when the grid allows editing.
    for (int c = 0; c < 5; ++c)
        if (QTableWidgetItem* item = StringGrid1->item(0, c))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        if (QTableWidgetItem* item = StringGrid1->item(r, 0))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return read;
}

void TFormAggCap::PlaceCursorNearLookup()
{
    const int last = StringGrid1->rowCount() - 1;
    // Starts from the last record the lookup's search looked at, then goes down to the last of a
    // run of equal names. With ABBADIA in rows 1 and 2, a probe of record 0 gives row 2, and the
    // different name in row 3 stops the loop there. The clamp below keeps a position outside the
    // list off the heading row and inside the grid.
    int row = LastProbedTownRecord() + 2;
    while (row < last && GridCellText(StringGrid1, row, kTownColumn) == GridCellText(StringGrid1, row + 1, kTownColumn))
        ++row;
    row = std::clamp(row, 1, std::max(last, 1));
    StringGrid1->setCurrentCell(row, kTownColumn);
    StringGrid1->scrollToItem(StringGrid1->item(row, kTownColumn), QAbstractItemView::PositionAtCenter);
}

// Switches between choosing whole rows and editing single cells, together with the buttons that
// belong to each.
void TFormAggCap::SetTownEditing(bool on)
{
    StringGrid1->editingAllowed = on;
    StringGrid1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                          | QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    BitBtnSalva->setVisible(on);
    BitBtnCancella->setVisible(on);
    BitBtnAnnulla->setText(on ? QStringLiteral("Chiudi") : QStringLiteral("Annulla"));
    // setChecked sends toggled, which calls this method again. Setting the box only when it
    // differs ends that after one round.
    if (CheckBoxModifica->isChecked() != on)
        CheckBoxModifica->setChecked(on);
}

void TFormAggCap::ClearTownRow()
{
    if (!StringGrid1->editingAllowed)
        return;
    const int row = StringGrid1->currentRow();
    // Covers both the heading row and a grid without a current cell, which gives -1.
    if (row < 1)
        return;
    // Only the texts go; the row stays until a save, which skips rows without a town.
    for (int c = kTownColumn; c <= kRegionColumn; ++c)
        SetGridCellText(StringGrid1, row, c, QString());
}

void TFormAggCap::SortTownGrid()
{
    // Looks at the town column alone, so the free rows at the end are left out. Cleared rows
    // further up take part and, with an empty name, sort to the top.
    const int last = LastUsedStringGridRow(StringGrid1, kTownColumn, kTownColumn);
    if (last < 2)
        return;
    struct Row {
        QStringList cells;
    };
    std::vector<Row> rows;
    for (int r = 1; r <= last; ++r) {
        Row row;
        for (int c = kTownColumn; c <= kRegionColumn; ++c)
            row.cells << GridCellText(StringGrid1, r, c);
        rows.push_back(row);
    }
    // In the order of the search key, which the lookup's binary search relies on: an order of the
    // shown names (blanks, apostrophes, accents) would hide towns from the lookup after a save.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return MakeTownSearchKey(a.cells.at(0)) < MakeTownSearchKey(b.cells.at(0));
    });
    // Texts are written back instead of moving items, so the numbers in column 0 stay in sequence.
    for (int r = 1; r <= last; ++r)
        for (int c = kTownColumn; c <= kRegionColumn; ++c)
            SetGridCellText(StringGrid1, r, c, rows[size_t(r - 1)].cells.at(c - kTownColumn));
}

// Writes the grid as the new list and returns whether that worked; outside editing mode it does
// nothing and returns false.
bool TFormAggCap::SaveTownTable()
{
    if (!StringGrid1->editingAllowed)
        return false;
    StringGrid1->CommitEdit();
    // The path is fixed before the rename: once the current list is gone from its name,
    // SelectTownFile could settle on an older one.
    const QString path = SelectTownFile(postalCodes_);
    const QString backup = RemoveExtension(path) + QStringLiteral(".Bak");
    // Remembered now, because after the rename the old file can no longer be seen under its own
    // name.
    const bool hadFile = FileExists(path);
    if (hadFile)
        RenameFileExtension(path, QStringLiteral("Bak"));

    ShowWaitMessage(QStringLiteral("Ordino Tabella"));
    SortTownGrid();
    ShowWaitMessage(QStringLiteral("Salvo Tabella"));
    WaitCursor wait;
    QByteArray bytes;
    // The grid row after sorting becomes the record's number, and skipped rows use theirs up. With
    // one cleared row at the top the first town is in row 2 and is written as number 2.
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        const QString town = UpperCaseText(GridCellText(StringGrid1, r, kTownColumn).trimmed());
        if (town.isEmpty())
            continue;
        bytes += MakeTownRecord(r, town, GridCellText(StringGrid1, r, kProvinceColumn),
                                GridCellText(StringGrid1, r, kCodeColumn));
    }
    // The records are complete in memory before the file is touched.
    const bool written = TownListWriter ? TownListWriter(path, bytes) : ReplaceFileContents(path, bytes);
    TakeIOResult();
    // Wait cursor and wait window must be gone before a message asks the user for a click.
    wait.release();
    HideWaitWindow();
    if (!written) {
        // The list must never be left only under the backup name.
        if (hadFile && !FileExists(path))
            RenameFileReplacing(backup, path);
        ShowErrorWithDetail(QStringLiteral("Salvataggio CAP non riuscito; il file resta com'era"),
                            QStringLiteral("[") + path + QStringLiteral("]"));
        return false;
    }
    ShowInfo(QStringLiteral("Salvataggio CAP effettuato"));
    return true;
}

void TFormAggCap::ConfirmRow()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    // ShowTownListWindow goes by this flag and reads the row from the grid's current cell after
    // the window has closed.
    Confirmed = true;
    accept();
}

void TFormAggCap::FindClick()
{
    // The search leaves out the heading row, and its result decides whether it can be continued.
    BitBtnContinua->setEnabled(FindPhraseInGrid(true, StringGrid1, 1, StringGrid1->rowCount() - 1));
}

void TFormAggCap::FindNextClick()
{
    BitBtnContinua->setEnabled(FindPhraseInGrid(false, StringGrid1, 1, StringGrid1->rowCount() - 1));
}

void TFormAggCap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
    ApplyGridStyle(StringGrid1);
    // No row counts as clicked when the window appears, so a mark from an earlier showing is
    // dropped.
    StringGrid1->markedRow = -1;
    StringGrid1->markedColumn = -1;
    UpdateColumnWidths();
}

void TFormAggCap::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateColumnWidths();
}

void TFormAggCap::UpdateColumnWidths()
{
    // Shares out the visible width: 8% each for number and code, 5% for the province, 24% for the
    // region and the rest for the town. At 700 pixels that is 56, 56, 35, 168 and 385. The town
    // also takes up what the divisions round off and stays at least 40 wide.
    const int width = StringGrid1->viewport()->width();
    const int narrow = width * 8 / 100;
    StringGrid1->setColumnWidth(0, narrow);
    StringGrid1->setColumnWidth(kCodeColumn, narrow);
    StringGrid1->setColumnWidth(kProvinceColumn, width * 5 / 100);
    StringGrid1->setColumnWidth(kRegionColumn, width * 24 / 100);
    StringGrid1->setColumnWidth(kTownColumn, std::max(width - 2 * narrow - width * 5 / 100 - width * 24 / 100, 40));
}

// Returns true only for a confirmed row. When the list cannot be read or the user cancels, the
// lookup's global results stay untouched.
bool ShowTownListWindow(bool postalCodes)
{
    TFormAggCap form(postalCodes);
    if (!form.LoadTownGrid())
        return false;
    form.PlaceCursorNearLookup();
    ShowFormModal(form);
    if (!form.Confirmed)
        return false;
    const int row = form.StringGrid1->currentRow();
    QString town = GridCellText(form.StringGrid1, row, 1);
    // A plus sign counts as a blank, and the name is cut at the first dash, so BOLZANO-BOZEN is
    // handed over as BOLZANO.
    town.replace(QLatin1Char('+'), QLatin1Char(' '));
    town = town.trimmed();
    const int dash = town.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        town = town.left(dash).trimmed();
    TownLookupTown = town;
    TownLookupCode = GridCellText(form.StringGrid1, row, 3);
    TownLookupProvince = GridCellText(form.StringGrid1, row, 2);
    TownLookupRegion = GridCellText(form.StringGrid1, row, 4);
    return true;
}

}  // namespace zel
