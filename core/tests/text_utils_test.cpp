/*
 * Pins down the results of small text functions: trimming, filtering, padding, wrapping, joining,
 * clamping, bits, names and separated fields. Most checks call one function and compare its
 * result, while tables of cases serve the functions with many variants. Functions that take their
 * text by reference are checked on both sides, the value they return and what they leave behind;
 * the consuming readers cut a field off the front, so the order of the calls is part of the test.
 * A few results also depend on global settings, which the test sets before the call.
 */
#include "core/text_utils.h"
#include "core/format_codes.h"
#include "testsupport/program_folder_fixture.h"

#include <string>

namespace zel {
namespace {

using TextUtilsTest = test::ProgramFolderTest;

// Turns the text into UTF-8, so it compares with plain literals, accents included, and a failure
// prints readable text.
std::string Text(const QString& s)
{
    return s.toStdString();
}

// The no-break space, code 160, lies outside the range these functions trim, whereas the trimming
// of Qt itself would remove it. The tests hold on to that difference.
const QString kNoBreak = QString(QChar(0xA0));

TEST_F(TextUtilsTest, TrimRemovesControlCharsAtBothEndsOnly)
{
    EXPECT_EQ(Text(TrimControlChars(" \t\r\n  ")), "");
    // Blanks and control characters go from the two ends; the blank and line break between "a" and
    // "b" stay as they are.
    EXPECT_EQ(Text(TrimControlChars("\t a \r\n b\x01 \r\n")), "a \r\n b");
    EXPECT_EQ(TrimControlChars(kNoBreak + "x" + kNoBreak), kNoBreak + "x" + kNoBreak);
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_TRUE(IsBlank("\t\r\n"));
    EXPECT_FALSE(IsBlank(kNoBreak));
    EXPECT_TRUE(IsNotBlank("x"));
    EXPECT_EQ(Text(RemoveControlChars("a\tb c\r\n")), "ab c");
    EXPECT_EQ(Text(RemoveControlCharsTrim("\t a\tb ")), "ab");
    EXPECT_EQ(Text(TrimAndRemoveControlChars(" a\r\nb ")), "ab");
    EXPECT_EQ(Text(TextUpToControlChar("abc\r\ndef")), "abc");
    // Runs of blanks shrink to one, but a tab is not a blank: it stays, and the blanks on its two
    // sides are counted as separate runs.
    EXPECT_EQ(Text(CollapseDoubleBlanks("a   b \t  c")), "a b \t c");
    EXPECT_EQ(Text(RemoveBlanksTrimmed(" 1 234 ")), "1234");
    // Code 1 and U+0100, which lies beyond Latin-1, are dropped; the blanks are then reduced to
    // one and trimmed at the ends.
    EXPECT_EQ(Text(CleanTextLatin("  a\x01  b{|}\u0100 ")), "a b{|}");
    // The upper limit of 122 is "z" itself, so "z" stays while the braces, 123 and 125, and the
    // tab, 9, go.
    EXPECT_EQ(Text(KeepChars32To122("a{Z}\tz")), "aZz");
    EXPECT_TRUE(SameTextTrimmed(" città\t", "CITTÀ"));
}

TEST_F(TextUtilsTest, ReplaceAllText)
{
    EXPECT_EQ(Text(ReplaceAllText("a.b.c", ".", ", ")), "a, b, c");
    EXPECT_EQ(Text(ReplaceAllText("aaa", "aa", "a")), "a");  // searched again from the start
    // A replacement that holds the search text is made once and the function stops, as searching
    // again from the start would find it for ever.
    EXPECT_EQ(Text(ReplaceAllText("x x x", "x", "xy")), "xy x x");  // replacement holds the search
    EXPECT_EQ(Text(ReplaceAllText("x x", "x", "x")), "x x");
    // An empty search text matches nothing and leaves the text unchanged.
    EXPECT_EQ(Text(ReplaceAllText("abc", "", "z")), "abc");
    EXPECT_EQ(Text(ReplaceAllText("abc", "B", "z")), "abc");  // case matters
    // The number of replacements has a ceiling: 1001 letters are changed and the other 999 stay.
    EXPECT_EQ(ReplaceAllText(QString(2000, u'a'), "a", "b"), QString(1001, u'b') + QString(999, u'a'));
    EXPECT_EQ(Text(ReplaceChar("a-b-c", u'-', u'/')), "a/b/c");
    EXPECT_EQ(Text(RemoveAllOfChar("1.2.3", u'.')), "123");
}

TEST_F(TextUtilsTest, CaseChanges)
{
    EXPECT_EQ(Text(UpperCaseText("perché àèìòù")), "PERCHÉ ÀÈÌÒÙ");
    // The ASCII variant leaves the accented letter in lower case, so the two functions are not
    // interchangeable on Italian text.
    EXPECT_EQ(Text(UpperCaseAscii("perché")), "PERCHé");
    EXPECT_EQ(Text(LowerCaseText("PERCHÉ")), "perché");
    EXPECT_EQ(Text(TrimUpperCase("  via roma\t")), "VIA ROMA");
    EXPECT_EQ(Text(CapitaliseFirstLetter("MARIO ROSSI")), "Mario rossi");
    // The rest of the text goes to lower case, but an accented first letter is not raised again,
    // so it ends up in lower case too.
    EXPECT_EQ(Text(CapitaliseFirstLetter("ÈCCO")), "ècco");
}

TEST_F(TextUtilsTest, CharacterFiltersAndTests)
{
    EXPECT_EQ(Text(KeepDigits("a1b2 3")), "123");
    EXPECT_EQ(Text(KeepDigitsOnly("a1b2 3")), "123");
    // Reading stops at the first character that is not a digit, so the later "45" is left out; a
    // text that starts with a letter gives nothing.
    EXPECT_EQ(Text(LeadingDigits("123ab45")), "123");
    EXPECT_EQ(Text(LeadingDigitsOnly("x12")), "");
    EXPECT_EQ(Text(SkipToFirstDigit("Cod. 12a")), "12a");
    // The blank after the currency sign counts as a number character and is kept, so the result
    // may start with a blank.
    EXPECT_EQ(Text(KeepNumberChars("€ -1.234,5x+")), " -1.234,5+");
    EXPECT_EQ(Text(KeepAlphanumeric("a-B c9é")), "aBc9");
    EXPECT_EQ(Text(KeepAlphanumericUpper("a-b9")), "AB9");
    EXPECT_EQ(Text(KeepAlphanumericUpperAscii("a-b9é")), "AB9");
    EXPECT_EQ(Text(KeepAlphanumericAndBlanks("a- b9")), "a b9");
    EXPECT_EQ(Text(KeepLettersAndBlanks("a- b9")), "a b");
    // The set is indexed by character code and covers 0 to 255.
    std::bitset<256> set;
    set.set('a');
    set.set(0xE9);
    // U+01E9 has the same low byte as "é", 0xE9. It must be rejected for being out of range and
    // not be looked up by that byte.
    EXPECT_EQ(Text(KeepCharsOfSet(QString("abaé") + QChar(0x1E9), set)), "aaé");
    EXPECT_EQ(Text(FirstWordOf("  DE ROSSI  ")), "DE");
    EXPECT_EQ(Text(FirstWordOf(" ROSSI ")), "ROSSI");
    // An empty text counts as all digits, so callers that need a number have to test for emptiness
    // themselves.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12 "));
    EXPECT_TRUE(HasNonDigit("1a"));
    EXPECT_FALSE(HasNonDigit(""));
    // Blanks and signs pass in any place: this checks the characters and not whether the text is a
    // valid number. An exponent letter fails.
    EXPECT_TRUE(IsNumberCharsOnly("-1.234,5 +"));
    EXPECT_FALSE(IsNumberCharsOnly("1e5"));
    EXPECT_TRUE(IsAlphanumericOnly("Ab9"));
    EXPECT_FALSE(IsAlphanumericOnly("A b"));
    EXPECT_EQ(CountCharOccurrences("a|b||", u'|'), 3);
    EXPECT_EQ(Text(ReverseText("abc")), "cba");
}

TEST_F(TextUtilsTest, PaddingAndAlignment)
{
    EXPECT_EQ(Text(RepeatBlanks(3)), "   ");
    // A negative count gives an empty text, so callers may pass a difference without checking it.
    EXPECT_EQ(Text(RepeatBlanks(-1)), "");
    EXPECT_EQ(Text(MakeBlanksText(2)), "  ");
    // The text is trimmed before it is padded: " ab " becomes "ab" and then gets 2 blanks to reach
    // 4. Text that is too long stays whole here, while the variant that cuts keeps its first
    // characters.
    EXPECT_EQ(Text(PadLeftBlanks(" ab ", 4)), "  ab");
    EXPECT_EQ(Text(PadLeftBlanks("abcdef", 4)), "abcdef");
    EXPECT_EQ(Text(PadLeftBlanksCut("abcdef", 4)), "abcd");
    EXPECT_EQ(Text(PadLeftBlanksCut("ab", 4)), "  ab");
    EXPECT_EQ(Text(PadRightBlanksCut(" ab", 4)), "ab  ");
    EXPECT_EQ(Text(PadRightBlanksCut("abcdef", 4)), "abcd");

    // Mode 1 puts the fill on the left, mode 2 on both sides, and other values, 9 included, on the
    // right. Centring "ab" in 5 leaves 3 fill characters, 1 before and 2 after. Text is trimmed,
    // then cut to the field.
    struct { const char* text; int n; int mode; const char* expected; } cases[] = {
        {"ab", 5, 2, "*ab**"},  // the odd fill character goes right
        {"ab", 6, 2, "**ab**"},
        {"ab", 5, 1, "***ab"},
        {"ab", 5, 0, "ab***"},
        {"ab", 5, 9, "ab***"},
        {" abcdef ", 3, 1, "abc"},
        {"ab", 0, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(AlignTextInField(c.text, c.n, u'*', c.mode)), c.expected) << c.text << " " << c.mode;

    // Half of the free space is added to the start: 10 + (20 - 6) / 2 = 17.
    EXPECT_EQ(CentreOffset(10, 20, 6), 17);
    // Text wider than its field would start at 0 - 7, so the result is raised to 1.
    EXPECT_EQ(CentreOffset(0, 5, 20), 1);
    EXPECT_EQ(CentreOffset(2, 4, 7), 1);  // 2 + (-3 / 2) truncates to 1
}

TEST_F(TextUtilsTest, ShortenWithEllipsis)
{
    EXPECT_EQ(Text(ShortenWithEllipsis("short", 10)), "short");
    EXPECT_EQ(Text(ShortenWithEllipsis("  a   b  ", 10)), "a b");
    // The first 10 characters are "Mario Ross". The blank in sixth place is far enough along to
    // cut there, so no word is broken.
    EXPECT_EQ(Text(ShortenWithEllipsis("Mario Rossi Bianchi", 10)), "Mario...");
    EXPECT_EQ(Text(ShortenWithEllipsis("Supercalifragilistic", 10)), "Supercalif...");
    // A blank in the first half is not taken: the cut is hard at n.
    EXPECT_EQ(Text(ShortenWithEllipsis("ab cdefghijklmn", 8)), "ab cdefg...");
    // The dots come on top of the limit: 10 characters and 3 dots make 13, which a field of fixed
    // width has to allow for.
    EXPECT_EQ(ShortenWithEllipsis("Supercalifragilistic", 10).size(), 13);
    EXPECT_EQ(Text(ShortenWithEllipsis("abc", 0)), "");
}

TEST_F(TextUtilsTest, TakeWrappedLine)
{
    // Each call moves one line from the front of the text into the line argument. A blank at the
    // break stays at the end of the line taken, while the blanks around the whole text are
    // dropped.
    QString text = "  uno due tre quattrocinque ";
    QString line;
    TakeWrappedLine(text, 8, line);
    EXPECT_EQ(Text(line), "uno due ");
    // The next 8 characters are "tre quat", so the line ends after the blank and the long word
    // waits for the next call.
    TakeWrappedLine(text, 8, line);
    EXPECT_EQ(Text(line), "tre ");
    TakeWrappedLine(text, 8, line);
    EXPECT_EQ(Text(line), "quattroc");  // a longer word is cut hard
    TakeWrappedLine(text, 8, line);
    EXPECT_EQ(Text(line), "inque");
    EXPECT_TRUE(text.isEmpty());

    text = "abc def";
    TakeWrappedLine(text, 0, line);  // no room: the loop of the caller must still end
    EXPECT_EQ(Text(line), "abc def");
    EXPECT_TRUE(text.isEmpty());

    // The result is appended to what the destination holds, and the separator follows the last
    // character too.
    QString destination = ">";
    InterleaveSeparator("abc", "|", destination);
    EXPECT_EQ(Text(destination), ">a|b|c|");
}

TEST_F(TextUtilsTest, JoiningAndChoosing)
{
    EXPECT_EQ(Text(JoinWithBlank("a", "b")), "a b");
    EXPECT_EQ(Text(JoinWithBlank("", "b")), "b");
    EXPECT_EQ(Text(JoinWithBlank("a", "")), "a");
    EXPECT_EQ(Text(AppendWithBlank("a", "b")), "a b");
    // In this pair of functions one side decides for both: a blank first text empties the result
    // of AppendWithBlank, a blank second text that of PrefixWithBlank. JoinWithBlank, in contrast,
    // keeps the side that is filled.
    EXPECT_EQ(Text(AppendWithBlank(" ", "b")), "");
    EXPECT_EQ(Text(PrefixWithBlank("a", "b")), "a b");
    EXPECT_EQ(Text(PrefixWithBlank("a", "\t")), "");
    EXPECT_EQ(Text(AppendIfNotBlank("a", ":")), "a:");
    EXPECT_EQ(Text(AppendIfNotBlank("", ":")), "");
    EXPECT_EQ(Text(PrefixIfNotBlank("Tel. ", "123")), "Tel. 123");
    EXPECT_EQ(Text(PrefixIfNotBlank("Tel. ", " ")), "");
    EXPECT_EQ(Text(JoinWithSeparator("a", " - ", "b")), "a - b");
    // A blank second text suppresses the separator but is still appended, hence the blank at the
    // end.
    EXPECT_EQ(Text(JoinWithSeparator("a", " - ", " ")), "a ");
    EXPECT_EQ(Text(FormatSumEquation("1", "2", "3")), "1 + 2 = 3");
    // The plus sign needs both addends, and the equals sign needs a total and at least one addend,
    // so a missing part leaves no stray sign.
    EXPECT_EQ(Text(FormatSumEquation("", "2", "3")), "2 = 3");
    EXPECT_EQ(Text(FormatSumEquation("1", " ", "3")), "1 = 3");
    EXPECT_EQ(Text(FormatSumEquation("1", "2", "")), "1 + 2");
    EXPECT_EQ(Text(FormatSumEquation("", "", "3")), "3");
    EXPECT_EQ(Text(TextOrDefault(" ", "def")), "def");
    EXPECT_EQ(Text(TextOrDefault("x", "def")), "x");
    EXPECT_EQ(Text(EmptyIfFlag("x", true)), "");
    EXPECT_EQ(Text(KeepTextIfFlag("x", true)), "x");
    EXPECT_EQ(Text(ChooseText("a", "b", false)), "b");
    EXPECT_EQ(Text(ChooseTextIfOne("a", "b", 1)), "a");
    EXPECT_EQ(Text(ChooseTextIfOne("a", "b", 2)), "b");
    EXPECT_EQ(Text(ChooseTextBelowTwo(1, "a", "b")), "a");
    EXPECT_EQ(Text(ChooseTextBelowTwo(2, "a", "b")), "b");
    EXPECT_EQ(ChooseInt(1, 2, true), 1);
}

TEST_F(TextUtilsTest, ClampsAndFlags)
{
    EXPECT_EQ(ClampInt(5, 1, 10), 5);
    EXPECT_EQ(ClampInt(0, 1, 10), 1);
    EXPECT_EQ(ClampInt(11, 1, 10), 10);
    EXPECT_EQ(ClampInt(5, 10, 10), 10);  // hi <= lo gives lo
    EXPECT_EQ(ClampInt(50, 10, 3), 10);
    EXPECT_EQ(ClampFloat(2.5, 3.0, 1.0), 3.0);
    EXPECT_EQ(ClampFloat(2.5, 1.0, 2.0), 2.0);
    EXPECT_EQ(ClampOrDefaultToMax(5, 1, 10), 5);
    // A value at the lower limit is taken as not set and gives the maximum, unlike a plain clamp,
    // which would return 1.
    EXPECT_EQ(ClampOrDefaultToMax(1, 1, 10), 10);
    EXPECT_EQ(ClampIndexToCount(-3, 5), 0);
    EXPECT_EQ(ClampIndexToCount(4, 5), 4);
    // The highest index is the count less one, so 9 in a list of 5 becomes 4.
    EXPECT_EQ(ClampIndexToCount(9, 5), 4);
    EXPECT_EQ(MaxInt(3, 7), 7);
    EXPECT_EQ(PositiveOrDefault(0, 9), 9);
    EXPECT_EQ(PositiveOrDefault(2, 9), 2);

    EXPECT_EQ(Text(FlagToSN(true)), "S");
    EXPECT_EQ(Text(FlagToSOrBlank(false)), " ");
    // The text is trimmed and its first letter decides, in either case. What is neither S nor N
    // becomes N here and an empty text in the other variant.
    EXPECT_EQ(Text(NormaliseSN(" si")), "S");
    EXPECT_EQ(Text(NormaliseSN("x")), "N");
    EXPECT_EQ(Text(NormaliseSNOrBlank(" n")), "N");
    EXPECT_EQ(Text(NormaliseSNOrBlank("?")), "");
    EXPECT_TRUE(StartsWithS("sì"));
    // There is no trimming in this test: a leading blank hides the S. For the variant that accepts
    // a blank, the same blank is enough for a yes, even with an N behind it.
    EXPECT_FALSE(StartsWithS(" S"));
    EXPECT_FALSE(StartsWithS(""));
    EXPECT_TRUE(StartsWithSOrBlank(""));
    EXPECT_TRUE(StartsWithSOrBlank(" N"));
    EXPECT_FALSE(StartsWithSOrBlank("N"));
    EXPECT_TRUE(NormaliseBoolean(2));
    EXPECT_FALSE(IntToBoolean(0));
    EXPECT_EQ(BoolToOneTwo(true), 1);
    EXPECT_EQ(BoolToOneTwo(false), 2);
    EXPECT_EQ(Text(ToggleMinusSign(" 12 ")), "-12");
    EXPECT_EQ(Text(ToggleMinusSign("-12")), "12");
    // A blank text stays empty and does not become a lone minus sign.
    EXPECT_EQ(Text(ToggleMinusSign("  ")), "");
}

TEST_F(TextUtilsTest, Bits)
{
    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(10), 1024);
    // Two to the power 31 no longer fits a 32-bit signed int, hence the 64-bit result.
    EXPECT_EQ(PowerOfTwo(31), qint64(2147483648LL));
    // Bits are counted from 1: 5 is binary 101, so bits 1 and 3 are set and bit 2 is not. Position
    // 0 and positions past 31 read as not set.
    EXPECT_TRUE(IsBitSet(5, 1));
    EXPECT_FALSE(IsBitSet(5, 2));
    EXPECT_TRUE(IsBitSet(5, 3));
    EXPECT_TRUE(IsBitSet(-1, 31));
    EXPECT_FALSE(IsBitSet(-1, 32));  // the sign bit never reads as set
    EXPECT_FALSE(IsBitSet(-1, 0));
    EXPECT_FALSE(IsBitSet(-1, 40));
    // Bit 3 has the value 4, two to the power 2, because the count starts at 1.
    EXPECT_EQ(BitIfFlag(true, 3), 4);
    EXPECT_EQ(BitIfFlag(false, 3), 0);
    // Without the flag the result is the bit as found in the number: 4 holds bit 3 and gives 4, 3
    // does not and gives 0. With the flag the bit is given even if the number lacks it.
    EXPECT_EQ(KeepOrSetBit(false, 4, 3), 4);
    EXPECT_EQ(KeepOrSetBit(false, 3, 3), 0);
    EXPECT_EQ(KeepOrSetBit(true, 0, 2), 2);
    EXPECT_EQ(TriangularNumber(4), 10);
    EXPECT_EQ(TriangularNumber(-4), 0);
    // 100000 * 100001 / 2 exceeds 32 bits, so the product must be formed in 64 bits.
    EXPECT_EQ(TriangularNumber(100000), qint64(5000050000LL));
}

TEST_F(TextUtilsTest, MinutesSeconds)
{
    // Set because the minutes are written with a thousands separator, as the last case shows:
    // 60000 seconds are 1000 minutes.
    ThousandsSeparatorMode = 0;
    // Seconds are rounded first, 65.4 to 65, and then split into 1 minute and 5 seconds.
    EXPECT_EQ(Text(FormatMinutesSeconds(65.4)), "01:05");
    EXPECT_EQ(Text(FormatMinutesSeconds(0)), "00:00");
    EXPECT_EQ(Text(FormatMinutesSeconds(0.5)), "00:00");  // half to even
    EXPECT_EQ(Text(FormatMinutesSeconds(1.5)), "00:02");
    EXPECT_EQ(Text(FormatMinutesSeconds(60000)), "1.000:00");
}

TEST_F(TextUtilsTest, NameSplitAndHashNumbers)
{
    // Positions count from 1, and 0 means that there is nothing to split. A short first word such
    // as "DE" is joined to the second one, if that is long enough: "DE ROSSI" ends at 8. For
    // "ROSSI MARIO" the 6 is the blank after the surname.
    struct { const char* name; int position; const char* after; } cases[] = {
        {"DE ROSSI MARIO", 8, "DE ROSSI MARIO"},
        {"ROSSI MARIO", 6, "ROSSI MARIO"},
        {"LA ROSA", 7, "LA ROSA"},  // the second word runs to the end
        {"DI PO MARIO", 3, "DI PO MARIO"},  // too short a second word
        {"DE LUCA*ANNA MARIA", 8, "DE LUCA ANNA MARIA"},
        {"ROSSI", 0, "ROSSI"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, because the function may change the name: an asterisk sets
        // the split by hand and is replaced by a blank.
        QString name = c.name;
        EXPECT_EQ(FindNameSplitPosition(name), c.position) << c.name;
        EXPECT_EQ(Text(name), c.after);
    }
    QString name = "DE ROSSI MARIO";
    EXPECT_EQ(Text(FindNameSplitPositionText(name)), "8");

    EXPECT_EQ(Text(TextBeforeHashNumber("Listino  #1")), "Listino");
    EXPECT_EQ(Text(TextBeforeHashNumber("12")), "");
    EXPECT_EQ(Text(TextBeforeHashNumber("#3")), "");
    // The last hash sign counts, so one inside the name is kept.
    EXPECT_EQ(Text(TextBeforeHashNumber("A#B #7")), "A#B");
    EXPECT_EQ(Text(NumberAfterHash("Listino #12a")), "12");
    // Without a hash sign the digits of the whole text are collected.
    EXPECT_EQ(Text(NumberAfterHash("x1y2")), "12");
    // The suffix is written with two blanks before the hash sign, whether or not the text had one.
    EXPECT_EQ(Text(SetHashNumberSuffix("Listino  #1", 2)), "Listino  #2");
    EXPECT_EQ(Text(SetHashNumberSuffix("Listino", 2)), "Listino  #2");
    // A text of digits has no name part, so just the new number remains. A number of 0, in the
    // next case, leaves the hash sign with nothing after it.
    EXPECT_EQ(Text(SetHashNumberSuffix("12", 2)), "2");
    EXPECT_EQ(Text(SetHashNumberSuffix("Listino #4", 0)), "Listino  #");
}

TEST_F(TextUtilsTest, SplitCodeDescription)
{
    // A leading page mark is skipped. The code ends at the first dash or blank, and later dashes
    // belong to the description.
    struct { const char* text; const char* code; const char* description; } cases[] = {
        {"Pag: 1. RB60 - Ricevuta bancaria", "RB60", "Ricevuta bancaria"},
        {"RD ritenuta diretta", "RD", "ritenuta diretta"},
        {"  ABC  ", "ABC", ""},
        {"A-B-C", "A", "B-C"},
    };
    for (const auto& c : cases) {
        // Both results start with old content, to prove that they are overwritten even when the
        // text has no description.
        QString code = "old";
        QString description = "old";
        SplitCodeDescription(c.text, code, description);
        EXPECT_EQ(Text(code), c.code) << c.text;
        EXPECT_EQ(Text(description), c.description) << c.text;
    }
}

TEST_F(TextUtilsTest, SortKeyAndColours)
{
    EXPECT_TRUE(SortAlphanumericOnly);
    // With the setting on, the key keeps plain letters and digits in upper case, so the
    // apostrophe, comma, blank and accented letter vanish. With it off, they all stay and only the
    // case changes.
    EXPECT_EQ(Text(MakeSortKey("d'Amico, è")), "DAMICO");
    SortAlphanumericOnly = false;
    EXPECT_EQ(Text(MakeSortKey("d'Amico, è")), "D'AMICO, È");

    EXPECT_EQ(ShiftColourBrightness(0x000000, 60), 0);  // black stays black
    // The shift is an amount and not a percentage: 100 + 50 = 150, or 0x96. Components at zero
    // stay at zero, as the black and the single-colour cases show.
    EXPECT_EQ(ShiftColourBrightness(0x646464, 50), 0x969696);
    EXPECT_EQ(ShiftColourBrightness(0x0000C8, 200), 0x0000FF);  // components clamped
    EXPECT_EQ(ShiftColourBrightness(0x102030, -1000), 0);
    // 0xFF00000F is the system button face, 240,240,240 by default.
    EXPECT_EQ(ColourToRgb(static_cast<int>(0xFF00000Fu)), 0xF0F0F0);
    // 240 - 40 = 200, or 0xC8: the system colour is resolved to its real value before it is
    // shifted.
    EXPECT_EQ(ShiftColourBrightness(static_cast<int>(0xFF00000Fu), -40), 0xC8C8C8);
    EXPECT_EQ(ColourToRgb(-0x123456), 0x123456);
}

// A limited tilde field: control characters dropped before anything is counted, blanks trimmed
// from both ends before and after the cut, tildes made blanks only after the trimming.
TEST_F(TextUtilsTest, LimitedTildeFieldsCutAndTrimInOrder)
{
    struct Case {
        QString text;
        int limit;
        QString field;
    };
    // In the last case a limit of 0 stands for the default of 300 characters, so of 301 letters
    // one is lost.
    const std::vector<Case> cases = {
        {"", 5, "~"},
        {" \t\r\n ", 5, "~"},
        {"\t a\rb\nc \t", 5, "abc~"},
        {"ab\r\ncdef", 4, "abcd~"},        // the dropped characters do not count
        {"abc   defg", 5, "abc~"},          // the blanks the cut leaves at the end go
        {"abc~ def", 4, "abc ~"},           // a tilde at the cut is kept as a blank
        {"~abc~", 10, " abc ~"},            // tildes at the ends are not trimmed
        {" \x01 x \x02 ", 10, "x~"},
        {"\u00e0\u00e8\u00ec\u00f2\u00f9 z", 5, "\u00e0\u00e8\u00ec\u00f2\u00f9~"},
        {QString(301, u'y') + "\n", 0, QString(300, u'y') + "~"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its text, since the check is the same line for the whole
        // table.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AppendTildeFieldLimited(c.text, c.limit), c.field);
    }
}

TEST_F(TextUtilsTest, SeparatedFieldWritersAndTheirRoundTrip)
{
    // A pipe inside the text becomes a blank, because it would otherwise end the field early. The
    // tab is dropped and the outer blanks are kept.
    EXPECT_EQ(Text(AppendPipeField(" a|b\tc ")), " a bc |");
    EXPECT_EQ(Text(AppendPipeInteger(-12)), "-12|");
    EXPECT_EQ(Text(AppendPipeIntegerRaw(7)), "7|");
    EXPECT_EQ(Text(AppendPipeFlag(false)), "N|");
    // A tilde field replaces just the tilde and keeps line breaks, so it can hold text of several
    // lines, which a pipe field cannot.
    EXPECT_EQ(Text(AppendTildeField("a~b\r\n")), "a b\r\n~");
    EXPECT_EQ(Text(AppendTildeFieldLimited("  abc def\t", 4)), "abc~");
    EXPECT_EQ(AppendTildeFieldDefault(QString(400, u'x')), QString(300, u'x') + "~");
    EXPECT_EQ(AppendTildeFieldLimited(QString(400, u'x'), 0), QString(300, u'x') + "~");

    const QString line = AppendPipeField("uno|due") + AppendPipeField("a\r\nb") + AppendPipeField("")
        + AppendPipeInteger(42) + AppendPipeFlag(true) + AppendPipeField(" spazi ");
    EXPECT_EQ(Text(line), "uno due|ab||42|S| spazi |");
    // Reading works on a copy, because each call removes the field it returns and the whole line
    // is needed again below. The fields must be read in the order in which they were written.
    QString rest = line;
    // The round trip keeps the number of fields but not each character: the inner pipe comes back
    // as a blank, and the line break of the next field is lost.
    EXPECT_EQ(Text(TakePipeField(rest)), "uno due");
    EXPECT_EQ(Text(TakePipeField(rest)), "ab");
    EXPECT_EQ(Text(TakePipeField(rest)), "");
    EXPECT_EQ(Text(TakePipeField(rest)), "42");
    EXPECT_TRUE(TakePipeFlag(rest));
    EXPECT_EQ(Text(TakePipeFieldTrimmed(rest)), "spazi");
    EXPECT_TRUE(rest.isEmpty());
    // The two readers number fields differently, one from 0 and the other from 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetPipeFieldByIndex(line, i), PipeFieldAt(line, i + 1)) << i;

    const QString tildes = AppendTildeField("riga 1\r\nriga 2") + AppendTildeField("x~y");
    QString tildeRest = tildes;
    EXPECT_EQ(Text(TakeTildeField(tildeRest)), "riga 1\r\nriga 2");
    EXPECT_EQ(Text(TakeTildeField(tildeRest)), "x y");
    EXPECT_EQ(Text(GetTildeField(tildes, 2)), "x y");
}

TEST_F(TextUtilsTest, ConsumingReaders)
{
    QString line = "abc";
    // When the separator is missing, the rest of the line is the field and the line ends up empty,
    // so a loop that reads until the line is empty will finish.
    EXPECT_EQ(Text(TakeFieldBefore(line, "|")), "abc");
    EXPECT_TRUE(line.isEmpty());
    line = "|";
    EXPECT_EQ(Text(TakeFieldBefore(line, "|")), "");
    EXPECT_TRUE(line.isEmpty());
    // A separator may have several characters. This reader keeps the blanks around the field,
    // while the dollar reader below trims them.
    line = " a ::b::";
    EXPECT_EQ(Text(TakeFieldBefore(line, "::")), " a ");
    EXPECT_EQ(Text(line), "b::");
    line = "abc";
    EXPECT_EQ(Text(TakeFieldBefore(line, "")), "abc");
    EXPECT_TRUE(line.isEmpty());
    line = " 12 $ x $";
    EXPECT_EQ(Text(TakeDollarField(line)), "12");
    EXPECT_EQ(Text(TakeDollarField(line)), "x");
    line = "s|N|";
    EXPECT_TRUE(TakePipeFlag(line));
    EXPECT_FALSE(TakePipeFlag(line));
    EXPECT_FALSE(TakePipeFlag(line));  // an empty line reads as no
}

TEST_F(TextUtilsTest, TakeQuotedField)
{
    // Between the markers a separator is ordinary text. After the closing marker the separator is
    // consumed too, so the line starts at the next field.
    QString line = "\"a;b\";c";
    QString field;
    TakeQuotedField(line, ";", "\"", field);
    EXPECT_EQ(Text(field), "a;b");
    EXPECT_EQ(Text(line), "c");

    line = "12;\"x\"";
    TakeQuotedField(line, ";", "\"", field);
    EXPECT_EQ(Text(field), "12");
    EXPECT_EQ(Text(line), "\"x\"");
    TakeQuotedField(line, ";", "\"", field);
    EXPECT_EQ(Text(field), "x");
    EXPECT_TRUE(line.isEmpty());

    line = "\" open;field";  // no closing marker: the rest of the line
    TakeQuotedField(line, ";", "\"", field);
    EXPECT_EQ(Text(field), "open;field");
    EXPECT_TRUE(line.isEmpty());

    // An empty marker turns quoting off. The field is trimmed, but the rest of the line keeps its
    // leading blank.
    line = " a ; b";
    TakeQuotedField(line, ";", "", field);
    EXPECT_EQ(Text(field), "a");
    EXPECT_EQ(Text(line), " b");

    line = "a;b";  // an empty separator leaves the whole text in one field
    TakeQuotedField(line, "", "\"", field);
    EXPECT_EQ(Text(field), "a;b");
    EXPECT_TRUE(line.isEmpty());

    line.clear();
    // Old content shows that an empty line clears the field and does not leave the previous value
    // in it.
    field = "old";
    TakeQuotedField(line, ";", "\"", field);
    EXPECT_EQ(Text(field), "");
}

TEST_F(TextUtilsTest, IndexedFieldReaders)
{
    EXPECT_EQ(Text(GetPipeFieldByIndex("a|b|c|", 2)), "c");
    // The last field is found with or without a closing separator; an index past the end or below
    // 0 gives an empty text.
    EXPECT_EQ(Text(GetPipeFieldByIndex("a|b|c", 2)), "c");
    EXPECT_EQ(Text(GetPipeFieldByIndex("a|b|c", 3)), "");
    EXPECT_EQ(Text(GetPipeFieldByIndex("a|b|c|", 0)), "a");
    EXPECT_EQ(Text(GetPipeFieldByIndex("a| b |c|", 1)), " b ");
    EXPECT_EQ(Text(GetPipeFieldByIndex("a|b|c|", -1)), "");
    EXPECT_EQ(Text(GetTildeField("no separator", 1)), "no separator");
    // Tilde fields are counted from 1, so 0 is out of range, while GetSeparatedField on the next
    // line counts from 0.
    EXPECT_EQ(Text(GetTildeField("a~b~", 0)), "");
    EXPECT_EQ(Text(GetSeparatedField("1$2$3", u'$', 1)), "2");

    int start = -1;
    int end = -1;
    // The field index starts at 0 but the positions start at 1: "cd" begins at 4 and its end is
    // the separator at 6. A start of 0 means that there is no such field.
    LocateSeparatedField("ab|cd|", u'|', 1, start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 6);
    LocateSeparatedField("ab|cd|", u'|', 3, start, end);
    EXPECT_EQ(start, 0);

    EXPECT_EQ(Text(PipeFieldAt("a|b|c|", 2)), "b");
    EXPECT_EQ(Text(PipeFieldAt("a|b|c|", 4)), "");
    EXPECT_EQ(Text(PipeFieldAt("a|b|c|", 0)), "");
    EXPECT_EQ(Text(FirstPipeField("a|b|")), "a");
    EXPECT_EQ(Text(FirstFieldBefore("k=v", "=")), "k");
    EXPECT_EQ(Text(TextBeforeSeparator("kv", "=")), "kv");
}

TEST_F(TextUtilsTest, SetSeparatedField)
{
    QString text = "one~two~three~";
    SetTildeField(text, "X", 2);
    EXPECT_EQ(Text(text), "one~X~three~");
    // A field number past the end changes nothing: the text is not extended with empty fields.
    SetTildeField(text, "Y", 5);
    EXPECT_EQ(Text(text), "one~X~three~");
    SetTildeField(text, "Z", 1);
    EXPECT_EQ(Text(text), "Z~X~three~");
    text = "a|b";
    // Here the index starts at 0, so 1 is the second field. It has no closing separator and none
    // is added.
    SetSeparatedField(text, "long", u'|', 1);
    EXPECT_EQ(Text(text), "a|long");
    SetSeparatedField(text, "x", u'|', 0);
    EXPECT_EQ(Text(text), "x|long");
}

TEST_F(TextUtilsTest, PipeListLookups)
{
    // Case is ignored and the index starts at 0.
    EXPECT_EQ(IndexInPipeList("b", "A|B|C|"), 1);
    EXPECT_EQ(IndexInPipeList("c", "A|B|C"), 2);
    EXPECT_EQ(IndexInPipeList("a", "A|B|C|"), 0);
    EXPECT_EQ(IndexInPipeList("z", "A|B|C|"), 0);  // absent reads as the first field
    // The position found in the first list picks the value from the second, and the value is
    // trimmed.
    EXPECT_EQ(Text(LookupParallelListValue("iva", "CF|IVA|", " codice | partita ")), "partita");
    // A key has to match a whole field, so "IV" does not find "IVA". Here an absent key gives an
    // empty text and not the first value, unlike the index lookup above.
    EXPECT_EQ(Text(LookupParallelListValue("IV", "CF|IVA|", "a|b|")), "");
    EXPECT_EQ(Text(LookupParallelListValue("x", "CF|IVA|", "a|b|")), "");
    // The list of values may be shorter than the list of keys; a key without a partner gives an
    // empty text.
    EXPECT_EQ(Text(LookupParallelListValue("IVA", "CF|IVA|", "a|")), "");
}

}  // namespace
}  // namespace zel
