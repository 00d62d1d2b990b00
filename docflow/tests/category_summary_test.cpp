// The summary per category: the cell each row adds to by kind and measure, "Altri", the columns of
// the described categories, the totals, and the chooser and window reached from the selection.

#include "docflow/category_summary.h"
#include "docflow/category_summary_form.h"
#include "docflow/summary_selection.h"

#include "archive/archive_model.h"
#include "archive/masterdata_hooks.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_parameters.h"
#include "masterdata/tests/category_file.h"
#include "masterdata/tests/sort_dialog_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

namespace zel {
namespace {

// Saves two small sales documents in a test program folder, collects their references again and
// checks, as formatted text, the grid BuildCategorySummary makes of them. Row and Document are the
// literals that store() turns into saved records. The totals come from a separate call after the
// build, so a test must make it before it reads the totals row. Archives, category names and the
// current document are globals: SetUp fills them and TearDown clears them for the next test. The
// window test queues a script for chooser, summary and sort dialog before it makes the opening
// call.
struct Row {
    QString code;
    QString description;
    int category;  // the article category of kind 6 (CodProd0)
    // Positive in a credit note too: the sign comes from the document's creditNote, so the
    // returned piece with quantity 1 counts as -1.
    double quantity;
    // VAT is included, as SetUp switches sales prices to that: 61 at 22% counts as 50 net.
    double price;
    // A row literal that stops after the price has no packages and adds 0 to that measure.
    double packages = 0;
};

struct Document {
    int number;
    int partyCategory;  // CodCli1
    bool creditNote;
    std::vector<Row> rows;
};

class CategorySummaryTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        NewArchiveDescriptor(CustomersArchive, AClienti7, QStringLiteral("CLIENTI"));
        NewArchiveDescriptor(SuppliersArchive, AFornitori7, QStringLiteral("FORNITOR"));
        // One article weighing 0,5 a piece (role 48).
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"Peso", 10, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        // Ties each role to a field of the archive just made. Role 48 points at field 3, the
        // weight, which is where the 0,5 of the article is found.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {48, 3}})
            a.DAT.CorrCampiDef3[size_t(role)] = field;
        test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "VITE"}, {2, "Vite"}, {3, "0,5"}}));
        ResetDocumentParameters();
        DocumentParameters.AlphanumericNumbering = false;
        SalesPricesIncludeVat = true;
        FreeGoodsVatOn = true;
        // Kind 6: 1..3 and 7 described, so n is 7; kind 0: 1 and 2.
        ASSERT_TRUE(test::LoadTestCategories({"Zona", "Reparto", "Reparto", "Reparto", "Reparto", "Reparto", "Reparto"},
                                             {{0, {"Nord", "Sud"}}, {6, {"Rep1", "Rep2", "Rep3", "", "", "", "Rep7"}}}));
    }

    void TearDown() override
    {
        // The modal runner is global, so a script left over from one test would otherwise answer
        // the forms of the next.
        InstallModalFormRunner(nullptr);
        RestoreDefaultMasterDataServices();
        for (auto& names : CategoryNames)
            for (QString& name : names)
                name.clear();
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Sales invoices of 2024, book A; rows at 22% VAT.
    static void store(const std::vector<Document>& documents)
    {
        // Each document is built in the global current-document records and then saved, so header,
        // key and rows are emptied first. Without that, the rows of invoice 1 would be saved again
        // with invoice 2.
        for (const Document& d : documents) {
            CurrentDocumentKind = 1;
            CurrentDocumentYear = 2024;
            SetCurrentSeriesIndex(0);
            CurrentDocumentNumber = d.number;
            ClearDocumentHeader();
            ClearDocumentKey();
            FreeDetailRows();
            Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
            h.NumDoc = h.NUM_FATT = d.number;
            h.NOMECLIFATT = 7;
            h.DestFattNom1 = QStringLiteral("Rossi");
            h.DGG = 3;
            h.DMM = 4;
            h.DAA = 2024;
            h.CodCli1 = d.partyCategory;
            h.NotaCreditoOk = d.creditNote;
            // The key is a record of its own and was cleared above, so it needs the party number
            // as well as the header.
            CurrentDocumentKey.NOMECLIFATT = h.NOMECLIFATT;
            for (const Row& r : d.rows) {
                ARTC row;
                InitDetailRow(row);
                row.REC.CODART = r.code;
                row.REC.DSCR = r.description;
                row.REC.CodProd0 = r.category;
                row.REC.QTA1 = r.quantity;
                row.REC.PRZ = r.price;
                row.REC.Ncolli = r.packages;
                row.REC.IVA3 = 22;
                AppendDetailRow(std::move(row));
            }
            // A failed save ends only this helper, since ASSERT returns from the function it
            // stands in; the calling test goes on.
            ASSERT_TRUE(SaveCurrentDocument(true));
        }
    }

    // Invoice 1 to a party of category 2: an article of category 1, a row without category, one of
    // category 9 (above n) and free goods of category 2; invoice 2, a credit note to category 1.
    static void storeInvoices()
    {
        // Net amounts at 22%: 2 x 61 / 1.22 = 100 for the article; 3 x 12.2 / 1.22 = 30 and 24.4 /
        // 1.22 = 20 for the two rows that end in "Altri"; 12.2 / 1.22 = 10 for the return.
        store({{1, 2, false,
                {{"VITE", "Vite", 1, 2, 61, 1},
                 {"", "Trasporto", 0, 3, 12.2, 2},
                 {"", "Montaggio", 9, 1, 24.4},
                 {"", "Omaggio dadi", 2, 5, 10}}},
               {2, 1, true, {{"", "Reso", 1, 1, 12.2}}}});
    }

    static DocumentRefList refs()
    {
        DocumentRefFilter filter;
        // Both ends of the range are the one year store() writes, and the series matches its index
        // 0.
        filter.FirstYear = filter.LastYear = 2024;
        DocumentRefList list;
        CollectDocumentRefs(list, filter, QStringLiteral("A"), true);
        return list;
    }
};

