// The counter's row entry: a typed code or description brought to its article, the articles chosen
// in a search written into the rows, the price by price type, discount mode, quantity price table
// and promotion, and the row recomputed when its quantity or amount is typed.
#include "retail/counter/counter_row_entry.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "documents/active_warehouse.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/goods/counter_parameters.h"
#include "retail/counter/counter_sale_form.h"
#include "retail/price_list_chooser.h"
#include "retail/retail_services.h"
#include "warehouse/warehouse_movement.h"
#include "warehouse/warehouse_movement_form.h"
#include "core/shared_names.h"
#include "documents/document_records.h"
#include "masterdata/archive_search.h"
#include "warehouse/article_rows_editor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace zel {

namespace {

// LookUpTypedArticleCode copies the stock box into this personalisation flag before a search on
// part of a code and reads it back when the search ends.
constexpr int kStockFilterLine = 263;       // "Ricerca solo gli articoli con quantità > 0"

// The pointer is borrowed from ArticlesArchive and is null while no article archive is held, so
// callers test it and must not delete it.
RecArchivio* articles()
{
    return ArticlesArchive.get();
}

// Field numbers start at 1, so a lower result means that no field of the archive has the role; a
// missing archive gives the same answer.
bool hasRole(int role)
{
    return articles() && GetPredefinedFieldNumber(articles(), role) >= 1;
}

// "n-name" of the category a field of the article names.
QString categoryText(int kind, const QString& text)
{
    // A text such as "12-Shoes" gives category 12; a text that starts with no digit gives 0.
    return ArticleCategoryEntryText(kind, LeadingDigits(text.trimmed()).toInt());
}

// A part that is not a number counts as 0, which lies outside the -1 to -5 range and so selects no
// price list.
int bandPart(const QString& saleDiscounts, int band)
{
    return ParseIntegerOrZero(SplitDiscountText(saleDiscounts, band).trimmed());
}

}  // namespace

// A part of -3 gives list 3, while 10, 0 or -6 give list 1. The result stays within 1 to 5, and
// GetCounterArticlePrice relies on that to reach one of the five sale price fields.
int CounterBandPriceList(const QString& saleDiscounts, int band)
{
    const int part = bandPart(saleDiscounts, band);
    return part <= -1 && part >= -5 ? -part : 1;
}

// Tests the same range as CounterBandPriceList, so a part serves either as a price list or as a
// discount. A part of -3 gives a blank discount, 10 gives "10", and -6 comes back as discount text
// because it is outside the range. Change both range tests together.
QString CounterBandDiscount(const QString& saleDiscounts, int band)
{
    const int part = bandPart(saleDiscounts, band);
    if (part <= -1 && part >= -5)
        return {};
    return SplitDiscountText(saleDiscounts, band).trimmed();
}

// The first discount is the last argument of FormatDiscountText, after the output text; the second
// and third come before it.
QString CounterFixedDiscountText()
{
    const CounterParameters& p = CurrentCounterParameters;
    QString text;
    FormatDiscountText(p.FixedDiscount2, p.FixedDiscount3, text, p.FixedDiscount1);
    return text;
}

// A threshold is the highest quantity its discount covers. With thresholds "10 50 100" and
// discounts "5 10 15", quantity 10 gets 5, quantity 30 gets 10, and quantity 500 runs off the end
// and keeps the last value, 15.
bool CounterDiscountForQuantity(const QString& thresholds, const QString& discounts, double quantity,
                                QString& discount)
{
    const QStringList limits = thresholds.simplified().split(u' ', Qt::SkipEmptyParts);
    // The percent sign becomes a separator, so "5%10%" and "5 10" both split into two discounts.
    const QStringList values = QString(discounts).replace(u'%', u' ').simplified().split(u' ', Qt::SkipEmptyParts);
    // The output is left untouched here, and ApplyQuantityDiscount then keeps the discount already
    // in the row.
    if (limits.isEmpty() || values.isEmpty())
        return false;
    double value = 0;
    for (qsizetype i = 0; i < limits.size(); ++i) {
        // The value is taken before its threshold is tested, so that the pair that stops the loop
        // is the one used. A threshold without a discount of its own gives 0, not the discount
        // before it.
        value = i < values.size() ? ParseNumberOrZero(values.at(i), PercentPlusFormatCode) : 0;
        if (ParseNumberOrZero(limits.at(i), QuantityFormatCode) >= quantity)
            break;
    }
    discount = FormatNumber(PercentPlusFormatCode, true, value);
    return true;
}

