#pragma once

// The summary per category: one row per chosen document and one column per category of a kind
// (the party's categories of the header, or the article categories of the rows), each cell holding
// the amount, quantity, packages or weight of the document's rows in that category, and a totals row.

#include "documents/document_refs.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

struct ARTC;
struct Rec_TestFatt2v;

// The measures, in the order the chooser offers them.
enum CategoryMeasure { kMeasureAmount = 0, kMeasureQuantity = 1, kMeasurePackages = 2, kMeasureWeight = 3 };
inline constexpr int kCategoryMeasureCount = 4;

// Grid columns before the first category.
inline constexpr int kCategoryFirstColumn = 4;
inline constexpr int kCategoryNameColumn = 3;
// The grid holds at least this many rows, the title row included.
inline constexpr int kCategorySummaryMinimumRows = 100;
// Follows the number of a credit note, whose measures are subtracted.
inline constexpr const char kCreditNoteMark[] = " N.C.";
inline constexpr char kCategoryTotalsContext[] = "Tabella Riepilogo";

// The kind and measure last chosen, kept for the run.
extern int& LastCategorySummaryKind;
extern int& LastCategorySummaryMeasure;
// The print column mask ("S"/"N" per column), kept in the personalisation file.
QString& CategorySummaryPrintMask();

QString CategoryMeasureCaption(int measure);
int CategoryMeasureFormatCode(int measure);
// The kinds that have at least one category, in the order 6, 3, 4, 5, 0, 1, 2.
std::vector<int> OfferedCategoryKinds();
// The highest category number of the kind with a description; 1 when none has one.
int LastDescribedCategory(int kind);
// The category number a row adds to: the header's party category for kinds 0..2, the row's article
// category for kinds 3..6.
int RowCategoryNumber(int kind, const Rec_TestFatt2v& header, const ARTC& row);
// The row's value of the measure; amounts lose their VAT when the side's prices include it.
double CategoryMeasureValue(int measure, ARTC& row, bool pricesIncludeVat);

// Rows of cells, row 0 the titles; every row holds the grid's column count.
struct CategorySummaryGrid {
    int Kind = 0;
    int Measure = 0;
    int FormatCode = 0;
    int LastCategory = 1;  // n: the columns 4..n+3 are categories 1..n, n+4 is "Altri"
    int DocumentRows = 0;
    std::vector<QStringList> Cells;

    int columnCount() const { return kCategoryFirstColumn + LastCategory + 1; }
    int otherColumn() const { return kCategoryFirstColumn + LastCategory; }
    int rowCount() const { return int(Cells.size()); }
    QString at(int row, int column) const;
};

// The title row and one data row per readable, stored and visible document of the list, in list
// order (the current document, year and book change as they are read).
CategorySummaryGrid BuildCategorySummary(const DocumentRefList& refs, int kind, int measure);
// Writes "Totali" and the column sums two rows below the last used data row, growing the grid when
// needed. True when a cell did not read as a number (it counts as 0).
bool WriteCategorySummaryTotals(std::vector<QStringList>& cells, int formatCode);

}  // namespace zel
