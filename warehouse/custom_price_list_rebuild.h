#pragma once

// "Listino Personalizzato": the customers' personal price lists rebuilt from the documents of one
// sales kind and series over a range of years, merged oldest year first and by ascending number, as
// the document editor would have merged them.

#include <QString>

#include <functional>

namespace zel {

// The personal price-list services the rebuild calls; the retail subsystem's by default.
struct CustomPriceListServices {
    std::function<bool(int customerCode)> hasList;
    std::function<void()> deleteAll;
    // Merges the rows of the current document into the customer's list.
    std::function<void(int customerCode, int day, int month, int year)> mergeDocument;
};
CustomPriceListServices DefaultCustomPriceListServices();

struct CustomPriceListRebuildRun {
    int kindItem = 0;  // the document kind less 1 (invoices, delivery notes, orders, quotes)
    QString kindText;  // the chosen kind's item, for the log line
    int seriesIndex = 0;
    int fromYear = 0;
    int toYear = 0;
    bool reset = false;  // "Azzerare tutti i Listini prima dell’aggiornamento"
    CustomPriceListServices services = DefaultCustomPriceListServices();
    std::function<void(int maximum)> startProgress;
    std::function<void(int position)> stepProgress;
};

enum class CustomPriceListOutcome { Done, NothingToDo, NoCustomerLists };

// The current document kind and series set from the choice and their parameters loaded; the update
// mode they give ("Aggiornare i listini personalizzati").
int ApplyRebuildDocumentChoice(int kindItem, int seriesIndex);

// The rebuild. The current document context changes document by document: the caller saves and
// restores it. The update mode forced by the reset is put back however the run ends.
CustomPriceListOutcome RebuildCustomPriceLists(const CustomPriceListRebuildRun& run);

}  // namespace zel