QString CounterDiscountFromAmount(double amount, double quantity, double price)
{
    return RowDiscountFromAmount(amount, quantity, price, true);
}

double CounterPriceFromAmount(double amount, double quantity, double discountFactor)
{
    return RowPriceFromAmount(amount, quantity, discountFactor);
}

QString CounterArticleField(const ELEM* article, int role)
{
    return ArticleRoleText(article, role);
}

QString CounterCategoryText(int kind, const QString& text)
{
    return categoryText(kind, text);
}

// The parameters' quantity is used when the article's field is empty. A field holding "0" is not
// empty, so it is taken as the article's own choice.
QString CounterDefaultQuantity(const ELEM* article)
{
    const QString quantity = ArticleRoleText(article, FieldRole::ArticleDefaultQuantity);
    return quantity.isEmpty() ? FormatNumber(QuantityFormatCode, true, DocumentParameters.DefaultQuantity)
                              : ReformatNumberOrWarn(quantity, QuantityFormatCode);
}

// Warehouses and category C share the entries of kind 5: with warehouse 3 active the row gets the
// text of entry 3, whatever category the article has.
QString CounterCategoryC(const ELEM* article)
{
    // Without warehouses in the archive the column keeps the article's category C.
    if (ActiveWarehouse.on && WarehouseCount() >= 1)
        return categoryText(5, QString::number(GetActiveWarehouseNumber()));
    return categoryText(5, ArticleRoleText(article, FieldRole::ArticleCategoryC));
}

// --- The form's row entry ------------------------------------------------------------------------------

int TFormVenDet::AmountRecalculation() const
{
    // The codes are 0 for no recalculation, 1 for a new discount and 2 for a new price. The
    // AmountRecalculation option is stored with the same codes, so applyOptions and
    // SaveCounterSettings must keep to them.
    if (!CheckBoxRicalcola->isChecked())
        return 0;
    return RadioPrezzo->isChecked() ? 2 : 1;
}

QString TFormVenDet::GetCounterArticleDiscount(const ELEM* article) const
{
    // The mode by quantity falls into the default branch and starts blank: its discount depends on
    // the quantity, and ApplyQuantityDiscount writes it when the quantity cell is committed.
    switch (DocumentParameters.DetailDiscountSource) {
    case kCounterDiscountFixed: return CounterFixedDiscountText();
    case kCounterDiscountArticle: return ArticleRoleText(article, FieldRole::ArticleSaleDiscounts);
    // In this mode the price type is not a price list but the number of the band to read from the
    // article's discounts.
    case kCounterDiscountBands: return CounterBandDiscount(ArticleRoleText(article, FieldRole::ArticleSaleDiscounts), CounterSale.PriceType);
    default: return {};
    }
}

