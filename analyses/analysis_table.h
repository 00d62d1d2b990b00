#pragma once

// The result table of the grouping analyses: 1800 labelled slots numbered from 1, kept by each
// window between runs ("Somma ai dati precedenti" adds into it), the period groupings that turn a
// date into a slot and its label, the grouping by value, the per-year window and the period checks
// of a run.

#include <QString>

#include <array>

namespace zel {

inline constexpr int kAnalysisSlotCount = 1800;

struct AnalysisSlot {
    QString label;  // blank: the slot is unused
    double value = 0;
};

// The texts of the run's one-time errors.
inline constexpr char kAnalysisSlotOutOfRange[] = "Dato fuori intervallo";
inline constexpr char kAnalysisTableFull[] = "Superata lista tabella analisi";

class AnalysisTable {
public:
    AnalysisTable() { Clear(); }

    // Every slot emptied and the one-time error armed again.
    void Clear();

    // Slots 1..kAnalysisSlotCount.
    AnalysisSlot& slot(int index) { return slots_[index - 1]; }
    const AnalysisSlot& slot(int index) const { return slots_[index - 1]; }
    static bool IsValidSlot(int index) { return index >= 1 && index <= kAnalysisSlotCount; }

    // The highest slot with a non-blank label; 1 when none is used.
    int LastUsedSlot() const;
    double Total() const;

    // Adds the value to the slot and gives it the label when its own is still blank. An index
    // outside 1..1800 reports "Dato fuori intervallo" once per run and adds nothing.
    bool AddToSlot(int index, const QString& label, double value);
    // The slot of a key: the first whose label equals it or is blank (which takes the key). 0 when
    // all 1800 hold other keys: "Superata lista tabella analisi" once per run.
    int FindOrAddValueSlot(const QString& key);
    bool AddByKey(const QString& key, double value);

    // When slot 1 is blank, the used slots move down so that the first used one becomes slot 1;
    // blank slots between used ones stay (periods without data).
    void RemoveLeadingEmptySlots();
    // Every value from 1 to LastUsedSlot divided, when divide is on and the divisor not zero.
    void DivideSlotValues(bool divide, double divisor);

    // Shows the error unless one was shown since the last Clear or RearmErrors.
    void ReportErrorOnce(const QString& text);
    void RearmErrors() { errorShown_ = false; }
    bool errorShown() const { return errorShown_; }

private:
    std::array<AnalysisSlot, kAnalysisSlotCount> slots_;
    bool errorShown_ = false;
};

// --- Period groupings -----------------------------------------------------------------------------

enum class PeriodGrouping { None, MonthTotals, Weekday, Fortnight, Month, Quarter, Half, Year };

// The grid's column 0 header: "Totali x Mese", "gg Settimana", "Quindicina", "Mese", "Trimestre",
// "Semestre", "Anno"; empty for None.
QString PeriodGroupingCaption(PeriodGrouping grouping);
// The grouping of a caption, None for any other text.
PeriodGrouping PeriodGroupingOfCaption(const QString& caption);

// The year of a label: the whole year with four digits, else the year modulo 100, in two digits
// at least.
QString FormatYearForLabel(int year, bool fourDigits);

// The slot of a date under the grouping, from the year and month of the period's start; may lie
// outside 1..1800 (0 for None).
int PeriodSlotIndex(PeriodGrouping grouping, int day, int month, int year, int startMonth, int startYear);
QString PeriodSlotLabel(PeriodGrouping grouping, int day, int month, int year, bool fourDigitYears);

// Periods per year of a grouping, for the series of the multiple charts: 24, 12, 4, 2, else 0.
int PeriodsPerYear(PeriodGrouping grouping);

// A date tabulated under a period grouping: the slot found and labelled, the value added.
bool TabulatePeriodValue(AnalysisTable& table, PeriodGrouping grouping, int day, int month, int year,
                         int startMonth, int startYear, bool fourDigitYears, double value);

// --- Per-year window ------------------------------------------------------------------------------

// "Analizzare, per ogni anno, il periodo dal": an item passes when its day and month lie within
// the window, bounds included, compared as dates of one year. A window wrapping the year end lets
// nothing pass.
struct PerYearWindow {
    bool on = false;
    int fromDay = 1;
    int fromMonth = 1;
    int toDay = 31;
    int toMonth = 12;
    int year = 2000;  // the year of the comparison keys
    bool Passes(int day, int month) const;
};

// --- The period of a run --------------------------------------------------------------------------

enum class PeriodCheck { Ok, Refused, Reversed };
// Steps 1 and 2 of a run: more than 30 years asks "Confermi elaborazione superiore a 30 anni"
// (No: Refused); an end before the start shows "Intervallo errato" (Reversed).
PeriodCheck CheckAnalysisPeriod(int startDay, int startMonth, int startYear, int endDay, int endMonth, int endYear);
// Step 7: false, after showing "data errata", for an end year below the start year or more than
// 100 years after it.
bool CheckAnalysisPeriodYears(int startYear, int endYear);
// "dal " + start + " al " + end, in the short date form.
QString AnalysisPeriodText(int startDay, int startMonth, int startYear, int endDay, int endMonth, int endYear);

}  // namespace zel
