/*
 * Computes the totals of the current document: taxable amounts per VAT code, VAT, withholding,
 * contribution, expenses and the amount to pay. RecomputeDocumentTotals sets the automatic stamp
 * duty, runs ComputeDocumentTotals and, for a lump-sum discount, repeats it until the percentage
 * found gives the wanted total. ComputeDocumentTotals clears the header's sums, drops each priced
 * row's net into one of four VAT buckets, adds transport and expenses, and has CloseVatBuckets
 * derive the totals from the buckets. Withholding and contribution read the taxable total, so they
 * need closed buckets before them and another closing after them. The state shared by these steps
 * is the current header, the row list and the file's passSums. The last functions convert between
 * discount texts, percentages and factors.
 */
#include "documents/document_totals.h"

#include "archive/system_parameters.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/global_state.h"
#include "documents/article_lookup.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"

#include <cmath>

namespace zel {

namespace {

// The sums of one computation that the withholding and the contribution read.
struct TotalsPassSums {
    double negativeCodeAmount = 0;
    double withholdingExcluded = 0;
    double contributionExcluded = 0;
};
// Filled by addToVatBuckets and cleared at the start of each ComputeDocumentTotals.
// ComputeWithholdingTax and ComputeSocialContribution therefore depend on the bucket pass that ran
// just before them.
TotalsPassSums passSums;
// Set by ExactRowFigures only, which puts it back.
bool exactRowFigures = false;

StateResetRegistration resetDocumentTotals([] { passSums = TotalsPassSums(); });

Rec_TestFatt2v& header()
{
    return CurrentDocumentHeader.REC;
}

double roundTotals(double x)
{
    return RoundByFormatCode(DocumentTotalsFormatCode, false, x);
}

// A format code's rounding as RoundByFormatCode gives it, its decimals looked up once for a pass over
// the rows instead of at every figure.
class CodeRounding {
public:
    explicit CodeRounding(int code) : code_(code), scale_(DecimalRoundingScale(code)) {}
    double operator()(double x) const
    {
        // With the setting off the figures keep their full precision, as they also do in
        // CloseVatBuckets.
        if (!RoundToDisplayedDecimals)
            return x;
        // With a scale of 100, 12.346 becomes 1235 / 100 = 12.35. A code without a positive scale
        // takes the general routine.
        return scale_ > 0 ? RoundToInteger(x * scale_) / scale_ : RoundByFormatCode(code_, false, x);
    }

private:
    int code_;
    double scale_;
};

double roundAmount(double x)
{
    return RoundByFormatCode(GetAmountFormatCode(), false, x);
}

// Halves go to the even integer.
double roundHalfEven(double x)
{
    return std::nearbyint(x);
}

}  // namespace

// --- VAT codes -------------------------------------------------------------------------------------------

double GetVatCodeRatePart(double code)
{
    return ClampPercentBelow100(code);
}

// Amounts under these codes go to TOT_NON_SOGG and take none of the four buckets. Code 0 has to be
// among them, because a 0 in ALQ_IVA marks a free bucket.
bool IsNotSubjectVatCode(double code)
{
    return code == 0 || code == 100 || code == -13;
}

// --- Row helpers -----------------------------------------------------------------------------------------

bool IsFreeGoodsRow(const QString& description)
{
    // The row is recognised by its description, in upper or lower case, and only while
    // FreeGoodsVatOn is set; otherwise such a row counts as an ordinary sale.
    return FreeGoodsVatOn && description.toUpper().contains(QStringLiteral("OMAGGIO"));
}

bool SidePricesIncludeVat(bool sales)
{
    return sales ? SalesPricesIncludeVat : PurchaseCostsIncludeVat;
}

bool PricesIncludeVat()
{
    return SidePricesIncludeVat(!IsPurchaseDocument());
}

// Changes the price in place: 122 with a rate part of 22 becomes 122 / 1.22 = 100. The result is
// not rounded here.
void RemoveVatFromPriceIf(bool flag, double& price, double vatCode)
{
    if (flag)
        price /= 1 + GetVatCodeRatePart(vatCode) / 100;
}

int GetPriceFormatCode()
{
    return IsPurchaseDocument() ? PurchaseCostFormatCode : SalesPriceFormatCode;
}

int GetAmountFormatCode()
{
    return AmountFormatCode;
}

// Stores the row's own amount after its three discounts, unrounded. The header discounts are not
// applied and any VAT in the price stays in; the figure for the totals comes from
// GetRowTaxableAmount or the bucket pass.
void ComputeRowAmount(ARTC& row)
{
    if (IsFreeGoodsRow(row.REC.DSCR)) {
        row.Importo3 = 0;
        return;
    }
    row.Importo3 = GetDiscountFactor(row.REC.SC1, row.REC.SC2, row.REC.SC_3) * row.REC.PRZ * row.REC.QTA1;
}

// --- Buckets ---------------------------------------------------------------------------------------------

namespace {

// Books one amount: the discounts go to TOT_SCONTOF, the net to the not-subject total or to a
// bucket, and the special code classes to passSums. The rounding is passed in so that a pass over
// the rows looks it up once.
void addToVatBuckets(const CodeRounding& roundToAmount, bool freeGoods, double code, double headerFactor,
                     double rowFactor, double amount)
{
    Rec_TestFatt2v& h = header();
    // A zero amount with a code other than 0 goes on and can still take a bucket for that code.
    if (IsZero(amount) && code == 0)
        return;
    // Negative amounts are gathered with a positive sign and before discounts;
    // ComputeDocumentTotals adds them back to find the goods total.
    if (amount < 0)
        h.TotaleAcconti -= amount;
    // The row's discount is counted first, then the header's on what is left. For 100 with a row
    // factor of 0.9 and a header factor of 0.95 they are 10 and 4.50, and the net is 85.50.
    h.TOT_SCONTOF += roundToAmount(amount * (1 - rowFactor));
    if (headerFactor != 1)
        h.TOT_SCONTOF += roundToAmount(amount * rowFactor * (1 - headerFactor));
    const double net = roundToAmount(amount * rowFactor * headerFactor);
    // This return comes before the class sums, so passSums holds only amounts that are also part
    // of the bucketed taxable total it is later subtracted from.
    if (IsNotSubjectVatCode(code)) {
        h.TOT_NON_SOGG += net;
        return;
    }
    if (code < 0)
        passSums.negativeCodeAmount += net;
    // The hundreds of the code select its class whatever its sign: 200 to 299 is left out of the
    // withholding base, 300 to 399 out of the contribution base, 400 to 499 out of both.
    const double a = std::fabs(code);
    const bool class2 = a >= 200 && a < 300;
    const bool class3 = a >= 300 && a < 400;
    const bool class4 = a >= 400 && a < 500;
    if (class2 || class4)
        passSums.withholdingExcluded += net;
    if (class3 || class4)
        passSums.contributionExcluded += net;
    // Free goods enter their bucket as well, so their VAT is charged; CloseVatBuckets then takes
    // TotaleOmaggio off the taxable total.
    if (freeGoods)
        h.TotaleOmaggio += net;
    // Buckets fill in the order in which codes first appear. The whole code is compared, so two
    // codes with the same rate but another class or sign use separate buckets.
    for (std::size_t i = 0; i < 4; ++i) {
        if (h.ALQ_IVA[i] == 0 || h.ALQ_IVA[i] == code) {
            h.ALQ_IVA[i] = code;
            h.TOTALI_IMP[i] += net;
            return;
        }
    }
    // Reached when a fifth different code finds no bucket: the user is told and the amount is
    // added to no bucket.
    ShowError(QStringLiteral("Il programma gestisce al massimo 4 aliquote IVA"));
}

}  // namespace

// For single amounts such as transport, expenses and the contribution, which pass factors of 1
// because no discount applies to them.
void AddToVatBuckets(bool freeGoods, double code, double headerFactor, double rowFactor, double amount)
{
    addToVatBuckets(CodeRounding(GetAmountFormatCode()), freeGoods, code, headerFactor, rowFactor, amount);
}

// Buckets are numbered from 1 here, while the header arrays start at 0; a number outside 1 to 4
// gives 0. A rate part of 22 over 150 gives 33.
double GetVatBucketTax(int i)
{
    if (i < 1 || i > 4)
        return 0;
    const Rec_TestFatt2v& h = header();
    return roundTotals(GetVatCodeRatePart(h.ALQ_IVA[std::size_t(i - 1)]) / 100 * h.TOTALI_IMP[std::size_t(i - 1)]);
}

// Gives a bucket's VAT so that the buckets agree with the document's TOT_IMPOSTA, which may differ
// from the plain sum of the rates. The difference is put on one bucket and the others keep their
// computed tax.
double GetVatBucketTaxWithCentFix(int i)
{
    const Rec_TestFatt2v& h = header();
    // A received e-invoice keeps its summaries' VAT, stored as the document's blocked VAT total: the
    // buckets add up to it, what the rate gives over each taxable amount differing only on the
    // largest (with one rate, the file's VAT exactly). A difference on another code is named at the
    // import.
    if (i >= 1 && i <= 4 && h.TpBloccaTot == 1 && h.FatturaPaOk && IsPurchaseDocument()) {
        int largest = 0;
        double largestTaxable = 0;
        double sum = 0;
        for (int k = 1; k <= 4; ++k) {
            sum += GetVatBucketTax(k);
            const double taxable = std::fabs(h.TOTALI_IMP[std::size_t(k - 1)]);
            // The test on largest == 0 accepts the first bucket with a rate even when its taxable
            // amount is zero. Absolute values are compared so that credit documents, with negative
            // amounts, work too.
            if (GetVatCodeRatePart(h.ALQ_IVA[std::size_t(k - 1)]) != 0 && (largest == 0 || taxable > largestTaxable)) {
                largest = k;
                largestTaxable = taxable;
            }
        }
        const double tax = GetVatBucketTax(i);
        // If the buckets give 22.00 and 4.99 and TOT_IMPOSTA is 27.00, the sum is 26.99 and the
        // bucket with the largest taxable amount receives the missing 0.01.
        return i == largest ? roundTotals(tax + h.TOT_IMPOSTA - sum) : tax;
    }
    if (i < 1 || i > 4 || (h.TpBloccaTot != 2 && h.TpBloccaTot != 3))
        return GetVatBucketTax(i);
    int largest = 0;
    double largestTax = 0;
    double sum = 0;
    for (int k = 1; k <= 4; ++k) {
        const double tax = GetVatBucketTax(k);
        sum += tax;
        // The strict comparison keeps the first of equal taxes. If no tax is positive, largest
        // stays 0 and no bucket gets the cent.
        if (tax > largestTax) {
            largestTax = tax;
            largest = k;
        }
    }
    const double tax = GetVatBucketTax(i);
    // The difference is tested in whole cents, because a binary 0.01 may come out as 0.00999. It
    // is there when ComputeDocumentTotals added the cent to TOT_IMPOSTA after the buckets were
    // closed.
    if (i == largest && roundHalfEven((h.TOT_IMPOSTA - sum) * 100) == 1)
        return tax + 0.01;
    return tax;
}

// Mode 2 adds a cent unconditionally. Mode 3 adds it only to complete a round figure on a document
// with VAT: 121.99 becomes 122.00, while 121.98 stays.
double GetTotalRoundingCent(int mode, double total, double vat)
{
    if (mode == 2)
        return 0.01;
    if (mode == 3 && IsNonZero(vat) && roundHalfEven(FractionalPart(total) * 100) == 99)
        return 0.01;
    return 0;
}

// A negative PercContrb3 means a contribution taken off the total; a positive one was already
// added through the buckets, so it gives 0 here.
double GetContributionToDeduct()
{
    const Rec_TestFatt2v& h = header();
    return DocumentParameters.WithholdingEnabled && h.PercContrb3 < 0 ? h.TotaleContrb : 0;
}

// Rebuilds the taxable total, the VAT and the document total from the buckets, so it can be called
// again after each addition. Only the call with final set changes the buckets themselves, and it
// must come once, last: a second one would add ArrotVentIva again.
void CloseVatBuckets(bool final)
{
    Rec_TestFatt2v& h = header();
    if (final) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (IsNonZero(h.TOTALI_IMP[i]))
                h.TOTALI_IMP[i] += h.ArrotVentIva[i];
            if (RoundToDisplayedDecimals)
                h.TOTALI_IMP[i] = roundTotals(h.TOTALI_IMP[i]);
        }
    }
    h.TOT_IMPONIBILE = 0;
    h.TOT_IMPOSTA = 0;
    for (int i = 1; i <= 4; ++i) {
        h.TOT_IMPONIBILE += h.TOTALI_IMP[std::size_t(i - 1)];
        h.TOT_IMPOSTA += GetVatBucketTax(i);
    }
    // TOT_IMPOSTA keeps the VAT on the free goods; only their value leaves the taxable total.
    if (FreeGoodsVatOn)
        h.TOT_IMPONIBILE -= h.TotaleOmaggio;
    if (RoundToDisplayedDecimals) {
        h.TOT_IMPONIBILE = roundTotals(h.TOT_IMPONIBILE);
        h.TOT_IMPOSTA = roundTotals(h.TOT_IMPOSTA);
        h.TOT_NON_SOGG = roundTotals(h.TOT_NON_SOGG);
    }
    // With split payment the VAT is shown but not charged, so it stays out of the total: 1000 plus
    // 220 of VAT gives 1000 instead of 1220.
    const double taxed = h.SplitPaymentOk ? h.TOT_IMPONIBILE : h.TOT_IMPONIBILE + h.TOT_IMPOSTA;
    h.TOT_FATTURA = roundTotals(taxed + h.TOT_NON_SOGG - h.TotaleRitAcc - GetContributionToDeduct());
}

