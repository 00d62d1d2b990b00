#include "masterdata/field_checks.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

using test::MakeTestArchive;

class FieldChecksTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ThousandsSeparatorMode = 0;
        TwoDigitYears = false;
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        archive = MakeTestArchive({
            {"Ragione Sociale", 20},      // 1
            {"Quantità", 8, 1, 1},        // 2 number, thousands points
            {"Scadenza", 8, 2},           // 3 date of 8
            {"Data Lunga", 10, 2},        // 4 date of 10
            {"Sigla", 5, 0, 1},           // 5 upper case
            {"Partita IVA", 11},          // 6
            {"Codice Fiscale", 16},       // 7
            {"Colore", 12},               // 8
            {"Prezzo", 8, 1, 12},         // 9 number, two decimals
        });
        special.vatNumber = 6;
        special.fiscalCode = 7;
        special.articleColour = 8;
    }

    // The cell as the editor leaves it: cleaned, then fitted to its field.
    QString leave(int field, const QString& typed, int row = 1, const QString& above = QString(),
                  const QString& previous = QStringLiteral("<previous>"))
    {
        return NormaliseFieldValue(archive.get(), special, field, CleanEditedText(typed, row, above), previous);
    }

    ArchiveDescriptor archive;
    EditorSpecialFields special;
};

static QString ValidFiscalCode()
{
    const QString body = QStringLiteral("RSSMRA80A01H501");
    return body + ComputeFiscalCodeCheckChar(body);
}

TEST_F(FieldChecksTest, PlusCopiesTheRowAboveExceptInTheFirstRow)
{
    EXPECT_EQ(CleanEditedText("+", 0, "ROSSI"), "+");
    EXPECT_EQ(CleanEditedText("+", 3, "ROSSI"), "ROSSI");
    // Only a lone "+" copies; the copied value is taken as it stands.
    EXPECT_EQ(CleanEditedText(" + ", 3, "ROSSI"), "+");
    EXPECT_EQ(CleanEditedText("+", 3, "  two  blanks "), "  two  blanks ");
    EXPECT_EQ(CleanEditedText("  Via\tRoma   12  ", 2, ""), "ViaRoma 12");
}

