// The search window's "Catalogo" and "Grafico" open the printing's photo catalogue and retail's
// bill-of-materials chart, as the program installs them.
#include "archive/archive_model.h"
#include "core/modal_forms.h"
#include "masterdata/search_window.h"
#include "masterdata/search_window_furniture.h"
#include "masterdata/tests/search_test_archive.h"
#include "printing/photo_catalogue.h"
#include "printing/printing_masterdata_calls.h"
#include "printing/printing_services.h"
#include "retail/bom_tree_form.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zel {
namespace {

using namespace test;

class SearchWindowOwnerWindowsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        InstallPrintingMasterDataCalls();
        InstallPrintingServices();
        InstallRetailServices();
        BuildCustomers(CustomersArchive);
        form().Engine.BindArchive(CustomersArchive.get());
        form().Engine.activeChoice = kActiveAll;
        form().ShowSearchState();
    }

    TFormRicer& form() { return SearchForm(); }
    SearchEngine& engine() { return form().Engine; }
};

TEST_F(SearchWindowOwnerWindowsTest, CatalogueAndBomChartOpenTheirWindows)
{
    form().ButtonShowAllClick();
    CustomersArchive->DAT.GestFotoOk = true;
    SetupSearchOptionButtons(form());
    form().show();
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    // "Catalogo" opens the photo catalogue on the found elements.
    QString opened;
    test::ScriptModalForms(test::On<TFormCatMulti>([&opened](TFormCatMulti& catalogue) {
                               opened = catalogue.windowTitle();
                               return QDialog::Rejected;
                           }),
                           test::On<TFormAlbero>([&opened](TFormAlbero& tree) {
                               opened = tree.windowTitle();
                               return QDialog::Rejected;
                           }));
    RealClick(form().ButtonCatalog);
    EXPECT_EQ(opened, QStringLiteral("Elenco ricercato"));
    // "Grafico" on a row opens the exploded bill of materials of its element.
    opened.clear();
    engine().currentRow = 2;
    ShowCurrentBomTree(form());
    EXPECT_EQ(opened, QStringLiteral("Esplosione distinta base"));
    // Without a current element the chart has nothing to show.
    opened.clear();
    engine().currentRow = 0;
    ShowCurrentBomTree(form());
    EXPECT_TRUE(opened.isEmpty());
    InstallModalFormRunner(nullptr);
    form().close();
}

}  // namespace
}  // namespace zel
