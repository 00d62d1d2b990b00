// The stock ledger search over the years of a period: matching, grouping, the totals row, the
// running quantity and the totals page.

#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/posting_file_guard.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/stock_ledger_search.h"
#include "warehouse/tests/warehouse_test_helpers.h"

namespace zel {
namespace {

// Runs the stock ledger search against year files written into the test's archive folder. Most
// tests turn a few LedgerLine values into movements through write, build whole-year options with
// period, call RunLedgerSearch and compare cells by column number, with the expected figures
// formatted by FormatNumber. The totals page needs no files: its test feeds LedgerSearchTotals by
// hand and reads the texts that ShowLedgerTotals makes of them. Movements must be written before
// the search that is to find them, and a later write in the same test adds to those already there.
struct LedgerLine {
    const char* code;
    // The type decides the sign in the running quantity: 1 and 2 are loads and add, 4 is a sale
    // and takes away.
    int type;
    double quantity;
    // Price and cost are per piece: a sale of 3 at price 10 and cost 4 counts as an amount of 30
    // and a cost of 12.
    double price;
    double cost;
    int day, month, year;
    // The defaults let a line stop after its date. Values are given by position, so a line that
    // needs a category must spell out the reference and the discount too.
    const char* reference = "";
    double discount = 0;
    int category = 0;
};

class StockLedgerSearchTest : public test::ArchiveFolderTest {
protected:
    // Appends the lines in the order given, which is also the order the searches find them in. A
    // failed ASSERT_TRUE returns from this helper only: the remaining lines are not written, but
    // the calling test runs on.
    static void write(const std::vector<LedgerLine>& lines)
    {
        for (const LedgerLine& l : lines) {
            REC_PNOT2v m;
            m.CodArt3 = QString::fromUtf8(l.code);
            m.Descr3 = QStringLiteral("Articolo ") + m.CodArt3;
            m.TpMovPN = std::uint16_t(l.type);
            m.QTA = l.quantity;
            m.PnImporto = l.price;
            m.PnCosto = l.cost;
            m.PnSconto = l.discount;
            m.PNG = std::uint16_t(l.day);
            m.PNM = std::uint16_t(l.month);
            m.PNA = std::uint16_t(l.year);
            m.nBolFat = QString::fromUtf8(l.reference);
            m.PnCodProd0 = l.category;
            // The year files refuse a write made outside a posting transaction. This object names
            // the exception and must be alive during the append below it.
            const PostingFileWritesOutsideTransaction testData("the test's own movements");
            ASSERT_TRUE(AppendStockMovement(m, false));
        }
    }

    // Both ends are inclusive, from 1 January of the first year to 31 December of the last, so
    // period(2025, 2026) spans two year files.
    static LedgerSearchOptions period(int fromYear, int toYear)
    {
        LedgerSearchOptions o;
        o.from = QDate(fromYear, 1, 1);
        o.to = QDate(toYear, 12, 31);
        return o;
    }

    static QString quantity(double q) { return FormatNumber(QuantityFormatCode, true, q); }

