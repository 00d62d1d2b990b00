// The support-call register: its file, the totals of a customer, the search with its running balance,
// the period figures, the statement rows and the chart groups and data.
#include "core/clock.h"
#include "core/dates.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "masterdata/support_call_charts.h"
#include "masterdata/support_call_register.h"
#include "masterdata/support_call_search.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

// Checks the register logic without its forms: reading and writing the file, the totals of a
// customer, the search with its running balance, and the statement and chart rows built from the
// search result. Most tests build lines in memory, pass them through one stage and compare the
// figures; the statement tests feed search rows onwards, the chart tests build theirs by hand.
// ComputeSupportCallTotals fills a shared object, so each call overwrites what an earlier
// reference shows. PrintTo sits in QString's own namespace because Google Test finds it there, and
// makes a failed comparison print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace zel {
namespace {

// The type comes earlier among the arguments than in the line, so that the calls below can leave
// out consultant, program and note. The body puts the fields back into the order of the file.
SupportCallLine Call(const QString& description, const QString& date, const QString& minutes, const QString& free,
                     const QString& calls, const QString& type, const QString& consultant = QString(),
                     const QString& program = QString(), const QString& note = QString())
{
    return {description, date, minutes, free, calls, consultant, program, type, note};
}

class SupportCallTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The folder must exist before path() is used, and the clock must be pinned before today's
        // date is taken from it.
        ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        PinClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        InitTodayAndFormatGeneration();
    }

    // A package of 600 minutes and two charged calls: 30 with 5 free, 20 with none.
    static SupportCallLines PackageAndTwoCalls()
    {
        // The balance runs 600, then 600 - 25 = 575, then 575 - 20 = 555. Many expected values
        // below come from these three numbers.
        return {Call("Pacchetto 10 ore", "10/01/2024 09:00:00", "600", "", "", "1"),
                Call("ROSSI", "12/01/2024 10:00:00", "30", "5", "1", "6", "MARIO", "ZEL"),
                Call("ROSSI", "20/02/2024 11:30:00", "20", "", "1", "9", "LUCA", "ZEL")};
    }
};

// A short code is filled up with zeros, and a longer one is kept whole, so two long codes cannot
// end up in the same file.
TEST_F(SupportCallTest, FileNamesPadTheCodeToFiveDigits)
{
    EXPECT_EQ(GetSupportCallFileName("12"), QDir::cleanPath(path("Dati/HL/Z00012.hlt")));
    EXPECT_EQ(GetSupportCallFileName("123456"), QDir::cleanPath(path("Dati/HL/Z123456.hlt")));
}

// The bar separates the fields and the line break separates the records, so neither may survive
// inside a field: the bar becomes a space, while tabs and line breaks are dropped. A line without
// a date is not written at all.
TEST_F(SupportCallTest, RegisterRoundTripCleansFieldsAndDropsUndatedLines)
{
    SupportCallLines lines = {
        Call("Città|Nord", "01/02/2024 08:05:09", "30", "", "1", "", "A\tB", "P", "nota\r\nlunga"),
        Call("senza data", "", "10", "", "", "6"),
        Call("Ultima", "02/02/2024 10:00:00", "5", "5", "1", "8"),
    };
    // No "HL" folder yet: the first save makes it.
    ASSERT_FALSE(QDir(path("Dati/HL")).exists());
    ASSERT_TRUE(WriteSupportCallFile("7", lines));
    // The accented letter is the single byte E0, so the file is not UTF-8. A blank type stays
    // blank and keeps its place between the bars.
    EXPECT_EQ(readFile("Dati/HL/Z00007.hlt"),
              QByteArray("Citt\xE0 Nord|01/02/2024 08:05:09|30||1|AB|P||notalunga|\r\n"
                         "Ultima|02/02/2024 10:00:00|5|5|1|||8||\r\n"));

    SupportCallLines read;
    ASSERT_TRUE(ReadSupportCallFile("7", read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0][kCallDescription], "Città Nord");
    EXPECT_EQ(read[0][kCallType], "");
    EXPECT_EQ(read[1][kCallType], "8");

    // A missing file reports false and leaves the list empty, so a caller can treat it as a new
    // register.
    SupportCallLines missing;
    EXPECT_FALSE(ReadSupportCallFile("8", missing));
    EXPECT_TRUE(missing.empty());
}

// The append has to read the file again just before it writes. Saving the lines seen when the
// dialog opened would delete the call added in between.
TEST_F(SupportCallTest, AppendKeepsACallAnotherStationWroteMeanwhile)
{
    ASSERT_TRUE(WriteSupportCallFile("12", {Call("Primo", "01/03/2024 09:00:00", "10", "", "1", "6")}));
    SupportCallLines seenWhenOpened;
    ReadSupportCallFile("12", seenWhenOpened);
    // Another station appends while this dialog is open.
    writeFile("Dati/HL/Z00012.hlt", readFile("Dati/HL/Z00012.hlt") + "Altro|02/03/2024 09:00:00|5||1||||6||\r\n");

    SupportCallLines written;
    // The third argument returns the register as it was written, including the other station's
    // line, so the form can refresh itself from it.
    ASSERT_TRUE(AppendSupportCallToFile("12", Call("Nuovo", "15/03/2024 10:00:00", "7", "", "1", "6"), written));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1][kCallDescription], "Altro");
    EXPECT_EQ(written[2][kCallDescription], "Nuovo");
    SupportCallLines read;
    ReadSupportCallFile("12", read);
    EXPECT_EQ(read.size(), 3u);
}

