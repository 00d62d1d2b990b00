/*
 * Tests the quantity breakdown text, the margin analysis of a document's rows, the price list
 * applied to those rows and the active warehouse setting. The functions under test take their
 * input from globals, so each test fills these first: SetUp builds a small articles archive and
 * SetRows loads the document rows, then the call fills a grid, changes the rows in place or moves
 * the setting. Grid row 0 holds the titles, and the analysis returns the index of the last row it
 * filled. Expected numbers are worked out by hand and formatted with the program's own formatter,
 * so text is compared with text.
 */
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/format_codes.h"
#include "documents/active_warehouse.h"
#include "documents/document_analysis.h"
#include "documents/document_records.h"
#include "documents/quantity_summary.h"
#include "testsupport/program_folder_fixture.h"

#include <vector>

namespace zel {
namespace {

// The last number follows from a current quantity of 20: 20+10-4=26, 20-3-4=13, and with -4
// committed 20+10+4=34. Incoming 10 gets a plus, while -3 keeps its own sign. An empty available
// quantity empties the whole text.
TEST(QuantityBreakdownTest, SignsAndEmptyAvailable)
{
    struct Case {
        const char* incoming;
        const char* committed;
        const char* available;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"10", "4", "26", " (+10-4=26)"},
                                           {"-3", "4", "13", " (-3-4=13)"},
                                           {"10", "-4", "34", " (+10-4=34)"},
                                           {"10", "4", "", ""}}) {
        QuantitySummary = {"20", c.incoming, c.committed, c.available, "Vite"};
        EXPECT_EQ(FormatQuantityBreakdown(), QString(c.expected)) << c.incoming << " " << c.committed;
    }
    // The summary is a global and this test has no fixture to reset it, so it is emptied here for
    // the tests that follow.
    QuantitySummary = {};
}

// Articles with a current quantity (role 22) followed by three warehouse quantities, and five
// price lists (roles 6 to 10).
class DocumentAnalysisTest : public test::ProgramFolderTest {
protected:
    // With both VAT flags off, the 22 that SetRows puts in IVA3 leaves prices and costs as given,
    // and the tests can work with plain products.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        SalesPricesIncludeVat = false;
        PurchaseCostsIncludeVat = false;
        // Fields count from 1: the current quantity is field 5 and the warehouses Sede, Negozio
        // and Deposito are fields 6 to 8, in the order of warehouse index 0 to 2.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Descrizione", 30}, {"Prezzo 1", 10, 1, 14},
                                                 {"Prezzo 2", 10}, {"Q.tà Attuale", 8, 1, 14}, {"Sede", 8, 1, 14},
                                                 {"Negozio", 8, 1, 14}, {"Deposito", 8, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        // Maps a role to a field number. Only the first two price lists get a field here, roles 6
        // and 7.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {6, 3}, {7, 4}, {22, 5}})
            a.DAT.CorrCampiDef3[size_t(role)] = field;
        a.DAT.NumMagazzini = 3;
        test::AppendTestElement(a, 1, test::MakeTestRecord(a, {{1, "VITE"}, {2, "Vite"}, {3, "2.5"}, {4, "caro"}}));
        FreeDetailRows();
        ActiveWarehouse = {};
    }
    void TearDown() override
    {
        // Undone in reverse order: rows and archive go before the base fixture takes down what it
        // set up.
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }

    struct Row {
        QString code;
        double quantity;
        double price;
        double cost;
        double discount = 0;
    };
    // Replaces the rows of an earlier call and keeps the order given, which the grid row numbers
    // in the tests rely on.
    static void SetRows(const std::vector<Row>& rows)
    {
        FreeDetailRows();
        for (const Row& r : rows) {
            ARTC row;
            row.REC.CODART = r.code;
            row.REC.QTA1 = r.quantity;
            row.REC.PRZ = r.price;
            row.REC.CstUlt = r.cost;
            row.REC.SC1 = r.discount;
            row.REC.IVA3 = 22;
            AppendDetailRow(row);
        }
    }
    static QString Amount(double x) { return FormatNumber(DocumentTotalsFormatCode, true, x); }
};

