#pragma once

// The whole-statement tools of the statement editor without a window: the figures of the year view
// (open Dare, Dare and Avere by the age of the operations) and the texts of its year selector, the
// operations a view lists, and the carry-forward that replaces the operations up to a date by one
// balance operation.

#include <QString>

#include <array>
#include <vector>

namespace zel {

struct RecStatementOperation;

// Index a = TodayYear - the operation's year; ages of 11 and more share the last index.
inline constexpr int kStatementYearEntries = 12;

struct StatementYearFigures {
    std::array<double, kStatementYearEntries> openDare{};
    std::array<double, kStatementYearEntries> dare{};
    std::array<double, kStatementYearEntries> avere{};
};

// The year view's selector: 0 open items, 1 Dare only, 2 Avere only, 3 both.
enum StatementYearView { kYearViewOpenItems = 0, kYearViewDare = 1, kYearViewAvere = 2, kYearViewBoth = 3 };

// Operations dated after todayYear are left out; the Avere of the others pays the oldest open Dare
// first, and what is left over stands as a negative open Dare on this year.
StatementYearFigures ComputeStatementYearFigures(const std::vector<RecStatementOperation>& operations, int todayYear);
// The selector entry of an age: the year (or "Prec.") and its figure in brackets, none when the
// figure, the Dare and the Avere are all zero.
QString StatementYearEntryText(const StatementYearFigures& figures, int index, int view, int sign, int todayYear);

// Whether the view lists the operation (after the open-item merge for the open-items view), and
// the operation as it is shown there: the head of a document's group shows what is still open.
bool StatementYearViewShows(const RecStatementOperation& operation, int view);
RecStatementOperation StatementYearViewRow(const RecStatementOperation& operation, int view);

// "Cancella le registrazioni": "tutte", "in dare", "in avere".
enum class StatementClearChoice { All, Dare, Avere };
inline const QString kStatementDeleteMarker = QStringLiteral("## da CancEllAre **");

// On StatementOperations, sorted and with their date keys: the operations up to the date lose
// their Dare and/or Avere; those left without amounts are removed, the first of them becoming the
// balance operation when carry is set and the balance is not zero. False when no operation is dated
// up to the date (nothing changes).
bool CarryStatementBalanceForward(int day, int month, int year, StatementClearChoice choice, bool carry);

}  // namespace zel