// Cells of the two invoice rows and the totals row from column 4 on, by kind and measure.
struct CellCase {
    int kind;
    int measure;
    // One value per category column with "Altri" last: 7 + 1 = 8 values for kind 6, 2 + 1 = 3 for
    // kind 0.
    std::vector<double> first, second, totals;
};

TEST_F(CategorySummaryTest, EachRowAddsItsMeasureToTheColumnOfItsCategoryOrToAltri)
{
    storeInvoices();
    const std::vector<CellCase> cases{
        // Kind 6, n = 7: category 0 and 9 go to "Altri", free goods add no amount, VAT is removed
        // from the VAT-inclusive prices, and the credit note subtracts: 100 - 10 = 90.
        {6, kMeasureAmount, {100, 0, 0, 0, 0, 0, 0, 50}, {-10, 0, 0, 0, 0, 0, 0, 0}, {90, 0, 0, 0, 0, 0, 0, 50}},
        {6, kMeasureQuantity, {2, 5, 0, 0, 0, 0, 0, 4}, {-1, 0, 0, 0, 0, 0, 0, 0}, {1, 5, 0, 0, 0, 0, 0, 4}},
        {6, kMeasurePackages, {1, 0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 2}},
        // Rows without an article weigh nothing.
        {6, kMeasureWeight, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}},
        // Kind 0: every row of a document goes to the party's category.
        {0, kMeasureAmount, {0, 150, 0}, {-10, 0, 0}, {-10, 150, 0}},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 measure %2").arg(c.kind).arg(c.measure).toStdString());
        const DocumentRefList list = refs();
        CategorySummaryGrid grid = BuildCategorySummary(list, c.kind, c.measure);
        // Must hold before any cell is read: rows 1 and 2 are the documents, and the totals row is
        // counted from the last of them.
        ASSERT_EQ(grid.DocumentRows, 2);
        EXPECT_EQ(grid.rowCount(), kCategorySummaryMinimumRows);
        // False means that no cell was unreadable. The call also writes row 4, which the checks
        // below read.
        EXPECT_FALSE(WriteCategorySummaryTotals(grid.Cells, grid.FormatCode));
        const int code = CategoryMeasureFormatCode(c.measure);
        // Stops the case on a wrong width, as the loop below indexes the columns by the length of
        // the expected values.
        ASSERT_EQ(grid.columnCount(), kCategoryFirstColumn + int(c.first.size()));
        EXPECT_EQ(grid.at(4, kCategoryNameColumn), "Totali");
        for (int i = 0; i < int(c.first.size()); ++i) {
            EXPECT_EQ(grid.at(1, kCategoryFirstColumn + i), FormatNumber(code, true, c.first[size_t(i)])) << i;
            EXPECT_EQ(grid.at(2, kCategoryFirstColumn + i), FormatNumber(code, true, c.second[size_t(i)])) << i;
            EXPECT_EQ(grid.at(4, kCategoryFirstColumn + i), FormatNumber(code, true, c.totals[size_t(i)])) << i;
        }
        // The first cell is the running number and the second the document number on two digits; a
        // credit note adds "N.C." to the latter.
        EXPECT_EQ(grid.Cells[1].mid(0, 4), QStringList({"1", "01", "03/04/2024", "Rossi"}));
        EXPECT_EQ(grid.Cells[2].mid(0, 4), QStringList({"2", "02 N.C.", "03/04/2024", "Rossi"}));
    }
}

