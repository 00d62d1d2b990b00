// FormatNumber and ParseNumber take a quick route for the common texts and the general one for the
// rest; over generated values and texts, in every separator mode and with every code, both routes
// must give the same text, the same value (to the bit) and the same verdict.
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace zel {
namespace {

using NumberFastPathsTest = test::ProgramFolderTest;

const int kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, -5, -25};

std::vector<double> GeneratedValues()
{
    std::mt19937_64 random(7);
    std::vector<double> values = {0, -0.0, 0.004, 0.005, 0.0049999, 2.94995, 9.995, 9.5, 59.999, 0.99999999,
                                  999.995, 1e-9, 123456789.125, 1e15, 9.99e16, 1e17, 1e18, 1e22, 123456789012345.67};
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        const double magnitude = std::pow(10.0, int(random() % 19) - 4);
        double v = unit(random) * magnitude;
        if (i % 3 == 0)
            v = std::round(v * 100) / 100;  // amounts with two decimals
        values.push_back(i % 2 ? -v : v);
    }
    return values;
}

TEST_F(NumberFastPathsTest, FormatNumberWritesWhatTheGeneralRouteWrites)
{
    const std::vector<double> values = GeneratedValues();
    for (int mode : {0, 1, 2}) {
        ThousandsSeparatorMode = mode;
        for (int code : kCodes) {
            for (double v : values) {
                for (bool blank : {false, true}) {
                    ASSERT_EQ(FormatNumber(code, blank, v), FormatNumberGeneral(code, blank, v))
                        << "mode " << mode << " code " << code << " value " << v << " blank " << blank;
                }
            }
        }
    }
}

TEST_F(NumberFastPathsTest, ParseNumberReadsWhatTheGeneralRouteReads)
{
    // Written numbers in every mode, and random texts of the characters the reader looks at.
    std::vector<QString> texts = {"", " ", "-", "+", "5+", "-5++", "1,5+", ".5", "0.5", "-0.5", "1.2.3", "1.234",
                                  "1.234,56", "1 234,56", ",", "..", "12.", "  7 ", "\t3,2\t", "é3", "3\u00a0000",
                                  "1.234.567,1234567", "12,12345678", "0,0000001", "--0.5", "-.5", "9999999999999999999"};
    std::mt19937 random(11);
    const QString alphabet = QStringLiteral("0123456789.,- +");
    for (int i = 0; i < 1000; ++i) {
        QString text;
        const int length = 1 + int(random() % 12);
        for (int k = 0; k < length; ++k)
            text += alphabet.at(int(random() % alphabet.size()));
        texts.push_back(text);
    }
    const std::vector<double> values = GeneratedValues();
    for (size_t i = 0; i < values.size(); i += 10)
        for (int mode : {0, 1})
            for (int code : {1, 12, 14, 24}) {
                ThousandsSeparatorMode = mode;
                texts.push_back(FormatNumber(code, false, values[i]));
            }

    for (bool expressions : {false, true}) {
        AllowExpressionInNumbers = expressions;
        for (int mode : {0, 1, 2}) {
            ThousandsSeparatorMode = mode;
            for (int code : {0, 1, 5, 12, 14, 20, 24, 30, -5}) {
                for (const QString& text : texts) {
                    double quick = -1;
                    double general = -2;
                    const bool quickRead = ParseNumber(text, quick, code);
                    const bool generalRead = ParseNumberGeneral(text, general, code);
                    ASSERT_EQ(quickRead, generalRead) << text.toStdString() << " mode " << mode << " code " << code;
                    ASSERT_EQ(std::memcmp(&quick, &general, sizeof quick), 0)
                        << text.toStdString() << " mode " << mode << " code " << code << ": " << quick << " " << general;
                }
            }
        }
    }
}

// The parameter-file readers take the line quick path first; whatever it accepts must read as the
// general reader reads it, and what it refuses goes to the general reader.
TEST_F(NumberFastPathsTest, ParameterLineQuickPathReadsWhatTheGeneralReaderReads)
{
    struct Case {
        const char* line;
        bool integerTaken;
        bool decimalTaken;
    };
    const Case cases[] = {
        {"", true, true},           {"0", true, true},          {"-17", true, true},
        {"123456789", true, true},  {"1234567890", false, true}, {"12,5", false, true},
        {"-0,1", false, true},      {"3,14159265358979", false, true}, {"12,", false, false},
        {",5", false, false},       {"1.234,5", false, false},  {"-", false, false},
        {"1e3", false, false},      {" 12", false, false},      {"1,2,3", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int integer = -1;
        double real = -1;
        EXPECT_EQ(ParsePlainIntegerLine(QByteArrayView(c.line), integer), c.integerTaken);
        EXPECT_EQ(ParsePlainDecimalLine(QByteArrayView(c.line), real), c.decimalTaken);
        bool error = false;
        const double general = *c.line ? ParseFloatAllowExponent(QString::fromLatin1(c.line), error) : 0.0;
        if (c.integerTaken) {
            EXPECT_EQ(double(integer), general);
        }
        if (c.decimalTaken) {
            EXPECT_EQ(real, general);  // to the bit
            EXPECT_FALSE(error);
        }
    }
}

}  // namespace
}  // namespace zel
