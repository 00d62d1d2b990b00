#pragma once

// The row arithmetic of the goods loading grid: the amount typed back into a discount or a cost,
// and the totals of the rows (taxable, VAT, exempt and discount).

#include <QString>

namespace zel {

// "Quando si modifica l'importo ricalcolare ...": 0 nothing, 1 "lo Sconto", 2 "il Costo".
inline constexpr int kAmountEditsNothing = 0;
inline constexpr int kAmountEditsDiscount = 1;
inline constexpr int kAmountEditsCost = 2;

// The discount text that gives the amount: (1 - amount / (quantity x cost)) x 100; empty when that
// ratio is zero (a zero divisor counts as zero).
QString GoodsDiscountFromAmount(double amount, double quantity, double cost);
// The cost that gives the amount: amount / (quantity x discount factor), 0 for a zero divisor.
double GoodsCostFromAmount(double amount, double quantity, double discountFactor);

struct GoodsTotals {
    double taxable = 0;
    double vat = 0;
    double exempt = 0;
    double discount = 0;
    double total() const { return taxable + vat + exempt; }
};

// Adds one row: the VAT rate is the code's part below 100; with costs including VAT the net is taken
// out of the gross; a code above 0 adds to the taxable and the VAT, code 0 and the special codes
// below it (exempt, not taxable) to the exempt.
void AddGoodsRowToTotals(GoodsTotals& totals, double cost, double quantity, double discountFactor, double vatCode,
                         bool costsIncludeVat);

// The suspension file of a mode and operator slot in the temporary folder: "AppUscCp", "AppUscIv" or
// "AppUscSp", the two-digit slot when above 0, ".tmp".
QString GetSuspendedLoadingPath(int mode, int slot);

// The record of a load under way of this station, mode and operator slot, in the archive folder
// beside the station's stock record: "CarPro" + "Cp", "Iv" or "Sp", the two-digit slot, "_", the
// two-digit station, "." and the extension ("PsC" the load, "PsM" its stock posting).
QString GetGoodsLoadingRecordPath(int mode, int slot, const QString& extension);

}  // namespace zel
