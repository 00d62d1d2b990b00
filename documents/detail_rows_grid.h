#pragma once

// A read-only grid of the rows of the current row list (one document, or several loaded together
// with each row's document number and year), in the user's detail column order without the cost
// column. The account-statement editor and the summaries fill it and draw its cells through the
// colour and alignment routines below.

#include "core/document_hooks.h"  // kDetailRowsGridColumns

class QStyledItemDelegate;
class QTableWidget;

namespace zel {

// Fills the grid from CurrentDocumentRows: captions in row 0, one row per list row from row 1, every
// row of the list however long. With document numbers the first two columns are "N.Doc" and "Anno" (with "/" and the
// series letter when alwaysShowSeries is set or the current kind has several series).
// salesPrices chooses the price caption and format. The columns are auto-sized once per run.
void FillDetailRowsGrid(QTableWidget* grid, bool withDocumentNumbers, bool salesPrices, bool alwaysShowSeries);
// Row count at least 2, every cell of rows 1 and following blanked.
void ResetGridRows(QTableWidget* grid, int rows);

// For the drawing of the grid last filled (Windows colour values 0x00BBGGRR): navy code and
// description, maroon price, red discount, black otherwise.
int GetDetailRowsColumnColor(int column);
// White for odd rows, the sales alternate-row colour for even rows; the amount column darker.
int GetDetailRowsRowColor(int column, int row);
// Quantity, discount, price, amount and VAT: right-aligned.
bool IsDetailRowsNumericColumn(int column);
// A delegate that draws the grid's data cells with those colours and alignments.
QStyledItemDelegate* CreateDetailRowsGridDelegate(QTableWidget* grid);

}  // namespace zel
