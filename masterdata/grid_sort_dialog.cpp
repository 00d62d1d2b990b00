/*
 * Sorts the rows of a table on one column, working on a copy of its texts. The dialog copies the
 * grid into Cells, SortGridRows reorders that copy, and SortStringGridDialog writes the differing
 * cells back only if Sorted was set. The column is treated as text, number or date, by choice or
 * by looking at its cells; dates are turned into numeric keys in the copy for the sort and into
 * text again at the end. A silent request takes the same path with the preset choices and shows no
 * dialog.
 */
#include "masterdata/grid_sort_dialog.h"

#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/wait_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace zel {

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Looks only at the characters, so a text such as "1-2" passes too. A cell that passes but that
// ParseNumber refuses is later compared as text.
bool IsNumberCell(const QString& text)
{
    for (const QChar c : text)
        if (!IsAsciiDigit(c) && c != u' ' && c != u',' && c != u'-' && c != u'.')
            return false;
    return true;
}

bool IsDateCell(const QString& cell)
{
    const QString text = TrimControlChars(cell);
    const qsizetype first = text.indexOf(u'/');
    if (first < 0)
        return false;
    // Two slashes are required, at most 10 characters apart, and nothing but digits and slashes
    // may remain before the date reader is asked. Dates written with dots or dashes therefore do
    // not make a column a date column by detection, although DateKeyOfCell accepts them once the
    // date type is in force.
    const qsizetype second = text.indexOf(u'/', first + 1);
    if (second < 0 || second - first > 10)
        return false;
    for (const QChar c : text)
        if (!IsAsciiDigit(c) && c != u'/')
            return false;
    int day = 0;
    int month = 0;
    int year = 0;
    return ParseDateText(text, day, month, year);
}

// The date key of a cell when it is written as a date, 0 for any other text. The date reader is
// lenient (a text without digits reads as today), so only digits and date separators qualify.
int DateKeyOfCell(const QString& cell)
{
    const QString text = TrimControlChars(cell);
    bool digit = false;
    for (const QChar c : text) {
        if (IsAsciiDigit(c))
            digit = true;
        else if (c != u'/' && c != u'-' && c != u'.' && c != u' ')
            return 0;
    }
    // A negative key is raised to 0, so it counts as "not a date" and the cell's text is kept.
    return digit ? std::max(DateTextToKey35(text), 0) : 0;
}

// Blank cells, and rows too short to have the column, are skipped, and one failing cell settles
// the answer. A column with only blanks returns false, so detection leaves it as text. The column
// must not be negative.
bool ColumnCellsPass(const GridCells& cells, int column, int firstRow, bool (*test)(const QString&))
{
    bool any = false;
    for (std::size_t r = std::size_t(std::max(firstRow, 0)); r < cells.size(); ++r) {
        const QString& text = column < cells[r].size() ? cells[r][column] : QString();
        if (IsBlank(text))
            continue;
        if (!test(text))
            return false;
        any = true;
    }
    return any;
}

// Gives an empty text outside the table, so the dialog can ask for headings even when the grid is
// empty.
QString CellAt(const GridCells& cells, int row, int column)
{
    if (row < 0 || std::size_t(row) >= cells.size() || column < 0 || column >= cells[std::size_t(row)].size())
        return {};
    return cells[std::size_t(row)][column];
}

// One row's key, read once: the comparison of two rows is CompareCellValues on their texts.
struct SortKey {
    // Meaningful only when isNumber is set.
    double number = 0;
    bool isNumber = false;
    QString text;
};

// Ties the wait window to a scope, so that it is hidden on every way out of the sort once shown.
// Copying is forbidden because a second object would hide the window again.
class WaitWindowScope {
public:
    explicit WaitWindowScope(bool show) : shown_(show)
    {
        if (shown_)
            ShowWaitWindow(QStringLiteral("Ordino Tabella"), false);
    }
    ~WaitWindowScope()
    {
        if (shown_)
            HideWaitWindow();
    }
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;

private:
    bool shown_;
};

}  // namespace

// In both modes 0 means off, 1 forced and 2 detected from the cells. The automatic choice sets
// both to 2, and SortGridRows then tries number before date.
void ColumnTypeToModes(int typeChoice, int& numberMode, int& dateMode)
{
    numberMode = 0;
    dateMode = 0;
    if (typeChoice == kColumnNumber)
        numberMode = 1;
    else if (typeChoice == kColumnDate)
        dateMode = 1;
    else if (typeChoice == kColumnAuto)
        numberMode = dateMode = 2;
}