// --- Withholding, contribution, expenses -------------------------------------------------------------------

bool ComputeWithholdingTax()
{
    Rec_TestFatt2v& h = header();
    if (IsZero(h.PercRitAcc))
        return false;
    double withholding = 0;
    // A negative value is a fixed amount rather than a percentage: -50 withholds 50.
    if (h.PercRitAcc < 0) {
        withholding = -double(h.PercRitAcc);
    } else {
        // With a taxable total of 1000, of which 100 under excluded codes, 20 percent withholds
        // 180.
        double base = h.TOT_IMPONIBILE - passSums.withholdingExcluded;
        if (!DocumentParameters.WithholdingOnNegativeVatCodes)
            base -= passSums.negativeCodeAmount;
        withholding = double(h.PercRitAcc) * base / 100;
    }
    h.TotaleRitAcc = roundTotals(withholding);
    return true;
}

// Must run after ComputeWithholdingTax, which assigns TotaleRitAcc, because the last step here
// adds to it. The base is the taxable total as last closed, so the contribution does not count
// towards itself.
bool ComputeSocialContribution()
{
    Rec_TestFatt2v& h = header();
    if (IsZero(h.PercContrb3))
        return false;
    h.TotaleContrb = roundTotals((h.TOT_IMPONIBILE - passSums.contributionExcluded) * std::fabs(double(h.PercContrb3)) / 100);
    // A positive percentage is charged to the customer as a further amount under its own VAT code;
    // a negative one reaches the total through GetContributionToDeduct.
    if (h.PercContrb3 > 0) {
        if (h.IvaContrb3 == 0 && h.DAA < 2015)
            h.IvaContrb3 = float(DocumentParameters.ContributionVatRate);
        if (IsNonZero(h.TotaleContrb))
            AddToVatBuckets(false, h.IvaContrb3, 1, 1, h.TotaleContrb);
    }
    // For this kind the contribution is itself subject to withholding: 4 percent on 1000 is 40,
    // and 20 percent of that adds 8 to the withholding.
    if (DocumentParameters.ContributionKind == 1 && IsNonZero(h.TotaleContrb) && h.PercRitAcc > 0)
        h.TotaleRitAcc += double(h.PercRitAcc) * h.TotaleContrb / 100;
    return true;
}

