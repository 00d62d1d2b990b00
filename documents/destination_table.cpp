/*
 * Shows a table of goods destinations in a grid, for picking one as a "|" line or for editing the
 * table. ShowDestinationTable loads the file through ReadDestinationTable, runs the form and, on
 * OK, encodes the current row; in edit mode it also writes the whole grid back. StringGrid2_Letto
 * keeps a hidden copy of the rows as loaded, from which showRows refills the visible grid for each
 * filter. Filtering belongs to browsing and changing rows to the edit mode, and ApplyEditMode
 * swaps their controls. Row 0 of the grid holds the captions, so data starts at row 1.
 */
#include "documents/destination_table.h"

#include "archive/file_dialogs.h"
#include "archive/lookup_tables.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "masterdata/grid_sort_dialog.h"

#include <QApplication>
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

struct DestinationTableState {
    bool DestinationChosen = false;
    bool DestinationTableSaved = false;
    QString PrintMask;
};

DestinationTableState destinationTableState;

constexpr int kPrintSlot = 45;

const char* const kCaptions[TFormTab_D_M::kColumns] = {"Ragione Sociale", "Indirizzo", "CAP Città (Pr)", "Codice PV",
                                                       "Commento"};

QString cell(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

}  // namespace

bool& DestinationChosen = destinationTableState.DestinationChosen;
bool& DestinationTableSaved = destinationTableState.DestinationTableSaved;

namespace {
StateResetRegistration resetState([] { destinationTableState = DestinationTableState(); });
}  // namespace

// One destination as its four fields, each closed by "|", without the comment: "Deposito", "Via
// Roma 1", "00100 Roma (RM)" and " 12" give "Deposito|Via Roma 1|00100 Roma (RM)|12|". The same
// text is a line of the table file and the result of a choice.
QString EncodeDestinationLine(const GoodsDestination& d)
{
    QString pointOfSale = d.pointOfSale;
    // The final trim reaches only the two ends of the joined text, so blanks in front of this
    // inner field are taken off here.
    while (pointOfSale.startsWith(u' '))
        pointOfSale.remove(0, 1);
    return (AppendPipeField(d.name) + AppendPipeField(d.address) + AppendPipeField(d.town)
            + AppendPipeField(pointOfSale))
        .trimmed();
}

// Two file lines make one destination: the "|" fields, then the comment. A file that cannot be
// opened gives an empty list, just as an empty file does.
std::vector<GoodsDestination> ReadDestinationTable(const QString& path)
{
    std::vector<GoodsDestination> rows;
    TextFile file;
    if (!file.OpenRead(path) || !CheckReadIOResult(QStringLiteral("ReadDestinationTable")))
        return rows;
    while (!file.AtEnd()) {
        QString line = file.ReadLine();
        GoodsDestination d;
        d.name = TakePipeField(line);
        d.address = TakePipeField(line);
        d.town = TakePipeField(line);
        d.pointOfSale = TakePipeField(line);
        d.comment = file.AtEnd() ? QString() : file.ReadLine();
        rows.push_back(d);
    }
    file.Close();
    CheckReadIOResult(QStringLiteral("ReadDestinationTable"));
    return rows;
}

bool WriteDestinationTable(const QString& path, const std::vector<GoodsDestination>& destinations)
{
    TextFile file;
    bool ok = file.OpenRewrite(path) && CheckWriteIOResult(QStringLiteral("WriteDestinationTable"));
    if (ok) {
        for (const GoodsDestination& d : destinations) {
            // A row needs a name or an address to be stored; this also drops the grid's empty
            // rows, and a row with only a town or a comment goes with them.
            if (IsBlank(d.name) && IsBlank(d.address))
                continue;
            file.WriteLine(EncodeDestinationLine(d));
            // Written even when empty, because the reader counts on the strict alternation of two
            // lines. A line break left inside the comment would shift every later pair, hence the
            // clean-up.
            file.WriteLine(TrimAndRemoveControlChars(d.comment));
        }
        ok = file.Close() && CheckWriteIOResult(QStringLiteral("WriteDestinationTable"));
    }
    if (!ok)
        ShowErrorAround(QStringLiteral("Impossibile salvare la tabella \""), path, QStringLiteral("\""));
    return ok;
}

