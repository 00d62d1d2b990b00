/*
 * Values the stock by multiplying a quantity field by a cost or price field of each selected
 * article, and lays the result out as text rows. ComputeStockValuation makes two passes in a fixed
 * order: CountValuationArticles marks the kept articles in ValidoGrd and counts them, then
 * ListValuationArticles turns the marked ones into rows and clears the marks. Both resolve fields
 * through the same helpers, so they see the same figures. The later functions work on the finished
 * rows, reducing them to group subtotals or copying them to an article list file, and therefore
 * depend on the cell positions fixed by the listing pass. The rest builds labels and converts the
 * print mask.
 */
#include "warehouse/stock_valuation.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "masterdata/category_tables.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// Added to FieldRole::ArticleExtraColumn1 one by one, so the six roles must be consecutive.
constexpr int kExtraColumnCount = 6;
constexpr int kVatFormatCode = 30;

// Converted once and then shared. Subtotal rows are recognised by this text in cell 1 or cell 8,
// so both cells must carry it.
const QString& partialMark()
{
    static const QString mark = QString::fromUtf16(kValuationPartialMark);
    return mark;
}

bool excludedFromInventory(const RecArchivio* articles, const ELEM* element, int noInventoryField)
{
    // Field 0 means that the archive has no such field, and then no article is excluded. Only the
    // exact text "1" excludes.
    return noInventoryField != 0 && GetElementFieldValueTrim(articles, element, noInventoryField) == QStringLiteral("1");
}

double readNumber(const RecArchivio* articles, const ELEM* element, int field, int code, bool& errorFlag)
{
    // A missing field counts as zero and is not an error, so errorFlag stays as it was.
    if (field == 0)
        return 0;
    return ParseNumberFlag(GetElementFieldValueTrim(articles, element, field), code, errorFlag);
}

// The quantity and unit value of an article; a flag per field that did not read as a number.
struct ArticleValues {
    double quantity = 0;
    double unit = 0;
    bool quantityError = false;
    bool unitError = false;
};

ArticleValues readValues(const RecArchivio* articles, const ELEM* element, int quantityField, int basisField,
                         int basisCode, bool withoutAmounts)
{
    ArticleValues v;
    v.quantity = readNumber(articles, element, quantityField, QuantityFormatCode, v.quantityError);
    // Without amounts the unit is 1, so the product equals the quantity (7 x 1 = 7) and value
    // filters still work. The basis field is not read, so it cannot report an error.
    v.unit = withoutAmounts ? 1.0 : readNumber(articles, element, basisField, basisCode, v.unitError);
    return v;
}

// Items 3 and 4 are the single-warehouse forms of 1 and 2 and share their roles;
// ValuationQuantityField adds the warehouse offset.
int quantityRole(int quantityItem)
{
    switch (quantityItem) {
    case 0:
        return kValuationQuantityRoles[0];
    case 2:
    case 4:
        return kValuationQuantityRoles[2];
    default:
        return kValuationQuantityRoles[1];
    }
}

}  // namespace

int ValuationBasisFormatCode(int basisItem)
{
    // Items 0 to 5 use the purchase cost format and later ones the sales price format, so this
    // limit must follow the order of kValuationBasisRoles.
    return basisItem <= 5 ? PurchaseCostFormatCode : SalesPriceFormatCode;
}

int ValuationQuantityField(const RecArchivio* articles, const StockValuationOptions& options)
{
    const int base = GetPredefinedFieldNumber(articles, quantityRole(options.quantityItem));
    // Stops before the offset is added; otherwise 0 plus a warehouse number would point at an
    // unrelated field.
    if (base == 0)
        return 0;
    // The warehouses' fields follow the base field: warehouse n (1-based) is base + n.
    if (options.quantityItem == 3)
        return base + options.currentWarehouse + 1;
    if (options.quantityItem == 4)
        return base + options.inventoryWarehouse + 1;
    return base;
}

int ValuationBasisField(const RecArchivio* articles, int basisItem)
{
    // An item out of range gives field 0, which readNumber then treats as a value of zero.
    if (basisItem < 0 || basisItem >= kValuationBasisCount)
        return 0;
    return GetPredefinedFieldNumber(articles, kValuationBasisRoles[std::size_t(basisItem)]);
}

