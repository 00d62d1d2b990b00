/*
 * Keeps the values that postings and other units leave for one another in a single struct, exposes
 * each through a namespace-level reference, and restores them all together on a reset. Besides
 * that state, it prices a quantity by loading the numbered table and handing the grid to the
 * lookup in the price-table unit. It also rewrites the production exchange list in the temporary
 * folder.
 */
#include "documents/goods/goods_services.h"

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "documents/goods/price_tables.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

struct GoodsState {
    QString LastPriceTableArticleCode;
    bool CounterSalePosted = false;
    bool ProductionRunPosted = false;
    QString BomEditorTotalCostText;
    bool BomRowCostPreference = true;
    bool BomRowPricePreference = true;
};

GoodsState goodsState;

}  // namespace

QString& LastPriceTableArticleCode = goodsState.LastPriceTableArticleCode;
bool& CounterSalePosted = goodsState.CounterSalePosted;
bool& ProductionRunPosted = goodsState.ProductionRunPosted;
QString& BomEditorTotalCostText = goodsState.BomEditorTotalCostText;
bool& BomRowCostPreference = goodsState.BomRowCostPreference;
bool& BomRowPricePreference = goodsState.BomRowPricePreference;

bool& PrintedMeansInProduction()
{
    return PersonalisationFlag(kPrintedMeansInProductionLine);
}

QString GetSuspendedSalePath()
{
    return JoinTempFolder(QStringLiteral("AppVendDett.tmp"));
}

namespace {
// Assigns new contents to the same object, so the references bound above stay valid and see the
// defaults: posting flags off, both row preferences on.
StateResetRegistration resetGoods([] {
    goodsState = GoodsState();
});
}  // namespace

double LookupPriceTableByQuantity(int table, const QString& description, double quantity, bool& found)
{
    found = table > 0;
    if (table <= 0)
        return 0;
    // The upper bound keeps the number in the file name to eight digits; zero and negative tables
    // have already returned.
    const int number = std::clamp(table, 1, 99999999);
    PriceTable grid;
    if (LoadPriceTable(PriceTableFilePath(number), description, grid))
        LastPriceTableNumber = number;
    else if (OneQuantityPriceTablePerArticle)
        found = false;
    // The lookup expects a non-negative quantity, so a row of -5 is priced like one of 5.
    return LookupPriceByQuantity(grid, std::fabs(quantity));
}

QString GetProductionTempListPath()
{
    return JoinTempFolder(QStringLiteral("NfDisLav.tmp"));
}

bool WriteProductionTempList(const QStringList& lines)
{
    const QString path = GetProductionTempListPath();
    TextFile file;
    bool written = file.OpenRewrite(path);
    if (written) {
        for (const QString& line : lines)
            file.WriteLine(TrimAndRemoveControlChars(line));
        // The result of closing replaces that of opening, so a list that opened but failed to
        // close is reported too.
        written = file.Close();
    }
    TakeIOResult();
    if (!written)
        ShowError(QStringLiteral("Impossibile creare il file ") + path + QStringLiteral(": riprovare"));
    return written;
}

}  // namespace zel
