/*
 * Checks how movement codes are normalised, loaded, looked up and coloured, using a small
 * CodCassa.cmv written afresh for each test. Loading fills the shared MovementCodeList, which the
 * description lookups and the resolving of typed text then read, so those tests load the file
 * first. Sort order and colours also depend on global switches that the tests flip part way
 * through.
 */
#include "accounting/journal_accounts.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/tests/journal_folder_fixture.h"

#include "archive/system_parameters.h"

#include <QDir>

namespace zel {
namespace {

class JournalMovementCodesTest : public test::JournalFolderTest {
protected:
    void SetUp() override
    {
        test::JournalFolderTest::SetUp();
        // Pairs of lines, code then description, out of order so that sorting shows. The text
        // after E0010 must be dropped on loading, since codes() expects the bare code.
        writeFile("Dati/Archivi/CodCassa.cmv", "U0002\r\nAcquisto merci\r\n"
                                               "E0001\r\nVendite al banco\r\n"
                                               "X0001\r\nNota\r\n"
                                               "E0010   resto della riga\r\nAffitti attivi\r\n"
                                               "U0001\r\nAffitti passivi\r\n");
    }

    static QStringList codes()
    {
        QStringList list;
        for (const RecMovementCode& entry : MovementCodeList)
            list << entry.code;
        return list;
    }
};

TEST_F(JournalMovementCodesTest, CodesAreNormalised)
{
    struct Case {
        const char* typed;
        bool zeroFill;
        const char* result;
    };
    // A leading + becomes E and - becomes U. Zero filling pads one or two digits to four, so "u12"
    // gives U0012, but leaves "E123" and a bare letter as they are.
    const Case cases[] = {
        {"+5", true, "E0005"},    {"+12", true, "E0012"},   {"-3", true, "U0003"},  {" e1 ", true, "E0001"},
        {"E123", true, "E123"},   {"u12", true, "U0012"},   {"E1234", true, "E1234"}, {"E", true, "E"},
        {"+12", false, "E12"},    {"x0001", false, "X0001"}, {"", true, ""},         {"-", true, "U"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeMovementCode(c.typed, c.zeroFill), c.result) << c.typed;
}

TEST_F(JournalMovementCodesTest, ListIsLoadedAndSorted)
{
    // By code until the personalisation file switches the description order on.
    EXPECT_EQ(LoadMovementCodeList(path("Dati/Archivi/CodCassa.cmv"), true), 5);
    EXPECT_EQ(codes(), QStringList({"E0001", "E0010", "U0001", "U0002", "X0001"}));
    EXPECT_EQ(MovementCodeList[1].description, "Affitti attivi");

    SortMovementCodesByDescription = true;
    EXPECT_EQ(LoadMovementCodeList(path("Dati/Archivi/CodCassa.cmv"), true), 5);
    // The letter still groups the codes and the description orders only within a group: Acquisto
    // merci (U0002) comes after Vendite al banco (E0001).
    EXPECT_EQ(codes(), QStringList({"E0010", "E0001", "U0002", "U0001", "X0001"}));
    // Appending without clearing.
    EXPECT_EQ(LoadMovementCodeList(path("Dati/Archivi/CodCassa.cmv"), false), 5);
    EXPECT_EQ(MovementCodeList.size(), 10u);
    // A missing file counts 0 entries, yet the clearing still empties the ten loaded before.
    EXPECT_EQ(LoadMovementCodeList(path("Dati/Archivi/Manca.cmv"), true), 0);
    EXPECT_TRUE(MovementCodeList.empty());

    LoadMovementCodeList(path("Dati/Archivi/CodCassa.cmv"), true);
    EXPECT_EQ(GetLoadedCodeDescription("U0001"), "Affitti passivi");
    EXPECT_EQ(GetLoadedCodeDescription("u0001"), "");
    // The flag selects the income side: E0010 is found only with true, while the comment code
    // X0001 is found with false.
    EXPECT_EQ(FindLoadedCodeByDescription("Affitti attivi", true), "E0010");
    EXPECT_EQ(FindLoadedCodeByDescription("Affitti attivi", false), "");
    EXPECT_EQ(FindLoadedCodeByDescription("Nota", false), "X0001");
}

TEST_F(JournalMovementCodesTest, TypedCodesAreResolved)
{
    LoadMovementCodeList(path("Dati/Archivi/CodCassa.cmv"), true);
    // "affitti" fits both E0010 and U0001, and the earlier in the list wins. Text matching nothing
    // gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"x", "X0001"},       // a lone X: the first comment code
        {"a", "a"},           // too short
        {"+5", "+5"},         // left to the caller's normalisation
        {"e123", "e123"},     {"U0001", "U0001"},
        {"affitti", "E0010"},  // description first
        {"PASSIVI", "U0001"}, {"0002", "U0002"},  // then the code
        {"niente", ""},       {"EXTRA LUNGO", ""},
    };
    for (const auto& [typed, code] : cases)
        EXPECT_EQ(ResolveTypedMovementCode(typed), code) << typed;

    // With no list there is no comment code to offer, so the typed x comes back unchanged.
    FreeMovementCodeList();
    EXPECT_EQ(ResolveTypedMovementCode("x"), "x");
}

TEST_F(JournalMovementCodesTest, IncomeAndColours)
{
    // Blanks and lower case are accepted, but a + sign counts as income only once normalised to E.
    const std::tuple<const char*, bool, int> cases[] = {
        {" e0001", true, 0x8000}, {"U0001", false, 0xFF}, {"X0001", false, 0}, {"", false, 0}, {"+1", false, 0},
    };
    for (const auto& [code, income, colour] : cases) {
        EXPECT_EQ(IsIncomeMovementCode(code), income) << code;
        EXPECT_EQ(GetMovementCodeColour(code), colour) << code;
    }
    HighlightIncomeExpenseRows = false;
    EXPECT_EQ(GetMovementCodeColour("E0001"), 0);
}

}  // namespace
}  // namespace zel
