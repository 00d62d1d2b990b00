#pragma once

// The customers' personal price lists ("Listino Personalizzato"): for each article the last price
// and discounts agreed with a customer and their date, kept in a key file indexed by the customer's
// internal code and a detail file of chained records with a chain of free records. One customer's
// list is loaded at a time; the document editor looks its rows' prices up in it.

#include <QString>

#include <cstdint>
#include <list>

namespace zel {

struct ARTC;

// One item of the loaded list.
struct RecCustomPriceItem {
    double price = 0;
    std::uint16_t day = 0, month = 0, year = 0;  // of the last update
    double discount1 = 0;
    std::uint8_t discount2 = 0, discount3 = 0;   // whole percentages
    QString articleCode;                         // at most 45 characters
};

// The loaded list, in the order of the stored chain.
extern std::list<RecCustomPriceItem>& CustomPriceItems;

// The first detail record of the customer's list, 99999999 without one.
std::int32_t ReadPriceListKeyRecord(int customerCode, bool report);
// Stores the customer's first detail record, extending the key file.
void WritePriceListKeyRecord(int customerCode, std::int32_t first);
// Whether the customer of the internal code has a stored list.
bool HasCustomPriceList(int customerCode);
// Deletes the key and detail files of the customers archive's lists.
void DeleteCustomPriceListFiles();
// Replaces the loaded list with the customer's.
void LoadCustomPriceList(int customerCode, bool report = false);
void FreeCustomPriceList();
// Price and discounts 0, no code, dated today.
void InitCustomPriceItem(RecCustomPriceItem& item);
// A new item at the end of the loaded list, for the caller to fill.
RecCustomPriceItem& AppendCustomPriceItem();
void DropEmptyCustomPriceItems();
// Writes the loaded list as the customer's, reusing the customer's records in order, taking free
// records before growing the file and freeing what is left over.
void SaveCustomPriceList(int customerCode);
// Equal codes, variant suffixes left out when the production module is on.
bool SameArticleCode(const QString& a, const QString& b);
// The row's price and discounts into the loaded list, unless the list holds a later date for its
// article; changed is set when anything changed.
void MergeDocumentRowIntoPriceList(ARTC& row, int day, int month, int year, bool& changed);
// Merges the rows of the current document, dated as given, into the customer's list as the kind's
// update mode asks (1 only into an existing list, 2 always); leaves no list loaded.
void UpdateCustomPriceListFromDocument(int customerCode, int day, int month, int year);

}  // namespace zel
