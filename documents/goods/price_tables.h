#pragma once

// Quantity price tables "TabPrz<n>.tbp" of the archive root folder: a row of quantity thresholds
// and under it the price that applies from each threshold on.

#include <QString>

#include <array>
#include <vector>

namespace zel {

constexpr int kPriceTableHeaderFields = 10;
// Header fields: annotation, width from/to/step, height from/to/step, quantity from/to/step.
enum PriceTableHeaderField : int { kPriceTableAnnotation = 0, kPriceTableQuantityFrom = 7, kPriceTableQuantityTo = 8,
                                   kPriceTableQuantityStep = 9 };

struct PriceTable {
    std::array<QString, kPriceTableHeaderFields> header;
    int rows = 0;
    int columns = 0;
    std::vector<QString> cells;  // row by row

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void resize(int rowCount, int columnCount);
    // Every cell empty, the titles "Quantità" and "Prezzo" in column 0, the header fields at their
    // defaults with the annotation given.
    void clear(const QString& annotation);
};

// The number of the last table loaded successfully; 0 at start.
extern int& LastPriceTableNumber;

QString PriceTableFilePath(int number);
// The grid from the three quantity fields of the header; prices empty.
void BuildQuantityTable(PriceTable& table);
// The price for a non-negative quantity: stepwise, the first price below the first threshold.
double LookupPriceByQuantity(const PriceTable& table, double quantity);
// Reads the file into the table (cleared first, annotation = description). False, with the quantity
// table of the defaults, when the file cannot be read or its counts are impossible.
bool LoadPriceTable(const QString& path, const QString& description, PriceTable& table);
// Writes the table whole; false when the file could not be written.
bool SavePriceTable(const QString& path, const PriceTable& table);

}  // namespace zel
