// The goods loading's article lookup: a typed code placed with its article, the articles selected in
// the archive written into the rows, the proposed cost, discount and quantity, the quantity bands
// and the duplicate check.
#include "warehouse/goods_loading_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/masterdata_hooks.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/document_totals.h"
#include "retail/retail_services.h"
#include "warehouse/warehouse_movement.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

RecArchivio* articles()
{
    return ArticlesArchive.get();
}

// The field text of a role of the article; empty without the article or the field.
QString roleText(const ELEM* article, int role)
{
    if (!article || !articles())
        return {};
    const int n = GetPredefinedFieldNumber(articles(), role);
    if (n < 1)
        return {};
    return GetElementFieldValueTrim(articles(), article, n);
}

bool hasRole(int role)
{
    return articles() && GetPredefinedFieldNumber(articles(), role) >= 1;
}

// Category text of a role: its leading number, "-" and the entry's name of the kind.
QString roleCategoryText(const ELEM* article, int role, int kind)
{
    const QString text = roleText(article, role);
    int n = 0;
    while (n < text.size() && text.at(n).isDigit())
        ++n;
    const int number = text.left(n).toInt();
    if (number < 1 || number > 250)
        return {};
    QString name;
    MasterDataServices().FormatCategoryEntry(kind, number, 2, name);
    name = name.trimmed();
    return name.isEmpty() ? QString::number(number) : QString::number(number) + u'-' + name;
}

// Entry `type` of the blank-separated "Sconti sugli Acquisti" read as a number.
double priceListEntry(const ELEM* article, int type)
{
    return ParseNumberOrZero(SplitDiscountText(roleText(article, FieldRole::ArticlePurchaseDiscounts), type), 0);
}

bool selectsPriceList(double entry)
{
    return entry <= -1 && entry >= -5 && entry == int(entry);
}

}  // namespace

QString TFormCarPro::GetProposedPurchasePrice(const ELEM* article, bool withConversionFactor) const
{
    int role = 0;
    if (CounterDiscountKind == 3) {
        const double entry = priceListEntry(article, priceType);
        role = FieldRole::ArticleSalePrice1 + (selectsPriceList(entry) ? int(-entry) - 1 : 0);
    } else if (priceType >= 1 && priceType <= 5) {
        role = FieldRole::ArticleSalePrice1 + priceType - 1;
    } else if (priceType == 7) {
        role = FieldRole::ArticleLastCost;
    }
    if (role == 0)
        return {};
    QString cost = roleText(article, role);
    if (withConversionFactor && priceType == 7 && !cost.isEmpty() && hasRole(FieldRole::ArticleConversionFactor)) {
        const double factor = ParseNumberOrZero(roleText(article, FieldRole::ArticleConversionFactor), 0);
        if (factor != 0)
            cost = FormatNumber(PurchaseCostFormatCode, false, ParseNumberOrZero(cost, PurchaseCostFormatCode) * factor);
    }
    return cost;
}

QString TFormCarPro::GetProposedDiscountText(const ELEM* article) const
{
    switch (CounterDiscountKind) {
    case 1: {
        QString text;
        FormatDiscountText(CounterFixedDiscounts[1], CounterFixedDiscounts[2], text, CounterFixedDiscounts[0]);
        return text;
    }
    case 2:
        return roleText(article, FieldRole::ArticlePurchaseDiscounts);
    case 3: {
        const QString entry = SplitDiscountText(roleText(article, FieldRole::ArticlePurchaseDiscounts), priceType);
        return selectsPriceList(ParseNumberOrZero(entry, 0)) ? QString() : entry.trimmed();
    }
    default:
        return {};
    }
}

QString TFormCarPro::GetDefaultQuantityText(const ELEM* article) const
{
    const QString text = roleText(article, FieldRole::ArticleDefaultQuantity);
    // The system settings hold no default quantity of their own: one piece.
    const double quantity = text.isEmpty() ? 1 : ParseNumberOrZero(text, QuantityFormatCode);
    return FormatNumber(QuantityFormatCode, false, quantity);
}

