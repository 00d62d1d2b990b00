#pragma once

// The totals of the current document: VAT buckets, discounts, transport, stamp duty, sundry
// expenses or CONAI, weights, withholding tax and social contribution, all kept in the header.

#include <QString>

namespace zel {

struct ARTC;

// The kind's settings the totals read.
struct DocumentTotalsParameters {
    // " Calcolare Spese Varie o contributo CONAI nei documenti ": 0 no, 1 on the quantity, 2 CONAI.
    int SundryExpensesMode = 0;
    // "Gestire la Ritenuta d'acconto e/o contributi".
    bool WithholdingEnabled = true;
    // "calcola ritenuta su cod. iva  < 0".
    bool WithholdingOnNegativeVatCodes = true;
    // 1 INPS, 2 Enasarco.
    int ContributionKind = 0;
    // VAT code of the contribution for documents before 2015 that have none.
    double ContributionVatRate = 22;
    // Automatic stamp duty.
    bool AutomaticStampDuty = false;
    double StampDutyPerMille = 0;
    double StampDutyExtraExpense = 0;
    QString StampDutyKeyPhrase;
    bool StampDutyPerInstalment = false;
    // "spese": the automatic stamp duty is stored as sundry expenses.
    bool StampDutyOnExpenses = false;
};

extern DocumentTotalsParameters& DocumentTotalsSettings;

// pending: the kind's parameter file carries these settings; until it is read here the settings
// keep the values they were given (the defaults above).
void LoadDocumentTotalsSettings();

// --- VAT codes -------------------------------------------------------------------------------------------

// The rate of a VAT code: the part below 100, 0 for codes of 0 or less.
double GetVatCodeRatePart(double code);
// Exactly 0, 100 or -13: not subject to VAT.
bool IsNotSubjectVatCode(double code);

// --- Totals ----------------------------------------------------------------------------------------------

// Stamp duty, totals and lump-sum discount of the current header from its rows.
void RecomputeDocumentTotals();
// One computation; the lump-sum pass applies ScontoPerc1 as a header discount.
void ComputeDocumentTotals(bool lumpSumPass);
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
