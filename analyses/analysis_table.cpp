/*
 * Turns dated or keyed values into a table of labelled sums. TabulatePeriodValue computes a slot
 * from a date's distance to the period's start and adds the value there, while AddByKey searches
 * for the label instead. A slot counts as used by its label alone, so the end of the table, the
 * totals and the shifting all depend on labels being set. Division and shift then work in place on
 * the same slots.
 */
#include "analyses/analysis_table.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"

namespace zel {

// --- The table ------------------------------------------------------------------------------------

void AnalysisTable::Clear()
{
    for (AnalysisSlot& s : slots_)
        s = AnalysisSlot();
    errorShown_ = false;
}

// Searches from the top so that blank slots between used ones, such as months without data, do not
// end the table early. With labels in slots 1 and 4 the result is 4.
int AnalysisTable::LastUsedSlot() const
{
    for (int i = kAnalysisSlotCount; i >= 1; --i)
        if (!IsBlank(slot(i).label))
            return i;
    return 1;
}

double AnalysisTable::Total() const
{
    double total = 0;
    const int last = LastUsedSlot();
    for (int i = 1; i <= last; ++i)
        total += slot(i).value;
    return total;
}

void AnalysisTable::ReportErrorOnce(const QString& text)
{
    // One flag covers both error texts: once an out-of-range date has been shown, a full table in
    // the same run stays silent.
    if (errorShown_)
        return;
    errorShown_ = true;
    ShowError(text);
}

bool AnalysisTable::AddToSlot(int index, const QString& label, double value)
{
    if (!IsValidSlot(index)) {
        ReportErrorOnce(QString::fromLatin1(kAnalysisSlotOutOfRange));
        return false;
    }
    AnalysisSlot& s = slot(index);
    s.value += value;
    if (IsBlank(s.label))
        s.label = label;
    return true;
}

int AnalysisTable::FindOrAddValueSlot(const QString& key)
{
    // Keys take slots in order of first appearance and the search stops at the first blank one, so
    // the used slots must have no gaps here: a key stored behind a blank would be entered twice.
    for (int i = 1; i <= kAnalysisSlotCount; ++i) {
        AnalysisSlot& s = slot(i);
        if (s.label == key)
            return i;
        if (IsBlank(s.label)) {
            s.label = key;
            return i;
        }
    }
    ReportErrorOnce(QString::fromLatin1(kAnalysisTableFull));
    return 0;
}

bool AnalysisTable::AddByKey(const QString& key, double value)
{
    const int index = FindOrAddValueSlot(key);
    if (index == 0)
        return false;
    slot(index).value += value;
    return true;
}

void AnalysisTable::RemoveLeadingEmptySlots()
{
    if (!IsBlank(slot(1).label))
        return;
    int first = 0;
    for (int i = 2; i <= kAnalysisSlotCount && first == 0; ++i)
        if (!IsBlank(slot(i).label))
            first = i;
    if (first == 0)
        return;
    const int last = LastUsedSlot();
    const int shift = first - 1;
    // Copying in ascending order works in place because each target lies below its source. With
    // first 5 and last 9 the shift is 4, so slots 5 to 9 go to 1 to 5.
    for (int i = first; i <= last; ++i)
        slot(i - shift) = slot(i);
    // The tail still holds old copies, slots 6 to 9 in that example, which Total would count a
    // second time.
    for (int i = last - shift + 1; i <= last; ++i)
        slot(i) = AnalysisSlot();
}

void AnalysisTable::DivideSlotValues(bool divide, double divisor)
{
    // Changes the stored values themselves, so a second call on the same table divides again.
    if (!divide || !IsNonZero(divisor))
        return;
    const int last = LastUsedSlot();
    for (int i = 1; i <= last; ++i)
        slot(i).value /= divisor;
}

// --- Period groupings -----------------------------------------------------------------------------

namespace {

struct GroupingName {
    PeriodGrouping grouping;
    const char* caption;
};
constexpr GroupingName kGroupingNames[] = {
    {PeriodGrouping::MonthTotals, "Totali x Mese"}, {PeriodGrouping::Weekday, "gg Settimana"},
    {PeriodGrouping::Fortnight, "Quindicina"},      {PeriodGrouping::Month, "Mese"},
    {PeriodGrouping::Quarter, "Trimestre"},         {PeriodGrouping::Half, "Semestre"},
    {PeriodGrouping::Year, "Anno"},
};

int QuarterOf(int month)
{
    if (month <= 3)
        return 1;
    if (month <= 6)
        return 2;
    if (month <= 9)
        return 3;
    return 4;
}

int HalfOf(int month)
{
    return month > 6 ? 2 : 1;
}

int FortnightOf(int day)
{
    return day > 15 ? 2 : 1;
}

const char* const kWeekdayLabels[] = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};

}  // namespace

QString PeriodGroupingCaption(PeriodGrouping grouping)
{
    for (const GroupingName& g : kGroupingNames)
        if (g.grouping == grouping)
            return QString::fromLatin1(g.caption);
    return {};
}

PeriodGrouping PeriodGroupingOfCaption(const QString& caption)
{
    for (const GroupingName& g : kGroupingNames)
        if (caption == QLatin1String(g.caption))
            return g.grouping;
    return PeriodGrouping::None;
}

QString FormatYearForLabel(int year, bool fourDigits)
{
    return FormatTwoDigitsPositive(fourDigits ? year : year % 100);
}

