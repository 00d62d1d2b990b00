/*
 * Trims, filters, pads, joins and splits texts for the rest of the program, with small number,
 * flag and colour helpers beside them. Nearly all of it is stateless: a text comes in by const
 * reference and a new one goes out, built on KeepIf, AllOf and UnblankedSpan. The field writers
 * end a field with a pipe or tilde, and the Take readers cut fields off the front of the caller's
 * own line, so repeated calls walk through it. The shared state is the sort setting, which
 * MakeSortKey reads on each call. A blank here is any character up to code 32, except where a
 * function compares with the space itself.
 */
#include "core/text_utils.h"

#include "core/format_codes.h"
#include "core/global_state.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace zel {

namespace {

TextSettings textSettings;

}  // namespace

// Bound to a member of textSettings, so that object has to be defined above this line and stay at
// the same address.
bool& SortAlphanumericOnly = textSettings.SortAlphanumericOnly;

namespace {

// Assigning fresh values into the existing object, instead of replacing it, keeps the
// SortAlphanumericOnly reference valid.
StateResetRegistration g_textSettingsReset([] { textSettings = TextSettings(); });

const QChar kPipe('|');
const QChar kTilde('~');

// Tabs, line breaks and the null character count as blanks; the non-breaking space (160) does not.
bool IsBlankChar(QChar c)
{
    return c.unicode() <= 32;
}

// Restricted to ASCII, while QChar::isDigit would also accept the digits of other scripts.
bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiAlphanumeric(QChar c)
{
    return IsDigitChar(c) || IsAsciiLetter(c);
}

// Tests single characters, not the form of a number: "1-,2" consists of number characters too.
bool IsNumberChar(QChar c)
{
    return IsDigitChar(c) || c == u' ' || c == u'+' || c == u',' || c == u'-' || c == u'.';
}

template <typename Keep>
QString KeepIf(const QString& text, Keep keep)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (keep(c))
            out.append(c);
    return out;
}

// An empty text passes whatever the test, so IsBlank, IsAllDigits, IsNumberCharsOnly and
// IsAlphanumericOnly are all true for it.
template <typename Pred>
bool AllOf(const QString& text, Pred pred)
{
    for (QChar c : text)
        if (!pred(c))
            return false;
    return true;
}

// Where the text begins and ends without its blanks and control characters at either end.
std::pair<qsizetype, qsizetype> UnblankedSpan(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && IsBlankChar(text.at(first)))
        ++first;
    // In a text of blanks alone, first has already reached the end, so this loop does not run and
    // the span is empty.
    while (end > first && IsBlankChar(text.at(end - 1)))
        --end;
    return {first, end};
}

}  // namespace

// --- Trimming, cleaning and blank tests -----------------------------------------------------------

QString TrimControlChars(const QString& text)
{
    const auto [first, end] = UnblankedSpan(text);
    return text.mid(first, end - first);
}

bool IsBlank(const QString& text)
{
    return AllOf(text, IsBlankChar);
}

bool IsNotBlank(const QString& text)
{
    return !IsBlank(text);
}

// Nothing takes the place of a dropped character, so words on two lines run together; OneLineText
// puts a space there.
QString RemoveControlChars(const QString& text)
{
    return KeepIf(text, [](QChar c) { return c.unicode() >= 32; });
}

QString RemoveControlCharsTrim(const QString& text)
{
    return TrimControlChars(RemoveControlChars(text));
}

// Gives the same result as RemoveControlCharsTrim: after the trim both ends hold characters above
// 32, so dropping inner control characters exposes no new blank.
QString TrimAndRemoveControlChars(const QString& text)
{
    return RemoveControlChars(TrimControlChars(text));
}

// Spaces beside a line break are not merged with the one put in for it: "A", space, CR LF, "B"
// becomes A, two spaces, B.
QString OneLineText(const QString& text)
{
    QString line;
    line.reserve(text.size());
    bool broken = false;
    for (const QChar c : text) {
        if (c.unicode() < 32) {
            // A run of them (CR LF) is one space.
            if (!broken)
                line += QLatin1Char(' ');
            broken = true;
            continue;
        }
        broken = false;
        line += c;
    }
    return line.trimmed();
}

// A tab ends the text as well as a line break, and a control character in first place gives an
// empty result.
QString TextUpToControlChar(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() < 32)
            return text.left(i);
    return text;
}

