#include "accounting/payment_terms.h"

#include "core/dates.h"
#include "core/format_codes.h"
#include "core/number_parsing.h"
#include "core/text_utils.h"

#include <cstdlib>

namespace zel {

namespace {

// Half-month steps on the calendar; the year is kept in two digits as the stored dates are.
void AddHalfMonthsToDate(int& day, int& month, int& year, int n)
{
    if (n < 1)
        return;
    // pending: "Conteggio giorni effettivi" (steps of 15 days) comes with the due-date settings.
    month += n / 2;
    if (n % 2 != 0) {
        day += 15;
        int m = month, y = year;
        if (m > 12) {
            m -= 12;
            ++y;
        }
        const int length = DaysInMonth(m, ExpandTwoDigitYear(y % 100));
        if (day > length) {
            day -= length;
            ++month;
        }
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    year %= 100;
    const int length = DaysInMonth(month, ExpandTwoDigitYear(year));
    if (day > length)
        day = length;
}

}  // namespace

bool IsValidPaymentTermsCode(int code)
{
    int value = std::abs(code);
    if (value > 1599200)
        return false;
    if (value > 100000)
        value %= 100000;
    if (value > 10000)
        value %= 10000;
    if (value > 1000)
        value %= 1000;
    return (value >= 0 && value <= 299) || value == 400;
}

void ComputeInstalmentDates(int day, int month, int year, int code, double total, int& count, QString& amountText,
                            bool showLastAmount, QString& dates)
{
    amountText.clear();
    dates.clear();
    count = 0;
    if (code == 400 || !IsValidPaymentTermsCode(code))
        return;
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
        double last = total - (count - 1) * amount;
        lastText = count == 1 ? amountText : RoundAndFormatNumber(last, DocumentTotalsFormatCode, false);
    }
    showLastAmount = showLastAmount && lastText != amountText && !IsBlank(lastText);

    for (int i = 1; i <= count; ++i) {
        int d = day, m = month, y = year % 100;
        int periods = n != 0 ? i + t : 0;
        if (code < 0)
            --periods;
        if (periods > 0)
            AddHalfMonthsToDate(d, m, y, (k + 2) * periods);
        if (endOfMonth)
            d = DaysInMonth(m, ExpandTwoDigitYear(y));
        else if (day15)
            d = 15;
        int fullYear = ExpandTwoDigitYear(y);
        if (g > 0)
            AddDaysToDate(d, m, fullYear, endOfMonth ? g : g * i);
        // pending: the August and December shifts come with the due-date settings.
        if (showLastAmount && i == count)
            dates += QStringLiteral(" (") + lastText + u')';
        dates += u' ' + FormatDateText(d, m, fullYear);
    }
    dates = TrimControlChars(dates);
}

}  // namespace zel
