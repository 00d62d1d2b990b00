/*
 * Fills a table with the rows of CurrentDocumentRows and supplies the colours and alignment for
 * drawing them. A fill first turns the user's column order into grid positions, then writes
 * captions and cells through that mapping, recomputing each row's amount on the way. The mapping
 * lives in one state shared by all grids; the colour and alignment functions, and the delegate
 * that calls them while painting, read it back. A grid is therefore drawn correctly only while the
 * latest fill used the same layout.
 */
#include "documents/detail_rows_grid.h"

#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_columns.h"
#include "core/grid_helpers.h"
#include "core/column_order.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_texts.h"
#include "documents/document_totals.h"
#include "masterdata/category_tables.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <array>

namespace zel {

namespace {

// The table's columns in their default order (without document numbers).
enum RowsColumn {
    // The values index the positions array and are not grid columns. The fill loops add an offset
    // to kCategory6 and kExtra1, so the four category and six extra entries must stay consecutive.
    kNumber = 0, kCode, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kExtra1, kExtra6 = kExtra1 + 5,
};
constexpr int kTableColumns = kExtra6 + 1;
// The category kinds in the order of the columns from kCategory6 to kCategory5; both orders have
// to match, because one loop index serves for the two.
constexpr int kCategoryKinds[4] = {6, 3, 4, 5};

// Blue is in the high byte and red in the low one, so 0x800000 is a dark blue and 0x0000FF a full
// red.
constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kNavy = 0x800000;
constexpr int kMaroon = 0x000080;
constexpr int kRed = 0x0000FF;

struct DetailRowsGridState {
    // Grid position of each table column, from the last fill.
    std::array<int, kTableColumns> positions = [] {
        // Until the first fill each column stands at its default position, so the colour functions
        // have valid positions to read from the start.
        std::array<int, kTableColumns> p{};
        for (int i = 0; i < kTableColumns; ++i)
            p[size_t(i)] = i;
        return p;
    }();
    // Set after the first auto-sizing. It is one flag for all grids, not one for each.
    bool autoSized = false;
};

DetailRowsGridState rowsGridState;
const StateResetRegistration resetRowsGrid([] { rowsGridState = DetailRowsGridState(); });

// The walk over the table's columns: the default position and the column letter advance together,
// the cost letter N skipped (the grid has no cost column).
struct DetailRowsColumnStep {
    int position;
    QChar letter = QLatin1Char('A');
};

void NextDetailRowsColumn(DetailRowsColumnStep& step)
{
    // The position rises by one at each step, while the letter jumps from M to O. So kCategory5
    // has letter M at position 13 and kExtra1 letter O at position 14, when there are no document
    // numbers.
    ++step.position;
    step.letter = QChar(step.letter.unicode() + 1);
    if (step.letter == QLatin1Char('N'))
        step.letter = QLatin1Char('O');
}

void computePositions(bool withDocumentNumbers, int columnCount)
{
    QString order = DetailColumnOrder.toUpper();
    // The cost letter is taken out before searching, so that an index in the order counts only
    // columns this grid has. "BNAC" becomes "BAC", which puts B at 1 and A at 2, or at 2 and 3
    // when the year column shifts them.
    order.remove(QLatin1Char('N'));
    // With document numbers the year takes grid column 1, and everything from the code onwards
    // moves right by one.
    const int shift = withDocumentNumbers ? 1 : 0;
    auto& p = rowsGridState.positions;
    p[kNumber] = 0;
    std::vector<int> wanted;
    std::vector<int> defaults;
    DetailRowsColumnStep step{kCode + shift};
    for (int k = kCode; k < kTableColumns; ++k, NextDetailRowsColumn(step)) {
        defaults.push_back(step.position);
        const int at = DetailColumnOrderOn ? order.indexOf(step.letter) : -1;
        // A real place is at least 1, because column 0 is the number's, so 0 can mark a letter
        // missing from the order.
        wanted.push_back(!DetailColumnOrderOn ? step.position : at >= 0 ? at + 1 + shift : 0);
    }
    // A letter the order leaves out goes after the others, never onto another column's place.
    const std::vector<int> settled = SettleColumnPositions(wanted, defaults, kCode + shift, columnCount - 1);
    for (int k = kCode; k < kTableColumns; ++k)
        p[size_t(k)] = settled[size_t(k - kCode)];
}

QString categoryName(int kind, int number)
{
    // A number below 1 means no category and gives an empty cell. A number beyond the table, or
    // one whose name is blank, is shown as digits, so the row still tells that a category is set.
    if (number < 1)
        return QString();
    if (number <= kCategoryNameCount && !CategoryNames[size_t(kind)][size_t(number)].trimmed().isEmpty())
        return CategoryNames[size_t(kind)][size_t(number)];
    return QString::number(number);
}

QString categoryCaption(int kind)
{
    return GetCategoryKindCaption(kind);
}

QString yearText(std::int32_t anno, bool showSeries)
{
    // One integer carries both year and series, as series index times 9999999 plus the year.
    // 10002023 gives year 2024 and index 1. The year is padded to at least two digits, so 5 reads
    // "05".
    const int year = anno % 9999999;
    QString text = QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0'));
    if (showSeries)
        text += u'/' + QString(SeriesLetterFromIndex(anno / 9999999));
    return text;
}

}  // namespace

void ResetGridRows(QTableWidget* grid, int rows)
{
    grid->setRowCount(std::max(rows, 2));
    for (int r = 1; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            // A cell never written has no item and is already blank, so only existing items are
            // emptied. Row 0 is left alone for the captions.
            if (QTableWidgetItem* item = grid->item(r, c))
                item->setText(QString());
        }
    }
}

