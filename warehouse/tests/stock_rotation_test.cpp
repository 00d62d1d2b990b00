// The stock rotation: the replay of the ledger into stock-days, the per-article results, the
// forecasts, the filters, the out-of-order question and the removal of rows.

#include "archive/archive_model.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_records.h"
#include "warehouse/stock_rotation.h"
#include "warehouse/tests/warehouse_test_helpers.h"

#include <vector>

namespace zel {
namespace stock_rotation_test {
namespace {

// Checks the stock rotation from ledger to grid. The fixture builds an in-memory article archive
// and writes movements to the ledger of 2024; the rotation then replays them into a grid whose
// cells are compared as formatted text. Articles must be added before the grid rows are built from
// the archive, and movements posted before the computation. In the grid, row 0 holds headings,
// articles start at row 1 in the order they were added, and totals and averages follow after one
// blank row. 2024 is a leap year, hence the 366 days in the expected values.
constexpr int kYear = 2024;

// The position in the vector given to post() is the order in the ledger, independent of day and
// month; the out-of-order test relies on this. A movement without a party can leave the last value
// out of its braces.
struct Movement {
    const char* code;
    int type;  // 1 load, 4 sale
    double quantity;
    int day;
    int month;
    const char* party = "";
};

class StockRotationTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}}, AArticoli78,
                                                QStringLiteral("ARTICOLI"));
        // Maps role 1 to field 1 (the code) and role 3 to field 2 (the description). A test that
        // swaps in another archive has to repeat this mapping.
        ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
        ArticlesArchive->DAT.CorrCampiDef3[3] = 2;
    }
    void TearDown() override
    {
        // Frees whatever archive the global holds at this point, so a test may replace the one
        // from SetUp as long as it frees that one first.
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // The code also serves as the description. The position is the current size plus one, so the
    // first article added is element 1.
    static void article(const char* code)
    {
        RecArchivio& a = *ArticlesArchive;
        test::AppendTestElement(a, int(a.Elements.size()) + 1, test::MakeTestRecord(a, {{1, code}, {2, code}}))
            ->ValidoSel = true;
    }
    static void post(const std::vector<Movement>& movements)
    {
        std::vector<REC_PNOT2v> records;
        for (const Movement& m : movements) {
            REC_PNOT2v r = test::LedgerMovement(m.code, m.type, m.quantity, m.day, m.month, kYear);
            // The amount and cost are the same for loads and sales, which makes the expected
            // average cost exactly 2 whatever the quantities.
            r.PnImporto = 3;
            r.PnCosto = 2;
            r.ForCli = QString::fromLatin1(m.party);
            records.push_back(r);
        }
        test::WriteLedgerMovements(kYear, records);
    }
    static StockRotationOptions wholeYear()
    {
        StockRotationOptions o;
        o.firstYear = o.lastYear = kYear;
        o.lastDate = MakeDateKey35(31, 12, kYear);
        return o;
    }
    // Starts from a new grid on each call, so one test can compute again with other options. The 0
    // means no grouping field. The check is an EXPECT because a fatal ASSERT can't be used in a
    // function that returns a value.
    static StockRotationGrid compute(const StockRotationOptions& o = wholeYear())
    {
        StockRotationGrid grid;
        BuildStockRotationRows(grid, ArticlesArchive.get(), 0);
        QStringList report;
        int year = 0;
        EXPECT_EQ(ComputeStockRotation(grid, o, report, year), RotationOutcome::Computed);
        return grid;
    }
    static QString quantity(double x) { return FormatNumber(QuantityFormatCode, true, x); }
    static int key(int day, int month) { return MakeDateKey35(day, month, kYear); }
};

TEST_F(StockRotationTest, StockDaysOfALoadAndASale)
{
    article("SOLO");
    article("VENDUTO");
    article("FERMO");
    post({{"SOLO", 1, 100, 1, 1}, {"VENDUTO", 1, 100, 1, 1}, {"VENDUTO", 4, 50, 2, 7}});
    StockRotationGrid grid = compute();

    EXPECT_EQ(grid.at(1, rcDays), "366");
    EXPECT_EQ(grid.at(1, rcAverageStock), quantity(100));
    EXPECT_EQ(grid.at(1, rcStock), quantity(100));
    EXPECT_EQ(grid.at(1, rcQuantityRotation), "");  // nothing sold
    EXPECT_EQ(grid.at(1, rcAverageDays), "");

    // The first period counts one day more, as it starts on 1 January.
    const double stockDays = 100.0 * (CountDaysBetweenKeys(key(1, 1), key(2, 7)) + 1)
                             + 50.0 * CountDaysBetweenKeys(key(2, 7), key(31, 12));
    // The sale comes 183 days after 1 January: 100 pieces for 184 days plus 50 for the remaining
    // 182 give 27500 stock-days, and divided by 366 an average of about 75.14.
    EXPECT_EQ(grid.at(2, rcAverageStock), quantity(stockDays / 366));
    EXPECT_EQ(grid.at(2, rcSold), quantity(50));
    EXPECT_EQ(grid.at(2, rcAverageCost), FormatNumber(PurchaseCostFormatCode, true, 2));

    // No counted movement: the end date, "0" days and no results.
    EXPECT_EQ(grid.at(3, rcFirstDate), DateKey35ToDateText(key(31, 12)));
    EXPECT_EQ(grid.at(3, rcDays), "0");
    EXPECT_EQ(grid.at(3, rcAverageStock), "");
    EXPECT_EQ(grid.at(5, rcDescription), "Totali");
    EXPECT_EQ(grid.at(5, rcLoaded), quantity(200));
    EXPECT_EQ(grid.at(6, rcDescription), "Media");

    // The article without movements leaves the grid, so the count falls from three to two and the
    // totals move up from row 5 to row 4.
    RemoveStockRotationRows(grid, {});
    EXPECT_EQ(grid.articles, 2);
    EXPECT_EQ(grid.at(3, rcCode), "");
    EXPECT_EQ(grid.at(4, rcDescription), "Totali");
}