void SetStampDutyOrExpenses(double amount)
{
    if (DocumentParameters.StampDutyOnExpenses)
        header().SPEVARIE = amount;
    else
        header().SPEBOLLI = amount;
}

// Moves the two values to the CONAI fields and clears their old place, so a second run finds
// nothing to move. It has to run before the withholding and the contribution, which would
// otherwise read them as their percentages.
void MigrateLegacyConaiFields()
{
    Rec_TestFatt2v& h = header();
    if (IsZero(h.PercContrb3) || !IsConaiExemptionAvailable() || IsNonZero(h.TotaleContrb))
        return;
    h.PercEsenzCONAI = h.PercContrb3;
    h.TotLordoCONAI = h.PercRitAcc;
    h.PercContrb3 = 0;
    h.PercRitAcc = 0;
}

// --- The computation ---------------------------------------------------------------------------------------

void ComputeDocumentTotals(bool lumpSumPass)
{
    Rec_TestFatt2v& h = header();
    // A document with blocked totals keeps the stored ones; nothing is cleared or recomputed.
    if (h.TpBloccaTot == 1)
        return;
    const bool rowExpenses = DocumentParameters.SundryExpensesMode > 0 && ArticleArchiveHasField(53);
    const bool weights = ArticleArchiveHasField(48);

    h.TOTALI_IMP = {};
    h.ALQ_IVA = {};
    h.TOT_NON_SOGG = 0;
    h.TOT_SCONTOF = 0;
    h.TotaleMerce = 0;
    h.TotaleOmaggio = 0;
    h.TotaleContrb = 0;
    h.TotaleAcconti = 0;
    h.TotaleRitAcc = 0;
    h.TotalePeso = 0;
    passSums = TotalsPassSums();
    if (rowExpenses)
        h.SPEVARIE = 0;

    const double factor = GetHeaderDiscountFactor(lumpSumPass);

    const bool includeVat = PricesIncludeVat();
    const CodeRounding roundQuantity(QuantityFormatCode);
    const CodeRounding roundPrice(GetPriceFormatCode());
    const CodeRounding roundRowAmount(GetAmountFormatCode());
    for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
        Rec_DettFatt2v& r = row->REC;
        if (IsZero(r.PRZ) && r.IVA3 == 0)
            continue;
        // The rounded quantity and price are written back to the row, so computing the totals also
        // changes the rows, unless an ExactRowFigures object is alive.
        if (RoundToDisplayedDecimals && !exactRowFigures) {
            r.QTA1 = roundQuantity(r.QTA1);
            r.PRZ = roundPrice(r.PRZ);
        }
        double net = r.PRZ;
        RemoveVatFromPriceIf(includeVat, net, r.IVA3);
        // The price without VAT is rounded before it is multiplied by the quantity, so the amount
        // agrees with the unit price; GetRowTaxableAmount has to keep the same order.
        if (!exactRowFigures)
            net = roundPrice(net);
        addToVatBuckets(roundRowAmount, IsFreeGoodsRow(r.DSCR), r.IVA3, factor,
                        GetDiscountFactor(r.SC1, r.SC2, r.SC_3), r.QTA1 * net);
    }

    // Runs over all the rows, including those without price and VAT code that the pass above
    // skips, so their goods still count for weight and expenses.
    if (weights || rowExpenses) {
        for (ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc) {
            const ELEM* article = GetRowArticle(row);
            if (weights) {
                row->Peso3 = GetArticleNumberField(article, 48);
                h.TotalePeso += row->Peso3 * row->REC.QTA1;
            } else {
                row->Peso3 = 0;
            }
            if (rowExpenses) {
                row->SpVarie3 = GetArticleNumberField(article, 53);
                // Mode 1 charges the article's expense per unit, mode 2 per unit of weight: 0.10
                // on 5 pieces of 2 each gives 1. Without the weight field Peso3 is 0 and mode 2
                // adds nothing.
                if (DocumentParameters.SundryExpensesMode == 1)
                    h.SPEVARIE += row->SpVarie3 * row->REC.QTA1;
                else if (DocumentParameters.SundryExpensesMode == 2)
                    h.SPEVARIE += row->SpVarie3 * row->REC.QTA1 * row->Peso3;
            }
        }
    }

    MigrateLegacyConaiFields();
    if (rowExpenses && IsNonZero(h.PercEsenzCONAI) && IsConaiExemptionAvailable()) {
        // The amount before the exemption is kept first. With expenses of 200 and an exemption of
        // 30 percent, SPEVARIE becomes 140.
        h.TotLordoCONAI = float(h.SPEVARIE);
        if (h.PercEsenzCONAI < 100.01f)
            h.SPEVARIE *= 1 - double(h.PercEsenzCONAI) / 100;
        else
            h.SPEVARIE = 0;
    }

    // This first closing covers the rows alone; the goods total and a transport given as a
    // fraction are both based on it.
    CloseVatBuckets(false);
    if (factor != 1)
        h.TotaleMerce = factor == 0 ? 0 : (h.TOT_IMPONIBILE + h.TotaleAcconti) / factor;
    else
        h.TotaleMerce = h.TOT_IMPONIBILE + h.TotaleAcconti;

    if (IsNonZero(h.TrasportoDoc)) {
        double transport = h.TrasportoDoc;
        // A value below 0.5 is a share of the goods' taxable total, a larger one an amount: 0.05
        // on 200 gives 10, while 5 stays 5.
        if (std::fabs(h.TrasportoDoc) < 0.5)
            transport = h.TrasportoDoc * h.TOT_IMPONIBILE;
        h.TotTrasportoDoc = float(transport);
        AddToVatBuckets(false, h.IVATRASP, 1, 1, transport);
    } else {
        h.TotTrasportoDoc = 0;
    }
    // Code 0 sends this amount to the not-subject total, so it carries no VAT.
    AddToVatBuckets(false, 0, 1, 1, h.SPEBOLLI);
    AddToVatBuckets(false, h.IVAVARIE, 1, 1, h.SPEVARIE);

    // When the negative rows make up the whole taxable total, the document is a credit and they
    // are not deductions from it. TOT_IMPONIBILE must still be that of the rows, hence the test
    // before the next closing.
    if (h.TOT_IMPONIBILE < -0.001 && h.TotaleAcconti > 0.001 && std::fabs(h.TOT_IMPONIBILE + h.TotaleAcconti) < 0.5)
        h.TotaleAcconti = 0;
    CloseVatBuckets(false);

    if (DocumentParameters.WithholdingEnabled) {
        const bool withheld = ComputeWithholdingTax();
        const bool contributed = ComputeSocialContribution();
        if (withheld || contributed)
            CloseVatBuckets(false);
    }
    CloseVatBuckets(true);

    // The cent goes on both VAT and total, leaving the taxable total alone; it comes after the
    // last closing, which would overwrite it. GetVatBucketTaxWithCentFix later finds it as the
    // difference from the buckets.
    if (h.TpBloccaTot == 2 || h.TpBloccaTot == 3) {
        const double cent = GetTotalRoundingCent(h.TpBloccaTot, h.TOT_FATTURA, h.TOT_IMPOSTA);
        h.TOT_IMPOSTA += cent;
        h.TOT_FATTURA += cent;
    } else if (h.TpBloccaTot == 0) {
        h.TOT_FATTURA += h.ArrotTotDoc;
    }
}

