/*
 * Runs the archive search entry points against small archives built in memory, with a scripted
 * user in place of the modal window. Each test puts its clicks into user_, calls an entry point
 * and then checks the selected codes, PElemtr or the returned text. The fixture counts how often
 * the window appears, so tests can also prove that it stayed closed. Settings such as
 * personalisation flags and the archive's active choice must be in place before the call.
 */
#include "testsupport/string_lists.h"
#include "masterdata/archive_search.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/modal_forms.h"
#include "masterdata/search_window.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

using namespace test;

class ArchiveSearchTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        BuildCustomers(CustomersArchive);
        CustomersArchive->DAT.TpRicAttivo = kActiveAll;
        // The script runs whenever a TFormRicer is shown modally. It counts the showing, lets
        // user_ act on the live form and returns the form's own result, so confirming or
        // cancelling inside user_ decides the outcome. With user_ empty the form is left
        // untouched.
        test::ScriptModalFormIfShown<TFormRicer>([this](TFormRicer& form) {
            ++shows_;
            if (user_)
                user_(form);
            return form.result();
        });
    }

    RecArchivio& customers() { return *CustomersArchive; }

    // What the user does while the window is shown.
    std::function<void(TFormRicer&)> user_;
    // Starts at 0 for each test, as GoogleTest builds a new fixture object every time.
    int shows_ = 0;
};

using zel::testing::Codes;

TEST_F(ArchiveSearchTest, UserSearchesMarksAndConfirms)
{
    user_ = [](TFormRicer& form) {
        form.FieldBox[0]->setCurrentIndex(kName);
        form.ConditionBox[0]->setCurrentIndex(kChoiceStartsWith);
        form.ValueBox[0]->setEditText(QStringLiteral("ross"));
        form.ButtonSearchArchiveClick();
        EXPECT_EQ(form.Engine.shownCount, 3);
        // Rows count from 1. With single selection off, GridEnter only marks, so rows 2 and 3 are
        // both marked before the confirmation.
        form.GridEnter(2);
        form.GridEnter(3);
        form.ButtonConfirmClick();
    };
    PersonalisationFlag(40) = false;
    EXPECT_TRUE(SearchArchiveElements(&customers(), QStringLiteral("Clienti"), false, true, false, false, false, false));
    EXPECT_EQ(shows_, 1);
    EXPECT_EQ(SelectedCodes(customers()), Codes({"C2", "C3"}));
    // With several elements marked, the current element is the first of them, C2, and not the last
    // one entered.
    EXPECT_EQ(customers().PElemtr->CodiceInt, 2);
    // The field choice of slot 1 is remembered for customers.
    EXPECT_EQ(PersonalisationInteger(487), kName);
}

TEST_F(ArchiveSearchTest, EnterInSingleSelectionConfirmsThatRow)
{
    user_ = [](TFormRicer& form) {
        // No confirm click follows: with single selection on, entering row 4 both chooses C4 and
        // confirms.
        form.GridEnter(4);
        EXPECT_TRUE(form.Engine.confirmed);
    };
    EXPECT_TRUE(SearchArchiveElements(&customers(), QStringLiteral("Clienti"), true, false, false, false, false, false));
    EXPECT_EQ(SelectedCodes(customers()), Codes({"C4"}));
}

TEST_F(ArchiveSearchTest, CancelLeavesNothingChosen)
{
    // Set to an element beforehand, so that the null pointer expected below proves that cancelling
    // clears it.
    customers().PElemtr = customers().PE();
    user_ = [](TFormRicer& form) {
        form.GridEnter(1);  // single selection off: only marks
        form.ButtonCancelClick();
    };
    PersonalisationFlag(40) = false;
    EXPECT_FALSE(SearchArchiveElements(&customers(), QStringLiteral("Clienti"), false, true, false, false, false, false));
    EXPECT_EQ(customers().PElemtr, nullptr);
    EXPECT_TRUE(SelectedCodes(customers()).isEmpty());
}