bool ValuationFilterKeeps(int filterItem, double tested)
{
    switch (filterItem) {
    case FilterAboveZero:
        return tested > 0;
    case FilterNonZero:
        return IsNonZero(tested);
    case FilterBelowZero:
        return tested < 0;
    case FilterZero:
        return IsZero(tested);
    // An unknown filter keeps everything.
    default:
        return true;
    }
}

int CountValuationArticles(RecArchivio* articles, const StockValuationOptions& options)
{
    if (!articles)
        return 0;
    const int quantityField = ValuationQuantityField(articles, options);
    const int basisField = ValuationBasisField(articles, options.basisItem);
    const int basisCode = ValuationBasisFormatCode(options.basisItem);
    const int noInventoryField = GetPredefinedFieldNumber(articles, FieldRole::ArticleNoInventory);
    int kept = 0;
    for (ELEM& element : articles->Elements) {
        // Cleared before any test, so that a mark left by an earlier run cannot bring an
        // unselected article into the list.
        element.ValidoGrd = false;
        if (!element.ValidoSel || excludedFromInventory(articles, &element, noInventoryField))
            continue;
        // The error flags are ignored in this pass; the listing pass reads the fields again and
        // reports them for the kept articles.
        const ArticleValues v =
            readValues(articles, &element, quantityField, basisField, basisCode, options.withoutAmounts);
        element.VALORE_CAMPO = v.quantity * v.unit;
        // The choice matters when the price is zero: quantity -3 at price 0 passes FilterBelowZero
        // when quantities are tested, but not when values are.
        const double tested = options.testQuantities ? v.quantity : element.VALORE_CAMPO;
        if (ValuationFilterKeeps(options.filterItem, tested)) {
            element.ValidoGrd = true;
            ++kept;
        }
    }
    return kept;
}

QString ValuationGroupLabel(const RecArchivio* articles, int field, const QString& key)
{
    bool integer = false;
    const int c = key.toInt(&integer);
    // Only whole numbers from 1 to kCategoryNameCount can be category codes; other keys are shown
    // as they are.
    if (!integer || c < 1 || c > kCategoryNameCount)
        return key;
    const int kind = GetCategoryKindOfField(articles, field, false);
    if (kind < 0 || kind >= kCategoryKindCount)
        return key;
    // The code is padded to two digits, so key 3 gives "03 " followed by the category name.
    return QStringLiteral("%1 ").arg(c, 2, 10, QLatin1Char('0')) + CategoryNames[std::size_t(kind)][std::size_t(c)];
}

