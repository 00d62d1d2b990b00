/*
 * Checks the search history of the customers' search window and the text files that keep search
 * conditions. A search sets one bit on the elements it finds, and a file named after that bit
 * keeps its conditions, so a step back or forth takes the elements from the bits and the slots
 * from the file. The fixture fills CustomersArchive, binds it to the form's engine and searches
 * through the form's own controls. The last tests write an engine's settings to a parameters file
 * and load them again, first directly, then through the form's buttons.
 */
#include "masterdata/remembered_searches.h"

#include "archive/archive_model.h"
#include "archive/named_configurations.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "masterdata/search_window.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zel {
// Named, so that the test names below stay out of the other files of the unity build.
namespace remembered_searches_tests {

using namespace test;

// Splits at CR LF, so bare line feeds would show up as a difference. The line end after the last
// line leaves one empty piece, and just that one is dropped: empty lines before it still count,
// and an empty file gives an empty list.
QStringList Lines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(SearchMasks, FollowTheLatestSearchAndStopAtTheLastBit)
{
    // Zero and negative masks count as no search so far and lead to bit 1; from there the mask
    // doubles. 0x40000000 is the highest bit of a positive 32-bit int, so there it stays instead
    // of overflowing.
    const std::pair<int, int> next[] = {
        {0, 1}, {-5, 1}, {1, 2}, {2, 4}, {0x20000000, 0x40000000}, {0x40000000, 0x40000000},
    };
    for (const auto& [before, after] : next)
        EXPECT_EQ(NextSearchMask(before), after) << before;
    // The starting position is one place past the latest search: 4 gives 8, and a step back halves
    // that to 4 again. Without a search it stays 0, and at the last bit there is no further place.
    const std::pair<int, int> starting[] = {{0, 0}, {1, 2}, {4, 8}, {0x20000000, 0x40000000}, {0x40000000, 0x40000000}};
    for (const auto& [latest, current] : starting)
        EXPECT_EQ(StartingSearchMask(latest), current) << latest;
}

class RememberedSearchTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        BuildCustomers(CustomersArchive);
        form().Engine.BindArchive(CustomersArchive.get());
        form().Engine.activeChoice = kActiveAll;
        // Comes after the engine is set up, since it carries the engine's state over to the
        // controls. The filter must include inactive elements, or C3 would be lacking in the
        // results.
        form().ShowSearchState();
    }

    TFormRicer& form() { return SearchForm(); }

    // Searches through slot 0 of the form and so takes the next bit of the history: after the
    // third call in a test the mask is 4.
    void search(int field, int condition, const QString& value)
    {
        form().FieldBox[0]->setCurrentIndex(field);
        form().ConditionBox[0]->setCurrentIndex(condition);
        form().ValueBox[0]->setEditText(value);
        form().ButtonSearchArchiveClick();
    }

    // The code stands in the first ten characters of the record text, padded with blanks. An
    // unknown code gives -1, to keep it apart from 0, which means that no remembered search found
    // the element.
    int bitsOf(const QString& code) const
    {
        for (const ELEM& e : CustomersArchive->Elements)
            if (e.STR_ELEM.text().left(10).trimmed() == code)
                return e.NumPrecRic;
        return -1;
    }
};