// The upper bound is the letter z, so braces, the pipe and the tilde are dropped along with
// accented letters.
QString KeepChars32To122(const QString& text)
{
    return KeepIf(text, [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 122; });
}

// Accented Latin-1 letters stay, but code 255 and everything beyond it, such as the euro sign, go.
QString KeepChars32To254(const QString& text)
{
    return KeepIf(text, [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 254; });
}

// The filter runs before the collapse because removing a control character can bring two spaces
// together.
QString CleanTextLatin(const QString& text)
{
    return TrimControlChars(CollapseDoubleBlanks(KeepChars32To254(text)));
}

// Comparing with the end of the output, not the input, shrinks a run of any length to one space.
// Tabs are not collapsed.
QString CollapseDoubleBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!(c == u' ' && out.endsWith(u' ')))
            out.append(c);
    return out;
}

QString RemoveBlanksTrimmed(const QString& text)
{
    return RemoveAllOfChar(TrimControlChars(text), u' ');
}

QString RemoveAllOfChar(const QString& text, QChar c)
{
    return KeepIf(text, [c](QChar x) { return x != c; });
}

QString RemoveDots(const QString& text)
{
    return RemoveAllOfChar(text, u'.');
}

QString ReplaceChar(const QString& text, QChar from, QChar to)
{
    QString out = text;
    out.replace(from, to);
    return out;
}

QString ReplaceAllText(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    QString out = text;
    // A replacement that contains the search text would be found again in its own result and grow
    // the text at each turn, so it is applied once. Otherwise 1001 replacements are the ceiling.
    const int limit = replacement.contains(search) ? 1 : 1001;
    for (int done = 0; done < limit; ++done) {
        // Each search starts at the front again, so matches formed by a replacement count too:
        // with "aa" replaced by "a", "aaaa" ends as "a".
        const qsizetype at = out.indexOf(search);
        if (at < 0)
            break;
        out.replace(at, search.size(), replacement);
    }
    return out;
}

bool SameTextTrimmed(const QString& a, const QString& b)
{
    return TrimUpperCase(a) == TrimUpperCase(b);
}

// --- Case ------------------------------------------------------------------------------------------

QString UpperCaseText(const QString& text)
{
    return text.toUpper();
}

// Accented letters stay as they are and the length is kept, whereas UpperCaseText also converts
// them and can lengthen a text (the German sharp s becomes SS).
QString UpperCaseAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString TrimUpperCase(const QString& text)
{
    return UpperCaseText(TrimControlChars(text));
}

QString LowerCaseText(const QString& text)
{
    return text.toLower();
}

// Everything is lowered first, so later words lose their capitals: "VIA ROMA" becomes "Via roma".
// An accented first letter stays in lower case.
QString CapitaliseFirstLetter(const QString& text)
{
    QString out = LowerCaseText(text);
    if (!out.isEmpty() && out.at(0) >= u'a' && out.at(0) <= u'z')
        out[0] = QChar(out.at(0).unicode() - 32);
    return out;
}

// --- Character filters and tests ---------------------------------------------------------------------

QString KeepDigits(const QString& text)
{
    return KeepIf(text, IsDigitChar);
}

QString KeepDigitsOnly(const QString& text)
{
    return KeepDigits(text);
}

// Nothing is trimmed, so a leading space already ends the run and gives an empty text.
QString LeadingDigits(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && IsDigitChar(text.at(n)))
        ++n;
    return text.left(n);
}

QString LeadingDigitsOnly(const QString& text)
{
    return LeadingDigits(text);
}

// Without a digit n reaches the end and the result is empty.
QString SkipToFirstDigit(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && !IsDigitChar(text.at(n)))
        ++n;
    return text.mid(n);
}

QString KeepNumberChars(const QString& text)
{
    return KeepIf(text, IsNumberChar);
}

QString KeepAlphanumeric(const QString& text)
{
    return KeepIf(text, IsAsciiAlphanumeric);
}

QString KeepAlphanumericUpper(const QString& text)
{
    return UpperCaseText(KeepAlphanumeric(text));
}

// Equal in result to KeepAlphanumericUpper, since the filter leaves just ASCII letters and digits
// to convert.
QString KeepAlphanumericUpperAscii(const QString& text)
{
    return UpperCaseAscii(KeepAlphanumeric(text));
}

