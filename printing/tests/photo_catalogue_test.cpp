// The photo catalogue "Elenco ricercato": page geometry, paging through the selected elements, the
// pick by a click on a photo, the cell texts, the settings file and the print of every element.

#include "archive/element_list.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/shared_names.h"
#include "printing/photo_catalogue.h"
#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

namespace zel {
namespace photo_catalogue_test {
namespace {

// Holds an article archive of four fields that starts without elements; each test calls add() for
// as many as its page arithmetic needs.
class PhotoCatalogueTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        archive_ = test::MakeTestArchive({{"Codice", 8}, {"Barre", 13}, {"Descrizione", 20}, {"Prezzo", 8}},
                                         AArticoli78, "ARTICOLI");
        // Maps a role, the index, to a field number counted from 1: role 6 points to field 4, the
        // price.
        for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {3, 3}, {6, 4}})
            archive_->DAT.CorrCampiDef3[std::size_t(role)] = field;
    }

    // Codes restart at A1 on each call, so add(12) followed by add(1) gives 13 elements, two of
    // them coded A1. Every element is marked as selected, and the current element is put back to
    // the head of the list.
    void add(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QString code = QStringLiteral("A%1").arg(i);
            ELEM* e = test::AppendTestElement(*archive_, i, test::MakeTestRecord(*archive_, {{1, code}, {3, "Vite"}, {4, "1,50"}}));
            e->ValidoSel = true;
        }
        archive_->PElemtr = archive_->PE();
    }

    // A form at its default settings, 4 columns and 3 rows on the screen.
    void prepare(TFormCatMulti& form, int rows = 3)
    {
        form.Prepare(archive_.get(), true);
        form.SpinColVis->setValue(4);
        form.SpinRigheVis->setValue(rows);
        // Drawn last, because the click table, geometry and counter the tests read describe the
        // page as last drawn.
        form.DrawPage();
    }

    ArchiveDescriptor archive_;
};

TEST_F(PhotoCatalogueTest, PagesHoldColumnsTimesRowsAndTheLastPageOnlyItsOwnCells)
{
    // Exactly one page of 4 x 3, so there must be no next page.
    add(12);
    TFormCatMulti full;
    prepare(full);
    EXPECT_EQ(full.clickTable().size(), 12u);
    EXPECT_FALSE(full.BitBtnSucc->isEnabled());
    EXPECT_EQ(full.LabelConta->text(), QStringLiteral("12/12"));

    add(1);  // 13 in all
    TFormCatMulti paged;
    prepare(paged);
    EXPECT_TRUE(paged.BitBtnSucc->isEnabled());
    // Copied before the page turns, because the table then holds only the cells of the new page.
    const QRect second = paged.clickTable()[1].photo;
    paged.SuccessivaClick();
    EXPECT_EQ(paged.offset(), 12);
    ASSERT_EQ(paged.clickTable().size(), 1u);
    EXPECT_EQ(paged.LabelConta->text(), QStringLiteral("13/13"));
    // Where the first page's second photo was, nothing is picked now.
    EXPECT_FALSE(paged.PickAt(second.center()));
    EXPECT_FALSE(paged.chosen());
    paged.PrecedenteClick();
    EXPECT_EQ(paged.offset(), 0);
}

TEST_F(PhotoCatalogueTest, RowsFollowTheCountWhenNotSetAndColumnsBelowOneCountAsOne)
{
    const CatalogueGeometry g = ScreenCatalogueGeometry(1000, 4, 0, 10, 14);
    // Ten elements in 4 columns need 3 rows, the last holding two.
    EXPECT_EQ(g.rows, 3);
    // In whole numbers: 979 / 4 = 244, less 4 is 240, and the photo height is then 180.
    EXPECT_EQ(g.cellWidth, (1000 - 21) / 4 - 4);
    EXPECT_EQ(g.photoHeight, int(std::nearbyint(g.cellWidth * 0.75)));
    // Cells are numbered from 1: cell 6 is the sixth, hence second row, second column, one step
    // across and one down.
    EXPECT_EQ(CatalogueCellOrigin(g, 6), QPoint(1 + g.stepAcross, 1 + g.stepDown));
    const CatalogueGeometry one = ScreenCatalogueGeometry(1000, 0, 3, 10, 14);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.stepAcross, one.cellWidth - 1);

    add(10);
    TFormCatMulti form;
    prepare(form, 0);
    EXPECT_EQ(form.geometry().rows, 3);
    EXPECT_EQ(form.clickTable().size(), 10u);
    form.SpinColVis->setValue(0);
    form.DrawPage();
    EXPECT_EQ(form.geometry().columns, 1);
}

TEST_F(PhotoCatalogueTest, ScreenShowsAtMost1200WhilePrintingTakesAll)
{
    add(1500);
    TFormCatMulti form;
    // Small cells, many to a page: the limits, not the drawing, are what is looked at.
    prepare(form, 10);
    // With 10 rows this makes 200 cells a page, so the 1200 elements shown fill six pages and the
    // loop below turns five of them.
    form.SpinColVis->setValue(20);
    form.SpinColSt->setValue(20);
    form.DrawPage();
    EXPECT_EQ(form.total(), 1200);
    while (form.BitBtnSucc->isEnabled())
        form.SuccessivaClick();
    EXPECT_EQ(form.LabelConta->text(), QStringLiteral("1200/1200"));
    // PDF output at screen resolution needs no physical printer and keeps the pages small; the
    // file goes into the fixture's folder.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("catalogo.pdf"));
    EXPECT_EQ(form.PrintOn(printer), 1500);
    EXPECT_EQ(form.LabelConta->text(), QStringLiteral("Stampa effettuata"));
}