void FillDetailRowsGrid(QTableWidget* grid, bool withDocumentNumbers, bool salesPrices, bool alwaysShowSeries)
{
    const int columns = kDetailRowsGridColumns + (withDocumentNumbers ? 1 : 0);
    // The positions must be settled before anything is written, because every put() below goes
    // through them.
    computePositions(withDocumentNumbers, columns);
    grid->setColumnCount(columns);
    ResetGridRows(grid, CountDetailRows() + 1);
    const auto& p = rowsGridState.positions;
    // Takes a column of the enum and writes at its current position. The year has no entry in the
    // enum, so it is written straight to grid column 1.
    auto put = [&](int row, int column, const QString& text) { SetGridCellText(grid, row, p[size_t(column)], text); };

    // Captions.
    put(0, kNumber, withDocumentNumbers ? QStringLiteral("N.Doc") : QStringLiteral("N."));
    if (withDocumentNumbers)
        SetGridCellText(grid, 0, 1, QStringLiteral("Anno"));
    put(0, kCode, QStringLiteral("Codice"));
    put(0, kDescription, QStringLiteral("Descrizione"));
    put(0, kQuantity, QStringLiteral("Quantità"));
    put(0, kDiscount, QStringLiteral("%Sc"));
    put(0, kPrice, salesPrices ? QStringLiteral("Prezzo vend") : QStringLiteral("Costo acqu"));
    put(0, kAmount, QStringLiteral("Importo"));
    put(0, kVat, QStringLiteral("IVA"));
    put(0, kUnit, QStringLiteral("UM"));
    // The same column holds the delivered quantity for orders that track it and the packages
    // otherwise; the number of decimals is chosen by kind as well.
    put(0, kPackages, IsOrderWithDelivered() ? QStringLiteral("Consegnato") : QStringLiteral("Colli"));
    for (int i = 0; i < 4; ++i)
        put(0, kCategory6 + i, categoryCaption(kCategoryKinds[i]));
    for (int i = 0; i < 6; ++i)
        put(0, kExtra1 + i, GetExtraColumnCaptionOrC(i + 1));

    const int priceCode = salesPrices ? SalesPriceFormatCode : PurchaseCostFormatCode;
    // The series letter is needed to tell documents apart only when the kind has more than one
    // series, unless the caller asks for it anyway.
    const bool showSeries = alwaysShowSeries || !HasSingleSeries();
    const int packagesCode = GetPackagesDecimalsForKind();
    int row = 1;
    // The walk ends at the end of the list or of the grid, whichever comes first.
    for (ARTC* a = CurrentDocumentRows.head(); a && row < grid->rowCount(); a = a->Pasucc, ++row) {
        const Rec_DettFatt2v& r = a->REC;
        if (withDocumentNumbers) {
            put(row, kNumber, FormatInteger(a->ecNdoc));
            SetGridCellText(grid, row, 1, yearText(a->ecAnno, showSeries));
        } else {
            put(row, kNumber, QString::number(row));
        }
        put(row, kCode, r.CODART);
        put(row, kDescription, r.DSCR);
        put(row, kQuantity, FormatNumber(QuantityFormatCode, true, r.QTA1));
        QString discount;
        FormatDiscountText(r.SC2, r.SC_3, discount, r.SC1);
        put(row, kDiscount, discount);
        put(row, kPrice, FormatNumber(priceCode, true, r.PRZ));
        // Importo3 is read just below, so the amount is computed first; this updates the row in
        // the list, not only the cell.
        ComputeRowAmount(*a);
        put(row, kAmount, FormatNumber(GetAmountFormatCode(), true, a->Importo3));
        put(row, kVat, FormatNumber(PercentPlusFormatCode, true, r.IVA3));
        put(row, kUnit, r.UM3);
        put(row, kPackages, FormatNumber(packagesCode, true, r.Ncolli));
        // The four codes pair with the kinds 6, 3, 4 and 5 in this order.
        const int numbers[4] = {r.CodProd0, r.CodProd1, r.CodProd2, r.CodProd3};
        for (int i = 0; i < 4; ++i)
            put(row, kCategory6 + i, categoryName(kCategoryKinds[i], numbers[i]));
        for (int i = 0; i < 6; ++i)
            put(row, kExtra1 + i, r.ColAgg[size_t(i)]);
    }
    // Later fills keep the widths the user set.
    if (!rowsGridState.autoSized && row > 1) {
        // A fill that wrote no rows does not use up the single auto-sizing, so the widths are
        // first fitted to real data.
        AutoSizeGridColumnsDefault(grid, 0, columns - 1, 0, grid->rowCount() - 1, -1, false);
        rowsGridState.autoSized = true;
    }
}

