/*
 * Shows the rows of CurrentDocumentRows as a plain table in a fixed column order, replacing what
 * the grid held and returning how many rows the list has.
 */
#include "documents/detail_rows_view.h"

#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "documents/document_records.h"

#include <QTableWidget>

namespace zel {

int FillDetailRowsView(QTableWidget* grid)
{
    // The title loop reads kDetailRowsViewColumns entries, so this array needs at least that many,
    // in the order of the cells written below.
    static const char* const titles[] = {"N.", "Codice", "Descrizione", "UM", "Quantità", "Prezzo", "Sconto", "IVA"};
    const int rows = CountDetailRows();
    grid->clearContents();
    grid->setColumnCount(kDetailRowsViewColumns);
    // One row is added for the titles: three document rows need four. A document without rows
    // still gets one blank line.
    grid->setRowCount(std::max(2, rows + 1));
    for (int c = 0; c < kDetailRowsViewColumns; ++c)
        SetGridCellText(grid, 0, c, QString::fromUtf8(titles[c]));
    int r = 1;
    for (const ARTC* row = CurrentDocumentRows.head(); row; row = row->Pasucc, ++r) {
        const Rec_DettFatt2v& d = row->REC;
        SetGridCellText(grid, r, 0, QString::number(r));
        SetGridCellText(grid, r, 1, d.CODART);
        SetGridCellText(grid, r, 2, d.DSCR);
        SetGridCellText(grid, r, 3, d.UM3);
        SetGridCellText(grid, r, 4, FormatNumber(QuantityFormatCode, true, d.QTA1));
        SetGridCellText(grid, r, 5, FormatNumber(SalesPriceFormatCode, true, d.PRZ));
        SetGridCellText(grid, r, 6, FormatNumber(PercentPlusFormatCode, true, d.SC1));
        SetGridCellText(grid, r, 7, FormatNumber(PercentPlusFormatCode, true, d.IVA3));
    }
    return rows;
}

}  // namespace zel
