#pragma once

// Zero tests, rounding and the format codes through which every amount, price and quantity is
// rounded and shown. A FormatCode is a plain int:
//   0 integer without thousands separators; 1 integer; 2, 3, 4 tens, hundreds, thousands;
//   5-8 as 1-4 with ",00" appended; 10-12 two decimals (when not zero, as needed, always);
//   13-15 three and 16-18 four decimals likewise; 20 hours and minutes; 21, 22 one decimal (when
//   not zero, always); 23, 24 three and four decimals with at least two; 25-28 and 29-32 six and
//   eight decimals (when not zero, as needed, always, at least two); -n nearest multiple of n;
//   9, 19 and 33 and above have no rule (shown like 1, never rounded).
// The decimal mark is always ",".

#include <QString>

namespace zel {

// The start values, which the state reset and the parameter tables take too.
struct FormatSettings {
    int ThousandsSeparatorMode = 1;
    bool RoundToDisplayedDecimals = true;
    int SalesPriceFormatCode = 12;
    int DocumentTotalsFormatCode = 12;
    int JournalAmountFormatCode = 12;
    int SecondCurrencyFormatCode = 1;
    int StatementAmountFormatCode = 12;
    int DueDateAmountFormatCode = 12;
    int QuantityFormatCode = 14;
    int PercentPlusFormatCode = 14;
    int PercentMinusFormatCode = 22;
    int AmountFormatCode = 12;
    int PurchaseCostFormatCode = 24;
    int DimensionFormatCode = 11;
};

// 0: "." between groups of three digits; 1: a blank; 2: none; any other value acts as 0.
// Loaded with the system parameters; 1 until then.
extern int& ThousandsSeparatorMode;
// When on, RoundByFormatCode rounds also when the caller does not force it. On until the system
// parameters are loaded.
extern bool& RoundToDisplayedDecimals;

// The code of each purpose, chosen by the user in the system parameters; the built-in defaults
// until those are loaded.
extern int& SalesPriceFormatCode;        // "Prezzi di Vendita"
extern int& DocumentTotalsFormatCode;    // "Totali Documenti"
extern int& JournalAmountFormatCode;     // "Importi Prima Nota"
extern int& SecondCurrencyFormatCode;    // amounts in the second currency
extern int& StatementAmountFormatCode;   // "Importi Estratti Conto"
extern int& DueDateAmountFormatCode;     // "Importi Scadenze"
extern int& QuantityFormatCode;          // "Quantità"
extern int& PercentPlusFormatCode;       // "Percentuali +"
extern int& PercentMinusFormatCode;      // "Percentuali -"
extern int& AmountFormatCode;            // "Importi"
extern int& PurchaseCostFormatCode;      // "Costi di Acquisto"
extern int& DimensionFormatCode;         // "Dimensioni"

// The zero test of the whole program: -9e-7 <= x <= 9e-7.
bool IsZero(double x);
bool IsNonZero(double x);
// Nearest integer of x + 0.00001 (exact ties to even) inside the 32-bit range; outside it adds or
// subtracts 0.49999 and truncates.
double RoundToInteger(double x);
double IntegerToFloat(qint64 n);
double DivideOrZero(double divisor, double dividend);
int DivideIntOrZero(int dividend, int divisor);
// x minus its integer part (sign of x); 0 when above 0.9999999.
double FractionalPart(double x);
double RoundByFormatCode(int code, bool force, double x);
// The scale by which RoundByFormatCode rounds a code of decimals (100 for two decimals); 0 for the
// codes that round otherwise or never.
double DecimalRoundingScale(int code);
// 0.4 of the last unit the code shows; 0 for negative and unknown codes.
double GetFormatCodeTolerance(int code);
// "Errore..." when the text cannot be kept within its width, or for infinities and NaN.
QString FormatNumber(int code, bool blankIfZero, double x);
// The same texts by the general route, which FormatNumber takes only for values of 1e17 and above
// and for texts that reach 24 characters; the two always agree.
QString FormatNumberGeneral(int code, bool blankIfZero, double x);
// Rounds value in place (RoundByFormatCode, not forced) and formats the result.
QString RoundAndFormatNumber(double& value, int code, bool blankIfZero);
QString StripTrailingZeros(const QString& text);
QString StripTrailingZerosKeepTwo(const QString& text);
// A fixed-width numeric field of exchange records: a integer and d decimal digits, no mark, no
// separators; blanks for zero; a leading "+" or "-" when signed.
QString FormatFixedPointDigits(bool isSigned, int a, int d, double x);
QString FormatFixedWidthText(const QString& text, int n, bool zeroPad, bool strip);
// Implied-decimal amounts (one, two, three and five decimals). The first three keep the thousands
// separators: record writers strip them through FormatFixedWidthText.
QString FormatAmountDigits1(double x);
QString FormatAmountDigits2(double x);
QString FormatAmountDigits3(double x);
QString FormatAmountDigits5(double x);

// Integer display.
QString FormatInteger(qint64 n);
QString FormatIntegerBlankZero(qint64 n);
QString FormatIntegerPlainBlankZero(qint64 n);
QString FormatIntegerBlankPadded(qint64 n);
QString FormatTwoDigits(qint64 n);
QString IntToTwoDigits(qint64 n);
QString FormatTwoDigitsPositive(qint64 n);
QString FormatTwoDigitsMod100(qint64 n);
QString FormatIntZeroPadded(qint64 n, int width);
QString FormatIntFourDigits(qint64 n);

// Padding.
QString PadLeftZeros(const QString& text, int n);
QString PadLeftZerosCut(const QString& text, int n);
QString PadSingleDigitWithZero(const QString& text);
QString AlignRightInWidth(const QString& text, int n);

}  // namespace zel
