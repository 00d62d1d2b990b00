#pragma once

// The totals of the current document: VAT buckets, discounts, transport, stamp duty, sundry
// expenses or CONAI, weights, withholding tax and social contribution, all kept in the header.

#include <QString>

#include <vector>

namespace zel {

struct ARTC;

// The kind's settings read here are those of DocumentParameters (documents/document_parameters.h):
// sundry expenses or CONAI mode, withholding and contribution, automatic stamp duty.

// --- VAT codes -------------------------------------------------------------------------------------------

// The rate of a VAT code: the part below 100, 0 for codes of 0 or less.
double GetVatCodeRatePart(double code);
// Exactly 0, 100 or -13: not subject to VAT.
bool IsNotSubjectVatCode(double code);

// --- Totals ----------------------------------------------------------------------------------------------

// Stamp duty, totals and lump-sum discount of the current header from its rows.
void RecomputeDocumentTotals();
// While one is alive the totals take the rows' prices and quantities as they stand instead of
// rounding them to the displayed decimals: an imported e-invoice keeps the file's figures.
class ExactRowFigures {
public:
    ExactRowFigures();
    ~ExactRowFigures();
    ExactRowFigures(const ExactRowFigures&) = delete;
    ExactRowFigures& operator=(const ExactRowFigures&) = delete;

private:
    bool saved_;
};
// What a document posts, from its stored totals, whichever window posts it: the journal's taxable
// line is the gross total less the VAT (the whole gross under split payment, whose VAT line is taken
// back by its own), so that a registration's lines always balance.
struct DocumentPostedAmounts {
    double vat = 0;      // TOT_IMPOSTA
    double total = 0;    // TOT_FATTURA: what the party owes (statement, due dates, payment line)
    double gross = 0;    // TOT_FATTURA + TotaleRitAcc: the journal's total line
    double taxable = 0;  // the journal's taxable line
};
struct Rec_TestFatt2v;
DocumentPostedAmounts GetDocumentPostedAmounts(const Rec_TestFatt2v& h);
// One computation; the lump-sum pass applies ScontoPerc1 as a header discount.
void ComputeDocumentTotals(bool lumpSumPass);
// The header discounts that a computation applies to every row, in their order: the header
// percentages when they are added to the row discounts, the lump-sum percentage (ScontoPerc1 of
// the lump-sum pass), the extra percentage. Zeros are left out.
std::vector<double> GetHeaderDiscountPercents(bool lumpSumPass);
// Their product as one factor.
double GetHeaderDiscountFactor(bool lumpSumPass);
// The taxable amount that a row adds to its VAT code in a computation with that header factor.
double GetRowTaxableAmount(const ARTC& row, double headerFactor);
void AddToVatBuckets(bool freeGoods, double code, double headerFactor, double rowFactor, double amount);
void CloseVatBuckets(bool final);
// Tax of bucket i (1..4) rounded to the totals format; 0 outside 1..4.
double GetVatBucketTax(int i);
double GetVatBucketTaxWithCentFix(int i);
double GetTotalRoundingCent(int mode, double total, double vat);
bool ComputeWithholdingTax();
bool ComputeSocialContribution();
double GetContributionToDeduct();
void SetStampDutyOrExpenses(double amount);
void MigrateLegacyConaiFields();

// --- Rows ------------------------------------------------------------------------------------------------

// Importo3 = 0 for free goods, else the row's discount factor × PRZ × QTA1.
void ComputeRowAmount(ARTC& row);
bool IsFreeGoodsRow(const QString& description);
bool PricesIncludeVat();
bool SidePricesIncludeVat(bool sales);
void RemoveVatFromPriceIf(bool flag, double& price, double vatCode);
int GetPriceFormatCode();
int GetAmountFormatCode();

// --- Discount texts "a+b+c" -------------------------------------------------------------------------------

// A bad part gives label + " ha lo sconto errato" and is skipped; the good parts are kept.
void ParseDiscountText(double& first, double& second, double& third, const QString& text, const QString& label);
double GetDiscountFactor(double a, double b, double c);
double GetDiscountTextFactor(const QString& label, const QString& text);
void FormatDiscountText(double second, double third, QString& text, double first);
// "%" read as a blank; the n-th blank-separated part, the last when there are fewer.
QString SplitDiscountText(const QString& text, int n);

}  // namespace zel