// Tries the sources in a fixed order: the quantity table first, then the price field of the type,
// then the promotion on top of that field. A table price returns at once, so no promotion is
// applied to it. An empty result means that the article has no price for the type.
QString TFormVenDet::GetCounterArticlePrice(const ELEM* article, const QString& quantityText, bool withPromotion,
                                            bool& fromTable)
{
    fromTable = false;
    // Cleared before the null test, so that InsertArticleIntoRow, which reads it after the call,
    // does not see what an earlier article left there.
    PromotionalPriceApplied = false;
    if (!article)
        return {};
    // 1. The effective type.
    int type = CounterSale.PriceType;
    // The band yields a list from 1 to 5, so types 6 and 7 do not occur below in this mode, even
    // when the band number itself is 6 or 7.
    if (DocumentParameters.DetailDiscountSource == kCounterDiscountBands)
        type = CounterBandPriceList(ArticleRoleText(article, FieldRole::ArticleSaleDiscounts), CounterSale.PriceType);
    // 2. The quantity price table.
    if (QuantityPriceTablesOn) {
        int table = 0;
        // With one table per article the article's internal number is also the table number.
        // Otherwise the article names its table in a field, and 0 means none.
        if (OneQuantityPriceTablePerArticle)
            table = article->CodiceInt;
        else if (const QString text = ArticleRoleText(article, FieldRole::ArticleQuantityPriceTable); !text.isEmpty())
            table = ParseIntegerOrWarn(text);
        if (table > 0) {
            const double quantity = ParseNumberOrWarn(quantityText, QuantityFormatCode);
            bool found = false;
            const double price =
                OpenArticlePriceTable(table, ArticleRoleText(article, FieldRole::ArticleDescription), 2, 0, 0, quantity, found);
            // With type 7 a table price is dropped even when one was found, and the last cost is
            // taken further down.
            if (found && type != 7) {
                fromTable = true;
                return FormatNumber(GetPriceFormatCode(), true, price);
            }
        }
    }
    // 3. The price field of the type.
    QString price;
    // Type 7 reads the last cost and type 6 leaves the price blank. Types 1 to 5 read the sale
    // price fields, which must have consecutive roles: type 3 reads the first role plus 2. A type
    // outside 1 to 7 reads the first sale price.
    if (type == 7)
        price = ArticleRoleText(article, FieldRole::ArticleLastCost);
    else if (type != 6)
        price = ArticleRoleText(article, FieldRole::ArticleSalePrice1 + (type >= 1 && type <= 5 ? type - 1 : 0));
    // 4. The promotion.
    if (withPromotion && PromotionsOn) {
        QString result;
        // The promotion receives the field price found so far and also the fifth sale price; its
        // result replaces the field price.
        GetPromotionalPrice(ArticleRoleText(article, FieldRole::ArticlePromotion), price,
                            ArticleRoleText(article, FieldRole::ArticleSalePrice1 + 4), result);
        price = result;
    }
    return price;
}

