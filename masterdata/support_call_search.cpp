/*
 * Turns a customer's support call lines into listed rows with a running balance, totals, figures
 * for a period and a printable statement. SearchSupportCallLines passes each dated line through
 * SupportCallMatches and hands those that pass to AccumulateSupportCalls, so the order of the
 * lines decides the balance shown on each row. The rows are plain text indexed by the kResult
 * columns, and PrepareSupportCallStatement parses that text again instead of going back to the
 * register lines. An empty code column marks the total row, and the statement relies on that mark
 * to find the last call.
 */
#include "masterdata/support_call_search.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <cmath>

namespace zel {

namespace {

QString DatePart(const QString& text)
{
    const QString trimmed = TrimControlChars(text);
    // The text may hold a time after the date: "05/03/2024 10:30" gives "05/03/2024", and a text
    // without a blank comes back whole.
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

QString Whole(double x)
{
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives "2" and 3.5 gives
    // "4".
    return QString::number(qint64(std::nearbyint(x)));
}

// The "- - - T O T A L I - - -" row of the result list and of the printed statement.
QStringList TotalsRow(const SupportCallSearchTotals& t)
{
    // The code column stays empty on purpose: that is how the statement and the form tell this row
    // from a call.
    QStringList total(kResultColumnCount, QString());
    total[kResultDescription] = QString::fromLatin1(kSupportCallTotalRow);
    total[kResultCalls] = Whole(t.interventions);
    total[kResultDuration] = Whole(t.duration);
    total[kResultGiven] = Whole(t.given);
    total[kResultBought] = Whole(t.bought);
    total[kResultGratis] = Whole(t.gratis);
    total[kResultCharged] = Whole(t.charged);
    total[kResultRemaining] = Whole(t.balance);
    return total;
}

double SafeDivide(double a, double b)
{
    // A zero divisor gives 0, so means and percentages over nothing print as 0 and not as
    // infinity.
    return IsZero(b) ? 0 : a / b;
}

int DateKey(const QDate& date)
{
    // An invalid date gives key 0, which as an upper limit shuts out every line with a positive
    // key.
    return date.isValid() ? MakeDateKey35(date.day(), date.month(), date.year()) : 0;
}

QString DashedDate(const QDate& date)
{
    return FormatDateText(date.day(), date.month(), date.year()).replace(u'/', u'-');
}

double Cell(const QStringList& row, int column)
{
    // Rows shorter than the grid are accepted, and a missing cell counts as 0 in the sums.
    return column < row.size() ? ParseNumberOrZero(row[column], 0) : 0;
}

}  // namespace

QStringList SupportCallResultHeaders()
{
    // The order must stay that of SupportCallResultColumn, because cells are written by those
    // indexes under these captions.
    return {QStringLiteral("N."),        QStringLiteral("Codice"),    QStringLiteral("Descrizione"),
            QStringLiteral("Data e ora"), QStringLiteral("Data"),      QStringLiteral("Int."),
            QStringLiteral("Durata"),    QStringLiteral("Regalati"),  QStringLiteral("Ricariche"),
            QStringLiteral("Gratis"),    QStringLiteral("Addebitati"), QStringLiteral("Rimanenti"),
            QStringLiteral("Programma"), QStringLiteral("Ass"),       QStringLiteral("Consulente"),
            QStringLiteral("Note")};
}

bool SupportCallTextMatches(const QString& field, const SupportCallTextCriterion& criterion)
{
    const QString wanted = UpperCaseText(criterion.text);
    // The cut makes "inizia" a comparison of the first characters: with the criterion "ROSSI", the
    // field "Rossi Mario" is cut to "Rossi" and then matches with or without "contiene". An empty
    // criterion matches any field under "inizia" or "contiene", but with neither it matches only
    // an empty field.
    QString value = criterion.startsWith ? field.left(wanted.size()) : field;
    value = UpperCaseText(value);
    const bool matches = criterion.contains ? value.contains(wanted) : value == wanted;
    return criterion.negate ? !matches : matches;
}

bool SupportCallTypePasses(int type, int filter)
{
    if (filter == kTypeFilterAll)
        return true;
    // Type 0, the previous balance, is left out here; it passes only with the filter for all types
    // or with its own.
    if (filter == kTypeFilterMinutes)
        return type >= 1 && type <= 9;
    return type == filter;
}

bool SupportCallMatches(const SupportCallLine& line, int type, const SupportCallCriteria& criteria)
{
    const std::pair<const SupportCallTextCriterion*, int> texts[] = {
        {&criteria.program, kCallProgram},
        {&criteria.name, kCallDescription},
        {&criteria.consultant, kCallConsultant},
        {&criteria.note, kCallNote},
    };
    for (const auto& [criterion, field] : texts) {
        // The criteria are joined by "and": the first enabled one that fails rejects the line, and
        // one not enabled is not even compared.
        if (criterion->enabled && !SupportCallTextMatches(line[field], *criterion))
            return false;
    }
    if (!SupportCallTypePasses(type, criteria.typeFilter))
        return false;
    // The line's date is parsed only when a limit is on. Both limits are inclusive, since a line
    // fails only when its key is below the first or above the last.
    if (criteria.fromOn || criteria.toOn) {
        const int key = DateTextToKey35(DatePart(line[kCallDate]));
        if (criteria.fromOn && key < DateKey(criteria.from))
            return false;
        if (criteria.toOn && key > DateKey(criteria.to))
            return false;
    }
    return true;
}

void AccumulateSupportCalls(SupportCallSearchTotals& t, const SupportCallLine& line, int type, int minutes, int free,
                            QStringList* row)
{
    // Two overlapping groups drive the sums. Types 5 to 9 are use and add to the duration, while
    // only 3, 6 and 9 are charged; so 5, 7 and 8 count as time spent without being charged, and 3
    // is charged without adding to the duration.
    const bool charged = type == 3 || type == 6 || type == 9;
    const bool use = type >= 5 && type <= 9;
    if (charged)
        t.charged += minutes - free;
    if (type == 0)
        t.previous += minutes;
    else if (type == 1)
        t.bought += minutes;
    else if (type == 2 || type == 4)
        t.given += minutes;
    if (use)
        t.duration += minutes;
    // Types 1, 2 and 4 raise the balance and type 3 lowers it by its full minutes. The others
    // lower it by the part that is not free: a type 6 call of 30 minutes with 10 free adds 30 to
    // the duration, 20 to the charged minutes and 10 to the free ones, and takes 20 off the
    // balance.
    if (type == 1 || type == 2 || type == 4)
        t.balance += minutes;
    else if (type == 3)
        t.balance -= minutes;
    else
        t.balance += free - minutes;
    t.interventions += ParseIntegerOrZero(line[kCallInterventions]);
    t.gratis += free;
    ++t.matches;
    // The totals are complete by now, so they come out the same whether or not the caller wants a
    // row.
    if (!row)
        return;
    QStringList& r = *row;
    // Whatever the row held is replaced. The code column is left for the caller to fill, as the
    // register line is not asked for it.
    r = QStringList(kResultColumnCount, QString());
    r[kResultNumber] = QString::number(t.matches);
    r[kResultDescription] = line[kCallDescription];
    r[kResultDateTime] = line[kCallDate];
    r[kResultDate] = DatePart(line[kCallDate]);
    r[kResultCalls] = line[kCallInterventions];
    r[kResultGratis] = line[kCallFree];
    r[kResultProgram] = line[kCallProgram];
    r[kResultType] = line[kCallType];
    r[kResultConsultant] = line[kCallConsultant];
    r[kResultNote] = line[kCallNote];
    // The minutes go into one column at most. Types 0 and 3 fill none of these three, and type 3
    // shows only in the charged column below.
    if (type == 1)
        r[kResultBought] = QString::number(minutes);
    else if (type == 2 || type == 4)
        r[kResultGiven] = QString::number(minutes);
    else if (use)
        r[kResultDuration] = QString::number(minutes);
    if (charged)
        r[kResultCharged] = QString::number(minutes - free);
    // This is the balance after this line, counted from 0 at the first matching line: a recharge
    // of 60 shows 60, and a type 6 call of 25 minutes with 5 free then shows 40.
    r[kResultRemaining] = Whole(t.balance);
}

SupportCallSearchResult SearchSupportCallLines(const SupportCallLines& lines, const SupportCallCriteria& criteria)
{
    SupportCallSearchResult result;
    result.listed = criteria.listInTable;
    // One flag gathers the errors of the whole run, so that the user gets a single message after
    // the loop and not one for each line.
    bool error = false;
    for (const SupportCallLine& line : lines) {
        // Lines without a date are dropped before their numbers are read, so they cannot raise the
        // numeric error.
        if (IsBlank(line[kCallDate]))
            continue;
        const int type = ParseIntegerFlag(line[kCallType], error);
        if (!SupportCallMatches(line, type, criteria))
            continue;
        const int minutes = ParseIntegerFlag(line[kCallMinutes], error);
        const int free = ParseIntegerFlag(line[kCallFree], error);
        QStringList row;
        AccumulateSupportCalls(result.totals, line, type, minutes, free, criteria.listInTable ? &row : nullptr);
        if (criteria.listInTable) {
            row[kResultCode] = criteria.code;
            result.rows.push_back(row);
        }
    }
    const SupportCallSearchTotals& t = result.totals;
    // A result made only of recharges, with no interventions and no duration, gets no total row.
    if (criteria.listInTable && (t.interventions > 0 || IsNonZero(t.duration))) {
        result.rows.push_back(TotalsRow(t));
    }
    ReportNumericError(error, QStringLiteral("Analisi HotLine"));
    return result;
}

SupportCallSearchResult RunSupportCallSearch(const SupportCallCriteria& criteria)
{
    SupportCallLines lines;
    // Without a code there is no register to read; the empty lines still go through the search and
    // give a result with zero matches.
    if (criteria.codeOn)
        ReadSupportCallFile(criteria.code, lines);
    return SearchSupportCallLines(lines, criteria);
}

QString SupportCallResultLabel(int matches)
{
    if (matches == 0)
        return QStringLiteral("Nessuna reg. trovata");
    if (matches == 1)
        return QStringLiteral("Trovata 1 reg.");
    return QStringLiteral("Trovate ") + FormatNumber(1, false, matches) + QStringLiteral(" reg.");
}

QStringList SupportCallSearchTotalsTexts(const SupportCallSearchTotals& t)
{
    const double percent = SafeDivide(t.gratis, t.duration) * 100;
    // The order is fixed: the form puts these eight texts in its first eight labels and colours
    // the seventh by the balance. Captions are 12 characters wide, so the one with the percentage
    // is padded to that width to keep the figures aligned.
    return {
        QStringLiteral("Interventi  ") + FormatCountPadded(t.interventions),
        QStringLiteral("Durata      ") + FormatMinutesAndHours(t.duration),
        QStringLiteral("Ricariche   ") + FormatMinutesAndHours(t.bought),
        QStringLiteral("Regalati    ") + FormatMinutesAndHours(t.given),
        QStringLiteral("Addebitati  ") + FormatMinutesAndHours(t.charged),
        (QStringLiteral("Gratis ") + FormatNumber(0, false, percent) + u'%').leftJustified(12)
            + FormatMinutesAndHours(t.gratis),
        QStringLiteral("Rimanenti   ") + FormatMinutesAndHours(t.balance)
            + (t.balance < 0 ? QStringLiteral(" <<<") : QString()),
        QStringLiteral("Precedenti  ") + Whole(t.previous),
    };
}

SupportCallPeriodFigures ComputeSupportCallPeriod(const QDate& from, const QDate& to,
                                                  const SupportCallSearchTotals& t, double turnover)
{
    // With an invalid date the days stay 0, and the means then print as 0 through SafeDivide.
    SupportCallPeriodFigures p;
    if (from.isValid() && to.isValid())
        p.days = CountDaysBetween(from.day(), from.month(), from.year(), to.day(), to.month(), to.year());
    // Rounding is half to even throughout, as the program's own Round.
    p.workingDays = p.days >= 7 ? std::nearbyint(p.days * 250.0 / 365.0) : p.days;
    // A month is a twelfth of 365 days, so 73 days are 2.4 months and 0.2 years. Working days are
    // scaled only from 7 days up: 30 days give 20.5, rounded to 21, while 5 stay 5.
    p.months = p.days / (365.0 / 12.0);
    p.years = p.days / 365.0;
    const auto oneDecimal = [](double x) { return RemoveAllOfChar(FormatNumber(21, false, x), u' '); };
    const auto meanDuration = [&](double divisor) {
        return FormatMinutesAndHours(std::nearbyint(SafeDivide(t.duration, divisor)));
    };
    p.texts << QStringLiteral("Giorni         ") + oneDecimal(p.workingDays) + u'/' + oneDecimal(p.days)
            << QStringLiteral("Media gg Interv") + FormatOneDecimalPadded(SafeDivide(t.interventions, p.workingDays))
            << QStringLiteral("Durata Media gg") + meanDuration(p.workingDays)
            << QStringLiteral("Mesi           ") + FormatOneDecimalPadded(p.months)
            << QStringLiteral("Media mm Interv") + FormatOneDecimalPadded(SafeDivide(t.interventions, p.months))
            << QStringLiteral("Durata Media mm") + meanDuration(p.months)
            << QStringLiteral("Anni           ") + FormatOneDecimalPadded(p.years)
            << QStringLiteral("Media aa Interv") + FormatOneDecimalPadded(SafeDivide(t.interventions, p.years))
            << QStringLiteral("Durata Media aa") + meanDuration(p.years);
    // 45 an hour of support.
    p.cost = t.duration * 45 / 60;
    // 120 minutes cost 90, which on a turnover of 1800 is an incidence of 5 percent; a turnover of
    // 0 gives 0.
    p.incidence = SafeDivide(p.cost, turnover) * 100;
    p.texts << QStringLiteral("Costo           ") + FormatNumber(12, false, p.cost)
            << QStringLiteral("Incidenza       ") + FormatNumber(PercentMinusFormatCode, false, p.incidence) + u'%';
    return p;
}

double SupportCallTurnover(const QString& netAmount, const QString& grossAmount)
{
    // A gross amount of 122 and a net amount of 50 give 100 + 50 = 150.
    return ParseNumberOrZero(grossAmount, DocumentTotalsFormatCode) / 1.22
           + ParseNumberOrZero(netAmount, DocumentTotalsFormatCode);
}

QDate SupportCallYearsBack(const QDate& today, int years)
{
    int day = today.day();
    // 29 February does not exist in most target years and would make an invalid date. The day is
    // lowered even when the target is a leap year: 29 February 2024 less 4 years gives 28 February
    // 2020.
    if (today.month() == 2 && day == 29)
        day = 28;
    return QDate(today.year() - years, today.month(), day);
}

bool SupportCallCarryBalanceVisible(int rows)
{
    return rows == kPrintLastRows || rows == kPrintFromZeroBalance || rows == kPrintFromRow;
}

bool SupportCallCarryBalanceDefault(int rows)
{
    // Starting after a zero balance is left out, since the row before the start then has nothing
    // to bring forward.
    return rows == kPrintLastRows || rows == kPrintFromRow;
}

SupportCallStatement PrepareSupportCallStatement(const std::vector<QStringList>& resultRows,
                                                 const SupportCallPrintOptions& o, const QString& nameCriterion,
                                                 bool byCustomer, const QDate& from, const QDate& to)
{
    SupportCallStatement s;
    const auto rowAt = [&](int r) -> const QStringList& { return resultRows[r - 1]; };
    const int gridLast = int(resultRows.size());
    // The last row with a code is the last call, which leaves out a total row at the end; it stays
    // 0 when there is no call.
    int last = 0;
    for (int r = gridLast; r >= 1; --r) {
        if (!IsBlank(rowAt(r).value(kResultCode))) {
            last = r;
            break;
        }
    }
    int first = 1;
    switch (o.rows) {
    case kPrintAllRows:
        break;
    case kPrintLastRows:
        // With 50 calls and a count of 35 the print starts at row 16. A count above the number of
        // calls gives a start below 1, which the clamp after the switch raises to 1.
        first = last - o.lastCount + 1;
        break;
    case kPrintFromZeroBalance:
        // The search starts above the last call, so a zero on that call itself does not leave an
        // empty print. Balances of 30, 0, 50 and 20 stop at row 2 and print from row 3; with no
        // zero found, the print starts at row 1.
        for (int r = last - 1; r >= 1; --r) {
            const QString balance = TrimControlChars(rowAt(r).value(kResultRemaining));
            if (balance.isEmpty() || balance == QStringLiteral("0")) {
                first = r + 1;
                break;
            }
        }
        break;
    case kPrintFromRow:
        // The upper bound is kept at 1 or more because std::clamp is undefined when its bounds are
        // reversed, as they would be with no calls.
        first = std::clamp(o.fromRow, 1, std::max(last, 1));
        break;
    case kPrintRowRange:
        first = o.rangeFirst;
        last = o.rangeLast;
        break;
    }
    // These three steps depend on their order. A range from 8 to 3 on ten rows becomes 8 to 8, and
    // an empty grid ends with first 1 and last 0, so that nothing is printed.
    first = std::clamp(first, 1, std::max(gridLast, 1));
    last = std::clamp(last, first, std::max(gridLast, first));
    last = std::min(last, gridLast);
    s.firstRow = first;
    s.lastRow = last;

    const int sumColumns[] = {kResultCalls, kResultDuration, kResultGiven, kResultBought, kResultGratis,
                              kResultCharged};
    // The mode is tested again because the form hides the tick in other modes without clearing it.
    const bool carry = first > 1 && SupportCallCarryBalanceVisible(o.rows) && o.carryBalance;
    if (carry) {
        QStringList carried(kResultColumnCount, QString());
        carried[kResultDescription] = QStringLiteral("Saldo precedente");
        for (const int c : sumColumns) {
            double sum = 0;
            for (int r = 1; r < first; ++r)
                sum += Cell(rowAt(r), c);
            carried[c] = IsZero(sum) ? QString() : Whole(sum);
        }
        // The balance is already a running figure, so it is copied from the row just before the
        // start and not summed like the other columns.
        carried[kResultRemaining] = rowAt(first - 1).value(kResultRemaining);
        s.rows.push_back(carried);
    }
    const QString wantedName = KeepAlphanumericUpper(nameCriterion);
    bool expiredSeen = false;
    for (int r = first; r <= last && gridLast > 0; ++r) {
        // A copy is changed, so the caller's rows keep their date, name and number.
        QStringList row = rowAt(r);
        while (row.size() < kResultColumnCount)
            row << QString();
        const QString description = row[kResultDescription];
        // Only the first such line gives a warning. It quotes the row's number in the result list,
        // so this has to happen before the rows are renumbered below.
        if (!expiredSeen && UpperCaseText(description).contains(QStringLiteral("SCADUTA"))) {
            expiredSeen = true;
            s.warning = QStringLiteral("E' presente la scritta \"") + description + QStringLiteral("\" sulla riga ")
                        + row[kResultNumber];
        }
        if (!o.printDateTime)
            row[kResultDateTime].clear();
        if (o.replaceName && KeepAlphanumericUpper(description) == wantedName)
            row[kResultDescription] = QStringLiteral("Richiesta assistenza");
        s.rows.push_back(row);
    }

    SupportCallSearchTotals& t = s.totals;
    // The carried row is included in the sums. The total row is added only afterwards, or it would
    // be counted twice.
    for (const QStringList& row : s.rows) {
        t.interventions += Cell(row, kResultCalls);
        t.duration += Cell(row, kResultDuration);
        t.given += Cell(row, kResultGiven);
        t.bought += Cell(row, kResultBought);
        t.gratis += Cell(row, kResultGratis);
        t.charged += Cell(row, kResultCharged);
    }
    // The remaining minutes are the register's own balance over the printed lines (every use line
    // counts its unfree minutes there, charged or not): what the last line left, less what the line
    // before the first had left unless that is carried.
    const double before = first > 1 ? Cell(rowAt(first - 1), kResultRemaining) : 0;
    const double after = gridLast > 0 && last >= first ? Cell(rowAt(last), kResultRemaining) : before;
    // With 40 left before the first printed row and 15 after the last, the result is 15 when the
    // 40 is carried and -25 when it is not.
    t.balance = after - (carry ? 0 : before);
    for (int i = 0; i < int(s.rows.size()); ++i)
        s.rows[i][kResultNumber] = QString::number(i + 1);
    s.rows.push_back(QStringList(kResultColumnCount, QString()));
    s.rows.push_back(TotalsRow(t));

    const auto minutesAndHours = [](double x) {
        return Whole(x) + QStringLiteral(" (") + FormatMinutesAsHours(x) + u')';
    };
    if (byCustomer) {
        s.title = QStringLiteral("Assistenza ") + nameCriterion + QStringLiteral(" al ") + DashedDate(to);
        QStringList note{QStringLiteral("Totali"),
                         QStringLiteral("Interventi effettuati: ") + Whole(t.interventions) + u' ',
                         QStringLiteral("Assistenza realizzata: ") + minutesAndHours(t.duration),
                         QStringLiteral("Assistenza addebitata: ") + minutesAndHours(t.charged) + u' ',
                         QStringLiteral("Assistenza gratuita:   ") + minutesAndHours(t.gratis) + u' '};
        // A debt gets its own wording, and a balance of zero adds no line at all.
        if (t.balance < 0 && IsNonZero(t.balance))
            note << QStringLiteral("Minuti di Assistenza a DEBITO:  >>> ") + Whole(t.balance) + QStringLiteral(" <<<");
        else if (IsNonZero(t.balance))
            note << QStringLiteral("Minuti di Assistenza rimanenti: ") + minutesAndHours(t.balance);
        s.note = note.join(u'\n');
    } else {
        s.title = QStringLiteral("Assistenza dal ") + DashedDate(from) + QStringLiteral(" al ") + DashedDate(to);
        s.note = QStringLiteral("Totale assistenza realizzata: ") + minutesAndHours(t.duration) + u' ' + u'\n'
                 + QStringLiteral("N. Interventi ") + Whole(t.interventions);
    }
    return s;
}

}  // namespace zel