// Pass true only when ScontoForf3 is set. ScontoPerc1 then holds the percentage derived from the
// lump sum and is left out of the first group; without ScontoForf3 it could be listed twice.
std::vector<double> GetHeaderDiscountPercents(bool lumpSumPass)
{
    const Rec_TestFatt2v& h = header();
    std::vector<double> percents;
    if (AddHeaderDiscountsToRowDiscounts)
        percents = {IsNonZero(h.ScontoForf3) ? 0 : double(h.ScontoPerc1), double(h.SCONTO2PERC), double(h.SCONTO3PERC)};
    if (lumpSumPass)
        percents.push_back(h.ScontoPerc1);
    if (IsNonZero(h.ScontoPercAgg))
        percents.push_back(h.ScontoPercAgg);
    std::erase_if(percents, [](double p) { return IsZero(p); });
    return percents;
}

// The percentages apply one after the other: 10 and 5 give 0.9 * 0.95 = 0.855, not 0.85. With none
// the factor is 1.
double GetHeaderDiscountFactor(bool lumpSumPass)
{
    double factor = 1;
    for (const double p : GetHeaderDiscountPercents(lumpSumPass))
        factor *= 1 - p / 100;
    return factor;
}

// One row's share of the taxable total, following the same steps as ComputeDocumentTotals but
// without writing to the row. The caller passes the header factor so that it is not worked out for
// every row.
double GetRowTaxableAmount(const ARTC& row, double headerFactor)
{
    const Rec_DettFatt2v& r = row.REC;
    if (IsZero(r.PRZ) && r.IVA3 == 0)
        return 0;
    double net = r.PRZ;
    RemoveVatFromPriceIf(PricesIncludeVat(), net, r.IVA3);
    if (!exactRowFigures)
        net = RoundByFormatCode(GetPriceFormatCode(), false, net);
    return roundAmount(r.QTA1 * net * GetDiscountFactor(r.SC1, r.SC2, r.SC_3) * headerFactor);
}