TEST_F(DocumentAnalysisTest, RowsShowMarginAndMarkUpWithTotalsAndAverages)
{
    // VITE gives 2 x 10 less 10% = 18 against a cost of 10, so margin 8 and mark-up 80%. DADO
    // gives 8 at no cost, CHIODO nothing against a cost of 12.
    SetRows({{"VITE", 2, 10, 5, 10}, {"DADO", 1, 8, 0}, {"CHIODO", 4, 0, 3}});
    DocumentAnalysisGrid grid;
    DocumentAnalysisOptions options;
    options.includeZeroAmounts = true;
    // Three articles in rows 1 to 3, a blank row 4, totals in 5 and averages in 6.
    EXPECT_EQ(ComputeDocumentAnalysis(grid, options), 6);
    EXPECT_EQ(grid.at(0, 9), "Utile");
    EXPECT_EQ(grid.at(1, 6), Amount(18));
    EXPECT_EQ(grid.at(1, 8), Amount(10));
    EXPECT_EQ(grid.at(1, 9), Amount(8));
    EXPECT_EQ(grid.at(1, 10), FormatNumber(PercentMinusFormatCode, true, 80));
    EXPECT_EQ(grid.at(2, 10), "");  // no cost
    EXPECT_EQ(grid.at(3, 10), "");  // no net price: not -100
    EXPECT_EQ(grid.at(3, 9), Amount(-12));
    EXPECT_TRUE(grid.at(4, 1).isEmpty());
    EXPECT_EQ(grid.at(5, 1), "Totali");
    EXPECT_EQ(grid.at(5, 6), Amount(26));
    EXPECT_EQ(grid.at(5, 8), Amount(22));
    EXPECT_EQ(grid.at(6, 1), "Valori Medi");
    // The average discount is weighted by amount: 2 taken off a gross of 20 + 8 = 28, about 7.14%,
    // not the mean of the rows' percentages.
    EXPECT_EQ(grid.at(6, 4), FormatNumber(PercentPlusFormatCode, true, 2 * 100.0 / 28));
    EXPECT_EQ(grid.at(6, 10), FormatNumber(PercentMinusFormatCode, true, 26.0 / 22 * 100 - 100));

    EXPECT_EQ(grid.at(0, 9), "Utile");
    options.sales = false;
    ComputeDocumentAnalysis(grid, options);
    EXPECT_EQ(grid.at(0, 5), "Costo");
    EXPECT_EQ(grid.at(0, 10), " in %");
}

TEST_F(DocumentAnalysisTest, GroupingSumsAndAveragesOneArticle)
{
    // VITE sums to 18 + 60 = 78 for 5 pieces costing 8 + 18 = 26, so the unit price is 15.6 and
    // the unit cost 5.2. Discount and mark-up stay blank in the grouped row.
    SetRows({{"VITE", 2, 10, 4, 10}, {"DADO", 1, 5, 1}, {"VITE", 3, 20, 6}});
    DocumentAnalysisGrid grid;
    DocumentAnalysisOptions options;
    options.groupByArticle = true;
    options.totals = false;
    EXPECT_EQ(ComputeDocumentAnalysis(grid, options), 2);
    EXPECT_EQ(grid.at(1, 3), FormatNumber(QuantityFormatCode, true, 5));
    EXPECT_EQ(grid.at(1, 4), "");
    EXPECT_EQ(grid.at(1, 5), FormatNumber(SalesPriceFormatCode, true, 78.0 / 5));
    EXPECT_EQ(grid.at(1, 6), Amount(78));
    EXPECT_EQ(grid.at(1, 7), FormatNumber(PurchaseCostFormatCode, true, 26.0 / 5));
    EXPECT_EQ(grid.at(1, 8), Amount(26));
    EXPECT_EQ(grid.at(1, 9), Amount(52));
    EXPECT_EQ(grid.at(1, 10), "");
    // Groups keep the order of first appearance; sorted by code, DADO would come before VITE.
    EXPECT_EQ(grid.at(2, 0), "DADO");
    // Row 4 is where "Totali" would stand after two articles and a blank row.
    EXPECT_TRUE(grid.at(4, 1).isEmpty());
}

