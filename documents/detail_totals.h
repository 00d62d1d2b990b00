#pragma once

// The detail form's refresh after every change: the document totals (the full computation of the
// header, or a quick pass over the grid), the current article, the party's credit line and the
// summary page; the instalments of the Scadenze page and the VAT roundings of the Vari page.

#include <QString>

class QLabel;

namespace zel {

// The instalments grid: a header row and 36 instalments at least.
inline constexpr int kInstalmentGridRows = 37;

// What the refresh keeps between calls.
struct DetailTotalsStateSet {
    // Set by the editing session: the form has been shown once, and totals may be computed.
    bool FormReady = false;
    bool TotalsEnabled = false;
    // The running totals of the last pass (taken from the header after a full computation).
    double Taxable = 0;
    double Vat = 0;
    double Discount = 0;
    double Exempt = 0;
    double Withholding = 0;
    // The total split into instalments.
    double InstalmentBase = 0;
};
extern DetailTotalsStateSet& DetailTotals;

// --- The refresh ------------------------------------------------------------------------------------------

// Nothing on the header row of the grid or before the session has shown the form.
void RefreshDetailForm(bool withTotals);
// The quick pass over the grid's used rows into the running totals.
void ComputeGridTotals();
void AddToGridTotals(double vatCode, double value);
// Stores the total to split; a change beyond the tolerance recomputes the instalments (not forced).
void SetInstalmentBaseTotal(double total);
// The caption enabled only for a non-zero amount; the value (blank for zero) while it is shown.
void ShowSummaryValue(QLabel* caption, QLabel* value, double amount);
// Shown when the bucket (1..4) has a rate or a taxable amount.
void ShowSummaryVatRow(QLabel* rate, QLabel* taxable, QLabel* tax, int bucket);
// "+" before positive amounts; the totals format.
QString FormatSignedAmount(bool blankIfZero, double amount);
// The packages column of the used rows summed.
QString FormatPackagesTotal();
// The party's credit limit or balance against this document, with its one warning per document.
void ShowCreditLine();
void ShowSummaryPage();

// --- Instalments ------------------------------------------------------------------------------------------

// The grid from an instalments text: count, then date and amount of each, every field + "|".
void ReadDueDateTable(const QString& text);
// The rows with a date as an instalments text; empty when none.
QString FormatInstalmentsText();
// The instalments text of the payment-terms code for the total from the date, as the grid computes
// it without the first instalment's VAT option; empty for code 400 or an invalid code.
QString BuildInstalmentsText(int day, int month, int year, int code, double total);
// Runs when forced, or automatic and not blocked; true when computed. setDates writes the dates,
// otherwise the user's dates stay and only weekdays and amounts follow.
bool ComputeInstalments(bool setDates, bool force);
void UpdateFirstInstalmentVatOption();
void SetInstalmentsGridWidths();
// Windows colour values for the drawing of the instalments grid.
int GetInstalmentsGridFontColor(int column);
int GetInstalmentsGridCellColor(int column, int row);

// --- VAT roundings ----------------------------------------------------------------------------------------

void ShowVatRoundingGrid();
// Row 2 and the total box into the header; bad numbers reported once and read as 0.
void ReadVatRoundingGrid();
void ApplyVatRoundings();

}  // namespace zel