// Keeps the earlier value, so nested objects work: the inner one's end leaves the exact figures on
// for the outer one.
ExactRowFigures::ExactRowFigures() : saved_(exactRowFigures)
{
    exactRowFigures = true;
}

ExactRowFigures::~ExactRowFigures()
{
    exactRowFigures = saved_;
}

DocumentPostedAmounts GetDocumentPostedAmounts(const Rec_TestFatt2v& h)
{
    DocumentPostedAmounts a;
    a.vat = h.TOT_IMPOSTA;
    a.total = h.TOT_FATTURA;
    // The withholding is added back because it lowers what is paid, not the value of the document.
    // With a total of 1020, VAT of 220 and withholding of 200, the gross is 1220 and the taxable
    // part 1000.
    a.gross = h.TOT_FATTURA + h.TotaleRitAcc;
    a.taxable = h.SplitPaymentOk ? a.gross : a.gross - a.vat;
    return a;
}

void RecomputeDocumentTotals()
{
    Rec_TestFatt2v& h = header();
    // This percentage is left from an earlier lump-sum computation; it is found again below.
    if (IsNonZero(h.ScontoForf3))
        h.ScontoPerc1 = 0;

    const DocumentParameterRecord& s = DocumentParameters;
    const bool perMilleOn = s.StampDutyPerMille > 0.01 && s.StampDutyPerMille < 1000;
    if (s.AutomaticStampDuty && (IsNonZero(s.StampDutyExtraExpense) || perMilleOn) && !s.StampDutyKeyPhrase.trimmed().isEmpty()
        && h.RISPOSTE3[0].toUpper().contains(s.StampDutyKeyPhrase.toUpper())) {
        double amount = s.StampDutyExtraExpense;
        if (s.StampDutyPerInstalment && IsNonZero(amount)) {
            bool ok = false;
            // The first field of the instalment list is their count. Text that is not a number
            // counts as 0 and so gives no charge per instalment.
            const int count = h.sScadDoc.section(u'|', 0, 0).trimmed().toInt(&ok);
            amount *= ok ? count : 0;
        }
        if (!perMilleOn) {
            SetStampDutyOrExpenses(amount);
        } else {
            // The per-mille part is based on the total without the duty itself, so the duty is
            // cleared and the totals computed once before it is set. A total of 1000 at 2 per
            // mille with an extra expense of 2 gives 4.
            SetStampDutyOrExpenses(0);
            ComputeDocumentTotals(false);
            SetStampDutyOrExpenses(amount + h.TOT_FATTURA * s.StampDutyPerMille / 1000);
        }
    }

    ComputeDocumentTotals(false);

    if (IsNonZero(h.ScontoForf3)) {
        const double t0 = h.TOT_FATTURA;
        const double target = t0 - h.ScontoForf3;
        double correction = 0;
        // Looks for the percentage that lowers the total by the lump sum. Parts without discount
        // and rounding make the first guess miss: on 110 with 10 undiscounted and no VAT, 11 off
        // takes 10 percent and gives 100, not 99. The miss goes into correction, the next pass
        // takes 12 / 110 and gives 99.09, and so on, for at most 11 passes.
        for (int pass = 1; pass <= 11; ++pass) {
            h.ScontoPerc1 = IsZero(t0) ? 0 : (h.ScontoForf3 - correction) / t0 * 100;
            ComputeDocumentTotals(true);
            correction += target - h.TOT_FATTURA;
            if (std::fabs(target - h.TOT_FATTURA) < 0.005)
                break;
        }
    }
}

