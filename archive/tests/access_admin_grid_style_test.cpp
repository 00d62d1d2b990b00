/*
 * Shows a form and checks its two grids: row height and font come from the global grid settings,
 * and text typed into the user grid through real key events is stored in cleaned form.
 */
#include "archive/access_admin_form.h"
#include "core/grid_helpers.h"
#include "core/shared_names.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QHeaderView>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

namespace zel {
namespace {

using AccessAdminGridStyleTest = test::ProgramFolderTest;

TEST_F(AccessAdminGridStyleTest, BothGridsTakeTheGridSettingsWhenShown)
{
    // The settings are in place before the form is made and shown, so the grids find them at
    // either step.
    TableRowHeight = 22;
    TableFontIncrease = 3;
    BaseGridFontSize = 9;
    TFormDatiPassword form;
    form.FormShow();
    for (QTableWidget* grid : {form.StringGridUtente, form.StringGridStato}) {
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 22);
        // The size is the base plus the increase: 9 + 3 = 12.
        EXPECT_EQ(grid->font().pointSize(), 12);
        EXPECT_EQ(grid->font().family(), "Arial");
    }
}

TEST_F(AccessAdminGridStyleTest, TypedUserCellsAreCleanedFromWhatWasTypedThroughRealKeys)
{
    TFormDatiPassword form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableWidget* grid = form.StringGridUtente;
    grid->setFocus();
    const struct {
        int row;
        int column;
        const char* typed;
        Qt::Key key;
        const char* stored;
    } cases[] = {
        {1, kUserGridNameColumn, "rossi ", Qt::Key_Return, "ROSSI"},
        {2, kUserGridNameColumn, "+", Qt::Key_Return, "ROSSI"},       // "+" copies the cell above
        {1, kUserGridActiveColumn, "si", Qt::Key_Tab, "S"},
        {1, kUserGridNotesColumn, "  nota  ", Qt::Key_Enter, "nota"},
    };
    // The cases share one grid and run in order: the "+" in row 2 gets its ROSSI from what the
    // first case stored in row 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        grid->setCurrentCell(c.row, c.column);
        test::RealKeyClicks(grid, QString::fromUtf8(c.typed));
        test::RealKeyClick(grid, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(GridCellText(grid, c.row, c.column), QString::fromUtf8(c.stored));
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
    // Enter closed the last case, and the selection has not left its column.
    EXPECT_EQ(grid->currentColumn(), kUserGridNotesColumn);
    form.close();
}

}  // namespace
}  // namespace zel
