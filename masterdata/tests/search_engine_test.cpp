/*
 * Runs SearchEngine without its window on the customers C1 to C5 and compares the codes left
 * showing with the expected ones. A search compiles the condition of a slot, tests the elements
 * and sets their shown flags, and the result table is filled from these; marks and confirmations
 * then turn shown elements into selected ones and close the window. The engine keeps state from
 * one search to the next, such as the last compiled condition type and the confirmed flag, so the
 * order of the searches within a test matters. A few tests call the compiling and matching
 * functions alone.
 */
#include "testsupport/string_lists.h"
#include "masterdata/search_engine.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/system_parameters.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/program_folder_fixture.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

using test::BuildCustomers;
using test::SelectedCodes;
using test::ShownCodes;
using namespace test;

class SearchEngineTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        BuildCustomers(archive_);
        engine_.BindArchive(archive_.get());
        engine_.activeChoice = kActiveAll;
        engine_.closeWindow = [this] { ++closes_; };
    }

    RecArchivio& archive() { return *archive_; }

    // Searches with slot 1 alone and returns the codes shown afterwards. The flags passed on are,
    // in order: search the whole archive instead of the shown elements, honour a negated choice,
    // show everything without filters, and use the other slots too.
    QStringList Search(int field, int choice, const QString& value, bool wholeArchive = true)
    {
        engine_.conditionSlots[0] = SearchSlot{field, choice, value};
        engine_.RunSearchConditions(wholeArchive, true, false, false);
        return ShownCodes(archive());
    }

    // Declared before engine_, which is bound to a pointer from it; members are destroyed in
    // reverse order, so the archive outlives the engine.
    ArchiveDescriptor archive_;
    SearchEngine engine_;
    int closes_ = 0;
};

using zel::testing::Codes;

TEST(SearchConditionChoice, CompilesToTheTableTypes)
{
    // The choices 10 to 13 are the negated ones and compile to the types of their positive
    // partners, 0, 1, 8 and 9. The type alone therefore does not tell whether a result must be
    // inverted; IsNegatedChoice does.
    const int expected[kConditionChoiceCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 8, 9};
    for (int choice = 0; choice < kConditionChoiceCount; ++choice) {
        EXPECT_EQ(SetConditionTypeFromChoice(choice, QStringLiteral("A")), expected[choice]) << choice;
        EXPECT_EQ(IsNegatedChoice(choice), choice >= 10) << choice;
    }
    // A star turns "starts with" into a wildcard search if it is the first character after leading
    // blanks. For "contains" it is an ordinary character.
    EXPECT_EQ(SetConditionTypeFromChoice(kChoiceStartsWith, QStringLiteral("  *a")), kTypeWildcard);
    EXPECT_EQ(SetConditionTypeFromChoice(kChoiceNotStartsWith, QStringLiteral("*")), kTypeWildcard);
    EXPECT_EQ(SetConditionTypeFromChoice(kChoiceContains, QStringLiteral("*a")), kTypeContains);
    EXPECT_FALSE(ChoiceNeedsValue(kChoiceDuplicates));
    EXPECT_FALSE(ChoiceNeedsValue(kChoiceNotDuplicates));
    EXPECT_TRUE(ChoiceNeedsValue(kChoiceInList));
}

TEST(SearchConditionChoice, WildcardTestsOnlyTheCommonPositions)
{
    // The second character must be A: RAMO has it, ROMA has O there. R and the empty text end
    // before that position, so nothing speaks against them and they match. A star accepts whatever
    // stands in its place.
    EXPECT_TRUE(MatchWildcardPrefix(QStringLiteral("*A"), QStringLiteral("RAMO")));
    EXPECT_FALSE(MatchWildcardPrefix(QStringLiteral("*A"), QStringLiteral("ROMA")));
    EXPECT_TRUE(MatchWildcardPrefix(QStringLiteral("*A"), QStringLiteral("R")));
    EXPECT_TRUE(MatchWildcardPrefix(QStringLiteral("*A"), QString()));
    EXPECT_TRUE(MatchWildcardPrefix(QStringLiteral("*"), QStringLiteral("ANY")));
    EXPECT_TRUE(MatchWildcardPrefix(QStringLiteral("AB*D"), QStringLiteral("ABCD")));
    EXPECT_FALSE(MatchWildcardPrefix(QStringLiteral("AB*D"), QStringLiteral("ABCE")));
}

