/*
 * Turns a numeric payment terms code and a starting date into the due dates of the instalments, as
 * text. DescribePaymentTermsCode calls ComputeInstalmentDates, which splits the code into its
 * digits and, for each instalment, moves the date with AddHalfMonthsToDate, then adjusts it and
 * passes it through ApplyExcludedMonthsRule last. The date functions change day, month and year in
 * place and depend on shared settings.
 */
#include "accounting/payment_terms.h"

#include "archive/personalisation.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zel {

// An even count moves whole months and an odd one adds 15 days: 20 January plus 3 steps reaches
// February, day 35, which becomes 7 March in a 28-day February. Steps below 1 leave the date
// alone.
void AddHalfMonthsToDate(int& day, int& month, int& year, int steps)
{
    if (steps < 1)
        return;
    if (DueDateHalfMonthIsFifteenDays) {
        AddDaysToDate(day, month, year, 15 * steps);
        return;
    }
    month += steps / 2;
    if (steps % 2 != 0) {
        day += 15;
        // The 15 days are measured on the month reached, carried into the next year first.
        const int reachedMonth = (month - 1) % 12 + 1;
        const int reachedYear = year + (month - 1) / 12;
        const int length = DaysInMonth(reachedMonth, reachedYear);
        if (day > length) {
            day -= length;
            ++month;
        }
    }
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    // Whole months can land on a missing day: 31 January plus 2 steps ends on the last of
    // February.
    day = std::min(day, DaysInMonth(month, year));
}

// Both ends of the August range are included, while the December rule runs from its day to the
// month's end and moves into the next year.
void ApplyExcludedMonthsRule(int& day, int& month, int& year)
{
    const int key = MakeDateKey35(day, month, year);
    if (DecemberDueDateRuleOn && month == 12 && key >= MakeDateKey35(DecemberRuleFromDay, 12, year)) {
        day = DecemberRuleTargetDay;
        month = 1;
        ++year;
        return;
    }
    if (AugustDueDateRuleOn && month == 8 && key >= MakeDateKey35(AugustRuleFromDay, 8, year)
        && key <= MakeDateKey35(AugustRuleToDay, 8, year)) {
        day = AugustRuleTargetDay;
        month = AugustRuleTargetMonth == 1 ? 9 : 8;
    }
}

void ComputeInstalmentDates(int day, int month, int year, int code, double total, int& count, QString& amountText,
                            bool showLastAmount, QString& dates)
{
    amountText.clear();
    dates.clear();
    count = 0;
    if (code == 400 || !IsValidPaymentTermsCode(code))
        return;
    // The sign only matters later, for the first due date. Code 1103 gives k = 1, endOfMonth and n
    // = 3: three instalments, 3 half months apart, at month end.
    int value = std::abs(code);
    const int g = value / 100000;
    if (g > 0)
        value %= 100000;
    const int t = value / 10000;
    if (t > 0)
        value %= 10000;
    const int k = value / 1000;
    int l = value % 1000;
    const bool day15 = l >= 200;
    if (day15)
        l %= 200;
    const bool endOfMonth = l >= 100;
    if (endOfMonth)
        l %= 100;
    const int n = l;
    count = n == 0 ? 1 : n;

    QString lastText;
    if (IsNonZero(total)) {
        double amount = DivideOrZero(count, total);
        amountText = RoundAndFormatNumber(amount, DocumentTotalsFormatCode, false);
        // The rounding remainder goes to the last instalment.
        double last = total - (count - 1) * amount;
        lastText = count == 1 ? amountText : RoundAndFormatNumber(last, DocumentTotalsFormatCode, false);
    }
    showLastAmount = showLastAmount && lastText != amountText && !IsBlank(lastText);

    // Four-digit years throughout: instalments after 2030 keep their century.
    const int startYear = ExpandTwoDigitYear(year);
    for (int i = 1; i <= count; ++i) {
        // Each instalment restarts from the original date, so a day shortened by February does not
        // carry into later ones.
        int d = day, m = month, y = startYear;
        int periods = n != 0 ? i + t : 0;
        if (code < 0)
            --periods;
        if (periods > 0)
            AddHalfMonthsToDate(d, m, y, (k + 2) * periods);
        if (endOfMonth)
            d = DaysInMonth(m, y);
        else if (day15)
            d = 15;
        // After a month end the extra days are the same for each instalment; otherwise they grow
        // with its number.
        if (g > 0)
            AddDaysToDate(d, m, y, endOfMonth ? g : g * i);
        ApplyExcludedMonthsRule(d, m, y);
        if (showLastAmount && i == count)
            dates += QStringLiteral(" (") + lastText + u')';
        dates += u' ' + FormatDateText(d, m, y);
    }
    dates = TrimControlChars(dates);
}

void DescribePaymentTermsCode(int day, int month, int year, int code, int maxLength, double total, QString& text)
{
    text.clear();
    if (!IsValidPaymentTermsCode(code))
        return;
    int count = 0;
    QString amountText, dates;
    ComputeInstalmentDates(day, month, year, code, total, count, amountText, true, dates);
    text = IsNonZero(total) ? QStringLiteral("Euro ") + amountText + QStringLiteral(" - ") + dates : dates;
    // Cut to the length with " ..." at its end (not only marked), so the length is kept.
    static const QString kEllipsis = QStringLiteral(" ...");
    // A negative maxLength means no limit.
    if (maxLength >= 0 && text.size() > maxLength)
        text = maxLength > kEllipsis.size() ? text.left(maxLength - kEllipsis.size()) + kEllipsis
                                            : kEllipsis.left(maxLength);
}

}  // namespace zel
