/*
 * Checks the shortcuts of the search window: quick search by marks, search by group, the bill of
 * materials filter and the photo catalogue. A shortcut sets which elements are shown, may offer
 * them in the catalogue as temporarily chosen, and may confirm the search when the outcome is
 * settled. Small rule functions define which field texts match, and the searches over packed
 * record bytes are held to them element by element. The fixture replaces the catalogue with a
 * recorder, and the tests swap in further hooks for the choices a user would make.
 */
#include "masterdata/quick_group_searches.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/upper_record_text.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/printing_hooks.h"
#include "core/text_utils.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/archive_search.h"
#include "masterdata/search_window.h"
#include "masterdata/search_window_furniture.h"
#include "masterdata/tests/search_test_archive.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zel {
// Named, so that the test names below stay out of the other files of the unity build.
namespace quick_group_searches_tests {

using namespace test;

// These two functions work on plain texts without an archive. The byte searches below are compared
// with them, so a change of rule belongs here first.
TEST(ShortcutSearchRules, QuickMarksAndGroupBars)
{
    // One shared character is enough: AB matches through either letter. Blanks around a mark do
    // not matter, an empty field matches nothing, and a small a does not count as the mark A.
    const struct {
        const char* field;
        const char* key;
        bool shown;
    } quick[] = {
        {"A", "AB", true}, {" B ", "AB", true}, {"AB", "AB", true}, {"C", "AB", false}, {"", "AB", false},
        {"ca", "AB", false},
    };
    for (const auto& c : quick)
        EXPECT_EQ(QuickSearchMatches(QString::fromLatin1(c.field), QString::fromLatin1(c.key)), c.shown) << c.field;

    // The number must stand between two bars. |13| contains a 3 but not |3|, and a bare 3 has no
    // bars, so neither belongs to group 3.
    const struct {
        const char* field;
        int group;
        bool shown;
    } groups[] = {
        {"|1|3|", 3, true}, {"|13|", 3, false}, {"|31|", 3, false}, {" |3| ", 3, true}, {"|13|", 13, true},
        {"3", 3, false},
    };
    for (const auto& c : groups)
        EXPECT_EQ(GroupSearchMatches(QString::fromLatin1(c.field), c.group), c.shown) << c.field << " " << c.group;
}

// Articles: Codice, Descrizione, Rapida (the quick-search marks), Gruppi (the search groups).
class ShortcutSearchTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        BuildSearchArchive(ArticlesArchive, AArticoli78,
                           {{"Codice", 10, 0}, {"Descrizione", 20, 0}, {"Rapida", 5, 0}, {"Gruppi", 12, 0}});
        REC_DATILOC& d = ArticlesArchive->DAT;
        // Field numbers count from 1: the marks are the third field and the groups the fourth.
        d.iNcRicRapd = 3;
        d.iNcCatRic = 4;
        d.GestRicercaRapidaOk = true;
        AddSearchElement(*ArticlesArchive, {"A1", "solo A", "A", "|1|3|"});
        AddSearchElement(*ArticlesArchive, {"A2", "solo B", "B", "|13|"});
        AddSearchElement(*ArticlesArchive, {"A3", "A e B", "AB", "|2|"});
        AddSearchElement(*ArticlesArchive, {"A4", "solo C", "C", ""});
        AddSearchElement(*ArticlesArchive, {"A5", "nessuna", "", "|3|"});
        // The archive is bound after its elements exist and before the window state is shown,
        // since the window works on the bound archive.
        engine().BindArchive(ArticlesArchive.get());
        engine().activeChoice = kActiveAll;
        engine().singleSelection = false;
        form().ShowSearchState();
        // The selection is copied during the call because the temporary marks are taken back once
        // the catalogue returns. Returning false means that the user picked nothing.
        PrintingServices().ShowPhotoCatalogue = [this](RecArchivio* archive, bool showPrint) {
            catalogueCalls.push_back(showPrint);
            catalogueSelection = SelectedCodes(*archive);
            return false;
        };
    }

    TFormRicer& form() { return SearchForm(); }
    SearchEngine& engine() { return form().Engine; }

    std::vector<bool> catalogueCalls;
    QStringList catalogueSelection;
};

