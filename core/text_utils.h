#pragma once

// The small text vocabulary of the whole program: trimming and blank tests, padding into fixed
// columns, yes/no flags, and lines of separated fields ("|", "~", "$"), each field followed by its
// separator, the last one too. Their edge behaviour is part of every stored file format.
//
// Positions handed in or out (FindNameSplitPosition, LocateSeparatedField) count from 1, as the
// stored formats and the callers' arithmetic expect; 0 means "none".

#include <QChar>
#include <QString>

#include <bitset>

namespace zel {

// The start values, which the state reset and the parameter tables take too.
struct TextSettings {
    bool SortAlphanumericOnly = true;
};

// When on, sort keys keep only ASCII letters and digits. Loaded with the system parameters.
extern bool& SortAlphanumericOnly;

// --- Trimming, cleaning and blank tests -----------------------------------------------------------

// Removes characters of code 32 or below at both ends only; the no-break space (160) is kept.
QString TrimControlChars(const QString& text);
bool IsBlank(const QString& text);
bool IsNotBlank(const QString& text);
QString RemoveControlChars(const QString& text);
QString RemoveControlCharsTrim(const QString& text);
QString TrimAndRemoveControlChars(const QString& text);
// A text for one line of a line-based file: a line break or another control character inside it
// becomes a space (it would otherwise start a line of its own and move every later one), the ends
// trimmed.
QString OneLineText(const QString& text);
QString TextUpToControlChar(const QString& text);
QString KeepChars32To122(const QString& text);
QString KeepChars32To254(const QString& text);
QString CleanTextLatin(const QString& text);
QString CollapseDoubleBlanks(const QString& text);
QString RemoveBlanksTrimmed(const QString& text);
QString RemoveAllOfChar(const QString& text, QChar c);
QString RemoveDots(const QString& text);
QString ReplaceChar(const QString& text, QChar from, QChar to);
// At most 1001 replacements, each search starting again from the front; only the first occurrence
// when the replacement contains the search text (it would never end otherwise).
QString ReplaceAllText(const QString& text, const QString& search, const QString& replacement);
bool SameTextTrimmed(const QString& a, const QString& b);

// --- Case ------------------------------------------------------------------------------------------

QString UpperCaseText(const QString& text);
QString UpperCaseAscii(const QString& text);
QString TrimUpperCase(const QString& text);
QString LowerCaseText(const QString& text);
QString CapitaliseFirstLetter(const QString& text);
// Each word with a capital first letter (a letter after a blank or at the start; the last
// character is never changed), then the Italian articles lowered, " I " included.
QString CapitaliseWords(const QString& text);
// Every word of two or more letters as "Xxxx", Roman numerals included; articles lowered.
QString ProperCaseAllWords(const QString& text);
// CapitaliseWords of the file name without folders and extension; empty for an empty name.
QString CapitaliseFileBaseName(const QString& fileName);

// --- Character filters and tests ---------------------------------------------------------------------

QString KeepDigits(const QString& text);
QString KeepDigitsOnly(const QString& text);
QString LeadingDigits(const QString& text);
QString LeadingDigitsOnly(const QString& text);
QString SkipToFirstDigit(const QString& text);
QString KeepNumberChars(const QString& text);
QString KeepAlphanumeric(const QString& text);
QString KeepAlphanumericUpper(const QString& text);
QString KeepAlphanumericUpperAscii(const QString& text);
QString KeepAlphanumericAndBlanks(const QString& text);
QString KeepLettersAndBlanks(const QString& text);
// Keeps the characters whose code is in the set; characters above 255 are dropped.
QString KeepCharsOfSet(const QString& text, const std::bitset<256>& set);
QString FirstWordOf(const QString& text);
bool IsAllDigits(const QString& text);
bool HasNonDigit(const QString& text);
bool IsNumberCharsOnly(const QString& text);
bool IsAlphanumericOnly(const QString& text);
int CountCharOccurrences(const QString& text, QChar c);
QString ReverseText(const QString& text);

// --- Filling, cutting and layout ----------------------------------------------------------------------

QString RepeatBlanks(int n);
QString MakeBlanksText(int n);
QString PadLeftBlanks(const QString& text, int n);
QString PadLeftBlanksCut(const QString& text, int n);
QString PadRightBlanksCut(const QString& text, int n);
// mode 1 right-aligned, 2 centred (the odd fill character goes right), anything else left-aligned.
QString AlignTextInField(const QString& text, int n, QChar fill, int mode);
int CentreOffset(int base, int width, int textWidth);
// May return up to n + 3 characters: the "..." comes on top of the n kept.
QString ShortenWithEllipsis(const QString& text, int n);
// Takes one line of at most n characters off the front of text, cutting after a blank when it can.
void TakeWrappedLine(QString& text, int n, QString& line);
void InterleaveSeparator(const QString& text, const QString& separator, QString& destination);

// --- Joining and choosing ------------------------------------------------------------------------------

QString JoinWithBlank(const QString& a, const QString& b);
QString AppendWithBlank(const QString& a, const QString& b);
QString PrefixWithBlank(const QString& a, const QString& b);
QString AppendIfNotBlank(const QString& a, const QString& b);
QString PrefixIfNotBlank(const QString& prefix, const QString& b);
QString JoinWithSeparator(const QString& a, const QString& separator, const QString& b);
QString FormatSumEquation(const QString& a, const QString& b, const QString& c);
QString TextOrDefault(const QString& text, const QString& defaultText);
QString EmptyIfFlag(const QString& text, bool flag);
QString KeepTextIfFlag(const QString& text, bool flag);
QString ChooseText(const QString& first, const QString& second, bool flag);
QString ChooseTextIfOne(const QString& first, const QString& second, int n);
QString ChooseTextBelowTwo(int n, const QString& first, const QString& second);
int ChooseInt(int first, int second, bool flag);

// --- Numbers, flags and bits ---------------------------------------------------------------------------

// lo when value <= lo or hi <= lo; hi when value > hi.
int ClampInt(int value, int lo, int hi);
double ClampFloat(double value, double lo, double hi);
int ClampOrDefaultToMax(int value, int lo, int hi);
int ClampIndexToCount(int value, int count);
int MaxInt(int a, int b);
int PositiveOrDefault(int value, int defaultValue);
QString FlagToSN(bool flag);
QString FlagToSOrBlank(bool flag);
QString NormaliseSN(const QString& text);
QString NormaliseSNOrBlank(const QString& text);
bool StartsWithS(const QString& text);
bool StartsWithSOrBlank(const QString& text);
bool NormaliseBoolean(unsigned char flag);
bool IntToBoolean(int value);
int BoolToOneTwo(bool flag);
QString ToggleMinusSign(const QString& text);
// With the point as thousands separator (mode 0) only: "1.234" -> "1234", "1.23" -> "1,23",
// ".5" -> "0,5"; with a "," every "." goes. Other modes leave the text to the number parser.
QString NormaliseDecimalPoint(const QString& text);
// The text as an integer clamped to [lo, hi], shown with separators and empty for zero; an invalid
// number shows "Dati numerici errati" and keeps the text.
QString ReformatIntegerClampedSeparated(const QString& text, int lo, int hi);
// 2^n for 0 <= n <= 62; 1 below, 0 above (no such value).
qint64 PowerOfTwo(int n);
// Bit n counts from 1 (n = 1 is the value 1); the sign bit (n = 32) never reads as set.
bool IsBitSet(int mask, int n);
int BitIfFlag(bool flag, int n);
int KeepOrSetBit(bool flag, int mask, int n);
qint64 TriangularNumber(int n);
QString FormatMinutesSeconds(double seconds);

// --- Names and numbering --------------------------------------------------------------------------------

// The length of the first part of a full name ('DE ROSSI MARIO' gives 8); a '*' marking the split is
// turned into a blank in the caller's text.
int FindNameSplitPosition(QString& name);
QString FindNameSplitPositionText(QString& name);
QString TextBeforeHashNumber(const QString& text);
QString NumberAfterHash(const QString& text);
// 'Listino' and 2 give 'Listino  #2'; the numbering of copies.
QString SetHashNumberSuffix(const QString& text, int n);
void SplitCodeDescription(const QString& text, QString& code, QString& description);

// --- Sorting and colours ----------------------------------------------------------------------------------

QString MakeSortKey(const QString& text);
// True when a sorts before b: by value when numeric and both are numbers (code 17), else by sort
// key; equal values give false.
bool CompareCellValues(bool numeric, bool ascending, const QString& a, const QString& b);
// A Windows colour value (0x00BBGGRR, system colours negative) as its plain RGB value.
int ColourToRgb(int colour);
// Moves the mean of the red, green and blue parts by amount; black stays black.
int ShiftColourBrightness(int colour, int amount);

// --- Separated fields: writers (one field followed by its separator) --------------------------------------

QString AppendPipeField(const QString& text);
QString AppendPipeInteger(qint64 n);
QString AppendPipeIntegerRaw(qint64 n);
QString AppendPipeFlag(bool flag);
QString AppendTildeField(const QString& text);
QString AppendTildeFieldLimited(const QString& text, int n);
QString AppendTildeFieldDefault(const QString& text);

// --- Separated fields: consuming readers (take the first field off line) -----------------------------------

// Without the separator the whole line is the field and the line becomes empty.
QString TakeFieldBefore(QString& line, const QString& separator);
QString TakePipeField(QString& line);
QString TakePipeFieldTrimmed(QString& line);
QString TakeTildeField(QString& line);
QString TakeDollarField(QString& line);
bool TakePipeFlag(QString& line);
// The field as an integer, 0 when it is not a number (nothing shown).
int TakePipeInteger(QString& line);
// TakePipeInteger, or the default when that gives 0.
int TakePipeIntegerOrDefault(QString& line, int defaultValue);
// A field starting with the quote marker runs to the closing marker, separators included.
void TakeQuotedField(QString& line, const QString& separator, const QString& quote, QString& field);

// --- Separated fields: non-consuming readers ------------------------------------------------------------

QString FirstFieldBefore(const QString& text, const QString& separator);
QString TextBeforeSeparator(const QString& text, const QString& separator);
QString FirstPipeField(const QString& text);
// n counts from 1.
QString PipeFieldAt(const QString& text, int n);
// Field n (from 0) runs from position start to end - 1 (positions from 1); start 0: no such field.
void LocateSeparatedField(const QString& text, QChar separator, int n, int& start, int& end);
// n counts from 0.
QString GetSeparatedField(const QString& text, QChar separator, int n);
QString GetPipeFieldByIndex(const QString& text, int n);
// n counts from 1.
QString GetTildeField(const QString& text, int n);
// n counts from 0; nothing changes when the field does not exist.
void SetSeparatedField(QString& text, const QString& value, QChar separator, int n);
// n counts from 1.
void SetTildeField(QString& text, const QString& value, int n);
// 0 for the first field and for a missing key alike; callers rely on it.
int IndexInPipeList(const QString& key, const QString& list);
QString LookupParallelListValue(const QString& key, const QString& keys, const QString& values);

// --- Date helpers (they rest on the date routines) ----------------------------------------------------

QString FatturaPAGenerationText();
// Sundays and the fixed national holidays.
bool IsHolidayDate(int day, int month, int year);
void WarnDateBefore1980(double value);
// The DateKey35 without its first two digits, a blank, then dd-mm-year.
QString FormatDateStamp(int day, int month, int year);
QString FormatTodayStamp();
QString DateTextToKey35Text(const QString& text);
QString Key35TextToDateText(const QString& keyText);

}  // namespace zel