// Writes one article and returns the first row after it and its further description lines, where
// the next article goes. A full fill also sets quantity and discount. Without it, a changed code
// renews price, VAT, unit, categories and cost but keeps the row's quantity and discount, and an
// unchanged code renews code and description alone.
int TFormVenDet::InsertArticleIntoRow(const ELEM* article, int row, bool& blankCode)
{
    // Letters are the logical columns; Column turns a letter into its place in the grid, which
    // depends on the column parameters.
    const auto cell = [&](int r, int letter) { return GridCellText(JvSg, r, Column(letter)); };
    const auto set = [&](int r, int letter, const QString& text) { SetGridCellText(JvSg, r, Column(letter), text); };

    // 1, 2. A row without description holds at most the code just typed: it is filled whole.
    const QString previousCode = cell(row, kCounterCode).trimmed();
    GrowCounterGridFor(JvSg, row);
    // Must be read before the description is written below, since from then on the row would look
    // already described and would not be filled whole.
    const bool fullFill = CheckBoxSostituzione->isChecked() || cell(row, kCounterDescription).trimmed().isEmpty();
    // 3.
    const QString code = ArticleRoleText(article, FieldRole::ArticleCode);
    // The flag is raised here and not lowered, so one flag of the caller covers the whole group of
    // inserted articles.
    if (code.isEmpty())
        blankCode = true;
    set(row, kCounterCode, code);
    set(row, kCounterDescription, ArticleRoleText(article, FieldRole::ArticleDescription));
    // 4. The discount before the row's own price: an earlier promotion leaves it blank.
    if (fullFill) {
        QString quantity = CounterDefaultQuantity(article);
        // A code may stand for a package. With a default quantity of 1 and a factor of 6, the row
        // starts with 6. LookUpTypedArticleCode resets the factor to 1, so later insertions are
        // not multiplied.
        if (hasRole(FieldRole::ArticlePackageCode) && !quantity.isEmpty())
            quantity = MultiplyNumberText(quantity, QuantityFormatCode, ArticleCodeQuantityFactor);
        set(row, kCounterQuantity, quantity);
        bool fromTable = false;
        // Called for PromotionalPriceApplied, which decides the discount on the next line. The
        // price returned here is dropped, because step 6 asks for it again with the quantity the
        // row holds by then.
        GetCounterArticlePrice(article, quantity, true, fromTable);
        set(row, kCounterDiscount, PromotionalPriceApplied ? QString() : GetCounterArticleDiscount(article));
    }
    // 5.
    if (fullFill || code != previousCode) {
        // 6.
        bool fromTable = false;
        set(row, kCounterPrice, GetCounterArticlePrice(article, cell(row, kCounterQuantity), true, fromTable));
        set(row, kCounterVat, ArticleRoleText(article, FieldRole::ArticleVat));
        const QString unit = ArticleRoleText(article, FieldRole::ArticleUnit).toUpper();
        set(row, kCounterUnit, unit);
        // 7. A percentage row takes its base from the nearest priced row above.
        if (unit == QStringLiteral("%") && cell(row, kCounterPrice).trimmed().isEmpty()) {
            // Climbs as far as row 1, since row 0 holds the headers, and stops at the first row
            // that is not itself a percentage and has an amount. If there is none, the price stays
            // blank.
            for (int above = row - 1; above >= 1; --above) {
                if (cell(above, kCounterUnit).trimmed() == QStringLiteral("%")
                    || cell(above, kCounterAmount).trimmed().isEmpty())
                    continue;
                const QString discount = cell(above, kCounterDiscount);
                // An undiscounted row passes on its amount. For a discounted one, say 2 x 50 with
                // discount 10, the base is the full 100 and the discount 10 is copied along;
                // starting from the reduced 90 would count the discount twice.
                if (discount.trimmed().isEmpty()) {
                    set(row, kCounterPrice, cell(above, kCounterAmount));
                } else {
                    const double base = ParseNumberOrZero(cell(above, kCounterQuantity), QuantityFormatCode)
                                        * ParseNumberOrZero(cell(above, kCounterPrice), SalesPriceFormatCode);
                    set(row, kCounterPrice, FormatNumber(GetPriceFormatCode(), true, base));
                    set(row, kCounterDiscount, discount);
                }
                break;
            }
        }
        // 8.
        set(row, kCounterCategory0, categoryText(6, ArticleRoleText(article, FieldRole::ArticleMerchandiseCategory)));
        set(row, kCounterCategory1, categoryText(3, ArticleRoleText(article, FieldRole::ArticleCategoryA)));
        set(row, kCounterCategory2, categoryText(4, ArticleRoleText(article, FieldRole::ArticleCategoryB)));
        set(row, kCounterCategory3, CounterCategoryC(article));
        // 9.
        set(row, kCounterCost, MaskCounterCost(ArticleRoleText(article, FieldRole::ArticleLastCost), !CounterSale.CanSeeCosts));
        // 10. The presets of a goods unload.
        if (!CounterSale.RetailMode) {
            // The preset cost goes in first because the price equal to the cost is copied from the
            // cost cell and must pick up the preset when both boxes are ticked.
            if (CheckBoxCostoPari->isChecked())
                set(row, kCounterCost, MaskCounterCost(ReformatNumberText(EditCostoPari->text(), PurchaseCostFormatCode, false),
                                                       !CounterSale.CanSeeCosts));
            // When both price boxes are ticked, the price equal to the cost wins over the preset
            // price.
            if (CheckBoxPrezzoUgualeCosto->isChecked())
                set(row, kCounterPrice, MaskCounterCost(cell(row, kCounterCost), !CounterSale.CanSeeCosts));
            else if (CheckBoxPrezzoPari->isChecked())
                set(row, kCounterPrice, ReformatNumberText(EditPrezzoPari->text(), DocumentTotalsFormatCode, false));
            // A price imposed by a preset stands as it is, so the article's discount is removed
            // before the amount is worked out.
            if (CheckBoxPrezzoPari->isChecked() || CheckBoxPrezzoUgualeCosto->isChecked())
                set(row, kCounterDiscount, QString());
        }
        // 11.
        bool numericError = false;
        // Comes after the presets so that the amount follows the final quantity, price and
        // discount.
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
        ReportNumericError(numericError, QString());
    }
    // 12. Further description lines.
    ++row;
    RecArchivio* a = articles();
    const int descriptionField = a ? GetPredefinedFieldNumber(a, FieldRole::ArticleDescription) : 0;
    // NumDescrDoc counts the first description too: with 3, the two fields after the description
    // field go into the two rows below. The loop stops at the first empty field, at the last field
    // of the archive, at the end of the grid or at a row that already has a description, which is
    // thus not overwritten.
    for (int i = 1; a && descriptionField >= 1 && i < a->DAT.NumDescrDoc && row < JvSg->rowCount(); ++i) {
        if (descriptionField + i > a->Arita || !cell(row, kCounterDescription).trimmed().isEmpty())
            break;
        const QString text = GetElementFieldValueTrim(a, article, descriptionField + i);
        if (text.isEmpty())
            break;
        set(row, kCounterDescription, text);
        ++row;
    }
    return row;
}

