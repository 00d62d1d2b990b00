/*
 * Drives the search window through its widgets and click handlers, then checks both what the form
 * shows and what its engine holds. The fixture builds the customers archive, binds it to the
 * engine and refreshes the form, so a test can act on the first condition at once. Field,
 * condition and value boxes are numbered from 0. The engine's result table counts its rows from 1,
 * one ahead of the grid's model. The last test goes through SearchArchiveElements instead, with
 * scripts answering the two modal forms.
 */
#include "masterdata/record_editor_form.h"
#include "masterdata/search_window.h"

#include "archive/archive_model.h"
#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "masterdata/archive_search.h"
#include "masterdata/record_editor.h"
#include "masterdata/tests/search_test_archive.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

class SearchWindowTest : public ProgramFolderTest {
protected:
    // The archive has to exist before the engine is bound to it, and ShowSearchState comes last so
    // that the form is refreshed with the archive and the choice of all elements already set.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        BuildCustomers(CustomersArchive);
        form().Engine.BindArchive(CustomersArchive.get());
        form().Engine.activeChoice = kActiveAll;
        form().ShowSearchState();
    }

    TFormRicer& form() { return SearchForm(); }
};

TEST_F(SearchWindowTest, AllFieldsDisablesTheConditionAndDuplicatesHideTheValue)
{
    form().FieldBox[0]->setCurrentIndex(kName);
    form().ConditionBox[0]->setCurrentIndex(kChoiceEqual);
    EXPECT_TRUE(form().ConditionBox[0]->isEnabled());
    // The condition was set to "equal" just before, so the checks below prove that choosing all
    // fields resets it to "contains" in the box and in the engine, besides disabling it.
    form().FieldBox[0]->setCurrentIndex(kAllFieldsChoice);
    EXPECT_FALSE(form().ConditionBox[0]->isEnabled());
    EXPECT_EQ(form().ConditionBox[0]->currentIndex(), kChoiceContains);
    EXPECT_EQ(form().Engine.conditionSlots[0].conditionChoice, kChoiceContains);

    form().FieldBox[0]->setCurrentIndex(kName);
    form().ConditionBox[0]->setCurrentIndex(kChoiceNotDuplicates);
    EXPECT_TRUE(form().ValueBox[0]->isHidden());
    form().ConditionBox[0]->setCurrentIndex(kChoiceInList);
    EXPECT_FALSE(form().ValueBox[0]->isHidden());
}

TEST_F(SearchWindowTest, PlusButtonsShowAndHideTheSlots)
{
    EXPECT_TRUE(form().FieldBox[1]->isHidden());
    // The argument is the slot whose button is pressed, and the slot after it is the one that
    // appears: button 0 shows boxes 1.
    form().PlusButtonClick(0);
    EXPECT_FALSE(form().FieldBox[1]->isHidden());
    EXPECT_TRUE(form().FieldBox[2]->isHidden());
    EXPECT_EQ(form().PlusButton[0]->text(), QStringLiteral("-"));
    form().PlusButtonClick(1);
    EXPECT_FALSE(form().FieldBox[2]->isHidden());
    // Hiding slot 2 hides slot 3.
    form().PlusButtonClick(0);
    EXPECT_TRUE(form().FieldBox[1]->isHidden());
    EXPECT_TRUE(form().FieldBox[2]->isHidden());
    EXPECT_FALSE(form().Engine.slot3Shown);
}

TEST_F(SearchWindowTest, EnterInAValueBoxSearchesTheWholeArchive)
{
    form().FieldBox[0]->setCurrentIndex(kCity);
    form().ConditionBox[0]->setCurrentIndex(kChoiceEqual);
    form().ValueBox[0]->setEditText(QStringLiteral("mi"));
    QTest::keyClick(form().ValueBox[0]->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ShownCodes(*CustomersArchive), QStringList{QStringLiteral("C1")});
    // Model row 0 is table row 1, while the columns keep their numbers, so index (0, 2) reads
    // table cell (1, 2).
    EXPECT_EQ(form().ResultGrid->model()->data(form().ResultGrid->model()->index(0, 2)).toString(),
              QStringLiteral("C1"));
}

TEST_F(SearchWindowTest, HidingTheResultsEmptiesTheGrid)
{
    form().ButtonShowAllClick();
    EXPECT_EQ(form().Engine.shownCount, 5);
    form().CheckShowResults->setChecked(false);
    EXPECT_EQ(form().Engine.table.rowCount(), kEmptyResultRows);
    EXPECT_EQ(form().ResultGrid->model()->rowCount(), kEmptyResultRows - 1);
    // Showing the results again must bring the five elements back without a new search.
    form().CheckShowResults->setChecked(true);
    EXPECT_EQ(form().Engine.table.cell(5, 2), QStringLiteral("C5"));
}

TEST_F(SearchWindowTest, NewElementInsertsWithoutSuccessionAndRestoresIt)
{
    RecordEditorInsertInSuccession = true;
    // "Nuovo" opens the record editor, which closes at once here; it must see the option off.
    bool editorOpened = false;
    // Starts as the opposite of the expected value, so the check fails if the editor never runs.
    bool successionSeenByEditor = true;
    // The search, and the editor its "Nuovo" opens.
    test::ScriptModalFormSequence(test::On<TFormRicer>([](TFormRicer& search) {
                                      search.ButtonNewClick();
                                      return QDialog::Rejected;
                                  }),
                                  test::On<TFormInser>([&](TFormInser&) {
                                      editorOpened = true;
                                      successionSeenByEditor = RecordEditorInsertInSuccession;
                                      return QDialog::Rejected;
                                  }));
    EXPECT_FALSE(SearchArchiveElements(CustomersArchive.get(), QStringLiteral("Clienti"), true, false, true, false,
                                       false, false));
    EXPECT_TRUE(form().Engine.newRequested);
    EXPECT_TRUE(editorOpened);
    EXPECT_FALSE(successionSeenByEditor);
    // The option is switched off only while the editor is open; the value set at the start must be
    // back afterwards.
    EXPECT_TRUE(RecordEditorInsertInSuccession);
    EXPECT_EQ(CustomersArchive->PElemtr, nullptr);
}

}  // namespace
}  // namespace zel