// Not an exact inverse of ColumnTypeToModes: a forced mode wins over a detected one, date before
// number, and a single 2 is enough for the automatic choice. Modes 2 and 0 thus come back from the
// dialog as 2 and 2.
int ModesToColumnType(int numberMode, int dateMode)
{
    if (dateMode == 1)
        return kColumnDate;
    if (numberMode == 1)
        return kColumnNumber;
    if (numberMode == 2 || dateMode == 2)
        return kColumnAuto;
    return kColumnText;
}

bool IsNumericSortColumn(const GridCells& cells, int column, int firstRow)
{
    return ColumnCellsPass(cells, column, firstRow, IsNumberCell);
}

bool IsDateSortColumn(const GridCells& cells, int column, int firstRow)
{
    return ColumnCellsPass(cells, column, firstRow, IsDateCell);
}

// Sorts rows firstRow..lastRow in place and returns false, with the cells untouched, when there is
// nothing to sort, the column is unusable or ConfirmLongSort stops it. The width is taken from the
// first row, and each row in the range must reach the sort column. An empty progress function is
// allowed and brings up the wait window instead.
bool SortGridRows(GridCells& cells, int column, int firstMovedColumn, int dateMode, int numberMode, int order,
                  int lastRow, int firstRow, const std::function<void(int, int)>& progress)
{
    const int columnCount = cells.empty() ? 0 : int(cells[0].size());
    lastRow = std::min(lastRow, int(cells.size()) - 1);
    firstRow = std::max(firstRow, 0);
    const int rowCount = lastRow - firstRow + 1;
    // A sort column left of the first moved one is refused, because its cells would stay put while
    // the rest of their rows moved. ConfirmLongSort stands last, so it is called only for a sort
    // that could otherwise run; true stops it.
    if (column < firstMovedColumn || column < 0 || column >= columnCount || lastRow <= 0 || rowCount < 2 ||
        ConfirmLongSort(lastRow))
        return false;
    const WaitWindowScope wait(!progress);
    if (progress)
        progress(0, rowCount);

    bool numeric = numberMode == 1 || (numberMode == 2 && IsNumericSortColumn(cells, column, firstRow));
    bool dates = false;
    // Texts that are not dates keep their text: they sort as key 0 and get it back afterwards.
    std::vector<QString> keptTexts;
    if (!numeric) {
        dates = dateMode == 1 || (dateMode == 2 && IsDateSortColumn(cells, column, firstRow));
        if (dates) {
            numeric = true;
            // Indexed by the row's offset before the sort, which is why positions is needed to
            // find a text again afterwards.
            keptTexts.resize(static_cast<std::size_t>(rowCount));
            for (int r = firstRow; r <= lastRow; ++r) {
                QString& cell = cells[std::size_t(r)][column];
                const int key = DateKeyOfCell(cell);
                if (key == 0)
                    keptTexts[std::size_t(r - firstRow)] = cell;
                // From here on the column holds keys and is sorted as numbers, with non-dates as
                // 0: last in descending order, first in ascending order.
                cell = QString::number(key);
            }
        }
    }
    // The automatic order is ascending for texts and descending for numbers; dates count as
    // numbers here, so the latest comes first.
    const bool ascending = order == kSortAscending || (order == kSortAuto && !numeric);

    std::vector<SortKey> keys(static_cast<std::size_t>(rowCount));
    int numbers = 0;
    for (int i = 0; i < rowCount; ++i) {
        SortKey& key = keys[std::size_t(i)];
        const QString& cell = cells[std::size_t(firstRow + i)][column];
        // A cell that cannot be read as a number keeps isNumber false, and this count decides
        // below which sorting method is used.
        if (numeric && ParseNumber(cell, key.number, 17)) {
            key.isNumber = true;
            ++numbers;
        }
    }
    // Text keys are compared only when some cell is not a number.
    if (numbers < rowCount)
        for (int i = 0; i < rowCount; ++i)
            keys[std::size_t(i)].text = MakeSortKey(cells[std::size_t(firstRow + i)][column]);
    // CompareCellValues (numeric, ascending, lower row's cell, upper row's cell).
    const auto before = [&](int lower, int upper) {
        // True when the lower row must go above the upper one. The comparison is strict, so equal
        // cells keep their order; a number against a text is compared by the text keys of both.
        const SortKey& a = keys[std::size_t(lower)];
        const SortKey& b = keys[std::size_t(upper)];
        if (a.isNumber && b.isNumber)
            return ascending ? a.number < b.number : a.number > b.number;
        return ascending ? a.text < b.text : a.text > b.text;
    };

    std::vector<int> positions(static_cast<std::size_t>(rowCount));
    std::iota(positions.begin(), positions.end(), 0);
    if (numbers == 0 || numbers == rowCount) {
        // One kind of key orders the rows strictly: the exchange sort's stable result is the one
        // stable order there is.
        std::stable_sort(positions.begin(), positions.end(), before);
    } else {
        // Numbers mixed with texts do not form an order, so the result depends on which pairs are
        // compared: keep the exchange sort's sequence, on positions.
        int top = 0;
        // Each pass carries rows upwards from the bottom. Everything above the last swap is then
        // settled, so the next pass stops there. With 3, 1, 2 ascending, the first pass gives 1,
        // 3, 2 and top 1, the second gives 1, 2, 3 and top 2, which ends the loop. A pass without
        // swaps leaves lastSwap at the last row and ends it too.
        while (top < rowCount - 1) {
            int lastSwap = rowCount - 1;
            for (int r = rowCount - 1; r > top; --r) {
                if (before(positions[std::size_t(r)], positions[std::size_t(r - 1)])) {
                    std::swap(positions[std::size_t(r)], positions[std::size_t(r - 1)]);
                    lastSwap = r;
                }
            }
            top = lastSwap;
            if (progress)
                progress(top, rowCount);
        }
    }

    // The rows move once, from the first moved column on.
    std::vector<QStringList> moved(static_cast<std::size_t>(rowCount));
    // All rows are copied out before any is written, otherwise a row could be overwritten before
    // its new place had received it.
    for (int i = 0; i < rowCount; ++i)
        moved[std::size_t(i)] = cells[std::size_t(firstRow + positions[std::size_t(i)])];
    for (int i = 0; i < rowCount; ++i) {
        QStringList& row = cells[std::size_t(firstRow + i)];
        const QStringList& from = moved[std::size_t(i)];
        // Columns before firstMovedColumn keep their cells: with 1, column 0 stays as it is while
        // the rest of each row moves.
        for (int c = std::max(firstMovedColumn, 0); c < columnCount && c < row.size() && c < from.size(); ++c)
            row[c] = from[c];
    }

    if (dates) {
        for (int i = 0; i < rowCount; ++i) {
            const int from = positions[std::size_t(i)];
            QString& cell = cells[std::size_t(firstRow + i)][column];
            // The keys have moved with their rows, so the cell itself tells which date to write.
            // Dates come back in the form DateKey35ToDateText gives, which may differ from what
            // was typed; key 0 takes the original text from the offset the row had before the
            // sort.
            const int key = ParseIntegerOrZero(cell);
            cell = key == 0 ? keptTexts[std::size_t(from)] : DateKey35ToDateText(key);
        }
    }
    // The stable sort reports nothing while it runs, so this call is what fills the bar in that
    // case.
    if (progress)
        progress(rowCount, rowCount);
    return true;
}