// A sale weighs more the later it falls after the article's first movement, and the weighted sum
// is divided by 1 + 2 + ... + n, where n is the days counted.
TEST_F(StockRotationTest, SalesAreWeightedByTheirDayAndFiltered)
{
    article("MARZO");
    article("GENNAIO");
    post({{"MARZO", 1, 10, 5, 3}, {"MARZO", 4, 1, 5, 3, "Rossi"}, {"MARZO", 4, 1, 15, 3, "Bianchi"},
          {"GENNAIO", 1, 10, 1, 1}, {"GENNAIO", 4, 1, 11, 1, "Rossi"}});
    StockRotationGrid grid = compute();
    const auto forecast = [](double weighted, int n) {
        return FormatNumber(15, true, weighted / (double(n) * (n + 1) / 2));
    };
    const int march = CountDaysBetweenKeys(key(5, 3), key(31, 12));
    // The sale on the day of the load weighs 1, not 0, and the one ten days later weighs 10. From
    // 5 March n is 301, so the result is 11 / 45451.
    EXPECT_EQ(grid.at(1, rcForecastSales), forecast(1 + 10, march));
    // A start on 1 January adds one day: the sale of 11 January weighs 11 and n is 366.
    EXPECT_EQ(grid.at(2, rcForecastSales), forecast(11, 366));

    StockRotationOptions o = wholeYear();
    o.customerFilter = true;
    // Lower case on purpose: the filter must still find "Rossi" and leave out the sale to
    // "Bianchi".
    o.customer = QStringLiteral("rossi");
    grid = compute(o);
    EXPECT_EQ(grid.at(1, rcSold), quantity(1));
    o.customer.clear();  // an empty name switches the filter off
    grid = compute(o);
    EXPECT_EQ(grid.at(1, rcSold), quantity(2));
}

TEST_F(StockRotationTest, GroupingSumsOnlyTheAdditiveColumns)
{
    // The fixture's archive has no department field, so it is replaced by one with three fields
    // before any article is added.
    FreeArchiveDescriptor(ArticlesArchive);
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"Reparto", 6}}, AArticoli78,
                                            QStringLiteral("ARTICOLI"));
    RecArchivio& a = *ArticlesArchive;
    a.DAT.CorrCampiDef3[1] = 1;
    a.DAT.CorrCampiDef3[3] = 2;
    for (const char* code : {"A", "B", "C"})
        test::AppendTestElement(a, int(a.Elements.size()) + 1,
                                test::MakeTestRecord(a, {{1, code}, {2, code}, {3, code[0] == 'C' ? "" : "FERRO"}}))
            ->ValidoSel = true;
    post({{"A", 1, 10, 1, 1}, {"B", 1, 5, 1, 1}, {"B", 4, 2, 3, 3}, {"C", 1, 1, 1, 1}});
    StockRotationGrid grid;
    // Field 3, the department, is handed over when the rows are built; the grouping call later
    // takes only the grid.
    BuildStockRotationRows(grid, &a, 3);
    QStringList report;
    int year = 0;
    ASSERT_EQ(ComputeStockRotation(grid, wholeYear(), report, year), RotationOutcome::Computed);
    ASSERT_TRUE(GroupStockRotationRows(grid));
    EXPECT_EQ(grid.articles, 2);
    EXPECT_EQ(grid.at(0, 1), "Reparto");
    EXPECT_EQ(grid.at(0, rcAverageStock), "");  // the chooser loses the emptied columns
    EXPECT_EQ(grid.at(1, 1), "FERRO");
    // A and B merge: 10 + 5 loaded, less the 2 sold from B, leaves 13 in stock. Averages and day
    // counts can't be added up, so those cells are emptied.
    EXPECT_EQ(grid.at(1, rcLoaded), quantity(15));
    EXPECT_EQ(grid.at(1, rcStock), quantity(13));
    EXPECT_EQ(grid.at(1, rcAverageCost), "");
    EXPECT_EQ(grid.at(1, rcDays), "");
    // C has an empty department and goes into a group shown as "-".
    EXPECT_EQ(grid.at(2, 1), "-");
    EXPECT_EQ(grid.at(4, rcDescription), "Totali");
    EXPECT_EQ(grid.at(5, rcQuantityRotation), "");
}