// The value of kept must come from CountValuationArticles with the same options, since it limits
// the rows and the marks decide which articles are listed.
StockValuationList ListValuationArticles(RecArchivio* articles, const StockValuationOptions& options, int kept,
                                         const QString& errorFilePath)
{
    StockValuationList list;
    list.kept = kept;
    // An empty list still shows one empty data row.
    int rowCount = std::max(kept, 1);
    // Returns before the numbering at the end, so these rows are blank in cell 0 as well.
    if (!articles) {
        list.rows.assign(std::size_t(rowCount), QStringList(kValuationColumns, QString()));
        return list;
    }
    list.extraField = FindArchiveFieldByName(articles, options.extraFieldName);
    // An unknown or outdated field name falls back to the barcode field. This field also supplies
    // the group key.
    if (list.extraField < 1 || list.extraField > articles->Arita)
        list.extraField = GetPredefinedFieldNumber(articles, FieldRole::ArticleBarcode);
    list.codeField = 0;
    if (options.codeFromField) {
        const int named = FindArchiveFieldByName(articles, options.codeFieldName);
        if (named >= 1 && named <= articles->Arita)
            list.codeField = named;
    }
    // Reached when no other field was asked for or its name was not found, so cell 1 then shows
    // the article code.
    if (list.codeField == 0)
        list.codeField = GetPredefinedFieldNumber(articles, FieldRole::ArticleCode);

    const int quantityField = ValuationQuantityField(articles, options);
    const int basisField = ValuationBasisField(articles, options.basisItem);
    const int basisCode = ValuationBasisFormatCode(options.basisItem);
    const int descriptionField = GetPredefinedFieldNumber(articles, FieldRole::ArticleDescription);
    const int unitField = GetPredefinedFieldNumber(articles, FieldRole::ArticleUnit);
    const int articleCodeField = GetPredefinedFieldNumber(articles, FieldRole::ArticleCode);
    const QString quantityName = GetArticleFieldDefaultName(quantityRole(options.quantityItem));
    // The item is clamped because the role table is indexed directly here: -1 would read outside
    // it, although ValuationBasisField accepts such a value.
    const QString basisName = GetArticleFieldDefaultName(kValuationBasisRoles[std::size_t(
        std::clamp(options.basisItem, 0, kValuationBasisCount - 1))]);

    // In the worst case each article forms its own group and adds one subtotal row, hence twice
    // the number kept.
    list.rows.reserve(std::size_t(rowCount) + (options.grouping ? std::size_t(kept) : 0));
    const auto report = [&](const QString& fieldName, const ELEM* element) {
        // Set even without an error file, so the caller still learns of the problem. An article
        // with both fields unreadable adds two lines to the file.
        list.numericErrors = true;
        if (!errorFilePath.isEmpty())
            AppendLineToTextFile(QStringLiteral("- Valore numerico errato sul campo \"") + fieldName
                                     + QStringLiteral("\" dell'Articolo > ") + GetPartyNameAndAddress(articles, element),
                                 errorFilePath, false);
    };
    double groupQuantity = 0;
    double groupAmount = 0;
    const auto writeArticle = [&](ELEM* element) {
        // Keeps the list within the announced count; with grouping the limit grows by one for each
        // subtotal row.
        if (int(list.rows.size()) >= rowCount)
            return;
        const ArticleValues v =
            readValues(articles, element, quantityField, basisField, basisCode, options.withoutAmounts);
        if (v.quantityError)
            report(quantityName, element);
        if (v.unitError)
            report(basisName, element);
        const double amount = v.quantity * v.unit;
        QStringList cells(kValuationColumns, QString());
        cells[1] = GetElementFieldValueTrim(articles, element, list.codeField);
        cells[2] = GetElementFieldValueTrim(articles, element, descriptionField);
        cells[3] = GetElementFieldValueTrim(articles, element, unitField);
        cells[4] = FormatNumber(QuantityFormatCode, true, v.quantity);
        // Cells 5 and 6 stay blank without amounts, but totalAmount is still summed, with the
        // quantity standing in for the amount.
        if (!options.withoutAmounts) {
            cells[5] = FormatNumber(basisCode, true, v.unit);
            cells[6] = FormatNumber(DocumentTotalsFormatCode, true, amount);
        }
        cells[7] = GetElementFieldValueTrim(articles, element, list.extraField);
        // Cell 1 may show another field, so the real article code is kept here as well;
        // CopyValuationRowsToArticleList looks articles up by this cell.
        cells[8] = GetElementFieldValueTrim(articles, element, articleCodeField);
        list.rows.push_back(std::move(cells));
        list.totalQuantity += v.quantity;
        list.totalAmount += amount;
        groupQuantity += v.quantity;
        groupAmount += amount;
        // The mark is used up, so no article stays marked once its row is written.
        element->ValidoGrd = false;
    };

    if (!options.grouping) {
        for (ELEM& element : articles->Elements)
            if (element.ValidoGrd)
                writeArticle(&element);
    } else {
        // Groups in the order of their first article, each group's articles in list order.
        std::vector<std::pair<QString, std::vector<ELEM*>>> groups;
        // The hash has no order of its own, so it only maps a key to its place in groups. Keys B,
        // A, B give group B with two articles, then group A with one.
        QHash<QString, std::size_t> groupOf;
        for (ELEM& element : articles->Elements) {
            if (!element.ValidoGrd)
                continue;
            const QString key = GetElementFieldValueTrim(articles, &element, list.extraField);
            const auto found = groupOf.constFind(key);
            if (found == groupOf.constEnd()) {
                groupOf.insert(key, groups.size());
                groups.push_back({key, {&element}});
            } else {
                groups[*found].second.push_back(&element);
            }
        }
        for (const auto& [key, members] : groups) {
            groupQuantity = 0;
            groupAmount = 0;
            for (ELEM* element : members)
                writeArticle(element);
            // Makes room for the subtotal row: three articles in two groups start with a limit of
            // 3 and end with 5 rows. Without this the articles of the last groups would be dropped
            // by writeArticle.
            ++rowCount;
            QStringList partial(kValuationColumns, QString());
            // The mark goes into cells 1 and 8 because KeepOnlyPartialRows tests the first and
            // CopyValuationRowsToArticleList the second.
            partial[1] = partialMark();
            partial[2] = QStringLiteral("--- ") + ValuationGroupLabel(articles, list.extraField, key)
                         + QStringLiteral(" ---");
            partial[3] = partialMark();
            partial[4] = FormatNumber(QuantityFormatCode, true, groupQuantity);
            if (!options.withoutAmounts)
                partial[6] = FormatNumber(DocumentTotalsFormatCode, true, groupAmount);
            // The raw key, not the label, so that this cell matches the extra field of the group's
            // articles.
            partial[7] = key;
            partial[8] = partialMark();
            list.rows.push_back(std::move(partial));
        }
    }
    // Fills up to the expected count, which yields the single empty row when nothing was kept.
    // Numbering follows, so subtotal and empty rows get numbers too.
    list.rows.resize(std::size_t(rowCount), QStringList(kValuationColumns, QString()));
    for (std::size_t r = 0; r < list.rows.size(); ++r)
        list.rows[r][0] = QString::number(r + 1);
    return list;
}

