/*
 * Checks the validity rules for VAT numbers, fiscal codes, EAN codes and codes that begin with a
 * check letter, and the lookup of a region from a province code. Many cases are tables of a text
 * and its expected result, placed at the borders of a rule such as length, blanks or case. The
 * functions that make, check and read back lettered codes are also run against each other, so they
 * have to agree on the letter rule.
 */
#include "archive/code_checks.h"

#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

using CodeChecksTest = test::ProgramFolderTest;

TEST_F(CodeChecksTest, VatNumbers)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // For 0123456001 the digits at odd places give 0 + 2 + 4 + 6 + 0 = 12. Those at even places
    // are doubled, less 9 when above 9, and give 2 + 6 + 1 + 0 + 2 = 11. The sum 23 needs 7 to
    // reach 30, hence 01234560017.
    const std::vector<Case> cases = {
        {"01234560017", true},      // office 001
        {"01234561015", false},     // right check digit, office 101
        {"01234561205", true},      // office 120
        {"01234560018", false},     // wrong check digit
        {"0123456001", false},      // ten digits
        {"DE123", true},            // any foreign prefix
        {"de 12", true},            // upper-cased before the prefix test
        {"IT01234560017", true},
        {"IT01234560018", false},   // "IT" is not foreign
        {"IT", false},
        {" 012 3456 0017 ", true},  // blanks inside and around
        {"0123456001A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidVatNumber(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST_F(CodeChecksTest, VatDigitsAndOfficeCodeAlone)
{
    // The check on the digits alone passes an empty or blank text and ignores the office, so
    // 01234561015 passes here although IsValidVatNumber refuses it.
    EXPECT_TRUE(IsValidVatDigits(""));
    EXPECT_TRUE(IsValidVatDigits("   "));
    EXPECT_FALSE(IsValidVatDigits("0123456001"));
    EXPECT_TRUE(IsValidVatDigits("01234561015"));
    EXPECT_FALSE(IsValidVatDigits("0123456A015"));

    // The office code is read from characters 8 to 10, after seven digits. The values sit at the
    // edges: 001 and 100 pass while 000 and 101 do not, and 120, 121, 888 and 999 pass on their
    // own.
    for (const char* office : {"001", "100", "120", "121", "888", "999"})
        EXPECT_TRUE(IsValidVatOfficeCode(QStringLiteral("0123456") + QLatin1String(office))) << office;
    for (const char* office : {"000", "101", "119", "122", "887", "998", "1A0", ""})
        EXPECT_FALSE(IsValidVatOfficeCode(QStringLiteral("0123456") + QLatin1String(office))) << office;
}

TEST_F(CodeChecksTest, VatPrefixIsStrippedOnlyBeforeDigits)
{
    EXPECT_EQ(StripVatCountryPrefix("IT 0123 4560017"), "01234560017");
    EXPECT_EQ(StripVatCountryPrefix("de123"), "123");
    EXPECT_EQ(StripVatCountryPrefix("01234560017"), "01234560017");
    // With a letter left after the prefix the text comes back as it was, its blank included.
    EXPECT_EQ(StripVatCountryPrefix("GB 12A"), "GB 12A");
    EXPECT_EQ(StripVatCountryPrefix("IT"), "IT");
}

TEST_F(CodeChecksTest, FiscalCodes)
{
    // The check character needs 15 characters in upper case; a shorter text or lower case gives
    // '*', meaning that there is none. IsValidFiscalCode neither trims nor changes case, so its
    // callers have to.
    EXPECT_EQ(ComputeFiscalCodeCheckChar("RSSMRA80A01H501"), QChar(u'U'));
    EXPECT_TRUE(IsValidFiscalCode("RSSMRA80A01H501U"));
    EXPECT_TRUE(IsValidFiscalCode("RSSMRA85T10A562S"));
    EXPECT_FALSE(IsValidFiscalCode("RSSMRA80A01H501V"));
    EXPECT_FALSE(IsValidFiscalCode("rssmra80a01h501u"));
    EXPECT_EQ(ComputeFiscalCodeCheckChar("rssmra80a01h501"), QChar(u'*'));
    EXPECT_FALSE(IsValidFiscalCode("RSSMRA80A01H501"));    // 15 characters
    EXPECT_FALSE(IsValidFiscalCode("RSSMRA80A01H501U "));  // no trimming
    EXPECT_FALSE(IsValidFiscalCode(" RSSMRA80A01H501U"));
    EXPECT_EQ(ComputeFiscalCodeCheckChar(""), QChar(u'*'));
    EXPECT_EQ(ComputeFiscalCodeCheckChar("RSSMRA80A01H50"), QChar(u'*'));
}

TEST_F(CodeChecksTest, EanCodes)
{
    struct Case {
        QString text;
        bool valid;
    };
    // For 96385074 the weights 3, 1, 3 and so on give 27 + 6 + 9 + 8 + 15 + 0 + 21 = 86, so 4
    // completes the 90. With thirteen digits the weights start with 1.
    const std::vector<Case> cases = {
        {"4006381333931", true},    // EAN-13
        {"8001234567897", true},
        {"96385074", true},         // EAN-8
        {"4006381333932", false},   // wrong last digit
        {"96385075", false},
        {"400638133393", false},    // 12 characters
        {"40063813339310", false},  // 14 characters
        {" 96385074", false},       // no trimming
        {"", false},
        {"00000017", true},
        // Characters only count their distance from '0': ':' counts 10 (3 x 10 leaves no
        // remainder), '/' counts -1 and its negative remainder -3 asks for a '-' at the end.
        {"000000:0", true},
        {"000000/-", true},
        {"000000/7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEan(c.text), c.valid) << c.text.toStdString();
}

TEST_F(CodeChecksTest, EanNumbers)
{
    EXPECT_TRUE(IsValidEanNumber(4006381333931.0));
    EXPECT_TRUE(IsValidEanNumber(4006381333930.6));  // rounded first
    EXPECT_FALSE(IsValidEanNumber(4006381333932.0));
    EXPECT_TRUE(IsValidEanNumber(96385074.0));
    EXPECT_FALSE(IsValidEanNumber(0));
    EXPECT_FALSE(IsValidEanNumber(1e300));

    // The search goes up one at a time, 16 steps here. Ten numbers in a row with the same body
    // hold one valid number, so 100 steps are enough unless the length changes on the way.
    double number = 4006381333932.0;  // just after a valid one
    NextValidEanNumber(number);
    EXPECT_EQ(number, 4006381333948.0);
    EXPECT_TRUE(IsValidEanNumber(number));

    number = 96385074.0;  // a valid one moves on to the next
    NextValidEanNumber(number);
    EXPECT_EQ(number, 96385081.0);

    number = 99999999.0;  // nine digits never validate: gives up after 100 steps
    NextValidEanNumber(number);
    EXPECT_EQ(number, 100000099.0);
}

TEST_F(CodeChecksTest, CheckLetters)
{
    EXPECT_EQ(ComputeCodeCheckLetter("12"), QChar(u'C'));  // odd '1' -> 0, even '2' -> 2
    EXPECT_EQ(ComputeCodeCheckLetter("  12 "), QChar(u'C'));
    // '-' lies 3 below '0' in the character table and counts -3, so the result can be a character
    // before 'A', here '>'.
    EXPECT_EQ(ComputeCodeCheckLetter("-"), QChar(u'A' - 3));
    EXPECT_EQ(ComputeCodeCheckLetter(""), QChar(u'*'));
    EXPECT_EQ(ComputeCodeCheckLetter("ab"), QChar(u'*'));
    EXPECT_EQ(ComputeCodeCheckLetter("1.5"), QChar(u'*'));

    EXPECT_EQ(MakeCheckedCodeFromNumber(0), QString());
    EXPECT_EQ(MakeCheckedCodeFromNumber(12), "C12");
    EXPECT_TRUE(HasValidCheckLetter(""));
    EXPECT_TRUE(HasValidCheckLetter("   "));
    EXPECT_TRUE(HasValidCheckLetter(" C12 "));
    EXPECT_FALSE(HasValidCheckLetter("D12"));
    EXPECT_FALSE(HasValidCheckLetter("C"));
    // '*' is what a text without a check letter gives; it never makes a code valid.
    EXPECT_FALSE(HasValidCheckLetter("*"));
    EXPECT_FALSE(HasValidCheckLetter("*ab"));
}

TEST_F(CodeChecksTest, MadeCodesAlwaysCheck)
{
    // Negative numbers keep their minus sign inside the code, where it takes part in the check
    // letter, so both signs are tried up to the largest size they share.
    for (int n : {1, 7, 12, 99, 100000, 99999999, 2147483647, -1, -5, -12, -999, -2147483647}) {
        const QString code = MakeCheckedCodeFromNumber(n);
        EXPECT_TRUE(HasValidCheckLetter(code)) << n << " " << code.toStdString();
        EXPECT_EQ(code.mid(1), QString::number(n));
    }
    for (int n = -300; n <= 300; ++n) {
        if (n != 0) {
            EXPECT_TRUE(HasValidCheckLetter(MakeCheckedCodeFromNumber(n))) << n;
        }
    }
}

TEST_F(CodeChecksTest, CheckedCodesBackToNumbers)
{
    bool error = false;
    EXPECT_EQ(ParseCheckedCodeNumber(" C12 ", error), 12);
    EXPECT_EQ(ParseCheckedCodeNumber(MakeCheckedCodeFromNumber(-75), error), -75);
    EXPECT_FALSE(error);
    EXPECT_EQ(ParseCheckedCodeNumber("D12", error), 0);  // wrong letter: 0, not a parse error
    EXPECT_EQ(ParseCheckedCodeNumber("", error), 0);
    EXPECT_FALSE(error);
    // The letter rule tolerates the trailing B, so C12B passes the letter check and fails only
    // when its rest is read as a number. That is what sets the error flag.
    EXPECT_EQ(ComputeCodeCheckLetter("12B"), QChar(u'C'));
    EXPECT_EQ(ParseCheckedCodeNumber("C12B", error), 0);
    EXPECT_TRUE(error);
    EXPECT_TRUE(dialogs().texts().isEmpty());

    EXPECT_EQ(CheckedCodeToNumber("C12"), 12);
    EXPECT_EQ(CheckedCodeToNumber("D12"), 0);
    EXPECT_TRUE(dialogs().texts().isEmpty());
    // The same failure is shown to the user here, quoting the rest after the letter, while a wrong
    // letter gives 0 in silence.
    EXPECT_EQ(CheckedCodeToNumber("C12B"), 0);
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Valore numerico errato (12B)"});
}

TEST_F(CodeChecksTest, RegionsOfProvinces)
{
    struct Case {
        const char* code;
        const char* region;
    };
    // The first two letters decide, upper-cased, so "Milano" is read as MI. A code that is too
    // short or unknown gives an empty text.
    const std::vector<Case> cases = {
        {"mi", "LOMBARDIA"},
        {"Milano", "LOMBARDIA"},
        {"FN", "SICILIA"},
        {"XY", ""},
        {"ee", "STATO ESTERO"},
        {"ST", "STATO ESTERO"},
        {"EEX", "EMILIA ROMAGNA"},  // only the whole code "EE" is abroad
        {"AO", "VALLE D'AOSTA"},
        {"BZ", "TRENTINO ALTO ADIGE"},
        {"TN", "TRENTINO ALTO ADIGE"},
        {"KR", "CALABRIA"},
        {"GO", "FRIULI VENEZIA GIULIA"},
        {"VV", "CALABRIA"},
        {"PZ", "BASILICATA"},
        {"OT", "SARDEGNA"},
        {"SU", "SARDEGNA"},
        {"M", ""},
        {"", ""},
        {" MI", ""},  // not trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRegionOfProvince(QString::fromLatin1(c.code)), QLatin1String(c.region)) << c.code;
}

}  // namespace
}  // namespace zel
