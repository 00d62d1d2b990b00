/*
 * Checks the functions that fill combo boxes, radio groups and check lists with document series,
 * category entries and warehouses. The fillers fetch counts and captions through replaceable
 * hooks, and the tests install lambdas whose texts reveal the arguments received. Other input
 * comes from globals, such as the category names and the articles archive, which must be set
 * before a filler is called.
 */
#include "core/document_hooks.h"
#include "archive/masterdata_hooks.h"
#include "archive/grid_fillers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/radio_group.h"
#include "testsupport/program_folder_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

namespace zel {
namespace {

class GridFillersTest : public test::ProgramFolderTest {};

// --- Fillers ---------------------------------------------------------------------------------------

class BookFillersTest : public GridFillersTest {
protected:
    void SetUp() override
    {
        GridFillersTest::SetUp();
        // An index, not a count: 12 series give 11. The hooks read the member on each call, so a
        // test can change it halfway.
        DocumentServices().GetLastSeriesIndex = [this] { return series - 1; };
        DocumentServices().HasSingleSeries = [this] { return series < 2; };
        DocumentServices().GetCurrentSeriesIndex = [] { return 2; };
        DocumentServices().GetSeriesCaption = [](int i, QString& caption) {
            caption = "Bollettario " + QString(QChar('A' + i));
        };
    }
    int series = 12;
};

TEST_F(BookFillersTest, ComboAndRadioGroup)
{
    QComboBox combo;
    combo.addItem("vecchio");
    FillComboWithBooks(&combo);
    ASSERT_EQ(combo.count(), 12);
    // The caption adds the index to 'A', so index 11 gives L.
    EXPECT_EQ(combo.itemText(11), "Bollettario L");

    QWidget form;
    RadioGroupBox group(&form);
    FillRadioGroupWithBooks(&group, 193, false);  // 193 div 18 - 1 = 9 rows for 12 series
    EXPECT_EQ(group.count(), 12);
    // Twelve entries do not fit in 9 rows, hence the second column.
    EXPECT_EQ(group.columns(), 2);

    group.resize(200, 100);
    FillRadioGroupWithBooks(&group, 300, true);  // 15 rows fit: one column, the group fitted
    EXPECT_EQ(group.columns(), 1);
    // Twelve entries plus one row for the frame make 13 rows of 19 pixels.
    EXPECT_EQ(group.height(), 19 * 13);

    series = 1;
    group.resize(200, 300);
    // One entry would need 19 * 2 = 38 pixels, so the minimum of 45 applies.
    FillRadioGroupWithBooks(&group, 0, true);  // the group's own height; at least 45
    EXPECT_EQ(group.height(), 45);
    EXPECT_EQ(group.columns(), 1);
}

TEST_F(BookFillersTest, CheckListShownOnlyForSeveralSeries)
{
    QGroupBox group;
    QListWidget list(&group);
    FillBookCheckList(&group, &list);
    // isHidden is asked because isVisible would be false anyway for a group that was never shown.
    EXPECT_FALSE(group.isHidden());
    ASSERT_EQ(list.count(), 12);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);

    series = 1;
    FillBookCheckList(&group, &list);
    EXPECT_TRUE(group.isHidden());
}

TEST_F(GridFillersTest, CategoryEntries)
{
    CategoryNames[3][1] = "Rosso";
    CategoryNames[3][2] = "  ";
    CategoryNames[3][5] = "*Nascosto";
    MasterDataServices().FormatCategoryEntry = [](int kind, int n, int mode, QString& out) {
        // Spells out kind, entry and mode: "3/1/1 Rosso" is entry 1 of kind 3 in mode 1.
        out = QString("%1/%2/%3 %4").arg(kind).arg(n).arg(mode).arg(CategoryNames[kind][n]);
    };
    QString caption = "Colore";
    // Captured by reference, so changing the variable further down changes the kind's caption.
    MasterDataServices().GetCategoryKindCaption = [&](int, QString& out) { out = caption; };

    QComboBox combo;
    // Blank entry 2 is left out by both calls. Starred entry 5 is left out here and taken in by
    // the next call, which has the last two arguments the other way round.
    EXPECT_TRUE(FillComboWithCategoryEntries(&combo, 3, 1, true, false));
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "3/1/1 Rosso");
    FillComboWithCategoryEntries(&combo, 3, 0, false, true);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "3/5/0 *Nascosto");

    caption = "*Colore";  // a hidden kind
    EXPECT_FALSE(FillComboWithCategoryEntries(&combo, 3, 1, true, false));
    caption = "Colore";
    EXPECT_FALSE(FillComboWithCategoryEntries(&combo, 4, 1, true, false));  // no entries
    EXPECT_TRUE(IsHiddenCategoryName("*x"));
    // The star counts only as the very first character; a space before it makes the name an
    // ordinary one.
    EXPECT_FALSE(IsHiddenCategoryName(" *x"));
}

TEST_F(GridFillersTest, WarehouseNamesFromCategoriesOrArticleFields)
{
    ArticlesArchive = test::MakeTestArchive({"Codice", "Giacenza", "Mag. Nord", "Mag. Sud"}, AArticoli78, "ARTICOLI");
    // The current quantity is field 2, so the name of warehouse n is looked for in field 2 + n:
    // warehouse 2 gives field 4.
    ArticlesArchive->DAT.CorrCampiDef3[22] = 2;
    ArticlesArchive->DAT.NumMagazzini = 2;
    MasterDataServices().FormatCategoryEntry = [](int kind, int n, int mode, QString& out) {
        // Only warehouse 1 has a category entry, so warehouse 2 must fall back on the article
        // fields.
        out = kind == 5 && n == 1 ? QString("%1 Centrale").arg(mode) : QString();
    };
    QString name;
    GetWarehouseName(1, 0, name);
    EXPECT_EQ(name, "0 Centrale");
    GetWarehouseName(2, 0, name);
    EXPECT_EQ(name, "Mag. Sud");  // the second field after the current quantity

    QComboBox combo;
    combo.addItem("vecchio");
    FillComboWithWarehouses(&combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "1 Centrale");
    EXPECT_EQ(combo.itemText(1), "Mag. Sud");

    // A single warehouse: the field after the quantity is no warehouse's; and no quantity field.
    ArticlesArchive->DAT.NumMagazzini = 0;
    GetWarehouseName(2, 0, name);
    EXPECT_EQ(name, "Magazzino 2");
    ArticlesArchive->DAT.NumMagazzini = 2;
    ArticlesArchive->DAT.CorrCampiDef3[22] = 0;
    GetWarehouseName(2, 0, name);
    EXPECT_EQ(name, "Magazzino 2");
    // With no articles archive the list ends up empty, and the entries of the earlier fill are
    // gone.
    ArticlesArchive.reset();
    FillComboWithWarehouses(&combo);
    EXPECT_EQ(combo.count(), 0);
}

}  // namespace
}  // namespace zel