// --- The dialog ------------------------------------------------------------------------------------

TFormTabOrd::TFormTabOrd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTabOrd"));
    setWindowTitle(QStringLiteral("Ordinamento Dati"));
    auto* main = new QVBoxLayout(this);
    LabelNota = new QLabel(this);
    LabelNota->setWordWrap(true);
    main->addWidget(LabelNota);

    auto* columnRow = new QHBoxLayout;
    LabelColonna = new QLabel(QStringLiteral("Colonna rispetto a cui ordinare:"), this);
    ComboColonna = new QComboBox(this);
    ComboColonna->setMinimumContentsLength(20);
    columnRow->addWidget(LabelColonna);
    columnRow->addWidget(ComboColonna, 1);
    main->addLayout(columnRow);

    auto* choices = new QHBoxLayout;
    RadioGroupOrdine = new RadioGroupBox(QStringLiteral(" Ordine "), this);
    // The chosen index goes to SortGridRows unchanged as the order, so these items must stay in
    // step with the kSort constants. The same holds for the column types below and the kColumn
    // constants.
    RadioGroupOrdine->setItems({QStringLiteral("Decrescente  (9 - 1;   Z - A)"),
                                QStringLiteral("Crescente  (1 - 9;   A - Z)"), QStringLiteral("Auto")});
    RadioGroupTipo = new RadioGroupBox(QStringLiteral(" Tipo colonna "), this);
    RadioGroupTipo->setItems({QStringLiteral("Alfanumerica"), QStringLiteral("Numerica"),
                              QStringLiteral("Data (gg/mm/aaaa)"), QStringLiteral("Auto")});
    choices->addWidget(RadioGroupOrdine);
    choices->addWidget(RadioGroupTipo);
    main->addLayout(choices);

    LabelElementi = new QLabel(this);
    main->addWidget(LabelElementi);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    main->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    ButtonOrdina = new QPushButton(QStringLiteral("Ordina"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonOrdina->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOrdina);
    buttons->addWidget(ButtonChiudi);
    main->addLayout(buttons);

    connect(ButtonOrdina, &QPushButton::clicked, this, [this] { ButtonOrdinaClick(); });
    connect(ButtonChiudi, &QPushButton::clicked, this, [this] { ButtonChiudiClick(); });
}

