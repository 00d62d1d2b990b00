#pragma once

// The windows of retail, price lists and production that the main window and the master data open;
// the files and state they share with the subsystems below are in documents/goods/goods_services.h.

#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"

#include <QString>

#include <array>

namespace zel {

struct ELEM;
struct RecArchivio;

void OpenArticlePriceTable(const QString& articleCode, int a, int b, int c, int d);
// Mode 2 looks the price of the quantity up in price table `table` without showing anything and
// sets found when the table gives one; 0 and found off otherwise.
double OpenArticlePriceTable(int table, const QString& description, int mode, double width, double height,
                             double quantity, bool& found);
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
// The production run; loadList: the rows of the production list file, automatic: posted at once,
// description: the movements' description.
void OpenProductionRunForm(RecArchivio* articles, int loadList, int automatic, const QString& description = {});
void PrintArticlesWithBom(RecArchivio* articles);
void OpenProductionSheetForm();
// The window "Albero" with the exploded bill of materials of the article.
void ShowBomTree(RecArchivio* articles, ELEM* element);
// The counter "Vendita al dettaglio": a retail sale (retail) or a goods unload, from the main window
// or as the hand-over of a document's rows (fromDocument); operator 0..30, 0 none
// (retail/counter/counter_sale_form.cpp).
void OpenCounterSaleForm(bool retail, bool fromDocument, int operatorNumber);

// The window "Seleziona Utente" over the mode's operators (it loads the mode's set, which stays
// loaded): true when one was chosen, left in SelectedCounterOperator; false leaves that unchanged
// (retail/counter/operator_chooser.cpp).
bool ChooseCounterOperator(CounterMode mode);
// The parameters window of the mode; saves the set when confirmed, after checking the user's right
// (retail/counter/counter_parameters_form.cpp).
void OpenCounterParametersForm(CounterMode mode);
// Sets the hooks through which documents and the warehouse open the windows above.
void InstallRetailServices();

}  // namespace zel
