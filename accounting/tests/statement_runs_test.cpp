/*
 * Checks how statements are cut down, settled, filtered, printed, summarised and configured,
 * without opening a window. The tests build operations in memory with Op, pass them to the
 * function under test and mostly compare the outcome as text, so a failure shows the whole result.
 * The selection and open-items functions edit the vector they are given, which Describe then
 * flattens. The summary test works on rows kept between calls, so it clears them before and after.
 */
#include "accounting/statement_archive.h"
#include "accounting/statement_runs.h"
#include "accounting/tests/journal_folder_fixture.h"
#include "core/dates.h"
#include "core/format_codes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace zel {
namespace {

// Leaving out the document number gives 0, which the open-items test uses for operations tied to
// no invoice. ProgressiveNumber is not set here.
RecStatementOperation Op(int day, int month, int year, const QString& description, double dare, double avere,
                         const QString& reference = QString(), int documentNumber = 0, int documentYear = 0,
                         int book = 0)
{
    RecStatementOperation o;
    o.Day = quint16(day);
    o.Month = quint16(month);
    o.Year = quint16(year);
    o.Description = description;
    o.Reference = reference;
    o.Dare = dare;
    o.Avere = avere;
    o.DocumentNumber = documentNumber;
    o.DocumentYear = quint16(documentYear);
    o.Book = quint8(book);
    return o;
}

// Keeps the vector's order, so a comparison checks order and count as well as content. Reference,
// document and book do not appear, so a test that cares about them must check them separately.
QString Describe(const std::vector<RecStatementOperation>& ops)
{
    QStringList parts;
    for (const RecStatementOperation& o : ops)
        parts << QStringLiteral("%1/%2/%3 %4 D%5 A%6")
                     .arg(o.Day)
                     .arg(o.Month)
                     .arg(o.Year)
                     .arg(o.Description)
                     .arg(o.Dare)
                     .arg(o.Avere);
    return parts.join(QStringLiteral(" | "));
}

class StatementRunsTest : public test::JournalFolderTest {};

TEST_F(StatementRunsTest, DeleteUpToADateCarriesBothSumsIntoOneOperation)
{
    std::vector<RecStatementOperation> ops{Op(10, 5, 2023, "Fattura 1", 100, 0), Op(20, 6, 2023, "Incasso", 0, 60),
                                           Op(3, 11, 2023, "Fattura 2", 25.5, 0), Op(15, 1, 2024, "Fattura 3", 50, 0)};
    StatementSelection s;
    s.kind = StatementRunKind::Delete;
    s.dateChoice = 3;
    s.thirdDate = MakeDateKey31(31, 12, 2023);
    s.carry = 1;
    s.carryShown = true;
    // The return value counts the operations removed and leaves out the balance row added: 4 - 3 +
    // 1 gives the two rows expected next. Dare is 100 + 25.5 = 125.5 and Avere is 60, both dated
    // at the limit.
    EXPECT_EQ(SelectStatementOperations(ops, s), 3);
    EXPECT_EQ(Describe(ops), "31/12/2023 Saldo precedente D125.5 A60 | 15/1/2024 Fattura 3 D50 A0");
    EXPECT_EQ(ops[0].ProgressiveNumber, 0);
    EXPECT_TRUE(ops[0].Reference.isEmpty());
}

TEST_F(StatementRunsTest, SelectionTable)
{
    // Only the last operation belongs to book 2; the others have the default book 0. Two
    // operations fall before the date range used below, two inside it and one after it.
    const std::vector<RecStatementOperation> base{
        Op(10, 11, 2023, "Fattura 1", 100, 0), Op(20, 12, 2023, "Incasso", 0, 30),
        Op(5, 2, 2024, "Fattura 2", 40, 0),    Op(9, 3, 2024, "Nota di credito reso", 0, 15),
        Op(2, 5, 2024, "Fattura 3", 70, 0, QString(), 0, 0, 2)};
    struct Case {
        const char* name;
        StatementRunKind kind;
        int dateChoice, movements, carry;
        bool carryShown;
        QString search;
        std::vector<bool> books;
        int dropped;
        const char* expected;
    };
    // The earlier 100 in Dare and 30 in Avere net to 70, shown as 70 in Dare or -70 in Avere and
    // dated at the start of the range; the operation of May is dropped without entering the carry.
    // Movements and books depend on the kind: Print keeps what matches, Delete removes it. The
    // search ignores case, since FATTURA finds Fattura, and books is indexed by book number.
    const Case cases[] = {
        {"print from..to, carry only Dare", StatementRunKind::Print, 2, 0, 2, true, {}, {}, 3,
         "1/1/2024 Saldo precedente D70 A0 | 5/2/2024 Fattura 2 D40 A0 | 9/3/2024 Nota di credito reso D0 A15"},
        {"print from..to, carry only Avere", StatementRunKind::Print, 2, 0, 3, true, {}, {}, 3,
         "1/1/2024 Saldo precedente D0 A-70 | 5/2/2024 Fattura 2 D40 A0 | 9/3/2024 Nota di credito reso D0 A15"},
        {"carry not shown sums nothing", StatementRunKind::Print, 2, 0, 1, false, {}, {}, 3,
         "5/2/2024 Fattura 2 D40 A0 | 9/3/2024 Nota di credito reso D0 A15"},
        {"print in Dare clears the Avere side", StatementRunKind::Print, 0, 1, 0, false, {}, {}, 2,
         "10/11/2023 Fattura 1 D100 A0 | 5/2/2024 Fattura 2 D40 A0 | 2/5/2024 Fattura 3 D70 A0"},
        {"delete in Dare drops the Dare side", StatementRunKind::Delete, 0, 1, 0, false, {}, {}, 3,
         "20/12/2023 Incasso D0 A30 | 9/3/2024 Nota di credito reso D0 A15"},
        {"print with description keeps the matches", StatementRunKind::Print, 0, 3, 0, false, "credito", {}, 4,
         "9/3/2024 Nota di credito reso D0 A15"},
        {"delete with description drops the matches", StatementRunKind::Delete, 0, 3, 0, false, "FATTURA", {}, 3,
         "20/12/2023 Incasso D0 A30 | 9/3/2024 Nota di credito reso D0 A15"},
        {"print drops unchecked books", StatementRunKind::Print, 0, 0, 0, false, {}, {true, false, false}, 1,
         "10/11/2023 Fattura 1 D100 A0 | 20/12/2023 Incasso D0 A30 | 5/2/2024 Fattura 2 D40 A0 | 9/3/2024 Nota di credito reso D0 A15"},
        {"delete keeps unchecked books", StatementRunKind::Delete, 0, 0, 0, false, {}, {false, false, true}, 1,
         "10/11/2023 Fattura 1 D100 A0 | 20/12/2023 Incasso D0 A30 | 5/2/2024 Fattura 2 D40 A0 | 9/3/2024 Nota di credito reso D0 A15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecStatementOperation> ops = base;
        StatementSelection s;
        s.kind = c.kind;
        s.dateChoice = c.dateChoice;
        // Both dates are set for every case, but only date choice 2 applies them: with choice 0
        // the operations of 2023 and of May 2024 stay in.
        s.firstDate = MakeDateKey31(1, 1, 2024);
        s.secondDate = MakeDateKey31(31, 3, 2024);
        s.movements = c.movements;
        s.carry = c.carry;
        s.carryShown = c.carryShown;
        s.searchText = c.search;
        s.books = c.books;
        s.allBooks = c.books.empty();
        EXPECT_EQ(SelectStatementOperations(ops, s), c.dropped);
        EXPECT_EQ(Describe(ops), c.expected);
    }
}

TEST_F(StatementRunsTest, OpenItemsSettleWithinTheToleranceAndRedistributeACredit)
{
    // Document 7 holds 100 against 99.995; the 0.005 left is under the tolerance of 0.01, so both
    // operations go although their references differ. The two RS operations have no document
    // number and cancel out, 5 against 5. Only document 8 stays open.
    std::vector<RecStatementOperation> ops{Op(1, 2, 2024, "Fattura", 100, 0, "FT 7", 7, 2024),
                                           Op(3, 2, 2024, "Fattura", 20, 0, "FT 8", 8, 2024),
                                           Op(1, 3, 2024, "Incasso", 0, 99.995, "INC", 7, 2024),
                                           Op(5, 3, 2024, "Reso", 0, 5, "RS"), Op(6, 3, 2024, "Reso", 5, 0, "RS")};
    MarkOpenStatementItems(ops, 0.01, false, true);
    EXPECT_EQ(Describe(ops), "3/2/2024 Fattura D20 A0");

    // A payment of 130 covers the invoice of 100 and leaves 30 on account against the invoice of 50.
    std::vector<RecStatementOperation> credit{Op(1, 2, 2024, "Fattura A", 100, 0, "A", 1, 2024),
                                              Op(2, 2, 2024, "Fattura B", 50, 0, "B", 2, 2024),
                                              Op(9, 2, 2024, "Bonifico", 0, 130, "BON")};
    // Marking changes the vector it is given, so the supplier run needs a copy taken before the
    // first call.
    std::vector<RecStatementOperation> supplier = credit;
    MarkOpenStatementItems(credit, 0.01, true, true);
    // Invoice B keeps its full 50 and is not reduced by the 30. The surplus stays as a row of its
    // own, on the payment's date, with a new description and no reference.
    EXPECT_EQ(Describe(credit), "2/2/2024 Fattura B D50 A0 | 9/2/2024 In acconto D0 A30");
    EXPECT_TRUE(credit[1].Reference.isEmpty());
    // For suppliers the invoice side is Avere: the two Dare operations pay the 130 and leave 20.
    MarkOpenStatementItems(supplier, 0.01, true, false);
    EXPECT_EQ(Describe(supplier), "2/2/2024 In acconto D20 A0");
}

TEST_F(StatementRunsTest, BalanceFilterTable)
{
    auto list = [](double dare, double avere) { return std::vector<RecStatementOperation>{Op(1, 1, 2024, "x", dare, avere)}; };
    struct Case {
        StatementBalanceFilter filter;
        double dare, avere;
        int sign;
        bool passes;
    };
    // The balance compared is sign * (Avere - Dare). With sign 1, 600 in Dare gives -600, which is
    // below -500, while -400 is not. Above is strict, so exactly 500 fails. Settled allows a
    // difference of 0.005 but not 0.02. Moved passes at a zero balance because it looks at the
    // amounts, and NotMoved counts 0.005 as nothing.
    const Case cases[] = {
        {StatementBalanceFilter::Below, 600, 0, 1, true},   {StatementBalanceFilter::Below, 400, 0, 1, false},
        {StatementBalanceFilter::Below, 0, 600, -1, true},  {StatementBalanceFilter::Above, 0, 600, 1, true},
        {StatementBalanceFilter::Above, 0, 500, 1, false},  {StatementBalanceFilter::Settled, 100, 100.005, 1, true},
        {StatementBalanceFilter::Settled, 100, 100.02, 1, false}, {StatementBalanceFilter::Unsettled, 100, 100.02, 1, true},
        {StatementBalanceFilter::Moved, 100, 100, 1, true}, {StatementBalanceFilter::NotMoved, 0, 0.005, 1, true},
        {StatementBalanceFilter::NotMoved, 0, 1, 1, false}, {StatementBalanceFilter::All, 1e6, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.filter) << " " << c.dare << " " << c.avere << " " << c.sign);
        EXPECT_EQ(PassesStatementBalanceFilter(list(c.dare, c.avere), c.filter, 0.01, 500, 500, c.sign), c.passes);
    }
    // A tolerance of 0 becomes 0.01, so sums of doubles are not compared for exact equality; a
    // negative one loses its sign.
    EXPECT_DOUBLE_EQ(StatementRunTolerance(0), 0.01);
    EXPECT_DOUBLE_EQ(StatementRunTolerance(-0.5), 0.5);
}

TEST_F(StatementRunsTest, PrintedStatementLines)
{
    const std::vector<RecStatementOperation> ops{Op(5, 2, 2024, "Fattura", 1220, 0, "FT 12"),
                                                 Op(9, 3, 2024, "Bonifico", 0, 1000, "BON"),
                                                 Op(9, 3, 2024, "", 0, 0)};
    PrintedStatementHeading h;
    h.emptyLines = 1;
    h.senderLines = {"Ditta Srl"};
    h.recipient = true;
    h.name = "Rossi Mario";
    h.address = "Via Roma 1";
    h.cityLine = "20100 Milano MI";
    h.dateText = "31/03/2024";
    // The columns at their own widths: 11 + 5 + 15 + 3 * 13 = 70.
    const QStringList lines = BuildPrintedStatementLines(ops, h, 70, -1);
    const QString u = "      ___" + QString(68, '_');
    // The thousands separator is the program's own.
    const QString thousand1220 = FormatNumber(StatementAmountFormatCode, true, 1220).trimmed();
    const QString thousand1000 = FormatNumber(StatementAmountFormatCode, true, 1000).trimmed();
    ASSERT_EQ(thousand1220.size(), 8);
    // FT 12 fills its five characters and touches the description, while BON is padded. A zero
    // amount prints as 13 blanks, and the operation without description and amounts gets no line.
    // With sign -1 the balance is Dare less Avere: 1220, then 1220 - 1000 = 220, and the last line
    // names its side.
    const QStringList expected{
        "",
        "      Ditta Srl",
        "                                   Spett.Rossi Mario",
        "                                         ",
        "                                         Via Roma 1",
        "                                         20100 Milano MI",
        "",
        "      Estratto conto al 31/03/2024",
        u,
        "      Data       N.DocOperazione              Dare        Avere        Saldo",
        u,
        "      05/02/2024 FT 12Fattura        " + thousand1220.rightJustified(13) + QString(13, ' ') + thousand1220.rightJustified(13),
        "      09/03/2024 BON  Bonifico       " + QString(13, ' ') + thousand1000.rightJustified(13) + "       220,00",
        u,
        "      " + QString(31, ' ') + thousand1220.rightJustified(13) + thousand1000.rightJustified(13) + "       220,00",
        "",
        "      Dare  220,00",
    };
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());

