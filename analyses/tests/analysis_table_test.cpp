// The result table of the analyses: slots in use, the grouping by value up to 1800 keys, the
// removal of leading empty slots, the division, the period groupings' slots and labels, the
// per-year window and the period checks.

#include "analyses/analysis_table.h"
#include "archive/personalisation.h"
#include "core/dates.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace analysis_table_test {
namespace {

// Checks a table of labelled values in slots numbered from 1 to 1800 and the date rules that feed
// it. Values enter either by key, where a new key takes the next slot and a known one adds to its
// own, or by date, where the slot follows from the distance to the period's starting month.
// Shifting and dividing then work on the filled slots. Values that find no slot are dropped with a
// false result and one message, so totals cover only what was accepted. The yearly window and the
// period checks work on dates alone.
class AnalysisTableTest : public test::ProgramFolderTest {};

TEST_F(AnalysisTableTest, AnEmptyTableEndsAtSlotOneAndUsedSlotsAreThoseWithALabel)
{
    AnalysisTable table;
    // The answer is 1 even with nothing in the table, so it alone does not tell that slot 1 is
    // used.
    EXPECT_EQ(table.LastUsedSlot(), 1);
    table.slot(7).value = 5;  // a value without a label is no use of the slot
    EXPECT_EQ(table.LastUsedSlot(), 1);
    table.slot(3).label = QStringLiteral("A");
    // A label of blanks counts as empty, so the last slot is still unused here.
    table.slot(1800).label = QStringLiteral(" ");
    EXPECT_EQ(table.LastUsedSlot(), 3);
    table.slot(1800).label = QStringLiteral("Z");
    EXPECT_EQ(table.LastUsedSlot(), 1800);
}

TEST_F(AnalysisTableTest, TheEighteenHundredAndFirstKeyIsSkippedWithOneMessagePerRun)
{
    AnalysisTable table;
    // New keys fill the slots in order, which puts K1800 in slot 1800 and leaves no room.
    for (int i = 1; i <= kAnalysisSlotCount; ++i)
        ASSERT_TRUE(table.AddByKey(QStringLiteral("K%1").arg(i), 1));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_FALSE(table.AddByKey(QStringLiteral("new"), 5));
    EXPECT_FALSE(table.AddByKey(QStringLiteral("other"), 5));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QLatin1String(kAnalysisTableFull)));
    // A known key still finds its slot.
    EXPECT_TRUE(table.AddByKey(QStringLiteral("K1800"), 2));
    EXPECT_EQ(table.slot(1800).value, 3);
    // 1800 keys of 1 plus the 2 added to K1800; neither refused 5 is in the sum.
    EXPECT_EQ(table.Total(), 1802);
    // The next run arms the message again.
    EXPECT_TRUE(table.errorShown());
    table.Clear();
    EXPECT_FALSE(table.errorShown());
    // Clearing also emptied the slots, so the table has to be filled again before a key can be
    // refused.
    for (int i = 1; i <= kAnalysisSlotCount; ++i)
        table.AddByKey(QStringLiteral("K%1").arg(i), 1);
    table.AddByKey(QStringLiteral("new"), 1);
    EXPECT_TRUE(table.errorShown());
}

TEST_F(AnalysisTableTest, OnlyLeadingEmptySlotsAreRemoved)
{
    AnalysisTable table;
    table.slot(3) = {QStringLiteral("C"), 3};
    table.slot(5) = {QStringLiteral("E"), 5};
    // The first label is in slot 3, so everything moves down by two: 3 goes to 1 and 5 to 3.
    table.RemoveLeadingEmptySlots();
    EXPECT_EQ(table.slot(1).label, QStringLiteral("C"));
    EXPECT_TRUE(table.slot(2).label.isEmpty());  // the gap between used slots stays
    EXPECT_EQ(table.slot(3).label, QStringLiteral("E"));
    EXPECT_EQ(table.slot(3).value, 5);
    EXPECT_TRUE(table.slot(4).label.isEmpty());
    // Slots vacated by the shift lose their value as well as their label, or the amount would
    // count twice in a total.
    EXPECT_EQ(table.slot(5).value, 0);
    EXPECT_EQ(table.LastUsedSlot(), 3);
    // A table that starts with a used slot, or has none, stays as it is.
    table.RemoveLeadingEmptySlots();
    EXPECT_EQ(table.slot(1).label, QStringLiteral("C"));
    AnalysisTable empty;
    empty.RemoveLeadingEmptySlots();
    EXPECT_EQ(empty.LastUsedSlot(), 1);
}