// Shows what each kind of line adds. The opening balance of type 0 goes into the previous minutes
// and not into the remaining ones, yet its 3 free minutes are added to the free total.
TEST_F(SupportCallTest, TotalsOfAPackageAndTwoCalls)
{
    SupportCallLines lines = PackageAndTwoCalls();
    lines.push_back(Call("Saldo 2011", "01/01/2011 00:00:00", "40", "3", "", "0"));
    const SupportCallTotalsData& t = ComputeSupportCallTotals(lines);
    EXPECT_DOUBLE_EQ(t.used, 50);
    EXPECT_DOUBLE_EQ(t.gratis, 8);  // the type-0 line's free minutes count too
    // Each call is charged its duration less its own free minutes: (30 - 5) + 20 = 45. The 3 free
    // minutes of the type 0 line do not lower this figure.
    EXPECT_DOUBLE_EQ(t.charged, 45);
    EXPECT_DOUBLE_EQ(t.calls, 2);
    EXPECT_DOUBLE_EQ(t.previous, 40);
    EXPECT_DOUBLE_EQ(t.remaining, 600 + 8 - 50);
    EXPECT_EQ(t.lastCallText, "20/02/2024 11:30:00");
    // Both ends count, from the oldest line to the last call, hence the 1 added to the difference.
    EXPECT_EQ(t.days, int(QDate(2011, 1, 1).daysTo(QDate(2024, 2, 20))) + 1);
    EXPECT_EQ(t.renewalDate, "10/01/2025");
    // The result is the shared object itself and not a copy. Take values out of it before the next
    // call if they are still needed.
    EXPECT_EQ(&t, &SupportCallTotals);
    // The blank free and intervention fields of these lines are read as 0 without a message; just
    // text that is no number is reported.
    EXPECT_TRUE(dialogs().shown().empty());

    const auto texts = SupportCallTotalsTexts(t);
    EXPECT_EQ(texts[kTotalsUsed], "Durata             50   00:50");
    EXPECT_EQ(texts[kTotalsCharged], "Addebitati         45   00:45");
    EXPECT_EQ(texts[kTotalsCalls], "Interventi          2");
    // 8 free minutes out of 50 used are 16%. The time beside a number is the same number as hours
    // and minutes, so 558 is 9 x 60 + 18.
    EXPECT_EQ(texts[kTotalsGratis], "Gratis    16%       8   00:08");
    EXPECT_EQ(texts[kTotalsRemaining], "Rimanenti         558   09:18");
    EXPECT_EQ(texts[kTotalsPrevious], "Precedente  40");
    EXPECT_EQ(texts[kTotalsExpired], "");
    EXPECT_EQ(texts[kTotalsRenewal], "Ultimo Rinnovo 10/01/2024 -> 10/01/2025");
}

// The last call is chosen by date and not by position in the file: the hand-typed line of 1 March
// stands last but does not win. The limits count from the pinned 15/03/2024, with 29 February
// between it and March 2023.
TEST_F(SupportCallTest, LastCallAndLastYearFollowToday)
{
    const SupportCallLines lines = {
        Call("Vecchia", "14/03/2023 10:00:00", "100", "", "1", "6"),  // 367 days ago
        Call("Dentro", "16/03/2023 10:00:00", "40", "", "1", "6"),    // 365 days ago
        Call("Oggi A", "15/03/2024 08:00:00", "10", "", "1", "6"),
        Call("Oggi B", "15/03/2024 08:00:00", "1", "", "1", "9"),     // a later equal date wins
        Call("Domani", "16/03/2024 09:00:00", "5", "", "1", "6"),     // not the last call
        Call("Strana", "15/03/2024 09:00:00", "3", "", "1", "12"),    // in no bucket
        Call("A mano", "1/3/2024 9:05", "2", "", "1", "6"),            // typed in another form
    };
    const SupportCallTotalsData& t = ComputeSupportCallTotals(lines);
    // The line of the unknown type 12 is still the last call, though its 3 minutes are in none of
    // the sums.
    EXPECT_EQ(t.lastCallText, "15/03/2024 09:00:00");
    // The line dated tomorrow counts towards the last year although it cannot be the last call.
    // The 2 minutes of "1/3/2024 9:05" show that a date without leading zeros and seconds is
    // understood.
    EXPECT_DOUBLE_EQ(t.lastYear, 40 + 10 + 1 + 5 + 2);
    EXPECT_DOUBLE_EQ(t.used, 158);
    EXPECT_EQ(t.lastPackageText, "");
    EXPECT_EQ(SupportCallTotalsTexts(t)[kTotalsRenewal], "Ultimo Rinnovo >>> Nessuno");
    // No package was bought, so the balance is 0 - 158, and a negative balance gets the arrow mark
    // at the end.
    EXPECT_EQ(SupportCallTotalsTexts(t)[kTotalsRemaining], "Rimanenti        -158  -02:38 <<<");
}

// Two bad fields in two lines must still give a single message, so a damaged register does not
// bury the user in dialogs. The sums go on with 0 in their place: 0 + 10 = 10.
TEST_F(SupportCallTest, WrongNumbersCountAsZeroAndAreReportedOnce)
{
    const SupportCallLines lines = {Call("A", "01/03/2024 10:00:00", "x", "", "1", "6"),
                                    Call("B", "02/03/2024 10:00:00", "10", "y", "1", "6")};
    const SupportCallTotalsData& t = ComputeSupportCallTotals(lines);
    EXPECT_DOUBLE_EQ(t.used, 10);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati -> CalcolaTotali HotLine"));
}

