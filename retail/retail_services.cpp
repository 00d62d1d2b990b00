#include "retail/retail_services.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "retail/prices/price_tables.h"
#include "retail/production/production_run.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct RetailState {
    QString LastPriceTableArticleCode;
    bool CounterSalePosted = false;
    bool ProductionRunPosted = false;
    QString BomEditorTotalCostText;
    bool BomRowCostPreference = true;
    bool BomRowPricePreference = true;
};

RetailState retailState;

}  // namespace

QString& LastPriceTableArticleCode = retailState.LastPriceTableArticleCode;
bool& CounterSalePosted = retailState.CounterSalePosted;
bool& ProductionRunPosted = retailState.ProductionRunPosted;
QString& BomEditorTotalCostText = retailState.BomEditorTotalCostText;
bool& BomRowCostPreference = retailState.BomRowCostPreference;
bool& BomRowPricePreference = retailState.BomRowPricePreference;

bool& PrintedMeansInProduction()
{
    return PersonalisationFlag(kPrintedMeansInProductionLine);
}

QString GetSuspendedSalePath()
{
    return JoinTempFolder(QStringLiteral("AppVendDett.tmp"));
}

namespace {
StateResetRegistration resetRetail([] {
    retailState = RetailState();
});
}  // namespace

void OpenArticlePriceTable(const QString& /*articleCode*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/)
{
    // pending: the price table editor is not built yet.
    ShowNotYetAvailable();
}

double OpenArticlePriceTable(int table, const QString& description, int mode, double /*width*/,
                             double /*height*/, double quantity, bool& found)
{
    found = table > 0;
    if (mode != 2) {
        // pending: the price table editor is not built yet; the number comes back unchanged.
        ShowNotYetAvailable();
        return table;
    }
    if (table <= 0)
        return 0;
    const int number = std::clamp(table, 1, 99999999);
    PriceTable grid;
    if (LoadPriceTable(PriceTableFilePath(number), description, grid))
        LastPriceTableNumber = number;
    else if (OneQuantityPriceTablePerArticle)
        found = false;
    return LookupPriceByQuantity(grid, std::fabs(quantity));
}

QString GetProductionTempListPath()
{
    return JoinTempFolder(QStringLiteral("NfDisLav.tmp"));
}

}  // namespace zel
