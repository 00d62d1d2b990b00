/*
 * Turns an edited row amount back into a discount or a cost, adds grid rows to a running set of
 * totals, and builds the paths of the files that hold a loading. The two inverse calculations are
 * left to shared row helpers. The totals belong to the caller, and nothing here keeps state
 * between calls.
 */
#include "warehouse/goods_loading_rows.h"

#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "core/shared_names.h"
#include "warehouse/article_rows_editor.h"

namespace zel {

QString GoodsDiscountFromAmount(double amount, double quantity, double cost)
{
    return RowDiscountFromAmount(amount, quantity, cost, false);
}

double GoodsCostFromAmount(double amount, double quantity, double discountFactor)
{
    return RowPriceFromAmount(amount, quantity, discountFactor);
}

void AddGoodsRowToTotals(GoodsTotals& totals, double cost, double quantity, double discountFactor, double vatCode,
                         bool costsIncludeVat)
{
    const double rate = ClampPercentBelow100(vatCode);
    const double net = ApplyPercentIfFlag(costsIncludeVat, cost * quantity, rate);
    // Added before the zero check, so a row with factor 0 still counts its whole net as discount.
    // A net of 100 at factor 0.9 with code 22 gives 10 of discount, 90 taxable and 19.8 of VAT.
    totals.discount += (1 - discountFactor) * net;
    const double discounted = discountFactor * net;
    if (discounted == 0)
        return;
    // Code 0 and the special codes below it (exempt, not taxable, out of scope) carry no tax.
    if (vatCode > 0) {
        totals.taxable += discounted;
        totals.vat += discounted * rate / 100;
    } else {
        totals.exempt += discounted;
    }
}

QString GetSuspendedLoadingPath(int mode, int slot)
{
    static const char* const names[] = {"AppUscCp", "AppUscIv", "AppUscSp"};
    // Modes other than 1 and 2 take the first name, which keeps the index inside the table.
    QString name = QString::fromLatin1(names[mode == 1 ? 1 : mode == 2 ? 2 : 0]);
    if (slot > 0)
        name += QString::number(slot).rightJustified(2, u'0');
    return JoinTempFolder(name + QStringLiteral(".tmp"));
}

QString GetGoodsLoadingRecordPath(int mode, int slot, const QString& extension)
{
    static const char* const names[] = {"CarProCp", "CarProIv", "CarProSp"};
    return BuildFilePath(ArchiveRootFolder, QString::fromLatin1(names[mode == 1 ? 1 : mode == 2 ? 2 : 0])
                                                + FormatTwoDigitsMod100(slot) + u'_'
                                                + FormatTwoDigitsMod100(StationNumber) + u'.' + extension);
}

}  // namespace zel