QString KeepAlphanumericAndBlanks(const QString& text)
{
    return KeepIf(text, [](QChar c) { return c == u' ' || IsAsciiAlphanumeric(c); });
}

QString KeepLettersAndBlanks(const QString& text)
{
    return KeepIf(text, [](QChar c) { return c == u' ' || IsAsciiLetter(c); });
}

QString KeepCharsOfSet(const QString& text, const std::bitset<256>& set)
{
    // The range check has to come first: bitset::test throws for an index of 256 or more.
    return KeepIf(text, [&set](QChar c) { return c.unicode() < 256 && set.test(c.unicode()); });
}

// A space is the one character that ends the word, so a tab or line break inside stays part of it.
QString FirstWordOf(const QString& text)
{
    const QString trimmed = TrimControlChars(text);
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

// True for an empty text; a caller that needs a number must test for that separately.
bool IsAllDigits(const QString& text)
{
    return AllOf(text, IsDigitChar);
}

bool HasNonDigit(const QString& text)
{
    return !IsAllDigits(text);
}

bool IsNumberCharsOnly(const QString& text)
{
    return AllOf(text, IsNumberChar);
}

bool IsAlphanumericOnly(const QString& text)
{
    return AllOf(text, IsAsciiAlphanumeric);
}

int CountCharOccurrences(const QString& text, QChar c)
{
    return static_cast<int>(text.count(c));
}

QString ReverseText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size(); i > 0; --i)
        out.append(text.at(i - 1));
    return out;
}

// --- Filling, cutting and layout ----------------------------------------------------------------------

QString RepeatBlanks(int n)
{
    // Padding callers pass the width minus the text length, which is negative for a text that is
    // too long; that yields no blanks.
    return n > 0 ? QString(n, u' ') : QString();
}

QString MakeBlanksText(int n)
{
    return RepeatBlanks(n);
}

// A text longer than n is returned whole, so the result can be wider than the field;
// PadLeftBlanksCut keeps the first n characters instead.
QString PadLeftBlanks(const QString& text, int n)
{
    const QString t = TrimControlChars(text);
    return RepeatBlanks(n - static_cast<int>(t.size())) + t;
}

QString PadLeftBlanksCut(const QString& text, int n)
{
    if (n <= 0)
        return {};
    const QString t = TrimControlChars(text).left(n);
    return RepeatBlanks(n - static_cast<int>(t.size())) + t;
}

QString PadRightBlanksCut(const QString& text, int n)
{
    if (n <= 0)
        return {};
    const QString t = TrimControlChars(text);
    return (t + RepeatBlanks(n - static_cast<int>(t.size()))).left(n);
}

// Mode 1 aligns right, 2 centres and any other value aligns left. For n above 0 the result is
// exactly n characters long.
QString AlignTextInField(const QString& text, int n, QChar fill, int mode)
{
    const QString t = n > 0 ? TrimControlChars(text).left(n) : QString();
    const int r = std::max(0, n - static_cast<int>(t.size()));
    switch (mode) {
    case 1:
        return QString(r, fill) + t;
    case 2:
        // An odd remainder puts the extra fill character on the right: "abc" in 6 has 3 to fill,
        // one before and two after.
        return QString(r / 2, fill) + t + QString(r - r / 2, fill);
    default:
        return t + QString(r, fill);
    }
}

// A text wider than the field starts to the left of base, but not before 1: base 10, width 20 and
// text width 30 give 5.
int CentreOffset(int base, int width, int textWidth)
{
    return std::max(1, base + (width - textWidth) / 2);
}

QString ShortenWithEllipsis(const QString& text, int n)
{
    if (n <= 0)
        return {};
    const QString t = CollapseDoubleBlanks(TrimControlChars(text));
    if (t.size() <= n)
        return t;
    // A blank from position n back to (not including) position n div 2, positions from 1.
    int cut = n;
    for (int p = n; p > n / 2; --p) {
        if (t.at(p - 1) == u' ') {
            cut = p;
            break;
        }
    }
    // The dots come on top of the n characters. "Fattura di vendita" with n = 10 is cut at the
    // space in position 8 and becomes "Fattura...".
    return TrimControlChars(t.left(cut)) + QStringLiteral("...");
}