TEST_F(AnalysisTableTest, ValuesAreDividedOnlyWhenAskedAndByANonZeroDivisor)
{
    struct Case {
        bool divide;
        double divisor;
        double expected;
    };
    // 10 divided by 4 gives 2.5; a zero divisor leaves the value alone even when division is on,
    // which also covers a divisor text stored as 0 because it was no number.
    for (const Case& c : {Case{true, 4, 2.5}, Case{false, 4, 10}, Case{true, 0, 10}}) {
        AnalysisTable table;
        table.slot(2) = {QStringLiteral("B"), 10};
        table.DivideSlotValues(c.divide, c.divisor);
        EXPECT_EQ(table.slot(2).value, c.expected) << c.divide << " " << c.divisor;
    }
}

TEST_F(AnalysisTableTest, PeriodGroupingsGiveTheirSlotAndLabel)
{
    // The digits choice affects only the label, never the slot. Month totals and weekdays use
    // fixed slots whatever the start, with Monday as 1 and Sunday as 7; the other groupings count
    // from the starting period.
    struct Case {
        PeriodGrouping grouping;
        int day, month, year;
        bool fourDigits;
        int index;
        const char* label;
    };
    // The period starts in March 2024.
    const Case cases[] = {
        {PeriodGrouping::MonthTotals, 5, 11, 2026, true, 11, "Novembre"},
        {PeriodGrouping::Weekday, 17, 3, 2024, true, 7, "Dom"},
        {PeriodGrouping::Weekday, 18, 3, 2024, true, 1, "Lun"},
        {PeriodGrouping::Fortnight, 2, 3, 2024, true, 1, "1.3.2024"},
        {PeriodGrouping::Fortnight, 16, 3, 2024, true, 2, "2.3.2024"},
        {PeriodGrouping::Fortnight, 16, 1, 2025, false, 2 + 2 * (1 - 3) + 24, "2.1.25"},
        {PeriodGrouping::Month, 20, 3, 2024, true, 1, "Mar.2024"},
        {PeriodGrouping::Month, 20, 3, 2024, false, 1, "03.24"},
        {PeriodGrouping::Month, 1, 2, 2025, false, 12, "02.25"},
        {PeriodGrouping::Month, 1, 1, 2105, false, 1 - 3 + 1 + 12 * 81, "01.05"},
        {PeriodGrouping::Quarter, 1, 4, 2024, true, 2, "2.2024"},
        {PeriodGrouping::Quarter, 1, 1, 2025, true, 5, "1.2025"},
        {PeriodGrouping::Half, 1, 7, 2024, true, 2, "2.2024"},
        {PeriodGrouping::Half, 1, 2, 2025, false, 3, "1.25"},
        {PeriodGrouping::Year, 1, 2, 2026, true, 3, "2026"},
        {PeriodGrouping::Year, 1, 2, 2026, false, 3, "26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((PeriodGroupingCaption(c.grouping) + QStringLiteral(" %1/%2/%3").arg(c.day).arg(c.month).arg(c.year)).toStdString());
        // For months the slot is 12 times the year difference plus the month difference plus 1:
        // February 2025 against March 2024 gives 12 - 1 + 1 = 12. Fortnights count two per month,
        // so 16 January 2025 lands in 2 - 4 + 24 = 22.
        EXPECT_EQ(PeriodSlotIndex(c.grouping, c.day, c.month, c.year, 3, 2024), c.index);
        // A fortnight label starts with 1 or 2 for the half of the month, not with the day: 16
        // March gives "2.3.2024".
        EXPECT_EQ(PeriodSlotLabel(c.grouping, c.day, c.month, c.year, c.fourDigits), QString::fromUtf8(c.label));
    }
}

TEST_F(AnalysisTableTest, APeriodSlotTakesItsLabelFromItsFirstItemAndOutOfRangeIsReportedOnce)
{
    AnalysisTable table;
    EXPECT_TRUE(TabulatePeriodValue(table, PeriodGrouping::Month, 20, 3, 2024, 3, 2024, true, 10));
    // Asked for two digits, this item would be labelled "03.24", but the slot already has a label
    // and only its value grows.
    EXPECT_TRUE(TabulatePeriodValue(table, PeriodGrouping::Month, 25, 3, 2024, 3, 2024, false, 5));
    EXPECT_EQ(table.slot(1).label, QStringLiteral("Mar.2024"));
    EXPECT_EQ(table.slot(1).value, 15);
    // 151 years of months do not fit 1800 slots; nor does a date before the start.
    EXPECT_FALSE(TabulatePeriodValue(table, PeriodGrouping::Month, 1, 1, 2175, 3, 2024, true, 1));
    // February 2024 is one month before the start and works out as slot 0, below the first.
    EXPECT_FALSE(TabulatePeriodValue(table, PeriodGrouping::Month, 1, 2, 2024, 3, 2024, true, 1));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QLatin1String(kAnalysisSlotOutOfRange)));
    EXPECT_EQ(table.Total(), 15);
}

