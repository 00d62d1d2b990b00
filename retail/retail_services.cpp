#include "retail/retail_services.h"

#include "archive/personalisation.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "retail/production/production_run.h"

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

double OpenArticlePriceTable(int /*table*/, const QString& /*description*/, int /*mode*/, double /*width*/,
                             double /*height*/, double /*quantity*/, bool& found)
{
    // pending: the quantity price tables TabPrz<n>.tbp are not read yet; no table gives a price.
    found = false;
    return 0;
}

QString GetProductionTempListPath()
{
    return JoinTempFolder(QStringLiteral("NfDisLav.tmp"));
}

void OpenProductionSheetForm()
{
    // pending: the production sheets are not built yet.
    ShowNotYetAvailable();
}

}  // namespace zel