    // The first measure gives 10 units a character against a width of 1000. The second gives 0 for
    // any text, so the width is never reached; the expected 233 shows that the count still ends.
    int units = StatementLineUnits([](const QString& s) { return int(s.size()) * 10; }, 1000);
    EXPECT_EQ(units, 2 + 91);
    units = StatementLineUnits([](const QString&) { return 0; }, 1000);
    EXPECT_EQ(units, 2 + 231);
}

TEST_F(StatementRunsTest, SummaryOfSingleOperationsRestartsTheBalanceAfterEachTotals)
{
    ClearStatementSummary();
    const std::vector<RecStatementOperation> first{Op(1, 2, 2024, "Fattura", 100, 0, "FT1"),
                                                   Op(5, 2, 2024, "Incasso", 0, 40, "INC")};
    const std::vector<RecStatementOperation> zero{Op(1, 3, 2024, "Fattura", 10, 0, "FT2"),
                                                  Op(2, 3, 2024, "Storno", -10, 0, "FT2")};
    // The party's totals are passed in as Avere, then Dare: 40 and 100 here.
    AddPartyToStatementSummary("Rossi - Milano", 1, first, 40, 100, true);
    AddPartyToStatementSummary("Bianchi - Roma", 2, zero, 0, 0, true);
    AddPartyToStatementSummary("Verdi - Napoli", 3, {Op(1, 4, 2024, "Fattura", 7, 0, "FT3")}, 0, 7, true);
    const StatementSummaryRows r = BuildStatementSummaryRows(true, -1);
    ASSERT_EQ(r.rows.size(), 100u);
    QStringList got;
    for (int i = 1; i <= 13; ++i)
        got << r.rows[size_t(i)][0] + "|" + r.rows[size_t(i)][1] + "|" + r.rows[size_t(i)][2] + "|"
                   + r.rows[size_t(i)][3] + "|" + r.rows[size_t(i)][4];
    // The running balance begins again for each party: 100, then 60 for the first, and 7, not 67,
    // for the third. A zero balance prints as nothing, as in row 8, and the party whose totals are
    // zero gets no Totali row.
    const QStringList expected{
        "1|> > >  001 - Rossi - Milano|||",
        "2|001 - (FT1-01/02/2024) Fattura|100,00||100,00",
        "3|001 - (INC-05/02/2024) Incasso||40,00|60,00",
        "4|001 - Totali ---> Dare 100,00   ---> Avere 40,00|||60,00",
        "5||||",
        "6|> > >  002 - Bianchi - Roma|||",
        "7|002 - (FT2-01/03/2024) Fattura|10,00||10,00",
        "8|002 - (FT2-02/03/2024) Storno|-10,00||",
        "9||||",
        "10|> > >  003 - Verdi - Napoli|||",
        "11|003 - (FT3-01/04/2024) Fattura|7,00||7,00",
        "12|003 - Totali ---> Dare 7,00   ---> Avere |||7,00",
        "13||||",
    };
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
    // Unlike the running balance, the grand totals add up across parties: 100 + 0 + 7 = 107 in
    // Dare, 40 in Avere and 107 - 40 = 67.
    EXPECT_EQ(r.totals, "107,00   40,00      67,00");
    ClearStatementSummary();
}

