/*
 * Builds the dialog in which each row of CurrentDocumentRows gets a warehouse to unload from, to
 * load into, or both. Prepare sets the mode, builds the grid and checks every row, and must
 * succeed before the dialog is shown. Double clicks, typed cells and the choice for all rows write
 * into a chooser column and then go through CheckWarehouseRow, which reads the cells back, marks
 * the row and repaints it. The grid text is the only store of the choices, with the wrong flags
 * kept beside it. Ok reads them from there, either to post a move or to write
 * WarehouseMovementList for the caller.
 */
#include "warehouse/warehouse_movement_form.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/grid_fillers.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "warehouse/warehouse_movement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Windows colour values keep blue in the high byte and red in the low one, so 0xFF0000 is blue and
// 0x0000FF is red.
constexpr int kGreen = 0x008000;
constexpr int kBlue = 0xFF0000;
constexpr int kRed = 0x0000FF;

void setTextColour(QWidget* widget, int colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ColourFromWindowsValue(colour));
    widget->setPalette(palette);
}

// The "+" rule of the program's grids: "+" below row 1 copies the cell above, any other text is
// trimmed.
void applyPlusRule(QTableWidget* grid, int row, int column)
{
    // Row 1 has only the header above it, so a "+" there is treated as ordinary text. In row 3 a
    // "+" takes whatever row 2 holds in the same column.
    const QString text = GridCellText(grid, row, column);
    if (text == QStringLiteral("+") && row > 1)
        SetGridCellText(grid, row, column, GridCellText(grid, row - 1, column));
    else
        SetGridCellText(grid, row, column, TrimControlChars(text));
}

}  // namespace

TFormMagazz::TFormMagazz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMagazz"));
    setWindowTitle(QStringLiteral("Movimentazione dei Magazzini"));
    LabelTitolo = new QLabel(this);
    QFont big = LabelTitolo->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    LabelTitolo->setFont(big);
    LabelInfo = new QLabel(this);
    LabelAttenzione = new QLabel(this);
    setTextColour(LabelAttenzione, kRed);
    LabelAttenzione->hide();

    StringGrid1 = new QTableWidget(this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    // Keys typed in an open cell editor go to the editor widget and not to the grid, so they need
    // this route besides the event filter. StringGrid1KeyEnter reads the cell text and therefore
    // has to run after the commit.
    HandleCellEditorKeysAfterCommit(StringGrid1, [this](int key) { StringGrid1KeyEnter(key == Qt::Key_Tab); });
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TFormMagazz::StringGrid1DblClick);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFormMagazz::StringGrid1Click);

    RadioGroup1 = new RadioGroupBox(QStringLiteral(" Selezionare il magazzino da ... "), this);
    RadioGroup1->setItems({QStringLiteral("Scaricare"), QStringLiteral("Caricare")});
    RadioGroup1->setColumns(2);
    RadioGroup1->setItemIndex(0);
    connect(RadioGroup1, &RadioGroupBox::itemClicked, this, [this] { RadioGroup1Click(); });
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("Magazzini"));
    ComboBox1->setMinimumWidth(200);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    CheckBox1 = new QCheckBox(QStringLiteral("Scarica tutti gli articoli da questo magazzino"), this);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });

    BitBtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BitBtnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them. Enter is needed here to move through the grid.
    BitBtnOk->setAutoDefault(false);
    BitBtnAnnulla->setAutoDefault(false);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFormMagazz::BitBtnOkClick);
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &TFormMagazz::BitBtnAnnullaClick);

    Panel1 = new GradientWidget(this);
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addWidget(RadioGroup1);
    auto* choice = new QVBoxLayout;
    choice->addWidget(ComboBox1);
    choice->addWidget(CheckBox1);
    bottom->addLayout(choice);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnOk);
    bottom->addWidget(BitBtnAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitolo);
    layout->addWidget(LabelInfo);
    layout->addWidget(LabelAttenzione);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel1);
    resize(900, 520);
}

// Columns 0 to 4 hold the raw stocks, row number, code, description and quantity, and the
// warehouses follow from column 5. With 3 warehouses they take columns 5 to 7, the source is
// column 8 and the destination column 9. warehouseCount must be set before any of these columns is
// computed.
int TFormMagazz::SourceColumn() const
{
    return 5 + warehouseCount;
}

