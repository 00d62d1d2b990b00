// The monthly stock summary: month sums of quantities and amounts from the ledger, the date range,
// the opening balances, the text filters, totals and averages, empty rows and grouping.

#include "archive/archive_model.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "warehouse/inventory_computation.h"
#include "warehouse/monthly_stock_summary.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <vector>

namespace zel {
namespace monthly_stock_summary_test {
namespace {

// Writes movements into a year's stock ledger, has the monthly summary computed from them and
// checks single cells of the resulting grid. Each test adds articles with article(), writes the
// ledger with post(), adapts the options from wholeYear() and reads the grid returned by
// compute(). In the grid, row 0 holds the headings and the articles start at row 1; after one
// blank row come the totals at articles + 2 and the averages at articles + 3. Column 1 is the
// code, column 2 the description, and a month stands in column month + 2, so March is 5.
constexpr int kYear = 2024;

// The tests fill this by position, so the order of the members matters: type, quantity, unit
// amount, cost, day, month. Values are passed on unchecked, which lets the error list test post a
// month 13.
struct Movement {
    const char* code;
    int type;
    double quantity;
    double amount;
    double cost;
    int day;
    int month;
    const char* party = "";
    const char* reference = "";
};

class MonthlyStockSummaryTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"No Inv.", 1}, {"Reparto", 6}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        // Code, description and the no-inventory mark are found by role. The department has none
        // here and is reached by its field number, 4, as the extra field.
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {20, 3}})
            a.DAT.CorrCampiDef3[size_t(role)] = field;
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    static ELEM* article(const char* code, const char* description, const char* noInventory = "",
                        const char* department = "")
    {
        RecArchivio& a = *ArticlesArchive;
        ELEM* e = test::AppendTestElement(
            a, int(a.Elements.size()) + 1,
            test::MakeTestRecord(a, {{1, code}, {2, description}, {3, noInventory}, {4, department}}));
        // The summary gives rows to selected articles, so a new one has to be selected to appear.
        e->ValidoSel = true;
        return e;
    }

    static void post(const std::vector<Movement>& movements, int year = kYear)
    {
        std::vector<REC_PNOT2v> records;
        for (const Movement& m : movements) {
            REC_PNOT2v r = test::LedgerMovement(m.code, m.type, m.quantity, m.day, m.month, year);
            r.PnImporto = m.amount;
            r.PnCosto = m.cost;
            // The same rate on each movement, with an effect just where a test asks for amounts
            // including VAT.
            r.PnIva = 22;
            r.ForCli = QString::fromUtf8(m.party);
            r.nBolFat = QString::fromLatin1(m.reference);
            records.push_back(r);
        }
        test::WriteLedgerMovements(year, records);
    }

    // Covers the year without filters; members not set here keep their defaults, which leave
    // opening movements out and count sales.
    static MonthlySummaryOptions wholeYear()
    {
        MonthlySummaryOptions o;
        o.firstYear = o.lastYear = kYear;
        o.lastDate = MakeDateKey35(31, 12, kYear);
        return o;
    }

    // Rows must be built before the sums, because the computation fills the rows it finds. Each
    // call starts from a new grid, so two calls in one test do not add up. A test that expects a
    // failure or needs the report calls the two steps itself.
    StockSummaryGrid compute(const MonthlySummaryOptions& o, int extraField = 0)
    {
        StockSummaryGrid grid;
        BuildStockSummaryRows(grid, ArticlesArchive.get(), extraField);
        QStringList report;
        EXPECT_TRUE(ComputeMonthlyStockSummary(grid, o, report));
        return grid;
    }
    static QString quantity(double x) { return FormatNumber(QuantityFormatCode, true, x); }
    static QString amount(double x) { return FormatNumber(DocumentTotalsFormatCode, true, x); }
};

