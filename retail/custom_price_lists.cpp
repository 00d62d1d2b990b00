#include "retail/custom_price_lists.h"

namespace zel {

bool HasCustomPriceList(int /*customerCode*/)
{
    // pending: the key file of the personal price lists is read with the price lists; until then no
    // customer has one.
    return false;
}

void DeleteCustomPriceListFiles()
{
    // pending: the key and detail files of the price lists are deleted with the price lists.
}

void UpdateCustomPriceListFromDocument(int /*customerCode*/, int /*day*/, int /*month*/, int /*year*/)
{
    // pending: the merge of a document's rows into a customer's list comes with the price lists.
}

void LoadCustomPriceList(int /*customerCode*/)
{
    // pending: the prices of the rows do not read the personal lists yet, so nothing is loaded.
}

}  // namespace zel
