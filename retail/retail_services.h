#pragma once

// What the main window and the master data call of retail, price lists and production.

#include "retail/counter/counter_parameters.h"

#include <QString>

#include <array>

namespace zel {

struct ELEM;
struct RecArchivio;

// The article code last used with the price table.
extern QString& LastPriceTableArticleCode;
// The production run's "Utilizzare "Stampato" per indicare "In Produzione"": a printed customer
// order counts as in production. Kept in the personalisation file, which the run form sets.
bool& PrintedMeansInProduction();

void OpenArticlePriceTable(const QString& articleCode, int a, int b, int c, int d);
// Mode 2 looks the price of the quantity up in price table `table` without showing anything and
// sets found when the table gives one; 0 and found off otherwise.
double OpenArticlePriceTable(int table, const QString& description, int mode, double width, double height,
                             double quantity, bool& found);
// The price list (1..5, 7) the customer's category price lists assign to the merchandise category;
// 6 when none applies.
int GetCategoryPriceListNumber(int customerCode, int category);
// The price and the discounts "a+b+c" of the article in the loaded personal price list, else the
// default; its description (price, date and discounts), empty without an entry
// (retail/custom_price_lists.cpp).
QString GetCustomPriceText(const QString& articleCode, const QString& defaultText);
QString GetCustomDiscountText(const QString& articleCode, const QString& defaultText);
QString DescribeCustomPrice(const QString& articleCode);
// The customer's price lists by merchandise category (retail/prices/).
void OpenCategoryPriceListForm(int customerCode, const QString& name);
// The personal price list window on the given customer (single), else on the customers the user
// searches, one after another while each is confirmed; whether the last one shown was confirmed.
bool OpenPersonalPriceListForm(RecArchivio* customers, ELEM* customer, bool single);
// The column list of the searched customers that have a personal price list.
void PrintCustomersWithPersonalPriceList(RecArchivio* customers);
// 0 insert, 1 modify.
void OpenBomEditor(RecArchivio* articles, int mode);
// The bill-of-materials editor on the bill bound to a document row: number in and out (99999999 a
// new bill, negative a bill still shared with a copied row); true when saved. After a save the
// caller reads the bill's total cost text and whether it should take that cost and price the row.
bool EditDocumentRowBom(RecArchivio* articles, ELEM* article, int& number);
extern QString& BomEditorTotalCostText;
extern bool& BomRowCostPreference;
extern bool& BomRowPricePreference;
// The production run; loadList: the rows of the production list file, automatic: posted at once,
// description: the movements' description.
void OpenProductionRunForm(RecArchivio* articles, int loadList, int automatic, const QString& description = {});
// The production exchange list "NfDisLav.tmp" in the temporary folder.
QString GetProductionTempListPath();
// Rewrites the exchange list with the lines given (16 a row), each trimmed of control characters; a
// list that cannot be written is reported ("Impossibile creare il file ...") and gives false.
bool WriteProductionTempList(const QStringList& lines);
void PrintArticlesWithBom(RecArchivio* articles);
void OpenProductionSheetForm();
// Whether the article of the internal code has a bill of materials.
bool HasBillOfMaterials(int internalCode);
// The window "Albero" with the exploded bill of materials of the article.
void ShowBomTree(RecArchivio* articles, ELEM* element);
// Set by each posting of the counter; the document editor clears it before it hands rows over.
extern bool& CounterSalePosted;
// Set by the production run when it posted; its callers clear it before they open it.
extern bool& ProductionRunPosted;
// The counter's suspended-sale file "AppVendDett.tmp" in the temporary folder, through which the
// document editor hands its rows to the counter.
QString GetSuspendedSalePath();
// The counter "Vendita al dettaglio": a retail sale (retail) or a goods unload, from the main window
// or as the hand-over of a document's rows (fromDocument); operator 0..30, 0 none
// (retail/counter/counter_sale_form.cpp).
void OpenCounterSaleForm(bool retail, bool fromDocument, int operatorNumber);

}  // namespace zel