// --- Discount texts ----------------------------------------------------------------------------------------

void ParseDiscountText(double& first, double& second, double& third, const QString& text, const QString& label)
{
    first = second = third = 0;
    QString cleaned = text;
    cleaned.remove(u'%');
    if (cleaned.trimmed().isEmpty())
        return;
    const QStringList parts = cleaned.split(u'+');
    for (int k = 0; k < parts.size(); ++k) {
        const QString part = parts[k].trimmed();
        if (part.isEmpty())
            continue;
        double value = 0;
        if (!ParseNumber(part, value, PercentPlusFormatCode)) {
            ShowError(label + QStringLiteral(" ha lo sconto errato"));
            continue;
        }
        switch (k + 1) {
        case 1: first = value; break;
        // The second and third discounts are whole numbers, with halves going to the even one: 4.5
        // becomes 4 and 5.5 becomes 6.
        case 2: second = roundHalfEven(value); break;
        case 3: third = roundHalfEven(value); break;
        case 4:
            // Four discounts do not fit in three fields, so they are merged into one equivalent
            // percentage: "10+10+10+10" gives a factor of 0.6561 and first = 34.39. Further parts
            // are compounded into it.
            first = (1 - GetDiscountFactor(first, second, third) * (1 - value / 100)) * 100;
            second = third = 0;
            break;
        default:
            first = (1 - (1 - first / 100) * (1 - value / 100)) * 100;
            break;
        }
    }
}

