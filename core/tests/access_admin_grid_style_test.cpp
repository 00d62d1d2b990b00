/*
 * Checks that FormShow gives both grids of the access form the shared row height and font
 * settings.
 */
#include "core/grid_helpers.h"
#include "archive/system_parameters.h"
#include "core/access_admin_form.h"
#include "core/shared_names.h"
#include "testsupport/program_folder_fixture.h"

#include <QHeaderView>
#include <QTableWidget>

namespace zel {
namespace {

using AccessAdminGridStyleTest = test::ProgramFolderTest;

TEST_F(AccessAdminGridStyleTest, BothGridsTakeTheGridSettingsWhenShown)
{
    // Set before FormShow, so the grids must pick the values up when the form is shown.
    TableRowHeight = 22;
    TableFontIncrease = 3;
    BaseGridFontSize = 9;
    TFormDatiPassword form;
    form.FormShow();
    for (QTableWidget* grid : {form.StringGridUtente, form.StringGridStato}) {
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 22);
        // The base size 9 plus the increase 3 gives 12.
        EXPECT_EQ(grid->font().pointSize(), 12);
        EXPECT_EQ(grid->font().family(), "Arial");
    }
}

}  // namespace
}  // namespace zel