int TFormMagazz::DestinationColumn() const
{
    return 6 + warehouseCount;
}

// In load mode the single chooser column is still SourceColumn, although its header reads "Carica
// su" and the radio group stands at 1. The radio group decides only in a move.
int TFormMagazz::TargetColumn() const
{
    if (mode == kWarehouseMove && RadioGroup1->itemIndex() == 1)
        return DestinationColumn();
    return SourceColumn();
}

// Index 0 of wrong_ stands for the header row and is not used. A row outside the grid counts as
// not wrong.
bool TFormMagazz::IsRowWrong(int row) const
{
    return row >= 1 && size_t(row) < wrong_.size() && wrong_[size_t(row)];
}

// Both refusals come before any widget is touched. After them the order matters: warehouseCount
// and mode fix the columns that fillGrid lays out, and CheckAllRows needs the filled grid to show
// stocks and marks.
bool TFormMagazz::Prepare(int dialogMode, bool showOk)
{
    mode = dialogMode;
    okShown = showOk;
    if (!HasWarehouseFields()) {
        ShowError(QStringLiteral("Magazzini dopo la \"Quantità Attuale\" non definiti"));
        return false;
    }
    if (CurrentDocumentRows.empty()) {
        ShowError(QStringLiteral("Selezionare prima gli articoli nel dettaglio"));
        return false;
    }
    warehouseCount = WarehouseCount();

    struct ModeTexts {
        const char* title;
        int colour;
        const char* ok;
        const char* warning;
        const char* info;
    };
    static const ModeTexts texts[] = {
        {"Scarica  Merce", kGreen, "Ok", "Attenzione! Selezionare opportunamente i magazzini da scaricare",
         "Scelta dei Magazzini da dove Scaricare la merce"},
        {"Sposta  Merce", kGreen, "Sposta",
         "Attenzione! Selezionare opportunamente i magazzini da scaricare e caricare",
         "Attenzione! Lo spostamento della merce effettua le registrazioni in prima nota magazzino."},
        {"Carica  Merce", kBlue, "Ok", "Attenzione! Selezionare opportunamente i magazzini da caricare",
         "Scelta dei Magazzini da dove Caricare la merce"},
    };
    // The table is indexed by mode; the clamp keeps the index inside its three entries.
    const ModeTexts& t = texts[std::clamp(mode, 0, 2)];
    LabelTitolo->setText(QString::fromUtf8(t.title));
    setTextColour(LabelTitolo, t.colour);
    BitBtnOk->setText(QString::fromUtf8(t.ok));
    LabelAttenzione->setText(QString::fromUtf8(t.warning));
    LabelInfo->setText(QString::fromUtf8(t.info));

    {
        // Filling the combo changes its current index, which would reach ComboBox1Change and, with
        // the check box ticked, overwrite rows of a grid not yet rebuilt. The block ends with this
        // scope, before the user can choose.
        const QSignalBlocker block(ComboBox1);
        FillComboWithWarehouses(ComboBox1);
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
    }
    RadioGroup1->setVisible(mode == kWarehouseMove);
    RadioGroup1->setItemIndex(mode == kWarehouseLoadChoice ? 1 : 0);
    RadioGroup1Click();
    // Without Ok the dialog only shows the stocks, so the choice for all rows is hidden too and
    // updateWarningLine keeps the warning hidden.
    BitBtnOk->setVisible(okShown);
    CheckBox1->setVisible(okShown);

    fillGrid();
    CheckAllRows();
    return true;
}

