// The number wrappers that report: what the user reads, through the scripted dialog host.

#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

namespace zel {
namespace {

// Adds a scripted host and a fixed separator mode to the program folder fixture, so every expected
// text here assumes a point for thousands and a comma for decimals.
class NumberMessagesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the host and separator mode chosen here are the ones in
        // force when the test body starts.
        test::ProgramFolderTest::SetUp();
        host_ = &test::InstallScriptedDialogHost();
        ThousandsSeparatorMode = 0;
    }

    QStringList texts() const { return host_->texts(); }

    // Refers to the host returned by the installer and is set again for each test; the fixture
    // does not delete it.
    test::ScriptedDialogHost* host_ = nullptr;
};

TEST_F(NumberMessagesTest, ParseOrWarnShowsTheTypedText)
{
    EXPECT_EQ(ParseNumberOrWarn(QStringLiteral("12a"), 12), 0);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Errore: Valore numerico errato (12a)")});
    // A good text adds no message, so the list checked below grows only with the failures.
    EXPECT_EQ(ParseNumberOrWarn(QStringLiteral("1.234,5"), 12), 1234.5);
    EXPECT_EQ(ParseIntegerOrWarn(QStringLiteral("7b")), 0);
    EXPECT_EQ(ParseIntegerOrWarn(QStringLiteral("7")), 7);
    EXPECT_EQ(ParseIntegerOrWarn(QStringLiteral("99999999999")), 0);  // out of range, not 2147483647
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Errore: Valore numerico errato (12a)"),
                                    QStringLiteral("Errore: Valore numerico errato (7b)"),
                                    QStringLiteral("Errore: Valore numerico errato (99999999999)")}));
}

// A form can parse all its fields into one flag and report once at the end. A false flag makes the
// report do nothing.
TEST_F(NumberMessagesTest, OneReportForAWholeForm)
{
    bool error = false;
    ParseNumberFlag(QStringLiteral("1,5"), 12, error);
    ReportNumericError(error, QStringLiteral("Prezzo"));
    EXPECT_TRUE(texts().isEmpty());

    ParseNumberFlag(QStringLiteral("abc"), 12, error);
    ParseNumberFlag(QStringLiteral("2"), 12, error);  // a good field later does not clear the flag
    ParseIntegerFlag(QStringLiteral("3"), error);
    ASSERT_TRUE(error);
    ReportNumericError(error, QStringLiteral("Prezzo"));
    // With an empty field name the arrow is left out along with the name. That also makes the text
    // differ from the previous report, so the repeat suppression does not hide it.
    ReportNumericError(error, QString());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Errore: Dati numerici errati -> Prezzo"),
                                    QStringLiteral("Errore: Dati numerici errati")}));
}

// A zero becomes an empty text under codes 12 and 5 but stays "0" under 10 and 1. Blank input
// stays empty and is not an error.
TEST_F(NumberMessagesTest, NormaliseNumberTextShowsZeroOnlyForSomeCodes)
{
    EXPECT_EQ(NormaliseNumberText(QStringLiteral("0"), 12), QString());
    EXPECT_EQ(NormaliseNumberText(QStringLiteral("0"), 10), QStringLiteral("0"));
    EXPECT_EQ(NormaliseNumberText(QStringLiteral("0"), 1), QStringLiteral("0"));
    EXPECT_EQ(NormaliseNumberText(QStringLiteral("0"), 5), QString());
    EXPECT_EQ(NormaliseNumberText(QStringLiteral(" 1234,5 "), 12), QStringLiteral("1.234,50"));
    EXPECT_EQ(NormaliseNumberText(QStringLiteral("  "), 12), QString());
    EXPECT_TRUE(texts().isEmpty());
    // Unreadable text comes back trimmed but otherwise as typed, so the user can correct it
    // instead of losing it.
    EXPECT_EQ(NormaliseNumberText(QStringLiteral(" 12a "), 12), QStringLiteral("12a"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Errore: Numero \"12a\" errato")});
}

TEST_F(NumberMessagesTest, ReformatRoutines)
{
    EXPECT_EQ(ReformatNumberOrWarn(QStringLiteral("1234,5"), 12), QStringLiteral("1.234,50"));
    EXPECT_EQ(ReformatNumberOrWarn(QStringLiteral("0"), 12), QString());
    // The same zero that ReformatNumberOrWarn blanks is written out here as "0,00".
    EXPECT_EQ(ReformatNumberText(QStringLiteral("0"), 12, false), QStringLiteral("0,00"));
    // A value outside the limits is moved to the nearer one without a message: 150 with limits 1
    // and 99 becomes 99.
    EXPECT_EQ(ReformatIntegerClamped(QStringLiteral("150"), 1, 99), QStringLiteral("99"));
    EXPECT_EQ(ReformatIntegerClamped(QStringLiteral("1500"), 1, 9999), QStringLiteral("1500"));
    EXPECT_EQ(ReformatIntegerClampedSeparated(QStringLiteral("1500"), 1, 9999), QStringLiteral("1.500"));
    // Zero lies within -5 to 5, so it is not clamped, yet it is still shown as an empty text.
    EXPECT_EQ(ReformatIntegerClampedSeparated(QStringLiteral("0"), -5, 5), QString());
    EXPECT_TRUE(texts().isEmpty());

    EXPECT_EQ(ReformatNumberOrWarn(QStringLiteral("1q"), 12), QStringLiteral("1q"));
    // This message differs from the next one only in its first letter, and both are shown, so the
    // repeat check is case-sensitive. The fourth failure repeats the third text exactly and is the
    // one left out.
    EXPECT_EQ(ReformatNumberText(QStringLiteral("2q"), 12, true), QStringLiteral("2q"));
    EXPECT_EQ(ReformatIntegerClamped(QStringLiteral("3q"), 1, 9), QStringLiteral("3q"));
    EXPECT_EQ(ReformatIntegerClampedSeparated(QStringLiteral("4q"), 1, 9), QStringLiteral("4q"));
    // The same error text again within three seconds is not shown twice.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Errore: Valore numerico errato (1q)"),
                                    QStringLiteral("Errore: dati numerici errati"),
                                    QStringLiteral("Errore: Dati numerici errati")}));
}

}  // namespace
}  // namespace zel