// Covers a null archive and one whose load fails. In both cases the search returns false, the
// field picker hands back the text it was given, and no window opens.
TEST_F(ArchiveSearchTest, NilOrMissingArchiveShowsNoWindow)
{
    EXPECT_FALSE(RunArchiveSearch(nullptr, QStringLiteral("X"), QString(), true, false, false, false, false, false, 0, 0));
    QString result;
    PickArchiveFieldValue(1, nullptr, QStringLiteral("abc"), false, result);
    EXPECT_EQ(result, QStringLiteral("abc"));
    // The suppliers archive does not exist: the load reports it.
    ArchiveDescriptor suppliers;
    BuildSearchArchive(suppliers, AFornitori7, {{"Codice", 6, 0}});
    EXPECT_FALSE(SearchArchiveElements(suppliers.get(), QStringLiteral("Fornitori"), true, false, false, false, false, false));
    PickArchiveFieldValue(1, suppliers.get(), QStringLiteral("abc"), false, result);
    EXPECT_EQ(result, QStringLiteral("abc"));
    EXPECT_EQ(shows_, 0);
    // The failed load must be reported to the user, so at least one message is expected.
    EXPECT_FALSE(dialogs().texts().isEmpty());
}

TEST_F(ArchiveSearchTest, PresetRoleSearchesAtOnce)
{
    user_ = [](TFormRicer& form) {
        // These checks run before the script touches the form, so the one hit and the filled value
        // box come from the preset search itself.
        EXPECT_EQ(form.Engine.shownCount, 1);
        EXPECT_EQ(form.ValueBox[0]->currentText(), QStringLiteral("bian"));
        form.ButtonConfirmClick();
    };
    EXPECT_TRUE(RunArchiveSearch(&customers(), QStringLiteral("Clienti"), QStringLiteral("bian"), true, false, false,
                                 false, false, false, 3, kChoiceContains));
    EXPECT_EQ(SelectedCodes(customers()), Codes({"C4"}));
}

TEST_F(ArchiveSearchTest, SingleResultIsConfirmedWithoutTheWindow)
{
    // With this flag on, a search that finds exactly one element takes it directly, which is why
    // no user_ is set and the count of showings stays 0.
    PersonalisationFlag(239) = true;
    EXPECT_TRUE(RunArchiveSearch(&customers(), QStringLiteral("Clienti"), QStringLiteral("verdi"), true, false, false,
                                 false, false, false, 3, kChoiceContains));
    EXPECT_EQ(shows_, 0);
    EXPECT_EQ(customers().PElemtr->CodiceInt, 5);
}

TEST_F(ArchiveSearchTest, SearchForTextShowsTheWindowOnlyWhenSomethingIsFound)
{
    EXPECT_FALSE(SearchArchiveForText(&customers(), QStringLiteral("zzz"), false, false));
    EXPECT_EQ(shows_, 0);

    user_ = [](TFormRicer& form) {
        EXPECT_EQ(form.Engine.shownCount, 3);
        EXPECT_TRUE(form.Engine.singleSelection);
        // This search turns single selection on, so entering row 3 is enough to confirm C3.
        form.GridEnter(3);
    };
    EXPECT_TRUE(SearchArchiveForText(&customers(), QStringLiteral("ross"), false, false));
    // Counts both calls: the one for "zzz" found nothing and opened no window.
    EXPECT_EQ(shows_, 1);
    EXPECT_EQ(customers().PElemtr->CodiceInt, 3);
    // "Attivi" is back to the archive's choice, slot 1's value emptied.
    EXPECT_EQ(SearchForm().Engine.activeChoice, kActiveAll);
    EXPECT_TRUE(SearchForm().Engine.conditionSlots[0].valueText.isEmpty());
}

TEST_F(ArchiveSearchTest, SearchForTextIgnoresTheActiveFilter)
{
    // The archive asks for active elements only, yet the text search must find C3. The last check
    // proves that this choice is back in force afterwards.
    customers().DAT.TpRicAttivo = kActiveYes;
    user_ = [](TFormRicer& form) {
        EXPECT_EQ(form.Engine.shownCount, 1);
        form.ButtonConfirmClick();
    };
    EXPECT_TRUE(SearchArchiveForText(&customers(), QStringLiteral("C3"), true, false));
    EXPECT_EQ(SelectedCodes(customers()), Codes({"C3"}));
    EXPECT_EQ(SearchForm().Engine.activeChoice, kActiveYes);
}