// Must run before SortWithChoices, silent or not, since it fills the copy, the row range and the
// controls the sort reads. A null grid gives an empty copy.
void TFormTabOrd::PrepareSortDialog(const QTableWidget* grid, const GridSortRequest& request)
{
    setWindowTitle(request.Caption.isEmpty() ? QStringLiteral("Ordinamento Dati") : request.Caption);
    LabelNota->setText(ShortenWithEllipsis(request.LabelText, 60));
    LabelNota->setVisible(!request.LabelText.isEmpty());

    const int rows = grid ? grid->rowCount() : 0;
    const int columns = grid ? grid->columnCount() : 0;
    Cells.assign(std::size_t(rows), QStringList());
    for (int r = 0; r < rows; ++r) {
        QStringList& row = Cells[std::size_t(r)];
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            // A cell without an item becomes an empty text, so every row of the copy has the full
            // width that SortGridRows relies on.
            row << (item ? item->text() : QString());
        }
    }
    Sorted = false;

    FirstMovedColumn = std::clamp(request.FurtherColumn, 0, std::max(columns - 1, 0));
    // At least 1, because the row above the first sorted one supplies the column names. A last row
    // before the first means "to the end": for 10 rows with both set to 0 the range is 1..9, shown
    // as 9 elements.
    FirstRow = std::max(request.FirstRow, 1);
    LastRow = request.LastRow < FirstRow ? rows - 1 : request.LastRow;

    ComboColonna->clear();
    for (int c = 0; c < columns; ++c)
        ComboColonna->addItem(CellAt(Cells, FirstRow - 1, c));
    // Without a valid preselection no column is chosen; the index -1 then makes SortGridRows
    // return false.
    ComboColonna->setCurrentIndex(request.PreselectedColumn >= 0 && request.PreselectedColumn < columns
                                      ? request.PreselectedColumn
                                      : -1);
    RadioGroupOrdine->setItemIndex(std::clamp(request.OrderIndex, 0, 2));
    RadioGroupTipo->setItemIndex(ModesToColumnType(request.NumericMode, request.DateMode));
    LabelElementi->setText(QString::number(std::max(LastRow - FirstRow + 1, 1)) +
                           QStringLiteral(" elementi da ordinare"));
    ProgressBar1->hide();
}

void TFormTabOrd::SortWithChoices(bool showProgress)
{
    int numberMode = 0;
    int dateMode = 0;
    ColumnTypeToModes(RadioGroupTipo->itemIndex(), numberMode, dateMode);
    // Left empty when no progress is wanted, which is how SortGridRows knows to show the wait
    // window.
    std::function<void(int, int)> progress;
    if (showProgress) {
        progress = [this](int settled, int total) {
            ProgressBar1->setMaximum(total);
            ProgressBar1->setValue(settled);
        };
        ProgressBar1->show();
    }
    if (SortGridRows(Cells, ComboColonna->currentIndex(), FirstMovedColumn, dateMode, numberMode,
                     RadioGroupOrdine->itemIndex(), LastRow, FirstRow, progress))
        Sorted = true;
}

void TFormTabOrd::ButtonOrdinaClick()
{
    SortWithChoices(true);
    // The dialog closes whether or not the sort took place; the caller goes by Sorted, not by the
    // dialog's result.
    accept();
}

void TFormTabOrd::ButtonChiudiClick()
{
    reject();
}

void SortStringGridDialog(QTableWidget* grid, const GridSortRequest& request)
{
    if (!grid)
        return;
    TFormTabOrd form;
    form.PrepareSortDialog(grid, request);
    // The silent sort reads the same controls, which PrepareSortDialog has already set from the
    // request.
    if (request.Silent)
        form.SortWithChoices(false);
    else
        ShowFormModal(form);
    if (!form.Sorted)
        return;
    // Only changed cells are written: the rest of the copy is the grid itself.
    for (int r = 0; r < grid->rowCount() && std::size_t(r) < form.Cells.size(); ++r) {
        const QStringList& row = form.Cells[std::size_t(r)];
        for (int c = 0; c < grid->columnCount() && c < row.size(); ++c) {
            QTableWidgetItem* item = grid->item(r, c);
            // Skipping equal texts also avoids needless change signals from the table. Only the
            // text is replaced, so an item's colours, font and other data stay with the cell and
            // do not follow the row.
            if (item && item->text() == row[c])
                continue;
            // A missing item already reads as empty, so none is created for an empty text. Items
            // created below belong to the table once setItem has taken them.
            if (!item && row[c].isEmpty())
                continue;
            if (item)
                item->setText(row[c]);
            else
                grid->setItem(r, c, new QTableWidgetItem(row[c]));
        }
    }
}

void SortJvStringGridDialog(QTableWidget* grid, const GridSortRequest& request)
{
    SortStringGridDialog(grid, request);
}

}  // namespace zel