TEST_F(DocumentAnalysisTest, ZeroAmountsAndRoomForTotals)
{
    // VITE has no price and DADO no quantity, so both sales amounts are 0. Without zero amounts
    // the blank row, totals and averages move up to rows 1 to 3, and a total of 0 shows as empty
    // text.
    SetRows({{"VITE", 2, 0, 4}, {"DADO", 0, 5, 1}});
    DocumentAnalysisGrid grid;
    DocumentAnalysisOptions options;
    EXPECT_EQ(ComputeDocumentAnalysis(grid, options), 3);
    EXPECT_EQ(grid.at(2, 1), "Totali");
    EXPECT_EQ(grid.at(2, 6), "");
    EXPECT_TRUE(grid.at(1, 0).isEmpty());

    options.includeZeroAmounts = true;
    EXPECT_EQ(ComputeDocumentAnalysis(grid, options), 5);
    EXPECT_EQ(grid.at(1, 0), "VITE");

    grid.setRowCount(5);  // four rows below the titles
    options.includeZeroAmounts = false;
    EXPECT_EQ(ComputeDocumentAnalysis(grid, options), 0);
    // Row 4 held "Totali" after the previous call, so this also shows that no old text is left.
    for (int r = 1; r < grid.rowCount(); ++r)
        EXPECT_TRUE(grid.at(r, 1).isEmpty()) << r;
}

TEST_F(DocumentAnalysisTest, TheGridGrowsBeforeItFills)
{
    std::vector<Row> rows(95, Row{"DADO", 1, 1, 0});
    SetRows(rows);
    DocumentAnalysisGrid grid;
    // 95 articles plus blank row, totals and averages end at index 98, which takes at least 99
    // grid rows with the titles.
    EXPECT_EQ(ComputeDocumentAnalysis(grid, {}), 98);
    EXPECT_EQ(grid.rowCount(), 92 + kAnalysisStartRows);
    EXPECT_EQ(grid.at(97, 1), "Totali");
}

TEST_F(DocumentAnalysisTest, PriceListReplacesFoundArticlesPrices)
{
    SetRows({{"VITE", 1, 9, 0}, {"IGNOTO", 1, 7, 0}, {"", 1, 3, 0}});
    // List 1 reads role 6, the field holding 2.5. The result counts the rows whose article was
    // found; the unknown code and the empty one keep their prices.
    EXPECT_EQ(ApplyPriceListToDocumentRows(1), 1);
    ARTC* row = CurrentDocumentRows.head();
    EXPECT_DOUBLE_EQ(row->REC.PRZ, 2.5);
    EXPECT_DOUBLE_EQ(row->Pasucc->REC.PRZ, 7);
    EXPECT_EQ(ApplyPriceListToDocumentRows(2), 1);  // "caro" is not a number
    EXPECT_DOUBLE_EQ(row->REC.PRZ, 0);
    // There are five lists, so number 6 changes no row.
    EXPECT_EQ(ApplyPriceListToDocumentRows(6), 0);
}

TEST_F(DocumentAnalysisTest, ActiveWarehouseCodesAndCaption)
{
    struct Case {
        int code;
        int index;
        bool on;
        int back;
    };
    // A code is the warehouse index, plus 1000 when switched off. The index is held within 0 to 2:
    // 7 becomes 2, and 1009 becomes index 2, read back as 1002. A negative code means off at index
    // 0, read back as 1000.
    for (const Case& c : std::vector<Case>{{1002, 2, false, 1002},
                                           {2, 2, true, 2},
                                           {0, 0, true, 0},
                                           {7, 2, true, 2},
                                           {1009, 2, false, 1002},
                                           {-5, 0, false, 1000}}) {
        SetActiveWarehouseCode(c.code);
        EXPECT_EQ(ActiveWarehouse.index, c.index) << c.code;
        EXPECT_EQ(ActiveWarehouse.on, c.on) << c.code;
        EXPECT_EQ(GetActiveWarehouseCode(), c.back) << c.code;
    }
    SetActiveWarehouseCode(1);
    EXPECT_EQ(GetActiveWarehouseCaption(), "Attivo: Negozio");
    // The number counts from 1, the index from 0.
    EXPECT_EQ(GetActiveWarehouseNumber(), 2);
    SetActiveWarehouseCode(1001);
    EXPECT_EQ(GetActiveWarehouseCaption(), "--> Nessun Magazzino Attivo <--");

    // With no warehouses the index must stop at 0 and not fall to -1.
    ArticlesArchive->DAT.NumMagazzini = 0;
    SetActiveWarehouseCode(3);
    EXPECT_EQ(ActiveWarehouse.index, 0);
}

}  // namespace
}  // namespace zel