TEST_F(RememberedSearchTest, StepsBackAndForthThroughTheSearchesWithTheirConditions)
{
    search(test::kCity, kChoiceContains, QStringLiteral("M"));       // C1 MI, C3 RM, C4 M
    search(test::kName, kChoiceStartsWith, QStringLiteral("Bian"));  // C4
    search(test::kCity, kChoiceEqual, QStringLiteral("MI"));         // C1
    // The three searches took the bits 1, 2 and 4. C1 was found by the first and third, 1 + 4 = 5,
    // C4 by the first and second, 1 + 2 = 3, and C5 by none.
    EXPECT_EQ(CustomersArchive->DAT.MaskNumPrecRic, 4);
    for (const char* file : {"Help/Ric_1_51.tmp", "Help/Ric_2_51.tmp", "Help/Ric_4_51.tmp"})
        EXPECT_TRUE(fileExists(QString::fromLatin1(file))) << file;
    EXPECT_EQ(bitsOf(QStringLiteral("C1")), 5);
    EXPECT_EQ(bitsOf(QStringLiteral("C4")), 3);
    EXPECT_EQ(bitsOf(QStringLiteral("C5")), 0);
    EXPECT_TRUE(form().ButtonPrevSearch->isEnabled());
    EXPECT_FALSE(form().ButtonNextSearch->isEnabled());

    // Another slot shown now comes back hidden with the earlier search.
    form().PlusButtonClick(0);
    ShowPreviousSearch(form());
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C4")});
    EXPECT_EQ(form().FieldBox[0]->currentIndex(), int(test::kName));
    EXPECT_EQ(form().ConditionBox[0]->currentIndex(), int(kChoiceStartsWith));
    EXPECT_EQ(form().ValueBox[0]->currentText(), QStringLiteral("Bian"));
    EXPECT_TRUE(form().FieldBox[1]->isHidden());
    EXPECT_EQ(form().Engine.table.cell(1, 2), QStringLiteral("C4"));
    EXPECT_TRUE(form().ButtonPrevSearch->isEnabled());
    EXPECT_TRUE(form().ButtonNextSearch->isEnabled());

    ShowPreviousSearch(form());
    EXPECT_EQ(ShownCodes(*CustomersArchive), (QStringList{"C1", "C3", "C4"}));
    EXPECT_EQ(form().ValueBox[0]->currentText(), QStringLiteral("M"));
    EXPECT_FALSE(form().ButtonPrevSearch->isEnabled());
    EXPECT_FALSE(form().MenuPrevSearch->isEnabled());
    // At the first search a further step back changes nothing; the mask must not run down to 0.
    ShowPreviousSearch(form());
    EXPECT_EQ(form().Engine.currentMask, 1);

    ShowNextSearch(form());
    ShowNextSearch(form());
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C1")});
    EXPECT_FALSE(form().ButtonNextSearch->isEnabled());
    // Showing a remembered search is no new search.
    EXPECT_EQ(CustomersArchive->DAT.MaskNumPrecRic, 4);
}

TEST_F(RememberedSearchTest, ShowingEverythingIsNotRemembered)
{
    form().ButtonShowAllClick();
    EXPECT_EQ(CustomersArchive->DAT.MaskNumPrecRic, 0);
    EXPECT_FALSE(fileExists(QStringLiteral("Help/Ric_1_51.tmp")));
}

TEST_F(RememberedSearchTest, FromTheThirtyFirstSearchOnTheLastBitIsShared)
{
    // Thirty equal searches use up the bits from 1 to 0x20000000, which is 2 to the power 29. C2
    // is found each time and collects their sum, 0x3FFFFFFF.
    for (int i = 1; i <= 30; ++i)
        search(test::kCity, kChoiceEqual, QStringLiteral("TO"));
    EXPECT_EQ(CustomersArchive->DAT.MaskNumPrecRic, 0x20000000);
    search(test::kCity, kChoiceEqual, QStringLiteral("RM"));  // the 31st: C3
    EXPECT_EQ(CustomersArchive->DAT.MaskNumPrecRic, kLastSearchMask);
    search(test::kCity, kChoiceEqual, QStringLiteral("MI"));  // the 32nd: C1
    EXPECT_EQ(CustomersArchive->DAT.MaskNumPrecRic, kLastSearchMask);
    // The shared bit is not cleared before it is used again, so C3 keeps it from the 31st search
    // when the 32nd gives it to C1. The file name has the same bit in decimal.
    EXPECT_EQ(bitsOf(QStringLiteral("C3")), kLastSearchMask);
    EXPECT_EQ(bitsOf(QStringLiteral("C1")), kLastSearchMask);
    EXPECT_EQ(bitsOf(QStringLiteral("C2")), 0x3FFFFFFF);
    EXPECT_TRUE(fileExists(QStringLiteral("Help/Ric_1073741824_51.tmp")));

    // Opening the window again: the first step back shows the shared bit's elements.
    form().Engine.currentMask = StartingSearchMask(CustomersArchive->DAT.MaskNumPrecRic);
    EXPECT_EQ(form().Engine.currentMask, kLastSearchMask);
    // The position starts at 0x40000000 itself, as the mask cannot double any more, so the step
    // back leads to 0x20000000. That is the bit of the 30th search, and C2 alone carries it.
    ShowPreviousSearch(form());
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C2")});
}