// Made for a loop that runs until text is empty: each call moves one line from the front of text
// into line and leaves the rest for the next call.
void TakeWrappedLine(QString& text, int n, QString& line)
{
    // Trimmed and cut in place: dropping the front of an unshared text moves no characters, so a
    // caller's loop over a long text stays linear in its length.
    qsizetype first = 0;
    while (first < text.size() && IsBlankChar(text.at(first)))
        ++first;
    if (first > 0)
        text.remove(0, first);
    qsizetype last = text.size();
    while (last > 0 && IsBlankChar(text.at(last - 1)))
        --last;
    if (last < text.size())
        text.truncate(last);
    // With no room at all the caller's loop could never empty the text: give it all at once.
    if (text.size() <= n || n < 1) {
        line = text;
        text.clear();
        return;
    }
    int take = n;
    // Looks backwards for the last space within the first n characters: "one two three" with n = 8
    // gives "one two " and leaves "three". The line keeps that space. A word longer than n has
    // none and is cut at n, so every call makes progress.
    for (int p = n; p >= 1; --p) {
        if (text.at(p - 1) == u' ') {
            take = p;
            break;
        }
    }
    line = text.left(take);
    text.remove(0, take);
}

// Adds to what destination already holds, and a separator follows the last character too: "AB"
// with "-" adds "A-B-".
void InterleaveSeparator(const QString& text, const QString& separator, QString& destination)
{
    for (QChar c : text) {
        destination.append(c);
        destination.append(separator);
    }
}

// --- Joining and choosing ------------------------------------------------------------------------------

QString JoinWithBlank(const QString& a, const QString& b)
{
    // Tests for empty, not blank, so a part made of one space still counts as text and gets the
    // joining space.
    if (!a.isEmpty() && !b.isEmpty())
        return a + u' ' + b;
    return a.isEmpty() ? b : a;
}

// Only a is tested: a blank a discards b as well, while an empty b leaves a with a space at its
// end.
QString AppendWithBlank(const QString& a, const QString& b)
{
    return IsBlank(a) ? QString() : a + u' ' + b;
}

// The mirror of AppendWithBlank: here b decides, and a blank b discards a.
QString PrefixWithBlank(const QString& a, const QString& b)
{
    return IsBlank(b) ? QString() : a + u' ' + b;
}

QString AppendIfNotBlank(const QString& a, const QString& b)
{
    return IsBlank(a) ? QString() : a + b;
}

QString PrefixIfNotBlank(const QString& prefix, const QString& b)
{
    return IsBlank(b) ? QString() : prefix + b;
}

QString JoinWithSeparator(const QString& a, const QString& separator, const QString& b)
{
    if (IsNotBlank(a) && IsNotBlank(b))
        return a + separator + b;
    // With one part blank no separator is written, but the blank part keeps its own spaces.
    return a + b;
}

// Each sign is written only when something stands before it: "3", "4", "7" give "3 + 4 = 7", a
// blank first part gives "4 = 7", and the total alone gives "7".
QString FormatSumEquation(const QString& a, const QString& b, const QString& c)
{
    QString sum;
    if (IsNotBlank(a))
        sum = a;
    if (IsNotBlank(b))
        sum = sum.isEmpty() ? b : sum + QStringLiteral(" + ") + b;
    if (IsNotBlank(c))
        sum = sum.isEmpty() ? c : sum + QStringLiteral(" = ") + c;
    return sum;
}

QString TextOrDefault(const QString& text, const QString& defaultText)
{
    return IsBlank(text) ? defaultText : text;
}

QString EmptyIfFlag(const QString& text, bool flag)
{
    return flag ? QString() : text;
}

QString KeepTextIfFlag(const QString& text, bool flag)
{
    return flag ? text : QString();
}

QString ChooseText(const QString& first, const QString& second, bool flag)
{
    return flag ? first : second;
}

QString ChooseTextIfOne(const QString& first, const QString& second, int n)
{
    return n == 1 ? first : second;
}

// Differs from ChooseTextIfOne for zero and negative numbers, which take the first text here and
// the second there.
QString ChooseTextBelowTwo(int n, const QString& first, const QString& second)
{
    return n < 2 ? first : second;
}

int ChooseInt(int first, int second, bool flag)
{
    return flag ? first : second;
}

// --- Numbers, flags and bits ---------------------------------------------------------------------------

int ClampInt(int value, int lo, int hi)
{
    // An empty or reversed range gives lo: with lo 4 and hi 2, a value of 9 becomes 4.
    if (value <= lo || hi <= lo)
        return lo;
    return value > hi ? hi : value;
}

