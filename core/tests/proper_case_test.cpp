/*
 * Pins the exact letter case that the text routines give Italian names, addresses and file names.
 * The capitalising routines are not interchangeable: D'ANGELO becomes D'Angelo in ProperCaseText
 * but D'angelo in CapitaliseWords, and ProperCaseText keeps XIV where ProperCaseAllWords turns xiv
 * into Xiv. A change to one of them has to be checked against its own expectations.
 */
#include "core/expression_evaluator.h"

#include "core/program_folders.h"

#include "core/text_utils.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using ProperCaseTest = test::ProgramFolderTest;

TEST_F(ProperCaseTest, ProperCaseTextKeepsRomanNumeralsAndOneLetterWords)
{
    EXPECT_EQ(ProperCaseText(QStringLiteral("VIA DEL CORSO")), QStringLiteral("Via del Corso"));
    EXPECT_EQ(ProperCaseText(QStringLiteral("D'ANGELO")), QStringLiteral("D'Angelo"));
    EXPECT_EQ(ProperCaseText(QStringLiteral("LUIGI XIV")), QStringLiteral("Luigi XIV"));
    EXPECT_EQ(ProperCaseText(QStringLiteral("VIA G. VERDI")), QStringLiteral("Via G. Verdi"));
    EXPECT_EQ(ProperCaseText(QStringLiteral("mario rossi e figli")), QStringLiteral("Mario Rossi e Figli"));
    // The keep-"I" flag: ProperCaseText keeps " I ", the other routines lower it.
    EXPECT_EQ(ProperCaseText(QStringLiteral("VITTORIO EMANUELE I DI SAVOIA")),
              QStringLiteral("Vittorio Emanuele I di Savoia"));
    EXPECT_EQ(LowerCaseItalianArticles(QStringLiteral("Tra I Monti"), false), QStringLiteral("Tra i Monti"));
    EXPECT_EQ(LowerCaseItalianArticles(QStringLiteral("Tra I Monti"), true), QStringLiteral("Tra I Monti"));
    // An article at the very start or end has no blank around it and stays.
    EXPECT_EQ(LowerCaseItalianArticles(QStringLiteral("Il Bar Del"), false), QStringLiteral("Il Bar Del"));
    // An empty word counts as a Roman numeral, so true does not prove that the word has letters.
    // XL is refused although it is the numeral 40: only some numerals are accepted.
    EXPECT_TRUE(IsRomanNumeralWord(QString()));
    EXPECT_TRUE(IsRomanNumeralWord(QStringLiteral("XIV")));
    EXPECT_FALSE(IsRomanNumeralWord(QStringLiteral("XL")));
}

TEST_F(ProperCaseTest, CapitaliseWords)
{
    EXPECT_EQ(CapitaliseWords(QStringLiteral("MARIO ROSSI")), QStringLiteral("Mario Rossi"));
    EXPECT_EQ(CapitaliseWords(QStringLiteral("VIA DEL CORSO")), QStringLiteral("Via del Corso"));
    EXPECT_EQ(CapitaliseWords(QStringLiteral("TRA I MONTI")), QStringLiteral("Tra i Monti"));
    // Only a letter after a blank (or at the start) is raised; the last character never changes.
    EXPECT_EQ(CapitaliseWords(QStringLiteral("mario-rossi")), QStringLiteral("Mario-rossi"));
    EXPECT_EQ(CapitaliseWords(QStringLiteral("via roma x")), QStringLiteral("Via Roma x"));
    EXPECT_EQ(CapitaliseWords(QStringLiteral("D'ANGELO")), QStringLiteral("D'angelo"));
    // The accented first letter stays small, while the v after the blank is raised.
    EXPECT_EQ(CapitaliseWords(QString::fromUtf8("\u00E8 vero")), QString::fromUtf8("\u00E8 Vero"));
    EXPECT_EQ(CapitaliseWords(QString()), QString());
}

TEST_F(ProperCaseTest, ProperCaseAllWordsHasNoRomanNumerals)
{
    EXPECT_EQ(ProperCaseAllWords(QStringLiteral("luigi xiv")), QStringLiteral("Luigi Xiv"));
    EXPECT_EQ(ProperCaseAllWords(QStringLiteral("TRA I MONTI DEL LAGO")), QStringLiteral("Tra i Monti del Lago"));
    // A dot starts no new word here: of S.R.L. only the S stays a capital.
    EXPECT_EQ(ProperCaseAllWords(QStringLiteral("S.R.L. BIANCHI")), QStringLiteral("S.r.l. Bianchi"));
}

TEST_F(ProperCaseTest, FileNameFromText)
{
    EXPECT_EQ(MakeFileNameFromText(QStringLiteral("MARIO ROSSI srl")), QStringLiteral("MarioRossiSrl"));
    // The colon and the slash are dropped like the blanks, and the B after the slash stays a
    // capital.
    EXPECT_EQ(MakeFileNameFromText(QStringLiteral("  Codice: A/B  ")), QStringLiteral("CodiceAB"));
    // The folder and the extension go, with the backslash taken as separator; the blank between
    // the words stays, unlike in MakeFileNameFromText.
    EXPECT_EQ(CapitaliseFileBaseName(QStringLiteral("Dati\\LISTINO PREZZI.tab")), QStringLiteral("Listino Prezzi"));
    EXPECT_EQ(CapitaliseFileBaseName(QString()), QString());
}

}  // namespace
}  // namespace zel
