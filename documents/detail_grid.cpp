/*
 * Looks after the detail table itself: which rows are used, how many it holds and how they are
 * numbered, the text colour of its columns, the touch keys and the checks that compare article
 * codes. Row 0 is the heading, so data loops start at 1, and numbered column letters become grid
 * positions through DetailColumnPosition. CountDetailGridRows is the usual starting point of a
 * pass over the used rows, and it also refreshes the row commands. A small private state holds the
 * row-count flag and a pending cell change, and it is reset together with the shared
 * DetailGridState.
 */
#include "documents/detail_grid.h"

#include "archive/archive_model.h"
#include "archive/role_accessors.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"

#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// fewRows is written when the grid is sized for a document; cellChanged is a one-shot flag that
// the next touch key uses up.
struct GridLocalState {
    bool fewRows = true;
    bool cellChanged = false;
};

GridLocalState gridState;
DetailGridStateSet detailGridState;

// Fresh values are assigned into the existing objects, so the public reference DetailGridState
// stays bound to the same storage after a reset.
const StateResetRegistration resetGrid([] {
    gridState = GridLocalState();
    detailGridState = DetailGridStateSet();
});

// Windows colour values.
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;

QTableWidget* grid()
{
    return DetailFormInstance().JvSg;
}

int col(int letter)
{
    return DetailColumnPosition(letter);
}