// Grid row r is the r-th document row, with row 0 as header, so list entries and posted choices
// use r - 1. In a move only the source is filled from the warehouse list; the destination starts
// blank for the user to choose.
void TFormMagazz::fillGrid()
{
    const int n = warehouseCount;
    int rows = 0;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        ++rows;
    StringGrid1->clear();
    StringGrid1->setRowCount(rows + 1);
    StringGrid1->setColumnCount(mode == kWarehouseMove ? 7 + n : 6 + n);
    SetGridFixedCells(StringGrid1, 1, 5);
    // Every flag starts as not wrong. CheckWarehouseRow leaves the flag alone for a zero quantity,
    // so such rows depend on this reset.
    wrong_.assign(size_t(rows + 1), false);

    SetGridCellText(StringGrid1, 0, 1, QStringLiteral("N."));
    SetGridCellText(StringGrid1, 0, 2, QStringLiteral("Cod."));
    SetGridCellText(StringGrid1, 0, 3, QStringLiteral("Descrizione"));
    SetGridCellText(StringGrid1, 0, 4, QStringLiteral("Q.tà"));
    for (int w = 1; w <= n; ++w)
        SetGridCellText(StringGrid1, 0, 4 + w, FormatWarehouseName(w));
    SetGridCellText(StringGrid1, 0, SourceColumn(),
                    mode == kWarehouseLoadChoice ? QStringLiteral("Carica su") : QStringLiteral("Scarica da"));
    if (mode == kWarehouseMove)
        SetGridCellText(StringGrid1, 0, DestinationColumn(), QStringLiteral("Carica su"));

    const int first = FirstWarehouseFieldNumber();
    int row = 1;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc, ++row) {
        SetGridCellText(StringGrid1, row, 1, QString::number(row));
        SetGridCellText(StringGrid1, row, 2, r->REC.CODART);
        SetGridCellText(StringGrid1, row, 3, r->REC.DSCR);
        // An article that is not found leaves column 0 blank, and CheckWarehouseRow then shows
        // blank stocks for the row.
        if (const ELEM* article = FindArticle(r->REC.CODART, 1)) {
            const QString record = article->STR_ELEM.text();
            QStringList stocks;
            for (int w = 1; w <= n; ++w)
                stocks << GetArchiveFieldValue(ArticlesArchive.get(), record, first + w - 1).trimmed();
            // Column 0 carries the untouched stock texts, such as "5|0|12" for three warehouses.
            // CheckWarehouseRow fills the visible stock cells from it each time, so this text is
            // the row's reference.
            SetGridCellText(StringGrid1, row, 0, stocks.join(u'|'));
        }
        SetGridCellText(StringGrid1, row, 4, FormatNumber(QuantityFormatCode, false, r->REC.QTA1));
        SetGridCellText(StringGrid1, row, SourceColumn(), FormatWarehouseName(WarehouseListEntry(row - 1)));
    }
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < StringGrid1->columnCount(); ++c) {
            // Flags can be set only on an existing item, so blank cells get one here. Only the
            // chooser cells below the header stay editable, and a double click on a stock cell can
            // thus mean a choice instead of opening an editor.
            QTableWidgetItem* item = StringGrid1->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                StringGrid1->setItem(r, c, item);
            }
            if (r == 0 || c < SourceColumn())
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    ApplyGridStyle(StringGrid1);
    if (rows >= 1)
        StringGrid1->setCurrentCell(1, SourceColumn());
    sizeColumns();
}

// Resize events can arrive before Prepare has filled the grid, hence the test for no rows. Column
// 0 is squeezed to a sliver because it holds working data, not text for the user.
void TFormMagazz::sizeColumns()
{
    if (StringGrid1->rowCount() == 0)
        return;
    AutoSizeGridColumnsDefault(StringGrid1, 1, StringGrid1->columnCount() - 1, 0, StringGrid1->rowCount() - 1, 3,
                               false);
    SetGridColumnWidth(StringGrid1, 0, 3);
}