TEST_F(SearchEngineTest, ConditionTableOnTheFixture)
{
    const struct {
        int field;
        int choice;
        const char* value;
        QStringList expected;
    } cases[] = {
        {kName, kChoiceContains, "", Codes({"C1", "C2", "C3", "C4", "C5"})},
        {kAllFieldsChoice, kChoiceContains, "", Codes({"C1", "C2", "C3", "C4", "C5"})},
        // Padded to the 30 characters of the field: Rossini is not equal to rossi.
        {kName, kChoiceEqual, "rossi", Codes({"C1", "C2"})},
        {kName, kChoiceDifferent, "rossi", Codes({"C3", "C4", "C5"})},
        {kName, kChoiceStartsWith, "ross", Codes({"C1", "C2", "C3"})},
        {kName, kChoiceNotStartsWith, "ross", Codes({"C4", "C5"})},
        {kName, kChoiceNotContains, "ROSS", Codes({"C4", "C5"})},
        // Second character I of the raw field text (M is followed by blanks).
        {kCity, kChoiceStartsWith, "*i", Codes({"C1"})},
        // Beyond the field's two characters nothing is tested.
        {kActive, kChoiceStartsWith, "**X", Codes({"C1", "C2", "C3", "C4", "C5"})},
        {kCity, kChoiceStartsWith, "*", Codes({"C1", "C2", "C3", "C4", "C5"})},
        // A piece of the list text is found (M too); the empty value never is.
        {kCity, kChoiceInList, "MI|TO|RM", Codes({"C1", "C2", "C3", "C4"})},
        {kCity, kChoiceInList, "mi | rm", Codes({"C1", "C3", "C4"})},
        {kCity, kChoiceInList, "XTOX", Codes({"C2"})},
        {kCity, kChoiceNotInList, "MI|TO|RM", Codes({"C5"})},
        {kCity, kChoiceNotInList, "TO", Codes({"C1", "C3", "C4", "C5"})},
        // Numbers on a number field, text order on a text field.
        {kAmount, kChoiceGreater, "100", Codes({"C2", "C4"})},
        {kAmount, kChoiceGreaterOrEqual, "100", Codes({"C2", "C3", "C4"})},
        {kAmount, kChoiceLess, "1.000,00", Codes({"C1", "C2", "C3", "C5"})},
        {kAmount, kChoiceLessOrEqual, "abc", Codes({})},
        {kNote, kChoiceGreater, "100", Codes({"C1", "C2", "C4", "C5"})},
        // Dates by their keys; an empty date counts as 0.
        {kDate, kChoiceGreaterOrEqual, "01/02/2024", Codes({"C1", "C2", "C5"})},
        {kDate, kChoiceLess, "1/1/2024", Codes({"C3", "C4"})},
        {kDate, kChoiceEqual, "01/02/2024", Codes({"C1"})},
    };
    // Each search covers the whole archive, so a case does not depend on what the one before it
    // left showing, and cases can be added in any order.
    for (const auto& c : cases)
        EXPECT_EQ(Search(c.field, c.choice, QString::fromLatin1(c.value)), c.expected)
            << "field " << c.field << " choice " << c.choice << " value " << c.value;
}

TEST_F(SearchEngineTest, AllFieldsAllowsOnlyContainsAndSearchesTheWholeRecord)
{
    // "Equal" is not possible over all fields. The engine replaces it by "contains" and writes
    // that back into the slot, so the form shows what was really searched; the negated form of
    // "contains" is kept.
    EXPECT_EQ(Search(kAllFieldsChoice, kChoiceEqual, QStringLiteral("mi")), Codes({"C1"}));
    EXPECT_EQ(engine_.conditionSlots[0].conditionChoice, kChoiceContains);
    EXPECT_EQ(Search(kAllFieldsChoice, kChoiceNotContains, QStringLiteral("ross")), Codes({"C4", "C5"}));
    EXPECT_EQ(engine_.conditionSlots[0].conditionChoice, kChoiceNotContains);
}