StockValuationList ComputeStockValuation(RecArchivio* articles, const StockValuationOptions& options,
                                         const QString& errorFilePath)
{
    const int kept = CountValuationArticles(articles, options);
    return ListValuationArticles(articles, options, kept, errorFilePath);
}

QString ValuationCountLabel(int kept)
{
    return QStringLiteral("N. Articoli ") + FormatNumber(0, true, kept);
}

void ValuationTotalsLabels(const StockValuationList& list, bool withoutAmounts, QString& countLabel,
                           QString& totalsLabel)
{
    // A zero total bypasses the number format and is written as a plain 0.
    const QString quantity =
        IsZero(list.totalQuantity) ? QStringLiteral("0") : FormatNumber(QuantityFormatCode, false, list.totalQuantity);
    countLabel = ValuationCountLabel(list.kept);
    // Without amounts the totals label carries the quantity. Otherwise it carries the amount, and
    // the quantity moves to the end of the count label.
    if (withoutAmounts) {
        totalsLabel = QStringLiteral("Quantità Totale ") + quantity;
        return;
    }
    totalsLabel = QStringLiteral("Totale ") + FormatNumber(DocumentTotalsFormatCode, false, list.totalAmount);
    countLabel += QStringLiteral("   -   Quantità ") + quantity;
}

QString ValuationInfoText(const QString& basisText, const QString& quantityText, const QString& warehouseText,
                          const QString& filterText)
{
    QString text = quantityText;
    // Empty warehouse and basis texts are left out together with their separators.
    if (!warehouseText.isEmpty())
        text += QStringLiteral(" ") + warehouseText;
    text += QStringLiteral(" - ") + QStringLiteral(" ") + filterText;
    if (!basisText.isEmpty())
        text = basisText + QStringLiteral(" - ") + text;
    return QStringLiteral("(Valorizzazione al ") + text + QStringLiteral(")");
}

// The number of rows and cell 0 stay unchanged. With subtotals in rows 3 and 5 of five, they end
// up in rows 1 and 2, and rows 3 to 5 keep just their numbers.
void KeepOnlyPartialRows(std::vector<QStringList>& rows)
{
    std::vector<QStringList> partials;
    for (QStringList& row : rows) {
        const QString code = row.value(1);
        if (code == partialMark()) {
            // Copied rather than referenced, because the second loop overwrites the rows they come
            // from.
            partials.push_back(row);
            continue;
        }
        if (!code.isEmpty())
            for (int c = 1; c < row.size(); ++c)
                row[c].clear();
    }
    // The partial rows move up in order; the rows they leave are emptied (the numbers stay).
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 1; c < rows[r].size(); ++c)
            rows[r][c] = r < partials.size() ? partials[r].value(c) : QString();
    }
}

