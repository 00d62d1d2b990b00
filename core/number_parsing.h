#pragma once

// Reading numbers typed by the user or read back from files, with the same FormatCode that shows
// them: Italian notation ("1.234,56", "1 234,56"), the shorthands "5+" (5000), "20%" and
// "8:30-12:45" (hours), and any expression when the text is not a plain number.
// The wrappers differ only in what they do with a failure: return 0, set the caller's error flag
// (only ever set, never cleared, so a whole form is checked once), or show an error at once.

#include <QByteArrayView>
#include <QString>

namespace zel {

// When on, a text that is not a plain number is handed to EvaluateExpression. The evaluator
// switches it off while it runs, since its own number reading comes back here.
extern bool& AllowExpressionInNumbers;

// True when the text was read. value is set in every case: 0 for an empty text, a partial value
// when the plain reading failed and no expression was tried, 0 after an expression error.
bool ParseNumber(const QString& text, double& value, int code);
// The same reading by the general route, which ParseNumber takes only for long texts and for
// texts with ":" or "%"; the two always agree.
bool ParseNumberGeneral(const QString& text, double& value, int code);

// 0 on failure; the Flag variants also set the caller's flag.
double ParseNumberOrZero(const QString& text, int code);
double ParseNumberFlag(const QString& text, int code, bool& errorFlag);
// Code 0, then rounded half to even; out-of-range values saturate.
int ParseIntegerOrZero(const QString& text);
// As above, but a value outside the int range is a failure: 0 and the flag set.
int ParseIntegerFlag(const QString& text, bool& errorFlag);

// Arithmetic on number texts; the result is written with the code, empty for zero.
QString AddNumberTexts(const QString& a, const QString& b, int code);
QString AddNumberTextsChecked(const QString& a, const QString& b, int code, bool& errorFlag);
QString AddToNumberText(const QString& text, int code, double value);
QString MultiplyNumberText(const QString& text, int code, double factor);
// a / b, 0 when b is 0.
QString DivideNumberTexts(const QString& a, const QString& b, int code);

// Reads a fixed-width field written by FormatFixedPointDigits: the last decimals characters are
// the decimals, a leading sign character when signedField.
double ParseFixedPointDigits(const QString& text, bool signedField, bool& errorFlag, int decimals);

// "h1:m1-h2:m2" becomes "h2,c2-h1,c1" (minutes as hundredths, past midnight when h2 < h1), which
// the evaluator turns into the duration in hours; any other text is returned unchanged.
QString ConvertTimeRangeToHours(const QString& text);

// --- Wrappers that show their failure at once (error dialog) -------------------------------------

// "Valore numerico errato (text)".
double ParseNumberOrWarn(const QString& text, int code);
// Out of the int range is a failure too.
int ParseIntegerOrWarn(const QString& text);
// "Dati numerici errati -> context" when the flag is set (" in: " with plain messages); no arrow for an
// empty context.
void ReportNumericError(bool errorFlag, const QString& context);
// The value written again with the code (empty for zero); on failure the text comes back, with
// *failed set when given.
QString ReformatNumberOrWarn(const QString& text, int code, bool* failed = nullptr);
QString ReformatNumberText(const QString& text, int code, bool blankIfZero);
// Clamped to [lo, hi], written with code 0, empty for zero.
QString ReformatIntegerClamped(const QString& text, int lo, int hi);
// Trimmed and written again; zero shows as "0" only for codes 0-4, 10, 13, 16, 21 and 25.
QString NormaliseNumberText(const QString& text, int code);

// "&&" for the first "&", so a caption shows the character instead of an accelerator.
QString DoubleFirstAmpersand(const QString& text);
QString RemoveAmpersands(const QString& text);

// Quick path for the lines of the parameter files the program writes itself: an empty line reads
// as 0, "-123" as an integer, "-123,45" (decimal comma, no thousands separator) as a real. False for
// anything else, which the general reader must read; what is read equals what it would give.
bool ParsePlainIntegerLine(QByteArrayView line, int& value);
bool ParsePlainDecimalLine(QByteArrayView line, double& value);

}  // namespace zel
