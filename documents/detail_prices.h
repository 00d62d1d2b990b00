#pragma once

// The prices, discounts and default quantities that the detail editor proposes for a row from its
// article (price lists, last cost, category price lists, quantity price tables, personal price
// lists, discount bands and promotions), the repricing and refreshing of rows from the articles
// archive, and the article panel of the Totali and Info pages.

#include <QString>

#include <functional>

namespace zel {

struct ELEM;

struct DetailPriceStateSet {
    // Pieces per package of the article being put into a row; -1 when not applicable.
    double PiecesPerPackage = -1;
    // The last price came from a quantity price table.
    bool PriceFromQuantityTable = false;
    // The row that last raised the purchase-cost increase warning; -1 none.
    int CostWarnedRow = -1;
};
extern DetailPriceStateSet& DetailPriceState;

// The choice of "Aggiorna Dettaglio", "S"/"N" per field, kept in the personalisation file (line
// 462), so that the next use starts from it.
inline constexpr int kRefreshFieldChoiceLine = 462;
QString& RefreshFieldChoice();

// --- The cached article ---------------------------------------------------------------------------------

// A copy of the element's record; none empties the cache.
void CacheArticleRecord(const ELEM* element);
bool IsArticleCached();
int GetCachedArticleCode();
QString GetCachedArticleValue(int role);
// "0" for an empty value.
QString GetCachedArticleQuantity(int role);
// The field's name, ": " and the value; empty when the field is unassigned or the value blank.
QString GetCachedArticleLabelledValue(int role);
// Parsed with the field's rounding; 0 when missing or not a number.
double GetCachedArticleNumber(int role);
// 11 for sales, 61 for purchases.
int GetArticleDiscountFieldId();

// --- Prices and discounts (the article must be cached) -------------------------------------------------

QString ComputeArticlePrice(const QString& code, const QString& quantityText, const QString& categoryText,
                            bool allowCustomPrice, bool applyConversionFactor, bool allowPromotion);
QString GetArticleListPrice(int list, const QString& quantityText, const QString& categoryText,
                            bool applyConversionFactor);
QString ComputeArticleDiscount(const QString& code);
QString GetArticleDefaultQuantity();
bool IsQuantityPriceTableActive();
// "(" + the quantity of each warehouse separated by "/" + ")".
QString FormatWarehouseQuantities();
// "Prezzo di Vendita", "Prezzo di Vend.2".."Prezzo di Vend.5", "Costo Ultimo", empty for list 6.
QString GetListPriceCaption();
// The colour of the applied list's price field in the archive structure (blue when none), darker for
// its caption.
int GetListPriceFieldColor(bool darker);

// --- Commands -----------------------------------------------------------------------------------------

void RepriceRow(int row);
void RepriceRowFromQuantityTable(int row);
void RepriceAllRows();
// "Listino applicato" / "Scelta Listino": the list (or the discount band) of the document chosen;
// with the chooser's box ticked every row is priced from the new list.
void ChooseAppliedPriceList();
void RefreshRowsFromArticles();
// The current row's article is found; with showMessage a missing one is reported.
bool WarnRowArticleMissing(bool showMessage);

// --- The article panel -------------------------------------------------------------------------------

// The Totali and Info pages for the grid's current row.
void RefreshArticlePanel();
// "Fornitori" shortened by ten characters at a time while the label does not fit the page.
QString FitSuppliersText(const QString& text, int labelLeft, int pageWidth, const std::function<int(const QString&)>& width);

}  // namespace zel
