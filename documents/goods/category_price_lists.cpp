/*
 * Keeps one customer's price list numbers per merchandise category in memory and exchanges them
 * with that customer's text file. A lookup compares the code asked for with the one in the table
 * and loads the file when they differ, so repeated lookups for one customer cost no file access.
 * Saving writes to the file of whichever customer the table holds, so that customer's table must
 * be loaded first.
 */
#include "documents/goods/category_price_lists.h"

#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "documents/goods/goods_services.h"

namespace zel {

namespace {

constexpr int kHighestCustomerCode = 99999998;

CategoryPriceLists categoryTable;
const StateResetRegistration resetCategoryTable([] { categoryTable = CategoryPriceLists(); });

}  // namespace

CategoryPriceLists& CategoryPriceListTable = categoryTable;

QString GetCategoryPriceListPath(int customerCode)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("LixCat_") + QString::number(customerCode)
                                                + QStringLiteral(".Lxc"));
}

void LoadCategoryPriceLists(int customerCode)
{
    categoryTable = CategoryPriceLists();
    // Set before the open, so a customer without a file counts as loaded with an empty table and
    // is not looked for on disk again at the next lookup.
    categoryTable.customerCode = customerCode;
    TextFile file;
    if (!file.OpenRead(GetCategoryPriceListPath(customerCode))) {
        TakeIOResult();
        return;
    }
    TakeIOResult();
    bool numericError = false;
    for (int n = 1; !file.AtEnd(); ++n) {
        const QString line = file.ReadLine();
        if (line == QLatin1String(kCategoryPriceListEnd))
            break;
        // Lines past the last category are read and left.
        if (n <= kPriceListCategoryCount)
            categoryTable.lists[size_t(n)] = ParseIntegerFlag(line, numericError);
    }
    file.Close();
    TakeIOResult();
    ReportNumericError(numericError, QStringLiteral("Leggi Listini per Categoria"));
}

bool SaveCategoryPriceLists()
{
    TextFile file;
    const bool opened = file.OpenRewrite(GetCategoryPriceListPath(categoryTable.customerCode));
    TakeIOResult();
    if (!opened)
        return false;
    int last = 1;
    for (int n = kPriceListCategoryCount; n >= 2; --n)
        if (categoryTable.lists[size_t(n)] != 0) {
            last = n;
            break;
        }
    for (int n = 1; n <= last; ++n)
        file.WriteLine(QString::number(categoryTable.lists[size_t(n)]));
    file.WriteLine(QLatin1String(kCategoryPriceListEnd));
    const bool closed = file.Close();
    TakeIOResult();
    return closed;
}

int GetCategoryPriceListNumber(int customerCode, int category)
{
    if (!CategoryPriceListsOn || customerCode < 1 || customerCode > kHighestCustomerCode || category < 1
        || category > kPriceListCategoryCount)
        return 6;
    if (categoryTable.customerCode != customerCode)
        LoadCategoryPriceLists(customerCode);
    return categoryTable.lists[size_t(category)];
}

}  // namespace zel