double GetDiscountFactor(double a, double b, double c)
{
    return (1 - a / 100) * (1 - b / 100) * (1 - c / 100);
}

double GetDiscountTextFactor(const QString& label, const QString& text)
{
    if (text.trimmed().isEmpty())
        return 1;
    double a = 0, b = 0, c = 0;
    ParseDiscountText(a, b, c, text, label);
    return GetDiscountFactor(a, b, c);
}

// Writes the text that ParseDiscountText reads; note that the first percentage is the last
// argument. Without a first discount the text is empty, and the third is written only after a
// second.
void FormatDiscountText(double second, double third, QString& text, double first)
{
    text.clear();
    if (IsZero(first))
        return;
    text = FormatNumber(PercentPlusFormatCode, false, first).trimmed();
    if (IsNonZero(second)) {
        text += u'+' + QString::number(second);
        if (IsNonZero(third))
            text += u'+' + QString::number(third);
    }
}

// Returns the n-th part, counted from 1, of a text split at percent signs and spaces: part 2 of
// "10% 5%" is "5". A number past the end gives the last part, one below 1 the first. A plus sign
// does not split.
QString SplitDiscountText(const QString& text, int n)
{
    QString spaced = text;
    spaced.replace(u'%', u' ');
    const QStringList parts = spaced.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    if (n < 1)
        n = 1;
    return n <= parts.size() ? parts[n - 1] : parts.back();
}

}  // namespace zel