// Rereads one row from its cells, so it must follow every change to a chooser cell. It rewrites
// the stock cells, expands a valid number to the full warehouse name, stores the wrong flag and
// repaints.
void TFormMagazz::CheckWarehouseRow(int row)
{
    if (row < 1 || row >= StringGrid1->rowCount())
        return;
    const int n = warehouseCount;
    const QStringList stockTexts = GridCellText(StringGrid1, row, 0).split(u'|');
    std::vector<double> stocks(size_t(n), 0.0);
    // Collects a parse failure from any stock or from the quantity, so that one report covers the
    // whole row once it has been painted.
    bool numericError = false;
    for (int w = 1; w <= n; ++w) {
        const QString text = w <= stockTexts.size() ? stockTexts.at(w - 1) : QString();
        SetGridCellText(StringGrid1, row, 4 + w, text);
        stocks[size_t(w - 1)] = ParseNumberFlag(text, QuantityFormatCode, numericError);
    }
    const double quantity = ParseNumberFlag(GridCellText(StringGrid1, row, 4), QuantityFormatCode, numericError);
    if (quantity != 0) {
        const int source = ReadWarehouseChooserText(GridCellText(StringGrid1, row, SourceColumn()));
        const int destination =
            mode == kWarehouseMove ? ReadWarehouseChooserText(GridCellText(StringGrid1, row, DestinationColumn())) : 0;
        const bool sourceValid = source >= 1 && source <= n;
        // A typed "2" becomes the full name of warehouse 2. An invalid number stays as typed, so
        // the user can see what was refused.
        if (sourceValid)
            SetGridCellText(StringGrid1, row, SourceColumn(), FormatWarehouseName(source));
        // By the rule declared for this check, a quantity of 5 with stocks 3 and 10 is wrong for
        // unloading from warehouse 1 and right for warehouse 2. In load mode the held quantity
        // does not count.
        const bool wrong = IsWarehouseChoiceWrong(mode, n, quantity, stocks, source, destination);
        // A destination equal to the source is left as typed instead of being expanded.
        if (mode == kWarehouseMove && destination >= 1 && destination <= n && destination != source)
            SetGridCellText(StringGrid1, row, DestinationColumn(), FormatWarehouseName(destination));
        wrong_[size_t(row)] = wrong;
        // The mark is part of the number cell: row 3 shows "*3" while wrong and "3" again once
        // corrected.
        SetGridCellText(StringGrid1, row, 1, (wrong ? QStringLiteral("*") : QString()) + QString::number(row));
    }
    paintRow(row);
    ReportNumericError(numericError, QString());
    updateWarningLine();
}

void TFormMagazz::CheckAllRows()
{
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        CheckWarehouseRow(row);
}

// Looks at all rows because correcting one must not hide the warning while another is still wrong.
void TFormMagazz::updateWarningLine()
{
    bool anyWrong = false;
    for (bool w : wrong_)
        anyWrong = anyWrong || w;
    LabelAttenzione->setVisible(okShown && anyWrong);
}

