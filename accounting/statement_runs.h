#pragma once

// The batch runs over the statements of chosen parties (print, view, summary, delete, PDF): which
// operations of a statement take part, the reduction to open items, the balance filter, the printed
// text of a statement, the summary list and the saved run parameters.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zel {

struct RecStatementOperation;

enum class StatementRunKind { Print = 0, View = 1, Summary = 2, Delete = 3, Pdf = 4 };
// " Considera solo gli estratti conto:  " entries in order.
enum class StatementBalanceFilter { All, Settled, Unsettled, Below, Above, Moved, NotMoved };

// The description that marks an operation to drop.
inline const QString kStatementDropMarker = QStringLiteral("## da CancEllAre **");

struct StatementSelection {
    StatementRunKind kind = StatementRunKind::Print;
    int dateChoice = 0;     // 0 whole statement, 1 up to today, 2 from..to, 3 up to
    int movements = 0;      // 0 all, 1 in Dare, 2 in Avere, 3 with description
    int carry = 0;          // 0 no, 1 Dare and Avere, 2 only Dare, 3 only Avere
    bool carryShown = false;
    int firstDate = 0;      // DateKey31 of the three pickers and of today
    int secondDate = 0;
    int thirdDate = 0;
    int today = 0;
    QString searchText;
    std::vector<bool> books;  // by series index; empty or allBooks: every book
    bool allBooks = true;
};

// The range [L, U] of the selection as DateKey31.
void StatementSelectionRange(const StatementSelection& selection, int& lower, int& upper);
// Reduces the list to the selected operations, with the carried balance as "Saldo precedente";
// returns the number of operations dropped.
int SelectStatementOperations(std::vector<RecStatementOperation>& operations, const StatementSelection& selection);
// Keeps only the open items; customers: the invoice side is Dare.
void MarkOpenStatementItems(std::vector<RecStatementOperation>& operations, double tolerance, bool redistribute,
                            bool customers);
bool PassesStatementBalanceFilter(const std::vector<RecStatementOperation>& operations,
                                  StatementBalanceFilter filter, double tolerance, double belowThreshold,
                                  double aboveThreshold, int sign);
// |value|, or 0.01 when it is zero.
double StatementRunTolerance(double value);

// What the text of a printed statement needs beyond its operations.
struct PrintedStatementHeading {
    int emptyLines = 0;
    QStringList senderLines;  // empty: no sender
    bool recipient = false;
    QString name, nameContinuation, address, cityLine;
    QString dateText;  // empty: no "Estratto conto al"
};

// The underscores added to "      ___" until measure(line) reaches maxWidth or the line 240
// characters; n = 2 + that count.
int StatementLineUnits(const std::function<int(const QString&)>& measure, int maxWidth);
QStringList BuildPrintedStatementLines(const std::vector<RecStatementOperation>& operations,
                                       const PrintedStatementHeading& heading, int lineUnits, int sign);

// --- Summary ---------------------------------------------------------------------------------------

struct RecListaEstC {
    QString Nome;
    double Dare = 0;
    double Aver = 0;
};

// The summary lines in the order they were added.
const std::vector<RecListaEstC>& StatementSummaryLines();
void ClearStatementSummary();
void AddStatementSummaryLine(const QString& name, double avere, double dare);
// One party of the summary run: its totals, or with singleOperations a header, the operations,
// a totals line when a total is not zero and an empty line; k the party's running number.
void AddPartyToStatementSummary(const QString& nameAndCity, int k, const std::vector<RecStatementOperation>& operations,
                                double avereTotal, double dareTotal, bool singleOperations);

struct StatementSummaryRows {
    std::vector<std::array<QString, 5>> rows;  // "N.", "Nome", "Dare", "Avere", "Saldo"
    QString totals;
};
StatementSummaryRows BuildStatementSummaryRows(bool singleOperations, int sign);

// --- Saved parameters ("~09") ----------------------------------------------------------------------

struct StatementRunParameters {
    bool allBooks = true;
    bool redistribute = false;
    int carry = 0;
    bool openItems = false;
    bool severalPerPage = false;
    std::vector<bool> books;
    int firstDate = 0;  // days since 30/12/1899
    int secondDate = 0;
    QString belowThreshold, aboveThreshold, searchText, tolerance;
    bool wholeStatement = true, upToToday = false, fromTo = false;
    int balanceFilter = 0, movements = 0, operationSelector = 0;
    bool upTo = false;
    int thirdDate = 0;
};

bool SaveStatementRunParameters(const QString& path, const StatementRunParameters& parameters);
bool LoadStatementRunParameters(const QString& path, int bookCount, StatementRunParameters& parameters);

}  // namespace zel