TEST_F(StockRotationTest, ForecastTexts)
{
    // The mark appears when the first number is below the second. Only two zeros give an empty
    // text; a single zero is still printed.
    EXPECT_EQ(FormatRotationForecast(12, 15), "(-) 12 / 15");
    EXPECT_EQ(FormatRotationForecast(15, 12), "15 / 12");
    EXPECT_EQ(FormatRotationForecast(0, 0), "");
    EXPECT_EQ(FormatRotationForecast(2, 0), FormatNumber(10, false, 2) + " / " + FormatNumber(10, false, 0));
}

TEST_F(StockRotationTest, AMovementOutOfOrderAsksForTheRewrite)
{
    article("VITE");
    // The sale of 5 March stands after the load of 10 March in the ledger, which breaks the date
    // order.
    post({{"VITE", 1, 10, 10, 3}, {"VITE", 4, 1, 5, 3}});
    StockRotationGrid grid;
    BuildStockRotationRows(grid, ArticlesArchive.get(), 0);
    QStringList report;
    int rewritten = 0;
    // Answers are queued before the call that asks. After a No the callback isn't run, so
    // rewritten stays 0, and no load reaches the grid.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(RunStockRotation(grid, wholeYear(), report, [&](int year) { return rewritten = year, true; }),
              RotationOutcome::OutOfOrder);
    EXPECT_EQ(rewritten, 0);
    EXPECT_TRUE(dialogs().texts().last().endsWith("dell'anno 2024"));
    EXPECT_EQ(grid.at(1, rcLoaded), "");

    // Two answers are needed: Yes runs the callback, which only notes the year and reports
    // success, so the next replay meets the same disorder and asks again; No ends it.
    dialogs().QueueAnswer(kAnswerYes);
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(RunStockRotation(grid, wholeYear(), report, [&](int year) { return rewritten = year, true; }),
              RotationOutcome::OutOfOrder);  // the stand-in rewrite left the order as it was
    EXPECT_EQ(rewritten, kYear);
}

TEST_F(StockRotationTest, ResultsAreWrittenBackIntoTheArticles)
{
    FreeArchiveDescriptor(ArticlesArchive);
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}, {"Descrizione", 20}, {"Rot. Q.", 12}, {"Rot. V.", 12}},
                                            AArticoli78, QStringLiteral("ARTICOLI"));
    RecArchivio* a = ArticlesArchive.get();
    // Roles 65 and 67 point to the fields that receive the quantity and value rotation.
    for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {65, 3}, {67, 4}})
        a->DAT.CorrCampiDef3[size_t(role)] = field;
    // The results are written to a record file, so one must exist on disk. The record length is
    // the sum of the field widths: 10 + 20 + 12 + 12 = 54.
    test::WriteRecordFile(a, GetRecordClassOfLength(54), {});
    const QString text = test::MakeTestRecord(*a, {{1, "VITE"}, {2, "Vite"}});
    ELEM* vite = test::AppendTestArticle(text, true);

    post({{"VITE", 1, 100, 1, 1}, {"VITE", 4, 60, 1, 7}});
    const StockRotationGrid grid = compute();
    // Without this check an empty result would equal a field that was never written, and the
    // comparisons below would prove nothing.
    ASSERT_FALSE(grid.at(1, rcQuantityRotation).isEmpty());
    ASSERT_TRUE(WriteStockRotationToArticles(grid, a, QStringLiteral(" anno 2024")));
    REC_254 record;
    ASSERT_TRUE(ApriArchivio(a, true, true));
    ReadElementRecord(a, vite, record);
    CHIUDI_ARC_REC(a);
    // Fields have a fixed width, so the padding is trimmed before comparing with the grid text.
    EXPECT_EQ(GetArchiveFieldValue(a, record.s, 3).trimmed(), grid.at(1, rcQuantityRotation));
    EXPECT_EQ(GetArchiveFieldValue(a, record.s, 4).trimmed(), grid.at(1, rcValueRotation));
    EXPECT_TRUE(fileExists("Dati/Archivi/RtzMag.log"));

    // With neither result field mapped there is nowhere to write, and the call returns false.
    a->DAT.CorrCampiDef3[65] = a->DAT.CorrCampiDef3[67] = 0;
    EXPECT_FALSE(WriteStockRotationToArticles(grid, a, QString()));
}

}  // namespace
}  // namespace stock_rotation_test
}  // namespace zel
