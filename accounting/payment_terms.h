#pragma once

// The numeric payment-terms code ("Codice Scadenze") of parties and documents: its validity and its
// expansion into instalments from a document date.
//
// Digits of the absolute value: from the hundred-thousands up the extra days G; the ten-thousands
// digit the periods T skipped before the first instalment; the thousands digit K a period of K + 2
// half-months; the last three digits the instalments N (0..99), N moved to the end of the month
// (100..199) or to day 15 (200..299). A minus sign moves every instalment one period earlier. N = 0
// is one instalment at the document date, without any period.

#include "archive/payment_condition_terms.h"

#include <QString>

namespace zel {

// IsValidPaymentTermsCode: archive/payment_condition_terms.h.

// The instalments of the code from the date: their count (0 for an invalid code or 400), the amount
// of one instalment (total / count, written with the document totals' format code; none for a zero
// total) and the dates as a blank-separated text. With showLastAmount the last instalment's amount,
// which takes the rounding remainder, goes in brackets before its date when it differs.
void ComputeInstalmentDates(int day, int month, int year, int code, double total, int& count, QString& amountText,
                            bool showLastAmount, QString& dates);

// "Euro <amount> - <dates>" (the dates alone for a zero total); empty for an invalid code. A longer
// text than maxLength is cut to maxLength, ending in " ...".
void DescribePaymentTermsCode(int day, int month, int year, int code, int maxLength, double total, QString& text);

// Moves the date by steps half-months: with "Conteggio giorni effettivi" 15 days each, otherwise a
// month for two steps and 15 days for an odd one (measured on the month the date has reached), the
// day then cut to the month's length. The year keeps its four digits.
void AddHalfMonthsToDate(int& day, int& month, int& year, int steps);
// The December and August shifts of the company's settings.
void ApplyExcludedMonthsRule(int& day, int& month, int& year);

}  // namespace zel
