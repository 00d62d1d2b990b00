// The price-list chooser: the choice by button or by the customers' price-list table, the names
// kept only when confirmed on the list page, the update flag, and the buttons by mode.

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "retail/price_list_chooser.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

class PriceListChooserTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = base();
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->Arita = 3;
        CustomersArchive->DAT.CorrCampiDef3[21] = 2;
        CustomersArchive->DatiCampi[2].NFTAB = QStringLiteral("Listini");
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Runs the chooser with the user's steps on the shown form, then a real click on OK or Annulla.
    bool choose(bool& update, int& choice, bool bands, const std::function<void(TFormListSc&)>& steps,
                bool ok = true)
    {
        test::ScriptModalForm<TFormListSc>([&](TFormListSc& form) {
            form.show();
            steps(form);
            test::RealClick(ok ? form.BitBtn1 : form.BitBtn2);
            return form.result();
        });
        return ChoosePriceListToApply(update, choice, bands, true);
    }
};

TEST_F(PriceListChooserTest, ListPageChoiceNamesAndUpdateFlag)
{
    PriceListName(2) = QStringLiteral("Ingrosso");
    bool update = true;
    int choice = 3;
    // The incoming choice is checked; a click on "Costo Ultimo", a rename and the box ticked.
    ASSERT_TRUE(choose(update, choice, false, [](TFormListSc& form) {
        EXPECT_TRUE(form.RadioButtons[2]->isChecked());
        EXPECT_EQ(form.Edits[1]->text(), QStringLiteral("Ingrosso"));
        EXPECT_TRUE(form.CheckBox1->isVisible());
        test::RealClick(form.RadioButtons[6]);
        form.Edits[1]->setText(QStringLiteral("Rivenditori"));
        test::RealClick(form.CheckBox1);
    }));
    EXPECT_EQ(choice, 7);
    EXPECT_TRUE(update);
    EXPECT_EQ(PriceListName(2), QStringLiteral("Rivenditori"));

    // Annulla: choice and names unchanged, no update.
    EXPECT_FALSE(choose(update, choice, false, [](TFormListSc& form) {
        test::RealClick(form.RadioButtons[0]);
        form.Edits[1]->setText(QStringLiteral("Altro"));
    }, false));
    EXPECT_EQ(choice, 7);
    EXPECT_FALSE(update);
    EXPECT_EQ(PriceListName(2), QStringLiteral("Rivenditori"));

    // Not offered: the box is hidden and the flag comes back off. No button checked gives 1.
    update = false;
    choice = 0;
    ASSERT_TRUE(choose(update, choice, false, [](TFormListSc& form) { EXPECT_FALSE(form.CheckBox1->isVisible()); }));
    EXPECT_EQ(choice, 1);
    EXPECT_FALSE(update);
}

TEST_F(PriceListChooserTest, ButtonsByModeAndCategoryLists)
{
    CategoryPriceListsOn = false;
    TFormListSc lists(8, false, true, false);
    lists.show();
    EXPECT_EQ(lists.windowTitle(), QStringLiteral("Scelta Listino da Applicare"));
    EXPECT_EQ(lists.RadioButtons[5]->text(), QStringLiteral("Nessuno"));
    EXPECT_FALSE(lists.RadioButtons[7]->isVisible());  // category lists off: 8 cannot be chosen
    EXPECT_FALSE(lists.RadioButtons[7]->isChecked());
    EXPECT_FALSE(lists.Edits[5]->isVisible());
    EXPECT_EQ(lists.Edits[0]->placeholderText(), QStringLiteral("Listino 1"));

    TFormListSc bands(-1, true, true, false);
    bands.show();
    EXPECT_EQ(bands.windowTitle(), QStringLiteral("Scelta Fascia di sconto da Applicare"));
    EXPECT_EQ(bands.RadioButtons[7]->text(), QStringLiteral("8°"));
    EXPECT_TRUE(bands.RadioButtons[10]->isChecked());
    EXPECT_TRUE(bands.Edits[9]->isVisible());
    EXPECT_EQ(bands.Edits[9]->placeholderText(), QStringLiteral("Fascia di sconto 10"));
    bands.BitBtn1Click();
    EXPECT_EQ(bands.Choice, -1);
}

TEST_F(PriceListChooserTest, TablePageChoiceAndItsErrors)
{
    // Odd number of lines: the last row has an empty name; row 3 is not a number; row 4 is empty.
    writeFile("Listini.tab", "4\nDettaglio\n9\nPromozioni\nabc\nErrato\n\n\n5");
    PriceListName(1) = QStringLiteral("Base");
    bool update = false;
    int choice = 2;
    const auto pickRow = [](int row) {
        return [row](TFormListSc& form) {
            form.PageControl1->setCurrentIndex(1);
            form.StringGrid1->setCurrentCell(row, 0);
            form.Edits[0]->setText(QStringLiteral("Cambiato"));
        };
    };
    ASSERT_TRUE(choose(update, choice, false, [&](TFormListSc& form) {
        ASSERT_EQ(form.StringGrid1->rowCount(), 6);
        EXPECT_EQ(GridCellText(form.StringGrid1, 2, 1), QStringLiteral("Promozioni"));
        EXPECT_EQ(GridCellText(form.StringGrid1, 5, 0), QStringLiteral("5"));
        EXPECT_EQ(GridCellText(form.StringGrid1, 5, 1), QString());
        pickRow(2)(form);
    }));
    EXPECT_EQ(choice, 9);
    EXPECT_EQ(PriceListName(1), QStringLiteral("Base"));  // names are kept only from the list page

    // The table page stays the opening page; a bad number warns and keeps the choice, as does an
    // empty cell.
    ASSERT_TRUE(choose(update, choice, false, [&](TFormListSc& form) {
        EXPECT_EQ(form.PageControl1->currentIndex(), 1);
        pickRow(3)(form);
    }));
    EXPECT_EQ(choice, 9);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Valore numerico errato (abc)")));
    ASSERT_TRUE(choose(update, choice, false, pickRow(4)));
    EXPECT_EQ(choice, 9);
}

TEST_F(PriceListChooserTest, MissingTableLeavesThePageEmpty)
{
    TFormListSc form(1, false, true, false);
    EXPECT_EQ(form.StringGrid1->rowCount(), 1);
    TFormListSc suppliers(1, false, false, false);  // no suppliers' archive loaded
    EXPECT_EQ(suppliers.StringGrid1->rowCount(), 1);
}

}  // namespace
}  // namespace zel
