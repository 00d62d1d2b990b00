/*
 * Pins the exact Italian spelling of plain numbers and of amounts with decimals, comparing whole
 * strings, so a changed vowel, separator or padding zero fails.
 */
#include "core/expression_evaluator.h"

#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using NumberWordsTest = test::ProgramFolderTest;

struct WordsCase {
    double value;
    const char* words;
};

TEST_F(NumberWordsTest, NumbersInItalianWords)
{
    // Tens and hundreds drop their last vowel before uno and otto (21 ventuno, 108 centotto), but
    // thousands keep it (1001 milleuno, 2008 duemilaotto). A fraction is cut, not rounded: 12.99
    // gives dodici.
    const WordsCase cases[] = {
        {0, "zero"},
        {21, "ventuno"},
        {28, "ventotto"},
        {100, "cento"},
        {101, "centuno"},
        {108, "centotto"},
        {1000, "mille"},
        {1001, "milleuno"},
        {1234, "milleduecentotrentaquattro"},
        {2008, "duemilaotto"},
        {21000, "ventunomila"},
        {101000, "centunomila"},
        {2500000, "duemilionicinquecentomila"},
        {1000000, "unmilione"},
        {31000000, "trentunomilioni"},
        {2000000000, "duemiliardi"},
        {1001001001, "unmiliardounmilionemilleuno"},
        {-17, "-diciassette"},
        {12.99, "dodici"},
        {1e12, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToItalianWords(c.value), QString::fromUtf8(c.words)) << c.value;
}

TEST_F(NumberWordsTest, AmountsInWords)
{
    // The second argument picks the form: 1 and 2 separate with a comma, 3 and 4 with a slash; odd
    // values spell the fraction, even ones write digits.
    EXPECT_EQ(AmountInWords(12, 1, 1234.05), QStringLiteral("milleduecentotrentaquattro,zerocinque"));
    EXPECT_EQ(AmountInWords(12, 2, 1234.05), QStringLiteral("milleduecentotrentaquattro,05"));
    EXPECT_EQ(AmountInWords(12, 3, 1234.05), QStringLiteral("milleduecentotrentaquattro/zerocinque"));
    EXPECT_EQ(AmountInWords(12, 4, 1234.05), QStringLiteral("milleduecentotrentaquattro/05"));
    // The fraction is padded to two digits, so .5 reads 50, not 5.
    EXPECT_EQ(AmountInWords(12, 4, 7.5), QStringLiteral("sette/50"));
    EXPECT_EQ(AmountInWords(10, 4, 5), QStringLiteral("cinque"));
    EXPECT_EQ(AmountInWords(12, 1, 5), QStringLiteral("cinque,zero"));
    EXPECT_EQ(AmountInWords(12, 4, 5), QStringLiteral("cinque/00"));
    EXPECT_EQ(AmountInWords(22, 2, 5), QStringLiteral("cinque,0"));
    // With 15 the fraction has three digits, and its leading zeros must survive: .007 gives 007.
    EXPECT_EQ(AmountInWords(15, 4, 1.007), QStringLiteral("uno/007"));
    EXPECT_EQ(AmountInWords(15, 3, 1.007), QStringLiteral("uno/zerozerosette"));
    // No fraction is written here, and 3.75 stays tre rather than rounding up to quattro.
    EXPECT_EQ(AmountInWords(1, 4, 3.75), QStringLiteral("tre"));
    // A fraction that rounds to a whole unit carries instead of writing "100" cents.
    EXPECT_EQ(AmountInWords(12, 4, 2.999), QStringLiteral("tre/00"));
    EXPECT_EQ(AmountInWords(12, 4, -2.999), QStringLiteral("-tre/00"));
}

}  // namespace
}  // namespace zel