TEST_F(MonthlyStockSummaryTest, QuantitiesAmountsAndTheDateRange)
{
    article("VITE", "Vite");
    ELEM* outside = article("FUORI", "Non inventariato", "1");
    article("DADO", "Dado");
    post({{"VITE", 4, 10, 2, 1, 14, 3}, {"VITE", 4, 5, 3, 1, 15, 3}, {"VITE", 1, 7, 0, 4, 2, 5},
          {"FUORI", 4, 9, 1, 1, 1, 3}, {"DADO", 3, 1, 5, 1, 1, 1}, {"IGNOTO", 4, 1, 1, 1, 1, 1}});

    MonthlySummaryOptions o = wholeYear();
    StockSummaryGrid grid = compute(o);
    EXPECT_EQ(grid.articles, 2);  // "No Inventario" left out and deselected
    // The exclusion reaches back into the archive: the element itself loses its selection, not
    // just its row.
    EXPECT_FALSE(outside->ValidoSel);
    EXPECT_EQ(grid.at(1, 1), "VITE");
    EXPECT_EQ(grid.at(1, 5), quantity(15));  // March
    EXPECT_EQ(grid.at(1, 7), "");            // the purchase of May is not a sale
    EXPECT_EQ(grid.at(2, 3), quantity(1));
    EXPECT_EQ(grid.at(4, 2), "Totali");
    // 10 + 5 for VITE and 1 for DADO. The excluded FUORI, and IGNOTO, which has no article, do not
    // enter the totals either.
    EXPECT_EQ(grid.at(4, kSummaryTotalColumn), quantity(16));
    EXPECT_EQ(grid.at(5, 2), "Media mensile");
    // The average divides the month's total by the number of articles, not of months: 15 / 2.
    EXPECT_EQ(grid.at(5, 5), quantity(7.5));

    // Amounts add the stored unit amount, not times the quantity.
    o.amounts = true;
    grid = compute(o);
    // 2 + 3; multiplied by the quantities it would be 10 x 2 + 5 x 3 = 35.
    EXPECT_EQ(grid.at(1, 5), amount(5));
    o.vatIncluded = true;
    grid = compute(o);
    EXPECT_EQ(grid.at(1, 5), amount(5 * 1.22));

    // 01/03 .. 14/03: the 14th counts, the 15th does not.
    o = wholeYear();
    o.firstDate = MakeDateKey35(1, 3, kYear);
    o.lastDate = MakeDateKey35(14, 3, kYear);
    grid = compute(o);
    EXPECT_EQ(grid.at(1, 5), quantity(10));
    // DADO moved in January, before the range, and a zero sum is shown as an empty cell.
    EXPECT_EQ(grid.at(2, kSummaryTotalColumn), "");
}

// A movement a cut zeroed is left out, whichever it is, and the rest of the year is still summed.
TEST_F(MonthlyStockSummaryTest, AZeroedMovementLeavesTheOthersSummed)
{
    article("VITE", "Vite");
    // Quantities 1, 2 and 4 make every partial sum different, so the result tells which movement
    // is lacking: 7 less 1 is 6, less 2 is 5, less 4 is 3.
    post({{"VITE", 4, 1, 0, 0, 2, 3}, {"VITE", 4, 2, 0, 0, 3, 3}, {"VITE", 4, 4, 0, 0, 4, 3}});
    // The intact bytes are kept so that each case damages a whole file and not the one left by the
    // case before.
    const QByteArray whole = test::LedgerFileBytes(kYear, false);
    struct Case {
        int zeroedFromEnd;
        double summed;
    };
    for (const Case& c : {Case{3, 6}, Case{2, 5}, Case{1, 3}}) {
        SCOPED_TRACE(c.zeroedFromEnd);
        test::DamageLedgerFile(kYear, false, whole, {"zeroed", c.zeroedFromEnd, "azzerato"});
        EXPECT_EQ(compute(wholeYear()).at(1, 5), quantity(c.summed));
    }
}

