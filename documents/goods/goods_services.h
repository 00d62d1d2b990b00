#pragma once

// The goods engines that documents, printing, the warehouse and the counter share: price lists,
// price tables, bills of materials, the counter's files and the state a posting leaves for its
// caller. No window here: the windows of retail are opened through core/retail_hooks.h.

#include <QString>
#include <QStringList>

namespace zel {

// The article code last used with the price table.
extern QString& LastPriceTableArticleCode;
// The production run's "Utilizzare "Stampato" per indicare "In Produzione"": a printed customer
// order counts as in production. Kept in the personalisation file, which the run form sets.
inline constexpr int kPrintedMeansInProductionLine = 396;
bool& PrintedMeansInProduction();
// The price list (1..5, 7) the customer's category price lists assign to the merchandise category;
// 6 when none applies.
int GetCategoryPriceListNumber(int customerCode, int category);
// The price and the discounts "a+b+c" of the article in the loaded personal price list, else the
// default; its description (price, date and discounts), empty without an entry
// (documents/goods/custom_price_lists.cpp).
QString GetCustomPriceText(const QString& articleCode, const QString& defaultText);
QString GetCustomDiscountText(const QString& articleCode, const QString& defaultText);
QString DescribeCustomPrice(const QString& articleCode);
extern QString& BomEditorTotalCostText;
extern bool& BomRowCostPreference;
extern bool& BomRowPricePreference;
// The production exchange list "NfDisLav.tmp" in the temporary folder.
QString GetProductionTempListPath();
// Rewrites the exchange list with the lines given (16 a row), each trimmed of control characters; a
// list that cannot be written is reported ("Impossibile creare il file ...") and gives false.
bool WriteProductionTempList(const QStringList& lines);
// Whether the article of the internal code has a bill of materials.
bool HasBillOfMaterials(int internalCode);
// Set by each posting of the counter; the document editor clears it before it hands rows over.
extern bool& CounterSalePosted;
// Set by the production run when it posted; its callers clear it before they open it.
extern bool& ProductionRunPosted;
// The counter's suspended-sale file "AppVendDett.tmp" in the temporary folder, through which the
// document editor hands its rows to the counter.
QString GetSuspendedSalePath();
// The price of the quantity in price table `table` (description: the article's, for a table not yet
// written), with found set when the table gives one; 0 and found off without a table.
double LookupPriceTableByQuantity(int table, const QString& description, double quantity, bool& found);

}  // namespace zel