// A NaN comes back unchanged when hi is above lo, since every comparison with it is false.
double ClampFloat(double value, double lo, double hi)
{
    if (value <= lo || hi <= lo)
        return lo;
    return value > hi ? hi : value;
}

// Both bounds are exclusive and anything outside goes to hi, even a value that is too low: 1 in
// the range 1 to 9 gives 9.
int ClampOrDefaultToMax(int value, int lo, int hi)
{
    return (lo < value && value < hi) ? value : hi;
}

// Past the end means the last index: 7 with a count of 5 gives 4. The result is a usable index
// only for a count of at least 1.
int ClampIndexToCount(int value, int count)
{
    if (value <= 0)
        return 0;
    return value < count ? value : count - 1;
}

int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

int PositiveOrDefault(int value, int defaultValue)
{
    return value > 0 ? value : defaultValue;
}

QString FlagToSN(bool flag)
{
    return flag ? QStringLiteral("S") : QStringLiteral("N");
}

QString FlagToSOrBlank(bool flag)
{
    return flag ? QStringLiteral("S") : QStringLiteral(" ");
}

// Everything that does not begin with S or s, an empty text included, becomes N;
// NormaliseSNOrBlank keeps a third, empty answer for unknown texts.
QString NormaliseSN(const QString& text)
{
    return FlagToSN(StartsWithS(TrimControlChars(text)));
}

QString NormaliseSNOrBlank(const QString& text)
{
    const QString t = TrimUpperCase(text);
    if (t.startsWith(u'S'))
        return QStringLiteral("S");
    if (t.startsWith(u'N'))
        return QStringLiteral("N");
    return {};
}

bool StartsWithS(const QString& text)
{
    return text.startsWith(u'S') || text.startsWith(u's');
}

// A missing answer counts as yes. Only a space in first place is taken as blank, not a tab.
bool StartsWithSOrBlank(const QString& text)
{
    return text.isEmpty() || text.at(0) == u' ' || StartsWithS(text);
}

bool NormaliseBoolean(unsigned char flag)
{
    return flag != 0;
}

bool IntToBoolean(int value)
{
    return value != 0;
}

int BoolToOneTwo(bool flag)
{
    return flag ? 1 : 2;
}

QString ToggleMinusSign(const QString& text)
{
    const QString t = TrimControlChars(text);
    if (t.isEmpty())
        return t;
    return t.startsWith(u'-') ? t.mid(1) : u'-' + t;
}

qint64 PowerOfTwo(int n)
{
    if (n <= 0)
        return 1;
    // 62 is the highest power of two that a signed 64-bit number holds, so larger ones give 0.
    if (n > 62)
        return 0;
    return qint64(1) << n;
}

// Bits are numbered from 1, the lowest: in mask 5 (binary 101) bits 1 and 3 are set.
bool IsBitSet(int mask, int n)
{
    if (n < 1 || n > 31)
        return false;
    return (static_cast<unsigned>(mask) >> (n - 1)) & 1u;
}

int BitIfFlag(bool flag, int n)
{
    if (!flag || n < 1 || n > 32)
        return 0;
    // The shift is done unsigned because bit 32 is the sign bit; asking for it gives a negative
    // int.
    return static_cast<int>(1u << (n - 1));
}

// Returns bit n alone, not the whole mask, so the caller has to combine the results. With mask 5
// and n = 3 it gives 4 even if flag is false; with n = 2 it gives 2 only if flag is true.
int KeepOrSetBit(bool flag, int mask, int n)
{
    return BitIfFlag(flag || IsBitSet(mask, n), n);
}

qint64 TriangularNumber(int n)
{
    if (n <= 0)
        return 0;
    // Widened before multiplying, as the product overflows an int from n = 46341 on.
    return qint64(n) * (qint64(n) + 1) / 2;
}

QString FormatMinutesSeconds(double seconds)
{
    // Rounding the total before it is split carries into the minutes: 59.7 seconds count as 60,
    // one minute and zero seconds. Infinity and NaN count as 0, and minutes run on past 59.
    const double whole = std::nearbyint(seconds);
    const qint64 total = std::isfinite(whole) ? static_cast<qint64>(whole) : 0;
    return FormatTwoDigits(total / 60) + u':' + FormatTwoDigits(total % 60);
}

// --- Names and numbering --------------------------------------------------------------------------------

