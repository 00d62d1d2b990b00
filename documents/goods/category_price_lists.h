#pragma once

// The price list a customer gets for each merchandise category of the articles ("Listino per
// Categorie"): one small text file per customer, "LixCat_<code>.Lxc" in the archive folder, and one
// table in memory that serves the document editor's lookups and is reloaded only when another
// customer is asked for.

#include <QString>

#include <array>

namespace zel {

inline constexpr int kPriceListCategoryCount = 250;
inline constexpr char kCategoryPriceListEnd[] = "FineFormLixCat";

struct CategoryPriceLists {
    int customerCode = 0;  // whose table it is, 0 for none
    // Entry n for category n (1..250), 0 when none is assigned; entry 0 unused.
    std::array<int, kPriceListCategoryCount + 1> lists{};
};
extern CategoryPriceLists& CategoryPriceListTable;

QString GetCategoryPriceListPath(int customerCode);
// Empties the table, makes it the customer's and reads the customer's file when there is one.
void LoadCategoryPriceLists(int customerCode);
// Writes the table to its customer's file; false when the file could not be written.
bool SaveCategoryPriceLists();

}  // namespace zel
