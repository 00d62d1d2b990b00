#pragma once

// The year-on-year grid of the two variation analyses (the stock variation and the turnover
// variation of the documents): a table of years by months gathered by a run, laid out as a column
// per year and a row per month or quarter with a total row, and, for the last year, a difference
// column and a "Variazione %" column against a reference year, the mean of the previous years or
// the year before. The display options reshape the grid from the table without reading again.

#include <QString>

#include <array>

class QCheckBox;
class QModelIndex;
class QSpinBox;
class QStyleOptionViewItem;
class QTableWidget;

namespace zel {

inline constexpr int kVariationMaxYears = 60;
inline constexpr int kVariationTotalEntry = 13;

// The first and last year taken from the front of a last-used line; a range of fewer than two or more
// than kVariationMaxYears years gives the last four years up to the current one.
void TakeVariationYears(QString& line, int currentYear, int& first, int& last);

// Year rows 1..60 (the year first + y - 1 of the period), entries 1..12 the months and 13 the
// year's total; index 0 of both is unused.
using VariationTableData = std::array<std::array<double, kVariationTotalEntry + 1>, kVariationMaxYears + 2>;

// One table for both windows (they are modal and never open together), and the costs that only
// the stock window's mark-up measure fills.
extern VariationTableData& VariationTable;
extern VariationTableData& VariationCostTable;
// The year columns in use: last - first + 1, one more after the mean option.
extern int& VariationYearCount;
// Whether the display options may lay the grid out again from the table (a run with the mean
// option leaves it off: a second lay-out would average again).
extern bool& VariationRedrawAllowed;
// Whether the grid was turned into percentages since its last lay-out.
extern bool& VariationPercentShown;

// Every entry of both tables set to 0.
void ClearVariationTables();

// The display controls of a variation window's "Dati" tab.
struct VariationControls {
    QSpinBox* firstYear = nullptr;
    QSpinBox* lastYear = nullptr;
    QCheckBox* quarters = nullptr;       // "Suddividere i risultati per trimestre"
    QCheckBox* reference = nullptr;      // the reference-year box
    QSpinBox* referenceYear = nullptr;
    QCheckBox* mean = nullptr;           // the mean of the previous years
    QCheckBox* variationRow = nullptr;   // the "Variazione %" row
    QCheckBox* percentOnly = nullptr;    // "Visualizza solo in %"
    QCheckBox* progressive = nullptr;    // the document window's progressive box; null elsewhere
};

// Keeps the options consistent with the period: the reference year's range and clamping, the
// reference and the mean excluding each other, and which of them are offered.
void ApplyVariationControlRules(const VariationControls& controls);
// The last year changed: the reference year follows it unless the reference box is checked.
void VariationLastYearChanged(const VariationControls& controls);

// What the window's measure gives the lay-out.
struct VariationMeasure {
    int formatCode = 0;      // the measure's default, or the window's custom code
    QString totalLabel;      // the total row's label
    bool markUp = false;     // the stock window's "% ricarico": amounts against VariationCostTable
    // The document window's percentages: rounded to the percent code and shown without "%".
    bool plainPercent = false;
};

// Lays the grid out from the table (the mean option moves and averages its months, the totals are
// summed into it; the mark-up is computed for the grid and leaves the amounts in the table).
void LayOutVariationGrid(QTableWidget* grid, const VariationControls& controls, const VariationMeasure& measure);
// The document window's progressive variation: each month's or quarter's percentage followed by
// the variation of the sums since January, then the rank marks " $n" by decreasing percentage.
void AddProgressiveVariation(QTableWidget* grid, bool quarters, int lastColumn, int referenceColumn);
// Turns the shown texts into the last year's variation against each column.
void ConvertVariationGridToPercent(QTableWidget* grid, int formatCode);
// "Visualizza solo in %" ticked or unticked: converts only while the grid is not in percentages yet.
void VariationPercentOnlyClicked(QTableWidget* grid, const VariationControls& controls, int formatCode);

// The drawing of a data cell, for the grid's StyledCellDelegate: colours by sign, alternate rows,
// the total row darkened, numbers right-aligned.
void StyleVariationCell(const QTableWidget* grid, bool quarters, QStyleOptionViewItem* option,
                        const QModelIndex& index);

// "Stampa": the grid's used rows in the print preview of the window's slot.
void PrintVariationGrid(QTableWidget* grid, int slot, const QString& note, const QString& title, QString& mask);

}  // namespace zel