// Takes the articles marked by ValidoSel in archive order, each starting at the row the previous
// one returned. An article put in row 4 with two further description lines fills rows 4 to 6, and
// the next one starts at row 7.
void TFormVenDet::InsertArticlesIntoCounter(int row)
{
    RecArchivio* a = articles();
    if (!a)
        return;
    row = std::max(row, 1);
    bool blankCode = false;
    int lastFilled = 0;
    for (ELEM& element : a->Elements) {
        if (!element.ValidoSel)
            continue;
        // The archive's current element follows the article being written.
        a->PElemtr = &element;
        lastFilled = row;
        row = InsertArticleIntoRow(&element, row, blankCode);
    }
    // With nothing marked, the cursor, the form and the focus stay as they were.
    if (lastFilled < 1)
        return;
    // The cursor goes to the last article's own row, not to its further description lines.
    JvSg->setCurrentCell(std::clamp(lastFilled, 1, JvSg->rowCount() - 1), std::max(JvSg->currentColumn(), 1));
    RefreshCounterForm();
    if (blankCode)
        ShowWarning(QStringLiteral("Articolo senza codice. Non verranno effettuate le movimentazioni di magazzino per "
                                   "questo articolo."));
    JvSg->setFocus();
    // Read by JvSgKeyEnter when it chooses the next cell, and cleared there. It stays false when
    // the parameters ask for the description to be typed.
    articleJustInserted = !DocumentParameters.TypeArticleDescription;
}

// Tries the typed code as a whole, then as a part of a code if that box is ticked, and proposes a
// new article last. The row is filled from the marks the search leaves in the archive, not from a
// returned article.
void TFormVenDet::LookUpTypedArticleCode(int row)
{
    // Reset before the search, so that a factor from an earlier code cannot multiply this row's
    // quantity.
    ArticleCodeQuantityFactor = 1;
    const QString code = GridCellText(JvSg, row, Column(kCounterCode)).trimmed();
    RecArchivio* a = articles();
    if (code.isEmpty() || !a)
        return;
    bool listShown = false;
    if (FindArticleByCode(code)) {
        InsertArticlesIntoCounter(row);
    } else {
        bool chosen = false;
        if (CheckBoxParteCodice->isChecked()) {
            // The search lists only articles in stock by the same setting as the box.
            PersonalisationFlag(kStockFilterLine) = CheckBoxQuantitaPositiva->isChecked();
            chosen = SearchArchiveForText(a, code, true, true);
            CheckBoxQuantitaPositiva->setChecked(PersonalisationFlag(kStockFilterLine));
            // ValidoGrd tells whether the search had articles to list. If the user saw a list and
            // chose nothing, no new article is proposed.
            for (const ELEM& element : a->Elements)
                listShown = listShown || element.ValidoGrd;
            if (chosen)
                InsertArticlesIntoCounter(row);
        }
        if (!chosen && !listShown && CheckBoxNuovoArticolo->isChecked())
            CreateArticleFromCounter(code);
    }
    ArticleCodeQuantityFactor = 1;
    // The lookup may have rewritten the code cell, so the remembered cell is dropped; otherwise
    // the next click would find a changed text and commit it a second time.
    rememberedColumn = -1;
    rememberedRow = -1;
}

void TFormVenDet::LookUpTypedDescription(int row)
{
    if (SearchArticlesByTypedDescription(JvSg, row, Column(kCounterCode), Column(kCounterDescription),
                                         CheckBoxParteDescrizione->isChecked(), articles(), true))
        InsertArticlesIntoCounter(row);
}