TEST(SearchValueTest, InListIsASubstringOfTheListText)
{
    CompiledSearchCondition condition;
    condition.SearchConditionType = kTypeInList;
    condition.searchText = QStringLiteral("MI|TO|RM");
    const struct {
        const char* value;
        bool found;
    } cases[] = {
        {"MI        ", true}, {"TO", true}, {"M", true}, {"O|R", true}, {"I|T", true}, {"mi", true},
        {"MX", false},        {"", false},  {"   ", false}, {"MI|RM", false},
    };
    // The value is trimmed and then looked for in the list text as a whole, ignoring case. So O|R
    // is found across a separator, while MI|RM is not, because TO stands between the two. A blank
    // value is refused before that, as an empty text would be found everywhere.
    for (const auto& c : cases)
        EXPECT_EQ(TestSearchValue(condition, QString::fromLatin1(c.value), false), c.found) << c.value;
}

TEST_F(SearchEngineTest, LettersAndDigitsOnlyReducesTheSearchTextUnlessTheLastSearchStartedWith)
{
    engine_.lettersAndDigitsOnly = true;
    // Gives the first step a defined predecessor. With "starts with" here, c-1 would keep its
    // hyphen and would not equal the reduced code C1.
    engine_.condition.SearchConditionType = kTypeContains;
    // In order: each search's reduction depends on the type the search before it compiled to.
    const struct {
        int field;
        int choice;
        const char* value;
        QStringList expected;
    } steps[] = {
        // Reduced to C1 and compared with the reduced values, without the padding.
        {kCode, kChoiceEqual, "c-1", Codes({"C1"})},
        // Reduced to "I": the wildcard is gone; only the empty value agrees with it.
        {kCity, kChoiceStartsWith, "*I", Codes({"C5"})},
        {kCity, kChoiceStartsWith, "T", Codes({"C2"})},
        // After "che iniziano con" the text stays: the "*" works on the reduced values.
        {kCity, kChoiceStartsWith, "*I", Codes({"C1", "C4", "C5"})},
        // The list is reduced like any text: "MITO".
        {kCity, kChoiceInList, "M-I|T.O", Codes({"C1", "C2", "C4"})},
        // The number is read from the reduced text: 995.
        {kAmount, kChoiceGreater, "99,5", Codes({"C4"})},
        {kCity, kChoiceStartsWith, "M", Codes({"C1", "C4"})},
        // Not reduced after "che iniziano con": 99,5.
        {kAmount, kChoiceGreater, "99,5", Codes({"C2", "C3", "C4"})},
    };
    for (const auto& step : steps)
        EXPECT_EQ(Search(step.field, step.choice, QString::fromLatin1(step.value)), step.expected)
            << "field " << step.field << " choice " << step.choice << " value " << step.value;
}

TEST_F(SearchEngineTest, SlotsCombineWithAndInOrder)
{
    // Slot 1 finds C1, C2 and C3, and slot 2 takes away C2 from TO. Slot 3 is filled in from the
    // start but has no effect until slot3Shown is set; then only Rossini, C3, contains "ini".
    engine_.slot2Shown = true;
    engine_.conditionSlots[0] = SearchSlot{kAllFieldsChoice, kChoiceContains, QStringLiteral("ross")};
    engine_.conditionSlots[1] = SearchSlot{kCity, kChoiceNotContains, QStringLiteral("TO")};
    engine_.conditionSlots[2] = SearchSlot{kName, kChoiceContains, QStringLiteral("ini")};
    engine_.RunSearchConditions(true, true, false, true);
    EXPECT_EQ(ShownCodes(archive()), Codes({"C1", "C3"}));

    engine_.slot3Shown = true;
    engine_.RunSearchConditions(true, true, false, true);
    EXPECT_EQ(ShownCodes(archive()), Codes({"C3"}));
    // Slot 1 keeps its own condition.
    EXPECT_EQ(engine_.conditionSlots[0].valueText, QStringLiteral("ross"));

    // Without AllSlots only slot 1 counts.
    engine_.RunSearchConditions(true, true, false, false);
    EXPECT_EQ(ShownCodes(archive()), Codes({"C1", "C2", "C3"}));
}