TEST_F(ShortcutSearchTest, QuickSearchShowsTheElementsWithAnyMarkOfTheKey)
{
    // An empty key has two meanings. With quick search managed it shows the elements with any
    // mark, which leaves out A5; unmanaged, it shows them all.
    const struct {
        const char* marks;
        bool managed;
        QStringList shown;
    } cases[] = {
        {"A B", true, {"A1", "A2", "A3"}},
        {"C", true, {"A4"}},
        {"", true, {"A1", "A2", "A3", "A4"}},
        {"", false, {"A1", "A2", "A3", "A4", "A5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks);
        ArticlesArchive->DAT.StrRicercaRapida = QString::fromLatin1(c.marks);
        ArticlesArchive->DAT.GestRicercaRapidaOk = c.managed;
        catalogueCalls.clear();
        // The catalogue reports no pick, so the search is not confirmed and the result is false
        // even though elements were found.
        EXPECT_FALSE(RunQuickSearch(form(), true));
        EXPECT_EQ(ShownCodes(*ArticlesArchive), c.shown);
        // The catalogue without print saw every found element chosen; nothing is left chosen after.
        EXPECT_EQ(catalogueCalls, std::vector<bool>{false});
        EXPECT_EQ(catalogueSelection, c.shown);
        EXPECT_TRUE(SelectedCodes(*ArticlesArchive).isEmpty());
        EXPECT_EQ(engine().MarkedRowCount(), 0);
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

// Loaded records keep their text as bytes of the code page, which the search reads packed together:
// every element is shown exactly as the rule for its field text says, texts that are not bytes, cut
// short or with marks beyond ASCII included.
TEST_F(ShortcutSearchTest, QuickSearchOverLoadedRecordsFollowsTheRule)
{
    RecArchivio& a = *ArticlesArchive;
    const QStringList fields = {
        QStringLiteral("A"), QStringLiteral(" B "), QStringLiteral("\tè"), QStringLiteral("ä"), QStringLiteral("Ä"),
        QStringLiteral("ł"), QStringLiteral("C"), QStringLiteral("   "), QStringLiteral("xy\x01"), QString(),
    };
    a.Elements.clear();
    for (const QString& field : fields) {
        // The code and description fields take 10 and 20 characters, so the marks start at offset
        // 30. The full record is 47 characters long, with 5 for the marks and 12 for the groups.
        const QString record = QStringLiteral("K").leftJustified(30, u' ') + field;
        ELEM element;
        element.CodiceInt = int(a.Elements.size()) + 1;
        // The last two cut short before the field, the rest padded as loaded.
        const QString text = element.CodiceInt > 8 ? record.left(31) : record.leftJustified(47, u' ');
        // The element is appended first and its text stored afterwards, so the bytes belong to the
        // copy inside the list.
        StoreElementTextAsBytes(a.Elements, *a.Elements.append(element), text);
    }
    for (const bool managed : {true, false}) {
        for (const char* key : {"AB", "è", "Ä", "ł", "\x01", ""}) {
            a.DAT.GestRicercaRapidaOk = managed;
            const QString marks = QString::fromUtf8(key);
            const int found = ShowElementsWithQuickMarks(&a, marks);
            int expectedFound = 0;
            for (const ELEM& e : a.Elements) {
                const QString text = e.STR_ELEM.mid(30, 5);
                // States the expected rule in full: unmanaged shows everything, managed without a
                // key shows fields that are not blank, and managed with a key asks
                // QuickSearchMatches.
                const bool shown = managed && !marks.isEmpty() ? QuickSearchMatches(text, marks)
                                                               : !managed || IsNotBlank(text);
                EXPECT_EQ(e.ValidoGrd, shown) << key << " " << managed << " " << e.CodiceInt;
                expectedFound += shown;
            }
            EXPECT_EQ(found, expectedFound) << key;
        }
    }
}

// The group search reads the loaded records' group field packed together as bytes: every element is
// shown exactly as the rule for its field text says, texts that are not bytes, cut short, padded, or
// whose other characters change length when upper-cased included.
TEST_F(ShortcutSearchTest, GroupSearchOverLoadedRecordsFollowsTheRule)
{
    RecArchivio& a = *ArticlesArchive;
    const QStringList fields = {
        QStringLiteral("|3|"),  QStringLiteral(" |3| "), QStringLiteral("|13|"), QStringLiteral("|31|"),
        QStringLiteral("|1|3|"), QStringLiteral("è|3|"),  QStringLiteral("ß|3|"),  QStringLiteral("ł|3|"),
        QStringLiteral("3"),    QString(),               QStringLiteral("|3|"),  QStringLiteral("|13|"),
    };
    a.Elements.clear();
    for (const QString& field : fields) {
        // The group field starts at offset 35, after fields of 10, 20 and 5 characters.
        const QString record = QStringLiteral("K").leftJustified(35, u' ') + field;
        ELEM element;
        element.CodiceInt = int(a.Elements.size()) + 1;
        // The last two cut short inside the field ("|3" and "|1"), the rest padded as loaded.
        const QString text = element.CodiceInt > 10 ? record.left(37) : record.leftJustified(47, u' ');
        StoreElementTextAsBytes(a.Elements, *a.Elements.append(element), text);
    }
    // Groups 1, 3, 13 and 31 share digits, so a search that matched parts of a number would show
    // too many elements.
    for (const int group : {3, 13, 1, 31}) {
        const int found = ShowElementsOfSearchGroup(&a, group);
        int expectedFound = 0;
        for (const ELEM& e : a.Elements) {
            // The two records cut to 37 characters keep only |3 and |1. Without the closing bar
            // they match no group.
            const bool shown = GroupSearchMatches(e.STR_ELEM.mid(35, 12), group);
            EXPECT_EQ(e.ValidoGrd, shown) << group << " " << e.CodiceInt;
            expectedFound += shown;
        }
        EXPECT_EQ(found, expectedFound) << group;
        // Every group tried occurs in at least one complete field. This check keeps the test from
        // passing when both sides find nothing.
        EXPECT_GT(found, 0) << group;
    }
}

TEST_F(ShortcutSearchTest, QuickSearchWarnsFromTheButtonWhenNothingIsMarked)
{
    // No element carries the mark Z, so the search comes back empty.
    ArticlesArchive->DAT.StrRicercaRapida = QStringLiteral("Z");
    EXPECT_FALSE(RunQuickSearch(form(), true));
    // An empty result stops the search before the catalogue; only the warning is shown.
    EXPECT_TRUE(catalogueCalls.empty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith(
        QStringLiteral("Non esistono elementi con il campo \"Ricerca Rapida\" contrassegnato.")));

    // Before the window opens nothing is said.
    dialogs().Clear();
    EXPECT_FALSE(RunQuickSearch(form(), false));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ShortcutSearchTest, QuickSearchAsksTheMarksWhenSetAndStopsWithoutAChoice)
{
    ArticlesArchive->DAT.ChiediTabRicRapidaOk = true;
    ArticlesArchive->DAT.StrRicercaRapida = QStringLiteral("A");
    QString offered;
    bool choose = false;
    // The hook changes the marks even when it returns false, which proves that a cancelled choice
    // is dropped instead of being stored.
    ShortcutSearchServices().pickQuickSearchMarks = [&](const RecArchivio*, QString& marks) {
        offered = marks;
        marks = QStringLiteral("C");
        return choose;
    };
    // Showing everything first gives the cancelled search a known list that it must leave alone.
    form().ButtonShowAllClick();
    const QStringList before = ShownCodes(*ArticlesArchive);
    EXPECT_FALSE(RunQuickSearch(form(), true));
    EXPECT_EQ(offered, QStringLiteral("A"));
    EXPECT_EQ(ArticlesArchive->DAT.StrRicercaRapida, QStringLiteral("A"));
    EXPECT_EQ(ShownCodes(*ArticlesArchive), before);
    EXPECT_TRUE(catalogueCalls.empty());

    // The hook holds this variable by reference, so the same hook now accepts and the mark C is
    // stored and searched.
    choose = true;
    EXPECT_FALSE(RunQuickSearch(form(), true));
    EXPECT_EQ(ArticlesArchive->DAT.StrRicercaRapida, QStringLiteral("C"));
    EXPECT_EQ(ShownCodes(*ArticlesArchive), QStringList{QStringLiteral("A4")});
}

TEST_F(ShortcutSearchTest, AnElementPickedInTheCatalogueConfirmsTheQuickSearch)
{
    ArticlesArchive->DAT.StrRicercaRapida = QStringLiteral("B");
    PrintingServices().ShowPhotoCatalogue = [](RecArchivio* archive, bool) {
        // The catalogue makes the picked element the only chosen one.
        SetAllVisibleAndSelectedFlags(archive->PE(), false);
        // The quick search for B finds A2 and A3; the catalogue then picks the element with code
        // 3, which is A3.
        ELEM* picked = FindElementByCode(archive->PE(), 3);
        picked->ValidoSel = picked->ValidoGrd = true;
        archive->PElemtr = picked;
        return true;
    };
    bool closed = false;
    // The old callback is kept and put back because the replacement refers to a local variable and
    // must not stay in the engine after the test.
    const auto close = engine().closeWindow;
    engine().closeWindow = [&] { closed = true; };
    EXPECT_TRUE(RunQuickSearch(form(), true));
    engine().closeWindow = close;
    // A pick in the catalogue both confirms the search and closes the window, so the user has
    // nothing left to do there.
    EXPECT_TRUE(engine().confirmed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(SelectedCodes(*ArticlesArchive), QStringList{QStringLiteral("A3")});
}

TEST_F(ShortcutSearchTest, ASearchThatStartsWithTheQuickSearchChoosesOnlyWhatTheUserMarksAfterIt)
{
    // The quick search finds A1 and A3 and offers them in the catalogue, which the user leaves
    // without a choice; in the search window the user shows every article and takes A4 alone.
    ArticlesArchive->DAT.StrRicercaRapida = QStringLiteral("A");
    SearchWindowSeen seen;
    ScriptModalForm<TFormRicer>([&](TFormRicer& window) {
        // The script looks for A4, which lacks the mark A. It can be reached only after the window
        // shows more than the quick search found.
        PlaySearchWindow(window, seen, ElementsWithField(*ArticlesArchive, 1, QStringLiteral("A4")));
        return window.result();
    });
    EXPECT_TRUE(SearchArchiveElements(ArticlesArchive.get(), QStringLiteral("Articolo da Modificare"), false, false,
                                      false, false, false, true));
    // The catalogue was offered the quick search's finds, A1 and A3, before the user made the
    // choice in the window.
    EXPECT_EQ(catalogueSelection, (QStringList{"A1", "A3"}));
    EXPECT_EQ(seen.shows, 1);
    // A1 and A3 were chosen just for the catalogue. Had these marks survived, they would be
    // returned along with A4.
    EXPECT_EQ(SelectedCodes(*ArticlesArchive), QStringList{QStringLiteral("A4")});
}

TEST_F(ShortcutSearchTest, GroupSearchMatchesWholeGroupNumbers)
{
    int answer = 3;
    // The answer is read through a reference, so later assignments steer the same hook.
    ShortcutSearchServices().chooseSearchGroup = [&](const RecArchivio*) { return answer; };
    EXPECT_TRUE(RunGroupSearch(form()));
    // A1 has |1|3| and A5 has |3|. A2 with |13| stays out although it contains the digit.
    EXPECT_EQ(ShownCodes(*ArticlesArchive), (QStringList{"A1", "A5"}));
    EXPECT_EQ(ArticlesArchive->DAT.MaskNumPrecRic, 1);
    // Two results leave the choice to the user, so the search is not confirmed.
    EXPECT_FALSE(engine().confirmed);

    // -1 goes on, any other negative code is a cancel; neither changes the result.
    for (const auto& [code, result] : {std::pair{-1, true}, std::pair{-3, false}}) {
        answer = code;
        EXPECT_EQ(RunGroupSearch(form()), result) << code;
        EXPECT_EQ(ShownCodes(*ArticlesArchive), (QStringList{"A1", "A5"}));
    }

    // Exactly one result is confirmed.
    answer = 13;
    // With no close callback installed, confirming a single result must still set the confirmed
    // flag.
    engine().closeWindow = nullptr;
    EXPECT_TRUE(RunGroupSearch(form()));
    EXPECT_TRUE(engine().confirmed);
    EXPECT_EQ(SelectedCodes(*ArticlesArchive), QStringList{QStringLiteral("A2")});
}

TEST_F(ShortcutSearchTest, GroupSearchNeedsTheGroupFieldAndFile)
{
    ShortcutSearchServices().chooseSearchGroup = [](const RecArchivio*) { return 3; };
    // Without a group field the search is refused even though the chooser would answer 3, and the
    // button stays hidden.
    ArticlesArchive->DAT.iNcCatRic = 0;
    EXPECT_FALSE(RunGroupSearch(form()));
    SetupSearchOptionButtons(form());
    EXPECT_TRUE(form().ButtonGroups->isHidden());

    ArticlesArchive->DAT.iNcCatRic = 4;
    // The button needs both conditions: a group field in the archive and groups to choose from.
    ShortcutSearchServices().hasSearchGroups = [](const RecArchivio*) { return true; };
    SetupSearchOptionButtons(form());
    EXPECT_FALSE(form().ButtonGroups->isHidden());
    EXPECT_TRUE(form().MenuGroupSearch->isVisible());
    EXPECT_EQ(form().CheckSearchOption->text(), QStringLiteral("Attiva Ricerca per Gruppi"));
}

TEST_F(ShortcutSearchTest, BillOfMaterialsFilterAsksOnLargeArchives)
{
    // Half of the codes have a bill of materials, so the expected count follows from the size of
    // the archive.
    MasterDataOwnerServices().HasBillOfMaterials = [](int code) { return code % 2 == 0; };
    // 7000 articles ask first; "no" leaves the result alone.
    for (int i = 6; i <= 7000; ++i)
        AddSearchElement(*ArticlesArchive, {QStringLiteral("X%1").arg(i)});
    form().ButtonShowAllClick();
    // The count after showing everything is the mark that the refused filter must leave unchanged.
    const int before = engine().shownCount;
    dialogs().QueueAnswer(kAnswerNo);
    ShowArticlesWithBillOfMaterials(form());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("La ricerca potrebbe durare qualche minuto. Continuo"));
    EXPECT_EQ(engine().shownCount, before);
    dialogs().QueueAnswer(kAnswerYes);
    ShowArticlesWithBillOfMaterials(form());
    // The fixture's five articles and the added ones make 7000, and the even codes among them are
    // 3500.
    EXPECT_EQ(engine().shownCount, 3500);
}

TEST_F(ShortcutSearchTest, BillOfMaterialsFilterRunsUnaskedOnSmallArchives)
{
    // Codes 2 and 4 are A2 and A4. With 200 articles the filter runs at once, without a question.
    MasterDataOwnerServices().HasBillOfMaterials = [](int code) { return code == 2 || code == 4; };
    for (int i = 6; i <= 200; ++i)
        AddSearchElement(*ArticlesArchive, {QStringLiteral("X%1").arg(i)});
    ShowArticlesWithBillOfMaterials(form());
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(ShownCodes(*ArticlesArchive), (QStringList{"A2", "A4"}));
}

TEST_F(ShortcutSearchTest, CatalogueMarksFromTheStartRowAndTakesTheMarksBack)
{
    form().ButtonShowAllClick();
    // With goToTop off, the catalogue starts at the current row. Row 3 of five gives A3, A4 and
    // A5; the rows above are left out.
    engine().goToTop = false;
    engine().currentRow = 3;
    ShowSearchCatalogue(form());
    // Here the catalogue opens with its print option, while the quick search opens it without.
    EXPECT_EQ(catalogueCalls, std::vector<bool>{true});
    EXPECT_EQ(catalogueSelection, (QStringList{"A3", "A4", "A5"}));
    // The marks set for the catalogue are temporary and are taken back when it closes.
    EXPECT_EQ(engine().MarkedRowCount(), 0);
    EXPECT_TRUE(SelectedCodes(*ArticlesArchive).isEmpty());

    // Marks the user set stay; the catalogue shows those rows.
    engine().goToTop = true;
    engine().ToggleRowMark(2);
    ShowSearchCatalogue(form());
    EXPECT_EQ(catalogueSelection, QStringList{QStringLiteral("A2")});
    // The mark on row 2 was the user's own, so it is used as the selection and remains afterwards.
    EXPECT_EQ(engine().MarkedRowCount(), 1);
}

}  // namespace quick_group_searches_tests
}  // namespace zel