// The row is taken before the search window opens, and a cancelled search leaves the grid alone.
// The quick form then steps one row down from the last inserted article, ready for another search.
void TFormVenDet::RicercaClick(bool quick)
{
    RecArchivio* a = articles();
    const int row = JvSg->currentRow();
    if (!a || row < 1)
        return;
    if (!SearchArchiveElements(a, QStringLiteral("Articolo da inserire"), false, false, true,
                               false, false, quick))
        return;
    InsertArticlesIntoCounter(row);
    if (quick && JvSg->currentRow() + 1 < JvSg->rowCount())
        JvSg->setCurrentCell(JvSg->currentRow() + 1, JvSg->currentColumn());
}

// The typed code is handed on if its box is ticked; the menu command passes an empty one. The row
// is fixed before the editor opens, and giving up there inserts nothing.
void TFormVenDet::CreateArticleFromCounter(const QString& typedCode)
{
    RecArchivio* a = articles();
    if (!a)
        return;
    const QString code = CheckBoxRiporta->isChecked() ? typedCode : QString();
    const int row = std::max(JvSg->currentRow(), 1);
    if (!AddArticleForTypedCode(a, code, CheckBoxArticolo->isChecked(), CheckBoxBarre->isChecked()))
        return;
    // A new article takes its plain default quantity, whatever factor the typed code had set.
    ArticleCodeQuantityFactor = 1;
    InsertArticlesIntoCounter(row);
}

// The thresholds are read from the pieces-per-package field and the discounts from the sale
// discounts, paired by position. The quantity comes from the cell, so it must already be written
// there.
void TFormVenDet::ApplyQuantityDiscount(int row)
{
    const ELEM* article = FindArticle(GridCellText(JvSg, row, Column(kCounterCode)), 1);
    if (!article)
        return;
    QString discount;
    if (CounterDiscountForQuantity(ArticleRoleText(article, FieldRole::ArticlePiecesPerPackage),
                                   ArticleRoleText(article, FieldRole::ArticleSaleDiscounts),
                                   ParseNumberOrZero(GridCellText(JvSg, row, Column(kCounterQuantity)), QuantityFormatCode),
                                   discount))
        SetGridCellText(JvSg, row, Column(kCounterDiscount), discount);
}

// Touches the price when a quantity table supplied it, so a price typed by hand survives for an
// article without a table. Type 7 leaves early, except in band mode, where 7 is a band number and
// not the last cost.
void TFormVenDet::RepriceByQuantity(int row)
{
    if (!QuantityPriceTablesOn
        || (DocumentParameters.DetailDiscountSource != kCounterDiscountBands && CounterSale.PriceType == 7))
        return;
    const ELEM* article = FindArticle(GridCellText(JvSg, row, Column(kCounterCode)), 1);
    if (!article)
        return;
    bool fromTable = false;
    const QString price =
        GetCounterArticlePrice(article, GridCellText(JvSg, row, Column(kCounterQuantity)), false, fromTable);
    if (fromTable)
        SetGridCellText(JvSg, row, Column(kCounterPrice), price);
}

void TFormVenDet::RecalculateFromAmount(int row)
{
    bool numericError = false;
    RecalculateFromAmount(row, numericError);
    ReportNumericError(numericError, QString());
}

void TFormVenDet::RecalculateFromAmount(int row, bool& numericError)
{
    // One figure is kept and the other derived from the typed amount: option 1 keeps the price and
    // writes the discount, option 2 keeps the discount and writes the price. CommitCounterCell
    // then refreshes the row's amount from the new cell.
    const int option = AmountRecalculation();
    if (option == 0)
        return;
    const auto number = [&](int letter, int code) {
        return ParseNumberFlag(GridCellText(JvSg, row, Column(letter)), code, numericError);
    };
    const double amount = number(kCounterAmount, AmountFormatCode);
    const double quantity = number(kCounterQuantity, QuantityFormatCode);
    if (option == 1) {
        SetGridCellText(JvSg, row, Column(kCounterDiscount),
                        CounterDiscountFromAmount(amount, quantity, number(kCounterPrice, SalesPriceFormatCode)));
    } else {
        const double factor = GetDiscountTextFactor(GridCellText(JvSg, row, Column(kCounterDescription)),
                                                    GridCellText(JvSg, row, Column(kCounterDiscount)));
        SetGridCellText(JvSg, row, Column(kCounterPrice),
                        FormatNumber(SalesPriceFormatCode, true, CounterPriceFromAmount(amount, quantity, factor)));
    }
}

