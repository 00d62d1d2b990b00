#pragma once

// The work of the personal price list window that needs no window: its grid's columns, filling the
// grid from the loaded list and reading it back, the article field a price list takes its prices
// from, and the article lists (".Lac") the grid is copied to and pasted from.

#include <QString>
#include <QStringList>

class QTableWidget;

namespace zel {

enum PersonalListColumn {
    kPersonalNumberColumn = 0,
    kPersonalCodeColumn,
    kPersonalDescriptionColumn,
    kPersonalPriceColumn,
    kPersonalDiscountColumn,
    kPersonalDateColumn,
    kPersonalColumnCount
};

// The rows the grid keeps free below the list's items.
inline constexpr int kPersonalSpareRows = 300;

QStringList PersonalListColumnTitles();

// The last row with a code; 0 when none.
int LastUsedPersonalListRow(const QTableWidget* grid);
// The grid raised to at least rows rows, the new rows numbered.
void GrowPersonalListGrid(QTableWidget* grid, int rows);

// Titles, row numbers and one row per item of the loaded list (the description from the articles
// archive); the row count raised to the items + kPersonalSpareRows.
void FillPersonalListGrid(QTableWidget* grid);
// The rows with a code as the loaded list: codes upper case, only the lowest of equal codes kept
// (the codes of the rows above it are emptied in the grid). Bad discounts are reported at once
// with the row's description; a bad price or date sets numericError and keeps what was read.
void ReadPersonalListGrid(QTableWidget* grid, bool& numericError);

// The article role whose text a price list inserts: "Prezzo 1".."Prezzo 5", "Costo Ultimo" for 7, none
// (0) for 6, "Prezzo 1" for anything else and always with the discount bands of the document kind.
int PersonalListPriceRole(int appliedList);

// The rows with a code, five lines each (code, description, price, discount, date). False when the
// file could not be written.
bool WritePersonalListFile(const QTableWidget* grid, const QString& path);
// Groups of five lines into the rows after the last one with a code, the grid grown to that row +
// kPersonalSpareRows while fewer than 100 rows are left; a group cut short leaves its cells empty. The
// rows read; -1 when the file does not open.
int ReadPersonalListFile(QTableWidget* grid, const QString& path);

}  // namespace zel