TEST_F(FieldChecksTest, ValuesAreFittedToTheirFields)
{
    struct Case {
        int field;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {2, "1234", "1.234"},
        // Too long with its thousands points: they go.
        {2, "12345678", "12345678"},
        {3, "1/2/24", "01/02/24"},
        {4, "1/2/24", "01/02/2024"},
        {3, "", ""},
        {5, "abc", "ABC"},
        {5, "abcdefgh", "ABCDE"},
        {1, "Rossi   Mario  Srl", "Rossi Mario Srl"},
        // The fiscal fields lose their blanks only when they would not fit.
        {6, "0123 4560 017", "01234560017"},
        {6, "IT 0123456", "IT 0123456"},
        {8, "Rosso  #255 12", "Rosso#25512"},
        {8, "Rosso  #255", "Rosso #255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leave(c.field, QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected))
            << "field " << c.field << " typed " << c.typed;
    EXPECT_TRUE(dialogs().shown().empty());
}

// A number is stored as its field keeps it: fewer decimals than typed are said with what was
// stored, and a number too wide for the field is refused (the field keeps what it held), never cut.
TEST_F(FieldChecksTest, ANumberRoundedOrTooWideIsNamed)
{
    struct Case {
        const char* typed;
        const char* kept;
        const char* told;  // empty: nothing said
    };
    const Case cases[] = {
        {"0,34", "0,34", ""},
        {"12", "12,00", ""},
        {"0,335", "0,34", "Il valore \"0,335\" è memorizzato come \"0,34\": il campo \"Prezzo\" tiene meno decimali"},
        {"1234,5", "1.234,50", ""},
        {"123456789", "<previous>", "Il numero \"123456789\" non entra nel campo \"Prezzo\" (8 caratteri)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().Clear();
        EXPECT_EQ(leave(9, QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept));
        if (*c.told == 0) {
            EXPECT_TRUE(dialogs().shown().empty());
        } else {
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_NE(dialogs().last().request.text.indexOf(QString::fromUtf8(c.told)), -1)
                << dialogs().last().request.text.toStdString();
        }
    }
}

// A number or date field never keeps what is not one: after the error the value it held before.
TEST_F(FieldChecksTest, AWrongNumberOrDateGivesBackThePreviousValueWithAnError)
{
    struct Case {
        int field;
        const char* typed;
        const char* error;
    };
    const Case cases[] = {
        {2, "12a", "Valore numerico errato (12a)"},
        {2, "abc", "Valore numerico errato (abc)"},
        {3, "abc", "Data \"abc\" errata"},
        {3, "31/02/2025", "Data \"31/02/2025\" errata"},
        {4, "30/02/2024", "Data \"30/02/2024\" errata"},
        {4, "5/99999999/2020", "Data \"5/99999999/2020\" errata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs().Clear();
        EXPECT_EQ(leave(c.field, QString::fromUtf8(c.typed), 1, QString(), "1,00"), "1,00");
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains(QString::fromUtf8(c.error)))
            << dialogs().last().request.text.toStdString();
    }
}

// Each character the code page lacks is one '?' in the cell, so the cell shows what is stored and
// is cut on its stored length.
TEST_F(FieldChecksTest, TextOutsideTheCodePageIsFittedAsStored)
{
    EXPECT_EQ(leave(1, QStringLiteral("Bar \U0001F600 Sport")), "Bar ? Sport");
    EXPECT_EQ(leave(1, QStringLiteral("\u6771\u4EAC \u20AC")), QStringLiteral("?? \u20AC"));
    EXPECT_EQ(leave(5, QStringLiteral("ab\U0001F600cdef")), "AB?CD");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(FieldChecksTest, FiscalChecksInSeparateFields)
{
    struct Case {
        int field;
        QString cell;
        QStringList errors;
    };
    const QString fiscal = ValidFiscalCode();
    const Case cases[] = {
        {6, "01234560017", {}},
        {6, "01234560018", {"Partita IVA errata"}},
        {7, fiscal, {}},
        {7, fiscal.toLower(), {}},
        // A company's fiscal code is its VAT number.
        {7, "01234560017", {}},
        {7, "1234567890123456", {"Codice Fiscale errato"}},
        {6, "", {}},
        {1, "01234560018", {}},
    };
    for (const Case& c : cases) {
        QString cell = c.cell;
        EXPECT_EQ(CheckFiscalField(special, c.field, cell), c.errors) << c.cell.toStdString();
    }
    QString lower = fiscal.toLower();
    CheckFiscalField(special, 7, lower);
    EXPECT_EQ(lower, fiscal);
}

TEST_F(FieldChecksTest, FiscalChecksWhenOneFieldHoldsBoth)
{
    special.fiscalCode = special.vatNumber;
    const QStringList both{QStringLiteral("Dati Fiscali errati")};
    QString vat = QStringLiteral("01234560017");
    EXPECT_TRUE(CheckFiscalField(special, 6, vat).isEmpty());
    QString fiscal = ValidFiscalCode();
    EXPECT_TRUE(CheckFiscalField(special, 6, fiscal).isEmpty());
    QString wrong = QStringLiteral("01234560018");
    EXPECT_EQ(CheckFiscalField(special, 6, wrong), both);
}

TEST_F(FieldChecksTest, DuplicateKeysSkipTheElementBeingModified)
{
    archive->DAT.CAMPO_EL_CONTR = 1;
    special.duplicateControl = 1;
    ELEM* rossi = test::AppendTestElement(*archive, 1, test::MakeTestRecord(*archive, {{1, "ROSSI"}}));
    test::AppendTestElement(*archive, 2, test::MakeTestRecord(*archive, {{1, "BIANCHI"}}));

    const QString key = EditedFieldDuplicateKey(archive.get(), special, 1, "Rossi", "", "");
    EXPECT_EQ(key, "Rossi");
    // Inserting: any element holding the key is a duplicate.
    EXPECT_TRUE(IsDuplicateOfAnotherElement(archive.get(), key, nullptr));
    // Modifying ROSSI itself: its own unchanged value is no duplicate, another's is.
    EXPECT_FALSE(IsDuplicateOfAnotherElement(archive.get(), key, rossi));
    EXPECT_TRUE(IsDuplicateOfAnotherElement(archive.get(), "BIANCHI", rossi));
    EXPECT_FALSE(IsDuplicateOfAnotherElement(archive.get(), "  ", nullptr));
    // Other fields have no key.
    EXPECT_TRUE(EditedFieldDuplicateKey(archive.get(), special, 2, "Rossi", "", "").isEmpty());
}

TEST_F(FieldChecksTest, TheFiscalPairIsTheKeyOfBothFiscalFields)
{
    archive->DAT.ContrDuplPivaCodFiscOk = true;
    EXPECT_EQ(EditedFieldDuplicateKey(archive.get(), special, 6, "x", "0123", "RSS"), "0123RSS");
    EXPECT_EQ(EditedFieldDuplicateKey(archive.get(), special, 7, "x", "0123", "0123"), "0123");
    EXPECT_TRUE(EditedFieldDuplicateKey(archive.get(), special, 1, "x", "0123", "RSS").isEmpty());
    EXPECT_EQ(DuplicateElementMessage(archive.get()).left(12), "ATTENZIONE, ");
    EXPECT_TRUE(DuplicateElementMessage(archive.get()).endsWith("\" duplicato"));
}

TEST(FieldRules, LeavingARowByRuleAndMode)
{
    struct Case {
        int modif;
        bool insert, modify, checksOn, changed, movedAway, blank;
        FieldLeaveAction expected;
    };
    using A = FieldLeaveAction;
    const Case cases[] = {
        // 1: confirm a change in modify mode only.
        {1, false, true, true, true, true, false, A::AskConfirmation},
        {1, false, true, true, false, true, false, A::None},
        {1, true, false, true, true, true, false, A::None},
        {1, false, true, false, true, true, false, A::None},
        // 2: never changed, with or without the checks, in insert mode too.
        {2, false, true, false, true, true, false, A::RestoreWithError},
        {2, true, false, false, true, true, false, A::RestoreWithError},
        {2, true, false, true, false, true, false, A::None},
        // 3: required, only once the cursor has left the row.
        {3, true, false, true, false, true, true, A::RequiredError},
        {3, false, true, true, true, true, true, A::RequiredError},
        {3, true, false, true, false, false, true, A::None},
        {3, true, false, false, false, true, true, A::None},
        {3, true, false, true, false, true, false, A::None},
        // 4: as 1 when modifying; when inserting its rule works on the keys, not on leaving.
        {4, false, true, true, true, true, false, A::AskConfirmation},
        {4, true, false, true, true, true, false, A::None},
        {0, false, true, true, true, true, true, A::None},
    };
    for (const Case& c : cases) {
        FieldLeaveState state;
        state.modif = c.modif;
        state.insertMode = c.insert;
        state.modifyMode = c.modify;
        state.checksOn = c.checksOn;
        state.textChanged = c.changed;
        state.movedAway = c.movedAway;
        state.leftBlank = c.blank;
        EXPECT_EQ(DecideFieldLeaveAction(state), c.expected)
            << "MODIF " << c.modif << " insert " << c.insert << " checks " << c.checksOn << " changed " << c.changed;
    }
    EXPECT_TRUE(MustRemoveValueNotToInsert(4, true, true, "x"));
    EXPECT_FALSE(MustRemoveValueNotToInsert(4, true, true, ""));
    EXPECT_FALSE(MustRemoveValueNotToInsert(4, false, true, "x"));
    EXPECT_FALSE(MustRemoveValueNotToInsert(4, true, false, "x"));
    EXPECT_FALSE(MustRemoveValueNotToInsert(1, true, true, "x"));
}

TEST_F(FieldChecksTest, FieldRuleErrorsNameTheField)
{
    ShowFieldRuleError("Codice", kFieldLockedSuffix);
    ShowFieldRuleError("Codice", kFieldRequiredSuffix);
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().shown()[0].request.text.endsWith(
        "Campo \"Codice\" non modificabile (sbloccabile da Archivi ... Dati Campi)"));
    EXPECT_TRUE(dialogs().shown()[1].request.text.endsWith("Campo \"Codice\" obbligatorio"));
}

TEST(EditorColours, HashColoursAndTheExpiryRule)
{
    EXPECT_EQ(ColourAfterHash("Rosso  #255"), 255);
    EXPECT_EQ(ColourAfterHash("A#1#65535"), 65535);
    EXPECT_EQ(ColourAfterHash("Rosso 255"), 0);
    EXPECT_EQ(ColourAfterHash("Rosso #"), 0);
    EXPECT_EQ(ColourFromDigits("c 12 34"), 1234);
    EXPECT_EQ(ColourFromDigits(""), 0);
    EXPECT_EQ(ValueWithColour("Rosso", 255), "Rosso  #255");
    EXPECT_EQ(ValueWithColour("Rosso  #12", 255), "Rosso  #255");

    const int today = MakeDateKey35(15, 3, 2024);
    const int farAway = MakeDateKey35(15, 3, 2025);
    // Expiry not near: the marked customer gets the calm colour, every other element none.
    EXPECT_EQ(ApplyExpiryColour(0, today, 30, farAway, true), kExpiryNotNearColour);
    EXPECT_EQ(ApplyExpiryColour(0, today, 30, farAway, false), 0);
    EXPECT_EQ(ApplyExpiryColour(0x123456, today, 30, farAway, false), 0);
    // Near, past or missing: pink unless the element has its own colour.
    EXPECT_EQ(ApplyExpiryColour(0, today, 30, today + 10, false), kExpiryNearColour);
    EXPECT_EQ(ApplyExpiryColour(0, today, 30, 0, false), kExpiryNearColour);
    EXPECT_EQ(ApplyExpiryColour(0x123456, today, 30, 0, false), 0x123456);
}

}  // namespace
}  // namespace zel