int FindNameSplitPosition(QString& name)
{
    const qsizetype star = name.indexOf(u'*');
    // A star marks the split by hand and wins over any space. It is turned into a space in the
    // caller's own name.
    if (star >= 0) {
        name[star] = u' ';
        return static_cast<int>(star) + 1;
    }
    const qsizetype blank = name.indexOf(u' ');
    if (blank < 0)
        return 0;
    // A short first word ('DE', 'LA', 'DI') belongs with the next one when that is a real word.
    if (blank + 1 <= 3) {
        qsizetype wordEnd = name.indexOf(u' ', blank + 1);
        // With just two words the second one runs to the end of the name.
        if (wordEnd < 0)
            wordEnd = name.size();
        if (wordEnd - (blank + 1) >= 3)
            return static_cast<int>(wordEnd);
    }
    return static_cast<int>(blank) + 1;
}

QString FindNameSplitPositionText(QString& name)
{
    return QString::number(FindNameSplitPosition(name));
}

QString TextBeforeHashNumber(const QString& text)
{
    // The last hash counts, so a name may itself contain one: "Cassa #1 #2" gives "Cassa #1".
    const qsizetype hash = text.lastIndexOf(u'#');
    const QString before = hash < 0 ? text : text.left(hash);
    // Digits alone are taken as a number without a name; NumberAfterHash returns those same digits
    // as the number.
    if (before.isEmpty() || IsAllDigits(before))
        return {};
    return TrimControlChars(before);
}

QString NumberAfterHash(const QString& text)
{
    const qsizetype hash = text.lastIndexOf(u'#');
    if (hash < 0)
        return KeepDigits(text);
    return KeepDigits(text.mid(hash + 1, 20));
}

// The old number is taken off first, so renumbering does not pile up suffixes. A text without a
// name gets the number alone, with no hash.
QString SetHashNumberSuffix(const QString& text, int n)
{
    return AppendWithBlank(TextBeforeHashNumber(text), QStringLiteral(" #"))
        + FormatNumber(0, true, n);
}

void SplitCodeDescription(const QString& text, QString& code, QString& description)
{
    // Working on a copy lets a caller pass the same string as text and as one of the results.
    QString t = text;
    const qsizetype colon = t.indexOf(u':');
    if (colon >= 0)
        t = t.mid(colon + 1);
    const qsizetype dot = t.indexOf(u'.');
    if (dot >= 0)
        t = t.mid(dot + 1);
    t = TrimControlChars(t);
    // A hyphen is preferred to a space. "Voce: 3. A10 - Bulloni" has lost "Voce:" and "3." by now,
    // so the code is "A10" and the description "Bulloni".
    qsizetype split = t.indexOf(u'-');
    if (split < 0)
        split = t.indexOf(u' ');
    if (split < 0) {
        code = t;
        description.clear();
        return;
    }
    code = TrimControlChars(t.left(split));
    description = TrimControlChars(t.mid(split + 1));
}

// --- Sorting and colours ----------------------------------------------------------------------------------

QString MakeSortKey(const QString& text)
{
    // With the setting on, "A-10" and "a10" share one key, so punctuation and case do not affect
    // the order.
    return UpperCaseText(SortAlphanumericOnly ? KeepAlphanumeric(text) : text);
}

int ColourToRgb(int colour)
{
    // Windows system colours are 0xFF000000 plus the index; their default values stand in for the
    // desktop's (RGB, as 0x00BBGGRR).
    static const int kSystemColours[] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0,
    };
    if (colour >= 0)
        return colour;
    const unsigned value = static_cast<unsigned>(colour);
    // Only the low byte serves as the index: 0xFF000005 is entry 5, white. An index past the table
    // falls through to the negation below.
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const unsigned index = value & 0xFFu;
        if (index < std::size(kSystemColours))
            return kSystemColours[index];
    }
    // The lowest int has no positive counterpart, so negating it would overflow; it becomes the
    // highest int instead.
    return colour == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -colour;
}