// Replaces prices typed by hand too, without applying promotions. Rows whose code is not found
// keep their price, and number errors are gathered into one message after the loop. Totals and
// labels are left to the caller.
void TFormVenDet::RepriceAllRows()
{
    const int last = CountCounterRows();
    bool numericError = false;
    for (int row = 1; row <= last; ++row) {
        const ELEM* article = FindArticle(GridCellText(JvSg, row, Column(kCounterCode)), 1);
        if (!article)
            continue;
        bool fromTable = false;
        SetGridCellText(JvSg, row, Column(kCounterPrice),
                        GetCounterArticlePrice(article, GridCellText(JvSg, row, Column(kCounterQuantity)), false,
                                               fromTable));
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
    }
    ReportNumericError(numericError, QString());
}

void TFormVenDet::SceltaListinoClick()
{
    const bool bands = DocumentParameters.DetailDiscountSource == kCounterDiscountBands;
    // Repricing the rows is offered outside band mode and when there are rows to reprice.
    bool updateRows = !bands && CountCounterRows() >= 1;
    int choice = CounterSale.PriceType;
    const bool chosen = ChoosePriceListToApply(updateRows, choice, bands, true);
    if (chosen)
        CounterSale.PriceType = std::max(1, choice);
    LabelListinoV->setText(GetCostPriceListName(CounterSale.PriceType, bands));
    // Type 6 has no price field, so repricing with it would blank the prices of rows without a
    // quantity table.
    const bool reprice = updateRows && CounterSale.PriceType != 6;
    if (reprice)
        RepriceAllRows();
    if (chosen || reprice)
        RefreshCounterForm();
}

void TFormVenDet::InvertiQuantitaClick()
{
    const int last = CountCounterRows();
    int inverted = 0;
    bool numericError = false;
    for (int row = 1; row <= last; ++row) {
        double quantity = ParseNumberFlag(GridCellText(JvSg, row, Column(kCounterQuantity)), QuantityFormatCode, numericError);
        // Zero quantities are passed over and not counted, so the closing message gives the rows
        // that really changed sign.
        if (IsZero(quantity))
            continue;
        quantity = -quantity;
        SetGridCellText(JvSg, row, Column(kCounterQuantity), RoundAndFormatNumber(quantity, QuantityFormatCode, true));
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
        ++inverted;
    }
    ReportNumericError(numericError, QString());
    if (inverted == 0)
        ShowError(QStringLiteral("Non vi sono quantità da invertire"));
    else if (inverted == 1)
        ShowInfo(QStringLiteral("Una quantità invertita"));
    else
        ShowInfo(FormatInteger(inverted) + QStringLiteral(" quantità invertite"));
    RefreshCounterForm();
}

void TFormVenDet::TrovaArticoloDuplicatoClick()
{
    const int last = CountCounterRows();
    for (int row = 1; row <= last; ++row) {
        const QString code = GridCellText(JvSg, row, Column(kCounterCode));
        if (code.trimmed().isEmpty())
            continue;
        // Compares the cell texts exactly, including case and blanks, and stops at the first code
        // that recurs; further duplicates show up when the command is run again.
        for (int later = row + 1; later <= last; ++later)
            if (GridCellText(JvSg, later, Column(kCounterCode)) == code) {
                ShowWarningAround(QStringLiteral("Articolo ("), code, QStringLiteral(") duplicato"));
                return;
            }
    }
    ShowInfo(QStringLiteral("Nessun Articolo Duplicato"));
}

void TFormVenDet::PriceLabelDblClick(int n)
{
    const int row = JvSg->currentRow();
    // A row without a description takes no price, and n must lie within 1 to 5 because it indexes
    // the five price labels.
    if (row < 1 || n < 1 || n > 5 || GridCellText(JvSg, row, Column(kCounterDescription)).trimmed().isEmpty())
        return;
    SetGridCellText(JvSg, row, Column(kCounterPrice), LabelPrezzi[size_t(n - 1)]->text());
    bool numericError = false;
    RefreshCounterRowAmount(JvSg, columns, row, numericError);
    ReportNumericError(numericError, QString());
    RefreshCounterForm();
}