TEST_F(SearchEngineTest, NegationOnTheShownElementsKeepsOnlyPreviouslyShown)
{
    EXPECT_EQ(Search(kCity, kChoiceContains, QStringLiteral("M")), Codes({"C1", "C3", "C4"}));
    // C5 does not start with "ross" either, but the search before had hidden it, and inverting a
    // result must not bring back elements outside the searched set.
    EXPECT_EQ(Search(kName, kChoiceNotStartsWith, QStringLiteral("ross"), false), Codes({"C4"}));
    // On the whole archive the result is simply inverted.
    EXPECT_EQ(Search(kName, kChoiceNotStartsWith, QStringLiteral("ross"), true), Codes({"C4", "C5"}));
}

TEST_F(SearchEngineTest, NegationNeedsTheRecordFlag)
{
    engine_.conditionSlots[0] = SearchSlot{kName, kChoiceNotContains, QStringLiteral("ross")};
    // With the second flag off, the negated choice runs as its positive partner, so the elements
    // that do contain "ross" are shown.
    engine_.RunSearchConditions(true, false, false, false);
    EXPECT_EQ(ShownCodes(archive()), Codes({"C1", "C2", "C3"}));
}

TEST_F(SearchEngineTest, DuplicatesAndNonDuplicates)
{
    // C1 and C2 have the same name. The first of them counts as the original and is left out
    // unless showOriginalDuplicates asks for it.
    EXPECT_EQ(Search(kName, kChoiceDuplicates, QString()), Codes({"C2"}));
    engine_.showOriginalDuplicates = true;
    EXPECT_EQ(Search(kName, kChoiceDuplicates, QString()), Codes({"C1", "C2"}));

    engine_.showOriginalDuplicates = false;
    // Inverting the list without originals, which is C2 alone, would let C1 through as if its name
    // were unique. So the engine switches showOriginalDuplicates on for this choice, inverts C1
    // and C2, and leaves the setting on afterwards.
    EXPECT_EQ(Search(kName, kChoiceNotDuplicates, QString()), Codes({"C3", "C4", "C5"}));
    EXPECT_TRUE(engine_.showOriginalDuplicates);

    // On the shown elements only: C1 hidden, so ROSSI has no duplicate left.
    for (ELEM& e : archive().Elements)
        e.ValidoGrd = e.CodiceInt != 1;
    EXPECT_EQ(Search(kName, kChoiceDuplicates, QString(), false), Codes({}));
}

TEST_F(SearchEngineTest, ActiveFilter)
{
    const struct {
        int choice;
        QStringList expected;
    } cases[] = {{kActiveYes, Codes({"C1", "C2", "C4", "C5"})},
                 {kActiveNo, Codes({"C3"})},
                 {kActiveAll, Codes({"C1", "C2", "C3", "C4", "C5"})}};
    for (const auto& c : cases) {
        engine_.activeChoice = c.choice;
        EXPECT_EQ(Search(kName, kChoiceContains, QString()), c.expected) << c.choice;
    }
    // "Vis. tutti" shows everything, without filters.
    engine_.activeChoice = kActiveNo;
    // The third flag overrides the filter, which by itself would leave C3 alone.
    engine_.RunSearchConditions(false, false, true, false);
    EXPECT_EQ(engine_.shownCount, 5);
}

TEST_F(SearchEngineTest, ActiveFilterCaptionAndHint)
{
    EXPECT_EQ(ActiveFilterCaption(&archive()), QStringLiteral(" Attivo "));
    archive().DatiCampi[kActive].NomeCampo = QStringLiteral("in uso");
    // The caption raises the first letter of the field's name, while the hint quotes the name
    // exactly as the archive has it.
    EXPECT_EQ(ActiveFilterCaption(&archive()), QStringLiteral(" In uso "));
    EXPECT_TRUE(ActiveFilterHint(&archive()).endsWith(QStringLiteral(" Attivi (controlla il campo \"in uso\")")));
    // With 0 the archive has no field for the active state, so there is nothing to filter by.
    archive().DAT.iNcAttivo = 0;
    EXPECT_FALSE(engine_.ActiveFilterShown());
}

