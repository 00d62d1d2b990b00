// Prices, discounts and default quantities of rows from their articles, repricing and refreshing
// rows from the articles archive.

#include "documents/detail_totals.h"
#include "documents/detail_prices.h"

#include "documents/document_texts.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/article_lookup.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/refresh_fields_dialog.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "documents/goods/goods_services.h"
#include "core/retail_hooks.h"

#include <QLabel>
#include <QTableWidget>

namespace zel {

namespace {

// Works out prices, discounts and default quantities of document rows from one article at a time
// and writes them to the detail grid. CacheArticleRecord keeps a partial copy of an article here,
// and the pricing functions read that copy instead of taking an article, so it must be filled
// before they are called. A price starts from a list or a quantity table, may be replaced by a
// custom price or a band's list, and may then be changed by a promotion. The row commands find the
// article, cache it, set the cells, recompute the amount and finally refresh the form.
struct PriceLocalState {
    bool cached = false;
    ELEM article;
};

DetailPriceStateSet priceState;
PriceLocalState local;

// Registers a callback that returns both states to their defaults together, so the cached article
// and the flags of its pricing do not get out of step.
const StateResetRegistration resetPrices([] {
    priceState = DetailPriceStateSet();
    local = PriceLocalState();
});

// These numbers are column identifiers, not grid positions; DetailColumnPosition translates them.
// kExtra1 must stay last, because the six extra columns are addressed as kExtra1 + i, from 15 to
// 20.
enum Letter {
    kCode = 1, kDescription, kQuantity, kDiscount, kPrice, kAmount, kVat, kUnit, kPackages,
    kCategory6, kCategory3, kCategory4, kCategory5, kCost, kExtra1,
};

QTableWidget* grid()
{
    return DetailFormInstance().JvSg;
}

QString cell(int row, int letter)
{
    return GridCellText(grid(), row, DetailColumnPosition(letter));
}

void setCell(int row, int letter, const QString& text)
{
    SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
}

int discountMode()
{
    return DocumentParameters.DetailDiscountSource;
}

int appliedList()
{
    return CurrentDocumentHeader.REC.Listino;
}

// A band that selects price list 1..5 (written -1..-5); 0 otherwise.
int bandPriceList(const QString& band)
{
    // The whole text must be a number: " -3 " gives list 3, while "-3+5", "10" and "-6" give 0 and
    // are not taken as lists.
    bool ok = false;
    const int value = band.trimmed().toInt(&ok);
    return ok && value >= -5 && value <= -1 ? -value : 0;
}

// Rebuilds the category as number, dash and current name, using only the leading digits of the
// text. A number outside 1 to kCategoryNameCount gives an empty text, and a category without a
// name is shown as its number alone.
QString normalisedCategory(int kind, const QString& text)
{
    const int number = ParseIntegerOrZero(LeadingDigits(text));
    if (number < 1 || number > kCategoryNameCount)
        return QString();
    const QString& name = CategoryNames[size_t(kind)][size_t(number)];
    return name.isEmpty() ? QString::number(number) : QString::number(number) + QLatin1Char('-') + name;
}

// Also moves the archive's current element, to null when the article is not found.
// WarnRowArticleMissing relies on that pointer.
ELEM* findAndPoint(const QString& code)
{
    ELEM* article = FindArticle(code, 1);
    if (ArticlesArchive)
        ArticlesArchive->PElemtr = article;
    return article;
}

}  // namespace

DetailPriceStateSet& DetailPriceState = priceState;

// Returns a reference, so a choice changed in the refresh dialog is written straight into the
// personalisation texts.
QString& RefreshFieldChoice()
{
    return PersonalisationText(kRefreshFieldChoiceLine);
}

// --- The cached article -----------------------------------------------------------------------------------

void CacheArticleRecord(const ELEM* element)
{
    // Starting from an empty element means that a null argument clears the cache. Only the three
    // members below are taken over; the others keep their defaults.
    local.article = ELEM();
    local.cached = element != nullptr;
    if (element) {
        local.article.STR_ELEM = element->STR_ELEM;
        local.article.CodiceInt = element->CodiceInt;
        local.article.NUM_REC = element->NUM_REC;
    }
}

bool IsArticleCached()
{
    return local.cached;
}

// 0 means that no article is cached, which GetArticleListPrice treats as having no quantity table.
int GetCachedArticleCode()
{
    return local.cached ? local.article.CodiceInt : 0;
}

QString GetCachedArticleValue(int role)
{
    if (!local.cached || !ArticlesArchive)
        return QString();
    return GetElementPredefinedValueTrim(ArticlesArchive.get(), &local.article, role);
}

QString GetCachedArticleQuantity(int role)
{
    const QString value = GetCachedArticleValue(role);
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QString GetCachedArticleLabelledValue(int role)
{
    if (!ArticleArchiveHasField(role))
        return QString();
    const QString value = GetCachedArticleValue(role);
    if (IsBlank(value))
        return QString();
    return GetPredefinedFieldName(ArticlesArchive.get(), role).trimmed() + QStringLiteral(": ") + value;
}

double GetCachedArticleNumber(int role)
{
    if (!local.cached || !ArticlesArchive)
        return 0;
    const int n = GetPredefinedFieldNumber(ArticlesArchive.get(), role);
    double value = 0;
    // A field the archive lacks and a value that cannot be read as a number both give 0, so
    // callers cannot tell them from a real zero.
    if (n <= 0 || !GetElementFieldAsNumber(ArticlesArchive.get(), value, &local.article, n))
        return 0;
    return value;
}

int GetArticleDiscountFieldId()
{
    return IsSalesDocument() ? 11 : 61;
}

// --- Prices and discounts ----------------------------------------------------------------------------------

bool IsQuantityPriceTableActive()
{
    // List 7 is the last cost and does not use quantity tables. With discount source 3 the list
    // number selects a discount band instead, so 7 does not exclude them there.
    return QuantityPriceTablesOn && IsSalesDocument() && !(discountMode() != 3 && appliedList() == 7);
}

// Tries the quantity table first and falls back to the list when there is no table or no price for
// the quantity. The result is text, empty when the list gives no price.
QString GetArticleListPrice(int list, const QString& quantityText, const QString& categoryText,
                            bool applyConversionFactor)
{
    if (QuantityPriceTablesOn && IsSalesDocument() && list != 7) {
        int table = 0;
        // With one table per article, the article's own code serves as the table number.
        if (OneQuantityPriceTablePerArticle)
            table = GetCachedArticleCode();
        else if (ArticleArchiveHasField(FieldRole::ArticleQuantityPriceTable))
            table = ParseIntegerOrWarn(GetCachedArticleValue(FieldRole::ArticleQuantityPriceTable));
        if (table > 0) {
            const double quantity = ParseNumberOrWarn(quantityText, QuantityFormatCode);
            bool found = false;
            const double price = LookupPriceTableByQuantity(table, GetCachedArticleValue(FieldRole::ArticleDescription),
                                                            quantity, found);
            if (found) {
                // This function only sets the flag. A caller that wants to know where the price
                // came from must clear it beforehand, as RepriceRowFromQuantityTable does.
                DetailPriceState.PriceFromQuantityTable = true;
                return FormatNumber(GetPriceFormatCode(), true, price);
            }
        }
    }
    // List 8 stands for a list chosen by customer and category. It is resolved before the tests
    // below so that the result goes through them; when nothing is found it becomes 6, which gives
    // an empty price.
    if (list == 8) {
        list = GetCategoryPriceListNumber(CurrentDocumentHeader.REC.NOMECLIFATT,
                                          ParseIntegerOrZero(LeadingDigits(categoryText.trimmed())));
        if (list <= 0)
            list = 6;
    }
    // The sale price roles are consecutive, so list 3 reads ArticleSalePrice1 + 2.
    if (list >= 2 && list <= 5)
        return GetCachedArticleValue(FieldRole::ArticleSalePrice1 + list - 1);
    if (list == 6)
        return QString();
    if (list == 7) {
        const QString cost = GetCachedArticleValue(FieldRole::ArticleLastCost);
        if (applyConversionFactor && IsPurchaseDocument() && ArticleArchiveHasField(FieldRole::ArticleConversionFactor)
            && !IsBlank(cost)) {
            // On purchases a cost of 2.50 with a factor of 12 becomes 30. A factor of 0 counts as
            // not set and leaves the cost unchanged.
            const double factor = GetCachedArticleNumber(FieldRole::ArticleConversionFactor);
            if (factor != 0)
                return FormatNumber(PurchaseCostFormatCode, true,
                                    ParseNumberOrZero(cost, PurchaseCostFormatCode) * factor);
        }
        return cost;
    }
    // Reached by list 1 and by values with no case of their own, such as -1.
    return GetCachedArticleValue(FieldRole::ArticleSalePrice1);
}

QString ComputeArticlePrice(const QString& code, const QString& quantityText, const QString& categoryText,
                            bool allowCustomPrice, bool applyConversionFactor, bool allowPromotion)
{
    const int mode = discountMode();
    const int listino = appliedList();
    // With discount source 3 the list number picks a band, so the starting price is list 1.
    QString result = GetArticleListPrice(mode == 3 ? 1 : listino, quantityText, categoryText, applyConversionFactor);
    const int personal = DocumentParameters.PersonalPriceListUse;
    // Values 2 and 4 of this parameter enable custom prices, 3 and 4 custom discounts. Rows with
    // more than one piece per package use neither.
    if (allowCustomPrice && DetailPriceState.PiecesPerPackage <= 1 && (personal == 2 || personal == 4)) {
        result = GetCustomPriceText(code, result);
    } else if (mode == 3 && listino != -1) {
        // Evaluated only when custom prices do not apply. If the band found for the list is "-4",
        // the price is taken again from list 4; an ordinary discount band leaves list 1.
        const QString band = SplitDiscountText(GetCachedArticleValue(GetArticleDiscountFieldId()), listino);
        if (const int list = bandPriceList(band))
            result = GetArticleListPrice(list, quantityText, categoryText, applyConversionFactor);
    }
    // Promotions come last so that they work on the price already chosen, which is passed in and
    // overwritten.
    if (allowPromotion && PromotionsOn && IsSalesDocument())
        GetPromotionalPrice(GetCachedArticleValue(FieldRole::ArticlePromotion), result,
                            GetCachedArticleValue(FieldRole::ArticleSalePrice5),
                            result);
    return result;
}

// Discount counterpart of ComputeArticlePrice, driven by the same source setting: 1 takes the
// header discounts, 2 the article's discount field, 3 one band of that field. A custom discount
// may then replace the result.
QString ComputeArticleDiscount(const QString& code)
{
    const int mode = discountMode();
    const int listino = appliedList();
    QString result;
    if (mode == 1 || (mode == 3 && listino == -1)) {
        // When header discounts are added to the row discounts by setting, they are not copied
        // into the row here.
        if (!AddHeaderDiscountsToRowDiscounts) {
            const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            FormatDiscountText(h.SCONTO2PERC, h.SCONTO3PERC, result, h.ScontoPerc1);
        }
    } else if (mode == 2) {
        result = GetCachedArticleValue(GetArticleDiscountFieldId());
    } else if (mode == 3) {
        result = SplitDiscountText(GetCachedArticleValue(GetArticleDiscountFieldId()), listino).trimmed();
        // A band such as "-4" names a price list and has already acted on the price, so it must
        // not appear as a discount.
        if (bandPriceList(result))
            result.clear();
    }
    const int personal = DocumentParameters.PersonalPriceListUse;
    if (DetailPriceState.PiecesPerPackage <= 1 && (personal == 3 || personal == 4))
        result = GetCustomDiscountText(code, result);
    return result;
}

QString GetArticleDefaultQuantity()
{
    // The article's own default wins; the document parameter is used only when that field is
    // blank.
    const QString value = GetCachedArticleValue(FieldRole::ArticleDefaultQuantity);
    if (!IsBlank(value))
        return ReformatNumberOrWarn(value, QuantityFormatCode);
    return FormatNumber(QuantityFormatCode, true, DocumentParameters.DefaultQuantity);
}

QString FormatWarehouseQuantities()
{
    const RecArchivio* archive = ArticlesArchive.get();
    if (!archive)
        return QString();
    // The quantities per warehouse sit in the fields right after the current quantity, so
    // warehouse i is field first + i. Three warehouses give a text such as (5/0/12), with 0 for an
    // empty field; if the archive lacks the field the result is ().
    const int first = GetPredefinedFieldNumber(archive, FieldRole::ArticleCurrentQuantity);
    QStringList parts;
    for (int i = 1; first > 0 && i <= archive->DAT.NumMagazzini; ++i) {
        QString value = local.cached ? GetElementFieldValue(archive, &local.article, first + i) : QString();
        value.remove(QLatin1Char(' '));
        parts << (value.isEmpty() ? QStringLiteral("0") : value);
    }
    return QLatin1Char('(') + parts.join(QLatin1Char('/')) + QLatin1Char(')');
}

QString GetListPriceCaption()
{
    // With discount source 3 the starting price is list 1, whatever the list number, so the plain
    // caption is used.
    if (discountMode() == 3)
        return QStringLiteral("Prezzo di Vendita");
    switch (appliedList()) {
    case 2: case 3: case 4: case 5: return QStringLiteral("Prezzo di Vend.") + QString::number(appliedList());
    case 6: return QString();
    case 7: return QStringLiteral("Costo Ultimo");
    default: return QStringLiteral("Prezzo di Vendita");
    }
}

int GetListPriceFieldColor(bool darker)
{
    constexpr int kBlue = 0xFF0000;
    const int list = appliedList();
    int role = FieldRole::ArticleSalePrice1;
    // Follows the field that GetArticleListPrice reads for lists 2 to 5 and 7. Lists 6 and 8 have
    // no field of their own and keep the colour of the first sale price.
    if (discountMode() != 3 && list >= 2 && list <= 5)
        role = FieldRole::ArticleSalePrice1 + list - 1;
    else if (discountMode() != 3 && list == 7)
        role = FieldRole::ArticleLastCost;
    return GetArticleFieldColour(role, kBlue, darker);
}

// --- Commands ---------------------------------------------------------------------------------------------

void RepriceRow(int row)
{
    // A row whose article is not found keeps its price and amount.
    const ELEM* article = findAndPoint(cell(row, kCode));
    if (!article)
        return;
    CacheArticleRecord(article);
    // Custom prices and promotions are switched off here, and the code is needed only for custom
    // prices, so an empty one is enough.
    setCell(row, kPrice, ComputeArticlePrice(QString(), cell(row, kQuantity), cell(row, kCategory6), false, true, false));
    RecomputeRowAmount(row);
}

// Changes the price only if it comes from a quantity table. The row is repriced as a trial, and
// the old price and amount are put back when the flag shows that a plain list was used.
void RepriceRowFromQuantityTable(int row)
{
    DetailPriceState.PriceFromQuantityTable = false;
    const QString old = cell(row, kPrice);
    RepriceRow(row);
    if (!DetailPriceState.PriceFromQuantityTable && cell(row, kPrice) != old) {
        setCell(row, kPrice, old);
        RecomputeRowAmount(row);
    }
}

void RepriceAllRows()
{
    const int n = CountDetailGridRows();
    for (int row = 1; row <= n; ++row) {
        // Rows without an article code, such as free text, keep the price they have.
        if (!IsBlank(cell(row, kCode)))
            RepriceRow(row);
    }
    RefreshDetailForm(true);
}

void ChooseAppliedPriceList()
{
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    const bool bands = discountMode() == 3;
    const int rows = CountDetailGridRows();
    // Repricing is proposed only when there are rows and the list number is a real price list
    // rather than a discount band.
    bool update = !bands && rows > 0;
    // The dialog works on a copy, so cancelling leaves the list in the header as it was.
    int choice = h.Listino;
    const bool confirmed = RetailServices().ChoosePriceListToApply(update, choice, bands, IsSalesDocument());
    if (confirmed)
        h.Listino = choice;
    if (auto* label = DetailFormInstance().TabSheets[kPageInfo]->findChild<QLabel*>(QStringLiteral("Info_Listino")))
        label->setText(GetCostPriceListName(h.Listino, bands));
    if (!confirmed)
        return;
    // List 6 has no prices, and repricing with it would blank the rows, so they are left alone.
    if (update && h.Listino != 6) {
        SetDocumentModified(true);
        for (int row = 1; row <= rows; ++row) {
            if (!IsBlank(cell(row, kCode)))
                RepriceRow(row);
        }
    }
    RefreshDetailForm(true);
}

void RefreshRowsFromArticles()
{
    TFormMfat3& f = DetailFormInstance();
    const int n = CountDetailGridRows();
    if (n == 0 || !DetailFormState.EditPermission)
        return;
    // The order of this list defines the flag positions tested below: 0 to 5 for these six, then
    // the categories, the cost and the extra columns. The cost is read at 10, which requires
    // CategoryLabels to hold four entries.
    QStringList fields = {QStringLiteral("Descrizione"),    QStringLiteral("Quantità di default"),
                          QStringLiteral("Prezzo"),         QStringLiteral("Sconti"),
                          QStringLiteral("Aliquota IVA"),   QStringLiteral("Unità di Misura")};
    for (const QLabel* label : f.CategoryLabels)
        fields << label->text();
    fields << QStringLiteral("Costo di Acquisto");
    for (int i = 0; i < 6; ++i) {
        const QString name = ExtraColumnNames[size_t(i)].trimmed();
        fields << (name.isEmpty() ? QStringLiteral("Colonna aggiuntiva ") + QString::number(i + 1) : name);
    }
    QString& choice = RefreshFieldChoice();
    if (!ShowRefreshDetailFieldsDialog(fields.join(QLatin1Char('|')) + QLatin1Char('|'), choice))
        return;
    // The padding lets positions up to 16 be read even when the saved choice is short or empty; a
    // missing flag then counts as not chosen.
    const QString flags = choice + QString(30, QLatin1Char(' '));
    auto on = [&](int i) { return flags[i] == QLatin1Char('S'); };

    SetDocumentModified(true);
    for (int row = 1; row <= n; ++row) {
        const QString code = cell(row, kCode);
        const ELEM* article = IsBlank(code) ? nullptr : findAndPoint(code);
        if (!article)
            continue;
        CacheArticleRecord(article);
        if (on(0))
            setCell(row, kDescription, GetCachedArticleValue(FieldRole::ArticleDescription));
        // Quantity and category are written before the price because the price is computed from
        // those cells and must see their new values.
        if (on(1))
            setCell(row, kQuantity, GetArticleDefaultQuantity());
        if (on(6))
            setCell(row, kCategory6, normalisedCategory(6, GetCachedArticleValue(FieldRole::ArticleMerchandiseCategory)));
        // Unlike RepriceRow, this allows custom prices and promotions, so the real article code is
        // needed.
        if (on(2))
            setCell(row, kPrice, ComputeArticlePrice(code, cell(row, kQuantity), cell(row, kCategory6), true, true, true));
        if (on(3))
            setCell(row, kDiscount, ComputeArticleDiscount(code));
        if (on(4))
            setCell(row, kVat, GetCachedArticleValue(FieldRole::ArticleVat));
        if (on(5))
            setCell(row, kUnit, GetCachedArticleValue(FieldRole::ArticleUnit));
        if (on(7))
            setCell(row, kCategory3, normalisedCategory(3, GetCachedArticleValue(FieldRole::ArticleCategoryA)));
        if (on(8))
            setCell(row, kCategory4, normalisedCategory(4, GetCachedArticleValue(FieldRole::ArticleCategoryB)));
        if (on(9))
            setCell(row, kCategory5, normalisedCategory(5, GetCachedArticleValue(FieldRole::ArticleCategoryC)));
        if (on(10))
            setCell(row, kCost, ProtectCostText(GetCachedArticleValue(FieldRole::ArticleLastCost)));
        for (int i = 0; i < 6; ++i) {
            // The last extra column, i = 5, uses flag 16, column identifier 20 and article role
            // 78.
            if (on(11 + i))
                setCell(row, kExtra1 + i, GetCachedArticleValue(73 + i));
        }
        // Quantity, price and discount may have changed, so the amount is recomputed once after
        // the cells are set.
        RecomputeRowAmount(row);
    }
    RefreshDetailForm(true);
}

// Returns true when an article is available and false when it is missing. An element already
// current in the archive is enough; otherwise the code of the selected row is looked up, which
// also makes the article current.
bool WarnRowArticleMissing(bool showMessage)
{
    RecArchivio* archive = ArticlesArchive.get();
    if (archive && archive->PElemtr)
        return true;
    const QTableWidget* g = grid();
    const int row = g->currentRow();
    // currentRow() is -1 without a selection and 0 on the heading row, and neither has an article
    // to look up.
    if (row >= 1 && findAndPoint(cell(row, kCode)))
        return true;
    if (showMessage)
        ShowError(GetElementNameSingular(archive) + QStringLiteral("non in anagrafica"));
    return false;
}

}  // namespace zel
