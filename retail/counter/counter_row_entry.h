#pragma once

// The pricing rules of a counter row that need no window: the band of "Sconti sulle Vendite", the
// fixed discounts, the discount per quantity and the recalculation from a typed amount.

#include <QString>

namespace zel {

struct ELEM;

// Discount modes of the counter (" Utilizza sconto ").
inline constexpr int kCounterDiscountNone = 0;
inline constexpr int kCounterDiscountFixed = 1;
inline constexpr int kCounterDiscountArticle = 2;
inline constexpr int kCounterDiscountBands = 3;
inline constexpr int kCounterDiscountByQuantity = 4;

// The band's part of "Sconti sulle Vendite" (blank-separated, "%" counting as a blank; the last part
// when there are fewer): -1..-5 select price list 1..5, anything else list 1.
int CounterBandPriceList(const QString& saleDiscounts, int band);
// The band's discount: the part itself, blank when it selects a price list.
QString CounterBandDiscount(const QString& saleDiscounts, int band);
// The counter parameters' three fixed discounts as one text, stopping before the first zero.
QString CounterFixedDiscountText();
// The discount of the quantity: pairs (threshold, discount) read in order while the threshold read
// is below the quantity and thresholds remain; the discount of the last pair read. False (nothing
// to apply) when either list is blank.
bool CounterDiscountForQuantity(const QString& thresholds, const QString& discounts, double quantity,
                                QString& discount);
// "lo Sconto": (1 - amount / (quantity x price)) x 100, blank when the ratio is 0.
QString CounterDiscountFromAmount(double amount, double quantity, double price);
// "il Prezzo": amount / (quantity x discount factor), 0 for a zero divisor.
double CounterPriceFromAmount(double amount, double quantity, double discountFactor);

// The article's field of a predefined role, trimmed; empty without the field or the article.
QString CounterArticleField(const ELEM* article, int role);
// "n-name" of the category whose number a text starts with (kind 0..6); empty outside 1..250.
QString CounterCategoryText(int kind, const QString& text);
// A new row's quantity: "Q.tà di default", else the parameters' initial quantity (blank for 0).
QString CounterDefaultQuantity(const ELEM* article);
// Category C of a row: the active warehouse when one is set and on, else the article's.
QString CounterCategoryC(const ELEM* article);

}  // namespace zel
