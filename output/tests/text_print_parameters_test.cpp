/*
 * Tests the dialog that sets font size, spacing, sheet widths, line splitting and the columns of a
 * text print. Settings come from globals and the columns from a grid whose row 0 holds the
 * headings. Some tests call Prepare and inspect the form directly; others go through
 * ShowTextPrintParameters with a scripted form and check what is written back. In the column mask,
 * character n stands for column n, S for checked and N for unchecked.
 */
#include "output/text_print_parameters.h"

#include "core/modal_forms.h"
#include "core/system_settings.h"
#include "core/text_preview.h"
#include "output/grid_print_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

class TextPrintParametersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        grid_ = std::make_unique<QTableWidget>(2, 5);
        // The grid takes ownership of its items. The blank and the tab are there to be trimmed
        // from the list, and columns 1, 3 and 4 stay without a heading.
        grid_->setItem(0, 0, new QTableWidgetItem(QStringLiteral(" Codice\t")));
        grid_->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Prezzo")));
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<QTableWidget> grid_;
};

TEST_F(TextPrintParametersTest, OutOfRangeSettingsAreShownCorrected)
{
    // Each value is outside what the dialog accepts, and the boxes show a default in its place,
    // not the nearest limit: 301 becomes 1.
    GridPrintFontSize = 3;
    TextPrintLineSpacing = 301;
    TextPrintSheetWidth = 30;
    TextPrintSheetHeight = 30;
    TFormAnStParametri form;
    form.Prepare(grid_.get(), 0, 4, QString(), false);
    EXPECT_EQ(form.CharSizeBox->value(), 9);
    EXPECT_EQ(form.LineSpacingBox->value(), 1);
    EXPECT_EQ(form.PortraitWidthBox->value(), 210);
    EXPECT_EQ(form.LandscapeWidthBox->value(), 297);
}

TEST_F(TextPrintParametersTest, ColumnsBeyondTheMaskAreCheckedInsideTheRange)
{
    TFormAnStParametri form;
    form.Prepare(grid_.get(), 1, 3, QStringLiteral("SNS"), false);
    ASSERT_EQ(form.ColumnList->count(), 5);
    // The mask decides columns 0 to 2, even column 0 outside the range 1 to 3. Beyond it the range
    // decides: 3 is inside and gives S, 4 is outside and gives N.
    EXPECT_EQ(form.ColumnMask(), QStringLiteral("SNSSN"));
    EXPECT_EQ(form.ColumnList->item(0)->text(), QStringLiteral("Codice"));
    // A column without a heading is named by its index, counted from 0.
    EXPECT_EQ(form.ColumnList->item(1)->text(), QStringLiteral("Colonna 1"));
}

TEST_F(TextPrintParametersTest, CancelKeepsSettingsAndMaskButTakesTheNextPrintChoice)
{
    TabularPrintSelected = true;
    GridPrintFontSize = 11;
    QString mask = QStringLiteral("SNS");
    test::ScriptModalForm<TFormAnStParametri>([](TFormAnStParametri& form) {
        form.CharSizeBox->setValue(14);
        form.DeselectAllClick();
        form.TextChoice->click();  // closes without confirming
        return form.result();
    });
    // The font size and the mask edited in the form are dropped, but the choice of print type is
    // kept although the result is false.
    EXPECT_FALSE(ShowTextPrintParameters(grid_.get(), 0, 4, true, mask));
    EXPECT_EQ(GridPrintFontSize, 11);
    EXPECT_EQ(mask, QStringLiteral("SNS"));
    EXPECT_FALSE(TabularPrintSelected);
}

TEST_F(TextPrintParametersTest, OkStoresSettingsMaskAndNoExtraLinesWithoutSplitting)
{
    // A count above 0 opens the dialog with splitting checked; the click below unchecks it, and OK
    // then stores 0.
    TextPrintWrapLines = 3;
    QString mask;
    test::ScriptModalForm<TFormAnStParametri>([](TFormAnStParametri& form) {
        EXPECT_TRUE(form.SplitBox->isChecked());
        form.SplitBox->click();
        EXPECT_FALSE(form.ExtraLinesBox->isVisibleTo(&form));
        form.LineSpacingBox->setValue(2);
        // Checks all five columns, although the range passed below covers column 0 alone.
        form.SelectAllClick();
        form.OkButton->click();
        return form.result();
    });
    EXPECT_TRUE(ShowTextPrintParameters(grid_.get(), 0, 0, false, mask));
    EXPECT_EQ(TextPrintWrapLines, 0);
    EXPECT_EQ(TextPrintLineSpacing, 2);
    EXPECT_EQ(mask, QStringLiteral("SSSSS"));
}

TEST_F(TextPrintParametersTest, SplittingShowsAtLeastOneExtraLineAndLandscapeItsOwnWidth)
{
    TextPrintWrapLines = 0;
    PrinterLandscape = true;
    TFormAnStParametri form;
    form.Prepare(grid_.get(), 0, 4, QString(), false);
    // The form is never shown, so isVisible would be false for every child; isVisibleTo tells
    // whether a box would appear with the form.
    EXPECT_FALSE(form.PortraitWidthBox->isVisibleTo(&form));
    EXPECT_TRUE(form.LandscapeWidthBox->isVisibleTo(&form));
    EXPECT_EQ(form.SheetButton->text(), QStringLiteral("Foglio Orizzontale"));
    form.SplitBox->click();
    // The stored count is 0, which means no splitting, so turning it on has to start from 1.
    EXPECT_EQ(form.ExtraLinesBox->value(), 1);
    form.MultiLineBox->click();
    EXPECT_FALSE(form.SplitGroup->isVisibleTo(&form));
}

}  // namespace
}  // namespace zel