int GetDetailRowsColumnColor(int column)
{
    const auto& p = rowsGridState.positions;
    if (column == p[kCode] || column == p[kDescription])
        return kNavy;
    if (column == p[kPrice])
        return kMaroon;
    if (column == p[kDiscount])
        return kRed;
    return kBlack;
}

int GetDetailRowsRowColor(int column, int row)
{
    int colour = row % 2 == 0 ? TableRowColour : kWhite;
    // The amount column is darkened from the row's own colour, so the alternating rows stay
    // visible in it too.
    if (column == rowsGridState.positions[kAmount])
        colour = ShiftColourBrightness(colour, -6);
    return colour;
}

bool IsDetailRowsNumericColumn(int column)
{
    const auto& p = rowsGridState.positions;
    for (int k : {kQuantity, kDiscount, kPrice, kAmount, kVat}) {
        if (column == p[size_t(k)])
            return true;
    }
    return false;
}

namespace {

class DetailRowsGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option first and the overrides come after it, or they would be
        // lost. Row 0 returns early and keeps the captions' ordinary look.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() < 1)
            return;
        const int column = index.column();
        option->backgroundBrush = ColourFromWindowsValue(GetDetailRowsRowColor(column, index.row()));
        option->palette.setColor(QPalette::Text, ColourFromWindowsValue(GetDetailRowsColumnColor(column)));
        option->displayAlignment =
            Qt::AlignVCenter | (IsDetailRowsNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft);
    }
};

}  // namespace

QStyledItemDelegate* CreateDetailRowsGridDelegate(QTableWidget* grid)
{
    // The grid becomes the delegate's parent and deletes it with itself. The delegate is not
    // installed here; the caller has to set it on the grid.
    return new DetailRowsGridDelegate(grid);
}

}  // namespace zel
