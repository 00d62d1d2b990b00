#pragma once

// The customers' personal price lists: whether a customer has one, the deletion of every list and
// the merge of the current document's rows into a customer's list.

namespace zel {

// Whether the customer of the internal code has a stored list.
bool HasCustomPriceList(int customerCode);
// Deletes the key and detail files of the customers archive's lists.
void DeleteCustomPriceListFiles();
// Loads the customer's list for the prices of the document being edited.
void LoadCustomPriceList(int customerCode);
// Merges the rows of the current document, dated as given, into the customer's list.
void UpdateCustomPriceListFromDocument(int customerCode, int day, int month, int year);

}  // namespace zel
