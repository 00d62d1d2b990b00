#pragma once

// The arithmetic behind every numeric field: when a text is not a plain number the number parser
// hands it here. Also used for the formulas of archive fields and by the formula calculator.
// Besides the evaluator: amounts in Italian words and the proper-case routines for names.

#include <QString>

namespace zel {

// Lire per euro: "EURO" and the euro sign in an expression stand for this rate.
extern double& EuroLiraRate;

// Evaluates an expression: Italian function names (ARR, UZ, DCM, ARS, TRN, POS, ABS, SQRT, SQR,
// SIN, COS, ARCTAN, LN, ESP/EXP, FATT, LOG, SSIN, SCOS), "PI", "EURO", "+10%", ":" for division
// and "x" for multiplication. errorCode 0 means success; on any error the result is 0.
// position is where reading stopped (1-based, in the prepared text).
double EvaluateExpression(const QString& text, int& position, int& errorCode);
double EvaluateExpression(const QString& text, int& errorCode);

// The fixed text of an error code of EvaluateExpression; codes without a text give otherwise.
QString ExpressionErrorText(int code, const QString& otherwise = QString());

// n! as a double; 1 for n <= 0.
double Factorial(int n);
// x when x >= 0, else 0.
double PositivePartOf(double x);
// 1 when x > 0 and not zero by the system's zero test, else 0.
double UnitStepOf(double x);

// The integer part of value in Italian words ("milleduecentotrentaquattro", "zero"); values of
// 10^12 and above give an empty text.
QString NumberToItalianWords(double value);
// An amount in words with its decimals as the format code prescribes. style 1 ",words",
// 2 ",digits", 3 "/words", anything else "/digits".
QString AmountInWords(int code, int style, double value);

// Proper case for names: "VIA DEL CORSO" gives "Via del Corso"; Roman numerals and one-letter
// words stay upper case.
QString ProperCaseText(const QString& text);
// Lower-cases Italian articles and prepositions between blanks (" Del " -> " del "). " I " is
// lowered only when keepI is false.
QString LowerCaseItalianArticles(const QString& text, bool keepI);
// True when every character is I, V or X (also for the empty text).
bool IsRomanNumeralWord(const QString& text);

}  // namespace zel