TEST_F(PhotoCatalogueTest, ClickOnAPhotoPicksThatElementAlone)
{
    add(5);
    TFormCatMulti form;
    prepare(form);
    form.show();
    // A copy, so the expected element stays available whatever the click does to the table.
    const TFormCatMulti::ClickCell cell = form.clickTable()[2];
    test::RealClick(form.Image1, cell.photo.center());
    EXPECT_TRUE(form.chosen());
    EXPECT_EQ(archive_->PElemtr, cell.element);
    // All five elements were selected by add(), so a count of 1 proves that the pick cleared the
    // other four.
    EXPECT_EQ(CountSelectedElements(archive_->PE()), 1);
    EXPECT_TRUE(cell.element->ValidoGrd);
}

TEST_F(PhotoCatalogueTest, CellTextsFollowTheBoxesOfTheArchiveKind)
{
    add(1);
    CatalogueBoxes boxes{true, false, true, true, false, false, false, false};
    CatalogueTexts t = CatalogueCellTexts(archive_.get(), archive_->PE(), boxes);
    EXPECT_EQ(t.firstLine(), QStringLiteral("A1  - E  1,50"));
    EXPECT_EQ(t.description, QStringLiteral("Vite"));
    EXPECT_EQ(t.fallback1, QStringLiteral("A1"));

    ArchiveDescriptor customers =
        test::MakeTestArchive({{"Nome", 10}, {"Via", 10}, {"Città", 8}, {"Prov", 2}, {"Tel", 8}, {"PIVA", 11}});
    // The roles differ from those of articles: role 4 is the town and role 5 the province, which
    // together form the code line checked below.
    for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {4, 3}, {5, 4}, {8, 5}, {9, 6}})
        customers->DAT.CorrCampiDef3[std::size_t(role)] = field;
    ELEM* c = test::AppendTestElement(*customers, 1, test::MakeTestRecord(*customers, {{1, "Rossi"}, {3, "Roma"},
                                                                                       {4, "RM"}, {5, "0612"}, {6, "IT1"}}));
    t = CatalogueCellTexts(customers.get(), c, {true, true, true, true, true, false, false, false});
    EXPECT_EQ(t.codeLine, QStringLiteral("Roma  RM"));
    EXPECT_EQ(t.priceLine, QStringLiteral("0612  P.IVA  IT1"));
    EXPECT_EQ(t.description, QStringLiteral("Rossi"));
    // add() works only on archive_, so this archive's current element and selection are set by
    // hand.
    customers->PElemtr = c;
    c->ValidoSel = true;
    TFormCatMulti form;
    form.Prepare(customers.get(), false);
    // The form is never shown, so isVisible() would be false for every widget; isHidden() tells
    // those hidden explicitly.
    EXPECT_TRUE(form.BoxesVis[5]->isHidden());
    EXPECT_EQ(form.BoxesVis[0]->text(), QStringLiteral("Città"));
    EXPECT_TRUE(form.BitBtnStampa->isHidden());
}

TEST_F(PhotoCatalogueTest, SettingsFileRoundTripsAndEndsWithItsMarker)
{
    CatalogueSettings s;
    s.screenColumns = 6;
    s.screenRows = 0;
    s.paperFontSize = 11;
    s.screenBoxes[6] = true;
    const QString file = CatalogueSettingsFile(archive_.get());
    ASSERT_TRUE(WriteCatalogueSettings(file, s));
    // A fresh object, so the changed values can only have come from the file.
    CatalogueSettings read;
    ReadCatalogueSettings(file, read);
    EXPECT_EQ(read.screenColumns, 6);
    EXPECT_EQ(read.screenRows, 0);
    EXPECT_EQ(read.paperFontSize, 11);
    EXPECT_TRUE(read.screenBoxes[6]);
    // Box 6 was ticked for the screen only; were the two sets of boxes mixed up in the file, it
    // would show here.
    EXPECT_FALSE(read.paperBoxes[6]);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Opened without text mode and split on the line feed alone, so each line keeps its carriage
    // return.
    const QList<QByteArray> lines = raw.readAll().split('\n');
    EXPECT_EQ(lines[2], QByteArray("\r"));  // screen rows 0: an empty line
    EXPECT_EQ(lines[21], QByteArray(" \r"));
    // The marker is the 42nd line. Adding or removing a setting shifts it, and the fixed indexes
    // here have to move along.
    EXPECT_EQ(lines[41].trimmed(), QByteArray("#FineDati#"));
    EXPECT_TRUE(file.endsWith(QStringLiteral("ARTICOLI-CatMult") + GetCompanySettingsFileSuffix() + QStringLiteral(".dat")));
}

}  // namespace
}  // namespace photo_catalogue_test
}  // namespace zel
