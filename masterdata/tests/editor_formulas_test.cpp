#include "masterdata/editor_formulas.h"

#include "archive/archive_model.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using test::MakeTestArchive;

class EditorFormulasTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ThousandsSeparatorMode = 0;
    }

    // Every field of the archive shown, one row each, with the given values.
    static EditorFieldValues AllRows(const RecArchivio& archive, const std::vector<QString>& values)
    {
        EditorFieldValues result;
        for (int n = 1; n <= archive.Arita; ++n) {
            result.rowFields.push_back(n);
            result.rowValues.push_back(std::size_t(n) <= values.size() ? values[std::size_t(n - 1)] : QString());
        }
        result.recordValues = result.rowValues;
        return result;
    }
};

TEST_F(EditorFormulasTest, QuantityTimesPriceWithThousandsPointsAndPercent)
{
    auto archive = MakeTestArchive({
        {"Quantità", 10, 1, 1},
        {"Prezzo", 10, 1, 12},
        {"Totale", 12, 1, 12, "[QUANTITÀ]*[PREZZO]"},
    });
    EditorFieldValues values = AllRows(*archive, {"1.200", "2,50%", ""});
    ApplyEditorFormulas(archive.get(), values);
    EXPECT_EQ(values.rowValues[2], "3.000,00");
    EXPECT_EQ(values.recordValues[2], "3.000,00");
}

TEST_F(EditorFormulasTest, EvaluationSteps)
{
    auto archive = MakeTestArchive({
        {"Carico", 10, 1, 1},
        {"Scarico", 10, 1, 1},
        {"Saldo", 10, 1, 1},
        {"Nome", 20},
        {"Prezzo", 10, 1, 12},
    });
    EditorFieldValues values = AllRows(*archive, {"5", "8", "", "Rossi", ""});
    const auto evaluate = [&](int n, const QString& current, const QString& formula) {
        return EvaluateEditorFormula(archive.get(), values, n, current, formula);
    };
    // RISPOS keeps the current value when the result is not positive.
    EXPECT_EQ(evaluate(3, "7", "RISPOS [CARICO]-[SCARICO]"), "7");
    EXPECT_EQ(evaluate(3, "7", "RISPOS [SCARICO]-[CARICO]"), "3");
    // An empty number reads as 0; a zero result is written, not left blank.
    EXPECT_EQ(evaluate(3, "", "[PREZZO]*2"), "0");
    EXPECT_EQ(evaluate(5, "", "[PREZZO]*2"), "0,00");
    // "=" and "[" make the rest a text; a text field takes the text as it is.
    EXPECT_EQ(evaluate(3, "", "=[CARICO]+1"), "5+1");
    EXPECT_EQ(evaluate(4, "", "[NOME] S.R.L."), "Rossi S.R.L.");
    EXPECT_EQ(evaluate(4, "", "=ITALIA"), "ITALIA");
    // "#" is dropped before the rest is read.
    EXPECT_EQ(evaluate(3, "", "#[CARICO]+[SCARICO]"), "13");
    // An expression that does not evaluate leaves its substituted text.
    EXPECT_EQ(evaluate(3, "", "[CARICO]+[NOME]"), "5+Rossi");
    // The grid's values count: a row typed but not yet copied to the record is copied first.
    values.rowValues[0] = "10";
    EXPECT_EQ(evaluate(3, "", "[CARICO]-[SCARICO]"), "2");
    EXPECT_EQ(values.recordValues[0], "10");
}

TEST_F(EditorFormulasTest, HashFormulasFillOnlyEmptyFields)
{
    auto archive = MakeTestArchive({
        {"Base", 10, 1, 1},
        {"Riempi", 10, 1, 1, "#[BASE]*2"},
        {"Sempre", 10, 1, 1, "[BASE]*2"},
    });
    EditorFieldValues values = AllRows(*archive, {"4", "", "1"});
    ApplyEditorFormulas(archive.get(), values);
    EXPECT_EQ(values.rowValues[1], "8");
    EXPECT_EQ(values.rowValues[2], "8");

    values.rowValues[0] = "5";
    ApplyEditorFormulas(archive.get(), values);
    EXPECT_EQ(values.rowValues[1], "8");
    EXPECT_EQ(values.rowValues[2], "10");
}

TEST_F(EditorFormulasTest, ASelfReferringFormulaStopsAfter61Passes)
{
    auto archive = MakeTestArchive({{"Contatore", 10, 1, 0, "[CONTATORE]+1"}});
    EditorFieldValues values = AllRows(*archive, {""});
    EXPECT_EQ(ApplyEditorFormulas(archive.get(), values), kMaxEditorFormulaPasses);
    EXPECT_EQ(values.rowValues[0], "61");
}

TEST_F(EditorFormulasTest, SettledFormulasStopAtOnceAndEmptyToZeroIsNoChange)
{
    auto archive = MakeTestArchive({
        {"A", 10, 1, 0},
        {"B", 10, 1, 0, "[A]"},
        {"Nota", 10, 0, 0, "Nessuna formula"},
    });
    EditorFieldValues values = AllRows(*archive, {"", "", "x"});
    // B becomes "0" from "": not a change, so one pass is enough.
    EXPECT_EQ(ApplyEditorFormulas(archive.get(), values), 1);
    EXPECT_EQ(values.rowValues[1], "0");
    EXPECT_EQ(values.rowValues[2], "x");
    EXPECT_FALSE(IsActiveFieldFormula("Nessuna formula"));
    EXPECT_TRUE(IsActiveFieldFormula("=ITALIA"));
    EXPECT_TRUE(IsActiveFieldFormula("#[A]"));
}

TEST_F(EditorFormulasTest, FieldsOutsideTheGridAreComputedInTheRecord)
{
    auto archive = MakeTestArchive({
        {"Base", 10, 1, 0},
        {"Nascosto", 10, 1, 0, "[BASE]*3"},
    });
    EditorFieldValues values;
    values.rowFields = {1, 0};  // the second row maps to no field and is left alone
    values.rowValues = {"2", "zz"};
    values.recordValues = {"", ""};
    ApplyEditorFormulas(archive.get(), values);
    EXPECT_EQ(values.recordValues[0], "2");
    EXPECT_EQ(values.recordValues[1], "6");
    EXPECT_EQ(values.rowValues[1], "zz");
}

}  // namespace
}  // namespace zel