TEST_F(AnalysisTableTest, ThePerYearWindowKeepsItsBoundsAndAWrappedWindowLetsNothingPass)
{
    PerYearWindow window;
    window.on = true;
    window.fromDay = 15;
    window.fromMonth = 3;
    window.toDay = 10;
    window.toMonth = 5;
    struct Case {
        int day, month;
        bool passes;
    };
    // Both bounds are included, and day and month are compared together: 29 April passes although
    // 29 is greater than the closing day 10.
    for (const Case& c : {Case{14, 3, false}, Case{15, 3, true}, Case{29, 4, true}, Case{10, 5, true}, Case{11, 5, false}}) {
        EXPECT_EQ(window.Passes(c.day, c.month), c.passes) << c.day << "/" << c.month;
    }
    // 29 February is a day of the comparison year 2000.
    window.toMonth = 2;
    window.toDay = 29;
    window.fromDay = 1;
    window.fromMonth = 2;
    EXPECT_TRUE(window.Passes(29, 2));
    // From November to February wraps the year end.
    window.fromMonth = 11;
    // These days lie between 1 November and 29 February as a person would read it, but with both
    // bounds in one year the start comes after the end.
    for (const Case& c : {Case{1, 12, false}, Case{1, 1, false}, Case{15, 11, false}})
        EXPECT_EQ(window.Passes(c.day, c.month), c.passes) << c.day << "/" << c.month;
    // Switched off, the window ignores its bounds, here still the wrapped ones.
    window.on = false;
    EXPECT_TRUE(window.Passes(1, 1));
}

TEST_F(AnalysisTableTest, ThirtyYearsRunWithoutAQuestionThirtyOneAskAndReversedDatesAreRefused)
{
    // The limit looks at the difference of the years, 30 here, not at the 31 calendar years
    // touched.
    EXPECT_EQ(CheckAnalysisPeriod(1, 1, 2000, 31, 12, 2030), PeriodCheck::Ok);
    EXPECT_TRUE(dialogs().shown().empty());
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_EQ(CheckAnalysisPeriod(1, 1, 2000, 31, 12, 2031), PeriodCheck::Refused);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Confermi elaborazione superiore a 30 anni")));
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_EQ(CheckAnalysisPeriod(1, 1, 2000, 31, 12, 2031), PeriodCheck::Ok);
    EXPECT_EQ(CheckAnalysisPeriod(2, 3, 2024, 1, 3, 2024), PeriodCheck::Reversed);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Intervallo errato")));
    EXPECT_EQ(CheckAnalysisPeriod(5, 5, 2024, 5, 5, 2024), PeriodCheck::Ok);

    // Earlier messages stay in the record, so silence is checked against the count so far.
    const std::size_t before = dialogs().shown().size();
    EXPECT_TRUE(CheckAnalysisPeriodYears(2000, 2100));
    EXPECT_EQ(dialogs().shown().size(), before);
    // The check on years alone has its own limit: a difference of 100 passes without a question
    // and 101 is refused outright.
    EXPECT_FALSE(CheckAnalysisPeriodYears(2000, 2101));
    EXPECT_FALSE(CheckAnalysisPeriodYears(2001, 2000));
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("data errata")));
    EXPECT_EQ(AnalysisPeriodText(1, 1, 2024, 31, 12, 2024), QStringLiteral("dal 01/01/2024 al 31/12/2024"));
}

}  // namespace
}  // namespace analysis_table_test
}  // namespace zel
