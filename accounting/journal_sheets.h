#pragma once

// Journal sheets and monthly totals.
//
// A sheet (M<mm>000<nn>.<yy>, or Msc000<nn>.Unc for a single-sheet account) holds four lines a
// registration: the DateKey35 (older sheets hold the bare day), the amount in the 23-character
// form, the annotation, and the movement code, "|" and the progressive number. The totals file
// SLD000<nn>.<yy> holds 24 amounts in the same form: income January..December, then expense.
// Every file is Windows-1252 text with CR LF.

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace zel {

class TextFile;

struct RecJournalRow {
    qint32 dateKey = 0;
    // From the date key (SplitSheetRowDates).
    qint32 day = 0;
    qint32 month = 0;
    qint32 year = 0;
    QString code;        // at most 5 characters
    QString annotation;  // at most 250 characters
    double amount = 0;
    qint32 progressive = 0;
};

// The sheet loaded last; the working storage of whichever form or routine loaded it.
extern std::vector<RecJournalRow>& JournalSheetRows;
// The totals of the last SLD file loaded, indexed by month 1..12 (0 unused).
extern std::array<double, 13>& MonthlyIncomeTotals;
extern std::array<double, 13>& MonthlyExpenseTotals;

// --- The 23-character amount ---------------------------------------------------------------------

// A blank or "-", one digit, ".", 14 digits, "E", the exponent's sign and 4 digits:
// " 1.25000000000000E+0001" for 12.5.
QString FormatJournalAmount(double value);
// Any decimal number with "." (surrounding blanks allowed); 0 for a text that is not one.
double ParseJournalAmount(const char* text, qsizetype size);
double ParseJournalAmount(const QByteArray& text);

// --- Sheets ----------------------------------------------------------------------------------------

// Appends the registrations of the file (the list emptied first when asked); the number read. A
// file that cannot be opened gives 0; a registration cut short at the end of the file, or lines that
// are no numbers, load what can be read (0 for what cannot).
int LoadJournalSheet(const QString& path, bool clearFirst);
// Rewrites the file from the list, skipping rows whose code and annotation are both blank; a sheet
// left without rows is deleted. False when the file could not be written (or deleted).
bool SaveJournalSheet(const QString& path);
// The four lines of one registration as every sheet writer writes them.
void WriteJournalSheetRow(TextFile& file, const RecJournalRow& row);
// The same four lines as the sheet file holds them.
QByteArray JournalSheetRowBytes(const RecJournalRow& row);
// By date key, ties by progressive number, equal rows keep their order; then the dates again.
void SortJournalSheetRows();
void SplitSheetRowDates();
void FreeJournalSheet();
// A bare day 1..31 of an older sheet becomes the DateKey35 of that day in the active journal month
// and year; any other value is a date key already.
int DayToJournalDateKey(int value);

// --- Monthly totals ----------------------------------------------------------------------------------

// While one lives, the errors of the journal's files (ShowJournalError) wait: a change declares it
// before the locks it takes, and the errors are told once the outermost one goes, the locks let go,
// so that no station waits on a message.
class JournalErrorsHeld {
public:
    JournalErrorsHeld();
    ~JournalErrorsHeld();
    JournalErrorsHeld(const JournalErrorsHeld&) = delete;
    JournalErrorsHeld& operator=(const JournalErrorsHeld&) = delete;
};
// The error now, or once the changes holding errors are done (each text told once).
void ShowJournalError(const QString& text);

// All 24 to 0, then what the file holds.
void LoadMonthlyTotals(const QString& numberText, int year);
// "Nel salvataggio saldi" and false when the file cannot be written.
enum class Durability;
bool SaveMonthlyTotals(const QString& numberText, int year);
bool SaveMonthlyTotals(const QString& numberText, int year, Durability durability);
// Rebuilds the totals file of the account (made active under numberText) from its twelve month
// sheets, under the totals' lock; nothing for a single-sheet active account. The active account is
// left as set here.
void RecomputeMonthlyTotals(const QString& numberText, int year);
enum class MonthTotalsUpdate { Updated, NotInLayout, Failed };
// Adds to one month's totals by rewriting that month's two lines where they stand, in one write,
// when the file is laid out as SaveMonthlyTotals writes it (24 lines of one width); the 24 totals
// are then as the file holds them. NotInLayout (a missing file, one written otherwise) leaves the
// file untouched for a whole save; Failed is a file that could not be read or written. For use under
// the month's pending mark, which has the month summed again from its sheet after a kill.
// The amounts are added one by one in their order, as the month's sum from the sheet adds them.
MonthTotalsUpdate AddToMonthTotalsInPlace(const QString& numberText, int year, int month,
                                          const std::vector<double>& incomes, const std::vector<double>& expenses);
// The month's two totals set where they stand, as AddToMonthTotalsInPlace adds to them.
MonthTotalsUpdate SetMonthTotalsInPlace(const QString& numberText, int year, int month, double income, double expense);
// A totals file not there yet made by its own name, the 24 totals laid out as SaveMonthlyTotals
// lays them, in one write: no temporary file renamed into place. "Nel salvataggio saldi" and false
// when it cannot be made.
bool MakeMonthlyTotalsFile(const QString& numberText, int year);
// The sum of the first n months; 0 for n <= 0.
double SumMonthlyIncome(int n);
double SumMonthlyExpense(int n);

// --- Texts ------------------------------------------------------------------------------------------

// The trimmed text without its first "[...]" part.
QString StripBracketedText(const QString& text);
// The number between the first "[" and the first "]"; 0 when there is none.
double ReadBracketedAmount(const QString& text);
// Whether the upper-cased text contains the trimmed, upper-cased search text. An empty search text
// never matches: callers for whom it means "everything" test for it first.
bool ContainsUpperText(const QString& text, const QString& search);

}  // namespace zel
