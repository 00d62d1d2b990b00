#pragma once

// The windows of retail that the subsystems below it open (documents and the warehouse do not link
// retail). See core/shell_hooks.h for how hooks are installed.

#include <QString>

#include <functional>

namespace zel {

struct ELEM;
struct RecArchivio;

struct RetailServiceHooks {
    // The window "Albero" with the exploded bill of materials of the article. Default: nothing.
    std::function<void(RecArchivio* articles, ELEM* article)> ShowBomTree;
    // The bill-of-materials editor on a document row's bill; true when saved. Default: false.
    std::function<bool(RecArchivio* articles, ELEM* article, int& number)> EditDocumentRowBom;
    // The counter, from the main window or handed a document's rows. Default: nothing.
    std::function<void(bool retail, bool fromDocument, int operatorNumber)> OpenCounterSaleForm;
    // The article's quantity price table window. Default: nothing.
    std::function<void(const QString& articleCode)> OpenArticlePriceTable;
    // The production run on the articles. Default: nothing.
    std::function<void(RecArchivio* articles, int loadList, int automatic, const QString& description)>
        OpenProductionRunForm;
    // The price list to apply to the rows; true when confirmed. Default: false.
    std::function<bool(bool& update, int& choice, bool bands, bool sales)> ChoosePriceListToApply;
    // The personal price list window; true when the last one shown was confirmed. Default: false.
    std::function<bool(RecArchivio* customers, ELEM* customer, bool single)> OpenPersonalPriceListForm;
    // The counter's operator chooser; true when one was chosen. Default: false.
    std::function<bool(int counterMode)> ChooseCounterOperator;
    // The counter parameters window of the mode. Default: nothing.
    std::function<void(int counterMode)> OpenCounterParametersForm;
};

RetailServiceHooks& RetailServices();
void RestoreDefaultRetailServices();

}  // namespace zel