    // Takes the cells of every row, the totals row included when there is one. Callers that want
    // only the found rows cut the list with mid.
    static QStringList column(const LedgerSearchResult& r, int c)
    {
        QStringList cells;
        for (const QStringList& row : r.rows)
            cells << row[c];
        return cells;
    }
};

TEST_F(StockLedgerSearchTest, ReadsEveryYearOfThePeriodAndExcludesCarriedBalancesOnRequest)
{
    write({{"A", 2, 5, 0, 2, 10, 6, 2025}, {"A", 2, 3, 0, 2, 1, 1, 2026, "DA_INV"}, {"A", 4, 1, 9, 2, 5, 2, 2026}});
    LedgerSearchOptions o = period(2025, 2026);
    LedgerSearchResult r = RunLedgerSearch(o);
    // The count leaves out the totals row: three movements are counted, while column 29 below has
    // four cells.
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(r.totalsRowPresent);
    EXPECT_EQ(r.rows.back()[3], QString::fromLatin1(kLedgerTotalsRowText));
    EXPECT_EQ(r.rows.back()[0], QStringLiteral("-"));
    // Running quantity: 5, 8, then the sale takes one away; the totals row carries the last sum.
    EXPECT_EQ(column(r, 29), (QStringList{quantity(5), quantity(8), quantity(7), quantity(7)}));
    EXPECT_EQ(LedgerSearchCountText(r.count), QStringLiteral("Trovate 3 reg."));

    o.excludeBalances = true;
    r = RunLedgerSearch(o);
    // Column 10 holds the reference. The balance of 1 January 2026 repeats stock already counted
    // from 2025, so in a period starting in 2025 it is the one that goes.
    EXPECT_EQ(column(r, 10).count(QStringLiteral("DA_INV")), 0);
    EXPECT_EQ(r.count, 2);
    // The balance of the first year's own 1 January is no carried balance.
    o = period(2026, 2026);
    o.excludeBalances = true;
    EXPECT_EQ(RunLedgerSearch(o).count, 2);
}

// A movement a cut zeroed is left out, whichever it is, and the movements after it are found.
TEST_F(StockLedgerSearchTest, AZeroedMovementLeavesTheOthersFound)
{
    write({{"A", 2, 1, 0, 2, 1, 1, 2026, "R1"}, {"A", 2, 2, 0, 2, 2, 1, 2026, "R2"}, {"A", 2, 4, 0, 2, 3, 1, 2026, "R3"}});
    // Kept so that each case damages the same whole file and the zeroed movements do not add up
    // from one case to the next.
    const QByteArray whole = test::LedgerFileBytes(2026, false);
    struct Case {
        // Counted back from the last movement: of three, 3 is R1 and 1 is R3.
        int zeroedFromEnd;
        QStringList found;
    };
    for (const Case& c : {Case{3, {"R2", "R3"}}, Case{2, {"R1", "R3"}}, Case{1, {"R1", "R2"}}}) {
        SCOPED_TRACE(c.zeroedFromEnd);
        test::DamageLedgerFile(2026, false, whole, {"zeroed", c.zeroedFromEnd, "azzerato"});
        const LedgerSearchResult r = RunLedgerSearch(period(2026, 2026));
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(column(r, 10).mid(0, 2), c.found);
    }
}

TEST_F(StockLedgerSearchTest, TextFiltersAndTheCategoryNumber)
{
    struct Case {
        const char* filter;
        const char* value;
        // The order here is not that of MatchFilterText, which takes negate before contains; the
        // call below puts them in its order.
        bool startsWith, contains, negate, expected;
    };
    // With both flags set, starting with the text wins over containing it, so AB does not match
    // XAB. With neither, the whole value must be equal, after trimming and without regard to case:
    // " ab " matches AB, but AB does not match ABC. Negate turns the outcome round.
    const Case cases[] = {
        {"AB", "ABC", true, true, false, true},   {"AB", "XAB", true, true, false, false},
        {"AB", "ABC", true, true, true, false},   {"AB", "XAB", true, true, true, true},
        {"ab", "xabx", false, true, false, true}, {"AB", "ABC", false, false, false, false},
        {" ab ", "AB", false, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFilterText(QString::fromUtf8(c.filter), QString::fromUtf8(c.value), c.startsWith, c.negate,
                                  c.contains),
                  c.expected)
            << c.filter << " / " << c.value;

    write({{"X1", 2, 1, 0, 1, 3, 3, 2026, "", 0, 3}, {"X2", 2, 1, 0, 1, 4, 3, 2026, "", 0, 13}});
    LedgerSearchOptions o = period(2026, 2026);
    // Column 12 is the category, compared as a whole: filter 3 finds category 3 and leaves out 13,
    // which a search for contained text would have found.
    o.filters[0] = {true, 12, QStringLiteral("3"), false, false, false};
    const LedgerSearchResult r = RunLedgerSearch(o);
    EXPECT_EQ(column(r, 2), QStringList{QStringLiteral("X1")});
    EXPECT_FALSE(r.totalsRowPresent);  // no sale
    EXPECT_EQ(LedgerSearchCountText(r.count), QStringLiteral("Trovata una sola registrazione."));
    o.filters[0].text = QStringLiteral("7");
    EXPECT_EQ(LedgerSearchCountText(RunLedgerSearch(o).count), QStringLiteral("Nessuna registrazione trovata"));
}

TEST_F(StockLedgerSearchTest, GroupingByCodeByTypeAndTheAmountsOfAGroup)
{
    // The types of A are interleaved with B and end with a load, so the groups must collect rows
    // that are not next to each other.
    write({{"A", 2, 10, 0, 4, 1, 2, 2026},
           {"A", 4, 3, 10, 4, 2, 2, 2026},
           {"B", 4, 2, 5, 1, 3, 2, 2026},
           {"A", 4, 1, 10, 4, 4, 2, 2026},
           {"A", 1, 5, 0, 4, 5, 2, 2026}});
    LedgerSearchOptions o = period(2026, 2026);
    o.grouping = true;
    o.groupColumn = 2;
    o.separateTypes = true;
    LedgerSearchResult r = RunLedgerSearch(o);
    // One row per article and type: A load, A sale, B sale, A immediate load.
    EXPECT_EQ(r.count, 4);
    // The second row is A's sales, 3 + 1 = 4 pieces. Their amount is 3 × 10 + 1 × 10 = 40, and 40
    // / 4 gives the average price of 10.
    EXPECT_EQ(r.rows[1][5], quantity(4));
    EXPECT_EQ(r.rows[1][25], FormatNumber(AmountFormatCode, true, 40));
    EXPECT_EQ(r.rows[1][7], FormatNumber(SalesPriceFormatCode, true, 10));  // average price
    EXPECT_EQ(r.rows[1][3], QStringLiteral("*"));
    EXPECT_EQ(r.rows.back()[2], QString::fromLatin1(kLedgerTotalsRowText));  // in the key column
    EXPECT_EQ(r.rows.back()[25], FormatNumber(AmountFormatCode, false, 50));

    // Without "Separa": one row per article, outgoing quantities subtracted; the closing load
    // leaves the group's sums of its sales (A: 40, cost 16, profit 24; B: 10, 2, 8), which add up
    // to the totals.
    o.separateTypes = false;
    o.listGrouped = true;
    r = RunLedgerSearch(o);
    // Fatal on a wrong count, because the rows are indexed directly below.
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.rows[0][2], QStringLiteral("A"));
    // The load of 10, less the sales of 3 and 1, plus the load of 5, makes 11.
    EXPECT_EQ(r.rows[0][5], quantity(11));
    EXPECT_EQ(r.rows[0][25], FormatNumber(AmountFormatCode, true, 40));
    // Only the four pieces sold enter the cost, 4 × 4 = 16; the loads' cost is left out, and the
    // profit is 40 - 16 = 24.
    EXPECT_EQ(r.rows[0][26], FormatNumber(PurchaseCostFormatCode, true, 16));
    EXPECT_EQ(r.rows[0][27], FormatNumber(AmountFormatCode, true, 24));
    EXPECT_EQ(r.rows[1][25], FormatNumber(AmountFormatCode, true, 10));
    EXPECT_EQ(r.rows[1][27], FormatNumber(AmountFormatCode, true, 8));
    EXPECT_EQ(r.rows[0][3], QStringLiteral("Articolo A*"));
    EXPECT_EQ(r.rows[1][5], quantity(-2));
    // The sales amounts keep their sign whatever the grouping.
    EXPECT_EQ(r.rows.back()[25], FormatNumber(AmountFormatCode, false, 50));

    // By "Mov": one row per type.
    o.groupColumn = 4;
    o.separateTypes = true;
    r = RunLedgerSearch(o);
    // Groups stand in the order their first movement was met, 2, 4, 1, not in the order of the
    // type numbers. The mid drops the totals row.
    EXPECT_EQ(column(r, 4).mid(0, r.count),
              (QStringList{GetMovementTypeShortName(2), GetMovementTypeShortName(4), GetMovementTypeShortName(1)}));

    // A sale after the load adds to the group's sums: 40 + 20.
    write({{"A", 4, 2, 10, 4, 6, 2, 2026}});
    o.groupColumn = 2;
    o.separateTypes = false;
    r = RunLedgerSearch(o);
    EXPECT_EQ(r.rows[0][25], FormatNumber(AmountFormatCode, true, 60));
    // B's 10 joins A's 60.
    EXPECT_EQ(r.rows.back()[25], FormatNumber(AmountFormatCode, false, 70));
}

TEST_F(StockLedgerSearchTest, TotalsPageTexts)
{
    // Only loads: sale labels empty, no profit, the purchase discount average alone.
    LedgerSearchTotals t;
    // The arguments are type, quantity, price, cost and discount. The three loads make 10 + 5 + 10
    // = 25 pieces and 20 + 10 + 0 = 30 in amount.
    t.Accumulate(0, 10, 0, 2, 10);
    t.Accumulate(2, 5, 0, 2, 20);
    t.Accumulate(1, 10, 0, 0, 50);  // no cost: not in the discount average
    LedgerSpan span{QDate(2026, 1, 1), QDate(2026, 1, 14), 0, 0};
    LedgerTotalsTexts x = ShowLedgerTotals(t, span);
    EXPECT_TRUE(x.quantities[3].isEmpty() && x.amounts[4].isEmpty());
    EXPECT_EQ(x.loadQuantity, FormatNumber(QuantityFormatCode, false, 25));
    EXPECT_EQ(x.loadAmount, FormatNumber(DocumentTotalsFormatCode, false, 30));
    EXPECT_EQ(x.averageProfitLine, QStringLiteral("Utile = 0"));
    EXPECT_FALSE(x.spanBoxShown);
    // A plain average over the movements with a cost, (10 + 20) / 2 = 15, not weighted by quantity
    // or amount.
    EXPECT_EQ(x.discountLine, QStringLiteral("Sconto Medio  - Acquisti ") + FormatNumber(10, false, 15)
                                  + QStringLiteral(" %  - Vendite ") + FormatNumber(10, false, 0) + QStringLiteral(" %"));
    EXPECT_EQ(x.markUpLine, QStringLiteral("Ricarico Medio ") + FormatNumber(10, false, 0) + QStringLiteral(" %"));

    // A sale of 0.00004 counts in quantities and profit, not in the discount average; production
    // movements enter the quantity difference and only the brackets.
    t = {};
    t.Accumulate(4, 0.00001, 4, 0, 30);
    EXPECT_EQ(t.SaleCount, 0);
    EXPECT_DOUBLE_EQ(t.QtyByType[4], 0.00001);
    EXPECT_GT(t.Profit, 0);
    t = {};
    t.Accumulate(6, 4, 0, 3, 0);
    t.Accumulate(7, 1, 0, 3, 0);
    t.Accumulate(9, 2, 0, 1, 0);  // clamped to 7
    x = ShowLedgerTotals(t, span);
    // Type 6 brings in 4, while 7 and the clamped 9 take out 1 + 2, which leaves 1. The brackets
    // hold 4 × 3 = 12 and 1 × 3 + 2 × 1 = 5, while the amount difference stays 0.
    EXPECT_EQ(x.quantityDifference, FormatNumber(QuantityFormatCode, false, 1));
    EXPECT_EQ(x.amountDifference, FormatNumber(DocumentTotalsFormatCode, false, 0));
    EXPECT_TRUE(x.productionLoadShown && x.productionUnloadShown);
    EXPECT_EQ(x.productionLoadBracket, u'(' + FormatNumber(PurchaseCostFormatCode, false, 12) + u')');
    EXPECT_EQ(x.productionUnloadBracket, u'(' + FormatNumber(PurchaseCostFormatCode, false, 5) + u')');

    // Profit 700 over 14 days: 50 a day, 350 a week, 1500 a month.
    t = {};
    // The sale earns 100 × (10 - 3) = 700. Both end days count, so 1 to 14 January is 14 days; the
    // week takes 7 daily profits and the month 30.
    t.Accumulate(4, 100, 10, 3, 0);
    x = ShowLedgerTotals(t, span);
    const int m = DocumentTotalsFormatCode;
    EXPECT_EQ(x.averageProfitLine, QStringLiteral("Utile Medio:      giornaliero ") + FormatNumber(m, true, 50)
                                       + QStringLiteral("      settimanale ") + FormatNumber(m, true, 350)
                                       + QStringLiteral("      mensile ") + FormatNumber(m, true, 1500));
    EXPECT_TRUE(x.profitLine.endsWith(QStringLiteral("nel periodo 01/01/2026-14/01/2026 in 14 gg")))
        << x.profitLine.toStdString();
    EXPECT_EQ(x.profitBracket, QStringLiteral("(Utile ") + FormatNumber(m, true, 700) + u')');
}

TEST_F(StockLedgerSearchTest, SpanAndPeriods)
{
    write({{"A", 4, 1, 10, 5, 10, 3, 2026}, {"B", 2, 1, 0, 5, 20, 5, 2026}});
    LedgerSearchOptions o = period(2026, 2026);
    o.filters[0] = {true, 2, QStringLiteral("A"), false, false, false};
    LedgerSearchResult r = RunLedgerSearch(o);
    EXPECT_EQ(r.span.earliest, QDate(2026, 3, 10));
    EXPECT_EQ(r.span.latest, QDate(2026, 3, 10));
    // The span then also covers the period's movements that the filter left out, here B's of 20
    // May.
    o.spanOfFoundOnly = false;
    r = RunLedgerSearch(o);
    EXPECT_EQ(r.span.latest, QDate(2026, 5, 20));
    // An inverted period is reported and finds nothing.
    o.to = QDate(2025, 12, 31);
    r = RunLedgerSearch(o);
    EXPECT_TRUE(r.badRange);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Intervallo errato")));

    // These are program-wide settings, put back by hand further down. The checks in between are
    // EXPECT ones, which do not leave the test on failure, so the restoring lines are reached.
    const int savedMonths = StockLedgerMonthsToAnalyse;
    const int savedMonth = TodayMonth, savedYear = TodayYear;
    QDate from, to;
    StockLedgerMonthsToAnalyse = 0;  // below 1: six months
    TodayMonth = 6;
    TodayYear = 2026;
    SetDefaultLedgerPeriod(from, to);
    // Six months back from June is December of the year before; from July, below, it is January of
    // the same year.
    EXPECT_EQ(from, QDate(2025, 12, 1));
    EXPECT_EQ(to, QDate(2026, 12, 31));
    TodayMonth = 7;
    SetDefaultLedgerPeriod(from, to);
    EXPECT_EQ(from, QDate(2026, 1, 1));
    StockLedgerMonthsToAnalyse = savedMonths;
    TodayMonth = savedMonth;
    TodayYear = savedYear;

    // The year comes from the date already in from: choice 2 is February, 29 days long in 2024,
    // and 15 is the third quarter.
    from = QDate(2024, 5, 5);
    ApplyLedgerPeriodChoice(2, from, to);
    EXPECT_EQ(to, QDate(2024, 2, 29));
    ApplyLedgerPeriodChoice(15, from, to);
    EXPECT_EQ(from, QDate(2024, 7, 1));
    EXPECT_EQ(to, QDate(2024, 9, 30));
    EXPECT_EQ(LedgerColumnEntry(2), QStringLiteral("01 Codice"));
    // The number in an entry is one less than its column, so 28 stands for column 29. A text that
    // is no entry falls back to column 1.
    EXPECT_EQ(LedgerColumnOfEntry(QStringLiteral("28 Progr.Q.tà")), 29);
    EXPECT_EQ(LedgerColumnOfEntry(QStringLiteral("x")), 1);
}

}  // namespace
}  // namespace zel
