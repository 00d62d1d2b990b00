/*
 * Prepares party statements for printing, deletion and summary runs: it selects operations by
 * date, book and movement, reduces them to open items, tests the balance and lays out text lines.
 * These steps work on operation lists handed in by the caller, and the selecting and open-item
 * steps replace the list's content in place. The summary is different: its lines pile up in one
 * list shared by the whole module, so it has to be cleared before a new run, filled party by party
 * and only then turned into rows. Balances are avere minus dare, and where a sign is passed it
 * turns them to the party's point of view. The run's choices are saved and loaded as a positional
 * block of settings.
 */
#include "accounting/statement_runs.h"

#include "accounting/statement_archive.h"
#include "archive/named_configurations.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"

#include <cmath>

namespace zel {

namespace {

// Lives across calls: each added line stays until ClearStatementSummary or the registered state
// reset empties the list.
std::vector<RecListaEstC> summaryLines;
StateResetRegistration resetState([] { summaryLines.clear(); });

QString Amount(double value)
{
    return FormatNumber(StatementAmountFormatCode, true, value);
}

// An empty list of flags means every book, like allBooks. Otherwise a book outside the list is
// refused: with three flags, book 3 is not selected.
bool BookChecked(const StatementSelection& s, int book)
{
    if (s.allBooks || s.books.empty())
        return true;
    return book >= 0 && book < int(s.books.size()) && s.books[size_t(book)];
}

}  // namespace

// Both bounds are inclusive and in the MakeDateKey31 form that SelectStatementOperations compares
// with. Choices 1 and 3 leave the start open, and an unlisted choice leaves both ends open.
void StatementSelectionRange(const StatementSelection& s, int& lower, int& upper)
{
    lower = 0;
    upper = 99999999;
    switch (s.dateChoice) {
    case 1: upper = s.today; break;
    case 2: lower = s.firstDate; upper = s.secondDate; break;
    case 3: upper = s.thirdDate; break;
    default: break;
    }
}

// Works in passes: operations are first marked for removal while their amounts are gathered for
// the carry, then one marked slot may become the "Saldo precedente" line, and finally the unmarked
// ones are kept in their order. A Delete run marks what the selection matches, other runs mark
// what it excludes. The result counts the marked operations before the carry line takes a slot:
// with 5 dropped and a carry line, the list is only 4 shorter.
int SelectStatementOperations(std::vector<RecStatementOperation>& operations, const StatementSelection& s)
{
    int lower = 0, upper = 0;
    StatementSelectionRange(s, lower, upper);
    const bool carrying = s.carryShown && s.carry != 0;
    // Both sides of the search are upper-cased, so case does not matter. An empty search is
    // contained in every description.
    const QString search = s.searchText.trimmed().toUpper();
    double carryDare = 0, carryAvere = 0;
    int dropped = 0;
    std::vector<bool> marked(operations.size(), false);
    // The amount is added to the carry before it is zeroed. A second call on the same operation
    // therefore adds 0, which lets the Delete branch clear one side and later both without
    // counting twice.
    auto clearDare = [&](RecStatementOperation& o, bool carry) {
        if (carry && carrying)
            carryDare += o.Dare;
        o.Dare = 0;
    };
    auto clearAvere = [&](RecStatementOperation& o, bool carry) {
        if (carry && carrying)
            carryAvere += o.Avere;
        o.Avere = 0;
    };
    // Marking twice has no effect, so dropped counts an operation once.
    auto mark = [&](size_t i) {
        if (!marked[i]) {
            marked[i] = true;
            ++dropped;
        }
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        RecStatementOperation& o = operations[i];
        const int key = MakeDateKey31(o.Day, o.Month, o.Year);
        const bool inside = key >= lower && key <= upper;
        const bool hasText = o.Description.toUpper().contains(search);
        if (s.kind == StatementRunKind::Delete) {
            if (!inside || !BookChecked(s, o.Book))
                continue;
            // Clearing one side need not remove the operation. With movements 1, Dare 100 and
            // Avere 40 leave an operation of Avere 40, while Dare 100 and Avere 0 leave nothing
            // and it is dropped.
            if (s.movements == 1)
                clearDare(o, true);
            else if (s.movements == 2)
                clearAvere(o, true);
            // An operation without amounts is dropped whatever the movement choice, even when a
            // text search does not match it.
            const bool bothZero = o.Dare == 0 && o.Avere == 0;
            if (s.movements == 0 || bothZero || (s.movements == 3 && hasText)) {
                clearDare(o, true);
                clearAvere(o, true);
                mark(i);
            }
            continue;
        }
        // Operations of unselected books leave without touching the carry, so the previous balance
        // covers the selected books only.
        if (!BookChecked(s, o.Book)) {
            mark(i);
            continue;
        }
        // What precedes the period goes into the carry; what follows it, tested next, is dropped
        // without being carried.
        if (key < lower) {
            clearDare(o, true);
            clearAvere(o, true);
            mark(i);
            continue;
        }
        if (key > upper) {
            mark(i);
            continue;
        }
        // The side that is not wanted is moved to the carry rather than lost. An operation left
        // with no amount is then dropped, but only under choices 1 and 2: with movements 0 an
        // operation without amounts stays.
        if (s.movements == 1)
            clearAvere(o, true);
        else if (s.movements == 2)
            clearDare(o, true);
        if (((s.movements == 1 || s.movements == 2) && o.Dare == 0 && o.Avere == 0)
            || (s.movements == 3 && !hasText))
            mark(i);
    }
    // The carry line takes the place of the first dropped operation, so the list needs no
    // insertion. When the two carried sides are equal there is no line, even if both are large.
    if (carrying && carryAvere - carryDare != 0) {
        for (size_t i = 0; i < operations.size(); ++i) {
            if (!marked[i])
                continue;
            // For a date range the line is dated at the end of the deleted period in a Delete run,
            // and at the start of the shown period otherwise. With no date choice it stays
            // undated.
            int date = 0;
            if (s.dateChoice == 1)
                date = s.today;
            else if (s.dateChoice == 3)
                date = s.thirdDate;
            else if (s.dateChoice == 2)
                date = s.kind == StatementRunKind::Delete ? s.secondDate : s.firstDate;
            RecStatementOperation& o = operations[i];
            // The slot is reset first so that no reference, document number or book of the dropped
            // operation survives in the carry line.
            o = RecStatementOperation();
            o.Description = QStringLiteral("Saldo precedente");
            if (date > 0) {
                int d = 0, m = 0, y = 0;
                SplitDateKey31(date, d, m, y);
                o.Day = quint16(d);
                o.Month = quint16(m);
                o.Year = quint16(y);
                o.DateKey = date;
            }
            // With 300 carried in dare and 120 in avere, choice 1 writes both amounts, choice 2
            // writes Dare 180, and the remaining choices write Avere -180. The net forms can thus
            // be negative.
            if (s.carry == 1) {
                o.Dare = carryDare;
                o.Avere = carryAvere;
            } else if (s.carry == 2) {
                o.Dare = carryDare - carryAvere;
            } else {
                o.Avere = carryAvere - carryDare;
            }
            marked[i] = false;
            break;
        }
    }
    std::vector<RecStatementOperation> kept;
    kept.reserve(operations.size());
    for (size_t i = 0; i < operations.size(); ++i) {
        if (!marked[i])
            kept.push_back(operations[i]);
    }
    operations.swap(kept);
    return dropped;
}

// Leaves in the list only the items still open. First, operations of one document that balance out
// are settled together; then, if redistribute is set, surplus payments are spread over the
// remaining invoices. The comparison with the tolerance is strict, so a tolerance of 0 would
// settle no group; StatementRunTolerance turns 0 into 0.01.
void MarkOpenStatementItems(std::vector<RecStatementOperation>& operations, double tolerance, bool redistribute,
                            bool customers)
{
    const size_t count = operations.size();
    std::vector<bool> settled(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (settled[i])
            continue;
        const RecStatementOperation& x = operations[i];
        // Without both a number and a year the reference alone ties operations together, so those
        // with an empty reference form one group.
        const bool byDocument = x.DocumentNumber > 0 && x.DocumentYear != 0;
        std::vector<size_t> group{i};
        for (size_t j = i + 1; j < count; ++j) {
            const RecStatementOperation& y = operations[j];
            const bool same = byDocument ? (y.DocumentNumber == x.DocumentNumber && y.DocumentYear == x.DocumentYear
                                            && y.Book == x.Book)
                                         : y.Reference == x.Reference;
            if (same)
                group.push_back(j);
        }
        // An invoice of Dare 100 with payments of Avere 60 and 40 sums to 0 and all three are
        // settled. With only the 60 the sum is -40 and both operations stay open.
        double sum = 0;
        for (size_t j : group)
            sum += operations[j].Avere - operations[j].Dare;
        if (std::fabs(sum) < tolerance) {
            for (size_t j : group)
                settled[j] = true;
        }
    }
    if (redistribute) {
        // The side that holds invoices depends on the party: dare for customers, avere for the
        // others. The rest of the redistribution uses only these two helpers until it writes the
        // remaining credit.
        auto invoice = [customers](const RecStatementOperation& o) { return customers ? o.Dare : o.Avere; };
        auto payment = [customers](const RecStatementOperation& o) { return customers ? o.Avere : o.Dare; };
        double credit = 0;
        size_t last = count;
        // Each open operation whose payment side is at least its invoice side is taken off the
        // list and its surplus pooled in credit. The last one is remembered because it may have to
        // carry what is left over.
        for (size_t i = 0; i < count; ++i) {
            if (!settled[i] && payment(operations[i]) >= invoice(operations[i])) {
                settled[i] = true;
                credit += payment(operations[i]) - invoice(operations[i]);
                last = i;
            }
        }
        if (credit > tolerance) {
            // Invoices are covered in list order and only whole; one that is too large is skipped
            // and later ones are still tried. A credit of 150 against 100, 80 and 50 settles the
            // first, skips the 80 and settles the 50.
            for (size_t i = 0; i < count; ++i) {
                if (settled[i])
                    continue;
                const double open = invoice(operations[i]) - payment(operations[i]);
                // An invoice may exceed the credit by up to the tolerance and still be settled,
                // which can leave the credit slightly below zero.
                if (open - tolerance <= credit) {
                    settled[i] = true;
                    credit -= open;
                }
            }
        }
        // Credit that no invoice absorbed comes back as one operation in the last payment's slot.
        // Its date and document fields stay; description, reference and amounts are replaced.
        if (credit > tolerance && last < count) {
            RecStatementOperation& o = operations[last];
            settled[last] = false;
            o.Description = QStringLiteral("In acconto");
            o.Reference.clear();
            o.Dare = customers ? 0 : credit;
            o.Avere = customers ? credit : 0;
        }
    }
    std::vector<RecStatementOperation> open;
    for (size_t i = 0; i < count; ++i) {
        if (!settled[i])
            open.push_back(operations[i]);
    }
    operations.swap(open);
}

bool PassesStatementBalanceFilter(const std::vector<RecStatementOperation>& operations,
                                  StatementBalanceFilter filter, double t, double below, double above, int sign)
{
    double dare = 0, avere = 0;
    for (const RecStatementOperation& o : operations) {
        dare += o.Dare;
        avere += o.Avere;
    }
    // With sign -1, dare 100 and avere 40 give a balance of 60, which passes Above with a limit of
    // 50.
    const double b = sign * (avere - dare);
    switch (filter) {
    case StatementBalanceFilter::All: return true;
    case StatementBalanceFilter::Settled: return std::fabs(b) <= t;
    case StatementBalanceFilter::Unsettled: return std::fabs(b) > t;
    // The limit is given as a positive size: with 50, a balance of -60 passes and -40 does not.
    case StatementBalanceFilter::Below: return b < -below;
    case StatementBalanceFilter::Above: return b > above;
    // Movement is judged on each side, not on the balance: 100 in dare and 100 in avere are both
    // Moved and Settled.
    case StatementBalanceFilter::Moved: return std::fabs(avere) > t || std::fabs(dare) > t;
    case StatementBalanceFilter::NotMoved: return std::fabs(avere) <= t && std::fabs(dare) <= t;
    }
    return true;
}

// The sign of the entered value is ignored.
double StatementRunTolerance(double value)
{
    return value == 0 ? 0.01 : std::fabs(value);
}

// Finds how many underscores fill the width by measuring a growing line. The result is the n of
// BuildPrintedStatementLines, whose rule of six blanks, three underscores and n - 2 more has
// exactly the length measured here. The limit of 240 characters ends the loop if the measured
// width never reaches maxWidth.
int StatementLineUnits(const std::function<int(const QString&)>& measure, int maxWidth)
{
    QString line = QStringLiteral("      ___");
    int added = 0;
    while (line.size() < 240 && measure(line) < maxWidth) {
        line += QLatin1Char('_');
        ++added;
    }
    return 2 + added;
}

// The six columns share n characters after the margin, and Saldo is a running balance turned by
// sign.
QStringList BuildPrintedStatementLines(const std::vector<RecStatementOperation>& operations,
                                       const PrintedStatementHeading& heading, int n, int sign)
{
    const QString margin(6, QLatin1Char(' '));
    int longestReference = 3, longestDescription = 15;
    for (const RecStatementOperation& o : operations) {
        longestReference = std::max(longestReference, int(o.Reference.size()));
        longestDescription = std::max(longestDescription, int(o.Description.size()));
    }
    // Natural widths are scaled to n in proportion. With the minimum texts they are 11, 3, 15, 13,
    // 13 and 13, in all 68; n = 136 doubles each. Rounding can make the total differ a little from
    // n.
    std::array<int, 6> widths{11, longestReference, longestDescription, 13, 13, 13};
    int sum = 0;
    for (int w : widths)
        sum += w;
    for (int& w : widths)
        w = std::max(1, int(std::lround(double(w) * n / sum)));
    // Texts are both cut and padded to the exact width, so a long one cannot push the following
    // columns.
    auto left = [](const QString& text, int w) { return text.left(w).leftJustified(w); };
    auto right = [](const QString& text, int w) { return text.left(w).rightJustified(w); };
    const QString underscores = QStringLiteral("      ___") + QString(n - 2, QLatin1Char('_'));
    const int half = n / 2;

    QStringList lines;
    for (int i = 0; i < heading.emptyLines; ++i)
        lines << QString();
    for (const QString& line : heading.senderLines)
        lines << margin + line;
    if (heading.recipient) {
        // "Spett." ends at half the width, so the name starts in the same column as the lines
        // below it.
        lines << margin + QStringLiteral("Spett.").rightJustified(half) + heading.name;
        for (const QString& part : {heading.nameContinuation, heading.address, heading.cityLine})
            lines << margin + QString(half, QLatin1Char(' ')) + part;
    }
    lines << QString();
    if (!heading.dateText.isEmpty())
        lines << QStringLiteral("      Estratto conto al ") + heading.dateText;
    lines << underscores;
    lines << margin + left(QStringLiteral("Data"), widths[0]) + left(QStringLiteral("N.Doc."), widths[1])
                 + left(QStringLiteral("Operazione"), widths[2]) + right(QStringLiteral("Dare"), widths[3])
                 + right(QStringLiteral("Avere"), widths[4]) + right(QStringLiteral("Saldo"), widths[5]);
    lines << underscores;
    double dare = 0, avere = 0;
    for (const RecStatementOperation& o : operations) {
        dare += o.Dare;
        avere += o.Avere;
        // An operation without description gets no line, but its amounts are already in the
        // totals, so the next printed balance includes them.
        if (o.Description.isEmpty())
            continue;
        lines << margin + left(FormatDateText(o.Day, o.Month, o.Year), widths[0]) + left(o.Reference, widths[1])
                     + left(o.Description, widths[2]) + right(Amount(o.Dare), widths[3])
                     + right(Amount(o.Avere), widths[4]) + right(Amount(sign * (avere - dare)), widths[5]);
    }
    lines << underscores;
    lines << margin + QString(widths[0] + widths[1] + widths[2], QLatin1Char(' ')) + right(Amount(dare), widths[3])
                 + right(Amount(avere), widths[4]) + right(Amount(sign * (avere - dare)), widths[5]);
    lines << QString();
    // The closing line names the larger side with the plain difference, without sign; equal sides
    // give none.
    if (avere > dare)
        lines << QStringLiteral("      Avere  ") + Amount(avere - dare).trimmed();
    else if (dare > avere)
        lines << QStringLiteral("      Dare  ") + Amount(dare - avere).trimmed();
    return lines;
}

const std::vector<RecListaEstC>& StatementSummaryLines()
{
    return summaryLines;
}

void ClearStatementSummary()
{
    summaryLines.clear();
}

void AddStatementSummaryLine(const QString& name, double avere, double dare)
{
    RecListaEstC line;
    line.Nome = name;
    line.Aver = avere;
    line.Dare = dare;
    summaryLines.push_back(line);
}

// Totals come from the caller and are not recomputed from the operations. In the detailed form a
// party is a heading, one line per operation, a totals line and an empty separator, tied together
// by k padded to three digits, such as 007.
void AddPartyToStatementSummary(const QString& nameAndCity, int k, const std::vector<RecStatementOperation>& operations,
                                double avereTotal, double dareTotal, bool singleOperations)
{
    if (!singleOperations) {
        AddStatementSummaryLine(nameAndCity, avereTotal, dareTotal);
        return;
    }
    const QString number = PadLeftZeros(QString::number(k), 3);
    AddStatementSummaryLine(QStringLiteral("> > >  ") + number + QStringLiteral(" - ") + nameAndCity, 0, 0);
    for (const RecStatementOperation& o : operations) {
        AddStatementSummaryLine(number + QStringLiteral(" - (") + o.Reference + QLatin1Char('-')
                                    + FormatDateText(o.Day, o.Month, o.Year) + QStringLiteral(") ") + o.Description,
                                o.Avere, o.Dare);
    }
    // The totals stand in the text while the line's amounts are 0, so BuildStatementSummaryRows
    // does not add them twice. That function recognises the line by "Totali ---> Dare ", so both
    // texts must change together.
    if (avereTotal != 0 || dareTotal != 0) {
        AddStatementSummaryLine(number + QStringLiteral(" - Totali ---> Dare ") + Amount(dareTotal).trimmed()
                                    + QStringLiteral("   ---> Avere ") + Amount(avereTotal).trimmed(),
                                0, 0);
    }
    AddStatementSummaryLine(QString(), 0, 0);
}

// Row 0 holds only its number and the lines start at row 1, hence the extra row in the count: 150
// lines give 151 rows, and short lists are filled up to 100.
StatementSummaryRows BuildStatementSummaryRows(bool singleOperations, int sign)
{
    StatementSummaryRows result;
    const int rowCount = std::max(100, int(summaryLines.size()) + 1);
    result.rows.resize(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r)
        result.rows[size_t(r)][0] = QString::number(r);
    double dareSum = 0, avereSum = 0, running = 0;
    for (size_t i = 0; i < summaryLines.size(); ++i) {
        const RecListaEstC& line = summaryLines[i];
        auto& row = result.rows[i + 1];
        row[1] = line.Nome;
        row[2] = Amount(line.Dare).trimmed();
        row[3] = Amount(line.Aver).trimmed();
        dareSum += line.Dare;
        avereSum += line.Aver;
        // Without single operations each line shows its own balance. Otherwise the column
        // accumulates through a party's operations, and the totals line shows the result and
        // restarts it for the next party.
        if (!singleOperations) {
            row[4] = Amount(sign * (line.Aver - line.Dare)).trimmed();
        } else if (line.Nome.contains(QStringLiteral("Totali ---> Dare "))) {
            row[4] = RoundAndFormatNumber(running, StatementAmountFormatCode, true).trimmed();
            running = 0;
        } else if (!row[2].isEmpty() || !row[3].isEmpty()) {
            running += sign * (line.Aver - line.Dare);
            row[4] = Amount(running).trimmed();
        }
    }
    result.totals = Amount(dareSum).trimmed() + QStringLiteral("   ") + Amount(avereSum).trimmed()
                    + QStringLiteral("      ") + Amount(sign * (avereSum - dareSum)).trimmed();
    return result;
}

// Values are stored by position, without names, so this order must match
// LoadStatementRunParameters exactly. A failed open or an IoError while writing gives false.
bool SaveStatementRunParameters(const QString& path, const StatementRunParameters& p)
{
    try {
        SettingsBlockWriter w;
        if (!w.Open(path))
            return false;
        w.WriteFlag(p.allBooks);
        w.WriteFlag(p.redistribute);
        w.WriteInteger(p.carry);
        w.WriteFlag(p.openItems);
        w.WriteFlag(p.severalPerPage);
        w.WriteChoices(p.books);
        w.WriteInteger(p.firstDate);
        w.WriteInteger(p.secondDate);
        w.WriteText(p.belowThreshold);
        w.WriteText(p.aboveThreshold);
        w.WriteText(p.searchText);
        w.WriteText(p.tolerance);
        w.WriteFlag(p.wholeStatement);
        w.WriteFlag(p.upToToday);
        w.WriteFlag(p.fromTo);
        w.WriteInteger(p.balanceFilter);
        w.WriteInteger(p.movements);
        w.WriteInteger(p.operationSelector);
        w.WriteFlag(p.upTo);
        w.WriteInteger(p.thirdDate);
        w.EndBlock(60);
        w.Close();
    } catch (const IoError&) {
        return false;
    }
    return true;
}

// If the file cannot be opened, p is left untouched. The book flags need bookCount from the
// caller.
bool LoadStatementRunParameters(const QString& path, int bookCount, StatementRunParameters& p)
{
    SettingsBlockReader r;
    if (!r.Open(path))
        return false;
    p.allBooks = r.ReadFlag();
    p.redistribute = r.ReadFlag();
    p.carry = r.ReadInteger();
    p.openItems = r.ReadFlag();
    p.severalPerPage = r.ReadFlag();
    p.books = r.ReadChoices(bookCount);
    p.firstDate = r.ReadInteger();
    p.secondDate = r.ReadInteger();
    p.belowThreshold = r.ReadText();
    p.aboveThreshold = r.ReadText();
    p.searchText = r.ReadText();
    p.tolerance = r.ReadText();
    p.wholeStatement = r.ReadFlag();
    p.upToToday = r.ReadFlag();
    p.fromTo = r.ReadFlag();
    p.balanceFilter = r.ReadInteger();
    p.movements = r.ReadInteger();
    p.operationSelector = r.ReadInteger();
    p.upTo = r.ReadFlag();
    p.thirdDate = r.ReadInteger();
    // Whatever remains of the block after the last known value is passed over.
    r.SkipToEndMarker();
    r.Close();
    return true;
}

}  // namespace zel