TEST_F(CategorySummaryTest, ColumnsRunToTheLastDescribedCategoryWithEmptyTitlesForTheGaps)
{
    // No references are needed here, since the headings depend on the category names alone.
    const CategorySummaryGrid described = BuildCategorySummary({}, 6, kMeasureAmount);
    EXPECT_EQ(described.Cells[0], QStringList({"N.", "N.Doc.", "Data Doc.", "Destinatario", "Rep1", "Rep2", "Rep3", "",
                                                "", "", "Rep7", "Altri"}));
    // A kind without descriptions still has its column 1.
    EXPECT_EQ(BuildCategorySummary({}, 3, kMeasureAmount).Cells[0].mid(4), QStringList({"", "Altri"}));
    // The order matters, because the chooser's buttons follow it: article kind 6 stands before
    // party kind 0.
    EXPECT_EQ(OfferedCategoryKinds(), std::vector<int>({6, 0}));
    // One described category is enough to offer a kind, even when it is number 4 and 1 to 3 are
    // empty.
    CategoryNames[3][4] = QStringLiteral("Ferramenta");
    CategoryNames[2][1] = QStringLiteral("Grossisti");
    EXPECT_EQ(OfferedCategoryKinds(), std::vector<int>({6, 3, 0, 2}));
}

TEST_F(CategorySummaryTest, TotalsCountUnreadableCellsAsZeroAndSayTheyFound)
{
    // Rows 1 and 2 are in use and row 3 is blank, so the totals belong in row 4, one past the end
    // of this list.
    std::vector<QStringList> cells{{"N.", "N.Doc.", "Data Doc.", "Destinatario", "A", "Altri"},
                                   {"1", "1", "", "", "1,50", "x!"},
                                   {"2", "2", "", "", "2", ""},
                                   {"", "", "", "", "", ""}};
    // True reports the "x!" cell. The empty cell beside the 2 counts as zero too.
    EXPECT_TRUE(WriteCategorySummaryTotals(cells, QuantityFormatCode));
    ASSERT_EQ(cells.size(), 5u);  // grown to hold the totals two rows below the last used one
    EXPECT_EQ(cells[4][3], "Totali");
    EXPECT_EQ(cells[4][4], FormatNumber(QuantityFormatCode, true, 3.5));
    // A column that sums to zero shows an empty total, not a written zero.
    EXPECT_EQ(cells[4][5], "");
}

