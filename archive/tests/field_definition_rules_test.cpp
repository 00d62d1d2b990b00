#include "archive/field_definition_editor.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

struct CodeCase {
    int code;
    int rounding;
    int decimals;
    int zeros;
    const char* back;  // the code the same controls write
};

TEST(FieldDefinitionRoundingTest, CodesShowTheirControlsAndWriteThemBack)
{
    const CodeCase cases[] = {
        {1, 3, -1, 0, "1"},   {4, 0, -1, 0, "4"},   {5, 3, -1, 1, "5"},   {8, 0, -1, 1, "8"},
        {21, 5, 0, 0, "21"},  {22, 5, 1, 0, "22"},  {10, 6, 0, 0, "10"},  {12, 6, 2, 0, "12"},
        {20, 6, 2, 0, "12"},  {13, 7, 0, 0, "13"},  {14, 7, 1, 0, "14"},  {15, 7, 2, 0, "15"},
        {23, 7, 3, 0, "23"},  {16, 8, 0, 0, "16"},  {18, 8, 2, 0, "18"},  {24, 8, 3, 0, "24"},
        {25, 9, 0, 0, "25"},  {28, 9, 3, 0, "28"},  {29, 10, 0, 0, "29"}, {32, 10, 3, 0, "32"},
        {0, 4, -1, 0, ""},    {9, 4, -1, 0, ""},    {19, 4, -1, 0, ""},   {33, 4, -1, 0, ""},
        {-3, 4, -1, 0, ""},
    };
    for (const CodeCase& c : cases) {
        const RoundingControls controls = RoundingControlsFromCode(c.code);
        EXPECT_EQ(controls.rounding, c.rounding) << c.code;
        EXPECT_EQ(controls.decimals, c.decimals) << c.code;
        EXPECT_EQ(controls.zeros, c.zeros) << c.code;
        EXPECT_EQ(RoundingCodeFromControls(controls), QString::fromLatin1(c.back)) << c.code;
    }
}

TEST(FieldDefinitionRoundingTest, ChoicesGiveTheirCodes)
{
    // Code 14, then "sempre".
    RoundingControls c = RoundingControlsFromCode(14);
    c.decimals = 2;
    EXPECT_EQ(RoundingCodeFromControls(c), "15");
    // Code 0, then "6 decimali" before any decimal display: no choice counts as the first.
    c = RoundingControlsFromCode(0);
    c.rounding = 9;
    EXPECT_EQ(RoundingCodeFromControls(c), "25");
    c.rounding = 10;
    EXPECT_EQ(RoundingCodeFromControls(c), "29");
    // "2 decimali" with "minimo due" gives 12, "1 decimale" without a choice 22.
    EXPECT_EQ(RoundingCodeFromControls({6, 3, 0}), "12");
    EXPECT_EQ(RoundingCodeFromControls({5, -1, 0}), "22");
    EXPECT_EQ(RoundingCodeFromControls({8, -1, 0}), "16");
    // "decine" with and without the two zeros.
    EXPECT_EQ(RoundingCodeFromControls({2, -1, 0}), "2");
    EXPECT_EQ(RoundingCodeFromControls({2, -1, 1}), "6");
    // "nessuno" or no rounding at all: an empty cell.
    EXPECT_EQ(RoundingCodeFromControls({4, 1, 1}), "");
    EXPECT_EQ(RoundingCodeFromControls({-1, -1, 0}), "");
}

TEST(FieldDefinitionFormulaTest, ReferencesMustBeGeneralOrFieldNames)
{
    const QStringList fields = {"PREZZO", "QUANTITA", "DATA DOC"};
    const QStringList noDocDate = {"PREZZO", "QUANTITA"};
    struct Case {
        const char* formula;
        const QStringList* names;
        bool valid;
    } cases[] = {
        {"", &fields, true},
        {"[PREZZO]*[QUANTITA]", &fields, true},
        {"[prezzo]*1,22", &fields, true},
        {"[DATA OGGI]+30", &noDocDate, true},
        {"[NOME AZIENDA] [LOTTO] [DATA DOPODOMANI]", &noDocDate, true},
        {"[DATA DOC]+30", &noDocDate, false},
        {"[DATA DOC]+30", &fields, true},
        {"[PREZZO]*[SCONTO]", &fields, false},
        {"[]", &fields, false},
        {"]PREZZO[", &fields, false},
        {"[PREZZO]]", &fields, false},
        {"[PREZZO", &fields, true},  // no "]" left: nothing more to examine
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidFieldFormula(QString::fromUtf8(c.formula), *c.names), c.valid) << c.formula;
}

TEST(FieldDefinitionFormulaTest, ShortcutsBecomeBracketedNamesLongestNumberFirst)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("Campo %1").arg(i);
    EXPECT_EQ(ExpandFormulaShortcuts(" $2*$12 ", names), "[Campo 2]*[Campo 12]");
    EXPECT_EQ(ExpandFormulaShortcuts("$1+$10+$11", names), "[Campo 1]+[Campo 10]+[Campo 11]");
    EXPECT_EQ(ExpandFormulaShortcuts(QStringLiteral("àDATA OGGI]"), names), "#DATA OGGI]");
    EXPECT_EQ(ExpandFormulaShortcuts(QStringLiteral("èDATA OGGI]+$3"), names), "[DATA OGGI]+[Campo 3]");
    // A "$" that names no field stays as typed.
    EXPECT_EQ(ExpandFormulaShortcuts("$0+$x", names), "$0+$x");
}

TEST(FieldDefinitionFormulaTest, RenameRewritesEveryReferenceWhateverItsCase)
{
    struct Case {
        const char* formula;
        const char* oldName;
        const char* newName;
        const char* expected;
    };
    const Case cases[] = {
        {"[Sconto]*[Prezzo]-[Sconto]", "Sconto", "Sconto 1", "[Sconto 1]*[Prezzo]-[Sconto 1]"},
        // The formulas read references in any case: each one follows the rename.
        {"[IMPORTO]-[SCONTO]", "Sconto", "Sconto 1", "[IMPORTO]-[Sconto 1]"},
        {"#[sconto]+[ScOnTo]", "Sconto", "S1", "#[S1]+[S1]"},
        // A longer name that contains it is another field.
        {"[SCONTO]+[Sconto X]+[X Sconto]", "Sconto", "S1", "[S1]+[Sconto X]+[X Sconto]"},
        {"[[Sconto]]", "Sconto", "S1", "[[S1]]"},
        {"[A]", "", "B", "[A]"},
        {"[A]", "A", "  ", "[A]"},  // a blank name is no reference
        {"[A", "A", "B", "[A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenameFormulaReference(c.formula, c.oldName, c.newName), c.expected) << c.formula;
    // Several renames in one pass: a swap stays a swap.
    EXPECT_EQ(RenameFormulaReferences("[a]*[B]+[c]", {{"A", "B"}, {"B", "A"}}), "[B]*[A]+[c]");
}

TEST(FieldDefinitionDefaultsTest, PhoneAndIbanNames)
{
    EXPECT_TRUE(IsPhoneFieldName("TELEFONO UFFICIO", false));
    EXPECT_TRUE(IsPhoneFieldName("CELLULARE", false));
    EXPECT_FALSE(IsPhoneFieldName("FAX", false));
    EXPECT_TRUE(IsPhoneFieldName("FAX", true));
    EXPECT_TRUE(IsIbanFieldName("CODICE IBAN"));
    EXPECT_FALSE(IsIbanFieldName("IBAN"));
}

}  // namespace
}  // namespace zel