class PickFieldValueTest : public ArchiveSearchTest {
protected:
    void SetUp() override
    {
        // Must run first, as it registers the window script. The customers it builds are then
        // replaced by an archive with two fields.
        ArchiveSearchTest::SetUp();
        BuildSearchArchive(CustomersArchive, AClienti7, {{"Codice", 6, 0}, {"Nome", 20, 0}});
        // Ties the numbers the tests pass to the fields: 1 leads to "Codice" and 3 to "Nome".
        CustomersArchive->DAT.CorrCampiDef3[1] = 1;
        CustomersArchive->DAT.CorrCampiDef3[3] = 2;
        // Far below the 1500 elements added next, so tests can tell a limited list from a search
        // of the whole archive.
        CustomersArchive->DAT.NumElemRicerca = 100;
        for (int i = 1; i <= 1500; ++i)
            AddSearchElement(*CustomersArchive, {QStringLiteral("K%1").arg(i), QStringLiteral("Nome %1").arg(i)});
    }
};

TEST_F(PickFieldValueTest, WithoutTextShowsTheFirstElementsAndKeepsTheText)
{
    user_ = [](TFormRicer& form) {
        // Without a text only the first 100 elements are listed, while the total still counts all
        // 1500.
        EXPECT_EQ(form.Engine.shownCount, 100);
        EXPECT_EQ(form.Engine.totalCount, 1500);
        form.ButtonCancelClick();
    };
    QString result;
    PickArchiveFieldValue(1, &customers(), QString(), false, result);
    EXPECT_EQ(shows_, 1);
    EXPECT_TRUE(result.isEmpty());
}

TEST_F(PickFieldValueTest, WithTextSearchesTheWholeArchive)
{
    user_ = [](TFormRicer& form) {
        // K1490 to K1499 lie far beyond the first 100 elements, so finding them shows that the
        // limit does not apply to a search. The lower-case "k149" also shows that case is ignored.
        EXPECT_EQ(form.Engine.shownCount, 11);  // K149 and K1490 to K1499
        form.GridEnter(2);
    };
    QString result;
    PickArchiveFieldValue(1, &customers(), QStringLiteral("k149"), true, result);
    // Row 1 is K149 and row 2 is K1490, and the code of the entered row replaces the typed text.
    EXPECT_EQ(result, QStringLiteral("K1490"));

    user_ = [](TFormRicer& form) { form.ButtonCancelClick(); };
    PickArchiveFieldValue(3, &customers(), QStringLiteral("nome 7"), true, result);
    // The variable still held "K1490" before this call, so the check shows that cancelling returns
    // the text passed in, not an older result.
    EXPECT_EQ(result, QStringLiteral("nome 7"));
}

TEST_F(ArchiveSearchTest, SelectAllArticlesOnlyWhileTheSearchIsOff)
{
    BuildSearchArchive(ArticlesArchive, AArticoli78, {{"Codice", 6, 0}});
    AddSearchElement(*ArticlesArchive, {"A1"});
    AddSearchElement(*ArticlesArchive, {"A2"});
    // While this switch is on the function must refuse and select nothing. Only after it is turned
    // off are both articles selected and shown, with the first as the current element.
    ArticleSearchInWarehouseMenu = true;
    EXPECT_FALSE(SelectAllArticlesWhenSearchDisabled());
    EXPECT_TRUE(SelectedCodes(*ArticlesArchive).isEmpty());
    ArticleSearchInWarehouseMenu = false;
    EXPECT_TRUE(SelectAllArticlesWhenSearchDisabled());
    EXPECT_EQ(SelectedCodes(*ArticlesArchive), Codes({"A1", "A2"}));
    EXPECT_EQ(ShownCodes(*ArticlesArchive), Codes({"A1", "A2"}));
    EXPECT_EQ(ArticlesArchive->PElemtr, ArticlesArchive->PE());
}

}  // namespace
}  // namespace zel
