/*
 * Tests the form that lays out a printed module and fills it with an archive's values, from
 * reading a stored layout to writing it back. The fixture builds a two-record archive and a layout
 * file with a background picture; each test prepares a form on them, drives it by key strokes or
 * by calling its handlers, and checks grid cells, the layout file or the preview. Entries count
 * from 1 but grid rows from 0, so entry 3 is row 2. The flag given to Prepare chooses print mode
 * (true) or design mode (false).
 */
#include "output/module_printer_form.h"

#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace zel {
namespace {

// The forms get a bare pointer to the archive. They are locals of the test bodies, so they are
// gone before TearDown releases it.
class ModulePrinterFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetPersonalisationDefaults();
        ArchiveRootFolder = base();  // the layouts are this test's own, not shared through the working directory
        archive_ = test::MakeTestArchive({{"Ragione Sociale", 20}, {"Saldo", 12, 1, 12}});
        for (int code = 1; code <= 2; ++code) {
            // Field numbers start at 1 in the order given to MakeTestArchive: 1 is the name, 2 the
            // balance. The balance is stored as "10" and the form shows it as "10,00".
            ELEM* element = test::AppendTestElement(
                *archive_, code,
                test::MakeTestRecord(*archive_, {{1, QStringLiteral("Ditta %1").arg(code)}, {2, QStringLiteral("10")}}));
            element->ValidoSel = true;
        }
        // The form shows the values of the current element. The tests expect "Ditta 1", so this
        // has to be the first record.
        archive_->PElemtr = archive_->PE();
        // The customers' first slot ("F24") with a layout of three entries.
        ModuleLayoutData m;
        m.ModuleValues[1] = QStringLiteral("[Saldo]");
        m.ModuleConstants[3] = QStringLiteral("Cliente");
        // The capitals differ from the field's own name, yet the tests expect "Ditta 1" for this
        // entry, so the lookup must ignore case.
        m.ModuleValues[3] = QStringLiteral("[RAGIONE SOCIALE]");
        m.ModulePositions[3][0] = {QString(), 60, 0, 0, 10, 0, 20, 30};
        // The last number is 60 where entry 3 has 30, which lets the click in the preview test
        // tell the two boxes apart.
        m.ModulePositions[5][0] = {QString(), 40, 0, 0, 10, 0, 20, 60};
        m.ModuleValues[5] = QStringLiteral("fisso");
        QImage background(20, 30, QImage::Format_RGB32);
        background.fill(Qt::yellow);
        // A failed assertion ends SetUp, and GoogleTest then skips the test body, so no test runs
        // on an incomplete layout.
        ASSERT_TRUE(background.save(ArchiveRootFolder + QStringLiteral("sfondo.png")));
        // The layout holds the bare name while the picture lies in ArchiveRootFolder; the yellow
        // centre of the rendered page shows that it was found there.
        m.BackgroundFile = QStringLiteral("sfondo.png");
        m.BackgroundInsert = true;
        ASSERT_TRUE(WriteModuleLayoutPath(path(), m));
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        archive_.reset();
        ProgramFolderTest::TearDown();
    }
    static QString path() { return ModuleLayoutPath(QStringLiteral("F24")); }
    // An unreadable file gives an empty array, the same as an empty file.
    static QByteArray bytes()
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString cell(QTableWidget* grid, int row, int column)
    {
        // QTableWidget returns null for a cell that was never filled; that counts as empty text.
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }
    // Goes through the keyboard so that the grid's entry rules run, which setting the item's text
    // would not show. The form must be shown with the design page in front for the grid to take
    // the focus. Return ends the entry; read the cell after that.
    static void type(TFormStModu& form, int row, int column, const QString& text)
    {
        form.DesignGrid->setFocus();
        form.DesignGrid->setCurrentCell(row, column);
        test::RealKeyClicks(form.DesignGrid, text);
        test::RealKeyClick(form.DesignGrid, Qt::Key_Return);
    }
    ArchiveDescriptor archive_;
};

TEST_F(ModulePrinterFormTest, OpensOnTheSlotWithTheValuesOfTheCurrentElement)
{
    TFormStModu form;
    form.Prepare(archive_.get(), true);
    EXPECT_EQ(form.Slot(), 21);
    EXPECT_EQ(cell(form.ValuesGrid, 2, 1), QStringLiteral("Ditta 1"));
    EXPECT_EQ(cell(form.ValuesGrid, 0, 1), QStringLiteral("10,00"));
    // The stored layout has no value for entry 2: the form derives it from the amount, 10,00
    // becoming "dieci/00".
    EXPECT_EQ(cell(form.ValuesGrid, 1, 1), QStringLiteral("dieci/00"));
    EXPECT_EQ(form.AmountBox->text(), QStringLiteral("10,00"));
    EXPECT_FALSE(form.Changed());
    EXPECT_TRUE(form.Pages->isTabVisible(3));
    const QImage page = form.RenderPreviewImage();
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::yellow));
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(ModulePrinterFormTest, TypedCellsFollowTheDesignerRules)
{
    TFormStModu form;
    form.Prepare(archive_.get(), false);
    form.show();
    form.Pages->setCurrentIndex(1);
    type(form, 3, 4, QStringLiteral("+"));  // X-1 of row 4 takes row 3's
    EXPECT_EQ(cell(form.DesignGrid, 3, 4), cell(form.DesignGrid, 2, 4));
    type(form, 5, 4, QStringLiteral("12,5"));
    EXPECT_EQ(cell(form.DesignGrid, 5, 4), QStringLiteral("12,5"));
    type(form, 5, 3, QStringLiteral("7,6"));  // a width is an integer
    EXPECT_EQ(cell(form.DesignGrid, 5, 3), QStringLiteral("8"));
    // The caption of row 0 is fixed: the typed text is dropped and the cell keeps its wording.
    type(form, 0, 1, QStringLiteral("Altro"));
    EXPECT_EQ(cell(form.DesignGrid, 0, 1), QStringLiteral("Importo in cifre"));
    type(form, 3, 6, QStringLiteral("Courier"));
    // A lone full stop repeats the cell above, here the font just entered in row 3.
    type(form, 4, 6, QStringLiteral("."));
    EXPECT_EQ(cell(form.DesignGrid, 4, 6), QStringLiteral("Courier"));
    form.close();
}