int ShiftColourBrightness(int colour, int amount)
{
    const int rgb = ColourToRgb(colour);
    const int parts[3] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
    const int mean = (parts[0] + parts[1] + parts[2]) / 3;
    // One factor for all three parts keeps their proportions: 100, 50, 30 have mean 60, so an
    // amount of 30 gives 90 / 60 = 1.5 and 150, 75, 45. Black has mean 0, where the division is
    // impossible, and stays black.
    const double factor = mean == 0 ? 0.0 : double(ClampInt(mean + amount, 0, 255)) / mean;
    int result = 0;
    // Runs from the highest byte down so that multiplying by 256 puts the parts back in their
    // places. A strong part can pass 255 when scaled and is capped there.
    for (int i = 2; i >= 0; --i) {
        const double scaled = std::nearbyint(parts[i] * factor);
        result = result * 256 + static_cast<int>(std::clamp(scaled, 0.0, 255.0));
    }
    return result;
}

// --- Separated fields: writers --------------------------------------------------------------------------

QString AppendPipeField(const QString& text)
{
    // A pipe inside the text would read back as the end of the field and shift all later ones, so
    // it becomes a space.
    return ReplaceChar(RemoveControlChars(text), kPipe, u' ') + kPipe;
}

QString AppendPipeInteger(qint64 n)
{
    return AppendPipeField(QString::number(n));
}

QString AppendPipeIntegerRaw(qint64 n)
{
    // Digits and a minus sign need no cleaning, so this equals AppendPipeInteger.
    return QString::number(n) + kPipe;
}

QString AppendPipeFlag(bool flag)
{
    return FlagToSN(flag) + kPipe;
}

QString AppendTildeField(const QString& text)
{
    // Control characters and end blanks are kept here; AppendTildeFieldLimited removes them.
    return ReplaceChar(text, kTilde, u' ') + kTilde;
}

QString AppendTildeFieldLimited(const QString& text, int n)
{
    const qsizetype limit = n > 0 ? n : 300;
    // In one pass: the control characters dropped, the blanks trimmed from both ends, the first
    // `limit` characters kept and their end trimmed again, then the tildes made blanks.
    const auto [first, end] = UnblankedSpan(text);
    QString field;
    // One more than the text needs, for the closing tilde.
    field.reserve(std::min(end - first, limit) + 1);
    for (qsizetype i = first; i < end && field.size() < limit; ++i)
        if (text.at(i).unicode() >= 32)
            field.append(text.at(i));
    // The cut at the limit can fall just after a space, which the first trim could not see.
    while (!field.isEmpty() && IsBlankChar(field.back()))
        field.chop(1);
    // Comes after the trimming, so a tilde at the end of the text turns into a space that stays:
    // "A~" is written as "A ~".
    for (QChar& c : field)
        if (c == kTilde)
            c = u' ';
    field.append(kTilde);
    return field;
}

QString AppendTildeFieldDefault(const QString& text)
{
    return AppendTildeFieldLimited(text, 300);
}

// --- Separated fields: consuming readers -------------------------------------------------------------------

QString TakeFieldBefore(QString& line, const QString& separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : line.indexOf(separator);
    // The last field needs no closing separator. Emptying the line here is what ends a caller's
    // loop, which must test the line and not the field: "A||B" has an empty field in the middle.
    if (at < 0) {
        QString field = line;
        line.clear();
        return field;
    }
    QString field = line.left(at);
    line.remove(0, at + separator.size());
    return field;
}

QString TakePipeField(QString& line)
{
    return TakeFieldBefore(line, QString(kPipe));
}

QString TakePipeFieldTrimmed(QString& line)
{
    return TrimControlChars(TakePipeField(line));
}

QString TakeTildeField(QString& line)
{
    return TrimControlChars(TakeFieldBefore(line, QString(kTilde)));
}

QString TakeDollarField(QString& line)
{
    return TrimControlChars(TakeFieldBefore(line, QStringLiteral("$")));
}

// An empty or missing field reads as false, like the N that AppendPipeFlag writes.
bool TakePipeFlag(QString& line)
{
    return StartsWithS(TakePipeField(line));
}

void TakeQuotedField(QString& line, const QString& separator, const QString& quote, QString& field)
{
    // Clearing first means no old value survives an empty line; field and line must therefore be
    // different strings.
    field.clear();
    if (line.isEmpty())
        return;
    if (!quote.isEmpty() && line.startsWith(quote)) {
        const qsizetype close = line.indexOf(quote, quote.size());
        // Without a closing quote the whole rest of the line becomes the field.
        if (close < 0) {
            field = line.mid(quote.size());
            line.clear();
        } else {
            field = line.mid(quote.size(), close - quote.size());
            line.remove(0, close + quote.size());
            // Separators inside the quotes have been passed over: "A;B" in quotes followed by ;C
            // gives the field A;B and leaves C. Anything between the closing quote and the next
            // separator stays for the next call.
            if (!separator.isEmpty() && line.startsWith(separator))
                line.remove(0, separator.size());
        }
    } else {
        field = TakeFieldBefore(line, separator);
    }
    field = TrimControlChars(field);
}

