/*
 * Checks how typed text becomes numbers: plain values, expressions, percentages, clock times,
 * fixed-point digits and pipe-separated fields, along with the helpers that turn results back into
 * text. The outcome depends on global settings as well as on the arguments: the thousands
 * separator mode, whether expressions are allowed, and whether values are rounded to the displayed
 * decimals. Tests therefore set the globals they rely on before parsing, and some put them back
 * afterwards. Failure is reported through a bool result or an error flag, and several tests also
 * pin down the value left behind.
 */
#include "core/number_parsing.h"

#include "core/format_codes.h"
#include "core/text_utils.h"
#include "testsupport/program_folder_fixture.h"

#include <cmath>

namespace zel {
namespace {

using NumberParsingTest = test::ProgramFolderTest;

// One row of the table: the text, the format code, the separator mode to set, and the expected
// verdict and value. The value is checked for failing rows too.
struct ParseCase {
    const char* text;
    int code;
    int mode;
    bool ok;
    double value;
};

// In mode 0 a point followed by exactly three digits groups thousands, so "1.234" is 1234 while
// "1.23" is 1.23. Each trailing plus multiplies a whole number by 1000, so "5+" is 5000 and "2++"
// is 2000000, but "1,5+" stays 1.5.
TEST_F(NumberParsingTest, ParseNumberTable)
{
    // A percentage after a plus applies to the number before it: 100+10% is 110. A time range
    // gives the hours between its ends, with each time rounded to two decimals, so 8:00-12:05 is
    // 12.08 - 8.00 = 4.08. An end earlier than the start falls on the next day, so 22:00-2:00 is
    // 4.
    const ParseCase cases[] = {
        {"", 12, 0, true, 0},
        {"  12,5  ", 12, 0, true, 12.5},
        {"\t12,5\r\n", 12, 1, true, 12.5},
        {"-1.234,5", 12, 0, true, -1234.5},
        {"-1.234,5", 12, 1, true, -1234.5},
        {"-1.234,5", 12, 2, true, -1234.5},
        {"5+", 12, 0, true, 5000},
        {"2++", 0, 1, true, 2000000},
        {"1,5+", 12, 0, true, 1.5},
        {"1.234", 12, 0, true, 1234},
        {"1.23", 12, 0, true, 1.23},
        {"1.2345", 17, 0, true, 12345},
        {".5", 12, 0, true, 0.5},
        {",5", 12, 1, true, 0.5},
        {"0.5", 12, 0, true, 0.5},
        {"-0.5", 12, 0, true, -0.5},
        {"1.234", 14, 1, true, 1.234},
        {"1 234", 12, 1, true, 1234},
        {"1.234.567", 17, 1, true, 1234.567},
        {"1 234 567", 12, 1, true, 1234567},
        {"12 34", 12, 1, true, 1234},
        {"20%", 12, 0, true, 0.2},
        {"12,5%", 14, 0, true, 0.125},
        {"100+10%", 12, 0, true, 110},
        {"1:30", 20, 0, true, 1.5},
        {"2:45", 20, 0, true, 2.75},
        {"-1:30", 20, 0, true, -1.5},
        {"8:30-12:45", 12, 0, true, 4.25},
        {"8:00-12:05", 12, 0, true, 4.08},
        {"22:00-2:00", 12, 0, true, 4},
        {"3*4", 12, 0, true, 12},
        {"abc", 12, 0, false, 0},
        {"5a", 12, 0, false, 0},
        // "x" is the multiplication sign: without numbers around it nothing is read.
        {"x", 12, 0, false, 0},
        {"10+x+5", 12, 0, false, 0},
        {"3x4", 12, 0, true, 12},
        {"1/0", 12, 0, false, 0},
        {"12\u20AC", 12, 0, true, 12},
        // Seven decimals are still a decimal part; the rounding follows the code.
        {"1,1234567", 25, 1, true, 1.123457},
        {"2,345", 12, 1, true, 2.35},
    };
    for (const auto& c : cases) {
        ThousandsSeparatorMode = c.mode;
        // Starts at a value no row expects, so a failing row passes only if the parser itself
        // wrote the 0.
        double value = -99;
        EXPECT_EQ(ParseNumber(QString::fromUtf8(c.text), value, c.code), c.ok)
            << c.text << " code " << c.code << " mode " << c.mode;
        EXPECT_NEAR(value, c.value, 1e-9) << c.text << " code " << c.code << " mode " << c.mode;
    }
}

TEST_F(NumberParsingTest, PlainReadingIsRoundedByCodeButExpressionsAreNot)
{
    RoundToDisplayedDecimals = true;
    double value = 0;
    ASSERT_TRUE(ParseNumber(QStringLiteral("2,345"), value, 12));
    EXPECT_DOUBLE_EQ(value, 2.35);
    // Adding zero sends the same digits through the expression route, which keeps 2.345 where the
    // plain route gives 2.35.
    ASSERT_TRUE(ParseNumber(QStringLiteral("2,345+0"), value, 12));
    EXPECT_DOUBLE_EQ(value, 2.345);
    RoundToDisplayedDecimals = false;
    ASSERT_TRUE(ParseNumber(QStringLiteral("2,345"), value, 12));
    EXPECT_DOUBLE_EQ(value, 2.345);
}

TEST_F(NumberParsingTest, WithoutExpressionsAFailureKeepsThePartialValue)
{
    AllowExpressionInNumbers = false;
    double value = 0;
    EXPECT_FALSE(ParseNumber(QStringLiteral("3*4"), value, 12));
    EXPECT_FALSE(ParseNumber(QStringLiteral("12 34"), value, 12));
    // The failed parse has still overwritten the variable, here with the second group of digits.
    // Callers must go by the returned bool and not by the value.
    EXPECT_NEAR(value, 34, 1e-9);
    AllowExpressionInNumbers = true;
    EXPECT_TRUE(ParseNumber(QStringLiteral("3*4"), value, 12));
    EXPECT_EQ(value, 12);
}

// A text whose value lies beyond any real number is no number: it never reads as an infinity that a
// caller would store ("inf" in a parameter file, in a statement).
TEST_F(NumberParsingTest, ValuesBeyondAnyNumberAreNotRead)
{
    // Four hundred nines exceed the largest double, about 1.8e308, so a plain conversion would
    // overflow to infinity.
    const QString huge = QString(400, u'9');
    for (const bool expressions : {false, true}) {
        AllowExpressionInNumbers = expressions;
        for (const QString& text : {huge, QStringLiteral("-") + huge, QStringLiteral("10^400"), QStringLiteral("1e999"),
                                    QStringLiteral("inf"), QStringLiteral("nan")}) {
            SCOPED_TRACE(text.left(12).toStdString() + (expressions ? " with expressions" : ""));
            double value = 5;
            EXPECT_FALSE(ParseNumber(text, value, 0));
            EXPECT_TRUE(std::isfinite(value));
            // Reset to a finite number, so an infinity found afterwards can only have been written
            // by the general reader.
            value = 5;
            EXPECT_FALSE(ParseNumberGeneral(text, value, 10));
            EXPECT_TRUE(std::isfinite(value));
            bool error = false;
            EXPECT_TRUE(std::isfinite(ParseNumberFlag(text, 30, error)));
            EXPECT_TRUE(error);
        }
        double value = 0;
        EXPECT_TRUE(ParseNumber(QStringLiteral("1000000"), value, 0));
        EXPECT_EQ(value, 1000000);
    }
    // The loop ends with expressions allowed; setting it again keeps that state even if the order
    // of the loop changes.
    AllowExpressionInNumbers = true;
}

TEST_F(NumberParsingTest, IntegerParsingRoundsHalfToEvenAfterTheCodeZeroParse)
{
    // Without display rounding the parse keeps 2.5, and the conversion to an integer takes the
    // even neighbour: 2.5 gives 2 and 3.5 gives 4. With it, the parse has already made 2.5 into 3,
    // so nothing is left to round to even.
    RoundToDisplayedDecimals = false;
    EXPECT_EQ(ParseIntegerOrZero(QStringLiteral("2,5")), 2);
    EXPECT_EQ(ParseIntegerOrZero(QStringLiteral("3,5")), 4);
    RoundToDisplayedDecimals = true;
    EXPECT_EQ(ParseIntegerOrZero(QStringLiteral("2,5")), 3);
    EXPECT_EQ(ParseIntegerOrZero(QStringLiteral("3,5")), 4);
    EXPECT_EQ(ParseIntegerOrZero(QStringLiteral("abc")), 0);
    // This reader saturates at the largest int, whereas ParseIntegerFlag gives 0 and sets the
    // error for the same text.
    EXPECT_EQ(ParseIntegerOrZero(QStringLiteral("99999999999")), 2147483647);
}

// A good parse leaves the flag as it was, so one flag can collect errors over many fields. The
// caller has to clear it before starting.
TEST_F(NumberParsingTest, ErrorFlagIsOnlyEverSet)
{
    bool error = false;
    EXPECT_EQ(ParseNumberFlag(QStringLiteral("12a"), 12, error), 0);
    EXPECT_TRUE(error);
    EXPECT_EQ(ParseNumberFlag(QStringLiteral("7"), 12, error), 7);
    EXPECT_TRUE(error);
    bool clean = false;
    EXPECT_EQ(ParseIntegerFlag(QStringLiteral("7"), clean), 7);
    EXPECT_FALSE(clean);
    EXPECT_EQ(ParseIntegerFlag(QStringLiteral("12a"), clean), 0);
    EXPECT_TRUE(clean);
}

// An integer reader that saturated would hand 2147483647 on as if it had been typed.
TEST_F(NumberParsingTest, IntegersBeyondTheIntRangeAreErrors)
{
    struct Case {
        const char* text;
        int value;
        bool error;
    };
    // The range is checked after rounding, so 2147483647,4 still fits. The smallest int is written
    // as a subtraction because 2147483648 is not an int literal, and the minus sign would be
    // applied to it only afterwards.
    const Case cases[] = {
        {"2147483647", 2147483647, false},   {"-2147483648", -2147483647 - 1, false},
        {"2147483648", 0, true},             {"-2147483649", 0, true},
        {"99999999999", 0, true},            {"-99999999999", 0, true},
        {"2147483647,4", 2147483647, false}, {"1/0", 0, true},
    };
    for (const Case& c : cases) {
        bool error = false;
        EXPECT_EQ(ParseIntegerFlag(QString::fromLatin1(c.text), error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(NumberParsingTest, TimeRanges)
{
    // The end is written before the start, so the result reads as a subtraction that gives the
    // duration: 12,75-8,50 is 4,25.
    EXPECT_EQ(ConvertTimeRangeToHours(QStringLiteral("8:30-12:45")), QStringLiteral("12,75-8,50"));
    // An end earlier than the start gets 24 hours added: 2:05 is 2,08 and becomes 26,08.
    EXPECT_EQ(ConvertTimeRangeToHours(QStringLiteral("22:00-2:05")), QStringLiteral("26,08-22,00"));
    // Text that is not a complete range of two valid times comes back unchanged, including a
    // single negative time.
    EXPECT_EQ(ConvertTimeRangeToHours(QStringLiteral("8:3a-12:45")), QStringLiteral("8:3a-12:45"));
    EXPECT_EQ(ConvertTimeRangeToHours(QStringLiteral("-1:30")), QStringLiteral("-1:30"));
    EXPECT_EQ(ConvertTimeRangeToHours(QStringLiteral("12,5")), QStringLiteral("12,5"));
}

TEST_F(NumberParsingTest, TextArithmetic)
{
    ThousandsSeparatorMode = 0;
    // An unreadable operand counts as zero, so the sum is the other number. AddNumberTextsChecked
    // does the same but also sets the flag.
    EXPECT_EQ(AddNumberTexts(QStringLiteral("1.000,50"), QStringLiteral("2b"), 12), QStringLiteral("1.000,50"));
    // A sum of zero is shown as an empty text under code 12.
    EXPECT_EQ(AddNumberTexts(QStringLiteral("1"), QStringLiteral("-1"), 12), QString());
    bool error = false;
    EXPECT_EQ(AddNumberTextsChecked(QStringLiteral("2"), QStringLiteral("2b"), 12, error), QStringLiteral("2,00"));
    EXPECT_TRUE(error);
    EXPECT_EQ(AddToNumberText(QStringLiteral("2,5"), 12, 1), QStringLiteral("3,50"));
    EXPECT_EQ(MultiplyNumberText(QStringLiteral("2,5"), 12, 4), QStringLiteral("10,00"));
    EXPECT_EQ(DivideNumberTexts(QStringLiteral("10"), QStringLiteral("4"), 12), QStringLiteral("2,50"));
    // Dividing by zero gives an empty text rather than an error or an infinity.
    EXPECT_EQ(DivideNumberTexts(QStringLiteral("10"), QStringLiteral("0"), 12), QString());
}

TEST_F(NumberParsingTest, FixedPointDigits)
{
    bool error = false;
    // The last argument says how many digits are decimals: after the sign, 0001250 is 1250, and
    // two decimals make it 12.5.
    EXPECT_DOUBLE_EQ(ParseFixedPointDigits(QStringLiteral("-0001250"), true, error, 2), -12.5);
    EXPECT_DOUBLE_EQ(ParseFixedPointDigits(QStringLiteral("+0001250"), true, error, 2), 12.5);
    EXPECT_DOUBLE_EQ(ParseFixedPointDigits(QStringLiteral("00300"), false, error, 2), 3);
    // A field of blanks reads as zero and does not set the error.
    EXPECT_DOUBLE_EQ(ParseFixedPointDigits(QStringLiteral("        "), true, error, 2), 0);
    EXPECT_DOUBLE_EQ(ParseFixedPointDigits(QStringLiteral("12345678901234"), false, error, 2), 123456789012.34);
    EXPECT_FALSE(error);
    // The returned value is ignored because only the flag matters for a letter among the digits.
    ParseFixedPointDigits(QStringLiteral("00a00"), false, error, 2);
    EXPECT_TRUE(error);
}

TEST_F(NumberParsingTest, Ampersands)
{
    EXPECT_EQ(DoubleFirstAmpersand(QStringLiteral("Rossi & Figli & C")), QStringLiteral("Rossi && Figli & C"));
    EXPECT_EQ(DoubleFirstAmpersand(QStringLiteral("abc")), QStringLiteral("abc"));
    // Every ampersand goes, doubled ones included, so the spaces on both sides of the pair are
    // left next to each other.
    EXPECT_EQ(RemoveAmpersands(QStringLiteral("&File && more")), QStringLiteral("File  more"));
}

TEST_F(NumberParsingTest, NormaliseDecimalPointOnlyWithThePointSeparator)
{
    struct Case {
        const char* text;
        const char* mode0;
    };
    // The point becomes a decimal comma unless it groups thousands. Three digits after it, or more
    // than three, make it vanish, as in 1.2345, but a leading zero keeps it decimal: 0.1234
    // becomes 0,1234. A comma already present makes the points separators.
    const Case cases[] = {
        {"1.234", "1234"}, {"1.23", "1,23"},   {"1.2", "1,2"},       {"1.2345", "12345"},
        {".5", "0,5"},     {"0.1234", "0,1234"}, {"-0.5", "-0,5"},   {"1.234,5", "1234,5"},
        {"12", "12"},      {"1.234.567", "1234567"},
    };
    for (const auto& c : cases) {
        ThousandsSeparatorMode = 0;
        EXPECT_EQ(NormaliseDecimalPoint(QString::fromUtf8(c.text)), QString::fromUtf8(c.mode0)) << c.text;
        ThousandsSeparatorMode = 1;
        EXPECT_EQ(NormaliseDecimalPoint(QString::fromUtf8(c.text)), QString::fromUtf8(c.text)) << c.text;
        ThousandsSeparatorMode = 2;
        EXPECT_EQ(NormaliseDecimalPoint(QString::fromUtf8(c.text)), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST_F(NumberParsingTest, PipeIntegersAndCellComparison)
{
    // Each call removes one field and its pipe from the front, so the order of the calls matters.
    // An unreadable field gives 0, an empty one gives the default, and the last call leaves the
    // line empty.
    QString line = QStringLiteral("12|x||7|");
    EXPECT_EQ(TakePipeInteger(line), 12);
    EXPECT_EQ(TakePipeInteger(line), 0);
    EXPECT_EQ(TakePipeIntegerOrDefault(line, 5), 5);
    EXPECT_EQ(TakePipeIntegerOrDefault(line, 5), 7);
    EXPECT_TRUE(line.isEmpty());

    // Numbers compare by value, texts by their sort keys.
    EXPECT_TRUE(CompareCellValues(true, true, QStringLiteral("9"), QStringLiteral("10")));
    // A false first argument reverses the order.
    EXPECT_FALSE(CompareCellValues(false, true, QStringLiteral("9"), QStringLiteral("10")));
    // A false second argument compares as text, where "10" sorts before "9".
    EXPECT_TRUE(CompareCellValues(true, false, QStringLiteral("10"), QStringLiteral("9")));
    // Equal cells are not before one another, the strict ordering that a sort needs from its
    // comparison.
    EXPECT_FALSE(CompareCellValues(true, true, QStringLiteral("5"), QStringLiteral("5")));
    EXPECT_TRUE(CompareCellValues(true, true, QStringLiteral("abc"), QStringLiteral("b")));
    // When only one cell is a number, the number comes before the text.
    EXPECT_TRUE(CompareCellValues(true, true, QStringLiteral("9"), QStringLiteral("abc")));
    EXPECT_TRUE(CompareCellValues(false, false, QStringLiteral("b"), QStringLiteral("A")));
}

}  // namespace
}  // namespace zel