// The time of the purchase is dropped, and a day that the next year lacks moves back to the end of
// the month. A blank date gives a blank text, not an error.
TEST_F(SupportCallTest, RenewalIsAYearLaterAndTwentyNinthFebruaryRenewsOnTheTwentyEighth)
{
    EXPECT_EQ(SupportCallRenewalDate("15/03/2023 10:20:00"), "15/03/2024");
    EXPECT_EQ(SupportCallRenewalDate("29/02/2024 10:00:00"), "28/02/2025");
    EXPECT_EQ(SupportCallRenewalDate(""), "");
    const SupportCallTotalsData& t = ComputeSupportCallTotals({Call("Pacc", "15/03/2023 10:20:00", "60", "", "", "1")});
    EXPECT_EQ(SupportCallTotalsTexts(t)[kTotalsRenewal], "Ultimo Rinnovo 15/03/2023 -> 15/03/2024");
}

// Expiry needs both a renewal date before today and minutes left. The package of 10/01/2023 passes
// with 120 minutes until the type 3 line takes them away.
TEST_F(SupportCallTest, ExpiryOnlyAfterTheRenewalWithMinutesLeft)
{
    SupportCallLines lines = {Call("Pacc", "10/01/2023 09:00:00", "120", "", "", "1")};
    ASSERT_TRUE(SupportCallsCanExpire(ComputeSupportCallTotals(lines)));
    lines.push_back(Call("Assistenza Scaduta", "15/03/2024 10:00:00", "120", "", "", "3"));
    EXPECT_DOUBLE_EQ(ComputeSupportCallTotals(lines).remaining, 0);
    // Reads the shared totals that the line above has just recomputed, so the order of these two
    // checks matters.
    EXPECT_FALSE(SupportCallsCanExpire(SupportCallTotals));

    // Renewal today or later: nothing expires yet.
    EXPECT_FALSE(SupportCallsCanExpire(ComputeSupportCallTotals({Call("Pacc", "15/03/2023 09:00:00", "120", "", "", "1")})));
}

// The number is padded to seven places so that the columns line up. A negative value carries its
// sign on both parts, as -61 gives -01:01, and a whole number loses its decimal, so 3 stays 3 but
// 2.24 becomes 2,2.
TEST_F(SupportCallTest, MinutesAndHoursTexts)
{
    EXPECT_EQ(FormatMinutesAndHours(95), "     95   01:35");
    EXPECT_EQ(FormatMinutesAndHours(0), "      0   00:00");
    EXPECT_EQ(FormatMinutesAndHours(2.5), "      2   00:02");  // half to even
    EXPECT_EQ(FormatMinutesAndHours(-61), "    -61  -01:01");
    EXPECT_EQ(FormatCountPadded(12), "     12");
    EXPECT_EQ(FormatOneDecimalPadded(2.24), "    2,2");
    EXPECT_EQ(FormatOneDecimalPadded(3), "      3");
}

// The words of the name decide, whatever their case. "Pacchetto GRATIS" shows the precedence: the
// word for free wins over the package, even with 60 minutes. A plain name gives -1, which the form
// takes as leaving the type alone.
TEST_F(SupportCallTest, TypeOfAChosenName)
{
    struct Case {
        const char* name;
        const char* duration;
        int type;
        bool expires;
    } cases[] = {
        {"Abbuono fine anno", "30", kCallTypeWriteOff, false}, {"Pacchetto GRATIS", "60", kCallTypeFree, false},
        {"Pacchetto 10 ore", "600", kCallTypeBought, false},   {"Assistenza scaduta", "", kCallTypeExpired, true},
        {"Teleassistenza", "0", kCallTypeRemote, false},       {"Rossi", "", -1, false},
    };
    for (const Case& c : cases) {
        // Reset for each case, because the function reports through it whether the name stands for
        // an expiry.
        bool expires = false;
        EXPECT_EQ(SupportCallTypeForName(c.name, c.duration, expires), c.type) << c.name;
        EXPECT_EQ(expires, c.expires) << c.name;
    }
}