int TFormCarPro::PutArticleIntoGoodsRow(const ELEM* article, int row, bool& blankCode)
{
    const auto column = [this](int letter) { return GoodsColumn(letter); };
    const auto cell = [&](int r, int letter) { return GridCellText(JvSg, r, column(letter)); };
    const auto set = [&](int r, int letter, const QString& text) { SetGridCellText(JvSg, r, column(letter), text); };

    const QString previousCode = cell(row, kGoodsCode).trimmed();
    if (row >= JvSg->rowCount() - 15)
        ensureRowCount(row + 150);
    const bool update = CheckBoxSostituzione->isChecked() || previousCode.isEmpty()
                        || cell(row, kGoodsDescription).trimmed().isEmpty();
    const QString code = roleText(article, FieldRole::ArticleCode);
    if (code.isEmpty())
        blankCode = true;
    placedCodes += code + u'|';
    set(row, kGoodsCode, code);
    set(row, kGoodsDescription, roleText(article, FieldRole::ArticleDescription));
    if (update) {
        double quantity = ParseNumberOrZero(GetDefaultQuantityText(article), QuantityFormatCode);
        if (hasRole(FieldRole::ArticlePackageCode))
            quantity *= ArticleCodeQuantityFactor;
        set(row, kGoodsQuantity, FormatNumber(QuantityFormatCode, false, quantity));
        set(row, kGoodsDiscount, GetProposedDiscountText(article));
    }
    if (update || code != previousCode) {
        set(row, kGoodsCost, GetProposedPurchasePrice(article, true));
        set(row, kGoodsVat, roleText(article, FieldRole::ArticleVat));
        const QString unit = roleText(article, FieldRole::ArticleUnit);
        set(row, kGoodsUnit, unit);
        if (unit == QStringLiteral("%") && cell(row, kGoodsCost).isEmpty()) {
            for (int above = row - 1; above >= 1; --above) {
                if (cell(above, kGoodsUnit) == QStringLiteral("%") || cell(above, kGoodsAmount).trimmed().isEmpty())
                    continue;
                const QString discount = cell(above, kGoodsDiscount);
                if (discount.trimmed().isEmpty()) {
                    set(row, kGoodsCost, cell(above, kGoodsAmount));
                } else {
                    const double base = ParseNumberOrZero(cell(above, kGoodsQuantity), QuantityFormatCode)
                                        * ParseNumberOrZero(cell(above, kGoodsCost), PurchaseCostFormatCode);
                    set(row, kGoodsCost, FormatNumber(PurchaseCostFormatCode, false, base));
                    set(row, kGoodsDiscount, discount);
                }
                break;
            }
        }
        set(row, kGoodsCategory0, roleCategoryText(article, FieldRole::ArticleMerchandiseCategory, 6));
        set(row, kGoodsCategory1, roleCategoryText(article, FieldRole::ArticleCategoryA, 3));
        set(row, kGoodsCategory2, roleCategoryText(article, FieldRole::ArticleCategoryB, 4));
        // Without warehouses in the archive the column keeps the article's category C.
        if (ActiveWarehouse.on && WarehouseCount() >= 1) {
            const int number = ActiveWarehouse.index + 1;
            QString name;
            MasterDataServices().FormatCategoryEntry(5, number, 2, name);
            name = name.trimmed();
            set(row, kGoodsCategory3, name.isEmpty() ? QString::number(number) : QString::number(number) + u'-' + name);
        } else {
            set(row, kGoodsCategory3, roleCategoryText(article, FieldRole::ArticleCategoryC, 5));
        }
        if (mode == 2 && CheckBoxCosto->isChecked())
            set(row, kGoodsCost, ReformatNumberText(EditCosto->text(), PurchaseCostFormatCode, false));
    }
    ComputeGoodsRowAmount(row);
    ++row;

    const int extra = articles() ? articles()->DAT.NumDescrDoc - 1 : 0;
    const int descriptionField = GetPredefinedFieldNumber(articles(), FieldRole::ArticleDescription);
    for (int i = 1; i <= extra && descriptionField >= 1 && row < JvSg->rowCount(); ++i) {
        const int field = descriptionField + i;
        if (field > articles()->Arita || !cell(row, kGoodsDescription).trimmed().isEmpty())
            break;
        const QString text = GetElementFieldValueTrim(articles(), article, field);
        if (text.isEmpty())
            break;
        set(row, kGoodsDescription, text);
        ++row;
    }
    return row;
}

void TFormCarPro::PutSelectedArticlesIntoRows(int row)
{
    if (!articles())
        return;
    row = std::max(row, 1);
    bool blankCode = false;
    int lastPlaced = 0;
    for (ELEM& element : articles()->Elements) {
        if (!element.ValidoSel)
            continue;
        lastPlaced = row;
        row = PutArticleIntoGoodsRow(&element, row, blankCode);
    }
    if (lastPlaced >= 1)
        JvSg->setCurrentCell(std::min(lastPlaced, JvSg->rowCount() - 1), JvSg->currentColumn() < 1 ? 1 : JvSg->currentColumn());
    RefreshGoodsPanel();
    if (blankCode)
        ShowWarning(QStringLiteral("Articolo senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                   "questo articolo."));
    JvSg->setFocus();
}

void TFormCarPro::LookUpTypedCode(int row)
{
    const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
    if (code.isEmpty())
        return;
    if (FindArticleByCode(code)) {
        PutSelectedArticlesIntoRows(row);
        return;
    }
    // pending: the search by part of the code and the insertion of a new article come with the
    // archive search and the record editor's insertion for the goods loading.
}

void TFormCarPro::ApplyQuantityBands(int row)
{
    const ELEM* article = FindArticle(GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed(), 1);
    if (!article)
        return;
    const QStringList thresholds =
        roleText(article, FieldRole::ArticlePiecesPerPackage).split(u' ', Qt::SkipEmptyParts);
    const QStringList discounts =
        roleText(article, FieldRole::ArticlePurchaseDiscounts).replace(u'%', u' ').split(u' ', Qt::SkipEmptyParts);
    if (thresholds.isEmpty() || discounts.isEmpty())
        return;
    const double quantity = ParseNumberOrZero(GridCellText(JvSg, row, GoodsColumn(kGoodsQuantity)), QuantityFormatCode);
    QString discount;
    for (int i = 0; i < thresholds.size() && i < discounts.size(); ++i) {
        discount = discounts.at(i);
        if (ParseNumberOrZero(thresholds.at(i), QuantityFormatCode) >= quantity)
            break;
    }
    SetGridCellText(JvSg, row, GoodsColumn(kGoodsDiscount),
                    FormatNumber(PercentPlusFormatCode, false, ParseNumberOrZero(discount, PercentPlusFormatCode)).trimmed());
}

void TFormCarPro::TrovaArticoloDuplicatoClick()
{
    const int last = CountGoodsRows();
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, GoodsColumn(kGoodsCode)).trimmed();
        if (code.isEmpty())
            continue;
        for (int later = row + 1; later <= last; ++later) {
            const QString other = GridCellText(JvSg, later, GoodsColumn(kGoodsCode)).trimmed();
            if (other == code) {
                ShowWarning(QStringLiteral("Articolo (") + other + QStringLiteral(") duplicato"));
                return;
            }
        }
    }
    ShowInfo(QStringLiteral("Nessun Articolo Duplicato"));
}

}  // namespace zel
