/*
 * Moves a personal price list between the loaded CustomPriceItems and a table grid, and the grid's
 * rows to and from list files. FillPersonalListGrid writes the items below the title row, and
 * ReadPersonalListGrid later frees the list and builds it again from the rows that have a code.
 * Both work on the shared global list, so the right customer's list has to be loaded before
 * filling. PersonalListPriceRole stands apart from the grid and only turns a price list number
 * into an article field.
 */
#include "retail/prices/personal_price_list.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/custom_price_lists.h"
#include "retail/grid_list_files.h"
#include "documents/goods/price_list_bom_files.h"

#include <QDate>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// With this DetailDiscountSource, PersonalListPriceRole ignores the applied list.
constexpr int kDiscountBandMode = 3;
// Code to date make five lines in a list file; the row number is not among them.
constexpr int kListLines = 5;

QString text(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

void numberRows(QTableWidget* grid, int from)
{
    // Row 0 holds the titles, so numbering starts at 1 even when from is 0.
    for (int row = std::max(from, 1); row < grid->rowCount(); ++row)
        SetGridCellText(grid, row, kPersonalNumberColumn, QString::number(row));
}

}  // namespace

QStringList PersonalListColumnTitles()
{
    return {QStringLiteral("N."),     QStringLiteral("Codice"), QStringLiteral("Descrizione"),
            QStringLiteral("Prezzo"), QStringLiteral("Sconto"), QStringLiteral("Data")};
}

int LastUsedPersonalListRow(const QTableWidget* grid)
{
    return LastUsedStringGridRow(grid, kPersonalCodeColumn, kPersonalCodeColumn);
}

void GrowPersonalListGrid(QTableWidget* grid, int rows)
{
    if (grid->rowCount() >= rows)
        return;
    // Taken before the resize, so only the new rows get a number.
    const int from = grid->rowCount();
    grid->setRowCount(rows);
    numberRows(grid, from);
}

void FillPersonalListGrid(QTableWidget* grid)
{
    const int items = int(CustomPriceItems.size());
    // The grid never shrinks here, so rows left from a longer list stay and are emptied below
    // before the items go in.
    GrowPersonalListGrid(grid, items + kPersonalSpareRows);
    const QStringList titles = PersonalListColumnTitles();
    for (int column = 0; column < kPersonalColumnCount; ++column)
        SetGridCellText(grid, 0, column, titles[column]);
    numberRows(grid, 1);
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int column = 1; column < kPersonalColumnCount; ++column)
            SetGridCellText(grid, row, column, QString());
    int row = 1;
    for (RecCustomPriceItem& item : CustomPriceItems) {
        // An article not found leaves the description blank, but the row still shows the item's
        // code, price, discounts and date.
        const ELEM* article = FindArticle(item.articleCode, 1);
        SetGridCellText(grid, row, kPersonalCodeColumn, item.articleCode);
        SetGridCellText(grid, row, kPersonalDescriptionColumn,
                        article ? GetElementPredefinedValueTrim(ArticlesArchive.get(), article,
                                                                FieldRole::ArticleDescription)
                                : QString());
        SetGridCellText(grid, row, kPersonalPriceColumn, RoundAndFormatNumber(item.price, SalesPriceFormatCode, true));
        QString discounts;
        FormatDiscountText(item.discount2, item.discount3, discounts, item.discount1);
        SetGridCellText(grid, row, kPersonalDiscountColumn, discounts);
        SetGridCellText(grid, row, kPersonalDateColumn, FormatDateText(item.day, item.month, item.year));
        ++row;
    }
}

void ReadPersonalListGrid(QTableWidget* grid, bool& numericError)
{
    const int last = LastUsedPersonalListRow(grid);
    // Upper case comes first, so that "ab1" and "AB1" count as one code in the comparison below.
    for (int row = 1; row <= last; ++row)
        SetGridCellText(grid, row, kPersonalCodeColumn, UpperCaseText(text(grid, row, kPersonalCodeColumn)));
    // Of several rows with one code only the lowest counts.
    for (int row = last; row >= 2; --row) {
        const QString code = text(grid, row, kPersonalCodeColumn);
        if (IsBlank(code))
            continue;
        // With "AB1" in rows 2 and 5, row 5 empties the code of row 2. Row 2 then has no code and
        // is left out of the list.
        for (int above = 1; above < row; ++above)
            if (text(grid, above, kPersonalCodeColumn) == code)
                SetGridCellText(grid, above, kPersonalCodeColumn, QString());
    }
    // From here the grid is the only source; what the list held before is gone.
    FreeCustomPriceList();
    for (int row = 1; row <= last; ++row) {
        const QString code = text(grid, row, kPersonalCodeColumn);
        if (IsBlank(code))
            continue;
        RecCustomPriceItem& item = AppendCustomPriceItem();
        item.articleCode = UpperCaseText(code).left(kCustomPriceCodeCapacity);
        item.price = ParseNumberFlag(text(grid, row, kPersonalPriceColumn), SalesPriceFormatCode, numericError);
        double first = 0, second = 0, third = 0;
        ParseDiscountText(first, second, third, text(grid, row, kPersonalDiscountColumn),
                          text(grid, row, kPersonalDescriptionColumn));
        item.discount1 = first;
        // Clamped before the cast because the field is one byte: 300 becomes 255, and 12.7 becomes
        // 12 because the cast drops the fraction.
        item.discount2 = std::uint8_t(std::clamp(second, 0.0, 255.0));
        item.discount3 = std::uint8_t(std::clamp(third, 0.0, 255.0));
        int day = 0, month = 0, year = 0;
        // A date that does not exist is as bad as one that cannot be read: the item keeps today.
        if (ParseDateText(text(grid, row, kPersonalDateColumn), day, month, year)
            && QDate(year, month, day).isValid()) {
            item.day = std::uint16_t(day);
            item.month = std::uint16_t(month);
            item.year = std::uint16_t(year);
        } else {
            numericError = true;
        }
    }
}

int PersonalListPriceRole(int appliedList)
{
    if (DocumentParameters.DetailDiscountSource == kDiscountBandMode)
        return FieldRole::ArticleSalePrice1;
    // The five price roles follow one another, so list 3 gives ArticleSalePrice1 + 2.
    if (appliedList >= 1 && appliedList <= 5)
        return FieldRole::ArticleSalePrice1 + appliedList - 1;
    if (appliedList == 7)
        return FieldRole::ArticleLastCost;
    if (appliedList == 6)
        return 0;
    return FieldRole::ArticleSalePrice1;
}

bool WritePersonalListFile(const QTableWidget* grid, const QString& path)
{
    return WriteGridListFile(grid, path, LastUsedPersonalListRow(grid), kPersonalCodeColumn, kListLines, false);
}

int ReadPersonalListFile(QTableWidget* grid, const QString& path)
{
    // Pasted rows start below the last code and leave the existing ones alone. The callback adds
    // rows when the reader asks for them.
    return ReadGridListFile(grid, path, LastUsedPersonalListRow(grid) + 1, kListLines, true,
                            [grid](int row) { GrowPersonalListGrid(grid, row + kPersonalSpareRows); });
}

}  // namespace zel