// Builds the file through the shared detail rows, which are emptied before and after; detail rows
// the caller still needs must be saved first.
bool CopyValuationRowsToArticleList(const std::vector<QStringList>& rows, const QString& path)
{
    RecArchivio* articles = ArticlesArchive.get();
    // The code lookup leaves only the found article selected and moves the list start: the user's
    // selection is kept aside and put back, so that a later "Calcola" still values all of it.
    std::vector<bool> selected;
    ELEM* cursor = nullptr;
    if (articles) {
        selected.reserve(std::size_t(CountArchiveElements(articles->PE())));
        for (const ELEM& element : articles->Elements)
            selected.push_back(element.ValidoSel);
        cursor = articles->PElemtr;
    }
    FreeDetailRows();
    bool errorFlag = false;
    for (const QStringList& cells : rows) {
        const QString code = cells.value(8).trimmed();
        bool used = false;
        // Starts at cell 1, since cell 0 holds a row number even in an empty row. Empty and
        // subtotal rows are not articles and are skipped.
        for (int c = 1; c < cells.size() && !used; ++c)
            used = !cells[c].trimmed().isEmpty();
        if (code == partialMark() || !used)
            continue;
        ARTC row;
        InitDetailRow(row);
        Rec_DettFatt2v& d = row.REC;
        d.CODART = cells.value(8);
        d.DSCR = cells.value(2);
        d.UM3 = cells.value(3);
        // The figures are read back from the formatted cells, so the list receives them as
        // displayed, not at full precision.
        d.QTA1 = ParseNumberFlag(cells.value(4).trimmed(), QuantityFormatCode, errorFlag);
        d.PRZ = ParseNumberFlag(cells.value(5).trimmed(), SalesPriceFormatCode, errorFlag);
        // Recomputed from the two displayed figures instead of being taken from cell 6.
        row.Importo3 = d.PRZ * d.QTA1;
        // An empty code is not looked up, so a row without one is still copied, with the default
        // VAT.
        const ELEM* article = articles && !code.isEmpty() ? FindArticleByCode(code) : nullptr;
        if (article) {
            d.IVA3 = ParseNumberFlag(GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleVat),
                                     kVatFormatCode, errorFlag);
            d.CstUlt = ParseNumberFlag(GetElementPredefinedValueTrim(articles, article, FieldRole::ArticleLastCost),
                                       PurchaseCostFormatCode, errorFlag);
            // The category codes are stored as text; they are read as numbers and rounded to whole
            // ones.
            const auto code4 = [&](int role) {
                return int(RoundToInteger(
                    ParseNumberFlag(GetElementPredefinedValueTrim(articles, article, role), 0, errorFlag)));
            };
            d.CodProd0 = code4(FieldRole::ArticleMerchandiseCategory);
            d.CodProd1 = code4(FieldRole::ArticleCategoryA);
            d.CodProd2 = code4(FieldRole::ArticleCategoryB);
            d.CodProd3 = code4(FieldRole::ArticleCategoryC);
            for (int i = 0; i < kExtraColumnCount; ++i)
                d.ColAgg[std::size_t(i)] = GetElementPredefinedValue(articles, article,
                                                                     FieldRole::ArticleExtraColumn1 + i);
        } else {
            d.IVA3 = DefaultVatPercent;
        }
        AppendDetailRow(std::move(row));
    }
    if (articles) {
        // Restored by position, which requires that the list keeps its articles and their order
        // during the lookups. The index advances only while saved values remain; an element beyond
        // them becomes unselected.
        std::size_t i = 0;
        for (ELEM& element : articles->Elements)
            element.ValidoSel = i < selected.size() && selected[i++];
        articles->PElemtr = cursor;
    }
    // One message covers the whole run however many cells failed, and the file is written
    // regardless.
    if (errorFlag)
        ShowError(QStringLiteral("Dati numerici errati"));
    // The result is held in a variable because the rows must exist while saving and be freed
    // afterwards.
    const bool written = SaveRowsToFile(path, false);
    FreeDetailRows();
    return written;
}

QString ValuationMaskFromFlags(const std::array<bool, 8>& printed)
{
    QString mask;
    for (const bool on : printed)
        mask += on ? QLatin1Char('S') : QLatin1Char('N');
    // A closing N follows the eight flags, so the mask has nine characters: all columns on gives
    // "SSSSSSSSN".
    return mask + QLatin1Char('N');
}

std::array<bool, 8> ValuationFlagsFromMask(const QString& mask)
{
    std::array<bool, 8> printed{};
    // Only an explicit N switches a column off; missing characters count as printed. "SN" turns
    // off just the second column, and the ninth character is not read.
    for (std::size_t c = 0; c < printed.size(); ++c)
        printed[c] = int(c) >= mask.size() || mask[int(c)] != QLatin1Char('N');
    return printed;
}

}  // namespace zel
