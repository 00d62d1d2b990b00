/*
 * Pins down how numbers become text under integer format codes: rounding, decimal comma, thousands
 * separator, hours and minutes, blank for zero, padding and fixed-width digits. Several functions
 * read global settings, chiefly ThousandsSeparatorMode and RoundToDisplayedDecimals, so a test
 * sets the global first and then compares the text or number returned. The registered globals are
 * back at their defaults when a test starts, which is why some tests can check a default before
 * touching anything.
 */
#include "core/format_codes.h"
#include "core/global_state.h"
#include "testsupport/program_folder_fixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace zel {
namespace {

using FormatCodesTest = test::ProgramFolderTest;

std::string Text(const QString& s)
{
    return s.toStdString();
}

// One row of the table: mode goes into the global ThousandsSeparatorMode, while code, blank and
// value are the arguments of FormatNumber in that order.
struct FormatCase {
    int mode;
    int code;
    // When true, a value that counts as zero gives an empty text instead of a formatted 0.
    bool blank;
    double value;
    const char* expected;
};

// Codes differ in what counts as blank: 0.3 is blank under codes 1 and 5, which round to whole
// numbers, while 0.000001 under code 12 still shows 0,00. Length matters too: 1e15 with dots and
// decimals takes exactly 24 characters and keeps its dots, 1e21 would need more and loses them,
// and in mode 2, with no separator to give up, it becomes the error text.
TEST_F(FormatCodesTest, FormatNumberTable)
{
    // Codes 10, 11 and 12 show up to two decimals but treat zeros differently: 12 keeps both, so 0
    // gives 0,00; 11 strips trailing ones, so 2.5 gives 2,5; 10 drops the decimals when both are
    // zero, so 2.004 gives 2 but 2.5 gives 2,50. Code 3 rounds to hundreds, 1250 to 1.300. Code 20
    // turns the fraction into minutes, 0.05 x 60 = 3, and sixty minutes become the next hour.
    const FormatCase cases[] = {
        // Amounts in the three separator modes.
        {0, 12, false, 1234.5, "1.234,50"},
        {1, 12, false, 1234.5, "1 234,50"},
        {2, 12, false, 1234.5, "1234,50"},
        {7, 12, false, 1234.5, "1.234,50"},  // unknown modes act as 0
        {0, 12, false, -1234.567, "-1.234,57"},
        {0, 12, false, 999.995, "1.000,00"},
        {0, 12, false, 0, "0,00"},
        {0, 11, false, 2.5, "2,5"},
        {0, 11, false, 2.25, "2,25"},
        {0, 11, false, 2.001, "2"},
        {0, 10, false, 2.004, "2"},
        {0, 10, false, 2.5, "2,50"},
        // Integer codes: rounding of the digit loop and the pre-rounding to multiples.
        {0, 1, false, 2.5, "3"},
        {0, 1, false, -2.5, "-3"},
        {0, 1, false, 1234567, "1.234.567"},
        {0, 0, false, 1234567, "1234567"},
        {0, 2, false, 1234, "1.230"},
        {0, 3, false, 1250, "1.300"},
        {0, 4, false, 1500, "2.000"},
        {0, 8, false, 2500, "3.000,00"},
        {0, 5, false, 3, "3,00"},
        {0, 5, false, -3, "-3,00"},
        {0, -5, false, 12.3, "10"},
        {0, -5, false, 13, "15"},
        // Decimal families.
        {0, 23, false, 1.125, "1,125"},
        {0, 23, false, 1.5, "1,50"},
        {0, 23, false, 1, "1,00"},
        {0, 24, false, 1.1234, "1,1234"},
        {0, 24, false, 1.12, "1,12"},
        {0, 22, false, 3, "3,0"},
        {0, 21, false, 3, "3"},
        {0, 21, false, 3.44, "3,4"},
        {0, 27, false, 1.5, "1,500000"},
        {0, 28, false, 1.5, "1,50"},
        {0, 26, false, 1.25, "1,25"},
        {0, 31, false, 0.5, "0,50000000"},
        {0, 32, false, 0.123456789, "0,12345679"},
        {0, 13, false, 0.0004, "0"},
        {0, 15, false, 0.0004, "0,000"},
        {0, 18, false, 1234.5, "1.234,5000"},
        // Hours and minutes.
        {0, 20, false, 12.5, "12:30"},
        {0, 20, false, 1234.5, "1.234:30"},
        {0, 20, false, 1.25, "01:15"},
        {0, 20, false, 0.05, "00:03"},
        {0, 20, false, 9.9999, "10:00"},
        // Blank if zero: nothing at all, not even the appended decimals.
        {0, 12, true, 0.0000009, ""},
        {0, 12, true, -0.0000009, ""},
        {0, 1, true, 0.3, ""},
        {0, 5, true, 0.3, ""},
        {0, 12, true, 0.0000010, "0,00"},
        // The sign stays unless the text is exactly "0".
        {0, 12, false, -0.004, "-0,00"},
        {0, 1, false, -0.3, "0"},
        // Codes without a rule format like 1.
        {0, 9, false, 1234.6, "1.235"},
        {0, 19, false, 1234.6, "1.235"},
        {0, 40, false, 1234.6, "1.235"},
        // The 24-character rule.
        {0, 12, false, 1e15, "1.000.000.000.000.000,00"},
        {0, 12, false, 1e21, "1000000000000000000000,00"},
        {1, 12, false, 1e21, "1000000000000000000000,00"},
        {2, 12, false, 1e15, "1000000000000000,00"},
        {2, 12, false, 1e21, "Errore..."},
        {2, 12, false, -1e21, "-Errore..."},
        {0, 0, false, 1e24, "1000000000000000000000000"},
        // Decimals reaching the full scale carry into the integer part.
        {0, 22, false, 2.94995, "3,0"},
        {0, 12, false, 2.994995, "3,00"},
        {0, 11, false, 2.994995, "3"},
        {0, 20, false, 12.99499, "13:00"},
        {0, 20, false, 12.9999, "13:00"},
        {0, 23, false, 9.9994995, "10,00"},
    };
    for (const FormatCase& c : cases) {
        // FormatNumber takes no mode argument, so the global has to be set before each call; a row
        // would otherwise inherit the mode of the one above.
        ThousandsSeparatorMode = c.mode;
        EXPECT_EQ(Text(FormatNumber(c.code, c.blank, c.value)), c.expected)
            << "mode " << c.mode << " code " << c.code << " value " << c.value;
    }
}

// Nothing sets the separator mode here, so the first check shows the default. Infinity of either
// sign gives the same text without a minus, unlike the finite -1e21 in the table, and NaN gives it
// even with blank-if-zero on.
TEST_F(FormatCodesTest, FormatNumberStartsInBlankSeparatorModeAndGivesErrorForNonFinite)
{
    EXPECT_EQ(Text(FormatNumber(12, false, 1234.5)), "1 234,50");
    EXPECT_EQ(Text(FormatNumber(12, false, std::numeric_limits<double>::infinity())), "Errore...");
    EXPECT_EQ(Text(FormatNumber(1, false, -std::numeric_limits<double>::infinity())), "Errore...");
    EXPECT_EQ(Text(FormatNumber(12, true, std::nan(""))), "Errore...");
}

TEST_F(FormatCodesTest, PurposeCodesStartAtTheirDefaultsAndAreReset)
{
    EXPECT_EQ(DocumentTotalsFormatCode, 12);
    EXPECT_EQ(QuantityFormatCode, 14);
    EXPECT_EQ(PurchaseCostFormatCode, 24);
    EXPECT_EQ(DimensionFormatCode, 11);
    // Both globals are moved off their defaults first, since a reset that did nothing would
    // otherwise go unnoticed.
    QuantityFormatCode = 0;
    ThousandsSeparatorMode = 2;
    ResetRegisteredState();
    EXPECT_EQ(QuantityFormatCode, 14);
    EXPECT_EQ(ThousandsSeparatorMode, 1);
}

// Ties go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2.
TEST_F(FormatCodesTest, RoundToIntegerTiesAndOutOfRange)
{
    EXPECT_EQ(RoundToInteger(2.5), 3);
    EXPECT_EQ(RoundToInteger(-2.5), -2);
    // The half has a little slack: 2.499995 already goes up, while 2.49998 is too far below and
    // goes down.
    EXPECT_EQ(RoundToInteger(2.499995), 3);
    EXPECT_EQ(RoundToInteger(2.49998), 2);
    EXPECT_EQ(RoundToInteger(-2.6), -3);
    // Outside the 32-bit range: add or subtract 0.49999, then truncate.
    EXPECT_EQ(RoundToInteger(3e9 + 0.5), 3e9);
    // 0.6 + 0.49999 passes the next whole number, so truncating gives 3e9 + 1; 0.5 + 0.49999 =
    // 0.99999 in the check before stays below it.
    EXPECT_EQ(RoundToInteger(3e9 + 0.6), 3e9 + 1);
    EXPECT_EQ(RoundToInteger(-3e9 - 0.6), -3e9 - 1);
    EXPECT_EQ(RoundToInteger(-2147483647.0), -2147483647.0);
    EXPECT_EQ(RoundToInteger(-2147483647.5), -2147483647.0);
}

// The second argument forces rounding. Without it the value is rounded only while
// RoundToDisplayedDecimals is on.
TEST_F(FormatCodesTest, RoundByFormatCodeFollowsForceAndSetting)
{
    EXPECT_TRUE(RoundToDisplayedDecimals);  // on before the settings are read
    EXPECT_DOUBLE_EQ(RoundByFormatCode(12, false, 2.345), 2.35);
    RoundToDisplayedDecimals = false;
    EXPECT_DOUBLE_EQ(RoundByFormatCode(12, false, 2.345), 2.345);
    EXPECT_DOUBLE_EQ(RoundByFormatCode(12, true, 2.345), 2.35);

    // Codes 9 and 19 return the value unchanged here, although FormatNumber shows them like code
    // 1. Ties follow RoundToInteger, so code 1 takes -2.5 to -2 while FormatNumber prints -3 for
    // it.
    struct { int code; double value; double expected; } cases[] = {
        {0, 2.5, 3}, {1, -2.5, -2}, {5, 7.4, 7}, {2, 1234, 1230}, {6, 1235, 1240}, {3, 1250, 1300},
        {7, 149, 100}, {4, 1500, 2000}, {8, 2499, 2000}, {20, 1.234, 1.23}, {22, 1.25, 1.3},
        {21, 1.24, 1.2}, {15, 1.2345, 1.235}, {23, 1.0004, 1.0}, {18, 1.23456, 1.2346},
        {24, 1.23454, 1.2345}, {27, 1.2345675, 1.234568}, {31, 1.123456785, 1.12345679},
        {-5, 12.3, 10}, {-5, 13, 15}, {9, 2.345, 2.345}, {19, 2.345, 2.345}, {33, 2.345, 2.345},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RoundByFormatCode(c.code, true, c.value), c.expected, 1e-12) << "code " << c.code;
}

// The value goes in by reference and is rounded along with the text, so a caller that goes on
// calculating uses 2.35, the amount shown. With the setting off the variable stays as it was.
TEST_F(FormatCodesTest, RoundAndFormatNumberRoundsTheVariable)
{
    ThousandsSeparatorMode = 0;
    double value = 2.345;
    EXPECT_EQ(Text(RoundAndFormatNumber(value, 12, false)), "2,35");
    EXPECT_DOUBLE_EQ(value, 2.35);
    RoundToDisplayedDecimals = false;
    value = 2.345;
    RoundAndFormatNumber(value, 12, false);
    EXPECT_DOUBLE_EQ(value, 2.345);
}

// The tolerance is 0.4 of the last place a code rounds to: 0.4 x 0.01 = 0.004 for code 12, 0.4 x
// 100 = 40 for code 3. Where 0 is expected the allowed error is 0 too, so the match must be exact.
TEST_F(FormatCodesTest, TolerancePerFamily)
{
    struct { int code; double expected; } cases[] = {
        {0, 0.4}, {1, 0.4}, {5, 0.4}, {2, 4}, {6, 4}, {3, 40}, {7, 40}, {4, 400}, {8, 400},
        {10, 0.004}, {12, 0.004}, {20, 0.004}, {21, 0.04}, {22, 0.04}, {13, 0.0004}, {23, 0.0004},
        {16, 0.00004}, {24, 0.00004}, {25, 4e-7}, {28, 4e-7}, {29, 4e-9}, {32, 4e-9},
        {-5, 0}, {9, 0}, {19, 0}, {33, 0}, {100, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetFormatCodeTolerance(c.code), c.expected, c.expected * 1e-9) << "code " << c.code;
}

TEST_F(FormatCodesTest, ZeroTestIncludesBothBounds)
{
    EXPECT_TRUE(IsZero(9e-7));
    EXPECT_TRUE(IsZero(-9e-7));
    EXPECT_TRUE(IsZero(0));
    EXPECT_FALSE(IsZero(9.0001e-7));
    EXPECT_FALSE(IsZero(-9.0001e-7));
    EXPECT_TRUE(IsNonZero(1e-6));
}

// The two divisions take their operands in opposite order: DivideOrZero(4, 10) is 10 / 4 = 2.5,
// with the divisor first, while DivideIntOrZero(-7, 2) is -7 / 2, truncated to -3.
TEST_F(FormatCodesTest, DivisionAndFractions)
{
    EXPECT_EQ(DivideOrZero(0, 5), 0);
    EXPECT_EQ(DivideOrZero(4, 10), 2.5);
    EXPECT_EQ(DivideIntOrZero(7, 0), 0);
    EXPECT_EQ(DivideIntOrZero(-7, 2), -3);
    EXPECT_DOUBLE_EQ(FractionalPart(-2.25), -0.25);
    // A value this close to the next whole number counts as whole, so 0 comes back rather than
    // 0.99999999.
    EXPECT_EQ(FractionalPart(2.99999999), 0);
    EXPECT_EQ(IntegerToFloat(3), 3.0);
}

// The text has no comma. Its width is the sum of the second and third arguments, plus one place
// for the sign when the first is true: 5 + 2 + 1 = 8 for -12.5. Zero gives blanks over the full
// width.
TEST_F(FormatCodesTest, FixedPointDigits)
{
    // Exact halves go to the even digit, so 12.5 gives 12 and 13.5 gives 14, unlike
    // RoundToInteger, which takes 2.5 up to 3.
    struct { bool isSigned; int a; int d; double value; const char* expected; } cases[] = {
        {true, 5, 2, -12.5, "-0001250"},
        {true, 5, 2, 0, "        "},
        {false, 5, 2, 0, "       "},
        {true, 5, 2, 12.5, "+0001250"},
        {false, 3, 2, 2.996, "00300"},  // the rounded fraction carries
        {false, 3, 2, 2.994, "00299"},
        {false, 3, 5, 2.99999512, "00300000"},
        {false, 3, 2, 0.125, "00012"},  // decimals round half to even
        {false, 2, 2, 12345.5, "1234550"},  // longer texts are never cut
        {false, 4, 0, 12.5, "0012"},
        {false, 4, 0, 13.5, "0014"},
        {true, 4, 0, -13.4, "-0013"},
        {false, 3, 2, -1.5, "00150"},  // no room for a sign: digits only
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(FormatFixedPointDigits(c.isSigned, c.a, c.d, c.value)), c.expected)
            << c.a << "," << c.d << " " << c.value;
}

TEST_F(FormatCodesTest, FixedWidthTextAndImpliedDecimals)
{
    ThousandsSeparatorMode = 0;
    // With both flags on, blanks, tabs and dots go before the zeros are added: 1234,50 has seven
    // characters, so three zeros make ten.
    EXPECT_EQ(Text(FormatFixedWidthText(" 1.234 ,50\t", 10, true, true)), "0001234,50");
    EXPECT_EQ(Text(FormatFixedWidthText("  abc def  ", 5, false, false)), "abc d");
    EXPECT_EQ(Text(FormatFixedWidthText("12", 5, true, false)), "00012");
    // The FormatAmountDigits functions leave out the decimal comma but keep the thousands
    // separator: 1.234,6 becomes 1.2346.
    EXPECT_EQ(Text(FormatAmountDigits1(1234.56)), "1.2346");
    EXPECT_EQ(Text(FormatAmountDigits2(1234.5)), "1.23450");
    EXPECT_EQ(Text(FormatAmountDigits3(2.5)), "2500");
    EXPECT_EQ(Text(FormatAmountDigits5(1.5)), "150000");
    // The sixth decimal is cut, not rounded: .123456 gives 12345.
    EXPECT_EQ(Text(FormatAmountDigits5(1234.123456)), "1.23412345");
    ThousandsSeparatorMode = 1;
    // In mode 1 the amount carries a blank between thousands, which has to go before the width is
    // filled: 123450 plus three zeros.
    EXPECT_EQ(Text(FormatFixedWidthText(FormatAmountDigits2(1234.5), 9, true, true)), "000123450");
}

TEST_F(FormatCodesTest, IntegerDisplay)
{
    ThousandsSeparatorMode = 0;
    EXPECT_EQ(Text(FormatInteger(0)), "0");
    EXPECT_EQ(Text(FormatInteger(-1234)), "-1.234");
    EXPECT_EQ(Text(FormatIntegerBlankZero(0)), "");
    EXPECT_EQ(Text(FormatIntegerBlankZero(12345)), "12.345");
    EXPECT_EQ(Text(FormatIntegerPlainBlankZero(12345)), "12345");
    EXPECT_EQ(Text(FormatIntegerPlainBlankZero(0)), "");
    EXPECT_EQ(Text(FormatIntegerBlankPadded(0)), " ");
    EXPECT_EQ(Text(FormatIntegerBlankPadded(7)), " 7");
    EXPECT_EQ(Text(FormatIntegerBlankPadded(10)), "10");
    EXPECT_EQ(Text(FormatTwoDigits(5)), "05");
    // This one groups thousands, while IntToTwoDigits below does not.
    EXPECT_EQ(Text(FormatTwoDigits(1234)), "1.234");
    EXPECT_EQ(Text(IntToTwoDigits(1234)), "1234");
    EXPECT_EQ(Text(IntToTwoDigits(0)), "00");
    EXPECT_EQ(Text(FormatTwoDigitsPositive(-3)), "00");
    EXPECT_EQ(Text(FormatTwoDigitsPositive(9)), "09");
    EXPECT_EQ(Text(FormatTwoDigitsPositive(2024)), "2024");
    EXPECT_EQ(Text(FormatTwoDigitsMod100(2024)), "24");
    EXPECT_EQ(Text(FormatTwoDigitsMod100(2005)), "05");
    EXPECT_EQ(Text(FormatIntZeroPadded(42, 6)), "000042");
    // A number too long for the width loses its last digits, not its first.
    EXPECT_EQ(Text(FormatIntZeroPadded(1234567, 4)), "1234");
    EXPECT_EQ(Text(FormatIntFourDigits(7)), "0007");
}

TEST_F(FormatCodesTest, PaddingAndStripping)
{
    EXPECT_EQ(Text(PadLeftZeros("12", 5)), "00012");
    // Longer text passes whole here; PadLeftZerosCut and AlignRightInWidth keep just the first
    // characters that fit.
    EXPECT_EQ(Text(PadLeftZeros("123456", 5)), "123456");
    EXPECT_EQ(Text(PadLeftZerosCut("123456", 5)), "12345");
    EXPECT_EQ(Text(PadSingleDigitWithZero("7")), "07");
    EXPECT_EQ(Text(PadSingleDigitWithZero("0")), "0");
    EXPECT_EQ(Text(PadSingleDigitWithZero("12")), "12");
    EXPECT_EQ(Text(AlignRightInWidth("ab", 4)), "  ab");
    EXPECT_EQ(Text(AlignRightInWidth("abcdef", 4)), "abcd");
    EXPECT_EQ(Text(StripTrailingZeros(",500")), ",5");
    // One character remains, so a text of zeros shrinks to 0 and not to nothing.
    EXPECT_EQ(Text(StripTrailingZeros("000")), "0");
    EXPECT_EQ(Text(StripTrailingZerosKeepTwo(",5000")), ",50");
    EXPECT_EQ(Text(StripTrailingZerosKeepTwo(",1230")), ",123");
}

}  // namespace
}  // namespace zel