TEST_F(SearchEngineTest, StockFilterWithComposedArticles)
{
    ArchiveDescriptor articles;
    BuildSearchArchive(articles, AArticoli78, {{"Codice", 6, 0}, {"Qta", 8, 1}, {"Composto", 1, 0}});
    articles->DAT.TipoArchArticoliOk = true;
    // The roles 22 and 59 point to fields by number: the quantity is in field 2, the mark for
    // composed articles in field 3. The condition in run() is empty and matches every article, so
    // the results depend on the stock filter alone.
    articles->DAT.CorrCampiDef3[22] = 2;
    articles->DAT.CorrCampiDef3[59] = 3;
    AddSearchElement(*articles, {"A1", "5", "N"});
    AddSearchElement(*articles, {"A2", "0", "S"});
    AddSearchElement(*articles, {"A3", "-2", ""});
    AddSearchElement(*articles, {"A4", "", "s"});
    AddSearchElement(*articles, {"A5", "1,5", ""});
    SearchEngine engine;
    engine.BindArchive(articles.get());
    engine.stockChoice = kStockPositive;
    auto run = [&] {
        engine.conditionSlots[0] = SearchSlot{1, kChoiceContains, QString()};
        engine.RunSearchConditions(true, true, false, false);
        return ShownCodes(*articles);
    };
    // A1 with 5 and A5 with 1,5 are above zero. The option then adds the composed articles without
    // stock: A2 with 0 and A4, whose empty quantity counts as zero and whose mark is a small s. A3
    // has -2 and no mark, so it stays out.
    EXPECT_EQ(run(), Codes({"A1", "A5"}));
    engine.showComposedZeroStock = true;
    EXPECT_EQ(run(), Codes({"A1", "A2", "A4", "A5"}));
    // Without the production module the check box is hidden, so off.
    ProductionModuleOff = true;
    EXPECT_EQ(run(), Codes({"A1", "A5"}));
    // A global setting that later tests would inherit. It is put back even if the check above
    // fails, since EXPECT lets the test go on.
    ProductionModuleOff = false;
    engine.stockChoice = kStockAny;
    EXPECT_EQ(run().size(), 5);
    // Role 22 without a field: nothing is filtered.
    articles->DAT.CorrCampiDef3[22] = 0;
    engine.stockChoice = kStockPositive;
    EXPECT_EQ(run().size(), 5);
}