TEST_F(CategorySummaryTest, TheChooserOffersTheDescribedKindsAndTheWindowShowsTheChosenOne)
{
    storeInvoices();
    // Set before the opening so that the chooser has a remembered measure to start from.
    LastCategorySummaryMeasure = kMeasureQuantity;
    QStringList offered;
    // Starts at -1 so that a script that never ran can't pass for a measure shown.
    int measureShown = -1;
    QStringList titles, totals;
    test::SortDialogSeen sorted;
    // The three handlers are used in the order the forms open. The third runs inside the second,
    // while Button_OrdinaClick waits for the sort dialog. The results go to locals, which are
    // checked after everything has closed.
    test::ScriptModalFormSequence(test::On<TFormSc_Cat>([&](TFormSc_Cat& chooser) {
        offered = chooser.RadioGroupKind->items();
        measureShown = chooser.RadioGroupMeasure->itemIndex();
        chooser.show();
        // Button 1 is the second offered kind, "Zona", which is kind 0: the position in the group
        // is not the kind number.
        QAbstractButton* zone = chooser.RadioGroupKind->buttons()->button(1);
        test::RealClick(zone, QPoint(6, zone->height() / 2));
        test::RealClick(chooser.BitBtnOk);
    }),
                                  test::On<TFormRpCatM>([&](TFormRpCatM& form) {
        EXPECT_EQ(form.windowTitle(), "Riepilogo per \"Zona\"");
        for (int c = 0; c < form.JvSg->columnCount(); ++c) {
            titles << GridCellText(form.JvSg, 0, c);
            totals << GridCellText(form.JvSg, 4, c);
        }
        // Comes after the texts are read, so that the sort dialog can't affect them.
        form.Button_OrdinaClick();
        form.reject();
    }),
                                  test::On<TFormTabOrd>([&](TFormTabOrd& sort) { test::PlaySortDialog(sort, sorted, false); }));
    SummarySelection selection;
    selection.FirstYear = selection.LastYear = 2024;
    selection.Series = QStringLiteral("A");
    selection.Category = true;
    OpenCategorySummary(selection);
    EXPECT_EQ(offered, QStringList({"Reparto", "Zona"}));
    EXPECT_EQ(measureShown, kMeasureQuantity);
    EXPECT_EQ(titles, QStringList({"N.", "N.Doc.", "Data Doc.", "Destinatario", "Nord", "Sud", "Altri"}));
    // The credit note's piece, returned to a party of "Nord", comes off.
    const QString q = FormatNumber(QuantityFormatCode, true, -1);
    // "Sud" gets all pieces of invoice 1, whatever the article category: 2 + 3 + 1 + 5 = 11.
    EXPECT_EQ(totals, QStringList({"", "", "", "Totali", q, FormatNumber(QuantityFormatCode, true, 11), ""}));
    // The totals stay out of the sort.
    EXPECT_EQ(sorted.shows, 1);
    // Sorting covers the document rows 1 and 2 only; the blank row 3 and the totals in row 4 keep
    // their place.
    EXPECT_EQ(sorted.firstRow, 1);
    EXPECT_EQ(sorted.lastRow, 2);
    // The kind itself is remembered, 0 here, and not the button position 1.
    EXPECT_EQ(LastCategorySummaryKind, 0);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(CategorySummaryTest, WithoutCategoriesNothingOpens)
{
    // SetUp has loaded descriptions for kinds 0 and 6, so they have to go before the call.
    for (auto& names : CategoryNames)
        for (QString& name : names)
            name.clear();
    test::ExpectNoModalForm();
    OpenCategorySummaryOfRefs({}, QString());
    EXPECT_EQ(dialogs().texts(), QStringList{"Errore: Nessuna categoria risulta definita"});
}

}  // namespace
}  // namespace zel