// --- Separated fields: non-consuming readers ------------------------------------------------------------

QString FirstFieldBefore(const QString& text, const QString& separator)
{
    QString line = text;
    return TakeFieldBefore(line, separator);
}

QString TextBeforeSeparator(const QString& text, const QString& separator)
{
    return FirstFieldBefore(text, separator);
}

QString FirstPipeField(const QString& text)
{
    return FirstFieldBefore(text, QString(kPipe));
}

// Counts from 1, unlike GetPipeFieldByIndex, which counts from 0. In "A|B" field 2 is B, and field
// 3 is empty because the line has run out.
QString PipeFieldAt(const QString& text, int n)
{
    if (n <= 0)
        return {};
    QString line = text;
    QString field;
    for (int i = 0; i < n; ++i) {
        if (line.isEmpty())
            return {};
        field = TakePipeField(line);
    }
    return field;
}

// Fields count from 0, positions from 1. In "A|BB|C" field 1 has start 3 and end 5, end being the
// position of its closing separator. A start of 0 means there is no such field.
void LocateSeparatedField(const QString& text, QChar separator, int n, int& start, int& end)
{
    start = n == 0 ? 1 : 0;
    end = 0;
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != separator)
            continue;
        ++count;
        const int position = static_cast<int>(i) + 1;
        if (count == n)
            start = position + 1;
        if (count > n) {
            end = position;
            break;
        }
    }
    // The last field has no separator behind it, so it ends one past the text.
    if (start > 0 && end == 0)
        end = static_cast<int>(text.size()) + 1;
}

QString GetSeparatedField(const QString& text, QChar separator, int n)
{
    int start = 0;
    int end = 0;
    LocateSeparatedField(text, separator, n, start, end);
    // An empty field has start equal to end and gives the same empty text as a missing one.
    if (start > 0 && start < end)
        return text.mid(start - 1, end - start);
    return {};
}

QString GetPipeFieldByIndex(const QString& text, int n)
{
    return GetSeparatedField(text, kPipe, n);
}

QString GetTildeField(const QString& text, int n)
{
    // Tilde fields are numbered from 1 for callers, so the number is lowered for the search, here
    // and in SetTildeField.
    return GetSeparatedField(text, kTilde, n - 1);
}

void SetSeparatedField(QString& text, const QString& value, QChar separator, int n)
{
    int start = 0;
    int end = 0;
    LocateSeparatedField(text, separator, n, start, end);
    // A field that does not exist leaves the text as it was; no separators are added to reach it.
    // An empty last field does exist: in "A|" field 1 can be set to X, giving "A|X".
    if (start <= 0)
        return;
    text = text.left(start - 1) + value + text.mid(end - 1);
}

void SetTildeField(QString& text, const QString& value, int n)
{
    SetSeparatedField(text, value, kTilde, n - 1);
}

// Case is ignored but spaces count. The result 0 stands for the first entry and also for no match,
// so callers that must tell them apart need their own test.
int IndexInPipeList(const QString& key, const QString& list)
{
    const QString wanted = UpperCaseText(key);
    QString line = list;
    for (int index = 0; !line.isEmpty(); ++index)
        if (UpperCaseText(TakePipeField(line)) == wanted)
            return index;
    return 0;
}

QString LookupParallelListValue(const QString& key, const QString& keys, const QString& values)
{
    const QString wanted = UpperCaseText(key);
    QString keyLine = UpperCaseText(keys);
    // A quick way out before any splitting; a key found only as part of a longer entry still
    // passes and is sorted out by the loop.
    if (!keyLine.contains(wanted))
        return {};
    QString valueLine = values;
    while (!keyLine.isEmpty()) {
        const QString keyField = TakePipeField(keyLine);
        // Taken on every turn, matching or not, to keep the two lists in step: key "b" in "A|B"
        // with values "10|20" gives "20". A values list that is too short yields empty texts.
        const QString valueField = TakePipeField(valueLine);
        if (keyField == wanted)
            return TrimControlChars(valueField);
    }
    return {};
}

}  // namespace zel
