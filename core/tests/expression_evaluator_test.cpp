/*
 * Checks the arithmetic that users may type into number fields: values, error codes, the position
 * where reading stopped and the Italian error texts. Each expression goes through
 * EvaluateExpression, which returns the value and reports the error through a reference;
 * ExpressionErrorText then turns that code into words. The tables pin down rules that differ from
 * ordinary algebra, such as how powers, signs and percentages bind. The number mode and the
 * permission for expressions are globals, so the tests also watch how evaluation behaves with
 * them.
 */
#include "core/expression_evaluator.h"

#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "testsupport/program_folder_fixture.h"

#include <cmath>

namespace zel {
namespace {

using ExpressionEvaluatorTest = test::ProgramFolderTest;

// One expression with its expected result. The value is compared even when an error is expected.
struct ExpressionCase {
    const char* text;
    double value;
    int error;
};

TEST_F(ExpressionEvaluatorTest, ValuesAndErrorCodes)
{
    const double pi = 3.1415926536;
    // Powers go from left to right, so 2^3^2 is 8^2 = 64, and a leading sign binds before the
    // power, so -2^2 is 4. After + or - a percentage is taken of the left side: 200-25% is 200 -
    // 50. PI acts like typed digits, so 2PI is 23.1415926536. In 1.234.5 only the last point is
    // the decimal one. ARR rounds halves to the even number: 2.5 gives 2 and 3.5 gives 4. An
    // operator left at the end is dropped: 2+ is 2.
    const ExpressionCase cases[] = {
        {"2*(3+4)", 14, 0},
        {"2^3^2", 64, 0},
        {"2^0.5", std::sqrt(2.0), 0},
        {"10/4", 2.5, 0},
        {"3x4", 12, 0},
        {"10:4", 2.5, 0},
        {"[1+2]*{3}", 9, 0},
        {"1/0", 0, 8},
        {"(2", 0, 3},
        {"2)", 0, 4},
        {")2(", 0, 2},
        {"()", 0, 1},
        {"2#3", 0, 5},
        {"2(3)", 0, 10},
        {"2+", 2, 0},
        {"x", 0, 10},
        {"10+x+5", 0, 10},
        {"^2", 0, 10},
        {"2*/3", 0, 10},
        {"PI", pi, 0},
        {"2PI", 23.1415926536, 0},
        {"1,5+1,5", 3, 0},
        {"1.234,5", 1234.5, 0},
        {"1.234.5", 1234.5, 0},
        {"100+10%", 110, 0},
        {"200-25%", 150, 0},
        {"50*20%", 10, 0},
        {"10%", 0, 10},
        {"ARR(2.5)", 2, 0},
        {"ARR(3.5)", 4, 0},
        {"ARS(2.1)", 3, 0},
        {"ARS(2)", 2, 0},
        {"TRN(-2.7)", -2, 0},
        {"FATT5", 120, 0},
        {"LOG(1000)", 3, 0},
        {"SSIN(30)", 0.5, 0},
        {"SCOS(60)", 0.5, 0},
        {"UZ(-1)", 0, 0},
        {"UZ(0.5)", 1, 0},
        {"SQRT16", 4, 0},
        {"SQRT(16)+SQR3", 13, 0},
        {"ABS(-3)+POS(-2)+POS(2)", 5, 0},
        {"DCM(2.25)", 0.25, 0},
        {"exp(0)+ln(1)+esp(0)", 2, 0},
        {"ARCTAN(1)*4", 3.14159265358979, 0},
        {"-2^2", 4, 0},
        {"2^-1", 0.5, 0},
        {"-3-2", -5, 0},
        {"+5", 5, 0},
        {".5*2", 1, 0},
        {"2 * 3", 6, 0},
        {"", 0, 0},
        {"1E3+1", 1001, 0},
        {"2E", 0, 6},
        // Non-finite results are refused, so no NaN or infinity reaches an amount.
        {"(0-1)^0.5", 0, 9},
        {"SQRT(0-4)", 0, 9},
        {"LN0", 0, 9},
        {"10^400", 0, 9},
        {"FATT200", 0, 9},
        {"UZ(SQRT(0-1))", 0, 9},
    };
    for (const auto& c : cases) {
        int position = 0;
        // No error code is -1, so an evaluation that failed to set the error would be noticed.
        int error = -1;
        const double value = EvaluateExpression(QString::fromUtf8(c.text), position, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_NEAR(value, c.value, 1e-9) << c.text;
        // The permission must still be on after each evaluation, also after one that ended in an
        // error.
        EXPECT_TRUE(AllowExpressionInNumbers) << c.text;
    }
}

TEST_F(ExpressionEvaluatorTest, PositionIsWhereReadingStopped)
{
    int position = 0;
    int error = 0;
    EvaluateExpression(QStringLiteral("2(3)"), position, error);
    EXPECT_EQ(error, 10);
    // Positions count from 1: reading stopped at the bracket, the second character.
    EXPECT_EQ(position, 2);
    EvaluateExpression(QStringLiteral("1+2"), position, error);
    EXPECT_EQ(error, 0);
    // After a complete reading the position is one past the end, 4 for three characters.
    EXPECT_EQ(position, 4);
}

TEST_F(ExpressionEvaluatorTest, EuroWordAndSignInEveryMode)
{
    for (const int mode : {0, 1, 2}) {
        // The word stands for a number with decimals, and its value must not depend on how
        // separators are read in typed numbers.
        ThousandsSeparatorMode = mode;
        for (const char* text : {"EURO", "euro", "2*Euro", "\u20AC"}) {
            int error = -1;
            const double value = EvaluateExpression(QString::fromUtf8(text), error);
            // Only "2*Euro" starts with a 2, so it alone expects the double, 3872.54.
            const double expected = QString::fromUtf8(text).startsWith(QLatin1Char('2')) ? 2 * 1936.27 : 1936.27;
            EXPECT_EQ(error, 0) << text << " mode " << mode;
            EXPECT_NEAR(value, expected, 1e-9) << text << " mode " << mode;
        }
    }
}

TEST_F(ExpressionEvaluatorTest, DeepNestingIsRefusedNotOverflowed)
{
    // Deep enough that unlimited recursion would use up the stack and end the whole test program
    // instead of failing one check.
    const int depth = 100000;
    const QString nested = QString(depth, QLatin1Char('(')) + QLatin1Char('1') + QString(depth, QLatin1Char(')'));
    int error = 0;
    EXPECT_EQ(EvaluateExpression(nested, error), 0);
    EXPECT_EQ(error, 9);

    QString functions;
    // Functions can be chained without brackets, so a limit that counted only brackets would miss
    // this form of nesting.
    for (int i = 0; i < depth; ++i)
        functions += QStringLiteral("ABS");
    EXPECT_EQ(EvaluateExpression(functions + QLatin1Char('1'), error), 0);
    EXPECT_EQ(error, 9);

    // Moderate nesting still works.
    const QString fine = QString(50, QLatin1Char('(')) + QLatin1Char('7') + QString(50, QLatin1Char(')'));
    // Fifty levels stay within the limit and must still give the inner value.
    EXPECT_EQ(EvaluateExpression(fine, error), 7);
    EXPECT_EQ(error, 0);
}

TEST_F(ExpressionEvaluatorTest, ErrorTexts)
{
    int error = 0;
    EvaluateExpression(QStringLiteral("1/0"), error);
    EXPECT_EQ(ExpressionErrorText(error), QStringLiteral("divisione per 0"));
    EvaluateExpression(QStringLiteral("(2"), error);
    EXPECT_EQ(ExpressionErrorText(error), QStringLiteral("manca \")\""));

    EXPECT_EQ(ExpressionErrorText(1), QStringLiteral("coppia di parentesi nulla \"()\""));
    // The leading space belongs to the text.
    EXPECT_EQ(ExpressionErrorText(2), QStringLiteral(" \")\" inattesa"));
    EXPECT_EQ(ExpressionErrorText(3), QStringLiteral("manca \")\""));
    EXPECT_EQ(ExpressionErrorText(4), QStringLiteral("manca \"(\""));
    EXPECT_EQ(ExpressionErrorText(5), QStringLiteral("carattere non riconosciuto"));
    EXPECT_EQ(ExpressionErrorText(6), QStringLiteral("valore numerico non corretto"));
    EXPECT_EQ(ExpressionErrorText(7), QStringLiteral("espressione errata"));
    EXPECT_EQ(ExpressionErrorText(8), QStringLiteral("divisione per 0"));
    // Code 9, given for results that are not finite and for nesting too deep, shares its text with
    // code 7.
    EXPECT_EQ(ExpressionErrorText(9), QStringLiteral("espressione errata"));
    EXPECT_EQ(ExpressionErrorText(10), QStringLiteral("nell'espressione"));
    // Codes outside 1 to 10 have no text of their own, so the text passed in comes back unchanged;
    // 0 and 11 test both edges.
    EXPECT_EQ(ExpressionErrorText(0, QStringLiteral("prima")), QStringLiteral("prima"));
    EXPECT_EQ(ExpressionErrorText(11, QStringLiteral("prima")), QStringLiteral("prima"));
}

TEST_F(ExpressionEvaluatorTest, SmallHelpers)
{
    EXPECT_EQ(Factorial(0), 1);
    // Negative numbers give 1, as 0 does.
    EXPECT_EQ(Factorial(-3), 1);
    EXPECT_EQ(Factorial(6), 720);
    EXPECT_EQ(PositivePartOf(-0.5), 0);
    EXPECT_EQ(PositivePartOf(2.5), 2.5);
    // The step lies at one millionth and includes it: anything smaller counts as zero, so tiny
    // rounding remains do not switch it on.
    EXPECT_EQ(UnitStepOf(9e-7), 0);
    EXPECT_EQ(UnitStepOf(1e-6), 1);
}

}  // namespace
}  // namespace zel
