#pragma once

// Validity checks and generators for master-data values: Italian VAT numbers and fiscal codes, EAN
// barcodes, the program's own codes with a leading check letter, and the region of a province code. Every check
// answers false, '*', 0 or an empty text for bad input and shows nothing.

#include <QChar>
#include <QString>

namespace zel {

struct RecArchivio;
struct ELEM;

// --- VAT number (partita IVA) ------------------------------------------------------------------------

// Blanks removed and upper-cased; a two-letter prefix other than "IT" marks a foreign number, which
// is accepted as it is. The caller passes a text that is not blank.
bool IsValidVatNumber(const QString& text);
// The check digit of an 11-digit number; a blank text passes.
bool IsValidVatDigits(const QString& text);
// Characters 8-10 as a number: 1..100, 120, 121, 888 or 999.
bool IsValidVatOfficeCode(const QString& text);
// Without blanks and without a leading two-letter prefix when the rest is all digits; otherwise the
// text as given.
QString StripVatCountryPrefix(const QString& text);

// --- Fiscal code (codice fiscale) --------------------------------------------------------------------

// From the first 15 characters, which must be digits or upper-case letters; '*' otherwise.
QChar ComputeFiscalCodeCheckChar(const QString& text);
// Exactly 16 characters, the last being the check character (no trimming, no case folding).
bool IsValidFiscalCode(const QString& text);

// --- EAN barcodes ----------------------------------------------------------------------------------------

// EAN-8 or EAN-13 check digit, on the text in the ANSI code page; any other length is invalid.
bool IsValidEan(const QString& text);
// IsValidEan of the number rounded to an integer, in decimal without leading zeros.
bool IsValidEanNumber(double number);
// Adds 1 until the number is a valid EAN, at most 100 times; it stays where it stopped.
void NextValidEanNumber(double& number);

// --- Automatic codes and key values of an archive -----------------------------------------------------

// With automatic barcodes on and a barcode field, moves an 8- or 13-digit last barcode on to the next
// valid EAN; true when it got there. Any other value: false, the value unchanged. The caller writes
// the new value into the field and the option.
bool NextAutomaticBarcode(RecArchivio* archive, double& lastBarcode);
// The highest number among the elements' automatic codes + 1 (1 for an empty list); codes longer
// than maxDigits (2..8, else 12) or without leading digits count as 1. 0 without a code field.
double NextAutomaticCode(RecArchivio* archive, int maxDigits);
// Some element already holds the value (trimmed, upper-cased) as its key: the VAT number and fiscal
// code fields together, or the archive's unique field. Empty values are never duplicates. `except`
// (an element being modified) is not compared with itself.
bool ExistsDuplicateKeyValue(const RecArchivio* archive, const QString& value, const ELEM* except = nullptr);

// --- Codes with a check letter -------------------------------------------------------------------------

// The fiscal-code rule over a trimmed text of any length (A-Z, 0-9 and '-'); '*' for an empty text
// or any other character. The letter can lie below 'A' when the text holds '-'.
QChar ComputeCodeCheckLetter(const QString& text);
// Check letter followed by the number's decimal text; empty for 0.
QString MakeCheckedCodeFromNumber(int number);
// Trimmed: empty passes; otherwise the first character is the check letter of the rest.
bool HasValidCheckLetter(const QString& text);
// Trimmed, with a valid check letter: the rest as an integer (errorFlag is set when it is not one);
// otherwise 0.
int ParseCheckedCodeNumber(const QString& text, bool& errorFlag);
// The same, showing the parser's message when the rest is not a number.
int CheckedCodeToNumber(const QString& text);

// --- Provinces ------------------------------------------------------------------------------------------

// The Italian region of a two-letter province code ("MI" -> "LOMBARDIA"); "EE" and "ST" are abroad
// ("STATO ESTERO"). Upper-cased, not trimmed; characters after the second are ignored.
QString GetRegionOfProvince(const QString& code);

}  // namespace zel