void TFormMagazz::paintRow(int row)
{
    const bool wrong = IsRowWrong(row);
    // Choice 2 highlights column 6, the stock of warehouse 2. No choice gives column 4, which lies
    // before the first painted column, so no stock is highlighted. In a move the radio group
    // decides whether the source or the destination is highlighted.
    const int chosenColumn = 4 + ReadWarehouseChooserText(GridCellText(StringGrid1, row, TargetColumn()));
    for (int c = 5; c < StringGrid1->columnCount(); ++c) {
        QTableWidgetItem* item = StringGrid1->item(row, c);
        if (!item)
            continue;
        // Wrong rows take the warning background; the others alternate, white on odd rows. The
        // chooser columns then get a shifted shade of the same colour to set them apart from the
        // stocks.
        int background = wrong ? kWrongWarehouseRowColour : row % 2 == 1 ? 0xFFFFFF : TableRowColour2;
        if (c >= SourceColumn())
            background = ShiftColourBrightness(background, -6);
        item->setBackground(ColourFromWindowsValue(background));
        const bool chooser = c >= SourceColumn();
        const bool chosen = chooser || c == chosenColumn;
        item->setForeground(ColourFromWindowsValue(chosen ? (wrong ? kRed : kGreen) : 0));
        item->setTextAlignment(chooser ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Only the stock columns act as a choice: column 5 is warehouse 1, so column 7 chooses warehouse
// 3. Chooser cells are left to their own editor.
void TFormMagazz::StringGrid1DblClick(int row, int column)
{
    if (row < 1 || column < 5 || column > 4 + warehouseCount)
        return;
    SetGridCellText(StringGrid1, row, TargetColumn(), FormatWarehouseName(column - 4));
    CheckWarehouseRow(row);
}

void TFormMagazz::StringGrid1Click(int row, int /*column*/)
{
    CheckWarehouseRow(row);
}

// The row is checked before the cursor moves, so a warehouse copied with "+" is tested against
// this row's own stocks. From the last column Enter goes to the chooser of the next row, while Tab
// stays where it is; on the last row both stay.
void TFormMagazz::StringGrid1KeyEnter(bool tab)
{
    const int row = StringGrid1->currentRow();
    const int column = StringGrid1->currentColumn();
    if (row < 1 || column < 0)
        return;
    applyPlusRule(StringGrid1, row, column);
    CheckWarehouseRow(row);
    const int last = StringGrid1->columnCount() - 1;
    if (column < last)
        StringGrid1->setCurrentCell(row, column + 1);
    else if (!tab && row + 1 < StringGrid1->rowCount())
        StringGrid1->setCurrentCell(row + 1, SourceColumn());
}

void TFormMagazz::RadioGroup1Click()
{
    CheckBox1->setText(RadioGroup1->itemIndex() == 0 ? QStringLiteral("Scarica tutti gli articoli da questo magazzino")
                                                     : QStringLiteral("Carica tutti gli articoli su questo magazzino"));
}

// Combo index 0 stands for warehouse 1. The name goes into TargetColumn of every row, replacing
// earlier choices, and the check afterwards marks the rows where it does not fit.
void TFormMagazz::writeChoiceToAllRows()
{
    const QString name = FormatWarehouseName(ComboBox1->currentIndex() + 1);
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        SetGridCellText(StringGrid1, row, TargetColumn(), name);
    CheckAllRows();
}

// Clearing the tick changes nothing in the grid; the rows keep the warehouse already written.
void TFormMagazz::CheckBox1Click()
{
    if (CheckBox1->isChecked())
        writeChoiceToAllRows();
}

void TFormMagazz::ComboBox1Change()
{
    if (CheckBox1->isChecked())
        writeChoiceToAllRows();
}

// Rows marked wrong do not hold back either path; the cells are passed on as they stand. In a
// move, Accepted means that the user confirmed, whatever PostWarehouseTransfer returns.
void TFormMagazz::BitBtnOkClick()
{
    if (mode == kWarehouseMove) {
        bool confirmed = AskYesNo(QStringLiteral("Confermi spostamento Merce"));
        if (confirmed) {
            std::vector<WarehouseTransferChoice> choices;
            // Every grid row adds an entry, even without a valid choice, because choices[i] must
            // belong to document row i.
            for (int row = 1; row < StringGrid1->rowCount(); ++row)
                choices.push_back({ReadWarehouseChooserText(GridCellText(StringGrid1, row, SourceColumn())),
                                   ReadWarehouseChooserText(GridCellText(StringGrid1, row, DestinationColumn()))});
            PostWarehouseTransfer(number, day, month, description, year, choices);
        }
        // Runs on a refusal as well, so the caller finds no warehouse list after a move either
        // way.
        WarehouseMovementList.clear();
        done(confirmed ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    QStringList list;
    // Cells "2-Mag. Nord", "1" and blank give "2|1|0". The 0 holds the place of a row without a
    // choice, so later entries stay aligned with their rows.
    for (int row = 1; row < StringGrid1->rowCount(); ++row)
        list << QString::number(ReadWarehouseChooserText(GridCellText(StringGrid1, row, SourceColumn())));
    WarehouseMovementList = list.join(u'|');
    accept();
}

// WarehouseMovementList is left as the caller filled it.
void TFormMagazz::BitBtnAnnullaClick()
{
    reject();
}

// Handles Enter and Tab while the grid itself has the focus and no cell editor is open. Returning
// true keeps QTableWidget from adding its own Tab movement to the one made here.
bool TFormMagazz::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            StringGrid1KeyEnter(key == Qt::Key_Tab);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMagazz::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    sizeColumns();
}

void TFormMagazz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyWindowColours(this, Panel1);
}

// The month comes last here but directly after the day in PostWarehouseTransfer. All are plain
// ints, so a swapped argument would compile without complaint.
bool ShowWarehouseMovementDialog(int mode, int number, int day, bool okShown, const QString& description, int year,
                                 int month)
{
    // A move a kill cut short is completed before the stocks are shown.
    CompleteInterruptedWarehouseTransfer();
    TFormMagazz form;
    if (!form.Prepare(mode, okShown))
        return false;
    // These values are read only when Ok posts a move, so setting them after Prepare is early
    // enough, but they must be in place before the dialog is shown.
    form.number = number;
    form.day = day;
    form.month = month;
    form.year = year;
    form.description = description;
    return ShowFormModal(form) == QDialog::Accepted;
}

}  // namespace zel
