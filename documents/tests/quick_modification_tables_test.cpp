// The table button of "Modifica Rapida" on the search-group and supplier journal fields opens the
// windows of the accounting and the documents, through the hooks they install.
#include "accounting/accounting_masterdata_calls.h"
#include "accounting/journal_forms.h"
#include "accounting/movement_code_groups.h"
#include "accounting/search_groups_form.h"
#include "archive/table_window.h"
#include "core/radio_group.h"
#include "documents/documents_masterdata_calls.h"
#include "documents/supplier_journal_dialog.h"
#include "masterdata/quick_modification_form.h"
#include "masterdata/tests/quick_modification_fixture.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace zel {
namespace {

// Checks that the table button of the quick modification form opens the right window for the
// chosen field and puts the picked value into the edit box. The base fixture supplies the articles
// archive; SetUp then installs the accounting and document hooks through which the form reaches
// windows of other modules. Scripted windows note their class names as they open, so the test can
// check both the routing and its order.
class QuickModificationTablesTest : public QuickModificationTest {
protected:
    void SetUp() override
    {
        QuickModificationTest::SetUp();
        InstallAccountingMasterDataCalls();
        InstallDocumentMasterDataCalls();
    }
};

TEST_F(QuickModificationTablesTest, TheTableButtonPicksSearchGroupsAndSupplierJournalEntries)
{
    // "Note" stands for the search-group field, "Unita" for the supplier journal field.
    articles()->NUMARCH = 3;
    // Field numbers count from 1 and the combo box from 0, so field 6 is picked below with index 5
    // and field 5 with index 4.
    articles()->DAT.iNcCatRic = 6;
    articles()->DAT.iNcRegPnot = 5;
    // Bulloni is the second top-level item and has code 2. Selecting item 1 of the tree therefore
    // has to give "|2|" in the edit box.
    GroupTree tree;
    tree.root.addChild(1, "Viti");
    tree.root.addChild(2, "Bulloni");
    // The file must exist before the button is clicked, because its presence decides whether the
    // group window or the ordinary table opens.
    ASSERT_TRUE(WriteGroupFile(GetArchiveGroupFilePath(3), tree));
    QStringList shown;
    test::ScriptModalForms(test::OnIfShown<TFormRicCat>([&](TFormRicCat& groups) {
                               shown << groups.metaObject()->className();
                               groups.show();
                               groups.TreeView1->setCurrentItem(groups.TreeView1->topLevelItem(1));
                               test::RealClick(groups.ButtonSeleziona);
                           }),
                           test::OnIfShown<TFormRegPnot>([&](TFormRegPnot& journal) {
                               shown << journal.metaObject()->className();
                               journal.show();
                               test::RealClick(journal.BitBtn1);
                           }),
                           test::On<TFormTabell>([&](TFormTabell& table) {
                               shown << table.metaObject()->className();
                               return QDialog::Rejected;
                           }));
    TFormArModR form(articles(), 2, 5);
    form.RadioGroupTipo->setItemIndex(kQuickConstant);
    form.RadioGroupTipoClick();
    form.show();

    form.ComboCampo->setCurrentIndex(5);
    test::RealClick(form.BitBtnTabella);
    EXPECT_EQ(shown, QStringList({"zel::TFormRicCat"}));
    EXPECT_EQ(form.EditValore->text(), "|2|");

    form.ComboCampo->setCurrentIndex(4);
    test::RealClick(form.BitBtnTabella);
    // value gives an empty string when no second window opened, so the check fails cleanly instead
    // of reading past the list.
    EXPECT_EQ(shown.value(1), "zel::TFormRegPnot");
    EXPECT_EQ(form.EditValore->text(), ChosenJournalEntryText);
    // Rules out that the group code of the first click was simply left standing in the edit box.
    EXPECT_NE(form.EditValore->text(), "|2|");

    // Without a group file the search-group field has its table like any other field.
    QFile::remove(GetArchiveGroupFilePath(3));
    form.ComboCampo->setCurrentIndex(5);
    test::RealClick(form.BitBtnTabella);
    // The count stays at the one opening from the first click; the third window recorded is the
    // plain table.
    EXPECT_EQ(shown.count("zel::TFormRicCat"), 1);
    EXPECT_EQ(shown.value(2), "zel::TFormTabell");
}

}  // namespace
}  // namespace zel