TFormTab_D_M::TFormTab_D_M()
{
    setObjectName(QStringLiteral("FormTab_D_M"));
    setWindowTitle(QStringLiteral("Tabella Destinazione Merce"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* search = new QHBoxLayout;
    Label_Cerca = new QLabel(QStringLiteral("Cerca"));
    Edit_Cerca = new QLineEdit;
    Button_ContRic = new QPushButton(QStringLiteral("Filtra"));
    Button_ContRic->setToolTip(QStringLiteral("Applica il filtro “Cerca” sui dati visualizzati"));
    ComboBox_Ric = new QComboBox;
    ComboBox_Ric->setEditable(true);
    ComboBox_Ric->setMinimumWidth(160);
    ComboBox_Ric->setToolTip(QStringLiteral("Consente di ricercare un valore in tabella"));
    JvXPButton_Ric = new QPushButton(QStringLiteral(">>"));
    JvXPButton_Ric->setToolTip(QStringLiteral("Consente di continuare la ricerca"));
    search->addWidget(Label_Cerca);
    search->addWidget(Edit_Cerca, 1);
    search->addWidget(Button_ContRic);
    search->addWidget(ComboBox_Ric, 1);
    search->addWidget(JvXPButton_Ric);
    layout->addLayout(search);

    // The captions plus 30 empty rows; LoadTable keeps the same margin after the rows it reads.
    // The grid's own headers are hidden because row 0 takes their place.
    StringGrid1 = new QTableWidget(31, kColumns);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(StringGrid1, 1);
    StringGrid2_Letto = new QTableWidget(0, kColumns, this);
    StringGrid2_Letto->hide();

    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(4, 4, 4, 4);
    auto button = [&](const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption);
        // Without autoDefault, Enter typed elsewhere in the dialog does not press one of these
        // buttons.
        b->setAutoDefault(false);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    Button1 = button(QStringLiteral("Modifica"), QStringLiteral("Consente la modifica dei dati in tabella"));
    BitBtn6 = button(QStringLiteral("Importa"), QStringLiteral("Consente di importare i dati da un’altra tabella"));
    Button_Ordina = button(QStringLiteral("Ordina"), QString());
    JvXPButton_giu = button(QStringLiteral("Giù"), QStringLiteral("Sposta la riga attuale nella posizione successiva"));
    JvXPButton_su = button(QStringLiteral("Su"), QStringLiteral("Sposta la riga attuale nella posizione precedente"));
    Button_azz = button(QStringLiteral("Azzera"), QStringLiteral("Cancella tutti i dati in tabella"));
    Button_Canc = button(QStringLiteral("Riga"), QStringLiteral("Cancella i dati sulla riga attiva"));
    buttons->addStretch(1);
    BitBtn3 = button(QStringLiteral("Stampa"), QString());
    BitBtn5 = button(QStringLiteral("Help"), QString());
    BitBtn1 = button(QStringLiteral("OK"), QString());
    BitBtn2 = button(QStringLiteral("Annulla"), QString());
    layout->addWidget(Panel1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(Button_Ordina, &QPushButton::clicked, this, [this] { Button_OrdinaClick(); });
    connect(JvXPButton_su, &QPushButton::clicked, this, [this] { JvXPButton_suClick(); });
    connect(JvXPButton_giu, &QPushButton::clicked, this, [this] { JvXPButton_giuClick(); });
    connect(Button_azz, &QPushButton::clicked, this, [this] { Button_azzClick(); });
    connect(Button_Canc, &QPushButton::clicked, this, [this] { Button_CancClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [] { OpenHelpIndex(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_ContRic, &QPushButton::clicked, this, [this] { Button_ContRicClick(); });
    connect(Edit_Cerca, &QLineEdit::textChanged, this, [this] { Button_ContRicClick(); });
    connect(ComboBox_Ric, &QComboBox::editTextChanged, this, [this] { ComboBox_RicChange(); });
    connect(JvXPButton_Ric, &QPushButton::clicked, this, [this] { JvXPButton_RicClick(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { BitBtn1Click(); });
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) { FinishCellEdit(row, column); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { UpdateMoveButtons(); });
    StringGrid1->installEventFilter(this);
    ComboBox_Ric->installEventFilter(this);
    ApplyEditMode();
    resize(760, 400);
}

void TFormTab_D_M::LoadTable(const QString& path)
{
    const std::vector<GoodsDestination> rows = ReadDestinationTable(path);
    // Filling the cells would otherwise call FinishCellEdit through cellChanged for each of them,
    // and turn a stored "+" into the text above it.
    const QSignalBlocker block(StringGrid1);
    StringGrid1->clearContents();
    // Row 0 for the captions and 30 blank rows for new entries: 5 destinations give 36 rows, with
    // data in 1 to 5 and 6 to 35 free.
    StringGrid1->setRowCount(static_cast<int>(rows.size()) + 31);
    for (int c = 0; c < kColumns; ++c)
        SetGridCellText(StringGrid1, 0, c, QString::fromUtf8(kCaptions[c]));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const GoodsDestination& d = rows[r];
        const QString values[kColumns] = {d.name, d.address, d.town, d.pointOfSale, d.comment};
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(StringGrid1, r + 1, c, values[c]);
    }
    AutoSizeGridColumnsDefault(StringGrid1, 0, kColumns - 1, 0, StringGrid1->rowCount() - 1, -1, false);
    // The copy must be complete before showRows runs, which rewrites the visible grid from it.
    StringGrid2_Letto->setRowCount(StringGrid1->rowCount());
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(StringGrid2_Letto, r, c, cell(StringGrid1, r, c));
    showRows(QString());
}

// Reads the visible grid from row 1 to the last used one. Empty rows in between are included here
// and dropped by WriteDestinationTable.
std::vector<GoodsDestination> TFormTab_D_M::Rows() const
{
    std::vector<GoodsDestination> rows;
    const int last = LastUsedStringGridRow(StringGrid1, 0, kColumns - 1);
    for (int r = 1; r <= last; ++r)
        rows.push_back({cell(StringGrid1, r, 0), cell(StringGrid1, r, 1), cell(StringGrid1, r, 2),
                        cell(StringGrid1, r, 3), cell(StringGrid1, r, 4)});
    return rows;
}

bool TFormTab_D_M::SaveTable(const QString& path)
{
    return WriteDestinationTable(path, Rows());
}

// Packs the matching rows of the copy at the top of the visible grid: with matches in rows 2 and
// 5, these land in rows 1 and 2 and the rest is blanked. A match is the text in any column,
// without regard to case; an empty filter brings every row back in its loaded place. Whatever was
// changed in the visible grid since loading is lost.
void TFormTab_D_M::showRows(const QString& filter)
{
    const QString wanted = filter.trimmed().toUpper();
    const QSignalBlocker block(StringGrid1);
    // At least two rows, so that row 1 exists for the selection even with an empty copy.
    StringGrid1->setRowCount(std::max(StringGrid2_Letto->rowCount(), 2));
    int target = 1;
    for (int r = 1; r < StringGrid2_Letto->rowCount(); ++r) {
        bool shown = wanted.isEmpty();
        for (int c = 0; c < kColumns && !shown; ++c)
            shown = cell(StringGrid2_Letto, r, c).toUpper().contains(wanted);
        if (!shown)
            continue;
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(StringGrid1, target, c, cell(StringGrid2_Letto, r, c));
        ++target;
    }
    for (int r = target; r < StringGrid1->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(StringGrid1, r, c, QString());
    if (StringGrid1->rowCount() > 1)
        StringGrid1->setCurrentCell(1, 0);
}

// Browsing offers the filter and the Modifica button; editing offers the search box and the
// buttons that change rows. Cells open for typing only in the second mode.
void TFormTab_D_M::ApplyEditMode()
{
    StringGrid1->setEditTriggers(EditMode ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
    Button1->setVisible(!EditMode);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn6, Button_Canc, JvXPButton_su, JvXPButton_giu, Button_azz,
                                                      JvXPButton_Ric, ComboBox_Ric})
        w->setVisible(EditMode);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_Cerca, Label_Cerca, Button_ContRic})
        w->setVisible(!EditMode);
    JvXPButton_Ric->setEnabled(false);
    UpdateMoveButtons();
}

void TFormTab_D_M::SizeWindow()
{
    ApplyGridStyle(StringGrid1);
    const int rowHeight = StringGrid1->verticalHeader()->defaultSectionSize();
    const int last = LastUsedStringGridRow(StringGrid1, 0, kColumns - 1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    // Height for the captions, the used rows and one spare, plus the button panel and a fixed
    // margin: with last 5, rows of 24 and a panel of 40 it is 7 × 25 + 40 + 42 = 257.
    int h = (last + 2) * (rowHeight + 1) + Panel1->sizeHint().height() + 42;
    h = std::min(h, screenHeight * 9 / 10);
    // The inner max keeps the upper bound from falling below 223 on a very low screen; std::clamp
    // needs its bounds in order.
    h = std::clamp(h, 223, std::max(223, screenHeight - 30));
    resize(width(), h);
    move(x(), std::clamp((screenHeight - h) / 2, 1, 3000));
}

void TFormTab_D_M::Button1Click()
{
    EditMode = true;
    ApplyEditMode();
    // Any filter is lifted before editing starts: OK saves the rows of the visible grid, so those
    // filtered out would be lost from the file.
    showRows(QString());
    ComboBox_Ric->setFocus();
}

void TFormTab_D_M::Button_ContRicClick()
{
    // In edit mode a refill from the copy would undo the user's changes.
    if (!EditMode)
        showRows(Edit_Cerca->text());
}

void TFormTab_D_M::ComboBox_RicChange()
{
    int column = 0;
    const bool found = !ComboBox_Ric->currentText().trimmed().isEmpty()
                       && SearchTextInStringGrid(1, 0, 1, ComboBox_Ric, StringGrid1, column, 0);
    JvXPButton_Ric->setEnabled(found);
}

void TFormTab_D_M::JvXPButton_RicClick()
{
    int column = 0;
    const bool found = SearchTextInStringGrid(1, 0, StringGrid1->currentRow() + 1, ComboBox_Ric, StringGrid1, column, 0);
    JvXPButton_Ric->setEnabled(found && !ComboBox_Ric->currentText().trimmed().isEmpty());
}

void TFormTab_D_M::JvXPButton_suClick()
{
    MoveGridRowUpDown(StringGrid1, false);
    UpdateMoveButtons();
}

void TFormTab_D_M::JvXPButton_giuClick()
{
    MoveGridRowUpDown(StringGrid1, true);
    UpdateMoveButtons();
}

void TFormTab_D_M::UpdateMoveButtons()
{
    const int row = StringGrid1->currentRow();
    JvXPButton_su->setEnabled(row > 1);
    // Row 1 cannot move up into the captions, and the last row has nowhere to go: of 31 rows, 1 to
    // 29 can move down.
    JvXPButton_giu->setEnabled(row >= 1 && row < StringGrid1->rowCount() - 1);
}

void TFormTab_D_M::Button_CancClick()
{
    const int row = StringGrid1->currentRow();
    // No current cell gives -1 and the captions are row 0; neither may be cleared.
    if (row < 1)
        return;
    const QSignalBlocker block(StringGrid1);
    // The row is emptied, not removed, so the rows below keep their places until the table is
    // saved and read again.
    for (int c = 0; c < kColumns; ++c)
        SetGridCellText(StringGrid1, row, c, QString());
}

void TFormTab_D_M::Button_azzClick()
{
    const QSignalBlocker block(StringGrid1);
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            SetGridCellText(StringGrid1, r, c, QString());
}

void TFormTab_D_M::BitBtn6Click()
{
    if (!PickFileWithDialog(QStringLiteral("Tabella da copiare"), QStringLiteral("Copia"), QString(), false, false,
                            QString(), QString(), QStringLiteral("Tabelle (*.tab)"), QStringLiteral("tab"),
                            ArchiveRootFolder))
        return;
    // TablePath is not touched, so OK writes the imported rows into the table the dialog was
    // opened on. The rows shown so far are replaced, not added to.
    LoadTable(ChosenFilePath);
}

void TFormTab_D_M::Button_OrdinaClick()
{
    GridSortRequest request;
    request.Caption = QStringLiteral("Ordina ") + windowTitle();
    request.OrderIndex = 1;
    request.FirstRow = 1;
    // Captions and the empty rows at the end stay out of the sort. An order made while browsing is
    // only a view: Modifica and each new filter refill the grid from the copy.
    request.LastRow = LastUsedStringGridRow(StringGrid1, 0, kColumns - 1);
    request.PreselectedColumn = std::max(StringGrid1->currentColumn(), 0);
    SortStringGridDialog(StringGrid1, request);
}

void TFormTab_D_M::BitBtn3Click()
{
    PreviewGridForPrint(StringGrid1, kPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(),
                        destinationTableState.PrintMask, GridLeftAlignedColumns(), 0,
                        LastUsedStringGridRow(StringGrid1, 0, kColumns - 1), 0, kColumns - 1);
}

void TFormTab_D_M::BitBtn1Click()
{
    accept();
}

void TFormTab_D_M::FinishCellEdit(int row, int column)
{
    // Writing the cell below fires cellChanged again; finishing_ stops that second call.
    if (finishing_ || row < 1)
        return;
    finishing_ = true;
    const QString text = cell(StringGrid1, row, column);
    // A lone "+" repeats the cell above, so with "Milano" in row 3 a "+" in row 4 becomes
    // "Milano". Row 1 is excluded, since the cell above it is a caption.
    if (row >= 2 && text.trimmed() == QStringLiteral("+"))
        SetGridCellText(StringGrid1, row, column, cell(StringGrid1, row - 1, column));
    else if (text != TrimAndRemoveControlChars(text))
        SetGridCellText(StringGrid1, row, column, TrimAndRemoveControlChars(text));
    finishing_ = false;
}

void TFormTab_D_M::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
}

void TFormTab_D_M::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    AutoSizeGridColumnsDefault(StringGrid1, 0, kColumns - 1, 0, StringGrid1->rowCount() - 1, -1, true);
}

bool TFormTab_D_M::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter or Tab in the search box confirms the dialog at once, with the grid's current row
        // as the choice. The box shows only in edit mode, so the table is saved too.
        if (watched == ComboBox_Ric && (enter || key == Qt::Key_Tab)) {
            BitBtn1Click();
            return true;
        }
        if (watched == StringGrid1 && enter && EditMode) {
            // Enter moves on: the next column, or the first of the next row after the last. While a
            // cell is edited the editor commits first (queued), so the move is queued after it.
            const int row = StringGrid1->currentRow();
            const int column = StringGrid1->currentColumn();
            auto moveOn = [this, row, column] {
                if (column + 1 < kColumns)
                    StringGrid1->setCurrentCell(row, column + 1);
                else if (row + 1 < StringGrid1->rowCount())
                    StringGrid1->setCurrentCell(row + 1, 0);
            };
            if (QApplication::focusWidget() != StringGrid1)
                QMetaObject::invokeMethod(this, moveOn, Qt::QueuedConnection);
            else
                moveOn();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowDestinationTable(const QString& title, const QString& tableName, const QString& currentText,
                          QString& result)
{
    // Set before the early returns, so a refused name or a cancelled dialog hands the current text
    // back, with both flags false.
    result = currentText;
    DestinationChosen = false;
    DestinationTableSaved = false;
    const QString name = tableName.trimmed();
    if (name.isEmpty() || name.startsWith(u'.'))
        return;
    TFormTab_D_M form;
    form.TablePath = GetLookupTablePath(name, false);
    form.LoadTable(form.TablePath);
    form.setWindowTitle(title);
    form.ApplyEditMode();
    form.SizeWindow();
    if (form.StringGrid1->rowCount() > 1)
        form.StringGrid1->setCurrentCell(1, 0);
    form.Edit_Cerca->setFocus();
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted;
    AddComboTextToHistory(form.ComboBox_Ric);
    if (confirmed) {
        // Row 0 or no current cell falls back to row 1, so the captions are never taken as a
        // destination.
        const int row = std::max(form.StringGrid1->currentRow(), 1);
        result = EncodeDestinationLine({cell(form.StringGrid1, row, 0), cell(form.StringGrid1, row, 1),
                                        cell(form.StringGrid1, row, 2), cell(form.StringGrid1, row, 3), QString()});
        // Only the edit mode is sure to show every row; while browsing, a filter may hide some and
        // saving would drop them.
        if (form.EditMode)
            form.SaveTable(form.TablePath);
        DestinationTableSaved = form.EditMode;
    }
    DestinationChosen = confirmed;
}

}  // namespace zel