QString cell(int row, int letter)
{
    return GridCellText(grid(), row, col(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(grid(), row, col(letter), text);
}

}  // namespace

DetailGridStateSet& DetailGridState = detailGridState;

QString ProtectCostText(const QString& text)
{
    return CanSeePurchaseCosts() ? text : ScrambleUserFileLine(text);
}

// The scan runs from the bottom, so blank rows between used ones are included in the count.
// Calling it has a side effect: the commands are enabled or disabled for the result, also when it
// is 0.
int CountDetailGridRows()
{
    QTableWidget* g = grid();
    for (int row = g->rowCount() - 1; row >= 1; --row) {
        if (!IsBlank(cell(row, 1) + cell(row, 2))) {
            UpdateRowCommands(row);
            return row;
        }
    }
    UpdateRowCommands(0);
    return 0;
}

// The grid grows here but is not shrunk. A document of 30 rows asks for 131: the heading, its own
// 30 and 100 free ones.
void EnsureDetailGridRows(int documentRows)
{
    const int wanted = documentRows + (DocumentParameters.MoreInitialDetailRows ? 601 : 101);
    if (grid()->rowCount() < wanted)
        grid()->setRowCount(wanted);
    gridState.fewRows = documentRows <= 100;
    RenumberDetailRows(true);
}

bool DetailGridHasFewRows()
{
    return gridState.fewRows;
}

void RenumberDetailRows(bool all)
{
    QTableWidget* g = grid();
    for (int row = 1; row < g->rowCount(); ++row) {
        if (all || GridCellText(g, row, 0) == QStringLiteral("New"))
            SetGridCellText(g, row, 0, QString::number(row));
    }
}

void ClearDetailGrid()
{
    QTableWidget* g = grid();
    for (int row = 1; row < g->rowCount(); ++row) {
        for (int column = 1; column < kDetailGridColumns && column < g->columnCount(); ++column) {
            // A cell without an item has no text to blank, so it is passed over.
            if (g->item(row, column))
                SetGridCellText(g, row, column, QString());
        }
    }
}

int GetDetailGridFontColor(int column)
{
    // White text on the white background that GetDetailGridCellColor gives these two columns keeps
    // their working codes from showing; the protected cost column below works the same way.
    if (column == kMarkerColumn || column == kBomColumn)
        return kWhite;
    if (column == col(1) || column == col(2))
        return kNavy;
    if (column == col(5))
        return kMaroon;
    if (column == col(4))
        return kRed;
    if (column == col(14) && !CanSeePurchaseCosts())
        return kWhite;
    return kBlack;
}

bool IsDetailGridNumericColumn(int column)
{
    for (int letter : {5, 3, 4, 6, 7, 14}) {
        if (column == col(letter))
            return true;
    }
    return false;
}

void NoteDetailCellChanged()
{
    gridState.cellChanged = true;
}

void TouchKeyInput(const QString& text)
{
    QTableWidget* g = grid();
    const int row = g->currentRow();
    const int column = g->currentColumn();
    if (row < 1 || column < 0)
        return;
    // With "12" in the cell, key "3" gives "123"; after a noted cell change it gives "3", and the
    // following key appends again.
    const QString old = gridState.cellChanged ? QString() : GridCellText(g, row, column);
    gridState.cellChanged = false;
    SetGridCellText(g, row, column, old + text);
}

void TouchKeyBackspace()
{
    QTableWidget* g = grid();
    const int row = g->currentRow();
    const int column = g->currentColumn();
    if (row < 1 || column < 0)
        return;
    QString text = GridCellText(g, row, column);
    text.chop(1);
    SetGridCellText(g, row, column, text);
}

void TouchKeyClear()
{
    QTableWidget* g = grid();
    const int row = g->currentRow();
    const int column = g->currentColumn();
    if (row < 1 || column < 0)
        return;
    SetGridCellText(g, row, column, QString());
}

void TotalQuantitiesByArticle(bool markModified)
{
    // Column O is the working column of the kinds that total their quantities by article.
    const int n = CountDetailGridRows();
    // Column O first receives a copy of the quantity of each row with a code. The second pass then
    // folds later rows into the first of their code: A 2, B 1, A 3 becomes 5, 1 and blank.
    for (int row = 1; row <= n; ++row)
        setCell(row, 15, cell(row, 1).isEmpty() ? QString() : cell(row, 3));
    bool failed = false;
    for (int row = 1; row <= n; ++row) {
        const QString code = cell(row, 1);
        // A blank O here also marks a row already added to an earlier one, which must not start a
        // total of its own.
        if (code.isEmpty() || cell(row, 15).isEmpty())
            continue;
        double total = ParseNumberFlag(cell(row, 15), QuantityFormatCode, failed);
        bool merged = false;
        for (int later = row + 1; later <= n; ++later) {
            if (cell(later, 1) != code || cell(later, 15).isEmpty())
                continue;
            total += ParseNumberFlag(cell(later, 15), QuantityFormatCode, failed);
            setCell(later, 15, QString());
            merged = true;
        }
        if (merged)
            setCell(row, 15, FormatNumber(QuantityFormatCode, true, total));
    }
    ReportNumericError(failed, QStringLiteral("Quantità"));
    if (markModified)
        SetDocumentModified(true);
}

void CheckDuplicateArticles()
{
    const int n = CountDetailGridRows();
    const QString name = GetElementNameSingular(ArticlesArchive.get());
    // The search ends at the first match, and blank codes are not compared, so description-only
    // rows do not count as duplicates.
    for (int row = 1; row < n; ++row) {
        const QString code = cell(row, 1);
        if (IsBlank(code))
            continue;
        for (int later = row + 1; later <= n; ++later) {
            if (cell(later, 1) == code) {
                ShowWarning(name + QStringLiteral(" (") + code + QStringLiteral(") ") + QStringLiteral("duplicato"));
                return;
            }
        }
    }
    ShowInfo(QStringLiteral("Nessun ") + name + QStringLiteral(" Duplicato"));
}

QString GetPercentRowBaseAmount(int row)
{
    for (int base = row - 1; base >= 1; --base) {
        if (cell(base, 8).trimmed() == QStringLiteral("%") || IsBlank(cell(base, 6)))
            continue;
        const QString discount = cell(base, 4);
        if (IsBlank(discount))
            return cell(base, 6);
        bool failed = false;
        const double quantity = ParseNumberFlag(cell(base, 3), QuantityFormatCode, failed);
        const double price = ParseNumberFlag(cell(base, 5), GetPriceFormatCode(), failed);
        ReportNumericError(failed, QString());
        // The returned base is before discount, because the percent row now carries the same
        // discount itself. For quantity 2, price 50 and discount 10 the base is 100, not 90, so
        // the discount is not taken twice.
        setCell(row, 4, discount);
        return FormatNumber(GetPriceFormatCode(), false, quantity * price);
    }
    return QString();
}

}  // namespace zel