TEST_F(MonthlyStockSummaryTest, OpeningBalancesTypesAndEmptyRows)
{
    article("VITE", "Vite");
    article("DADO", "Dado");
    post({{"VITE", 2, 100, 0, 1, 1, 1, "", "DA_INV"}, {"VITE", 2, 4, 0, 1, 1, 1}, {"VITE", 6, 3, 0, 1, 3, 2}});
    MonthlySummaryOptions o = wholeYear();
    // Switches the counted types to the other side: type 2 now counts, while type 6 stays off
    // until the test turns it on.
    SetSummarySide(o, false);
    StockSummaryGrid grid = compute(o);
    EXPECT_EQ(grid.at(1, 3), quantity(4));  // the opening movement is dropped
    EXPECT_EQ(grid.at(1, 4), "");           // production off
    o.excludeOpening = false;
    o.types[6] = true;
    grid = compute(o);
    // 100 from the opening movement plus the 4 posted normally.
    EXPECT_EQ(grid.at(1, 3), quantity(104));
    EXPECT_EQ(grid.at(1, 4), quantity(3));

    RemoveEmptyStockSummaryRows(grid);
    // DADO had no movement, so its row goes and the article count drops with it. Row 2 becomes the
    // blank row and the totals move from row 4 to row 3.
    EXPECT_EQ(grid.articles, 1);
    EXPECT_EQ(grid.at(2, 1), "");
    EXPECT_EQ(grid.at(3, 2), "Totali");  // the rows below moved up
}

TEST_F(MonthlyStockSummaryTest, TextFilterMatches)
{
    struct Case {
        const char* pattern;
        const char* value;
        SummaryTextMatch match;
        bool expected;
    };
    // The default match looks for the pattern anywhere in the value. The flags below are set by
    // position: the first accepts a part of the value, the second reverses the answer, the third
    // takes the pattern as words separated by blanks, of which one has to match. Upper and lower
    // case count as equal in each form.
    const SummaryTextMatch contained;
    const SummaryTextMatch exact{false, false, false, false};
    const SummaryTextMatch different{false, true, false, true};
    const SummaryTextMatch list{false, false, true, false};
    const SummaryTextMatch partial{true, false, false, false};
    for (const Case& c : std::vector<Case>{{"ROSSI", "Mario Rossi srl", contained, true},
                                           {"ROSSI", "Mario Rossi srl", exact, false},
                                           {"ROSSI", "rossi", exact, true},
                                           {"ROSSI", "Mario Rossi srl", different, false},
                                           {"ROSSI", "Bianchi", different, true},
                                           {"MILANO ROMA", "Roma", list, true},
                                           {"MILANO ROMA", "Torino", list, false},
                                           {"ROS", "Rossi", partial, true}}) {
        EXPECT_EQ(SummaryTextMatches(QString::fromLatin1(c.pattern), QString::fromLatin1(c.value), c.match), c.expected)
            << c.pattern << " / " << c.value;
    }

    article("VITE", "Vite");
    post({{"VITE", 4, 2, 1, 1, 5, 1, "Mario Rossi"}, {"VITE", 4, 3, 1, 1, 5, 1, "Bianchi"}});
    MonthlySummaryOptions o = wholeYear();
    // Filter 0 works on the movement's party. "ROSSI" keeps the 2 of Mario Rossi; reversed, it
    // keeps the 3 of Bianchi.
    o.filterOn[0] = true;
    o.filterText[0] = QStringLiteral("ROSSI");
    EXPECT_EQ(compute(o).at(1, 3), quantity(2));
    o.match.different = true;
    EXPECT_EQ(compute(o).at(1, 3), quantity(3));
}