TEST_F(StatementRunsTest, SavedParametersRoundTrip)
{
    StatementRunParameters p;
    p.allBooks = false;
    p.redistribute = true;
    p.carry = 2;
    p.openItems = true;
    p.books = {true, false, true};
    p.firstDate = 45292;
    p.secondDate = 45382;
    p.belowThreshold = "500,00";
    p.aboveThreshold = "1.000,00";
    p.searchText = "fattura";
    p.tolerance = "0,50";
    p.wholeStatement = false;
    p.fromTo = true;
    p.balanceFilter = 3;
    p.movements = 1;
    p.operationSelector = 1;
    p.thirdDate = 45400;
    const QString file = path("conf.~09");
    ASSERT_TRUE(SaveStatementRunParameters(file, p));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"));
    ASSERT_GE(lines.size(), 81);
    // A set flag is written as 1 and a cleared one as an empty line. The books become one letter
    // each, S for checked and N for unchecked, so true, false, true gives SNS. A line's position
    // is its only label, so adding or removing one would shift every value after it.
    EXPECT_EQ(lines.mid(0, 20).join('|'),
              "|1|2|1||SNS|45292|45382|500,00|1.000,00|fattura|0,50|||1|3|1|1||45400");
    EXPECT_EQ(lines.mid(20, 60).join(QString()), QString());
    EXPECT_EQ(lines[80], "ScNfilVx9Ukj");

    StatementRunParameters back;
    ASSERT_TRUE(LoadStatementRunParameters(file, 3, back));
    EXPECT_EQ(back.allBooks, false);
    EXPECT_EQ(back.redistribute, true);
    EXPECT_EQ(back.carry, 2);
    EXPECT_EQ(back.books, p.books);
    EXPECT_EQ(back.firstDate, 45292);
    EXPECT_EQ(back.thirdDate, 45400);
    EXPECT_EQ(back.tolerance, "0,50");
    EXPECT_EQ(back.fromTo, true);
    EXPECT_EQ(back.balanceFilter, 3);
    EXPECT_EQ(back.operationSelector, 1);
}

}  // namespace
}  // namespace zel