// Fortnight to Year count periods from the start, whose own period is slot 1; an earlier period
// gives 0 or less, which the caller must test. MonthTotals and Weekday ignore the start, so all
// years share the same slots.
int PeriodSlotIndex(PeriodGrouping grouping, int day, int month, int year, int startMonth, int startYear)
{
    switch (grouping) {
    case PeriodGrouping::MonthTotals:
        return month >= 1 && month <= 12 ? month : 0;
    case PeriodGrouping::Weekday:
        return WeekdayNumber(day, month, year);
    case PeriodGrouping::Fortnight:
        // With a start in March 2023, 20 January 2024 gives 2 + 2 * (1 - 3) + 24 = 22: twenty
        // fortnights up to December, then the second of January.
        return FortnightOf(day) + 2 * (month - startMonth) + 24 * (year - startYear);
    case PeriodGrouping::Month:
        return month - startMonth + 1 + 12 * (year - startYear);
    case PeriodGrouping::Quarter:
        // Subtracts quarter numbers, not months, so slots change at calendar quarters whatever the
        // starting month. From November 2023, February 2024 gives 1 - 4 + 1 + 4 = 2.
        return QuarterOf(month) - QuarterOf(startMonth) + 1 + 4 * (year - startYear);
    case PeriodGrouping::Half:
        return HalfOf(month) - HalfOf(startMonth) + 1 + 2 * (year - startYear);
    case PeriodGrouping::Year:
        return year - startYear + 1;
    case PeriodGrouping::None:
        break;
    }
    return 0;
}

QString PeriodSlotLabel(PeriodGrouping grouping, int day, int month, int year, bool fourDigitYears)
{
    const QString yy = FormatYearForLabel(year, fourDigitYears);
    const QString dot = QStringLiteral(".");
    switch (grouping) {
    case PeriodGrouping::MonthTotals:
        return MonthFullName(month);
    case PeriodGrouping::Weekday:
        // Needs a weekday number from 1 for Monday to 7 for Sunday; TabulatePeriodValue rejects a
        // number below 1 before it asks for a label.
        return QString::fromLatin1(kWeekdayLabels[WeekdayNumber(day, month, year) - 1]);
    case PeriodGrouping::Fortnight:
        return QString::number(FortnightOf(day)) + dot + QString::number(month) + dot + yy;
    case PeriodGrouping::Month:
        return (fourDigitYears ? MonthShortName(month) : FormatTwoDigitsPositive(month)) + dot + yy;
    case PeriodGrouping::Quarter:
        return QString::number(QuarterOf(month)) + dot + yy;
    case PeriodGrouping::Half:
        return QString::number(HalfOf(month)) + dot + yy;
    case PeriodGrouping::Year:
        return yy;
    case PeriodGrouping::None:
        break;
    }
    return {};
}

int PeriodsPerYear(PeriodGrouping grouping)
{
    switch (grouping) {
    case PeriodGrouping::Fortnight: return 24;
    case PeriodGrouping::Month: return 12;
    case PeriodGrouping::Quarter: return 4;
    case PeriodGrouping::Half: return 2;
    default: return 0;
    }
}

bool TabulatePeriodValue(AnalysisTable& table, PeriodGrouping grouping, int day, int month, int year,
                         int startMonth, int startYear, bool fourDigitYears, double value)
{
    const int index = PeriodSlotIndex(grouping, day, month, year, startMonth, startYear);
    // Tested here as well as in AddToSlot because the slot's label is read first, which already
    // needs a valid index.
    if (!AnalysisTable::IsValidSlot(index)) {
        table.ReportErrorOnce(QString::fromLatin1(kAnalysisSlotOutOfRange));
        return false;
    }
    // The label is built only for the slot that still lacks one.
    const bool labelled = !IsBlank(table.slot(index).label);
    return table.AddToSlot(index, labelled ? QString() : PeriodSlotLabel(grouping, day, month, year, fourDigitYears),
                           value);
}

// --- Per-year window ------------------------------------------------------------------------------

bool PerYearWindow::Passes(int day, int month) const
{
    if (!on)
        return true;
    // The item and both bounds get the same year, so only day and month decide. The default 2000
    // is a leap year, in which 29 February exists.
    const int key = MakeDateKey35Checked(day, month, year);
    return key >= MakeDateKey35Checked(fromDay, fromMonth, year) && key <= MakeDateKey35Checked(toDay, toMonth, year);
}

// --- The period of a run --------------------------------------------------------------------------

PeriodCheck CheckAnalysisPeriod(int startDay, int startMonth, int startYear, int endDay, int endMonth, int endYear)
{
    // A difference of exactly 30 passes without a question: 1990 to 2020 is accepted, 1990 to 2021
    // asks.
    if (endYear - startYear > 30 && !AskYesNo(QStringLiteral("Confermi elaborazione superiore a 30 anni")))
        return PeriodCheck::Refused;
    if (MakeDateKey35(endDay, endMonth, endYear) < MakeDateKey35(startDay, startMonth, startYear)) {
        ShowError(QStringLiteral("Intervallo errato"));
        return PeriodCheck::Reversed;
    }
    return PeriodCheck::Ok;
}

bool CheckAnalysisPeriodYears(int startYear, int endYear)
{
    if (endYear < startYear || endYear - startYear > 100) {
        ShowError(QStringLiteral("data errata"));
        return false;
    }
    return true;
}

QString AnalysisPeriodText(int startDay, int startMonth, int startYear, int endDay, int endMonth, int endYear)
{
    return QStringLiteral("dal ") + FormatDateText(startDay, startMonth, startYear) + QStringLiteral(" al ")
           + FormatDateText(endDay, endMonth, endYear);
}

}  // namespace zel