// A call costs at least one minute, even at 0 seconds. One and a half minutes become 2, while 30
// exact minutes stay 30 and are not pushed to 31.
TEST_F(SupportCallTest, StopwatchMinutes)
{
    EXPECT_EQ(SupportCallMinutesOf(0), 1);
    EXPECT_EQ(SupportCallMinutesOf(10'000), 1);
    EXPECT_EQ(SupportCallMinutesOf(90'000), 2);
    EXPECT_EQ(SupportCallMinutesOf(30 * 60'000), 30);
}

// --- Search --------------------------------------------------------------------------------------

SupportCallCriteria ByCode(const QString& code)
{
    // The other criteria keep their defaults: no period, no text filter, and the type filter that
    // takes types 1 to 9 and leaves out type 0.
    SupportCallCriteria criteria;
    criteria.codeOn = true;
    criteria.code = code;
    return criteria;
}

// Follows one register through the search: first from its file, then with lines added in memory,
// which SearchSupportCallLines takes without reading the file.
TEST_F(SupportCallTest, SearchRunsTheBalanceAndTotals)
{
    SupportCallLines lines = PackageAndTwoCalls();
    ASSERT_TRUE(WriteSupportCallFile("5", lines));
    const SupportCallSearchResult result = RunSupportCallSearch(ByCode("5"));
    const SupportCallSearchTotals& t = result.totals;
    EXPECT_DOUBLE_EQ(t.duration, 50);
    EXPECT_DOUBLE_EQ(t.charged, 45);
    EXPECT_DOUBLE_EQ(t.gratis, 5);
    EXPECT_DOUBLE_EQ(t.balance, 555);
    // The package is a match but no intervention, so the two counts differ.
    EXPECT_DOUBLE_EQ(t.interventions, 2);
    EXPECT_EQ(t.matches, 3);
    // Three lines and a closing total row, which callers have to remove before they use the rows
    // as plain lines.
    ASSERT_EQ(result.rows.size(), 4u);
    EXPECT_EQ(result.rows[0][kResultBought], "600");
    EXPECT_EQ(result.rows[1][kResultDuration], "30");
    EXPECT_EQ(result.rows[1][kResultCharged], "25");
    EXPECT_EQ(result.rows[1][kResultDate], "12/01/2024");
    EXPECT_EQ(result.rows[1][kResultCode], "5");
    QStringList balances;
    for (const QStringList& row : result.rows)
        balances << row[kResultRemaining];
    // The balance after each line: +600, -25, -20. The total row repeats the last one.
    EXPECT_EQ(balances, QStringList({"600", "575", "555", "555"}));
    EXPECT_EQ(result.rows[3][kResultDescription], kSupportCallTotalRow);
    EXPECT_EQ(result.rows[3][kResultCalls], "2");
    EXPECT_EQ(SupportCallResultLabel(t.matches), "Trovate 3 reg.");
    EXPECT_EQ(SupportCallResultLabel(1), "Trovata 1 reg.");
    EXPECT_EQ(SupportCallResultLabel(0), "Nessuna reg. trovata");
    EXPECT_EQ(SupportCallResultLabel(1234), "Trovate 1 234 reg.");

    // An expiry lowers the balance and is charged.
    lines.push_back(Call("Assistenza Scaduta", "01/03/2024 10:00:00", "120", "", "", "3"));
    // The expiry takes 555 - 120 = 435 and adds its 120 to the 45 charged. It is no work done, so
    // the duration stays at 50, as the next check shows.
    const SupportCallSearchTotals expired = SearchSupportCallLines(lines, ByCode("5")).totals;
    EXPECT_DOUBLE_EQ(expired.balance, 435);
    EXPECT_DOUBLE_EQ(expired.charged, 165);

    // Wrong numbers count as 0 and are reported once for the search.
    lines.push_back(Call("Rotta", "02/03/2024 10:00:00", "x", "y", "", "6"));
    EXPECT_DOUBLE_EQ(SearchSupportCallLines(lines, ByCode("5")).totals.duration, 50);
    // One message in all: the earlier searches of this test raised none, and the bad minutes and
    // bad free minutes of the last line share one.
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Dati numerici errati -> Analisi HotLine"));

    // Nothing is searched without "Codice"; a missing register gives no rows.
    SupportCallCriteria noCode = ByCode("5");
    noCode.codeOn = false;
    EXPECT_EQ(RunSupportCallSearch(noCode).totals.matches, 0);
    EXPECT_EQ(RunSupportCallSearch(ByCode("99")).totals.matches, 0);
}

// Each block changes one criterion from the plain search by code, so a wrong count points at that
// filter.
TEST_F(SupportCallTest, SearchFiltersByTypeTextAndPeriod)
{
    SupportCallLines lines = PackageAndTwoCalls();
    lines.push_back(Call("Saldo 2011", "01/01/2011 00:00:00", "40", "", "", "0"));

    SupportCallCriteria previous = ByCode("5");
    previous.typeFilter = kTypeFilterPrevious;
    EXPECT_EQ(SearchSupportCallLines(lines, previous).totals.matches, 1);
    // The default leaves out the type 0 line, which the filter for all types then brings in as the
    // fourth match.
    EXPECT_EQ(SearchSupportCallLines(lines, ByCode("5")).totals.matches, 3);  // "1..9 Ass a minuti"
    SupportCallCriteria all = ByCode("5");
    all.typeFilter = kTypeFilterAll;
    EXPECT_EQ(SearchSupportCallLines(lines, all).totals.matches, 4);
    SupportCallCriteria remote = ByCode("5");
    remote.typeFilter = 9;
    EXPECT_EQ(SearchSupportCallLines(lines, remote).totals.matches, 1);

    SupportCallCriteria period = ByCode("5");
    // The start day itself belongs to the period: the call of 12/01 at 10:00 is found, while those
    // of 10/01 and 20/02 fall outside.
    period.fromOn = period.toOn = true;
    period.from = QDate(2024, 1, 12);
    period.to = QDate(2024, 2, 19);
    EXPECT_EQ(SearchSupportCallLines(lines, period).totals.matches, 1);

    SupportCallCriteria consultant = ByCode("5");
    // The first flag after the text asks for a match at the start, and the case of the letters
    // does not matter: "lu" finds LUCA.
    consultant.consultant = {true, "lu", true, false, false};
    EXPECT_EQ(SearchSupportCallLines(lines, consultant).totals.matches, 1);

    // Without the start flag and the contains flag the whole field has to be equal, so ROSSI
    // matches "Rossi" but not "Rossi Mario". In the last case the third flag turns down a text
    // that the contains flag alone accepts.
    struct Case {
        const char* field;
        SupportCallTextCriterion criterion;
        bool matches;
    } cases[] = {
        {"Rossi Mario", {true, "ROSSI", true, false, false}, true},
        {"Rossi Mario", {true, "MARIO", true, false, false}, false},
        {"Rossi Mario", {true, "MARIO", false, true, false}, true},
        {"Rossi Mario", {true, "ROSSI", false, false, false}, false},
        {"Rossi", {true, "ROSSI", false, false, false}, true},
        {"Rossi Mario", {true, "MARIO", false, true, true}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupportCallTextMatches(c.field, c.criterion), c.matches) << c.field << " " << c.criterion.text.toStdString();
}

// The number of days is the plain difference of the two dates, so 1 to 6 March is 5 and not 6.
// Each average has to cope with a period of no days and each share with a turnover of 0.
TEST_F(SupportCallTest, PeriodFiguresRoundHalfToEvenAndDivideByZeroAsZero)
{
    SupportCallSearchTotals t;
    t.duration = 5;
    t.interventions = 3;
    const SupportCallPeriodFigures five = ComputeSupportCallPeriod(QDate(2024, 3, 1), QDate(2024, 3, 6), t, 0);
    EXPECT_EQ(five.days, 5);
    EXPECT_DOUBLE_EQ(five.workingDays, 5);
    // A full year of 365 days holds 250 working days, while in the short period above each of the
    // five days counts as one.
    const SupportCallPeriodFigures year = ComputeSupportCallPeriod(QDate(2023, 1, 1), QDate(2024, 1, 1), t, 0);
    EXPECT_EQ(year.days, 365);
    EXPECT_DOUBLE_EQ(year.workingDays, 250);
    EXPECT_EQ(year.texts[0], "Giorni         250/365");
    EXPECT_EQ(year.texts[6], "Anni                 1");

    const SupportCallPeriodFigures two = ComputeSupportCallPeriod(QDate(2024, 3, 1), QDate(2024, 3, 3), t, 0);
    EXPECT_EQ(two.texts[2], "Durata Media gg      2   00:02");  // 5 / 2 = 2.5 rounds to 2
    EXPECT_EQ(two.texts[1], "Media gg Interv    1,5");
    EXPECT_EQ(two.texts[10], "Incidenza       0,0%");             // no turnover

    // The end lies before the start: the days stop at 0 instead of going negative, and the
    // averages become 0 instead of a division by zero.
    const SupportCallPeriodFigures none = ComputeSupportCallPeriod(QDate(2024, 3, 3), QDate(2024, 3, 1), t, 1000);
    EXPECT_EQ(none.days, 0);
    EXPECT_EQ(none.texts[1], "Media gg Interv      0");
    t.duration = 120;
    const SupportCallPeriodFigures cost = ComputeSupportCallPeriod(QDate(2024, 3, 1), QDate(2024, 3, 3), t, 900);
    // 120 minutes x 45 / 60 = 90, and 90 is 10% of the turnover of 900.
    EXPECT_DOUBLE_EQ(cost.cost, 90);
    EXPECT_DOUBLE_EQ(cost.incidence, 10);
    EXPECT_EQ(cost.texts[9], "Costo           90,00");

    // The first amount counts in full and the second as 1000, which gives 1100.
    EXPECT_DOUBLE_EQ(SupportCallTurnover("100,00", "1.220,00"), 1100);
    EXPECT_EQ(SupportCallYearsBack(QDate(2024, 2, 29), 1), QDate(2023, 2, 28));
    // 2020 has a 29 February, yet the result is the 28th: the day is brought down whatever the
    // target year.
    EXPECT_EQ(SupportCallYearsBack(QDate(2024, 2, 29), 4), QDate(2020, 2, 28));
}

// --- Statement ------------------------------------------------------------------------------------

// Package of 120, then 24 calls of 10: the balance reaches 0 on row 13 and goes negative after.
std::vector<QStringList> StatementRows(SupportCallSearchTotals& totals)
{
    // The balance after call i is 110 - 10 x i. It reaches 0 after the eleventh call, which is row
    // 12 counting the package as row 1, and ends at -30 after the fourteenth. The twelfth line is
    // the expiry, on row 13.
    SupportCallLines lines = {Call("Pacchetto", "01/01/2024 09:00:00", "110", "", "", "1")};
    for (int i = 1; i <= 14; ++i) {
        const QString name = i == 12 ? QStringLiteral("Assistenza SCADUTA") : QStringLiteral("Rossi Mario");
        lines.push_back(Call(name, QStringLiteral("%1/02/2024 09:00:00").arg(i, 2, 10, QLatin1Char('0')), "10", "",
                             "1", i == 12 ? "3" : "6"));
    }
    SupportCallSearchResult result = SearchSupportCallLines(lines, ByCode("5"));
    totals = result.totals;
    // The statement adds its own total row, so the one from the search must not be passed on as a
    // line.
    result.rows.pop_back();  // the total row
    return result.rows;
}

// Printing starts on the row after the zero balance. What came before is folded into one opening
// row, so the statement's totals still cover the whole register.
TEST_F(SupportCallTest, StatementFromTheZeroBalanceCarriesThePreviousBalance)
{
    SupportCallSearchTotals totals;
    const std::vector<QStringList> rows = StatementRows(totals);
    ASSERT_EQ(rows[11][kResultRemaining], "0");  // row 12

    SupportCallPrintOptions options;
    options.rows = kPrintFromZeroBalance;
    options.carryBalance = true;
    const SupportCallStatement s = PrepareSupportCallStatement(rows, options, "ROSSI MARIO", true, QDate(2024, 1, 1),
                                                               QDate(2024, 3, 15));
    EXPECT_EQ(s.firstRow, 13);
    EXPECT_EQ(s.lastRow, 15);
    // The opening row, the three printed lines, a blank row and the total.
    ASSERT_EQ(s.rows.size(), 1u + 3 + 2);
    EXPECT_EQ(s.rows[0][kResultDescription], "Saldo precedente");
    EXPECT_EQ(s.rows[0][kResultRemaining], "0");
    // The eleven calls before the first printed row, 11 x 10 = 110 minutes. The opening row is
    // number 1, so the lines after it are numbered from 2.
    EXPECT_EQ(s.rows[0][kResultDuration], "110");
    EXPECT_EQ(s.rows[0][kResultNumber], "1");
    // The wording of an expiry is kept, while the callers' names are replaced by a neutral text.
    // The time column stays blank because its option is off.
    EXPECT_EQ(s.rows[1][kResultDescription], "Assistenza SCADUTA");
    EXPECT_EQ(s.rows[2][kResultDescription], "Richiesta assistenza");
    EXPECT_EQ(s.rows[1][kResultDateTime], "");
    EXPECT_EQ(s.rows[2][kResultNumber], "3");
    EXPECT_TRUE(s.rows[4].join("").isEmpty());
    const QStringList& total = s.rows[5];
    EXPECT_EQ(total[kResultDescription], kSupportCallTotalRow);
    // 110 carried and two calls of 10 make 130. The expiry is added to the charged minutes alone:
    // 110 + 30 = 140.
    EXPECT_EQ(total[kResultDuration], "130");
    EXPECT_EQ(total[kResultCharged], "140");
    EXPECT_EQ(s.totals.balance, 110 - 140);  // the expiry is charged but is no "Durata"
    EXPECT_EQ(s.title, "Assistenza ROSSI MARIO al 15-03-2024");
    EXPECT_TRUE(s.note.startsWith("Totali\nInterventi effettuati: 14 \nAssistenza realizzata: 130 (02:10)\n"));
    EXPECT_TRUE(s.note.endsWith("Minuti di Assistenza a DEBITO:  >>> -30 <<<"));
    // The warning names the row in the full list and not in the printed one, where the expiry
    // comes second.
    EXPECT_EQ(s.warning, "E' presente la scritta \"Assistenza SCADUTA\" sulla riga 13");
}

// The balance printed must follow from the lines printed. With the balance carried the result
// equals the register's; without it the statement adds up just what it shows, which may be
// negative.
TEST_F(SupportCallTest, TheStatementsRemainingMinutesAreTheRegistersBalanceForItsLines)
{
    // 600 bought, a charged call of 30 with 5 free (575), a use line of type 5 of 35 (540).
    const SupportCallLines lines = {Call("Pacchetto", "10/01/2024 09:00:00", "600", "", "", "1"),
                                    Call("ROSSI", "12/01/2024 10:00:00", "30", "5", "1", "6"),
                                    Call("ROSSI", "14/01/2024 10:00:00", "35", "", "1", "5")};
    SupportCallSearchResult result = SearchSupportCallLines(lines, ByCode("5"));
    ASSERT_EQ(result.totals.balance, 540);
    result.rows.pop_back();
    struct Case {
        const char* what;
        int choice;
        int fromRow;
        bool carry;
        double balance;
    };
    const Case cases[] = {
        {"every line", kPrintAllRows, 0, false, 540},
        {"from line 2 with the carried balance", kPrintFromRow, 2, true, 540},
        {"from line 2 alone: -25 - 35", kPrintFromRow, 2, false, -60},
        {"the last line alone", kPrintFromRow, 3, false, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SupportCallPrintOptions options;
        options.rows = c.choice;
        options.fromRow = c.fromRow;
        options.carryBalance = c.carry;
        const SupportCallStatement s =
            PrepareSupportCallStatement(result.rows, options, "ROSSI", true, QDate(2024, 1, 1), QDate(2024, 3, 15));
        EXPECT_EQ(s.totals.balance, c.balance);
        // The total row and the totals are two outputs of the same figure, and both are checked so
        // that they cannot drift apart.
        EXPECT_EQ(s.rows.back()[kResultRemaining], QString::number(c.balance));
    }
    // Default options print the whole register, so the note gives the same 540 minutes.
    SupportCallPrintOptions all;
    const SupportCallStatement s =
        PrepareSupportCallStatement(result.rows, all, "ROSSI", true, QDate(2024, 1, 1), QDate(2024, 3, 15));
    EXPECT_TRUE(s.note.endsWith("Minuti di Assistenza rimanenti: 540 (09:00)")) << s.note.toStdString();
}

// Rows are counted from 1 and there are 15. A choice beyond the end is brought back into range:
// the last 40 become all 15, and starting at row 20 becomes row 15, so there is a line to print in
// each of these cases.
TEST_F(SupportCallTest, StatementRowChoicesAndTheExpiryWarning)
{
    SupportCallSearchTotals totals;
    const std::vector<QStringList> rows = StatementRows(totals);
    struct Case {
        int choice;
        int value;
        int first;
        int last;
    } cases[] = {
        {kPrintAllRows, 0, 1, 15}, {kPrintLastRows, 5, 11, 15}, {kPrintLastRows, 40, 1, 15},
        {kPrintFromRow, 20, 15, 15}, {kPrintRowRange, 3, 3, 6},
    };
    for (const Case& c : cases) {
        SupportCallPrintOptions options;
        options.rows = c.choice;
        // The same value goes into all three fields; the choice decides which of them is read.
        options.lastCount = c.value;
        options.fromRow = c.value;
        options.rangeFirst = c.value;
        options.rangeLast = 6;
        const SupportCallStatement s =
            PrepareSupportCallStatement(rows, options, "", false, QDate(2024, 1, 1), QDate(2024, 3, 15));
        EXPECT_EQ(s.firstRow, c.first) << c.choice;
        EXPECT_EQ(s.lastRow, c.last) << c.choice;
    }
    SupportCallPrintOptions options;
    options.rows = kPrintAllRows;
    options.printDateTime = true;
    // With no name and the flag before the dates false, the title gives the period instead and the
    // note shrinks to two figures. The 14 interventions include the expiry line, which carries a
    // 1, while its minutes are not in the 130.
    const SupportCallStatement s =
        PrepareSupportCallStatement(rows, options, "", false, QDate(2024, 1, 1), QDate(2024, 3, 15));
    EXPECT_EQ(s.warning, "E' presente la scritta \"Assistenza SCADUTA\" sulla riga 13");
    EXPECT_EQ(s.rows[0][kResultDateTime], "01/01/2024 09:00:00");
    EXPECT_EQ(s.title, "Assistenza dal 01-01-2024 al 15-03-2024");
    EXPECT_EQ(s.note, "Totale assistenza realizzata: 130 (02:10) \nN. Interventi 14");
    EXPECT_TRUE(SupportCallCarryBalanceVisible(kPrintFromZeroBalance));
    // The carry option is offered for this choice but starts switched off, so a caller has to ask
    // for it.
    EXPECT_FALSE(SupportCallCarryBalanceDefault(kPrintFromZeroBalance));
    EXPECT_FALSE(SupportCallCarryBalanceVisible(kPrintAllRows));
}

// --- Charts ---------------------------------------------------------------------------------------

QStringList ResultRow(const QString& date, const QString& duration, const QString& description = "Rossi",
                      const QString& program = "ZEL")
{
    // Created at full width, so that a column can be set or read by its index even when the test
    // leaves it blank.
    QStringList row(kResultColumnCount, QString());
    row[kResultCode] = "5";
    row[kResultDescription] = description;
    row[kResultDate] = date;
    row[kResultDuration] = duration;
    row[kResultProgram] = program;
    return row;
}

QStringList Labels(const SupportCallChartGroups& groups)
{
    // Joins label and value so that one comparison checks the order, the names and the sums of the
    // groups.
    QStringList labels;
    for (const SupportCallChartRow& row : groups.rows)
        labels << row.label + "=" + row.value;
    return labels;
}

// The rows cover the odd cases: the expiry of 99 is left out, the undated 7 go to "- Altro", and a
// blank duration adds nothing to February. The total is 25 + 5 + 7 = 37.
TEST_F(SupportCallTest, GroupingByMonthAndWeekday)
{
    const std::vector<QStringList> rows = {ResultRow("03/01/2024", "10"), ResultRow("20/01/2024", "15"),
                                           ResultRow("05/02/2024", "5"),
                                           ResultRow("06/02/2024", "99", "Assistenza SCADUTA"),
                                           ResultRow("", "7"), ResultRow("07/02/2024", "")};
    SupportCallGroupingOptions month;
    const SupportCallChartGroups groups = GroupSupportCalls(rows, month);
    EXPECT_EQ(Labels(groups), QStringList({"Gen.2024=25", "Feb.2024=5", "- Altro=7", "-   Totale=37"}));
    // The group of undated lines is counted, the total row is not.
    EXPECT_EQ(groups.groupCount, 3);
    EXPECT_EQ(groups.rows[0].chart, "Si");
    EXPECT_EQ(groups.rows[0].number, "1");

    month.fourDigitYears = false;
    EXPECT_EQ(GroupSupportCalls(rows, month).rows[0].label, "Gen.24");

    // Grouping by weekday gives all seven days in week order, with 0 where nothing fell.
    // 03/01/2024 was a Wednesday, 20/01 a Saturday and 05/02 a Monday.
    SupportCallGroupingOptions weekday;
    weekday.grouping = kGroupingWeekday;
    const QStringList days = Labels(GroupSupportCalls(rows, weekday));
    EXPECT_EQ(days.mid(0, 7), QStringList({"Lunedi=5", "Martedi=0", "Mercoledi=10", "Giovedi=0", "Venerdi=0",
                                            "Sabato=15", "Domenica=0"}));

    // Month totals ignore the year and also list the months without calls, so March shows 0.
    SupportCallGroupingOptions months;
    months.grouping = kGroupingMonthTotals;
    EXPECT_EQ(Labels(GroupSupportCalls(rows, months)).mid(0, 3), QStringList({"Gennaio=25", "Febbraio=5", "Marzo=0"}));

    // All labels are for the row of 20/01/2024. The fortnight reads as half, month and year, so
    // the 20th lies in the second half: 2.1/2024.
    struct Case {
        int grouping;
        const char* label;
    } cases[] = {{kGroupingDay, "20/01/2024"}, {kGroupingFortnight, "2.1/2024"}, {kGroupingQuarter, "1.2024"},
                 {kGroupingHalfYear, "1.2024"}, {kGroupingYear, "2024"}, {kGroupingProgram, "ZEL"}};
    for (const Case& c : cases)
        EXPECT_EQ(SupportCallGroupLabel(rows[1], c.grouping, true), c.label) << c.grouping;
    // The entries are numbered from 01 while the list starts at 0, so index 4 is entry 05.
    EXPECT_EQ(SupportCallGroupingEntries()[4], "05 Mese");
}

// Shares, sorting and division all leave the total row last: it is no group and would otherwise be
// ranked among them.
TEST_F(SupportCallTest, GroupValuesDividedAndSortedWithTheTotalRowKept)
{
    const std::vector<QStringList> rows = {ResultRow("03/01/2024", "10", "A"), ResultRow("04/01/2024", "30", "B"),
                                           ResultRow("05/01/2024", "20", "C")};
    SupportCallGroupingOptions options;
    options.grouping = kGroupingDescription;
    SupportCallChartGroups groups = GroupSupportCalls(rows, options);
    // 30 of the total of 60 minutes.
    EXPECT_EQ(groups.rows[1].percent, "50,0");
    SortSupportCallGroups(groups, kOrderValue, false, 15);
    EXPECT_EQ(Labels(groups), QStringList({"B=30", "C=20", "A=10", "-   Totale=60"}));
    // Taking the order away brings back the sequence in which the groups were made, so sorting
    // loses nothing.
    SortSupportCallGroups(groups, kOrderNone, true, 15);
    EXPECT_EQ(Labels(groups), QStringList({"A=10", "B=30", "C=20", "-   Totale=60"}));

    options.divide = true;
    options.divisor = "4";
    // Decimals appear where the division needs them: 10 / 4 is written 2,50 but 20 / 4 just 5. The
    // total is divided as well.
    EXPECT_EQ(Labels(GroupSupportCalls(rows, options)), QStringList({"A=2,50", "B=7,50", "C=5", "-   Totale=15"}));
    options.divisor = "0";
    // A divisor of 0 leaves the values undivided.
    EXPECT_EQ(GroupSupportCalls(rows, options).rows[0].value, "10");
}

// Runs the same values 10, 20 and 30 through the modes, then checks left-out rows, a second series
// and the cutting of labels.
TEST_F(SupportCallTest, ChartDataByMode)
{
    SupportCallChartGroups groups;
    for (const char* value : {"10", "20", "30"})
        groups.rows.push_back({QStringLiteral("M%1").arg(value), value, {}, "Si", {}});
    groups.groupCount = 3;
    // The data is a title followed by pairs of label and value, so the values stand at index 2, 4
    // and so on.
    const auto values = [&](int mode, int n = 3, bool difference = false) {
        SupportCallChartOptions options;
        options.title = "Titolo";
        options.mode = mode;
        options.movingCount = n;
        options.difference = difference;
        const SupportCallChartData data = BuildSupportCallChartData(groups, options);
        QStringList v;
        for (int i = 2; i < data.lines.size(); i += 2)
            v << data.lines[i];
        return v;
    };
    EXPECT_EQ(values(kChartNormal), QStringList({"10", "20", "30"}));
    EXPECT_EQ(values(kChartRunningMean), QStringList({"10", "15", "20"}));
    EXPECT_EQ(values(kChartCumulative), QStringList({"10", "30", "60"}));
    // The mean covers the last two values, or fewer at the start: 10, then (10 + 20) / 2, then (20
    // + 30) / 2.
    EXPECT_EQ(values(kChartMovingMean, 2), QStringList({"10", "15", "25"}));
    // The mean of all values, 20, is appended as a bar of its own. As a difference it is
    // subtracted from each value instead, and the extra bar goes away.
    EXPECT_EQ(values(kChartWithMean), QStringList({"10", "20", "30", "20"}));
    EXPECT_EQ(values(kChartWithMean, 3, true), QStringList({"-10", "0", "10"}));
    // Each value less the running mean up to it: 10 - 10, 20 - 15, 30 - 20.
    EXPECT_EQ(values(kChartRunningMean, 3, true), QStringList({"0", "5", "10"}));

    // A blank mark leaves the row out just as a "No" does, and the count of rows written drops to
    // two.
    groups.rows[1].chart.clear();
    SupportCallChartOptions options;
    options.title = "Titolo";
    options.grouping = kGroupingMonth;
    SupportCallChartData data = BuildSupportCallChartData(groups, options);
    EXPECT_EQ(data.lines, QStringList({"Titolo", "M10", "10", "M30", "30"}));
    EXPECT_EQ(data.rowsWritten, 2);
    EXPECT_EQ(data.seriesCount, 12);

    // Both series are written one after the other, first the plain values and then the running
    // mean. The left-out row does not enter the mean either: (10 + 30) / 2 = 20.
    options.multiBar = true;
    options.mode = kChartRunningMean;
    data = BuildSupportCallChartData(groups, options);
    EXPECT_EQ(data.lines, QStringList({"Titolo", "M10", "10", "M30", "30", "M10", "10", "M30", "20"}));
    EXPECT_EQ(data.seriesCount, 2);

    groups.rows[0].label = "  Descrizione lunga";
    groups.rows[2].label = "";
    // Cleared first, because the second series and the mode set above would otherwise carry on
    // into this case.
    options = {};
    options.title = "T";
    options.cutLabels = true;
    options.maxCharacters = 7;
    options.grouping = kGroupingDescription;
    data = BuildSupportCallChartData(groups, options);
    // The label is cut to 7 characters before its blanks are trimmed: two spaces and "Descr" leave
    // "Descr". An empty label becomes "*", so the label line in the file is not blank.
    EXPECT_EQ(data.lines, QStringList({"T", "Descr", "10", "*", "30"}));
    ASSERT_TRUE(WriteSupportCallChartData(data));
    EXPECT_EQ(readFile("Altri/Tmp/DGrafico.Tmp"), QByteArray("T\r\nDescr\r\n10\r\n*\r\n30\r\n"));
}

}  // namespace
}  // namespace zel