TEST_F(SearchEngineTest, InitialResultLimitAndReversedOrder)
{
    archive().DAT.NumElemRicerca = 3;
    engine_.PrepareSearchForm(false, true);
    engine_.FillSearchResultTable(true);
    EXPECT_EQ(ShownCodes(archive()), Codes({"C1", "C2", "C3"}));
    // The heading row and three results.
    EXPECT_EQ(engine_.table.rowCount(), 4);
    EXPECT_EQ(engine_.table.cell(1, 2), QStringLiteral("C1"));

    archive().DAT.RicercaInversaOk = true;
    engine_.PrepareSearchForm(false, true);
    engine_.FillSearchResultTable(true);
    // The limit now counts from the end of the archive, and the rows are filled from the bottom
    // up: C3 goes to row 3 and C5 to row 1. The numbers in column 0 still run from the top.
    EXPECT_EQ(ShownCodes(archive()), Codes({"C3", "C4", "C5"}));
    // Upwards: the first shown element is in the last row.
    EXPECT_EQ(engine_.table.cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(engine_.table.cell(1, 2), QStringLiteral("C5"));
    EXPECT_EQ(engine_.table.cell(3, 2), QStringLiteral("C3"));

    archive().DAT.RicercaInversaOk = false;
    archive().DAT.NumElemRicerca = 10;
    engine_.PrepareSearchForm(false, true);
    engine_.FillSearchResultTable(true);
    EXPECT_EQ(engine_.shownCount, 5);
    EXPECT_EQ(engine_.table.rowCount(), 101);
}

TEST_F(SearchEngineTest, ResultTableGrowsAndResetsWhenResultsAreHidden)
{
    archive().DAT.NumElemRicerca = 2;
    engine_.PrepareSearchForm(false, true);
    EXPECT_EQ(engine_.table.rowCount(), 3);
    Search(kName, kChoiceContains, QString());
    EXPECT_EQ(engine_.table.rowCount(), 6);
    EXPECT_EQ(engine_.table.cell(0, 3), QStringLiteral("Nome"));
    EXPECT_EQ(engine_.table.cell(2, 3), QStringLiteral("ROSSI"));
    Search(kName, kChoiceContains, QStringLiteral("verdi"));
    // The table grows with the results, here to five and the heading row, but does not shrink for
    // a shorter result. The rows left over must be emptied, or the names of the search before
    // would still stand below C5.
    EXPECT_EQ(engine_.table.rowCount(), 6);
    EXPECT_EQ(engine_.table.cell(1, 2), QStringLiteral("C5"));
    EXPECT_TRUE(engine_.table.cell(2, 2).isEmpty());

    engine_.showResults = false;
    engine_.FillSearchResultTable(false);
    EXPECT_EQ(engine_.table.rowCount(), kEmptyResultRows);
    EXPECT_TRUE(engine_.table.cell(1, 2).isEmpty());
}

TEST_F(SearchEngineTest, OkWithoutMarkConfirmsTheCurrentRow)
{
    engine_.singleSelection = false;
    Search(kName, kChoiceStartsWith, QStringLiteral("ross"));
    engine_.currentRow = 2;
    // No row is marked, so the current one is taken: row 2 of C1, C2 and C3.
    engine_.ConfirmMarkedElements();
    EXPECT_TRUE(engine_.confirmed);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(SelectedCodes(archive()), Codes({"C2"}));
    EXPECT_EQ(archive().PElemtr->CodiceInt, 2);
}

TEST_F(SearchEngineTest, MarksInMultipleSelectionAndTheFirstInListOrder)
{
    engine_.singleSelection = false;
    archive().DAT.RicercaInversaOk = true;
    Search(kName, kChoiceStartsWith, QStringLiteral("ross"));
    // Rows run upwards: row 1 is C3, row 3 is C1.
    engine_.ToggleRowMark(1);
    engine_.ToggleRowMark(3);
    engine_.ToggleRowMark(2);
    engine_.ToggleRowMark(2);
    // Row 2 was marked and unmarked again, which leaves two marks. Row 1 was marked first, yet
    // PElemtr ends up on C1, because the first selected element is sought in the order of the
    // archive and not of the rows or clicks.
    EXPECT_EQ(engine_.MarkedRowCount(), 2);
    EXPECT_FALSE(engine_.confirmed);
    archive().Elements.last()->ValidoSel = true;  // hidden: never selected
    engine_.ConfirmMarkedElements();
    EXPECT_EQ(SelectedCodes(archive()), Codes({"C1", "C3"}));
    EXPECT_EQ(archive().PElemtr->CodiceInt, 1);
}

TEST_F(SearchEngineTest, SingleSelectionMarkConfirmsAndCloses)
{
    engine_.singleSelection = true;
    Search(kName, kChoiceStartsWith, QStringLiteral("ross"));
    engine_.ToggleRowMark(3);
    EXPECT_TRUE(engine_.confirmed);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(SelectedCodes(archive()), Codes({"C3"}));
    // Once confirmed the grid no longer reacts.
    engine_.ToggleRowMark(1);
    EXPECT_EQ(SelectedCodes(archive()), Codes({"C3"}));
}

TEST_F(SearchEngineTest, SingleResultIsConfirmedAtOnce)
{
    engine_.selectIfOnlyOne = true;
    engine_.singleSelection = false;
    // Three results, so nothing is confirmed. The next search leaves C4 alone and confirms it
    // within the search itself, even though multiple selection is on.
    Search(kName, kChoiceStartsWith, QStringLiteral("ross"));
    EXPECT_FALSE(engine_.confirmed);
    Search(kName, kChoiceContains, QStringLiteral("bian"));
    EXPECT_TRUE(engine_.confirmed);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(archive().PElemtr->CodiceInt, 4);
}

TEST_F(SearchEngineTest, AutoConfirmSingleResultBeforeTheWindow)
{
    Search(kName, kChoiceContains, QStringLiteral("bian"));
    // The single result is not enough without the option. The option is set after the search on
    // purpose, since the search would otherwise confirm C4 itself before AutoConfirmSingleResult
    // is called.
    EXPECT_FALSE(engine_.AutoConfirmSingleResult());
    engine_.selectIfOnlyOne = true;
    EXPECT_TRUE(engine_.AutoConfirmSingleResult());
    EXPECT_TRUE(engine_.autoConfirmed);
    EXPECT_EQ(SelectedCodes(archive()), Codes({"C4"}));
}

TEST_F(SearchEngineTest, ClosingWithoutConfirmationLeavesNoElement)
{
    Search(kName, kChoiceContains, QString());
    archive().PElemtr = archive().PE();
    // Nothing was confirmed, so even an element set beforehand is cleared, and a caller that reads
    // PElemtr gets null as the sign of a cancelled search. After a confirmation it stays.
    engine_.WindowClosed();
    EXPECT_EQ(archive().PElemtr, nullptr);

    engine_.currentRow = 1;
    engine_.ConfirmMarkedElements();
    engine_.WindowClosed();
    ASSERT_NE(archive().PElemtr, nullptr);
    EXPECT_EQ(archive().PElemtr->CodiceInt, 1);
}

TEST_F(SearchEngineTest, ConfirmAllShownAndWholeArchive)
{
    engine_.allowAll = true;
    Search(kCity, kChoiceContains, QStringLiteral("M"));
    engine_.ConfirmAllShownElements();
    EXPECT_EQ(SelectedCodes(archive()), Codes({"C1", "C3", "C4"}));
    EXPECT_EQ(archive().PElemtr->CodiceInt, 1);

    engine_.confirmed = false;
    Search(kCity, kChoiceContains, QStringLiteral("XX"));
    // No element is shown now, and in that case the whole archive is selected instead of nothing.
    engine_.ConfirmAllShownElements();
    EXPECT_EQ(SelectedCodes(archive()).size(), 5);
    EXPECT_EQ(archive().PElemtr, archive().PE());

    engine_.confirmed = false;
    Search(kCity, kChoiceContains, QStringLiteral("XX"));
    // The round before left all five selected. Without clearing them the last check could pass
    // even if ConfirmWholeArchive selected none.
    SetAllSelectedFlags(archive().PE(), false);
    engine_.ConfirmWholeArchive();
    EXPECT_EQ(ShownCodes(archive()).size(), 5);
    EXPECT_EQ(SelectedCodes(archive()).size(), 5);
}

TEST_F(SearchEngineTest, SearchWithoutFiltersRestoresTheFilters)
{
    engine_.activeChoice = kActiveNo;
    engine_.slot2Shown = true;
    // As the entry routine left it: slot 1 compiled to "che contengono".
    engine_.condition.SearchConditionType = kTypeContains;
    // Letters and digits only: the blanks between name and town go, so the whole record matches.
    engine_.conditionSlots[0] = SearchSlot{kCity, kChoiceEqual, QStringLiteral("rossi,mi")};
    // The comma is dropped, so "rossimi" is looked for in a record reduced the same way, where
    // name and town follow each other directly. C1 is active and is found although the filter asks
    // for inactive elements. Afterwards the filter returns, but slot 1 stays on all fields with
    // "contains", and slot 2 stays hidden.
    engine_.SearchWholeArchiveWithoutFilters();
    EXPECT_EQ(ShownCodes(archive()), Codes({"C1"}));
    EXPECT_EQ(engine_.conditionSlots[0].fieldChoice, kAllFieldsChoice);
    EXPECT_EQ(engine_.conditionSlots[0].conditionChoice, kChoiceContains);
    EXPECT_FALSE(engine_.slot2Shown);
    EXPECT_EQ(engine_.activeChoice, kActiveNo);
    EXPECT_FALSE(engine_.lettersAndDigitsOnly);
}

}  // namespace
}  // namespace zel
