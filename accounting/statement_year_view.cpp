/*
 * Ages the operations of a statement by year, words the figures for a selector, picks and reshapes
 * the rows of a view, and closes a period into one balance row. The year functions work on what
 * they are handed and change nothing: the computed figures go on to the entry text, while the two
 * view functions take single operations. The carry-forward instead edits the shared
 * StatementOperations in place, so figures computed before it no longer match the list.
 */
#include "accounting/statement_year_view.h"

#include "accounting/statement_archive.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "archive/system_parameters.h"

#include <algorithm>

namespace zel {

StatementYearFigures ComputeStatementYearFigures(const std::vector<RecStatementOperation>& operations, int todayYear)
{
    StatementYearFigures figures;
    double paid = 0;
    for (const RecStatementOperation& o : operations) {
        const int age = todayYear - int(o.Year);
        if (age < 0)
            continue;
        // Ages from 11 up share the last index: with todayYear 2024, both 2013 and 1990 land in
        // 11.
        const size_t k = size_t(std::min(age, kStatementYearEntries - 1));
        figures.dare[k] += o.Dare;
        figures.openDare[k] += o.Dare;
        figures.avere[k] += o.Avere;
        paid += o.Avere;
    }
    // Runs from the oldest index to the newest. With open Dare of 100 at age 2 and 50 at age 0, a
    // paid 120 empties age 2 and leaves 30 open at age 0.
    for (int k = kStatementYearEntries - 1; k >= 0 && paid > 0; --k) {
        double& open = figures.openDare[size_t(k)];
        if (paid < open) {
            open -= paid;
            paid = 0;
        } else {
            paid -= open;
            open = 0;
        }
    }
    // A positive rest means the loop has already emptied index 0, so this overwrites a zero.
    if (!IsZero(paid))
        figures.openDare[0] = -paid;
    return figures;
}

namespace {

QString YearAmountText(double x, int sign)
{
    return IsZero(x) ? QStringLiteral("0") : FormatNumber(StatementAmountFormatCode, false, x * sign);
}

}  // namespace

QString StatementYearEntryText(const StatementYearFigures& figures, int index, int view, int sign, int todayYear)
{
    const size_t k = size_t(std::clamp(index, 0, kStatementYearEntries - 1));
    QString text = k == kStatementYearEntries - 1 ? QStringLiteral("Prec.") : FormatTwoDigitsPositive(todayYear - int(k));
    const double dare = figures.dare[k];
    const double avere = figures.avere[k];
    double figure = 0;
    // Dare counts as negative and Avere as positive: Dare 100 and Avere 30 give -70 in the default
    // case. The negated open Dare turns a surplus payment positive.
    switch (view) {
    case kYearViewOpenItems: figure = -figures.openDare[k]; break;
    case kYearViewDare: figure = -dare; break;
    case kYearViewAvere: figure = avere; break;
    default: figure = avere - dare; break;
    }
    // A zero figure alone does not drop the brackets: Dare 50 against Avere 50 still shows its
    // movements.
    if (IsZero(figure) && IsZero(dare) && IsZero(avere))
        return text;
    if (view != kYearViewBoth)
        return text + QStringLiteral(" [") + YearAmountText(figure, sign) + u']';
    // Written as a sum: a zero or positive Avere takes its "+" so that it reads apart from the Dare.
    const QString plus = IsZero(avere) || avere * sign > 0 ? QStringLiteral("+") : QString();
    return text + QStringLiteral(" [") + YearAmountText(-dare, sign) + plus + YearAmountText(avere, sign) + u'='
           + YearAmountText(figure, sign) + u']';
}

bool StatementYearViewShows(const RecStatementOperation& o, int view)
{
    switch (view) {
    case kYearViewOpenItems: return !(o.OpenAvere == 0 && o.OpenDare == 0) && o.OpenAvere != o.OpenDare;
    case kYearViewDare: return o.Dare != 0;
    case kYearViewAvere: return o.Avere != 0;
    default: return true;
    }
}

RecStatementOperation StatementYearViewRow(const RecStatementOperation& o, int view)
{
    RecStatementOperation shown = o;
    // An operation still wholly open keeps its own text. The prefix takes 8 of the 80 characters,
    // so a description longer than 72 loses its end.
    if (view == kYearViewOpenItems && (o.OpenDare != o.Dare || o.OpenAvere != o.Avere)) {
        shown.Description = (QStringLiteral("Resto > ") + o.Description).left(80);
        shown.Dare = o.OpenDare;
        shown.Avere = o.OpenAvere;
    }
    return shown;
}

bool CarryStatementBalanceForward(int day, int month, int year, StatementClearChoice choice, bool carry)
{
    const double limit = MakeDateKey31(day, month, year);
    double dare = 0;
    double avere = 0;
    bool any = false;
    for (RecStatementOperation& o : StatementOperations) {
        if (o.DateKey > limit)
            continue;
        any = true;
        if (choice != StatementClearChoice::Avere) {
            dare += o.Dare;
            o.Dare = 0;
        }
        if (choice != StatementClearChoice::Dare) {
            avere += o.Avere;
            o.Avere = 0;
        }
        // After clearing one side, an operation still holding the other keeps its description and
        // survives the removal below.
        if (IsZero(o.Dare) && IsZero(o.Avere))
            o.Description = kStatementDeleteMarker;
    }
    if (!any)
        return false;
    const double balance = avere - dare;
    if (carry && !IsZero(balance)) {
        // Reuses the first emptied row; its new description replaces the marker, which is what
        // spares it from the final erase.
        auto first = std::find_if(StatementOperations.begin(), StatementOperations.end(),
                                  [](const RecStatementOperation& o) { return o.Description == kStatementDeleteMarker; });
        // No operation was emptied (each kept the Dare or Avere not cleared): the balance gets a row
        // of its own, among those up to the date, so that the amounts cleared are never lost.
        if (first == StatementOperations.end()) {
            // Inserting before the first later row keeps the list sorted by date. The insert can
            // invalidate iterators, so first is taken from its result.
            const auto after = std::find_if(StatementOperations.begin(), StatementOperations.end(),
                                            [limit](const RecStatementOperation& o) { return o.DateKey > limit; });
            first = StatementOperations.insert(after, RecStatementOperation{});
        }
        {
            first->Day = quint16(day);
            first->Month = quint16(month);
            first->Year = quint16(year);
            first->DateKey = limit;
            first->Description = choice == StatementClearChoice::Dare    ? QStringLiteral("Totale Dare")
                                 : choice == StatementClearChoice::Avere ? QStringLiteral("Totale Avere")
                                                                         : QStringLiteral("Saldo precedente");
            first->Reference.clear();
            // The balance goes on one side as a positive amount: cleared Dare 100 and Avere 30
            // give Dare 70, the reverse gives Avere 70.
            first->Dare = balance <= 0 ? dare - avere : 0;
            first->Avere = balance <= 0 ? 0 : balance;
        }
    }
    std::erase_if(StatementOperations,
                  [](const RecStatementOperation& o) { return o.Description == kStatementDeleteMarker; });
    return true;
}

}  // namespace zel