TEST_F(MonthlyStockSummaryTest, AveragesGroupingAndTheFirstRowOfACode)
{
    const char* codes[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    for (const char* code : codes)
        article(code, "Articolo", "", code[1] <= '4' ? "FERRO" : "");
    // A second row with an existing code: it takes no movements but still counts as an article.
    ELEM* second = article("A1", "Doppione");
    std::vector<Movement> sales;
    for (const char* code : codes)
        sales.push_back({code, 4, 15, 1, 1, 3, 6});
    post(sales);
    // Names the table that explains the field's values. In the file a value's line is followed by
    // its description, which fills the comment column; an article without a department gets "-".
    ArticlesArchive->DatiCampi[4].NFTAB = QStringLiteral("Reparto");
    writeFile("Dati/Archivi/Reparto.tab", "FERRO\r\nMinuteria in ferro\r\n");
    MonthlySummaryOptions o = wholeYear();
    StockSummaryGrid grid = compute(o, 4);
    EXPECT_EQ(grid.articles, 9);
    EXPECT_EQ(grid.at(1, kSummaryCommentColumn), "Minuteria in ferro");
    EXPECT_EQ(grid.at(5, kSummaryCommentColumn), "-");
    EXPECT_EQ(grid.at(9, kSummaryTotalColumn), "");  // a second row of a code gets nothing
    // 8 codes times 15; crediting the duplicate row as well would give 135.
    EXPECT_EQ(grid.at(11, 8), quantity(120));
    // The divisor is 9 because the duplicate row counts, although it received nothing.
    EXPECT_EQ(grid.at(12, 8), quantity(120.0 / 9));
    EXPECT_EQ(grid.at(0, kSummaryExtraColumn), "Reparto");
    EXPECT_EQ(grid.at(5, kSummaryExtraColumn), "-");

    // Deselecting the duplicate removes its row at the next build, so the averages move up from
    // row 12 to row 11.
    second->ValidoSel = false;
    grid = compute(o, 4);
    EXPECT_EQ(grid.at(11, 2), "Media mensile");
    EXPECT_EQ(grid.at(11, 8), quantity(15));  // 120 over 8 articles

    // Grouping works on the extra field, so the grid had to be built with it. Rows with the same
    // department merge into one: A1 to A4 give 4 x 15 = 60, and the four without a department
    // share the "-" row.
    ASSERT_TRUE(GroupStockSummaryRows(grid, QuantityFormatCode));
    EXPECT_EQ(grid.at(0, 1), "Reparto");
    EXPECT_EQ(grid.at(1, 1), "FERRO");
    EXPECT_EQ(grid.at(1, 2), "Minuteria in ferro");
    EXPECT_EQ(grid.at(1, 8), quantity(60));
    EXPECT_EQ(grid.at(1, kSummaryTotalColumn), quantity(60));
    EXPECT_EQ(grid.at(2, 1), "-");
    EXPECT_EQ(grid.at(2, 8), quantity(60));  // the articles without a department
    // The count now means groups, and the totals follow it to row 4.
    EXPECT_EQ(grid.articles, 2);
    EXPECT_EQ(grid.at(4, 2), "Totali");
}

TEST_F(MonthlyStockSummaryTest, NoMovementsAndTheErrorList)
{
    article("VITE", "Vite");
    StockSummaryGrid grid;
    BuildStockSummaryRows(grid, ArticlesArchive.get(), 0);
    QStringList report;
    // Nothing has been posted yet, so there is no ledger to read: the call fails and tells the
    // user.
    EXPECT_FALSE(ComputeMonthlyStockSummary(grid, wholeYear(), report));
    EXPECT_TRUE(dialogs().texts().last().contains("Prima nota non trovata"));

    post({{"VITE", 4, 0, 1, 1, 5, 2}, {"VITE", 4, 1, 0, 0, 5, 2}, {"VITE", 4, 1, 1, 1, 5, 13}, {"VITE", 4, 2, 1, 1, 5, 2}});
    MonthlySummaryOptions o = wholeYear();
    o.errorList = true;
    o.lastDate = 0;
    ASSERT_TRUE(ComputeMonthlyStockSummary(grid, o, report));
    // 1 + 2: the movement without a price is reported but still summed, the one in month 13
    // reaches no February cell, and the first has quantity 0.
    EXPECT_EQ(grid.at(1, 4), quantity(3));
    // The report starts with a fixed heading; past it comes one line per faulty movement, in
    // ledger order.
    const QStringList lines = report.mid(InventoryErrorReportHead().size());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("nella quantità"));
    EXPECT_TRUE(lines[1].contains("nel prezzo"));
    EXPECT_TRUE(lines[2].contains("nella data"));
}

}  // namespace
}  // namespace monthly_stock_summary_test
}  // namespace zel