TEST_F(RememberedSearchTest, AMissingFileShowsTheElementsWithTheSlotsUnchanged)
{
    search(test::kCity, kChoiceEqual, QStringLiteral("TO"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Help/Ric_1_51.tmp"))));
    search(test::kName, kChoiceContains, QStringLiteral("VERDI"));
    // The elements come from bit 1, which C2 still carries, so the step works without the file.
    // The slots have no other source and keep the second search's condition, and no message
    // appears.
    ShowPreviousSearch(form());
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C2")});
    EXPECT_EQ(form().FieldBox[0]->currentIndex(), int(test::kName));
    EXPECT_EQ(form().ValueBox[0]->currentText(), QStringLiteral("VERDI"));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(RememberedSearchTest, F6AndF7StepThroughRealKeys)
{
    search(test::kCity, kChoiceEqual, QStringLiteral("TO"));
    search(test::kCity, kChoiceEqual, QStringLiteral("RM"));
    form().show();
    // Activation takes effect with a delay, so the test waits for it before it sends keys, and
    // ends here if the window does not become active.
    QApplication::setActiveWindow(&form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    RealKeyClick(form().ResultGrid, Qt::Key_F6);
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C2")});
    RealKeyClick(form().ResultGrid, Qt::Key_F7);
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C3")});
    form().hide();
}

TEST_F(RememberedSearchTest, ParametersFileHoldsItsThirtySevenLinesAndReadsBack)
{
    SearchEngine& e = form().Engine;
    e.showOriginalDuplicates = true;
    e.singleSelection = false;
    e.stockChoice = kStockPositive;
    e.activeChoice = kActiveNo;
    e.slot2Shown = true;
    e.slot3Shown = true;
    e.lettersAndDigitsOnly = true;
    // The outer blanks, the tab and the control character are gone in the file. The escape \x01
    // ends before the s, which is no hexadecimal digit.
    e.conditionSlots[0] = SearchSlot{test::kName, kChoiceEqual, QStringLiteral("  Ro\x01ssi \t")};
    e.conditionSlots[1] = SearchSlot{test::kCity, kChoiceNotContains, QStringLiteral("MI")};
    e.conditionSlots[2] = SearchSlot{kAllFieldsChoice, kChoiceStartsWith, QString()};
    const QString file = JoinDataFolder(QStringLiteral("Prova.~12"));
    SaveSearchParameters(e, file);

    QStringList expected{"1", "11", "", "1", "2", "Nome", "Rossi", "", "MI", "1", "Citta", AllFieldsItemText(), "",
                         "1", "1", "1"};
    for (int i = 0; i < 20; ++i)
        expected.append(QString());
    expected.append(QStringLiteral("ScNfilVx9Ukj"));
    EXPECT_EQ(Lines(readFile(QStringLiteral("Dati/Prova.~12"))), expected);

    SearchEngine loaded;
    loaded.BindArchive(CustomersArchive.get());
    LoadSearchParameters(loaded, file);
    EXPECT_TRUE(loaded.showOriginalDuplicates);
    EXPECT_FALSE(loaded.singleSelection);
    EXPECT_EQ(loaded.stockChoice, kStockPositive);
    EXPECT_EQ(loaded.activeChoice, kActiveNo);
    EXPECT_TRUE(loaded.slot2Shown);
    EXPECT_TRUE(loaded.slot3Shown);
    EXPECT_TRUE(loaded.lettersAndDigitsOnly);
    const SearchSlot expectedSlots[] = {{test::kName, kChoiceEqual, "Rossi"},
                                {test::kCity, kChoiceNotContains, "MI"},
                                {kAllFieldsChoice, kChoiceStartsWith, ""}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.conditionSlots[i].fieldChoice, expectedSlots[i].fieldChoice) << i;
        EXPECT_EQ(loaded.conditionSlots[i].conditionChoice, expectedSlots[i].conditionChoice) << i;
        EXPECT_EQ(loaded.conditionSlots[i].valueText, expectedSlots[i].valueText) << i;
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(RememberedSearchTest, ReadingClampsChoicesAndLeavesAnUnknownFieldEmpty)
{
    QByteArray bytes;
    // The numbers 20, 5 and 9 lie above their last choice and -3 below the first, so they are
    // clamped; abc is no number and gives the first choice. Sparito is no field of the archive,
    // which leaves that slot without a field.
    for (const char* line : {"1", "20", "2", "5", "-3", "Nome", "x", "abc", "", "9", "Sparito", "Citta", "", "1", "", "1"})
        bytes += QByteArray(line) + "\r\n";
    bytes += QByteArray("\r\n").repeated(20) + "ScNfilVx9Ukj\r\n";
    writeFile(QStringLiteral("Dati/Vecchia.~12"), bytes);

    LoadSearchParameters(form().Engine, JoinDataFolder(QStringLiteral("Vecchia.~12")));
    const SearchEngine& e = form().Engine;
    EXPECT_TRUE(e.showOriginalDuplicates);
    EXPECT_EQ(e.conditionSlots[1].conditionChoice, kChoiceNotInList);  // 20: the last item
    EXPECT_FALSE(e.singleSelection);                                   // only "1" is on
    EXPECT_EQ(e.stockChoice, kStockPositive);
    EXPECT_EQ(e.conditionSlots[0].conditionChoice, kChoiceStartsWith);  // below 1: the first
    EXPECT_EQ(e.conditionSlots[0].fieldChoice, int(test::kName));
    EXPECT_EQ(e.conditionSlots[2].conditionChoice, kChoiceStartsWith);  // unreadable
    EXPECT_EQ(e.activeChoice, kActiveAll);
    EXPECT_EQ(e.conditionSlots[1].fieldChoice, -1);
    EXPECT_EQ(e.conditionSlots[2].fieldChoice, int(test::kCity));
    EXPECT_TRUE(e.slot2Shown);
    EXPECT_FALSE(e.slot3Shown);
    EXPECT_TRUE(e.lettersAndDigitsOnly);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Dati numerici errati")));
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Vecchia.~12")));

    form().ShowSearchState();
    EXPECT_EQ(form().FieldBox[1]->currentIndex(), -1);
    EXPECT_FALSE(form().ConditionBox[1]->isEnabled());
    EXPECT_FALSE(form().FieldBox[1]->isHidden());
}

TEST_F(RememberedSearchTest, ConfigurationsAreSavedAndLoadedUnderTheArchiveKindsExtension)
{
    // Each of these archives has its own extension, so a configuration called Milano for customers
    // does not replace one of the same name for suppliers.
    ArchiveDescriptor suppliers;
    NewArchiveDescriptor(suppliers, AFornitori7, QStringLiteral("FORNITORI"));
    ArchiveDescriptor others;
    NewArchiveDescriptor(others, AArticoli78, QStringLiteral("ARTICOLI"));
    EXPECT_EQ(SearchConfigurationExtension(CustomersArchive.get()), QStringLiteral("~12"));
    EXPECT_EQ(SearchConfigurationExtension(suppliers.get()), QStringLiteral("~13"));
    EXPECT_EQ(SearchConfigurationExtension(others.get()), QStringLiteral("~14"));
    NewArchiveDescriptor(ContactsArchive, APersonale78, QStringLiteral("CONTATTI"));
    EXPECT_EQ(SearchConfigurationExtension(ContactsArchive.get()), QStringLiteral("~15"));

    // Must be in place before the clicks, because a modal chooser would otherwise wait for a user.
    // One script answers both buttons: it types the name if the name field is shown, then
    // confirms. isVisibleTo judges the field as if the chooser were already on screen.
    test::ScriptModalForm<TFormScNfil>([](TFormScNfil& chooser) {
        if (chooser.NameEdit->isVisibleTo(&chooser))
            chooser.NameEdit->setText(QStringLiteral("Milano"));
        chooser.ConfirmButtonClick();
    });
    search(test::kCity, kChoiceEqual, QStringLiteral("MI"));
    form().show();
    RealClick(form().ButtonSaveConfiguration);
    EXPECT_TRUE(fileExists(QStringLiteral("Dati/Milano.~12")));

    // Changed after saving, so that the checks below hold only if loading really brings the saved
    // field and value back.
    form().FieldBox[0]->setCurrentIndex(test::kName);
    form().ValueBox[0]->setEditText(QStringLiteral("altro"));
    RealClick(form().ButtonLoadConfiguration);
    EXPECT_EQ(form().FieldBox[0]->currentIndex(), int(test::kCity));
    EXPECT_EQ(form().ConditionBox[0]->currentIndex(), int(kChoiceEqual));
    EXPECT_EQ(form().ValueBox[0]->currentText(), QStringLiteral("MI"));
    form().hide();
}

}  // namespace remembered_searches_tests
}  // namespace zel
