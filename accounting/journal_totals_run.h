#pragma once

// A run of many postings into the journal (a range of documents posted one after the other). While one
// lives, the month totals of the sheets the run appends to are summed and saved once, at its end,
// instead of after every document: each such sheet is first listed in the station's record of the
// run, then its pending mark (MonthTotalsPendingGuard) is set and stays until the run's end has summed
// the month again from the sheet. A run cut short by a kill leaves its record and its marks: the next
// run of the station, or the program's next opening, sums those months again from their sheets.
// Another change of such a sheet meanwhile (another station's posting, a removal) finds the mark and
// sums the month as it does after a kill; the run's end sums it again from the sheet, whatever the
// change left. Runs nest: only the outermost one sums.

#include <QString>

namespace zel {

class JournalTotalsRun {
public:
    // Completes a run of this station that a kill cut short.
    JournalTotalsRun();
    // Sums each month the run left pending from its sheet and saves its account's totals once; a
    // month whose locks are refused keeps its mark and stays in the record for the next run.
    ~JournalTotalsRun();
    JournalTotalsRun(const JournalTotalsRun&) = delete;
    JournalTotalsRun& operator=(const JournalTotalsRun&) = delete;
};

// The months a run cut short left pending, summed again from their sheets (the program's opening).
void CompleteInterruptedJournalTotalsRun();

// The station's record of the run under way: its sheets, one "account month year" line each.
QString JournalTotalsRunRecordPath();

}  // namespace zel
