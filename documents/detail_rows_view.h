#pragma once

// A read-only grid of the current document's rows, as the summaries show the rows of the document
// under their cursor.

class QTableWidget;

namespace zel {

inline constexpr int kDetailRowsViewColumns = 8;

// Titles in row 0, then one row per row of CurrentDocumentRows (at least 2 rows); the rows shown.
int FillDetailRowsView(QTableWidget* grid);

}  // namespace zel