TEST_F(ModulePrinterFormTest, RowToolsShiftRowsAndPasteIsRefusedOnTheLastRow)
{
    TFormStModu form;
    form.Prepare(archive_.get(), false);
    form.DesignGrid->setCurrentCell(2, 2);
    form.CopyRowClick();
    form.DesignGrid->setCurrentCell(0, 2);
    form.PasteRowClick();
    // Pasting inserts a row instead of overwriting one: [Saldo] moves from row 0 to 1, and the
    // copied row itself from 2 to 3.
    EXPECT_EQ(cell(form.DesignGrid, 0, 2), QStringLiteral("[RAGIONE SOCIALE]"));
    EXPECT_EQ(cell(form.DesignGrid, 1, 2), QStringLiteral("[Saldo]"));
    EXPECT_EQ(cell(form.DesignGrid, 3, 2), QStringLiteral("[RAGIONE SOCIALE]"));

    form.DesignGrid->setCurrentCell(kModuleEntryCount - 1, 2);
    EXPECT_FALSE(form.PasteRowButton->isEnabled());
    // Called in spite of the disabled button, so the handler has to refuse by itself.
    form.PasteRowClick();
    EXPECT_TRUE(cell(form.DesignGrid, kModuleEntryCount - 1, 2).isEmpty());

    form.DesignGrid->setCurrentCell(0, 2);
    form.DeleteRowClick();
    EXPECT_EQ(cell(form.DesignGrid, 0, 2), QStringLiteral("[Saldo]"));
    // The field is appended to the cell's text, followed by a space, and does not replace it.
    form.BringFieldClick();
    EXPECT_EQ(cell(form.DesignGrid, 0, 2), QStringLiteral("[Saldo][Ragione Sociale] "));
}

TEST_F(ModulePrinterFormTest, PrintModeSavesOnlyAfterADesignPageWasShown)
{
    const QByteArray before = bytes();
    {
        TFormStModu form;
        form.Prepare(archive_.get(), true);
        form.DecimalsGroup->setItemIndex(2);
        // Success is reported although nothing is written: in print mode the new style alone does
        // not make the layout worth saving.
        EXPECT_TRUE(form.StoreModuleGrid());
        EXPECT_EQ(bytes(), before);
        form.Pages->setCurrentIndex(2);
        EXPECT_TRUE(form.Changed());
        EXPECT_TRUE(form.StoreModuleGrid());
        EXPECT_NE(bytes(), before);
    }
    ModuleLayoutData m;
    ASSERT_TRUE(ReadModuleLayoutPath(path(), m));
    EXPECT_EQ(m.AmountWordsStyle, 2);
    TFormStModu design;
    design.Prepare(archive_.get(), false);
    // In design mode the form counts as changed right after Prepare, before any edit.
    EXPECT_TRUE(design.Changed());
}

TEST_F(ModulePrinterFormTest, ValueCorrectedOnThePreviewGoesIntoTheValues)
{
    TFormStModu form;
    form.Prepare(archive_.get(), true);
    form.show();
    form.Pages->setCurrentIndex(3);
    EXPECT_EQ(form.SelectedViewEntry(), 1);
    // Return goes from entry 1 to 3, passing over 2, which has no value of its own in the layout.
    test::RealKeyClick(form.ViewEdit, Qt::Key_Return);
    EXPECT_EQ(form.SelectedViewEntry(), 3);
    EXPECT_EQ(form.ViewEdit->text(), QStringLiteral("Ditta 1"));
    form.ViewEdit->selectAll();
    test::RealKeyClicks(form.ViewEdit, QStringLiteral("Bianchi"));
    // Tab takes over the typed text before it moves on, so the value lands in row 2 of the grid
    // while entry 5 is already selected.
    test::RealKeyClick(form.ViewEdit, Qt::Key_Tab);
    EXPECT_EQ(form.SelectedViewEntry(), 5);
    EXPECT_EQ(cell(form.ValuesGrid, 2, 1), QStringLiteral("Bianchi"));
    // A click on entry 3's box selects it again.
    const double scale = ModulePreviewScale(ModuleLayout, 1280);
    // Layout units times the scale give widget pixels. The point (25, 30) falls in the box of
    // entry 3, well away from entry 5 at 60.
    test::RealClick(form.ViewImage, QPoint(int(25 * scale), int(30 * scale)));
    EXPECT_EQ(form.SelectedViewEntry(), 3);
    form.close();
}

}  // namespace
}  // namespace zel