void TFormVenDet::JvSgDblClick(int row, int column)
{
    if (row < 1 || column < 1)
        return;
    const int letter = columns.letterOf(column);
    int role = 0;
    if (letter == kCounterVat)
        role = FieldRole::ArticleVat;
    else if (letter == kCounterUnit)
        role = FieldRole::ArticleUnit;
    else if (letter >= kCounterCategory0 && letter <= kCounterCategory3)
        role = FieldRole::ArticleMerchandiseCategory + (letter - kCounterCategory0);
    if (role != 0) {
        // The value comes from the table of the article field behind the column.
        const QString chosen = LookupArticleFieldTable(GridCellText(JvSg, row, column).trimmed(),
                                                       GridCellText(JvSg, row, Column(kCounterCategory0)), role);
        if (chosen.trimmed().isEmpty())
            return;
        SetGridCellText(JvSg, row, column, chosen);
        // The commit comes before the cell is remembered, so the remembered text is the normalised
        // one and the next click does not commit it again.
        CommitCounterCell(column, row);
        rememberedColumn = column;
        rememberedRow = row;
        rememberedText = GridCellText(JvSg, row, column);
        RefreshCounterForm();
        return;
    }
    // On the remaining columns a double click opens the search, but not on a row that already has
    // a code.
    if (GridCellText(JvSg, row, Column(kCounterCode)).trimmed().isEmpty())
        RicercaClick(BtnRapida->isVisibleTo(this));
}

void TFormVenDet::ConvertCounterCurrency(bool toLire)
{
    const int last = CountCounterRows();
    bool numericError = false;
    for (int row = 1; row <= last; ++row) {
        const QString text = GridCellText(JvSg, row, Column(kCounterPrice));
        if (text.trimmed().isEmpty())
            continue;
        const double price = ParseNumberFlag(text, SalesPriceFormatCode, numericError);
        SetGridCellText(JvSg, row, Column(kCounterPrice),
                        FormatNumber(SalesPriceFormatCode, true, toLire ? ConvertEuroToLire(price) : ConvertLireToEuro(price)));
        RefreshCounterRowAmount(JvSg, columns, row, numericError);
    }
    ReportNumericError(numericError, QString());
    // Counts the direction of the conversions: one to lire and one back to euro bring it to its
    // former value.
    conversionCounter += toLire ? -1 : 1;
    RefreshCounterForm();
}

void TFormVenDet::TabellaDescrizioniClick()
{
    const int row = JvSg->currentRow();
    if (row < 1)
        return;
    const int column = Column(kCounterDescription);
    const QString text = GridCellText(JvSg, row, column);
    QString result = text;
    ShowTablePicker(QStringLiteral("delle descrizioni"), QStringLiteral("Descrizione"), QStringLiteral("DescDoc"), result,
                    -1, true, true, false, text);
    // The result starts as the present text, so leaving the picker without a choice ends here. A
    // new text is written without CommitCounterCell, so it starts no article search.
    if (result == text)
        return;
    SetGridCellText(JvSg, row, column, result);
    RefreshCounterForm();
}

void TFormVenDet::SceltaMagazziniClick()
{
    // The dialog works on CurrentDocumentRows, filled here from the grid. The list is emptied on
    // both outcomes, since the grid keeps the real rows.
    BuildRowsFromGrid(false);
    CollectRowWarehouseNumbers();
    const QDate date = DateEditData->date();
    const bool chosen =
        ShowWarehouseMovementDialog(0, SpinEditNumero->value(), date.day(), true, QString(), date.year(), date.month());
    CurrentDocumentRows.clear();
    if (!chosen)
        return;
    // One warehouse per row of the list, which skips the blank rows.
    QString list = WarehouseMovementList;
    const int last = CountCounterRows();
    const int column = Column(kCounterCategory3);
    for (int row = 1; row <= last; ++row) {
        // Blank rows must be skipped exactly as they were when the list was built; otherwise the
        // following warehouses would land one row too low.
        if (GridCellText(JvSg, row, Column(kCounterCode)).trimmed().isEmpty()
            && GridCellText(JvSg, row, Column(kCounterDescription)).trimmed().isEmpty())
            continue;
        SetGridCellText(JvSg, row, column, TakePipeFieldTrimmed(list));
        CommitCounterCell(column, row);
    }
    RefreshCounterForm();
}

}  // namespace zel
